// The game's peer-to-peer session: chooses a game server and a world through the session
// library, creates or joins one session at a time with a table of up to four members, owns the
// packet layers (batcher, packet stream, latency meter) and turns the library's events into
// changes of its member table.
//
// Every operation takes the owner's lock (re-entrant on one thread); the library's event thread
// reaches OnLibraryEvent under the same lock.
#pragma once

#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTExternalVoiceListener.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetLatencyManager.h"
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"

class JTEvent;
class NetBasicManager;
class NetP2pPacketStream;
struct NetSessionRecord;

namespace ZKKR {
class ZKAllocator;
class ZKPlainLightMutex;
}

class NetSessionManager : public INetSessionManager,
                          public ZKUT::ZKNonCopyable,
                          public NetP2pBatchOwner,
                          public NetLatencyOwner {
public:
    static constexpr zk_int32 kMemberCount = 4;
    static constexpr zk_uint32 kStreamKeySize = 16;
    // Seconds before a failed server-list or world-list request is made again.
    static constexpr zk_float32 kListRetrySeconds = 10.0f;

    enum ServerListState : zk_int32 {
        kWantServerList = 1,
        kServerListRequested = 2,
        kWantWorldList = 3,
        kWorldListRequested = 4,
        kWorldChosen = 5,
    };
    enum SessionRole : zk_int32 { kRoleNone = 0, kRoleCreating = 1, kRoleHost = 2, kRoleJoining = 3, kRoleGuest = 4 };
    enum MemberState : zk_int32 { kMemberFree = 0, kMemberJoined = 1, kMemberArriving = 2, kMemberReady = 3 };

    struct Member {
        ZKJT::JTPlayerDataHandle handle;
        zk_int32 state = kMemberFree;
    };

    // Hands received voice to the sound system's voice playback.
    class ExternalVoiceListener : public ZKJT::JTExternalVoiceListener {
    public:
        zk_int32 OnVoice(zk_int32 memberIndex, const void* data, zk_uint32 size) override;
    };

    // lock: the owner's light mutex, taken by every operation.
    NetSessionManager(NetBasicManager* owner, ZKKR::ZKPlainLightMutex& lock);
    ~NetSessionManager() override;

    // INetSessionManager
    bool IsOnline() const override;
    bool IsNetworkAvailable() const override { return true; }
    bool SignIn() override;
    bool IsSignedIn() const override;
    bool IsDummyServer() const override { return false; }
    ZKJT::JTPlayerDataHandle GetHostHandle() const override;
    ZKJT::JTPlayerDataHandle GetOwnHandle() const override;
    void GetReadyMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const override;
    zk_int32 GetReadyMemberCount() const override;
    bool IsMemberReady(const ZKJT::JTPlayerDataHandle& member) const override;
    bool IsMemberLagging(const ZKJT::JTPlayerDataHandle& member) const override;
    bool RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) override;
    bool UnregisterPacketReceiver(zk_uint8 type) override;
    bool SendToMember(zk_uint8 type, const void* body, zk_uint16 length, const ZKJT::JTPlayerDataHandle& member) override;
    bool SendToAll(zk_uint8 type, const void* body, zk_uint16 length) override;
    bool SendToHost(zk_uint8 type, const void* body, zk_uint16 length) override;
    bool SendToAllExcept(zk_uint8 type, const void* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& member) override;
    bool SendToMemberUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                               const ZKJT::JTPlayerDataHandle& member) override;
    bool SendToAllUnchecked(zk_uint8 type, const void* body, zk_uint16 length) override;
    bool SendToHostUnchecked(zk_uint8 type, const void* body, zk_uint16 length) override;
    bool SendToAllExceptUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                  const ZKJT::JTPlayerDataHandle& member) override;

    // Starts the library session manager, makes the stream, the batcher and the latency meter and
    // hands the voice listener to the library. False when a step fails (what was made stays).
    bool Initialize();
    // Once per frame: member count, the server-list machine, the batches out, the stream's flush
    // and receive (received packets reach their receivers here), the latency meter.
    void Update(zk_float32 frameSeconds);
    // One library event (on the library's event thread).
    void OnLibraryEvent(const JTEvent& event);

    bool CreateSession() override;
    bool JoinSession(const NetSessionRecord& host);
    bool LeaveSession() override;
    bool LeaveSessionOnError();
    bool KickMember(const ZKJT::JTPlayerDataHandle& member);
    bool SetMemberMuted(const ZKJT::JTPlayerDataHandle& member, bool muted) override;
    // 0 not a member of the session, 2 its host, else 1.
    zk_int32 GetMemberRole(const ZKJT::JTPlayerDataHandle& member) override;
    // The record that describes the session to joiners, with the stream key.
    bool GetSessionInfo(NetSessionRecord& record);
    void GetOtherMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const override;
    void SetOwnArriving();
    void SetOwnReady();
    void SetMemberReady(const ZKJT::JTPlayerDataHandle& member) override;
    bool IsOwnStateAtLeast(zk_int32 level) const override;
    // Leaves and releases the session and empties the member table.
    void ClearMembers();

    // One received and decoded message of the stream: the sender's latency prefix, then a batch.
    void DeliverMessage(const ZKJT::JTPlayerDataHandle& member, const void* data, zk_uint32 size);
    // One batch to a member, behind the local latency prefix; nothing unless a session exists and
    // someone else is in it.
    bool SendBatch(const void* data, zk_uint32 size, const ZKJT::JTPlayerDataHandle& member) override;
    bool FlushMember(const ZKJT::JTPlayerDataHandle& member) override;
    bool HasBatchSession() const override;

    zk_int32 GetServerListState() const override { return m_serverListState; }
    zk_int32 GetSessionRole() const override { return m_sessionRole; }
    zk_int32 GetMemberCount() const override { return m_memberCount; }
    const Member& GetMember(zk_int32 index) const { return m_members[index]; }
    zk_float32 GetRetryTimer() const { return m_retryTimer; }
    const ZKJT::JTServerInfo& GetServer() const { return m_server; }
    const JTWorldInfo& GetWorld() const { return m_world; }
    const zk_uint8* GetStreamKey() const { return m_streamKey; }
    NetP2pPacketBatcher* GetBatcher() const { return m_batcher; }
    NetLatencyManager* GetLatencyManager() const { return m_latency; }
    NetP2pPacketStream* GetStream() const { return m_stream; }
    bool HasSession() const;

