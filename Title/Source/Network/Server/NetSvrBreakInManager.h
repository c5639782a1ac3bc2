// The online feature of invasions. On the invader's side: searches queued per phantom type (at
// most four), each listing the worlds that can be invaded, asking the owner of one target at a
// time (chosen at random) and joining the owner's session when the owner lets the invader in. On
// the owner's side: every invasion request is answered automatically, and up to three accepted
// invaders are waited for at once. Every server step runs as a job of this sub-manager (runner key
// 9) under the kinds below; the results come back in OnJobFinished.
//
// Contract: main thread only (pushes are buffered by the break-in interface and delivered in
// Update). What the manager needs of the game beyond the online queries comes through the
// installed INetSvrBreakInGame, whose defaults answer as a game that allows nothing. Each
// operation is O(targets).
#pragma once

#include <string>

#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrBreakInPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class NetSvrBreakInInterface;
class NetSvrClientInterface;
class NetSvrProperties;

// What the break-in manager asks of the game: the world, the network parameters, the multiplayer
// layer's summon and session managers, and the notices.
class INetSvrBreakInGame {
public:
    virtual ~INetSvrBreakInGame() {}

    // ---- World.
    // The game manager is in its in-game state.
    virtual bool IsInGame() { return false; }
    // The area kind of the own player's location record (-1 without one).
    virtual zk_int32 AreaKind() { return -1; }
    // Column 0 of the character-type table for a character type (-1 outside it).
    virtual zk_int32 CharacterClass(zk_int32 characterType) {
        (void)characterType;
        return -1;
    }
    // The current area has a parameter record with the invasion bit (value 8).
    virtual bool IsAreaBreakInFlagSet() { return false; }

    // ---- Network parameters of the current row.
    struct Params {
        zk_float32 answerWaitSeconds = 0.0f;  // offset 8
        zk_uint32 targetCount = 0;            // offset 92
        zk_uint8 otherAreaPercent = 0;        // offset 421
    };
    virtual Params GetParams() { return Params(); }

    // ---- Multiplayer layer.
    // The summon manager is busy with another flow.
    virtual bool IsSummonBusy() { return true; }
    virtual void StopSummonFlow() {}
    virtual bool CanAcceptMultiplayRequest(zk_uint8 phantomType) {
        (void)phantomType;
        return false;
    }
    virtual bool IsMultiplayAreaUsable(zk_uint8 phantomType) {
        (void)phantomType;
        return false;
    }
    // Neither the player table nor the current area refuses a guest.
    virtual bool DoPlayerTableAndAreaAccept() { return false; }
    // The summon manager's answer for a request of another player in a mode (2: invasion).
    virtual bool CanAcceptRequest(zk_uint32 playerId, zk_uint8 phantomType, zk_int32 mode) {
        (void)playerId, (void)phantomType, (void)mode;
        return false;
    }
    // Joins the owner's session as an invader.
    virtual void JoinSession(const SessionSearchResult& session, const NetSvrQuery::NetSvrJoinRecord& join,
                             zk_uint32 ownerPlayerId) {
        (void)session, (void)join, (void)ownerPlayerId;
    }
    // The summon manager expects an invader (true when it will take it), and forgets it.
    virtual bool ExpectInvader(const std::string& onlineId, zk_uint8 phantomType, zk_uint32 playerId, zk_uint32 domainId,
                               zk_int32 mode) {
        (void)onlineId, (void)phantomType, (void)playerId, (void)domainId, (void)mode;
        return false;
    }
    virtual void CancelExpectation(const std::string& onlineId, zk_uint32 playerId) { (void)onlineId, (void)playerId; }
    // The session manager's own session as a search record; false without one.
    virtual bool FillOwnSession(SessionSearchResult& out) {
        (void)out;
        return false;
    }

