// The player's critical attacks: the search through the target table, its three tests and the
// attack that prepares the throw (PlayerHandWeaponCtrl::SearchCritical and RunCritical).
#include "Title/Source/Game/Character/Action/Player/PlayerCriticalAttack.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerHandWeaponCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace PlayerCriticalAttackDetail {

// A candidate whose back is turned squarely to the player has a measured angle of pi, so
// CanBackCritical compares against this value.
constexpr zk_float32 kPi = 3.14159265f;
// Shortest player-to-candidate length that Measure still divides by.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
// Bit 1 of the candidate's override word blocks attacks from behind.
constexpr zk_uint32 kOverrideNoBackCritical = 1u << 1;
// Action-flag set 0: hand 1's request bit.
constexpr zk_int32 kSet0Hand1 = 9;
// WeaponTypeParam: the weapon's angle allowances of counter B, counter A and the attack from
// behind; the grab attack ids of kinds 1 and 2; the four attack-value rates.
constexpr zk_uint32 kTypeCounterBAngleAt = 68;
constexpr zk_uint32 kTypeCounterAAngleAt = 72;
constexpr zk_uint32 kTypeBackAngleAt = 76;
// These two ids are read when the target's type word is 2; other targets get the default id below.
constexpr zk_uint32 kTypeBackGrabIdAt = 164;
constexpr zk_uint32 kTypeCounterAGrabIdAt = 168;
// Four consecutive floats, each multiplied by the ChrMoveParam float at the same position in its
// own group of four.
constexpr zk_uint32 kTypeRatesAt = 288;
// ChrMoveParam: the factors of those rates.
constexpr zk_uint32 kMoveRateFactorsAt = 236;
// WeaponParam: the attack values, and the critical damage ids by target type (type 0, types 1
// and 2, types 3 and 4) for critical kinds 1, 2 and 3 (12 bytes apart).
constexpr zk_uint32 kWeaponValueAAt = 72;
constexpr zk_uint32 kWeaponValueBAt = 76;
constexpr zk_uint32 kWeaponDamageType0At = 80;
constexpr zk_uint32 kWeaponDamageType12At = 84;
constexpr zk_uint32 kWeaponDamageType34At = 88;
// WeaponAttackMotionParam: the id, the sub-type, the stamina drain pair and the three grab
// damage ids.
constexpr zk_uint32 kMotionSubTypeAt = 4;
constexpr zk_uint32 kMotionDrainAt = 8;
// First of three consecutive words, one for each of the grab's damage steps.
constexpr zk_uint32 kMotionGrabDamageAt = 44;
// The grab attack id of every other case.
constexpr zk_int32 kDefaultGrabAttackId = 20010280;

// Signed angle in radians between the character's facing and the direction. Measure takes its
// absolute value, so left and right count the same.
zk_float32 Yaw(CharacterCtrl& character, const Vector4& direction) {
    if (const ChrGameParamCalculator* calculator = character.GetGameParamCalculator())
        return calculator->GetSignedYawTo(direction).x;
    // The angle needs only the facing: the base calculator's answer.
    return ChrGameParamCalculator(&character).GetSignedYawTo(direction).x;
}

Vector4 PositionOf(const CharacterCtrl& character) {
    Vector4 p;
    character.GetPosition(&p);
    return p;
}

// The candidate is in a state that allows an attack from behind.
bool BackStateAllows(const ChrStatusRecord& status) {
    // The action kind matters only while this flag is set; without it every kind passes. Kind 12
    // stops qualifying once DamageType12Reached is set. The override bit below is tested in either
    // case.
    if (status.GetStatusFlag(ChrStatusFlag::GuardCancel)) {
        const zk_int32 kind = status.actionKind;
        const bool allowed = kind == 4 || kind == 10 || kind == 11 ||
                             (kind == 12 && !status.GetStatusFlag(ChrStatusFlag::DamageType12Reached));
        if (!allowed) return false;
    }
    return (status.criticalOverrideWord & kOverrideNoBackCritical) == 0;
}

