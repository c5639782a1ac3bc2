/*
 * Plays the damage reaction already chosen for a hit and keeps it running from update to update.
 * ApplyReaction sorts a decided hit into a damage action or a guard hit, PlayDamageAction writes
 * the action into the character's status record and this player's own fields, and UpdatePlaying
 * feeds requests from another machine through the same functions before it advances guard, hit
 * stop and the type 12 clock. The status record is the shared state: its latch byte tells a second
 * action that one is already pending. Guard, parry, knock-back and sound are reached through a
 * replaceable services object, so the playing itself does not depend on those controllers.
 */
#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDownActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrParryActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace ChrDamageActionPlayerServices {
// The damage reaction controller that holds the character's guard and parry.
ChrDamageActionCtrl* DamageCtrlOf(CharacterCtrl* character) {
    // Null when the character or its action controller is missing; the services below then skip
    // the call.
    CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
    return action != nullptr ? action->GetDamageActionCtrl() : nullptr;
}
// Each call to its controller or manager.
class GameDamagePlayServices final : public ChrDamagePlayServices {
public:
    void ApplyGuardHit(CharacterCtrl* character, const ChrGuardHitRequest& record, const Vector4& pushBase,
                       zk_float32 delay, zk_float32 deceleration, const Vector4& faceDirection) override {
        if (ChrDamageActionCtrl* damage = DamageCtrlOf(character))
            damage->TakeGuardHit(record, pushBase, delay, deceleration, faceDirection);
    }
    void ZeroGuardPushBack(CharacterCtrl* character) override {
        if (ChrDamageActionCtrl* damage = DamageCtrlOf(character))
            damage->GetGuardCtrl()->SetPushBackVelocity(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    }
    void UpdateGuardAndParry(CharacterCtrl* character, zk_float32 dt) override {
        if (ChrDamageActionCtrl* damage = DamageCtrlOf(character)) {
            damage->GetGuardCtrl()->Update(dt);
            damage->GetParryCtrl()->Update(dt);
        }
    }
    void StartKnockBack(CharacterCtrl* character, const Vector4& vector) override {
        if (CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr)
            action->StartKnockBack(vector);
    }
    void PlaySound(CharacterCtrl*, zk_int32 kind, const Vector4& position) override {
        // The generic sound of the kind: number 0 of its letter.
        if (Sound::SoundPlayback* sounds = Sound::GetSoundPlayback())
            (void)sounds->PlaySoundAt(Sound::SoundID(kind, 0), position, Sound::kGroupGame);
    }
};
// Built on first use, so that Current can take its address whatever the order in which static
// objects are initialised.
GameDamagePlayServices& Game() {
    static GameDamagePlayServices services;
    return services;
}
// Returns a reference to the pointer itself, because SetChrDamagePlayServices assigns through it.
ChrDamagePlayServices*& Current() {
    static ChrDamagePlayServices* current = &Game();
    return current;
}
}  // namespace ChrDamageActionPlayerServices

ChrDamagePlayServices& GetChrDamagePlayServices() {
    return *ChrDamageActionPlayerServices::Current();
}

// The pointer is kept and not owned: the object has to outlive its use here. Null goes back to the
// game's own services.
void SetChrDamagePlayServices(ChrDamagePlayServices* services) {
    ChrDamageActionPlayerServices::Current() =
        services != nullptr ? services : &ChrDamageActionPlayerServices::Game();
}

