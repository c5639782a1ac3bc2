/*
 * Answers small questions about a character from its status, motion state, attribute and action
 * records, and turns parameter rows into scale factors and hit points. The helpers Flag, Hold and
 * Motion turn a missing character or record into false, 0 or null, so the public tests can be
 * chained without checking each pointer again. Action byte tests fetch the byte through
 * ChrActionBytes::Get and then look at its bits. The two GetHitPointsByCycle forms pick a cycle
 * and a multiplay type and meet in HitPointsForCycle. No state is kept between calls; apart from a
 * log line and the map object reaction, the routines only read.
 */
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"

#include <cmath>
#include <cstdio>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace ChrUtilityRoutinesDetail {
// Both masks name bits that have to be set together. The tests compare the masked value with the
// whole mask, because a plain non-zero test would already pass on the active bit alone.
constexpr zk_uint8 kTransition = kNodeStateActive | kNodeStateInTransition;
constexpr zk_uint8 kMasked = kNodeStateActive | kNodeStateInTransition | kNodeStateTransitionSource;
// A velocity component whose magnitude is not above this counts as zero in IsMoveVelocity.
constexpr zk_float32 kZero = 1.1920929e-7f;

// A true result also proves that the character and its status record exist. IsActionKind2,
// IsActionCode and IsActionKind4Code9To11 depend on that when they dereference the record right
// after this test.
bool Flag(const CharacterCtrl* character, ChrStatusFlag flag) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->GetStatusFlag(flag);
}
// Hold counter n; 0 without a status record.
zk_int32 Hold(const CharacterCtrl* character, zk_int32 n) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // The range check has to come before the array read; a counter number outside the array reads
    // as 0, the same as a counter that nobody holds.
    if (status == nullptr || n < 0 || n >= ChrStatusRecord::kRequestCounterCount) return 0;
    return status->requestCounters[n];
}
const ChrMotionStateRecord* Motion(const CharacterCtrl* character) {
    return character != nullptr ? character->GetMotionStateRecord() : nullptr;
}
// The entry tests of the player's item inventory; null while the game data holds no inventory.
const InventoryEntryTestsStandIn* Inventory() {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    // The inventory pointer serves only as a presence test here; the object with the entry tests
    // comes from its own accessor.
    return data != nullptr && data->GetItemInventory() != nullptr ? &GetInventoryEntryTestsStandIn() : nullptr;
}
// Stops at the first raised byte and answers false for a count of 0. The callers derive count from
// the array with sizeof, so extending a list needs no second edit.
bool AnyRaised(const CharacterCtrl* character, const zk_int32* bytes, zk_size_t count) {
    for (zk_size_t i = 0; i < count; ++i) {
        if (ChrActionBytes::IsRaised(character, bytes[i])) return true;
    }
    return false;
}
}  // namespace ChrUtilityRoutinesDetail

// ---- Animation state bytes

zk_uint8 ChrActionBytes::Get(const ChrMotionStateRecord* record, zk_int32 byte) {
    // The range is checked before the subtraction, which keeps the node index within 0 to 43: byte
    // 36 reads node state 0, byte 46 node state 10 and byte 79 node state 43.
    if (record == nullptr || byte < kFirst || byte > kLast) return 0;
    return record->GetNodeState(byte - kFirst);
}

bool ChrActionBytes::IsRaised(zk_uint8 value) {
    return ChrMotionStateRecord::IsActive(value);
}

bool ChrActionBytes::IsInTransition(zk_uint8 value) {
    using namespace ChrUtilityRoutinesDetail;
    // With the active bit 0x02 and the transition bit 0x08 the mask is 0x0A, so 0x0A and 0x1A pass
    // while 0x02 or 0x08 alone does not.
    return (value & kTransition) == kTransition;
}

bool ChrActionBytes::IsMasked(zk_uint8 value) {
    using namespace ChrUtilityRoutinesDetail;
    // The narrowest of the three tests: 0x1A is masked and in transition, 0x0A is only in
    // transition. A caller that must refuse a state being left, but not one being entered, needs
    // this test and not IsInTransition.
    return (value & kMasked) == kMasked;
}

