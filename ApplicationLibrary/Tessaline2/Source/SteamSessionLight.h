// A light session on a Steam lobby: one session is one lobby. It supplies the platform phases of
// the session's tasks (lobby creation and entry, member and stream set-up, lobby leave, kick-out,
// start and end of game, property change), turns lobby membership and Steam's notices into
// member changes, reads every peer-to-peer packet addressed to this machine and hands it to the
// member's input stream of its port or to the voice chat, and gives the session's search result,
// whose data is the lobby id.
//
// Steam runs the callbacks on the thread that calls SteamAPI_RunCallbacks; everything else runs
// on the library's main thread under the session lock. The two meet only under the callback
// lock, which guards the callback copies of the lobby id and session id, the stored call results
// and the event queue. A step reads packets from a stack buffer up to 1232 bytes; a larger one
// (never above the largest channel's send size + 2) takes one block for the read. Packets of
// lobby members whose member is still to be made wait in a bounded queue.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamMatchmaking.h"
#include "Platform/Steam/SteamNetworking.h"

namespace ZKJTD {

class SteamSessionMemberLight;

class SteamSessionLight : public SessionLight {
public:
    // The port whose packets go to the voice chat, never to a member stream.
    static constexpr zk_uint16 kVoicePort = 10004;
    // Member leave reasons: the lobby reported the player gone, the peer-to-peer session failed, a
    // packet above the size its port allows.
    static constexpr zk_uint32 kReasonLobbyLeft = 0x8001101Cu;
    static constexpr zk_uint32 kReasonConnectFailed = 0x8001101Du;
    static constexpr zk_uint32 kReasonOversizedPacket = 0x8001101Eu;
    // The error code of a join refused because the lobby is full.
    static constexpr zk_uint32 kErrorLobbyFull = 0xFF000014u;
    // Packets up to this size are read on the stack.
    static constexpr zk_uint32 kStackPacketSize = 1232;
    // Packets of lobby members whose member object does not exist yet wait in one queue of at
    // most this many packets.
    static constexpr zk_uint32 kHeldPacketLimit = 16;
    // The bits of a lobby chat update: entered, and the four ways of going.
    static constexpr zk_uint32 kChatMemberEntered = 0x01u;
    static constexpr zk_uint32 kChatMemberGone = 0x1Eu;

    // One notice from Steam waiting for the session's step.
    struct SteamEvent {
        enum Kind : zk_uint32 { KIND_PERSONA = 0, KIND_CHAT_UPDATE = 1, KIND_CONNECT_FAIL = 3 };
        zk_uint32 kind;
        zk_uint64 steamId;  // the user whose persona or lobby state changed, or the remote peer
        zk_uint64 lobbyId;  // chat updates only, else 0
        zk_uint32 flags;    // persona change flags, chat member state change, or the P2P error
    };

    // What the session asks of the process's voice chat, per lobby.
    class VoiceChat {
    public:
        virtual ~VoiceChat() {}
        virtual bool JoinChat(zk_uint64 lobbyId, zk_uint16 port, zk_uint32 memberCount) = 0;
        virtual void LeaveChat(zk_uint64 lobbyId) = 0;
        virtual bool AddChatMember(zk_uint64 lobbyId, zk_uint64 steamId) = 0;
        virtual bool RemoveChatMember(zk_uint64 lobbyId, zk_uint64 steamId) = 0;
        virtual void OnReceiveVoice(zk_uint64 lobbyId, zk_uint64 sender, const void* data, zk_uint32 size) = 0;
        virtual bool IsTalking(zk_uint64 lobbyId, zk_uint64 steamId) = 0;
        virtual bool IsChatMember(zk_uint64 lobbyId, zk_uint64 steamId) = 0;
    };

    // Registers the four callbacks. voiceChat: where voice goes (null: the process's voice chat).
    SteamSessionLight(const JTDataType* dataTypes, zk_uint32 dataTypeCount, ConnectionFilter* filter,
                      zk_uint32 memberCapacity, VoiceChat* voiceChat = nullptr);
    // Unregisters the callbacks and any pending call result.
    ~SteamSessionLight() override;