namespace ChrDamageActionPlayerDetail {
constexpr zk_float32 kPi = 3.14159265f;
// Request counters.
constexpr zk_int32 kCounterNoReaction = 49;
// Slot 2 of both the speed and the turn factors belongs to hit stop: SetHitStop writes the two and
// UpdateHitStop puts them back to 1.0.
constexpr zk_int32 kSpeedFactorHitStop = 2;
constexpr zk_int32 kTurnFactorHitStop = 2;
// Manipulator requests.
constexpr zk_int32 kRequestForcedDamage = 12;
// UpdatePlaying answers requests 13 to 15, PlayForcedDamage 12 and 26, and UpdateHitStop 16.
constexpr zk_int32 kRequestHitBack = 13;
constexpr zk_int32 kRequestGrabbed = 14;
constexpr zk_int32 kRequestStatus = 15;
constexpr zk_int32 kRequestStagger = 16;
constexpr zk_int32 kRequestGuardBreak = 26;
// Target record request bits.
constexpr zk_uint32 kTargetGrabbed = 0x2;
// The two counter bits are read in UpdatePlaying, whereas the grabbed bit above is written there.
constexpr zk_uint32 kTargetCounterRaise = 0x100000;
constexpr zk_uint32 kTargetCounterLower = 0x200000;

// A missing common row reads as 0, so the values taken from it turn into no push, no time or a
// front angle of zero instead of stopping the action.
zk_float32 CommonF32(const CharacterCtrl* character, ParamRowField<zk_float32> field) {
    const void* common = character->GetCommonRow();
    return common != nullptr ? ReadRow(common, field) : 0.0f;
}
// Looks at the low byte alone: 256 counts as 0 and is not real, while -1 becomes 255 and is. Types
// 0, 1 and 23 are the ones that cannot break into a committed attack.
bool IsRealType(zk_int32 type) {
    const zk_uint8 low = static_cast<zk_uint8>(type);
    return low != 0 && low != 1 && low != 23;
}
// The horizontal unit vector (x and z kept); zero stays zero.
Vector4 Horizontal(const Vector4& v) {
    // Height is dropped before the length is taken, so a steep hit still gives a full unit vector.
    // A nearly vertical one gives zero, which means no push, and avoids dividing by almost
    // nothing.
    const zk_float32 length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length <= ChrMotionReads::kEpsilon) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, 0.0f, v.z / length, 0.0f};
}
// The signed yaw from the character's facing to the direction, in (-pi, pi].
zk_float32 SignedYaw(const CharacterCtrl* character, const Vector4& direction) {
    Vector4 forward;
    character->GetForward(&forward);
    // Yaw is measured from +z towards +x. The difference of two such angles can leave the
    // half-turn range: facing 3.0 with a direction at -3.0 gives -6.0, which the second loop turns
    // into about 0.28.
    zk_float32 a = std::atan2(direction.x, direction.z) - std::atan2(forward.x, forward.z);
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}
// Times and distances go through the calculator's scaling alike.
zk_float32 Scaled(const CharacterCtrl* character, zk_float32 value) {
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    return calculator != nullptr ? calculator->PassThrough(value) : value;
}
// Null without a game world or hit manager. OverwritePriority then answers 0 for both actions, so
// the priority test in PlayDamageAction refuses nothing.
const void* OverwriteRow() {
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr;
    return hits != nullptr ? hits->GetDamageParams().GetRow0(DamageParamContainer::kDamageOverWriteParam)
                           : nullptr;
}
const ChrManipulator* Manipulator(const CharacterCtrl* character) {
    const CharacterOperator* op = character->GetOperator();
    return op != nullptr ? op->GetManipulator() : nullptr;
}
// Stops at zero, so a lower request without an earlier raise cannot leave a negative count that
// would swallow the next raise.
void Lower(zk_int32& counter) {
    if (counter > 0) --counter;
}
// Kind 3 moves two counters together, so a raise has to be undone with the same kind. Unknown
// kinds change nothing.
void ChangeCounters(ChrStatusRecord* status, zk_int32 kind, bool raise) {
    auto change = [&](zk_int32 n) {
        if (raise) {
            ++status->requestCounters[n];
        } else {
            Lower(status->requestCounters[n]);
        }
    };
    switch (kind) {
        case 1:
            change(70);
            break;
        case 2:
            change(71);
            break;
        case 3:
            change(72);
            change(78);
            break;
        case 4:
            change(77);
            break;
        default:
            break;
    }
}
}  // namespace ChrDamageActionPlayerDetail

ChrDamageActionPlayer::~ChrDamageActionPlayer() {
    m_character = nullptr;
}

// Maps types 0 to 22 to their motion offsets; types 5 and 6 share 60. Any other type, 23 included,
// gives 0 instead of reading past the table.
zk_int32 ChrDamageActionPlayer::MotionOffset(zk_int32 type) {
    static constexpr zk_int32 kOffsets[] = {10,  20,  30,  40,  50,  60,  60,  80, 90,  140, 150, 160,
                                            170, 180, 190, 200, 210, 310, 320, 95, 120, 100, 121};
    return type >= 0 && type < static_cast<zk_int32>(sizeof(kOffsets) / sizeof(kOffsets[0])) ? kOffsets[type]
                                                                                             : 0;
}