// The common part of the three tests: a motion entry with a sub-type for the kind in style 2 and
// the candidate's type word in 1..3.
bool HasEntryAndType(const PlayerCriticalCandidate& c, zk_int32 kind) {
    // Each of the three tests calls this first and then uses the candidate and its common row
    // without checking them again, so this null check has to stay ahead of their reads.
    if (c.candidate == nullptr || c.candidate->GetCommonRow() == nullptr) return false;
    // The search looks in style 2 whatever the player is holding. RunCritical repeats the lookup
    // with the real attack style, so a kind accepted here can still end there without a row.
    const PlayerParamRow motion =
        PlayerCriticalAttack::MotionRow(c.actionCategory, kind, PlayerCriticalAttack::kSearchStyle);
    if (!motion || motion.U8(kMotionSubTypeAt) == 0) return false;
    const zk_int32 type = ReadRow(c.candidate->GetCommonRow(), ChrCommonParamRow::kCriticalTypeWord);
    return type >= 1 && type <= 3;
}

// All four bounds are inclusive. The elevation limit is an angle in radians, while the measured
// elevation is already a sine (height over length), so the limit is converted before comparing.
// With a limit of 0.5236 the sine is about 0.5: a height of 1 over a length of 2.5 gives 0.4 and
// passes.
bool WithinLimits(const PlayerCriticalCandidate& c, zk_float32 distance, zk_float32 height, zk_float32 elevation) {
    return c.distance <= distance && c.height <= height && c.playerAngle <= PlayerCriticalAttack::kFacingLimit &&
           c.elevation <= std::fabs(std::sin(elevation));
}

}  // namespace PlayerCriticalAttackDetail