bool ChrActionBytes::IsRaised(const CharacterCtrl* character, zk_int32 byte) {
    // A missing character or motion record arrives as byte value 0 and reads as not raised.
    // Callers that negate the result therefore see the same answer for a missing record as for an
    // inactive state.
    return IsRaised(Get(ChrUtilityRoutinesDetail::Motion(character), byte));
}

bool ChrActionBytes::IsInTransition(const CharacterCtrl* character, zk_int32 byte) {
    return IsInTransition(Get(ChrUtilityRoutinesDetail::Motion(character), byte));
}

bool ChrActionBytes::IsMasked(const CharacterCtrl* character, zk_int32 byte) {
    return IsMasked(Get(ChrUtilityRoutinesDetail::Motion(character), byte));
}

// ---- Mode bytes

bool IsModeInRange1To17(zk_uint8 mode) {
    return mode >= 1 && mode <= 17;
}

bool IsMode18Or19(zk_uint8 mode) {
    return mode == 18 || mode == 19;
}

bool IsModeInRange1To5(zk_uint8 mode) {
    return mode >= 1 && mode <= 5;
}

bool IsModeInRange6To17(zk_uint8 mode) {
    return mode >= 6 && mode <= 17;
}

bool IsByteNoneOr23(zk_uint8 value) {
    return value == 0 || value == 23;
}

bool IsByteAtLeast2Not23(zk_uint8 value) {
    // Value 1 falls between this test and IsByteNoneOr23: both are false for it, so neither can
    // serve as the negation of the other.
    return value >= 2 && value != 23;
}

bool IsGeneratorIdSpecial(zk_int32 id) {
    return id == 60405010;
}

// ---- Status and hold counters

bool HasStatusFlag66(const CharacterCtrl* character) {
    return ChrUtilityRoutinesDetail::Flag(character, ChrStatusFlag::LadderAttached);
}

bool HasPartHold(const CharacterCtrl* character) {
    return ChrUtilityRoutinesDetail::Hold(character, 91) != 0;
}

bool TestFlags81And83(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    // This check cannot be left to Flag: a missing record would read as two clear flags, and the
    // test further down would then answer true.
    if (character == nullptr || character->GetStatusRecord() == nullptr) return false;
    const bool flag81 = Flag(character, ChrStatusFlag::TorchLit);
    // The only losing combination is the second flag set with the first one clear; both clear, or
    // the first one set, gives true.
    if (!flag81 && !Flag(character, ChrStatusFlag::TorchOutOfFuel)) return true;
    return flag81;
}

bool IsAnyActionByteRaisedA(const CharacterCtrl* character) {
    // These are action byte numbers, not node state indexes; Get subtracts 36 from them.
    static constexpr zk_int32 kBytes[] = {36, 46, 47, 48, 59, 61, 66, 68};
    return ChrUtilityRoutinesDetail::AnyRaised(character, kBytes, sizeof(kBytes) / sizeof(kBytes[0]));
}

bool IsAnyActionByteRaisedB(const CharacterCtrl* character) {
    // A subset of the list in IsAnyActionByteRaisedA, so whenever this test is true that one is
    // true as well.
    static constexpr zk_int32 kBytes[] = {36, 46, 47, 48, 59};
    return ChrUtilityRoutinesDetail::AnyRaised(character, kBytes, sizeof(kBytes) / sizeof(kBytes[0]));
}

bool TestActionCountersA(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = ChrUtilityRoutinesDetail::Motion(character);
    return motion != nullptr && motion->IsActionInProgress();
}

bool TestActionCountersB(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = ChrUtilityRoutinesDetail::Motion(character);
    // The first two words count only together: (1, 0, 0) gives false, (1, 1, 0) and (0, 0, 1) give
    // true.
    return motion != nullptr && (motion->wordsA[2] != 0 || (motion->wordsA[0] != 0 && motion->wordsA[1] != 0));
}

bool TestItemHoldCounters(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    if (character == nullptr || character->GetStatusRecord() == nullptr) return false;
    if (Hold(character, 50) != 0) return false;
    if (!ChrActionBytes::IsRaised(character, 36) && !ChrActionBytes::IsRaised(character, 55)) return false;
    if (ChrActionBytes::IsRaised(character, 42)) return false;
    // Counter 20 acts as a block that counter 28 or 29 lifts. With 20 at 0 the answer is true;
    // with 20 at 1 and both others at 0 it is false; with 20 at 1 and 29 at 2 it is true.
    if (Hold(character, 20) == 0 || Hold(character, 28) != 0) return true;
    return Hold(character, 29) != 0;
}