    bool ReserveBuffer() override;
    bool Initialize() override;
    void Finalize() override;
    void GetSearchResult(ZKJT::JTSessionSearchResult& result, bool withProperties) override;
    ZKIO::ZKOutputStream* GetOutputStreamForAllPlayer(zk_uint32) override { return nullptr; }
    bool ReleaseOutputStreamForAllPlayer(zk_uint32) override { return false; }
    bool GetQoSInfo(const JTDataType&, const ZKJT::JTPlayerDataHandle&, void*) override { return false; }
    void SetDataTypes(const JTDataType* dataTypes, zk_uint32 count) override;
    bool IsMemberTalking(const ZKJT::JTPlayerDataHandle& player) override;
    bool IsMemberInVoiceChat(const ZKJT::JTPlayerDataHandle& player) override;
    bool GetSocketOption(const JTDataType&, zk_int32, void*, zk_uint32) override { return false; }
    bool SetSocketOption(const JTDataType&, zk_int32, const void*, zk_uint32) override { return false; }

    void BeginCreateSession() override;
    void BeginJoinSession() override;
    void BeginQuickJoin() override;
    void LeaveRunningGame() override;
    void LeaveBeforeVoiceEnd() override;
    void RemoveSockets() override;
    void BeginPropertyChange() override;
    void BeginInvite() override;
    void BeginInviteJoin() override;
    void BeginAcceptedInviteJoin() override;
    void BeginKickOut() override;
    void BeginHostTransfer() override;
    void BeginVisibilityChange() override;
    void StartGamePhase() override;
    void EndGamePhase() override;

    void UpdatePlatform(zk_uint64 now) override;
    void OnHostAbsent() override;
    SessionMemberLight* FindMember(const ZKJT::JTPlayerDataHandle& player) override;
    bool StartVoiceChat() override;
    bool EndVoiceChat() override;
    bool IsVoiceChatEnded(zk_uint64) override { return true; }
    void AbortTask() override;
    ZKIO::ZKInputStream* GetInputStream(const JTDataType& type, SessionMemberLight* member) override;
    void ReleaseInputStream(ZKIO::ZKInputStream* stream) override;
    ZKIO::ZKOutputStream* GetOutputStream(const JTDataType& type, SessionMemberLight* member) override;
    void ReleaseOutputStream(ZKIO::ZKOutputStream* stream) override;
    void OnP2PConnectCheckRequest(SessionMemberLight* member, ZKIO::ZKInputStream& body) override;
    void OnP2PConnectCheckResponce(SessionMemberLight* member, ZKIO::ZKInputStream& body) override;
    bool IdentifyAddress(Socket*, const SocketManager::Address&, ZKJT::JTPlayerDataHandle*) override {
        return false;
    }
    void OnNotifyPlayer(const ZKJT::JTPlayerDataHandle&) override {}
    void OnNotifyPlayerData(const ZKJT::JTPlayerDataHandle&, zk_uint16, zk_uint32, zk_uint32, zk_uint32) override {}
    bool SendConnectCheckRequest(SessionMemberLight& member) override;
    bool AddVoiceMember(zk_uint64 steamId) override;
    bool RemoveVoiceMember(zk_uint64 steamId) override;

    // A member for the player from the pool (or allocated without a capacity), with its channels
    // bound to the player; null (logged) when none can be had.
    SteamSessionMemberLight* CreateMember(const ZKJT::JTPlayerDataHandle& player);
    // Adds the lobby member of the Steam ID and starts its join; true also when it is already in.
    using SessionLight::AddMember;
    bool AddMember(zk_uint64 steamId, bool initial);
    bool SendP2PConnectCheck(const ZKJT::JTPlayerDataHandle& player);
    bool SendP2PConnectCheckResponce(const ZKJT::JTPlayerDataHandle& player);

    zk_uint64 GetLobbyId() const { return m_lobbyId; }
    // The packets waiting for their member, for tests and the report.
    zk_uint32 GetHeldPacketCount() const;
    // The largest packet the reader takes: the largest channel's send size + 2.
    zk_uint32 GetPacketSizeBound() const;

private:
    // A payload kept for a member still to be made; its bytes are a block on the library allocator.
    struct HeldPacket {
        zk_uint64 sender;
        zk_uint16 port;
        zk_uint32 size;
        zk_uint8* bytes;
    };