// Translates a damage type into its priority column, because the row's order differs from the type
// numbers. Types 15, 16, 21 and others without a column get priority 0, as does a missing row.
zk_int32 ChrDamageActionPlayer::OverwritePriority(const void* overwriteRow, zk_int32 type) {
    if (overwriteRow == nullptr) return 0;
    zk_int32 index = -1;
    if (type >= 0 && type <= 8) {
        index = type;
    } else if (type >= 9 && type <= 14) {
        // Types 9 to 14 use columns 15 to 20; type 10, for example, reads column 16.
        index = 15 + (type - 9);
    } else if (type == 17) {
        index = 25;
    } else if (type == 18) {
        index = 26;
    } else if (type == 19) {
        index = 9;
    } else if (type == 20 || type == 22) {
        index = 13;
    }
    return index >= 0 ? ReadRow(overwriteRow,
                                DamageOverWriteParamRow::kPriorityByType.At(static_cast<zk_uint32>(index)))
                      : 0;
}

// A kind outside 0 to 5 falls back to level 3. The row is read without a null test, so the caller
// has to check it first, as SetHitBack does.
zk_int32 ChrDamageActionPlayer::HitBackLevel(const void* matrixRow, zk_int32 kind) {
    return kind >= 0 && kind <= 5
               ? ReadRow(matrixRow, HitBackMatrixParamRow::kLevelByKind.At(static_cast<zk_uint32>(kind)))
               : 3;
}

// Only 4 means a hit from the back and gives half a turn; every other value counts as the front.
zk_float32 ChrDamageActionPlayer::BackAngle(zk_uint8 frontBack) {
    return frontBack == 4 ? ChrDamageActionPlayerDetail::kPi : 0.0f;
}

void ChrDamageActionPlayer::SetHitBack(ChrStatusRecord* status, const void* matrixRow, const void* hitBackRow,
                                       zk_int32 kind) {
    using namespace ChrDamageActionPlayerDetail;
    // Without either row there is no level to play: the previous hit back stays.
    if (status == nullptr || matrixRow == nullptr || hitBackRow == nullptr) return;
    const zk_int32 level = HitBackLevel(matrixRow, kind);
    if (level >= 0 && level <= 4) {
        // Each level owns two neighbouring values: level 3 reads entries 6 and 7. A level outside
        // 0 to 4 leaves both values at 1.0, and the hit back is still flagged.
        const zk_uint32 first = 2u * static_cast<zk_uint32>(level);
        status->hitBackPair[0] = ReadRow(hitBackRow, HitBackParamRow::kPairs.At(first));
        status->hitBackPair[1] = ReadRow(hitBackRow, HitBackParamRow::kPairs.At(first + 1u));
    } else {
        status->hitBackPair[0] = 1.0f;
        status->hitBackPair[1] = 1.0f;
    }
    status->SetStatusFlag(ChrStatusFlag::HitBack, true);
}