namespace PlayerCriticalAttack {

// Fills the pair and its geometry but leaves the weapon-type and action-category rows alone; the
// caller sets those. For an offset of dx 3, dy 4, dz 0 the distance is 3 (horizontal), the height
// 4 and the elevation 4 / 5 = 0.8.
void Measure(CharacterCtrl& player, CharacterCtrl& candidate, PlayerCriticalCandidate* out) {
    namespace D = PlayerCriticalAttackDetail;
    out->player = &player;
    out->candidate = &candidate;
    const Vector4 p = D::PositionOf(player);
    const Vector4 q = D::PositionOf(candidate);
    const zk_float32 dx = q.x - p.x;
    const zk_float32 dy = q.y - p.y;
    const zk_float32 dz = q.z - p.z;
    out->distance = std::sqrt(dx * dx + dz * dz);
    out->height = std::fabs(dy);
    const zk_float32 length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Characters standing on the same point would divide by zero; they get elevation 0, which fits
    // every limit.
    out->elevation = length > D::kEpsilon ? std::fabs(dy / length) : 0.0f;
    Vector4 r = q;
    Matrix44 dummy;
    // The angles aim at the reference dummy poly, whose position is the matrix's fourth row, and
    // fall back to the candidate's position when the lookup fails. Distance, height and elevation
    // use the plain positions either way.
    if (candidate.GetDummyPolyMatrix(kReferenceDummyPoly, &dummy, true)) r = dummy.row[3];
    out->playerAngle = std::fabs(D::Yaw(player, {r.x - p.x, r.y - p.y, r.z - p.z, 0.0f}));
    // The direction is reversed here, from the candidate to the player: near 0 the candidate faces
    // the player, near pi it has its back turned.
    out->candidateAngle = std::fabs(D::Yaw(candidate, {p.x - r.x, p.y - r.y, p.z - r.z, 0.0f}));
}

// Translates the controller's critical kind (1-4) into the kind that indexes the action-category
// row; anything else gives 0.
zk_int32 ActionCategoryKind(zk_int32 criticalKind) {
    switch (criticalKind) {
        case 1: return kBackKind;
        case 2: return kCounterAKind;
        case 3: return kCounterBKind;
        case 4: return kGrabKind;
        default: return 0;
    }
}

// Answers an empty view when the category, the row or the character manager is missing, so callers
// need a single test. The table supplies the row's byte count, which keeps later field reads
// bounded.
PlayerParamRow MotionRow(const PlayerParamRow& actionCategory, zk_int32 kind, zk_int32 style) {
    if (!actionCategory) return {};
    const void* row = PadAttackCommandResolver::GetAttackMotionRow(actionCategory.data, kind, style);
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (row == nullptr || characters == nullptr) return {};
    return PlayerParamRow(
        row, static_cast<zk_uint32>(characters->GetParamTable(ChrParamSlot::WeaponAttackMotionParam).GetRowBytes(row)));
}

// Holding styles 5 and 6 share attack style 5, while 3 and 4 keep their number. Holding style 2
// falls to the default 0; SearchCritical already refuses a critical in that style.
zk_int32 AttackStyleOf(zk_int32 holdingStyle) {
    switch (holdingStyle) {
        case 0: return 1;
        case 1: return 2;
        case 3:
        case 4: return holdingStyle;
        case 5:
        case 6: return 5;
        default: return 0;
    }
}

// Runs the cheap state checks before the geometry. Measure must have filled the candidate first.
bool CanBackCritical(const PlayerCriticalCandidate& c) {
    namespace D = PlayerCriticalAttackDetail;
    namespace F = ChrCommonParamRow;
    if (!D::HasEntryAndType(c, kBackKind)) return false;
    const ChrStatusRecord* status = c.candidate->GetStatusRecord();
    if (status == nullptr || !D::BackStateAllows(*status)) return false;
    const void* row = c.candidate->GetCommonRow();
    // The candidate's own allowance is widened by the player's weapon type. A missing weapon-type
    // row reads as 0 and leaves the candidate's value alone.
    const zk_float32 allowance = ReadRow(row, F::kBackCriticalAngle) + c.weaponType.F32(D::kTypeBackAngleAt);
    // The last term measures how far the player is from directly behind. A candidate angle of 2.9
    // is about 0.24 away from pi, so an allowance of 0.3 accepts it and 0.2 does not.
    return D::WithinLimits(c, ReadRow(row, F::kBackCriticalDistance), ReadRow(row, F::kBackCriticalHeight),
                           ReadRow(row, F::kBackCriticalElevation)) &&
           std::fabs(c.candidateAngle - D::kPi) <= allowance;
}

bool CanCounterA(const PlayerCriticalCandidate& c) {
    namespace D = PlayerCriticalAttackDetail;
    namespace F = ChrCommonParamRow;
    if (!D::HasEntryAndType(c, kCounterAKind)) return false;
    const ChrStatusRecord* status = c.candidate->GetStatusRecord();
    // The candidate's counter A flag has to be raised, and its action kind must also be 4 or 9 to
    // 12.
    if (status == nullptr || status->counterAFlag == 0) return false;
    const zk_int32 kind = status->actionKind;
    if (kind != 4 && (kind < 9 || kind > 12)) return false;
    const void* row = c.candidate->GetCommonRow();
    // Unlike the attack from behind, the angle is compared with 0: the candidate has to be facing
    // the player within the allowance.
    return D::WithinLimits(c, ReadRow(row, F::kCounterADistance), ReadRow(row, F::kCounterAHeight),
                           ReadRow(row, F::kCounterAElevation)) &&
           c.candidateAngle <= ReadRow(row, F::kCounterAAngle) + c.weaponType.F32(D::kTypeCounterAAngleAt);
}

bool CanCounterB(const PlayerCriticalCandidate& c) {
    namespace D = PlayerCriticalAttackDetail;
    namespace F = ChrCommonParamRow;
    if (!D::HasEntryAndType(c, kCounterBKind)) return false;
    const ChrStatusRecord* own = c.player != nullptr ? c.player->GetStatusRecord() : nullptr;
    const ChrStatusRecord* status = c.candidate->GetStatusRecord();
    // This is the one test that also depends on the player's state: a missing status record or a
    // set GuardCancel flag on the player rules counter B out.
    if (own == nullptr || own->GetStatusFlag(ChrStatusFlag::GuardCancel)) return false;
    if (status == nullptr || status->counterBFlag == 0) return false;
    // Narrower than counter A: kinds 4, 10 and 11 do not qualify.
    if (status->actionKind != 9 && status->actionKind != 12) return false;
    const void* row = c.candidate->GetCommonRow();
    return D::WithinLimits(c, ReadRow(row, F::kCounterBDistance), ReadRow(row, F::kCounterBHeight),
                           ReadRow(row, F::kCounterBElevation)) &&
           c.candidateAngle <= ReadRow(row, F::kCounterBAngle) + c.weaponType.F32(D::kTypeCounterBAngleAt);
}

}  // namespace PlayerCriticalAttack

