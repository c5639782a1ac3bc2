#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace OnlineServicesStandIn {
OnlineServicesStandInAnswers*& Answers() {
    static OnlineServicesStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace OnlineServicesStandIn

void SetOnlineServicesStandInAnswers(OnlineServicesStandInAnswers* answers) {
    OnlineServicesStandIn::Answers() = answers;
}

bool NetSummonManager::IsBusy() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->IsSummonBusy();
}
bool NetSummonManager::IsStateSet(zk_int32 argument) const {
    (void)argument;
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->IsSummonStateSet();
}

bool NetBasicManager::HasPendingWork() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingWork();
}
bool NetBasicManager::HasPendingCondition() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingCondition();
}
bool NetBasicManager::HasPendingJoin() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingJoin();
}

bool IsOnlineReadyForRegulationDiffs() {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers == nullptr || answers->IsReadyForRegulationDiffs();
}

void NetDamageSync::OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result) {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers())
        answers->RecordDamage(Notice{attacker, target, result.kind});
}

NetDamageSync* GetNetDamageSync() {
    static NetDamageSync sync;
    GameManager* game = GetGameManager();
    return game && game->GetNetBasicManager() ? &sync : nullptr;
}

void BulletNetSync::SetUp() {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers()) answers->RecordBulletSyncSetUp();
}
void BulletNetSync::Stop() {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers()) answers->RecordBulletSyncStop();
}
void BulletNetSync::Step(zk_float32) {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers()) answers->RecordBulletSyncStep();
}