// Branches on the guard result: 1 plays a damage action, 2 hands a guard hit on and 4 plays a
// critical. Another nonzero result, such as 5 for a parry, only leaves its row ids behind.
void ChrDamageActionPlayer::ApplyReaction(const ChrReactionToApply& r) {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr || r.guardResult == 0 || r.controlRow == nullptr || r.damageRow == nullptr)
        return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // Level 23 or a raised no-reaction counter ends the call before the last row ids are stored,
    // so those still name the previous hit.
    if (ReadRow(r.controlRow, DamageCtrlParamRow::kLevel) == 23 ||
        status->requestCounters[kCounterNoReaction] != 0)
        return;
    lastDamageRowId = r.damageRowId;
    lastControlRowId = r.controlRowId;
    const bool class2 = ChrType::IsPlayerClass(m_character->GetChrType());
    // A positive turn rate snaps the angle to exactly front or back; otherwise the requested angle
    // is kept.
    const zk_float32 turnAngle =
        ReadRow(r.controlRow, DamageCtrlParamRow::kTurnRate) > 0.0f ? BackAngle(r.frontBack) : r.requestAngle;
    ChrDamageActionRequest request;
    request.direction = r.direction;
    request.damageRow = r.damageRow;
    request.controlRow = r.controlRow;
    request.type = r.type;
    request.speedKind = r.speedKind;
    request.distanceFactor = r.distanceFactor;
    switch (r.guardResult) {
        case 1: {
            // For a taken hit only player classes use the finer angle; other characters react
            // straight to the front or back. A critical below uses the turn angle for both.
            request.angle = class2 ? turnAngle : BackAngle(r.frontBack);
            // Swaps both rows together, as the control row is found through the damage row's own
            // id. The request's type stays as decided, and a missing damage row also clears the
            // control row.
            auto replaceRows = [&](zk_int32 id) {
                request.damageRow = FindDamageParamRow(id);
                request.controlRow =
                    request.damageRow != nullptr
                        ? FindDamageSubParamRow(ReadRow(request.damageRow, DamageParamRow::kControlId))
                        : nullptr;
            };
            // The order of these tests is the precedence: when a hit breaks both stamina and
            // guard, the stamina rows are played and the guard-break mark stays unset.
            if (r.staminaBreak != 0) {
                replaceRows(kRowStaminaBreak);
            } else if (r.guardBreak != 0) {
                replaceRows(kRowGuardBreak);
                request.guardBreak = 1;
            } else if (r.level10 == 1) {
                replaceRows(kRowLevel10);
            } else if (r.level10 == 2) {
            } else if (status->rampEndByte != 0) {
                // A level10 of 2 has already ended the chain above, so such a hit keeps its own
                // rows and type even while the ramp-end byte is set.
                request.speedKind = 0;
                request.type = 1;
            } else if (request.type == 20 && r.staggerThrough == 0 &&
                       m_character->GetGaugeRecord()->stamina.value <= 0.0f) {
                // With stamina used up, type 20 turns into 22. Both share one overwrite priority,
                // but the motion offset changes from 120 to 121.
                request.type = 22;
            }
            // A replacement row that does not exist leaves nothing to play.
            if (request.damageRow == nullptr || request.controlRow == nullptr) return;
            PlayDamageAction(request);
            break;
        }
        case 2: {
            ChrGuardHitRequest guard;
            // The guard faces against the hit's direction while the push goes along it.
            guard.faceVector = {-r.direction.x, -r.direction.y, -r.direction.z, 0.0f};
            guard.pushVector = r.direction;
            guard.controlRow = r.controlRow;
            guard.controlRowId = r.controlRowId;
            guard.attacker = r.attacker;
            guard.guardKind = r.guardKind;
            guard.attackerIsColumn3 = r.attackerIsColumn3;
            ApplyGuardHit(guard);
            break;
        }
        case 4:
            request.angle = turnAngle;
            PlayDamageAction(request);
            // Stored even when PlayDamageAction refused the action, since that function reports
            // nothing back.
            status->catchDamageId = r.catchDamageId;
            break;
        default:
            break;
    }
}

void ChrDamageActionPlayer::ApplyGuardHit(const ChrGuardHitRequest& record) {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr || record.controlRow == nullptr) return;
    // The push is flattened and made a unit vector before scaling: a push vector of (0.6, -0.8, 0)
    // with a push-back of 5 gives (5, 0, 0), so the slope of a hit does not weaken it.
    const Vector4 push = Horizontal(record.pushVector);
    const zk_float32 base = ReadRow(record.controlRow, DamageCtrlParamRow::kPushBack);
    HandGuardHit(record, {push.x * base, 0.0f, push.z * base, 0.0f},
                 ReadRow(record.controlRow, DamageCtrlParamRow::kPushBackDelay),
                 ReadRow(record.controlRow, DamageCtrlParamRow::kPushBackDeceleration),
                 Horizontal(record.faceVector));
}

