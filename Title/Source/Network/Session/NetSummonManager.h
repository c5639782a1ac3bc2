// The summon manager: owns and drives every multiplay flow of the local game — at most one join
// control (the local player goes into another world) and any number of accept controls (one per
// guest in the local world, in creation order). It creates the flows on request, steps them once a
// frame, erases finished ones, routes packets and session events to them, answers the game's
// questions about them, keeps the multiplay state code and the members' voice mute in line, holds
// one deferred result notice and tells the network event listeners of multiplay milestones.
//
// Contract: main thread only, except the Push... entries, which other threads may call: they and
// the update's drain hold the basic manager's light mutex (a null basic manager: no lock). Every
// operation that reaches another manager through the registry does nothing (or answers
// false / 0) when the registry or that manager is missing. The manager owns its controls and
// deletes them when they finish or when every flow is ended.
#pragma once

#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class NetBasicManager;
class NetPlayerWatcher;
class NetSummonManager;
class NetSummonPacketCtrl;
class NetSummonManagerPacketSink;
class NetJoinMultiplayCtrl;
class NetAcceptMultiplayCtrl;
struct NetGuestIdentityRecord;
struct NetGuestCharacterRecord;
struct NetGuestPlaceRecord;
struct NetHostReplyRecord;
struct NetWorldDataRecord;
struct NetMemberTextPacket;
struct NetHostPlaceRecord;

// What the manager asks of the game and of the flows' makers. Every default answers as a game
// without it does (no flow made, no character, nothing playing).
class INetSummonManagerGame {
public:
    virtual ~INetSummonManagerGame() = default;

    // The concrete flows (null: could not be made). The manager owns what they return.
    virtual NetJoinMultiplayCtrl* CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                                 zk_int32 value) {
        (void)request; (void)searchResult; (void)value;
        return nullptr;
    }
    virtual NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord& request, const void* searchResult,
                                                   zk_int32 value) {
        (void)request; (void)searchResult; (void)value;
        return nullptr;
    }
    virtual NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager& slots, const NetPartnerRecord& partner) {
        (void)slots; (void)partner;
        return nullptr;
    }
    virtual NetAcceptMultiplayCtrl* CreateDuelAccept(NetSummonSlotAreaManager& slots, const NetPartnerRecord& partner,
                                                     bool flag) {
        (void)slots; (void)partner; (void)flag;
        return nullptr;
    }
    // The request record the online features build for a type (the type and zeros by default).
    virtual NetPartnerRecord BuildRequestRecord(zk_int32 multiplayType) {
        NetPartnerRecord record;
        record.multiplayType = static_cast<zk_uint8>(multiplayType);
        return record;
    }
    // The manager whose flows the makers above build from now on (told by its Initialize).
    virtual void Attach(NetSummonManager& manager) { (void)manager; }
    // The manager's Shutdown: what the game keeps for its flows and the session library made is
    // let go while that library still runs.
    virtual void Detach(NetSummonManager& manager) { (void)manager; }

    // The world.
    virtual bool IsCutScenePlaying() { return false; }
    // The game data's voice-chat option byte is set.
    virtual bool IsVoiceChatOff() { return false; }
    virtual bool IsFading() { return false; }
    // The local player's character exists and the status bit that holds notices back is clear.
    virtual bool HasLocalCharacter() { return false; }
    virtual bool IsNoticeHeld() { return false; }
    virtual bool IsWarpPending() { return false; }
    virtual bool IsInGame() { return false; }
    virtual zk_int32 GetEventLockCount() { return 0; }
    virtual zk_int32 GetCurrentEventId() { return 0; }
    // The local player's affiliation allows the type.
    virtual bool IsTypeAllowed(zk_int32 type) { (void)type; return false; }
    // The character layer's multiplay type of a character (0 without).
    virtual zk_int32 GetCharacterType(const CharacterCtrl* character) { (void)character; return 0; }

    // The online features.
    virtual void ReportMemberValue(zk_int32 value) { (void)value; }
    virtual void ClearPlayerStatusWord() {}
    virtual bool DecideRequest(zk_int32 type, zk_int32 value) { (void)type; (void)value; return false; }
    // The event decoded through the player table: its multiplay type and value (false: none).
    virtual bool DecodeEvent(zk_int32 event, zk_int32& type, zk_int32& value) {
        (void)event; (void)type; (void)value;
        return false;
    }
    virtual void ReportEventResult(zk_int32 ownClass, bool ownGate, zk_int32 value, zk_int32 eventClass,
                                   bool eventGate) {
        (void)ownClass; (void)ownGate; (void)value; (void)eventClass; (void)eventGate;
    }
    virtual zk_int32 GetResultClass(zk_int32 type) { (void)type; return 0; }
    virtual void RequestSave(zk_int32 code) { (void)code; }

    // Results and notices.
    virtual void ReportMultiplayResult(zk_int32 type, zk_int32 flag, const std::u16string& id,
                                       const std::u16string& name) {
        (void)type; (void)flag; (void)id; (void)name;
    }
    // The player table adds the guest with its character record (false: refused).
    virtual bool AddGuestToPlayerTable(const ZKJT::JTPlayerDataHandle& member, const NetGuestCharacterRecord& record) {
        (void)member; (void)record;
        return false;
    }
    // The player table marks the guest's entry as arrived.
    virtual void MarkGuestArrived(const ZKJT::JTPlayerDataHandle& guest) { (void)guest; }
    virtual void RegisterPlayedWithPlaceholder(const ZKJT::JTPlayerDataHandle& member) { (void)member; }
    virtual void ShowNotice(const MultiplayNoticeKey& key, zk_int32 messageKind) { (void)key; (void)messageKind; }
    // The common selection window with two text pairs and two option values.
    virtual void OpenSelection(zk_int32 titleGroup, zk_int32 title, zk_int32 textGroup, zk_int32 text,
                               zk_int32 first, zk_int32 second) {
        (void)titleGroup; (void)title; (void)textGroup; (void)text; (void)first; (void)second;
    }
    // The player table's place for a guest of type 14.
    virtual void StoreGuestPlace(const zk_float32 (&position)[4], const zk_float32 (&rotation)[4]) {
        (void)position; (void)rotation;
    }
    // The guest-side types of the network context: the player table's own type, the occupied
    // remote entries' and the NPC phantoms' (at most 4 in all).
    virtual void GetGuestSideTypes(std::vector<zk_uint8>& out) { (void)out; }
    // The host-side types: the NPC phantoms' (at most 4).
    virtual void GetHostSideTypes(std::vector<zk_uint8>& out) { (void)out; }
};
// Not owned; null: the defaults above.
void NetSetSummonManagerGame(INetSummonManagerGame* game);
INetSummonManagerGame& NetGetSummonManagerGame();