private:
    bool CanStartSession() const;
    void ResetLayers();
    bool OpenSession(zk_int32 nextRole, const NetSessionRecord* host);
    void OnSessionStarted(const JTEvent& event, zk_int32 role, zk_int32 ownState);
    void OnPlayerJoined(const JTEvent& event);
    void OnPlayerLeft(const JTEvent& event);
    void OnSessionLeft();
    Member* FindMember(const ZKJT::JTPlayerDataHandle& handle);
    const Member* FindMember(const ZKJT::JTPlayerDataHandle& handle) const;
    bool CanSendChecked() const;

    NetBasicManager* m_owner;
    ZKKR::ZKPlainLightMutex& m_lock;
    mutable ZKJT::JTSessionHandle m_session;
    ZKJT::JTServerInfo m_server;
    JTWorldInfo m_world;
    ExternalVoiceListener m_voiceListener;
    zk_uint8 m_streamKey[kStreamKeySize] = {};
    NetP2pPacketBatcher* m_batcher = nullptr;
    NetLatencyManager* m_latency = nullptr;
    NetP2pPacketStream* m_stream = nullptr;
    zk_int32 m_serverListState = 0;
    zk_int32 m_sessionRole = kRoleNone;
    zk_int32 m_memberCount = 0;
    Member m_members[kMemberCount];
    bool m_signedIn = false;
    zk_float32 m_retryTimer = 0.0f;
    bool m_libraryStarted = false;
    bool m_listenerSet = false;
    ZKKR::ZKAllocator* m_heap = nullptr;
};
