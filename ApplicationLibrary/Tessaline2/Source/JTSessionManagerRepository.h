// The session manager's repository: the live light sessions (one reference each), the session and
// member id counters, the world the application set and the voice-chat receiver. The session
// manager owns one; while none exists (a session made outside a manager) the process's standby
// repository answers. The id counters are the process's, shared by every repository: ids start at
// 1 and are never handed out twice in a process, also across a Finalize and a new Initialize.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJT {
class JTExternalVoiceListener;
}

namespace ZKJTD {

class SessionLight;
class SteamVoiceChat;

class SessionManagerRepository {
public:
    SessionManagerRepository();
    // Releases every session it still holds and its voice chat.
    virtual ~SessionManagerRepository();

    // The live session manager's repository, else the standby one.
    static SessionManagerRepository* GetInstance();

    // Appends the session with one more reference; false (logged) when memory runs out.
    bool AddSession(SessionLight* session);
    // Drops the repository's reference of the session; the last entry takes its place.
    void RemoveSession(SessionLight* session);
    // Appends every session to the caller's array with one more reference each; the caller
    // releases them. False (logged) when memory runs out; the array then holds none.
    bool CopySessions(LibraryVector<SessionLight*>& out);
    zk_uint32 GetSessionCount();

    // Each returns the counter and moves it on by one.
    static zk_uint32 NextSessionId();
    static zk_uint32 NextMemberId();

    void SetWorldInfo(const JTWorldInfo& world);
    JTWorldInfo GetWorldInfo();

    // The application's receiver of decoded voice (not owned); null clears it. The voice chat
    // does not start without one.
    void SetVoiceChatListener(ZKJT::JTExternalVoiceListener* listener);
    ZKJT::JTExternalVoiceListener* GetVoiceChatListener();
    // The repository's voice chat, made on first use; the repository holds a reference to it.
    // Null when it cannot be made.
    SteamVoiceChat* GetVoiceChat();

private:
    LibraryVector<SessionLight*> m_sessions;
    JTWorldInfo m_worldInfo;
    ZKJT::JTExternalVoiceListener* m_voiceChatListener;
    SteamVoiceChat* m_voiceChat;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

// Steam's repository: its voice chat is made with it.
class SteamSessionManagerRepository : public SessionManagerRepository {
public:
    SteamSessionManagerRepository();
};

}  // namespace ZKJTD