// A guest's place as the summon sign carries it.
struct NetSummonGuestPlace {
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 extra = 0;
};

// A special-effect packet for a player who is not there yet: the player's index and the packet.
struct NetHeldEffectPacket {
    zk_int32 playerIndex = 0;
    zk_int32 operation = 0;  // 0 apply, 1 remove
    zk_int32 effectId = 0;
    zk_int32 serial = 0;
    zk_float32 key = -1.0f;
};

class NetSummonManager {
public:
    // Multiplay states and their priorities.
    static zk_int32 StateOfType(zk_int32 type);
    static zk_int32 PriorityOfState(zk_int32 state);
    // The code of a type list whose first byte is the leading 0.
    static zk_uint32 ComputeStateCode(const std::vector<zk_uint8>& types);
    // Departure results that make the member's value reach the online features.
    static bool IsReportedDeparture(zk_uint32 detail, zk_uint32 result);

    enum NoticeState : zk_uint32 { kNoticeNone = 0, kNoticeStored = 1, kNoticeDue = 2 };

    NetSummonManager(ZKKR::ZKAllocator* allocator, NetBasicManager* basic);
    ~NetSummonManager();
    NetSummonManager(const NetSummonManager&) = delete;
    NetSummonManager& operator=(const NetSummonManager&) = delete;

    // Life cycle. Initialize makes the summon packet receiver (over this manager) and registers
    // its packet ids with the session manager, then starts the slot areas; it keeps the watcher
    // until Shutdown with it. A second Initialize changes nothing and answers whether the first
    // left the receiver and the slots running.
    // ReleaseQueues frees the event queue; the accept list's storage only when it is empty.
    bool Initialize(NetPlayerWatcher* watcher);
    void Shutdown(NetPlayerWatcher* watcher);
    void ReleaseQueues();
    void Update(zk_float32 frameSeconds);
    void OnWarpCompleted();
    void EndAllFlows();

