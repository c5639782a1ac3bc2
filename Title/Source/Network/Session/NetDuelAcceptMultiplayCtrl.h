// The host's side of a duel: sets the challenger up as the summon host does, then hands the duel
// to a job sequence: both players go to the duel field, the start dialog and item, the arena's
// event, the wait for the duel's end and the guest's departure, and the way home. A failure during
// the duel sets a result so that every waiting step of the sequence moves on to the way home.
//
// Contract: main thread only. Created, stepped and destroyed by the summon manager (its owner,
// which outlives it); the control destroys its sequence before its own fields go.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetPlaceRecord.h"

class INetSummonFlowOwner;
class NetSummonSlotAreaManager;
class ZKAllocator;

class NetDuelAcceptMultiplayCtrl : public NetAcceptMultiplayCtrl {
public:
    static constexpr zk_float32 kStartWait = 3.0f;
    static constexpr zk_float32 kEndWait = 1.0f;

    NetDuelAcceptMultiplayCtrl(ZKAllocator* allocator, NetSummonSlotAreaManager& slots, INetSummonFlowOwner& owner,
                               const NetPartnerRecord& partner);
    ~NetDuelAcceptMultiplayCtrl() override;

    void Abort() override;
    void Update(zk_float32 frameTime) override;
    bool IsAtLastStep() override { return m_phase == kPhasePlaying; }
    void OnMemberLeft(const std::u16string& name, zk_int32 multiplayType) override;
    void OnGuestInfo(const NetGuestIdentityRecord& identity) override;
    void OnGuestWarpFinished() override { m_guestWarped = 1; }
    void OnGuestData(const NetGuestCharacterRecord& character) override;
    void OnEnd(zk_int32 endKind) override;
    void SetResult(zk_int32 resultId) override;
    void OnWarpCompleted() override { m_jobs.OnMultiplaySignal(0); }

    zk_int32 GetDuelFieldId() const { return m_fieldId; }
    zk_int32 GetResultId() const { return m_resultId; }
    bool IsSequenceRunning() const { return m_jobs.IsHolding(); }
    bool IsEventLockNoticeSet() const { return m_eventLockNotice; }
    const NetPlaceRecord& GetGuestPlace() const { return m_guestPlace; }

protected:
    void UpdatePhase(zk_float32 frameTime) override;

private:
    void CheckGuest();
    void AskMembers(bool first);
    void WaitMembers(bool last);
    void StartSequence();
    void BeginGuestBattle();
    void QueueEventLockNotice();
    void FailWithCode(zk_int32 line, zk_int32 reason);
    void EndWith(zk_int32 reason);

    ZKAllocator* m_allocator;
    NetSummonSlotAreaManager& m_slots;
    INetSummonFlowOwner& m_owner;
    zk_uint8 m_duelType;
    std::u16string m_guestCharacterName;
    zk_uint8 m_guestWarped = 0;
    bool m_eventLockNotice = false;
    ReturnPoint m_returnPoint;
    zk_int32 m_fieldId = -1;
    zk_int32 m_resultId = 0;
    NetPlaceRecord m_guestPlace;
    NetSvrJobHolder m_jobs;
};