// ---- The hand-weapon controller's critical steps

void PlayerHandWeaponCtrl::SearchCritical() {
    namespace D = PlayerCriticalAttackDetail;
    namespace C = PlayerCriticalAttack;
    // The old result is cleared before any early return, so a search that finds nothing leaves
    // kind 0 and CriticalMayRun answers false.
    m_criticalTarget = ChrHandle();
    m_criticalKind = 0;
    if (m_character == nullptr) return;
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    const EquipData* equip = m_character->GetEquipData();
    if (manipulator == nullptr || equip == nullptr || !manipulator->TestBit0(D::kSet0Hand1)) return;
    const AttackCommand& command = *TakeCommand(1);
    if (command.button != 1 || equip->GetHoldStyle() == 2 || !m_character->GetOperatorModeFlag()) return;
    if (command.kind == 5) return;
    // A requested grab needs no target search. The target handle stays empty, which CriticalMayRun
    // accepts for kind 4 alone.
    if (command.kind == 8 && command.subType == 7) {
        m_criticalKind = 4;
        return;
    }
    const GameWorld* game = GetGameWorld();
    const TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr;
    const ChrAttributeRecord* ownAttributes = m_character->GetAttributeRecord();
    if (targets == nullptr || ownAttributes == nullptr) return;
    const zk_int32 ownType = GetChrTypeRemapped(*ownAttributes);
    // An empty command is enough because only hand 1's weapon-type and action-category rows are
    // taken. They are the same for every candidate, so they are fetched once before the loop.
    const PlayerAttackRequest hand1 = BuildRequest(1, AttackCommand{});
    PlayerCriticalCandidate candidate;
    candidate.weaponType = hand1.weaponType;
    candidate.actionCategory = hand1.actionCategory;
    // Walks the table's entries of the character kind in table order and stops at the first one
    // that passes a test, which need not be the nearest.
    for (auto slot = targets->LowerBound(kTargetKindCharacter), last = targets->UpperBound(kTargetKindCharacter); slot != last; ++slot) {
        TargetCtrl* target = slot->target;
        CharacterCtrl* other = target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
        if (other == nullptr || other == m_character || !other->IsVitalAboveZero()) continue;
        const ChrAttributeRecord* attributes = other->GetAttributeRecord();
        const ChrStatusRecord* status = other->GetStatusRecord();
        if (attributes == nullptr || status == nullptr || status->untouchableWord != 0) continue;
        if (!ChrAttributeTable::IsKindAorC(ownType, GetChrTypeRemapped(*attributes))) continue;
        // Overwrites everything the tests read apart from the two rows set above, so one candidate
        // record can serve the whole loop.
        C::Measure(*m_character, *other, &candidate);
        // The order is a priority: a candidate that qualifies for several criticals gets the
        // attack from behind first, then counter A, then counter B.
        const zk_int32 kind = C::CanBackCritical(candidate) ? 1
                              : C::CanCounterA(candidate)   ? 2
                              : C::CanCounterB(candidate)   ? 3
                                                            : 0;
        if (kind == 0) continue;
        m_criticalKind = kind;
        m_criticalTarget.Assign(other);
        return;
    }
}

bool PlayerHandWeaponCtrl::CriticalMayRun() const {
    if (m_criticalKind == 0 || m_character == nullptr) return false;
    // The handle is resolved again here because the target may no longer exist by the time the
    // critical is to run.
    if (m_criticalKind != 4 && m_criticalTarget.GetCharacter() == nullptr) return false;
    const ChrStatusRecord* status = Status();
    const ChrMotionStateRecord* motion = Motion();
    // The move slot's node must be active, with no critical block and no combo word pending.
    return status != nullptr && motion != nullptr &&
           ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotMove)) && status->criticalBlockWord == 0 &&
           status->ComboWord() == 0;
}