    // Starting flows; true when the new flow was made and stored.
    bool StartDuelJoin(const void* searchResult, zk_int32 multiplayType, zk_uint8 fieldId, zk_int32 value);
    bool StartSummonJoin(const void* searchResult, const NetPartnerRecord& request, zk_int32 value);
    bool StartSummonAccept(const char* guestId, const NetPartnerRecord& request, const NetSummonGuestPlace* place);
    // A duel host's partner record carries the host's own arena as the second candidate field
    // (the guest's record brings the first).
    bool StartDuelAccept(const char* guestId, zk_int32 multiplayType, zk_int32 value, bool flag,
                         zk_int32 ownField = 0);
    void PrepareHosting();

    // The join flow.
    void OnWorldLoaded();
    void OnGameAbort();
    zk_int32 GetResultKind();
    bool GetReturnTag(zk_int32& word);
    zk_int32 GetHostRound();
    void GetWatchedId(zk_int32& mapId);
    bool IsJoinPartnerType(zk_int32 type);
    void CancelJoin();
    bool IsJoinWaitingWarp();
    zk_int32 GetJoinPhaseGroup();
    bool IsJoinPastJoin();
    bool IsJoinHostPlaceDue();
    void FailJoin(zk_int32 reason);
    void OnHostReply(const NetHostReplyRecord& record);
    void OnWorldData(const NetWorldDataRecord& record);
    void OnHostPlace(const NetHostPlaceRecord& record);
    void OnIdListChange(zk_int32 id, zk_int32 change);

    // The accept flows.
    zk_int32 GetAcceptPhaseGroup();
    void GetPresentPartnerTypes(std::vector<zk_uint8>& out);
    bool AnyAcceptEnding();
    NetAcceptMultiplayCtrl* FindAcceptByType(zk_int32 type);
    NetAcceptMultiplayCtrl* FindAcceptByPartnerId(zk_uint32 id);
    NetAcceptMultiplayCtrl* FindGateAccept();
    zk_int32 CountExpellableGuests();
    void GetExpellableNetworkIds(std::vector<zk_int16>& out);
    bool HasAcceptOfType(zk_int32 type);
    bool HasActiveType14();
    void OnMemberReadyA(const ZKJT::JTPlayerDataHandle& member, bool ok);
    void OnMemberReadyB(const ZKJT::JTPlayerDataHandle& member, bool ok);
    void OnGuestInfo(const ZKJT::JTPlayerDataHandle& member, const NetGuestIdentityRecord& record);
    void OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle& member);
    void OnGuestData(const ZKJT::JTPlayerDataHandle& member, const NetGuestCharacterRecord& record,
                     zk_int32 multiplayType);
    void SetGuestPlace(const NetGuestPlaceRecord& place, const zk_float32 (&position)[4],
                       const zk_float32 (&rotation)[4]);
    void OnLocalDefeat();
    void ExpelGuestByIndex(zk_int32 playerIndex);
    bool IsAcceptKnown(const char* id);
    void CancelAcceptById(const char* id);
    NetAcceptMultiplayCtrl* FindAcceptById(const char* id);
    void SendEndNoticeFor(const ZKJT::JTPlayerDataHandle& member, zk_int32 endKind);

    // The player's start as the manager's mode objects would answer it: this game registers no
    // mode object and no start handler, so the start byte is 0 and no start is answered.
    zk_uint8 GetStartByte() const { return 0; }
    bool QueryStart(zk_uint8* flag, zk_int32* value) const {
        (void)flag, (void)value;
        return false;
    }
    // Special-effect packets for players not there yet are kept (false: the store is full, the
    // packet is not kept) until the flows end.
    static constexpr zk_size_t kHeldEffectCapacity = 16;
    bool HoldEffectPacket(const NetHeldEffectPacket& packet);
    const std::vector<NetHeldEffectPacket>& GetHeldEffectPackets() const { return m_heldEffects; }

    // Both sides.
    void SetResult(zk_int32 resultId);
    bool AreEventsFree();
    bool GetResultInfo(zk_uint8& type, zk_int32& value);
    void GetPartnerTypes(std::vector<zk_uint8>& out) { GetPresentPartnerTypes(out); }
    zk_int32 GetActiveType();
    bool IsHostSessionEnding();
    bool FindMemberRecord(const ZKJT::JTPlayerDataHandle& member, NetPartnerRecord& out);
    zk_int32 GetMemberValue(const std::u16string& id);

    // Milestones: the flows are told, then every listener.
    void NotifyMultiplayEnd();
    void NotifyWhiteDoorKind2();
    void NotifyWhiteDoorKind5();
    void NotifyMapChange(zk_int32 kind);
    void NotifyLocalDeath();

    void StoreNotice(const MultiplayNoticeKey& key, zk_int32 messageKind);

    NetSummonSlotAreaManager& GetSlotAreaManager() { return m_slotAreas; }
    void RaiseSummonBlock() { Raise(m_summonBlock); }
    void LowerSummonBlock() { Lower(m_summonBlock); }
    void RaiseSecondBlock() { Raise(m_secondBlock); }
    void LowerSecondBlock() { Lower(m_secondBlock); }
    zk_uint8 GetSummonBlockCount() const { return m_summonBlock; }
    zk_uint8 GetSecondBlockCount() const { return m_secondBlock; }
    bool CanSummonNow();
    bool CanStartType(zk_int32 type);
    bool CanAcceptRequest(const NetPartnerRecord& request, zk_int32 value);
    void OnEventResult(zk_int32 event, bool report);
    void SetMemberMute(const ZKJT::JTPlayerDataHandle& member, zk_int32 memberType);

    // Packets 14, 16 and 17.
    void OnGuestArrived(const NetMemberTextPacket& packet, const ZKJT::JTPlayerDataHandle& guest);
    void OnGuestExpelled(zk_int32 type, const std::u16string& id, const std::u16string& name);
    void OnMemberDefeated(zk_int32 type, zk_int32 flag, const ZKJT::JTPlayerDataHandle& sender,
                          const std::u16string& name);

    // Session events (any thread).
    void PushMemberLeft(const ZKJT::JTPlayerDataHandle& member, zk_uint32 detail, zk_uint32 result);
    void PushSessionLeft();
    void PushMemberJoined(const ZKJT::JTPlayerDataHandle& member);
    void PushServerLogout();

    // State.
    NetJoinMultiplayCtrl* GetJoinCtrl() const { return m_join; }
    const std::vector<NetAcceptMultiplayCtrl*>& GetAcceptCtrls() const { return m_accepts; }
    zk_uint32 GetStateCode() const { return m_stateCode; }
    bool IsVoiceAllowed() const { return m_voiceAllowed; }
    zk_uint32 GetNoticeState() const { return m_noticeState; }
    const MultiplayNoticeKey& GetNotice() const { return m_notice; }
    zk_int32 GetNoticeMessage() const { return m_noticeMessage; }
    NetSummonPacketCtrl* GetPacketCtrl() const { return m_packetCtrl; }
    zk_size_t GetQueuedEventCount() const { return m_events.size(); }

    // A member's id text (16 hexadecimal digits), as wide and as narrow text.
    static std::u16string IdText(const ZKJT::JTPlayerDataHandle& member);
    static std::u16string Widen(const char* text);