// Steps 1 and 2 may refuse the action and write nothing but locals, so a refused action leaves the
// running one untouched. From step 3 on the new action replaces it.
void ChrDamageActionPlayer::PlayDamageAction(const ChrDamageActionRequest& request) {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr || request.damageRow == nullptr || request.controlRow == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // 1. A second action before the next animation update.
    zk_float32 remaining = 0.0f;
    // For a dead character or a set ramp-end byte this step is skipped, so a death reaction cannot
    // lose to a stronger running one; no leftover push is carried over either.
    if (status->damageLatchByte != 0 && m_character->IsVitalAboveZero() && status->rampEndByte == 0) {
        const void* overwrite = OverwriteRow();
        const zk_int32 running = OverwritePriority(overwrite, status->runningDamageType);
        const zk_int32 incoming = OverwritePriority(overwrite, request.type);
        // Only a strictly lower priority is refused: an equal one replaces the running action. The
        // row's override bit lets even a weaker action through.
        if ((ReadRow(request.damageRow, DamageParamRow::kOverrides) &
             DamageParamRow::kOverrideReplacesStronger) == 0 &&
            incoming < running)
            return;
        // This has to run before step 3 clears the travelled push. With a push of 3 and (1.2, 0,
        // 1.6) travelled, 2 is used up and 1 is left over.
        remaining =
            pushDistance - std::sqrt(pushTravelled.x * pushTravelled.x + pushTravelled.z * pushTravelled.z);
        // Written as a negated test so that a NaN becomes 0 as well as a negative rest.
        if (!(remaining > 0.0f)) remaining = 0.0f;
        if (remaining > kMaxRemainingPush) remaining = kMaxRemainingPush;
    }
    // 2. Only a real reaction interrupts an attack in its committed phase.
    if (!IsRealType(request.type)) {
        const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
        const zk_uint8 attack = motion != nullptr ? motion->GetNodeState(kSlotAttack) : 0;
        // Bit 0x2 marks the attack slot as blocking. A state of 0x02 refuses the action, 0x1A lets
        // it play, and 0x3A refuses it again because the 0x2A bits are all set.
        if ((attack & 2) != 0 && ((attack & 0x1A) != 0x1A || (attack & 0x2A) == 0x2A)) return;
    }
    // 3.
    m_character->GetPosition(&startPosition);
    pushTravelled = {0.0f, 0.0f, 0.0f, 0.0f};
    // From here another action has to pass the priority test of step 1 for as long as the latch
    // stays set.
    status->damageLatchByte = 1;
    // Written for every action, not only for guard breaks, so a following plain reaction clears
    // the flag.
    status->SetStatusFlag(ChrStatusFlag::GuardBreak, request.guardBreak != 0);
    motionParameter = ReadRow(request.controlRow, DamageCtrlParamRow::kReactionId);
    // Ends a guard push-back that is still running; otherwise it would move the character together
    // with the new damage push.
    ZeroGuardPushBack();
    status->SetStatusFlag(ChrStatusFlag::DamageStart, true);
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    if (ChrDownActionCtrl* down = action != nullptr ? action->GetDownActionCtrl() : nullptr)
        down->SetDownTime(ReadRow(request.controlRow, DamageCtrlParamRow::kDownTime));
    // Used for the knock-back alone; step 7 stores the direction with its height.
    const Vector4 flat = Horizontal(request.direction);
    // 4. Knock-back types.
    if (request.type == 5 || request.type == 6) {
        // An overkill launches with its own distance. The height comes from the control row,
        // independent of the hit's slope.
        const zk_float32 m =
            overkill != 0
                ? static_cast<zk_float32>(ReadRow(request.damageRow, DamageParamRow::kOverkillPushDistance))
                : ReadRow(request.damageRow, DamageParamRow::kPushDistance);
        GetChrDamagePlayServices().StartKnockBack(
            m_character,
            {flat.x * m, ReadRow(request.controlRow, DamageCtrlParamRow::kKnockBackRise), flat.z * m, 0.0f});
    }
    // 5. Base push and reaction time.
    zk_float32 b = ReadRow(request.damageRow, DamageParamRow::kPushDistance);
    const zk_int32 type = request.type;
    // These types ignore the attack's own push distance and take the common one.
    if (type == 4 || type == 10 || type == 11 || type == 14)
        b = CommonF32(m_character, ChrCommonParamRow::kHeavyPush);
    // Comes after the type choice so that it overrides it: with the ramp-end byte set, the base
    // push is 0 for every type.
    if (status->rampEndByte != 0) b = 0.0f;
    zk_float32 t = 0.0f;
    if (type == 4 || type == 11 || type == 10 || type == 14) {
        t = Scaled(m_character, CommonF32(m_character, ChrCommonParamRow::kHeavyReaction));
        status->recoveryWord =
            CommonF32(m_character, type == 4 || type == 11 ? ChrCommonParamRow::kHeavyRecovery
                                                           : ChrCommonParamRow::kGuardBreakRecovery);
    } else if (type == 8 || type == 18 || type == 19) {
        // The down time is used unscaled, the same value the down controller received in step 3,
        // so both run equally long.
        t = ReadRow(request.controlRow, DamageCtrlParamRow::kDownTime);
    } else if (type == 9 || type == 17) {
        t = Scaled(m_character, CommonF32(m_character, ChrCommonParamRow::kHeavyTime));
    } else {
        t = Scaled(m_character, ReadRow(request.controlRow, DamageCtrlParamRow::kReactionTime));
        if (type == 12) {
            // The clock and its reached flag restart together, which lets UpdateType12Time raise
            // its sit-down once for each type 12 action.
            type12Time = 0.0f;
            status->SetStatusFlag(ChrStatusFlag::DamageType12Reached, false);
        }
    }
    status->reactionTimeWord = t;
    if (type == 9) {
        Vector4 position;
        m_character->GetPosition(&position);
        GetChrDamagePlayServices().PlaySound(m_character, 0, position);
    }
    // 6. Push and the damage record.
    const zk_float32 s = Scaled(m_character, b);
    // The distance factor is a percentage weighted by the hit's distance: with s = 4, a factor of
    // 50 and a distance of 0.5, the extra is 4 * 0.25 and p is 5.
    const zk_float32 p = s + s * (ReadRow(request.controlRow, DamageCtrlParamRow::kDistanceFactor) *
                                  request.distanceFactor * 0.01f);
    // The signed cast matters: a stored byte of 255 has to read as -1, which means that the
    // control row names the damage kind.
    const zk_int8 weaponKind = static_cast<zk_int8>(ReadRow(request.damageRow, DamageParamRow::kDamageKind));
    status->damageCategory = MotionOffset(type);
    status->downOrUpValue = request.speedKind;
    status->damageKind =
        weaponKind == -1 ? ReadRow(request.controlRow, DamageCtrlParamRow::kDamageKind) : weaponKind;
    status->damageDirection = request.angle;
    status->SetStatusFlag(ChrStatusFlag::Damage, true);
    // The leftover goes into the status record only. pushDistance below keeps the plain p, so the
    // next action measures its leftover without this one and the rests do not add up over a chain
    // of hits.
    status->damageDistance = p + remaining;
    status->runningDamageType = type;
    status->motionOffsetCopy = MotionOffset(type);
    pushDistance = p;
    reactionTime = t;
    // Type 0 leaves the earlier value, whereas runningDamageType above takes it. A type 12
    // followed by a type 0 therefore still counts as 12 in UpdateType12Time.
    if (type != 0) currentDamageType = type;
    // 7.
    damageDirection = request.direction;
    // Within the front angle the stored direction is reversed and w is kept. An angle limit of 0,
    // as with a missing common row, never reverses it.
    if (std::fabs(request.angle) < CommonF32(m_character, ChrCommonParamRow::kFrontAngle))
        damageDirection = {-request.direction.x, -request.direction.y, -request.direction.z,
                           request.direction.w};
}