bool IsMoving(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    // Also the null check of this function: the byte of a null character is not raised, so the
    // character can be dereferenced below.
    if (!ChrActionBytes::IsRaised(character, 36)) return false;
    // Byte 37 rules out movement only while it is raised without a transition: 0x02 ends the test
    // here, 0x0A lets it go on to the velocity.
    if (ChrActionBytes::IsRaised(character, 37) && !ChrActionBytes::IsInTransition(character, 37)) return false;
    const CharacterActionCtrl* action = character->GetActionCtrl();
    if (action == nullptr) return false;
    return IsMoveVelocity(action->GetMoveVelocity());
}

bool IsMoveVelocity(const Vector4& velocity) {
    using ChrUtilityRoutinesDetail::kZero;
    // Magnitudes are compared, so the direction of travel does not matter, and w counts like the
    // other three. A component that is not a number fails its comparison and does not count as
    // movement.
    return std::fabs(velocity.x) > kZero || std::fabs(velocity.y) > kZero || std::fabs(velocity.z) > kZero ||
           std::fabs(velocity.w) > kZero;
}

zk_int32 GetStateIntA(const CharacterCtrl* character) {
    const ChrAttributeRecord* record = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (record == nullptr) return 0;
    // Zero and negative values mean that the value word is not in use: a value word of -1 with a
    // fallback of 12 returns 12.
    return record->vowValueWord > 0 ? record->vowValueWord : record->vowValueFallbackWord;
}

bool HasStateIntB(const CharacterCtrl* character) {
    const ChrAttributeRecord* record = character != nullptr ? character->GetAttributeRecord() : nullptr;
    return record != nullptr && record->vowValueFallbackWord != 0;
}

zk_int32 GetStateMaterialId(const CharacterCtrl* character, zk_int32 n) {
    const ChrAttributeRecord* record = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (record == nullptr || n < 0 || n >= ChrAttributeRecord::kMaterialSlotCount) return 0;
    // A positive override stands in for all slots at once. The slot number is still checked first,
    // so an invalid slot gives 0 even while an override is set.
    return record->materialOverrideId > 0 ? record->materialOverrideId : record->materialIds[n];
}

bool TestHoldSetA(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    // Hold would cope with a null character, but the flag words further down are read straight
    // from it.
    if (character == nullptr) return false;
    if (Hold(character, 72) != 0 || Hold(character, 74) != 0 || Hold(character, 75) != 0) return true;
    if ((character->flagBlock.flagWord & 0x2u) != 0) return true;
    return (character->secondFlagWord & 0x1u) != 0;
}

bool TestHoldSetB(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    if (character == nullptr) return false;
    // Counters 74 and 75 also belong to TestHoldSetA, so holding either makes both sets true; 72
    // and 77 each count in one set only.
    if (Hold(character, 77) != 0 || Hold(character, 74) != 0 || Hold(character, 75) != 0) return true;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr && (status->controlFlags & (1u << 24)) != 0) return true;
    const ChrMotionStateRecord* motion = Motion(character);
    if (motion != nullptr && (motion->frameFlags & ChrMotionStateRecord::kFrameFlagHold) != 0) return true;
    return (character->flagBlock.flagWord & 0x4u) != 0;
}

bool TestHandKindOrFlag98(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    if (character == nullptr || (character->secondFlagWord & 0x10u) != 0) return false;
    if (const ChrSpEffectCtrl* effects = character->GetSpEffectCtrl()) {
        // Only the low byte of the effect id decides: 0x0102 gives kind 2 and true, 0x0201 gives
        // kind 1 and false. Any other low byte falls through to the status flag.
        const zk_uint8 kind = static_cast<zk_uint8>(effects->GetEffectIdOfState() & 0xFF);
        if (kind == 1) return false;
        if (kind == 2) return true;
    }
    return Flag(character, ChrStatusFlag::MainRowByte38Set);
}