    // Steam's callbacks and call results.
    void OnLobbyCreated(LobbyCreated_t* result, bool ioFailure);
    void OnLobbyEntered(LobbyEnter_t* result, bool ioFailure);
    void OnPersonaStateChange(PersonaStateChange_t* data);
    void OnLobbyChatUpdate(LobbyChatUpdate_t* data);
    void OnP2PSessionRequest(P2PSessionRequest_t* data);
    void OnP2PSessionConnectFail(P2PSessionConnectFail_t* data);
    void QueueEvent(const SteamEvent& event, zk_int32 line);

    void ClearSteamFields();
    void SetLobbyId(zk_uint64 lobbyId);
    VoiceChat* GetVoiceChat() const;
    SteamSessionMemberLight* FindMemberBySteamId(zk_uint64 steamId) const;
    // The channel list of a member: the session's data types, then the control data type, on
    // the temporary heap.
    bool BuildChannelList(LibraryVector<JTDataType>& channels);

    // The events and packets of a step.
    void HandleEvents();
    void HandlePersonaChange(const SteamEvent& event);
    void HandleChatUpdate(const SteamEvent& event);
    void HandleConnectFail(const SteamEvent& event);
    void ReadPackets();
    // Reads one available packet of the given size; false when the loop should stop. refused:
    // the last sender refused in this step.
    bool ReadOnePacket(zk_uint32 size, zk_uint32 bound, zk_uint64* refused);
    void RoutePacket(zk_uint64 sender, const zk_uint8* packet, zk_uint32 size);
    void DeliverToMember(SteamSessionMemberLight* member, zk_uint16 port, const zk_uint8* payload, zk_uint32 size);
    // A packet above what its sender may send: its session is closed (its queued packets go) and
    // a member sender leaves.
    void RefuseSender(zk_uint64 sender, zk_uint32 size);
    void HoldPacket(zk_uint64 sender, zk_uint16 port, const zk_uint8* payload, zk_uint32 size);
    void DeliverHeldPackets();
    void DropHeldPackets(zk_uint64 sender);
    void ClearHeldPackets();
    // The send size of the port's data type; 0 when no channel of the session has the port.
    zk_uint32 GetPortSendSize(zk_uint16 port) const;

    // Task phases (the lobby tasks).
    bool ReserveMemberBuffers(const zk_wchar* taskName);
    bool RequestLobby();
    bool AddLobbyMembers(const zk_wchar* failureFormat);
    void CreateSocketPhase();
    void CreateLobbyPhase();
    void CreateLobbyWaitPhase();
    void CreateMemberPhase();
    void CreateInitialMemberWaitPhase();
    void JoinSocketPhase();
    void JoinLobbyPhase();
    void JoinLobbyWaitPhase();
    void JoinMemberPhase();
    void JoinInitialMemberWaitPhase();
    void JoinPropertyRequestPhase();
    void JoinPropertyWaitPhase();
    void LobbyLeavePhase();
    void KickOutNoticePhase();
    // Makes the task's merged list the session's and sends it to every other member.
    void PropertySendPhase();

    zk_uint64 m_lobbyId;
    zk_uint64 m_callbackLobbyId;
    zk_int32 m_callbackSessionId;
    bool m_lobbyCreatedArrived;
    LobbyCreated_t m_lobbyCreated;
    bool m_lobbyEnteredArrived;
    LobbyEnter_t m_lobbyEntered;
    LibraryVector<SteamEvent> m_events;
    CCallResult<SteamSessionLight, LobbyCreated_t> m_lobbyCreatedResult;
    CCallResult<SteamSessionLight, LobbyEnter_t> m_lobbyEnteredResult;
    SteamAPICall_t m_lobbyCreateCall;
    SteamAPICall_t m_lobbyEnterCall;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_callbackLock;
    CCallback<SteamSessionLight, PersonaStateChange_t> m_personaCallback;
    CCallback<SteamSessionLight, LobbyChatUpdate_t> m_chatUpdateCallback;
    CCallback<SteamSessionLight, P2PSessionRequest_t> m_sessionRequestCallback;
    CCallback<SteamSessionLight, P2PSessionConnectFail_t> m_connectFailCallback;
    VoiceChat* m_voiceChat;
    LibraryVector<HeldPacket> m_heldPackets;
};

}  // namespace ZKJTD