// Plays an action that was decided elsewhere, so a set operator mode flag ends it at once. The
// request with full data wins over the bare guard-break request when both are set.
void ChrDamageActionPlayer::PlayForcedDamage() {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr || m_character->GetOperatorModeFlag()) return;
    const ChrManipulator* manipulator = Manipulator(m_character);
    if (manipulator == nullptr) return;
    zk_int32 rowId = 0;
    zk_float32 yaw = 0.0f;
    zk_int32 type = 0;
    if (manipulator->TestBit3(kRequestForcedDamage)) {
        ChrRemoteDamageData data;
        manipulator->GetRemoteDamageData(&data);
        rowId = data.damageRowId;
        yaw = data.yaw;
        type = data.type;
    } else if (manipulator->TestBit3(kRequestGuardBreak)) {
        rowId = kRowGuardBreak;
        type = 10;
        yaw = SignedYaw(m_character, {0.0f, 0.0f, -1.0f, 0.0f});
    } else {
        return;
    }
    // The yaw may come from another machine; a NaN or infinity would spread through sine and
    // cosine into the direction and the angle.
    if (!std::isfinite(yaw)) return;
    const void* damageRow = FindDamageParamRow(rowId);
    const void* controlRow = damageRow != nullptr
                                 ? FindDamageSubParamRow(ReadRow(damageRow, DamageParamRow::kControlId))
                                 : nullptr;
    if (damageRow == nullptr || controlRow == nullptr) return;
    const Vector4 f = {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
    ChrDamageActionRequest request;
    request.damageRow = damageRow;
    request.controlRow = controlRow;
    // The hit travels against the yaw vector: a yaw of a quarter turn gives f = (1, 0, 0) and a
    // direction of (-1, 0, 0).
    request.direction = {-f.x, 0.0f, -f.z, 0.0f};
    request.angle = SignedYaw(m_character, f);
    request.type = type;
    PlayDamageAction(request);
}