bool CheckInventoryA(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    if (character == nullptr || Flag(character, ChrStatusFlag::Dying)) return false;
    const InventoryEntryTestsStandIn* inventory = Inventory();
    // A missing inventory raises no objection, but the status flag has been tested before this, so
    // it lets through only a character that the flag does not block.
    if (inventory == nullptr) return true;
    const zk_int32 value = inventory->GetCurrentValue();
    return value > 0 && inventory->TestValueA(value);
}

bool CheckInventoryB(const CharacterCtrl* character, zk_int32 value) {
    using namespace ChrUtilityRoutinesDetail;
    if (character == nullptr || Flag(character, ChrStatusFlag::PoseHandOver)) return false;
    const InventoryEntryTestsStandIn* inventory = Inventory();
    return inventory == nullptr || inventory->TestValueB(value);
}

bool HasGeneratorId(const CharacterCtrl* character) {
    return character != nullptr && character->generatorOrigin != -1;
}

zk_uint16 GeneratorIdOf(const CharacterCtrl* character) {
    if (character == nullptr) return 0;
    // The cast to unsigned keeps sign bits out of the shift. An origin of 0x00012A00 gives 0x12A,
    // which is 298. An origin of -1 would give 0x3FFF, which looks like an ordinary id, so
    // HasGeneratorId has to be asked first.
    return static_cast<zk_uint16>((static_cast<zk_uint32>(character->generatorOrigin) >> 8) & 0x3FFFu);
}

// ---- Starting actions

zk_int32 ActionTypeToCode(zk_int32 type) {
    // The codes do not follow the order of the types, so the mapping has to be spelled out. Type 7
    // has no case and gives 0.
    switch (type) {
        case 1: return 24;
        case 2: return 16;
        case 3: return 22;
        case 4: return 25;
        case 5: return 37;
        case 6: return 26;
        case 8: return 27;
        case 9: return 28;
        case 10: return 29;
        case 11: return 30;
        case 12: return 23;
        case 13: return 34;
        case 14: return 35;
        case 15: return 36;
        case 900: return 38;
        default: return 0;
    }
}

bool IsActionKind2(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    return Flag(character, ChrStatusFlag::GuardCancel) && character->GetStatusRecord()->actionKind == 2;
}

bool IsActionCode(const CharacterCtrl* character, zk_int32 type) {
    using namespace ChrUtilityRoutinesDetail;
    // A type without a code maps to 0 and therefore matches only a record whose action code is 0.
    return Flag(character, ChrStatusFlag::GuardCancel) && character->GetStatusRecord()->actionCode == ActionTypeToCode(type);
}

bool IsActionKind4Code9To11(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    if (!Flag(character, ChrStatusFlag::GuardCancel)) return false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    return status->actionKind == 4 && status->actionCode >= 9 && status->actionCode <= 11;
}

bool IsActionKind4Or5(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    // Needed before the flag test: Flag answers false for a missing record, which the next line
    // would turn into true.
    if (character == nullptr || character->GetStatusRecord() == nullptr) return false;
    if (!Flag(character, ChrStatusFlag::GuardCancel)) return true;
    const ChrMotionStateRecord* motion = Motion(character);
    if (motion != nullptr && (motion->frameFlags & ChrMotionStateRecord::kFrameFlagGimmick) != 0) return true;
    const zk_int32 kind = character->GetStatusRecord()->actionKind;
    return kind == 4 || kind == 5;
}

bool TestActionFlag80Byte46(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    const ChrMotionStateRecord* motion = Motion(character);
    if (motion == nullptr || (motion->frameFlags & ChrMotionStateRecord::kFrameFlagGimmick) == 0) return false;
    return (ChrActionBytes::Get(motion, 46) & 0x02) != 0;
}

bool IsOperatorKind1(const CharacterCtrl* character) {
    const CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
    return action != nullptr && action->GetStateWord() == 1;
}

