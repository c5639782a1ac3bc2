// The queue of event results and the front-end job chains that show them. A result is a small
// record (a death, a visitor sent home, a boss victory, a peer's report); eight wait in order and
// the head is played by a chain of up to six jobs built from its "param:/ResultEventParam.param"
// row: the type's own job, the announcement and message, the reward and covenant change, a wait,
// the wait for the session and the end of the visit. A result that ends the visit closes the
// queue: nothing more is taken, and once it has played the object stops until the map ends.
//
// Records come from peers and rows from data, so every type, word and row byte is taken as it
// comes: types outside 1-28 build no job of their own, a row shorter than the bytes read counts
// as absent, indices outside the tables do nothing, and names reach texts only as arguments.
//
// Contract: main thread only. AddRecord and SetState are O(8); Update is O(1) plus the job's step.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class EventWindowManager;
class FeJob;
class FeManager;

struct NetSessionEventRecord;

class EventResultBase {
public:
    // The record every producer queues (copied by value).
    struct RESULT_INFO {
        // 1..28; 0 marks a free slot.
        zk_int32 type = 0;
        // The producer's value (the payload of the peer packets).
        zk_int32 word1 = 0;
        // A value; for type 5 the entity handle of a bonfire map object.
        zk_int32 word2 = 0;
        // The entity handle of the character concerned (the victim of a death).
        zk_int32 word3 = 0;
        // The entity handle of a second character (the killer).
        zk_int32 word4 = 0;
        // Seconds to wait (type 18).
        zk_float32 word5 = 0.0f;
    };
    // The announcement index of a result row (0 none).
    enum FE_TYPE_ENUM : zk_int32 { kFeTypeNone = 0, kFeTypeCount = 10 };

    static constexpr zk_int32 kQueueSize = 8;
    enum State : zk_uint8 { kIdle = 0, kBegin = 1, kRunning = 2, kEnd = 3 };

    EventResultBase() = default;
    EventResultBase(const EventResultBase&) = delete;
    EventResultBase& operator=(const EventResultBase&) = delete;
    // Lets a held session go and turns the result sound off.
    virtual ~EventResultBase();
    virtual void Update(zk_float32 frameTime);
    virtual void OnSessionEvent(NetSessionEventRecord notice);
    virtual bool IsBusy() const { return false; }
    virtual void OnBegin(zk_float32 frameTime, const RESULT_INFO& head);
    virtual void OnRun(zk_float32 frameTime, const RESULT_INFO& head);
    virtual void OnEnd(zk_float32 frameTime, const RESULT_INFO& head);

    // Copies the record into the first free slot; dropped when all 8 are taken or the queue is
    // closed.
    void AddRecord(const RESULT_INFO& record);
    // No effect for the current state. State 0 removes the head (and stops a closed queue); the
    // timer starts again.
    void SetState(zk_uint8 state);
    bool IsQueued(zk_int32 type) const;

    const RESULT_INFO& GetSlot(zk_int32 index) const { return m_queue[index < 0 || index >= kQueueSize ? 0 : index]; }
    zk_int32 GetQueuedCount() const;
    zk_uint8 GetState() const { return m_state; }
    zk_float32 GetTimer() const { return m_timer; }
    zk_uint8 GetResultSound() const { return m_resultSound; }
    bool IsClosing() const { return m_closing != 0; }
    bool IsStopped() const { return m_stopped != 0; }
    bool IsHoldingSession() const { return m_sessionHold != 0; }

protected:
    // Removes the head (slots 1..7 move down).
    void RemoveHead();
    // The head is empty while the state is not 0: drop it, back to 0. Answers whether it did.
    bool DropEmptyHead(const RESULT_INFO& head);
    void SetClosing() { m_closing = 1; }
    // Turns the current result sound off and the id on (0: only off).
    void SwitchResultSound(zk_uint8 id);
    // Turns the current result sound off and plays the result jingle (the alternative one when
    // alternate is set).
    void PlayResultJingle(bool alternate);

    // ---- What the results ask of the game (tests answer in its place).
    virtual bool IsOnlineSetUp() const;
    virtual bool IsCutScenePlaying() const;
    // The two hold counters of the summon manager (raised or lowered together; nothing without
    // one); answers whether they were changed, so only a hold that was taken is ever released.
    virtual bool HoldSession(bool hold);
    // The sound manager's state table of result sounds.
    virtual void SetSoundState(zk_uint8 id, bool on);
    virtual void PlayJingle(bool alternate);

    RESULT_INFO m_queue[kQueueSize];
    zk_float32 m_timer = 0.0f;
    zk_uint8 m_state = kIdle;

private:
    zk_uint8 m_resultSound = 0;
    zk_uint8 m_closing = 0;
    zk_uint8 m_stopped = 0;
    zk_uint8 m_sessionHold = 0;
};

// The outcome of a result for the multiplayer visit (byte 3 of the row).
enum NetMultiPlayResult : zk_int32 { kNetMultiPlayGoesOn = 0, kNetMultiPlayEndAfterWait = 1, kNetMultiPlayWaitSession = 2 };