void ChrDamageActionPlayer::UpdatePlaying(zk_float32 dt) {
    using namespace ChrDamageActionPlayerDetail;
    // Nothing below advances for a character without vitality, the hit-stop timer included.
    if (m_character == nullptr || !m_character->IsVitalAboveZero()) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // 1-4. The network manipulator's requests count only for a character driven elsewhere.
    PlayForcedDamage();
    const ChrManipulator* manipulator = Manipulator(m_character);
    // Implies a manipulator, so the tests below can use the pointer without checking it again.
    const bool remote = manipulator != nullptr && !m_character->GetOperatorModeFlag();
    if (remote && manipulator->TestBit3(kRequestHitBack)) {
        ChrRemoteHitBackData hitBack;
        manipulator->GetRemoteHitBackData(&hitBack);
        const zk_int32* values = hitBack.values;
        status->hitBackWord = values[0];
        status->reactionTimeWord = 1.0f;
        const CharacterActionCtrl* action = m_character->GetActionCtrl();
        if (ChrHitReactionRecord* record = action != nullptr ? action->GetHitReactionRecord() : nullptr)
            record->SetHitBack(1, values[3]);
    }
    if (remote && manipulator->TestBit3(kRequestGrabbed)) {
        ChrRemoteGrabData grab;
        manipulator->GetRemoteGrabData(&grab);
        const zk_int32 controlId = grab.controlRowId;
        const zk_float32 yawA = grab.yawA;
        const zk_float32 yawB = grab.yawB;
        const void* controlRow = FindDamageSubParamRow(controlId);
        // Row and both yaws are checked before the first write, so a bad grab changes neither the
        // target record nor the guard.
        if (controlRow != nullptr && std::isfinite(yawA) && std::isfinite(yawB)) {
            if (ChrTargetRecord* target = m_character->GetTargetRecord()) {
                // The two yaws serve different ends: yawB gives the target record's vector, yawA
                // the facing and push of the guard hit.
                target->vectorA = {std::sin(yawB), 0.0f, std::cos(yawB), 0.0f};
                target->requestFlags |= kTargetGrabbed;
            }
            if (grab.partnerFlag != 0) {
                status->SetStatusFlag(ChrStatusFlag::AttackGuard, true);
                status->reactionGuardByte = grab.sideByte;
                // The side is recoded: byte 0 becomes guard side 2, any other value becomes 1.
                status->guardSide = grab.sideByte == 0 ? 2 : 1;
                if (ChrMotionStateRecord* motion = m_character->GetMotionStateRecord())
                    motion->guardId = grab.idWord;
            }
            ChrGuardHitRequest guard;
            guard.faceVector = {std::sin(yawA), 0.0f, std::cos(yawA), 0.0f};
            guard.pushVector = {-guard.faceVector.x, 0.0f, -guard.faceVector.z, 0.0f};
            guard.controlRow = controlRow;
            guard.controlRowId = controlId;
            guard.guardKind = grab.guardKind;
            guard.attackerIsColumn3 = grab.attackerFlag;
            ApplyGuardHit(guard);
        }
    }
    if (remote && manipulator->TestBit3(kRequestStatus)) {
        ChrRemoteStatusData remoteStatus;
        manipulator->GetRemoteStatusData(&remoteStatus);
        status->remoteStatusWords[0] = remoteStatus.words[0];
        status->remoteStatusWords[1] = remoteStatus.words[1];
        status->SetStatusFlag(ChrStatusFlag::CatchDamage, true);
    }
    // 5. The target record's counter requests.
    if (const ChrTargetRecord* target = m_character->GetTargetRecord()) {
        // Raising comes before lowering. With both bits set for the same kind, a counter at 0 goes
        // to 1 and back to 0; the other way round the floor in Lower would leave it at 1. The bits
        // are read but not cleared here.
        if ((target->requestFlags & kTargetCounterRaise) != 0)
            ChangeCounters(status, target->counterRaiseKind, true);
        if ((target->requestFlags & kTargetCounterLower) != 0)
            ChangeCounters(status, target->counterLowerKind, false);
    }
    // 6, 7.
    UpdateGuardAndParry(dt);
    UpdateHitStop(dt);
    // Runs after PlayForcedDamage, so a type 12 action started in this update already counts this
    // dt.
    UpdateType12Time(dt);
}