bool MayStartAction(const CharacterCtrl* character) {
    using namespace ChrActionBytes;
    const ChrMotionStateRecord* motion = ChrUtilityRoutinesDetail::Motion(character);
    // The motion record is tested first because it is null for a null character; only after that
    // may the character be called.
    if (motion == nullptr || character->CallExtraValue(0) != 0) return false;
    const zk_uint8 b36 = Get(motion, 36);
    const zk_uint8 b41 = Get(motion, 41);
    // Byte 36 may be in transition as long as it is not the state being left: 0x0A passes, 0x1A is
    // refused. MayStartSpecialAction is stricter and refuses both.
    if (!IsRaised(b36) || IsMasked(b36) || IsMasked(b41)) return false;
    if (motion->actionBlockWords[0] != 0) return false;
    // Byte 41 is known not to be masked at this point, so a transition on it is not one that
    // leaves it. Only such a transition excuses a raised byte 43.
    return !IsRaised(Get(motion, 43)) || IsInTransition(b41);
}

bool MayStartSpecialAction(const CharacterCtrl* character) {
    using namespace ChrUtilityRoutinesDetail;
    const ChrMotionStateRecord* motion = Motion(character);
    if (motion == nullptr) return false;
    if (IsOperatorKind1(character) || Flag(character, ChrStatusFlag::StanceChangeLeft) || Flag(character, ChrStatusFlag::StanceChangeRight)) return false;
    const zk_uint8 b36 = ChrActionBytes::Get(motion, 36);
    if (!ChrActionBytes::IsRaised(b36) || ChrActionBytes::IsInTransition(b36)) return false;
    // The second blocking word counts here but not in MayStartAction: words of (0, 1) still allow
    // an ordinary interaction and refuse a special action.
    return motion->actionBlockWords[0] == 0 && motion->actionBlockWords[1] == 0;
}

// ---- Numbers

// ---- Map objects

void ActivateMapComponentTowards(GameEntity* mapEntity, const CharacterCtrl* character) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // A non-null status record also proves that the character is not null, so the calls on it
    // below need no check of their own.
    if (GetMapObjGimmickComponent(mapEntity) == nullptr || status == nullptr) return;
    Vector4 position;
    Vector4 forward;
    character->GetPosition(&position);
    character->GetForward(&forward);
    ReactMapObjGimmick(mapEntity, position, forward, status->targetDirection);
}

zk_int32 IndexOfTenStep(zk_int32 v) {
    // 10 gives 0, 20 gives 1 and 180 gives 17. Values such as 15 or 190 also give 0, so a caller
    // cannot tell them from 10.
    if (v < 10 || v > 180 || v % 10 != 0) return 0;
    return v / 10 - 1;
}

zk_int32 ApplyGroupedDeadTypeRule(zk_int32 id, zk_int32 value) {
    // With the grouped id, a value of 30 has index 2 and gives 100210, while 10 or a value outside
    // the ten steps leaves 100010 as it is.
    return id == kGroupedDeadTypeId ? kGroupedDeadTypeId + 100 * IndexOfTenStep(value) : id;
}

zk_float32 RoundHalfAway(zk_float32 x) {
    // std::round ignores the current rounding mode: 2.5 becomes 3 and -2.5 becomes -3.
    return std::round(x);
}

zk_float32 ScaledTableValue(const zk_float32 (&table)[8], zk_int32 index, zk_float32 v) {
    if (index <= 1) return v;
    const zk_int32 i = index > 8 ? 8 : index;
    // The entry works as a ratio to the first one, so table[0] must not be 0. With table[0] at
    // 200, table[2] at 300, index 3 and v at 50 the result is 75.
    return table[i - 1] / table[0] * v;
}

zk_float32 ScaledTableValue(const zk_int32 (&table)[8], zk_int32 index, zk_float32 v) {
    zk_float32 values[8];
    // Converting before the division keeps the fraction: 300 over 200 has to give 1.5, where
    // integer division would give 1.
    for (zk_int32 i = 0; i < 8; ++i) values[i] = static_cast<zk_float32>(table[i]);
    return ScaledTableValue(values, index, v);
}

Vector4 QuaternionFromAxisAngle(const Vector4& axis, zk_float32 angle) {
    // Uses half the angle, as unit quaternions do. The axis must have length 1, or the result is
    // not a unit quaternion; its w is not read.
    const zk_float32 s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

Vector4 YawToQuaternion(zk_float32 yaw) {
    return QuaternionFromAxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, yaw);
}

Vector4 FacingToQuaternion(const Vector4& direction) {
    // The arguments are x, then z, because yaw 0 faces +z: direction (1, 0, 0) gives a yaw of half
    // pi and a quaternion of about (0, 0.707, 0, 0.707). The y component is not read, and atan2 of
    // two zeros is 0.
    return YawToQuaternion(std::atan2(direction.x, direction.z));
}

