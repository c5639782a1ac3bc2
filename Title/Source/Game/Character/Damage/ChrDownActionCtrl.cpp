/*
 * Steps a small state machine from the character's status, motion and physics records on each
 * update, and answers by changing request counters and flags on the status record. Edges are found
 * by comparing current values with copies from the previous update, so those copies are written
 * only after the comparisons. Nothing takes effect until Initialise has stored a character, and
 * Finalize gives back the watch and recovery counters through that character before forgetting it.
 */
#include "Title/Source/Game/Character/Damage/ChrDownActionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrDownActionCtrlDetail {
constexpr zk_int32 kTypeKnockBackA = 5;
constexpr zk_int32 kTypeKnockBackB = 6;
constexpr zk_int32 kTypeHeavy = 9;

// Stops at zero, so lowering a counter that has already been cleared elsewhere cannot make it
// negative.
void Lower(zk_int32& counter) {
    if (counter > 0) --counter;
}
zk_float32 CommonF32(const CharacterCtrl* character, ParamRowField<zk_float32> field) {
    const void* common = character->GetCommonRow();
    return common != nullptr ? ReadRow(common, field) : 0.0f;
}
bool IsAlive(const CharacterCtrl* character) {
    return character->IsVitalAboveZero();
}
}  // namespace ChrDownActionCtrlDetail

ChrDownActionCtrl::~ChrDownActionCtrl() {
    Finalize();
}

bool ChrDownActionCtrl::Initialise(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    character = owner;
    return true;
}

// The counters are reached through the character, so the pointer is cleared last. A second call,
// such as the destructor's after an explicit one, finds it null and does nothing.
void ChrDownActionCtrl::Finalize() {
    if (character == nullptr) return;
    ReleaseWatch();
    ReleaseRecovery();
    character = nullptr;
}

// A row scale of 1.5 and an x of 2 give 3. Without a common row the scale reads as 0, so any
// finite x gives a down time of 0.
void ChrDownActionCtrl::SetDownTime(zk_float32 x) {
    if (character == nullptr) return;
    downTime = ChrDownActionCtrlDetail::CommonF32(character, ChrCommonParamRow::kDownTimeScale) * x;
}

// The held mark limits this to one lowering per raise. It is cleared even when there is no status
// record to lower.
void ChrDownActionCtrl::ReleaseWatch() {
    if (watchCounterHeld == 0) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr) ChrDownActionCtrlDetail::Lower(status->requestCounters[kCounterWatch]);
    watchCounterHeld = 0;
}

void ChrDownActionCtrl::ReleaseRecovery() {
    if (recoveryCounterHeld == 0) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr) ChrDownActionCtrlDetail::Lower(status->requestCounters[kCounterRecovery]);
    recoveryCounterHeld = 0;
}

void ChrDownActionCtrl::Update(zk_float32 dt) {
    using namespace ChrDownActionCtrlDetail;
    if (character == nullptr) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
    const bool floor = proxy != nullptr && proxy->IsGroundedOrHeld();
    const bool alive = IsAlive(character);
    const bool heavyDamage = status->damageLatchByte != 0 && status->runningDamageType == kTypeHeavy;

    // 1. The knock-back landing watch.
    if (alive) {
        // Remembered so that the push test below still has a type when the latch byte is set
        // without the damage flag.
        if (status->GetStatusFlag(ChrStatusFlag::Damage)) lastDamageType = status->runningDamageType;
        const bool pushed = status->damageLatchByte != 0 &&
                            (lastDamageType == kTypeKnockBackA || lastDamageType == kTypeKnockBackB);
        const bool tumbling =
            motion != nullptr && ChrMotionReads::IsActive(motion->GetNodeState(kSlotTumbling));
        // A push starts the watch only on its first update, while tumbling keeps asking for it. A
        // push that lasts beyond the landing therefore does not raise the released counter again.
        if ((pushed && wasPushed == 0) || tumbling) {
            if (watching == 0) watchTime = 0.0f;
            watching = 1;
            if (watchCounterHeld == 0) {
                ++status->requestCounters[kCounterWatch];
                watchCounterHeld = 1;
            }
        }
        if (watching != 0) {
            watchTime += dt;
            // With updates of 0.04 s the watch time reaches 0.12 on the third, the first that can
            // raise the flag.
            if (watchTime >= kLandingDelay && floor) {
                status->SetStatusFlag(ChrStatusFlag::RagdollEnd, true);
                ReleaseWatch();
            }
            if (!pushed && !tumbling) {
                ReleaseWatch();
                watching = 0;
                watchTime = 0.0f;
            }
        }
        wasPushed = pushed ? 1 : 0;
    }

    // 2. The down byte's edges.
    if (status->downByte != 0 && wasDown == 0) {
        if (!heavyDamage) ++status->requestCounters[kCounterDown];
        counting = 1;
        getUpArmed = 1;
    } else if (status->downByte == 0 && wasDown != 0) {
        Lower(status->requestCounters[kCounterDown]);
        counting = 0;
        recoveryTime = kRecoveryTime;
        // Getting up again during the recovery restarts the time but keeps the one counter already
        // held.
        if (recoveryCounterHeld == 0) {
            ++status->requestCounters[kCounterRecovery];
            recoveryCounterHeld = 1;
        }
    }

    // 3. Counting the time down; struggling shortens it.
    if (alive && counting != 0) {
        downElapsed += dt;
        const CharacterOperator* op = character->GetOperator();
        const ChrManipulator* manipulator = op != nullptr ? op->GetManipulator() : nullptr;
        // Struggling takes a fixed amount off per update with activity: a down time of 2.0 and a
        // row value of 0.1 leave 1.5 after five such updates.
        if (manipulator != nullptr && manipulator->GetActivityCount() > 0)
            downTime -= CommonF32(
                character, heavyDamage ? ChrCommonParamRow::kStruggleType9 : ChrCommonParamRow::kStruggle);
        if (downElapsed >= downTime && getUpArmed != 0 && status->getUpBlockByte == 0)
            status->SetStatusFlag(ChrStatusFlag::SitUp, true);
    } else {
        // A dead character also comes here and is disarmed; only a new rising edge of the down
        // byte arms getting up again.
        downElapsed = 0.0f;
        getUpArmed = 0;
    }

    // 4. The recovery after getting up.
    recoveryTime -= dt;
    // Clamping to exactly 0 is what lets the equality test below release the counter.
    if (recoveryTime < 0.0f) recoveryTime = 0.0f;
    if (recoveryTime == 0.0f) ReleaseRecovery();

    // 5.
    onFloor = floor ? 1 : 0;
    // Stored last, because the edge tests in step 2 need the previous update's value.
    wasDown = status->downByte;
}