    // ---- Notices: the multiplay notice of a number for a phantom type (true when shown), a
    // system message row with a text, a text by its id; the multiplay layer's diagnostic text of
    // a code; the server error-code text of a result for a source file and line.
    virtual bool ShowNotice(zk_uint8 phantomType, zk_int32 number, const std::u16string& text) {
        (void)phantomType, (void)number, (void)text;
        return false;
    }
    virtual void ShowSystemMessage(zk_int32 row, const std::u16string& text) { (void)row, (void)text; }
    virtual void ShowTextById(zk_int32 id) { (void)id; }
    virtual std::u16string DiagnosticText(zk_int32 code) {
        (void)code;
        return std::u16string();
    }
    virtual std::u16string ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
        (void)result, (void)sourceFile, (void)line;
        return std::u16string();
    }
};

// One invasion request being answered on the owner's side.
struct NetSvrBreakInOwnerSlot {
    enum JoinState : zk_uint32 { kWaiting = 0, kJoined = 1, kGaveUp = 2 };
    zk_uint8 inUse = 0;
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 invaderPlayerId = 0;
    zk_uint8 phantomType = 0;
    zk_uint32 joinState = kWaiting;
};

class NetSvrBreakInManager : public AbstractNetSvrSubManager, public INetSvrBreakInReceiver {
public:
    static constexpr zk_int32 kId = 9;
    static constexpr zk_int32 kSlotCount = 3;
    static constexpr zk_int32 kQueueSize = 4;
    static constexpr zk_int32 kNoBreakIn = 4;
    static constexpr zk_int32 kInvasionMode = 2;
    static constexpr zk_uint32 kRejectCode = 1;
    static constexpr zk_uint32 kAcceptCode = 3;
    // The error-code text's line (the file is this manager's).
    static constexpr zk_int32 kListFailureLine = 638;

    // Job kinds.
    enum : zk_int32 { kListJob = 0, kBreakInJob = 1, kFirstSummonJob = 2, kMonitorJob = 5, kRejectJob = 6 };
    // Activities.
    enum : zk_int32 {
        kTimerActivity = 1,
        kSummonActivity = 2,
        kLeftActivity = 3,
        kAwayActivity = 12,
        kInvadingActivity = 13,
        kListActivity = 27,
        kAskActivity = 28,
        kSearchActivity = 31,
    };
    enum SearchState : zk_uint32 { kIdle = 0, kChoose = 1, kWaitAnswer = 2 };

    struct QueueEntry {
        zk_uint8 started = 0;
        zk_uint8 phantomType = 0;
    };
    typedef Marn2ClientLib::Marn2Vector<Marn2ClientLib::BreakInTargetData> TargetList;

    // None is owned; the client interface gives the break-in interface.
    NetSvrBreakInManager(ZKKR::ZKAllocator* allocator, NetSvrClientInterface* client, NetSvrProperties* properties);
    ~NetSvrBreakInManager() override;

    // Installs the game (not owned; null: the empty default).
    static void SetGame(INetSvrBreakInGame* game);
    static INetSvrBreakInGame& Game();

    // Phantom type -> break-in type (kNoBreakIn for none), the replacement before the checks, and
    // a type's rules.
    static zk_int32 BreakInTypeOf(zk_int32 phantomType);
    static zk_int32 ReplacePhantomType(zk_int32 phantomType, zk_int32 covenant, zk_int32 areaKind);
    static bool RulesAllow(zk_int32 breakInType, bool gradeZero, zk_int32 covenant, zk_int32 areaKind);
    // The first phantom type of a break-in type (8, 15, 6, 14).
    static zk_uint8 FirstPhantomTypeOf(zk_int32 breakInType);

    bool Open() override;
    void Close() override;
    void OnLogout() override;
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    // A search for the phantom type (two when the class and area ask for a type-3 search first).
    // Refused (false, nothing queued) when the queue has no room for every entry.
    bool QueueBreakIn(zk_int32 phantomType);
    bool CanStartBreakIn(zk_int32 phantomType);

    void OnBreakInRequested(zk_uint8 phantomType, const NetSvrBreakInRequestRecord& request) override;
    void OnBreakInRejected(zk_uint8 phantomType, const NetSvrBreakInRejectionRecord& rejection) override;
    void OnBreakInAllowed(zk_uint8 phantomType, const NetSvrBreakInPermissionRecord& permission) override;
    // 0 cannot be decided here; the owner's answer to a request: kRejectCode or kAcceptCode.
    zk_uint32 CheckBreakInRequest(zk_uint8 phantomType, const NetSvrBreakInRequestRecord& request);