void ChrMultiplayScale::Init(const void* row, zk_int32 type) {
    // Set before the checks, so that an early return leaves the neutral factor even when the
    // object held another one from an earlier Init.
    factor = 1.0f;
    if (row == nullptr || (type != 1 && type != 2)) return;
    // The row stores percentages: 150 becomes a factor of 1.5.
    factor = ReadRow(row, ParamRowField<zk_float32>{type == 1 ? 0u : 12u}) * 0.01f;
}

zk_float32 GetChrScaleFactor(const CharacterCtrlBase* character, zk_uint8 mode) {
    // Other modes leave here, before the lookup, so the log line below is written only when a row
    // was really needed.
    if (character == nullptr || (mode != 1 && mode != 2)) return 1.0f;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* row = characters != nullptr ? characters->GetChrMultiplayParam(character->GetParamId()) : nullptr;
    if (row == nullptr) {
        char line[112];
        std::snprintf(line, sizeof(line), "Character scaling: no scaling row for parameter id %d, factor 1.0",
                      static_cast<int>(character->GetParamId()));
        AppLog::Line(line);
        return 1.0f;
    }
    ChrMultiplayScale scale;
    scale.Init(row, mode);
    return scale.factor;
}

// ---- Hit points by cycle

namespace ChrUtilityRoutinesDetail {
// The multiplay factors come from the first row of the multiplay table.
constexpr zk_int32 kMultiplayRowId = 0;
// Brings the type down to the low bits: flags of 0x40 give type 1 and 0x80 type 2, while 0xC0
// gives 3, for which ChrMultiplayScale::Init keeps the factor 1.0.
constexpr zk_uint8 kMultiplayTypeShift = 6;

// Looks up one fixed row for all characters, unlike GetChrScaleFactor, which searches by the
// character's parameter id. Null without a game world or character manager, and Init then keeps
// 1.0.
const void* MultiplayRow() {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? characters->GetChrMultiplayParam(kMultiplayRowId) : nullptr;
}
}  // namespace ChrUtilityRoutinesDetail

zk_int32 HitPointsForCycle(const void* chrParamRow, zk_int32 cycle, zk_int32 multiplayType) {
    if (chrParamRow == nullptr) return 0;
    zk_int32 table[kCycleCount];
    CopyCycleTable(chrParamRow, table);
    // Cycles count from 1 and the table from 0: cycle 3 reads table[2], 0 reads table[0] and 12
    // reads the last entry. With an entry of 1000 and a factor of 1.5 the result is 1500.
    const zk_int32 i = cycle < 1 ? 1 : cycle > kCycleCount ? kCycleCount : cycle;
    ChrMultiplayScale scale;
    scale.Init(ChrUtilityRoutinesDetail::MultiplayRow(), multiplayType);
    // The factor comes from a row: a non-number or huge one must not make the conversion undefined.
    return SaturateToInt32(scale.Apply(static_cast<zk_float32>(table[i - 1])));
}

zk_int32 GetHitPointsByCycle(const void* chrParamRow, const EnemyGeneratorCtrl* generator) {
    if (generator == nullptr) return HitPointsForCycle(chrParamRow, 1, 0);
    const EnemyGeneratorChrRecord* record = generator->GetRecord();
    const zk_int32 type =
        record != nullptr ? record->stateFlags >> ChrUtilityRoutinesDetail::kMultiplayTypeShift : 0;
    return HitPointsForCycle(chrParamRow, generator->GetCycleValue(), type);
}

zk_int32 GetHitPointsByCycle(const CharacterCtrl* character) {
    if (character == nullptr) return 0;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // A missing game world or character manager leaves the row null, for which HitPointsForCycle
    // answers 0.
    const void* row = characters != nullptr ? characters->GetChrParam(character->GetParamId()) : nullptr;
    // The creation's parameter bytes 5 and 6: the cycle value and the multiplay type.
    const ChrCreationValues& values = character->GetCreationValues();
    const zk_int32 cycle = values.paramBytes[4] == 0 ? 1 : values.paramBytes[4];
    return HitPointsForCycle(row, cycle, values.paramBytes[5]);
}