void PlayerHandWeaponCtrl::RunCritical() {
    namespace D = PlayerCriticalAttackDetail;
    namespace C = PlayerCriticalAttack;
    const zk_int32 critical = m_criticalKind;
    ChrStatusRecord* status = Status();
    ChrMotionStateRecord* motion = Motion();
    const EquipData* equip = m_character != nullptr ? m_character->GetEquipData() : nullptr;
    // The range check also protects the damage-column arithmetic below, which uses the kind minus
    // one. A non-null equip implies that m_character is non-null, so later steps use it unchecked.
    if (critical < 1 || critical > 4 || status == nullptr || motion == nullptr || equip == nullptr) return;

    // 1. The motion row of the kind in the attack style.
    AttackCommand command;
    command.hand = 1;
    command.button = 1;
    command.kind = static_cast<zk_uint8>(C::ActionCategoryKind(critical));
    command.style = static_cast<zk_uint8>(C::AttackStyleOf(equip->GetHoldStyle()));
    // This first request serves only to obtain the action-category row. The sub-type and motion id
    // come from the motion row found through it, so the request is built again once the command is
    // complete.
    const PlayerParamRow category = BuildRequest(1, command).actionCategory;
    const PlayerParamRow motionRow = C::MotionRow(category, command.kind, command.style);
    // A row with sub-type 0 counts as no attack. Leaving here is still harmless to the records,
    // since nothing has been cleared or written yet.
    if (!motionRow || motionRow.U8(D::kMotionSubTypeAt) == 0) return;
    command.subType = motionRow.U8(D::kMotionSubTypeAt);
    command.attackMotionId = motionRow.I32(0);

    // 2. The request; registered attacks and the grab's damage steps clear.
    PlayerAttackRequest request = BuildRequest(1, command);
    const PlayerAttackEnv& env = GetAttackEnv();
    // Stored before WriteAttack receives the request; the grab controller is given the same cost
    // at the end.
    request.staminaCost = PlayerAttack::ComputeStaminaCost(env, request);
    ClearRegisteredAttacks();
    ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(m_character);
    if (grab != nullptr) grab->ClearAttackSlots();

    // 3. The grab set-up from the target's type word.
    const CharacterCtrlBase* target = m_criticalTarget.GetCharacter();
    // Without a target or common row, as with a requested grab, the type stays 0.
    const zk_int32 targetType = target != nullptr && target->GetCommonRow() != nullptr
                                    ? ReadRow(target->GetCommonRow(), ChrCommonParamRow::kCriticalTypeWord)
                                    : 0;
    if (critical != 4) {
        zk_int32 attackId = D::kDefaultGrabAttackId;
        // Type 2 takes the weapon type's grab id for kinds 1 and 2, while counter B keeps the
        // default. The status word is not the type itself: type 2 stores 1, type 3 stores 2 and
        // the rest store 0.
        if (targetType == 2) {
            status->grabTargetType = 1;
            if (critical == 1) attackId = request.weaponType.I32(D::kTypeBackGrabIdAt);
            if (critical == 2) attackId = request.weaponType.I32(D::kTypeCounterAGrabIdAt);
        } else {
            status->grabTargetType = targetType == 3 ? 2 : 0;
        }
        motion->attackIds[0] = attackId;
    }
    // Has to be set before step 7, which takes the status record's motion word from it. A
    // requested grab clears it.
    motion->grabMotionWord = critical <= 3 ? motionRow.I32(0) : 0;

    // 4. The attack.
    status->staminaRatePairs[0][0] = status->staminaRatePairs[0][1] = 0.0f;
    status->staminaRatePairs[1][0] = status->staminaRatePairs[1][1] = 0.0f;
    status->ammunitionValue = 0.0f;
    // Kinds 1 and 2 pass the attack code and its successor; counter B and a requested grab pass
    // zeros.
    const bool coded = critical == 1 || critical == 2;
    WriteAttack(request, coded ? kCodeAttack : 0, coded ? kCodeAttack + 1 : 0);

    // 5. A requested grab is hand 1's own command.
    if (critical == 4) {
        // Everything below is for kinds 1 to 3. The grab slots cleared in step 2 are not refilled
        // by this method for a requested grab.
        HandCommand(1);
        return;
    }

    // 6. The attack values, the drain and the critical damage step.
    const zk_float32 valueA = request.weapon.F32(D::kWeaponValueAAt);
    const zk_float32 valueB = request.weapon.F32(D::kWeaponValueBAt);
    status->attackValueKind = 3;
    // The two weapon values fill the first four factors as A, B, A, B, and the fifth is zero.
    status->attackValueFactors[0] = valueA;
    status->attackValueFactors[1] = valueB;
    status->attackValueFactors[2] = valueA;
    status->attackValueFactors[3] = valueB;
    status->attackValueFactors[4] = 0.0f;
    // Rate 2, for example, is the weapon-type float at 296 times the move-row float at 244. If
    // either row is missing the rate is 0.
    for (zk_uint32 i = 0; i < 4; ++i) {
        status->attackValueRates[i] =
            request.weaponType.F32(D::kTypeRatesAt + 4 * i) * env.chrMove.F32(D::kMoveRateFactorsAt + 4 * i);
    }
    status->attackValueFinalWord = 0;
    status->staminaDrain[0] = motionRow.F32(D::kMotionDrainAt);
    status->staminaDrain[1] = motionRow.F32(D::kMotionDrainAt + 4);
    status->staminaDrainFlag = 0;
    const zk_uint32 column = targetType == 1 || targetType == 2   ? D::kWeaponDamageType12At
                             : targetType == 3 || targetType == 4 ? D::kWeaponDamageType34At
                                                                  : D::kWeaponDamageType0At;
    // The target type picks the base column and the critical kind steps through it. Counter A
    // (kind 2) on a type 3 target reads 88 + 12 = offset 100; counter B (kind 3) on type 0 reads
    // 80 + 24 = 104.
    const zk_int32 damageId = request.weapon.I32(column + 12 * static_cast<zk_uint32>(critical - 1));
    status->criticalDamageParamId = damageId;
    AttackRequest step;
    step.damageParamId = damageId;
    step.sourceIndex = EquipData::kSelectorRight;
    // The modifiers of this step are filled from the damage id alone, whereas the grab's steps in
    // 8 go through the player's FillDamageValues with the request and environment.
    AddDamageParamValues(&step.modifiers, damageId);
    if (ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl()) damage->SetAttackSlot(0, step, damageId);

    // 7. The grab animation and motion words.
    const zk_int32 code = critical == 2 ? 30 : critical == 3 ? 20 : 10;
    const void* mainRow = m_character->GetMainRow();
    // Puts the code in front of the character's key: counter B with key 1234 gives 20 * 10000 +
    // 1234 = 201234. Without a main row the key part is 0.
    status->grabAnimationWord = code * 10000 + (mainRow != nullptr ? ReadRow(mainRow, ChrParamRow::kParamKey) : 0);
    // Keeps the seventh and eighth decimal digits from the right: 312345678 divided by 1000000 is
    // 312, and the remainder by 100 is 12.
    status->grabMotionWord = (motion->grabMotionWord / 1000000) % 100;

    // 8 and 9. The grab's three damage steps, its partner and a counter's throw.
    if (grab == nullptr) return;
    for (zk_uint32 i = 0; i < 3; ++i) {
        const zk_int32 id = motionRow.I32(D::kMotionGrabDamageAt + 4 * i);
        // A fresh block for each step keeps one step's values out of the next. An id of 0 or a
        // missing row leaves the block at its defaults, yet the slot is still set.
        PlayerDamageBlock block;
        PlayerAttack::FillDamageValues(env, request, id, false, block);
        AttackRequest slot;
        slot.damageParamId = id;
        slot.sourceIndex = EquipData::kSelectorRight;
        slot.modifiers = block.modifiers;
        grab->SetAttackSlot(static_cast<zk_int32>(i), slot);
    }
    grab->staminaCost = request.staminaCost;
    grab->SetGrabTarget(m_criticalTarget);
    if (critical == 3) {
        // The throw takes its parameter from the critical damage row of step 6, not from the three
        // grab ids. If that row is missing, no throw starts.
        if (const void* row = FindDamageParamRow(damageId))
            grab->StartCounterThrow(ReadRow(row, DamageParamRow::kCriticalParameter), m_criticalTarget);
    }
}
