// Voice between the members of lobby sessions: records the local player through the platform,
// sends the compressed voice to every member of the active chat as unreliable packets on the
// voice port, decodes what arrives from the members for the application's listener, and tells
// who is talking. One chat session per lobby that asked for voice; the most recently joined (or
// re-joined) is the active chat, and only it sends and receives. The first join starts the
// system (recording), removing the last chat session stops it.
#pragma once

#include <list>

#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJT {
class JTExternalVoiceListener;
}

namespace ZKJTD {

class SteamVoiceChat : public ZKUT::ZKReferenceCountObject {
public:
    // The port of voice packets, and how long a member reads as talking after its last voice.
    static constexpr zk_uint16 kVoicePort = 10004;
    static constexpr zk_uint64 kTalkHoldMilliseconds = 1000;
    // The local buffers of the send step and of decoding, and the decoded sample rate.
    static constexpr zk_uint32 kPacketSize = 1200;
    static constexpr zk_uint32 kDecodeBufferSize = 22000;
    static constexpr zk_uint32 kDecodeSampleRate = 11000;

    // On the library allocator; null without memory. The caller holds the first reference.
    static SteamVoiceChat* Create();

    SteamVoiceChat();
    // Shuts the system down and frees every chat session.
    ~SteamVoiceChat() override;

    // Adds the lobby's chat session (or moves it to the end when it is there) and makes it the
    // active chat; starts the system first. False without a listener or memory.
    bool JoinChat(zk_uint64 lobbyId, zk_uint16 port, zk_int32 memberCount);
    // Removes the lobby's chat session; the last one left becomes active when the active one
    // went. Removing the last session stops the system.
    void LeaveChat(zk_uint64 lobbyId);
    // The first chat session of the lobby gains (loses) the member. False when the lobby has no
    // chat session (or, adding, without memory); removing an id that is not a member is true.
    bool AddChatMember(zk_uint64 lobbyId, zk_uint64 steamId);
    bool RemoveChatMember(zk_uint64 lobbyId, zk_uint64 steamId);
    // Voice packet payload (port stripped) from the sender; dropped unless the lobby is the
    // active chat's and the sender one of its members, or while title voice chat is off.
    void OnReceiveVoice(zk_uint64 lobbyId, zk_uint64 senderId, const void* data, zk_uint32 size);
    // Talking: title voice chat on, the active chat is the lobby's and the member talks.
    bool IsTalking(zk_uint64 lobbyId, zk_uint64 steamId);
    // A member of the active chat of the lobby (title voice chat not consulted).
    bool IsChatMember(zk_uint64 lobbyId, zk_uint64 steamId);
    // The send step: captured voice goes to every other member of the active chat; talking
    // flags older than kTalkHoldMilliseconds fall.
    void SendVoice();

    // Inspection.
    bool IsInitialized();
    zk_uint64 GetActiveLobby();  // 0 without an active chat
    zk_uint32 GetChatSessionCount();

    void DeleteSelf() override;

private:
    struct ChatMember {
        zk_uint64 steamId;
        zk_uint64 lastVoiceTime;
        bool talking;
    };
    struct ChatSession {
        explicit ChatSession(ZKKR::ZKAllocator* heap) : lobbyId(0), members(heap), port(0) {}
        zk_uint64 lobbyId;
        LibraryVector<ChatMember> members;
        zk_uint16 port;
    };
    typedef std::list<ChatSession*, ZKStdAllocator<ChatSession*>> SessionList;

    bool Initialize();
    void Shutdown();
    void LeaveChatLocked(zk_uint64 lobbyId);
    void RemoveChatSession(zk_uint64 lobbyId);
    void FreeSession(ChatSession* session);
    ChatSession* FindSession(zk_uint64 lobbyId);

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    bool m_initialized;
    SessionList m_sessions;
    ChatSession* m_activeChat;
    zk_uint64 m_ownSteamId;
    ZKJT::JTExternalVoiceListener* m_listener;
};

}  // namespace ZKJTD