void ChrDamageActionPlayer::HandGuardHit(const ChrGuardHitRequest& record, const Vector4& pushBase,
                                         zk_float32 delay, zk_float32 deceleration,
                                         const Vector4& faceDirection) {
    // The route for a player that holds no guard itself; ChrDamageActionCtrl overrides this and
    // its two neighbours to reach the guard it owns.
    GetChrDamagePlayServices().ApplyGuardHit(m_character, record, pushBase, delay, deceleration,
                                             faceDirection);
}

void ChrDamageActionPlayer::ZeroGuardPushBack() {
    GetChrDamagePlayServices().ZeroGuardPushBack(m_character);
}

void ChrDamageActionPlayer::UpdateGuardAndParry(zk_float32 dt) {
    GetChrDamagePlayServices().UpdateGuardAndParry(m_character, dt);
}

void ChrDamageActionPlayer::SetHitStop(const void* controlRow) {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr || controlRow == nullptr) return;
    const zk_float32 time = ReadRow(controlRow, DamageCtrlParamRow::kHitStopTime);
    // A zero, negative or NaN time leaves a hit stop that is already running as it is.
    if (!(time > 0.0f)) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // A new hit stop replaces the rest of the old one; the times do not add up.
    hitStopTimer = time;
    status->SetSpeedFactor(kSpeedFactorHitStop, ReadRow(controlRow, DamageCtrlParamRow::kHitStopSpeed));
    status->SetTurnFactor(kTurnFactorHitStop, ReadRow(controlRow, DamageCtrlParamRow::kHitStopTurn));
}

void ChrDamageActionPlayer::UpdateHitStop(zk_float32 dt) {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // The timer is tested before dt is taken off, so a hit stop lasts at least one update. A time
    // of 0.05 with steps of 0.02 is active for three updates, and the fourth restores the factors.
    if (hitStopTimer > 0.0f) {
        hitStopActive = 1;
        hitStopTimer -= dt;
    } else if (hitStopActive != 0) {
        // The active byte limits this reset to a single update, so the two factors are not
        // rewritten while no hit stop runs.
        status->SetSpeedFactor(kSpeedFactorHitStop, 1.0f);
        status->SetTurnFactor(kTurnFactorHitStop, 1.0f);
        hitStopTimer = 0.0f;
        hitStopActive = 0;
    }
    const ChrManipulator* manipulator = Manipulator(m_character);
    const bool staggerRequest = manipulator != nullptr && !m_character->GetOperatorModeFlag() &&
                                manipulator->TestBit3(kRequestStagger);
    // Rewritten on every update, so a remote stagger request holds only while its bit is set;
    // without one the byte follows the local hit stop.
    status->staggerByte = staggerRequest ? 1 : hitStopActive;
}

void ChrDamageActionPlayer::UpdateType12Time(zk_float32 dt) {
    using namespace ChrDamageActionPlayerDetail;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // The clock stands still once the latch is cleared, even though currentDamageType still says
    // 12.
    if (status == nullptr || status->damageLatchByte == 0 || currentDamageType != 12) return;
    type12Time += dt;
    // The reached flag keeps the sit-down from being raised again on each later update;
    // PlayDamageAction clears it when the next type 12 starts.
    if (type12Time >= CommonF32(m_character, ChrCommonParamRow::kType12Time) &&
        !status->GetStatusFlag(ChrStatusFlag::DamageType12Reached)) {
        status->SetStatusFlag(ChrStatusFlag::SitDown, true);
        status->SetStatusFlag(ChrStatusFlag::DamageType12Reached, true);
    }
}