private:
    static void Raise(zk_uint8& counter) {
        if (counter < 255) ++counter;
    }
    static void Lower(zk_uint8& counter) {
        if (counter > 0) --counter;
    }
    void Push(const NetSessionEventRecord& record);
    void OnMemberLeft(const NetSessionEventRecord& record);
    void StepAccepts(zk_float32 frameSeconds);
    void UpdateStateCode();
    void RunMutePass(bool voiceAllowed);
    NetAcceptMultiplayCtrl* FindAcceptByName(const std::u16string& name);
    bool AnyJoinInPhaseGroup();
    bool AnyAcceptInPhaseGroup();
    static void TellMembersChanged();
    static void LeaveSessionAndResetEnemies(bool resetEnemies);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_summonBlock = 0;
    zk_uint8 m_secondBlock = 0;
    bool m_receiverCreated = false;
    NetSummonPacketCtrl* m_packetCtrl = nullptr;
    // What the receiver hands its checked packets to (this manager); lives with the receiver.
    NetSummonManagerPacketSink* m_packetSink = nullptr;
    NetSummonSlotAreaManager m_slotAreas;
    NetJoinMultiplayCtrl* m_join = nullptr;
    std::vector<NetAcceptMultiplayCtrl*> m_accepts;
    zk_uint32 m_stateCode = 0;
    std::vector<NetSessionEventRecord> m_events;
    std::vector<NetHeldEffectPacket> m_heldEffects;
    bool m_voiceAllowed = false;
    zk_uint32 m_noticeState = kNoticeNone;
    MultiplayNoticeKey m_notice;
    zk_int32 m_noticeMessage = 0;
    NetBasicManager* m_eventLock;
    // The watcher Initialize was given (the local map id and the local player's life).
    NetPlayerWatcher* m_watcher = nullptr;
};