    // The invader's join flow (0, 1 failed; 2 joined; 3 away; 4 back) and the owner's session
    // members (1 joined, 2 gave up, 3 left).
    void OnMultiplayEvent(zk_int32 phantomType, zk_int32 eventCode);
    void OnSessionMemberEvent(zk_uint32 memberPlayerId, zk_int32 eventCode);

    // The player's mirror-knight availability to the server; false when it was not sent.
    virtual bool NotifyMirrorKnight(bool available);

    // The interface the requests go through (not owned); the client interface's by default.
    void SetBreakInInterface(NetSvrBreakInInterface* breakIn) { m_interface = breakIn; }

    bool IsOpen() const { return m_open != 0; }
    bool IsSearching() const { return m_searching != 0; }
    zk_uint32 GetSearchState() const { return m_state; }
    zk_uint8 GetSearchPhantomType() const { return zk_uint8(m_searchPhantomType); }
    zk_uint32 GetMapNumber() const { return m_mapNumber; }
    zk_uint32 GetDomainId() const { return m_domainId; }
    zk_float32 GetWaitTime() const { return m_waitTime; }
    zk_uint32 GetAskedTarget() const { return m_askedTarget; }
    const TargetList& GetTargets() const { return m_targets; }
    zk_int32 GetQueueCount() const { return m_queueCount; }
    const QueueEntry& GetQueueEntry(zk_int32 index) const { return m_queue[index < 0 || index >= kQueueSize ? 0 : index]; }
    const NetSvrBreakInOwnerSlot& GetSlot(zk_int32 index) const { return m_slots[index < 0 || index >= kSlotCount ? 0 : index]; }

protected:
    // The request seams; tests replace them.
    virtual INetSvrJob* NewListRequest(zk_uint8 phantomType, zk_uint32 mapNumber, zk_uint32 domainId, zk_uint32 count,
                                       const Marn2Sv::MatchingParameter& parameter, TargetList* targets);
    virtual INetSvrJob* NewBreakInRequest(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 target);
    virtual INetSvrJob* NewRejectRequest(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invader);
    virtual INetSvrJob* NewSummonJob(const std::string& onlineId, NetSvrBreakInOwnerSlot* slot);
    virtual INetSvrJob* NewMonitorJob(zk_uint8 phantomType);

private:
    NetSvrBreakInInterface* Interface() const;
    bool StartBreakInSearch(zk_int32 phantomType);
    void ResetBreakInSearch();
    void EndSearchFields();
    void BeginAndCancel(zk_int32 activity);
    void PopQueueHead();
    void ClearQueue();
    void ClearSlot(NetSvrBreakInOwnerSlot& slot);
    bool PropertiesAllow(zk_int32 phantomType) const;
    void StepChoose();
    void OnListFinished(NetSvrJobResult result);
    void OnMonitorFailed(NetSvrJobResult result);
    // Messages 11, 35 and 36 for the search's break-in type with the diagnostic text of a code.
    void ShowSearchMessage(zk_int32 number, zk_int32 code);
    void ShowMonitorMessage(zk_int32 number);
    void ShowPlainMessage(zk_int32 number, const std::u16string& text = std::u16string());

    ZKKR::ZKAllocator* m_allocator;
    NetSvrClientInterface* m_client;
    NetSvrBreakInInterface* m_interface = nullptr;
    NetSvrProperties* m_properties;
    zk_uint8 m_searching = 0;
    zk_uint32 m_mapNumber = 0;
    zk_uint32 m_domainId = 0;
    zk_uint32 m_searchPhantomType = 0;
    TargetList m_targets;
    zk_float32 m_waitTime = 0.0f;
    zk_uint32 m_state = kIdle;
    zk_uint8 m_open = 0;
    NetSvrBreakInOwnerSlot m_slots[kSlotCount];
    TargetList m_received;
    QueueEntry m_queue[kQueueSize];
    zk_int32 m_queueCount = 0;
    // The owner last asked (state 2): only its permission is taken.
    zk_uint32 m_askedTarget = 0;
};
