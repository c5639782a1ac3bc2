// The host's side of a summon: one control per guest the host takes in. It waits for the guest to
// join the session and name itself, checks the guest against the host's context and the members'
// areas, has every member acknowledge the guest (two rounds), reserves the guest's network id,
// sends the reply and the world data and announces the guest once its character record came.
// Concurrent host flows pass their exclusive steps one after the other through the five gates.
//
// Contract: main thread only. Created, stepped and destroyed by the summon manager (its owner,
// which outlives it); every missing manager answers as offline play does.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetPlaceRecord.h"

class INetSummonFlowOwner;
class NetSummonSlotAreaManager;
class ZKAllocator;

class NetSummonAcceptMultiplayCtrl : public NetAcceptMultiplayCtrl {
public:
    // The time after an end request past which the host gives up waiting and leaves (seconds).
    static constexpr zk_float32 kEndRequestLimit = 300.0f;
    static constexpr zk_float32 kDefaultMinimumWait = 5.0f;
    // The event system's area word during which end kind 1 is ignored in play.
    static constexpr zk_int32 kArenaAreaWord = 1021021;

    // Runs the acceptance check and reserves the partner's slot (even after a failed check).
    NetSummonAcceptMultiplayCtrl(ZKAllocator* allocator, NetSummonSlotAreaManager& slots, INetSummonFlowOwner& owner,
                                 const NetPartnerRecord& partner);
    ~NetSummonAcceptMultiplayCtrl() override;

    void Update(zk_float32 frameTime) override;
    bool IsAtLastStep() override { return m_phase == 15; }
    void OnMemberLeft(const std::u16string& name, zk_int32 multiplayType) override;
    void OnGuestInfo(const NetGuestIdentityRecord& identity) override;
    void OnGuestWarpFinished() override;
    void OnGuestData(const NetGuestCharacterRecord& character) override;
    void OnEnd(zk_int32 endKind) override;
    void SetGuestPlace(const NetGuestPlaceRecord& place) override;

    const std::u16string& GetGuestCharacterNameText() const { return m_guestCharacterName; }
    const NetPlaceRecord& GetGuestPlace() const { return m_guestPlace; }
    zk_float32 GetEndRequestTime() const { return m_endRequestTime; }

protected:
    void UpdatePhase(zk_float32 frameTime) override;

private:
    void CheckGuest();
    void AskMembers(bool first);
    void WaitMembers(zk_int32 next, zk_int32 notice, zk_int32 reason, bool minimumWait);
    void SendReply();
    void SendWorld();
    void FinishSummonWarp();
    void WatchGuestCharacter();
    void WaitGuestLeaving();
    // Error code with the line as notice 29, then the reason and the end report.
    void FailWithCode(zk_int32 line, zk_int32 reason);
    void EndWith(zk_int32 reason);
    void EndFromRequest(zk_int32 reason);
    NetPlaceRecord ChooseGuestPlace();

    ZKAllocator* m_allocator;
    NetSummonSlotAreaManager& m_slots;
    INetSummonFlowOwner& m_owner;
    std::u16string m_guestCharacterName;
    NetPlaceRecord m_guestPlace;
    bool m_guestWarped = false;
    zk_float32 m_endRequestTime = 0.0f;
};