class EventResult : public EventResultBase {
public:
    // The bytes of "param:/ResultEventParam.param" a result reads.
    static constexpr zk_size_t kRowSize = 17;
    static constexpr zk_int32 kAnyModeRow = 99;
    static constexpr zk_int32 kAnnouncementCount = 10;
    static constexpr zk_int32 kWinAnnouncement = 9;
    static constexpr zk_int32 kWinAnnouncementAlternate = 22;
    static constexpr zk_uint8 kDeathSound = 2;
    static constexpr zk_float32 kMessageWait = 6.0f;
    static constexpr zk_float32 kOwnDeathWait = 3.0f;
    // The session member whose name a message of kind 3 shows (the host).
    static constexpr zk_int32 kHostNetworkId = 0x7F00;
    static constexpr zk_int32 kRewardKind = 1;
    // The covenant that gains a point when its member kills a visitor, and the mode byte that
    // marks such visitors.
    static constexpr zk_int32 kVisitorHunterCovenant = 4;

    struct ResultRow {
        zk_uint8 announcement = 0;
        zk_uint8 messageKind = 0;
        zk_int8 covenantChange = 0;
        zk_uint8 multiPlayResult = 0;
        zk_int32 messageId = 0;
        zk_int32 rewardDraw = 0;
        zk_int32 alternateRewardDraw = 0;
        zk_uint8 refreshAfterReward = 0;
    };
    // The bytes of a character-mode row the results read: the role (byte 1: 0 the world's owner,
    // 1 and 2 visitors, 3 the arena), byte 8, the wait at byte 40 and byte 46 (0 when the row is
    // too short for them).
    struct ModeRow {
        zk_uint8 role = 0;
        zk_uint8 byte8 = 0;
        zk_float32 waitTime = 0.0f;
        zk_uint8 byte46 = 0;
    };
    struct MessageInfo {
        zk_uint8 kind = 0;
        zk_int32 id = 0;
    };

    // mode: the local player's character mode when the object is made; jobs go on the allocator.
    EventResult(zk_uint8 mode, ZKKR::ZKAllocator* allocator);
    ~EventResult() override;

    void Update(zk_float32 frameTime) override;
    void OnSessionEvent(NetSessionEventRecord notice) override;
    // A job chain is running.
    bool IsBusy() const override { return !m_job.IsEmpty(); }
    void OnBegin(zk_float32 frameTime, const RESULT_INFO& head) override;
    void OnRun(zk_float32 frameTime, const RESULT_INFO& head) override;
    void OnEnd(zk_float32 frameTime, const RESULT_INFO& head) override;

    // The row of the mode in the character-mode table (false: no table or row, mode above 17).
    static bool ReadModeTableRow(zk_uint8 mode, ModeRow* out);
    // The row's fields; false (out zeroed) for a row shorter than kRowSize bytes or null.
    static bool ParseRow(const void* row, zk_size_t size, ResultRow* out);
    // The announcement kind of the row's index (-1: none; above 9 -1 as well), before the
    // battle's alternative.
    static zk_int32 AnnouncementKind(zk_int32 index);

    zk_uint8 GetMode() const { return m_mode; }
    FeJob* GetJob() const { return m_job.Get(); }

    // ---- The functor targets of the chain.
    void ShowAnnouncement(FE_TYPE_ENUM index, bool closeFirst);
    void ShowMessage(MessageInfo message);
    void EndVisit(NetMultiPlayResult result);
    void OnOwnDeath();
    void ResetPenaltyAfterReturn();
    void RekindleBonfire();
    void RewardVisitorKill(RESULT_INFO record);
    void DoNothing() {}

    // ---- What the jobs ask (also answered by tests).
    virtual bool IsWindowBusy() const;
    virtual void ShowItemLotReward(zk_int32 draw, zk_int32 kind);
    virtual void RefreshPlayerState();
    // Adds amount (> 0) to the local player's covenant points, or removes its absolute value.
    virtual void ChargeCovenant(zk_int32 amount);
    virtual bool IsSessionMemberConnected() const;

protected:
    virtual bool ReadModeRow(zk_uint8 mode, ModeRow* out) const;
    // The row of the id in "param:/ResultEventParam.param" (false: none, or too short).
    virtual bool ReadResultRow(zk_int32 id, ResultRow* out) const;
    virtual CharacterCtrl* GetLocalPlayer() const;
    virtual EventWindowManager* GetWindows() const;
    virtual FeManager* GetFrontEnd() const;
    virtual zk_uint8 GetBossResultByte() const;
    // Whether the entity handle names the local player.
    virtual bool IsLocalPlayerEntity(zk_int32 handleWord) const;
    // The event windows' announcement banner.
    virtual void ShowBanner(zk_int32 kind, bool closeFirst);
    virtual bool UseAlternateReward() const;
    virtual void RequestMapEntry();

private:
    // The chain for the head (empty when nothing could be made).
    ZKUT::ZKReferencePointer<FeJob> BuildChain(const RESULT_INFO& head, const ResultRow& row);
    ZKUT::ZKReferencePointer<FeJob> BuildTypeJob(const RESULT_INFO& head);
    zk_uint8 ModeRole() const;

    ZKUT::ZKReferencePointer<FeJob> m_job;
    zk_uint8 m_mode;
    ZKKR::ZKAllocator* m_allocator;
};
