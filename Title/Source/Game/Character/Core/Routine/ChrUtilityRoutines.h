// Stateless questions about a character that controllers all over the game ask: its mode, its
// animation state bytes and hold counters, whether it may start an action now, and the small
// number rules (ten-step index, half-away rounding, action codes, multiplay scales) that go with
// them. Each routine is a handful of reads, keeps nothing, and accepts a missing character (or a
// character without the record it reads) by answering false or 0. Main thread, like the records
// they read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class CharacterCtrlBase;
class GameEntity;
class EnemyGeneratorCtrl;
struct ChrMotionStateRecord;

// ---- Animation state bytes: bytes 36 to 79 of the action flag record, which this code base keeps
// as the motion state record's node-state bytes (byte 36 + n is node state n). A byte is raised
// while its state is active (bit 0x02), in transition with 0x02 and 0x08 set, and masked (being
// left: the source of a running transition) with 0x02, 0x08 and 0x10 all set. Bytes outside 36..79
// read 0.
namespace ChrActionBytes {
inline constexpr zk_int32 kFirst = 36;
inline constexpr zk_int32 kLast = 79;
zk_uint8 Get(const ChrMotionStateRecord* record, zk_int32 byte);
bool IsRaised(zk_uint8 value);
bool IsInTransition(zk_uint8 value);
bool IsMasked(zk_uint8 value);
bool IsRaised(const CharacterCtrl* character, zk_int32 byte);
bool IsInTransition(const CharacterCtrl* character, zk_int32 byte);
bool IsMasked(const CharacterCtrl* character, zk_int32 byte);
}  // namespace ChrActionBytes

// ---- Mode bytes (the attribute record's mode: 1..17 active modes, 18 and 19 special).
bool IsModeInRange1To17(zk_uint8 mode);
bool IsMode18Or19(zk_uint8 mode);
// Both false outside 1..17.
bool IsModeInRange1To5(zk_uint8 mode);
bool IsModeInRange6To17(zk_uint8 mode);
bool IsByteNoneOr23(zk_uint8 value);
bool IsByteAtLeast2Not23(zk_uint8 value);
// The generator id that marks the special related character of activity kind 7.
bool IsGeneratorIdSpecial(zk_int32 id);

// ---- Status and hold counters.
bool HasStatusFlag66(const CharacterCtrl* character);
// Hold counter 91 is non-zero.
bool HasPartHold(const CharacterCtrl* character);
// Status flags 81 and 83 both clear; else status flag 81.
bool TestFlags81And83(const CharacterCtrl* character);
// A: any of bytes 36, 46, 47, 48, 59, 61, 66, 68 raised; B: any of 36, 46, 47, 48, 59.
bool IsAnyActionByteRaisedA(const CharacterCtrl* character);
bool IsAnyActionByteRaisedB(const CharacterCtrl* character);
// The three action-progress counters (first, second, third): A any non-zero; B the third, or the
// first and second both.
bool TestActionCountersA(const CharacterCtrl* character);
bool TestActionCountersB(const CharacterCtrl* character);
// With hold counter 50 at 0, byte 36 or 55 raised and byte 42 not: hold counter 20 is 0 or 28 is
// non-zero, else hold counter 29; false otherwise.
bool TestItemHoldCounters(const CharacterCtrl* character);
// Byte 36 raised, byte 37 not raised or in transition, and the action control's move velocity
// outside ±1.1920929e-7 in at least one of its four components.
bool IsMoving(const CharacterCtrl* character);
// Whether a move velocity is outside ±1.1920929e-7 in at least one of its four components.
bool IsMoveVelocity(const Vector4& velocity);
// The attribute record's vow value word when positive, else its fallback word; whether the
// fallback word is non-zero.
zk_int32 GetStateIntA(const CharacterCtrl* character);
bool HasStateIntB(const CharacterCtrl* character);
// The attribute record's override material when positive, else its material id of slot n (0 to
// 6); 0 without a record or for another slot.
zk_int32 GetStateMaterialId(const CharacterCtrl* character, zk_int32 n);

// Hold counter 72, 74 or 75 non-zero; else bit 1 of the flag block's word; else bit 0 of the
// second flag word.
bool TestHoldSetA(const CharacterCtrl* character);
// Hold counter 77, 74 or 75 non-zero, control flag 24 or frame flag 0x200; else bit 2 of the flag
// block's word.
bool TestHoldSetB(const CharacterCtrl* character);
// False with bit 4 of the second flag word; else, with a special-effect controller whose state
// effect id has the low byte 1 or 2, false or true; otherwise status flag 98.
bool TestHandKindOrFlag98(const CharacterCtrl* character);
// False with status flag 79 (A) or 47 (B); else the player's item inventory decides: A whether its
// current entry's value is positive and passes its first entry test, B whether the value passes
// its second; true without game data or inventory.
bool CheckInventoryA(const CharacterCtrl* character);
bool CheckInventoryB(const CharacterCtrl* character, zk_int32 value);
// Whether a generator made the character (its origin is not -1).
bool HasGeneratorId(const CharacterCtrl* character);
// The id of the generator that made the character: bits 8-21 of its packed origin.
zk_uint16 GeneratorIdOf(const CharacterCtrl* character);

// ---- Starting actions.
// The event code of an action type: 1→24, 2→16, 3→22, 4→25, 5→37, 6→26, 8→27, 9→28, 10→29,
// 11→30, 12→23, 13→34, 14→35, 15→36, 900→38, any other type 0.
zk_int32 ActionTypeToCode(zk_int32 type);
// Status flag 31 set and action kind 2.
bool IsActionKind2(const CharacterCtrl* character);
// Status flag 31 set and the action code is that of the type (ActionTypeToCode).
bool IsActionCode(const CharacterCtrl* character, zk_int32 type);
// Status flag 31 set, action kind 4 and action code 9, 10 or 11.
bool IsActionKind4Code9To11(const CharacterCtrl* character);
// True while status flag 31 is clear; else when frame flag 0x80 is raised or the action kind is 4
// or 5.
bool IsActionKind4Or5(const CharacterCtrl* character);
// With frame flag 0x80 raised, bit 1 (the active bit) of action flag byte 46; else false.
bool TestActionFlag80Byte46(const CharacterCtrl* character);
// The action control's state word is 1.
bool IsOperatorKind1(const CharacterCtrl* character);
// Whether an interaction may start: never while the character's extra component reports a
// non-zero state; else byte 36 raised and not masked, byte 41 not masked, the first blocking word
// 0, and byte 43 not raised unless byte 41 is in transition.
bool MayStartAction(const CharacterCtrl* character);
// Whether a special action (rope, ladder, event action) may start: never while the action
// control's state word is 1 or status flag 5 or 6 is set; else byte 36 raised and not in
// transition, and both blocking words 0.
bool MayStartSpecialAction(const CharacterCtrl* character);

// ---- Map objects.
// Offers the map entity's gimmick component the character: its position, its forward direction
// and its target direction normalised (a zero direction stays zero); a component that accepts is
// activated with the value 1. Nothing without the entity's component or the character's status
// record.
void ActivateMapComponentTowards(GameEntity* mapEntity, const CharacterCtrl* character);

// ---- Numbers.
// The index i of v in {10, 20, ..., 180}; 0 when v is not in the set.
zk_int32 IndexOfTenStep(zk_int32 v);
// The death-type id with the grouped rule applied: 100010 becomes 100010 + 100 * IndexOfTenStep(
// value); any other id stays.
inline constexpr zk_int32 kGroupedDeadTypeId = 100010;
zk_int32 ApplyGroupedDeadTypeRule(zk_int32 id, zk_int32 value);
// x rounded to the nearest whole number, halves away from zero.
zk_float32 RoundHalfAway(zk_float32 x);
// With i = index clamped to 1..8: table[i - 1] / table[0] * v (an index of 1 or less gives v).
zk_float32 ScaledTableValue(const zk_float32 (&table)[8], zk_int32 index, zk_float32 v);
// The same over a per-cycle table of ints (CopyCycleTable), divided as floats.
zk_float32 ScaledTableValue(const zk_int32 (&table)[8], zk_int32 index, zk_float32 v);

// The hit points of a character parameter row for a cycle: of the row's per-cycle table
// (CopyCycleTable) the entry of the cycle clamped to 1..8, times the multiplay factor of the type
// (1: ChrMultiplayParam value 0 times 0.01, 2: value 3 times 0.01, otherwise 1.0), truncated. A
// missing row gives 0.
zk_int32 HitPointsForCycle(const void* chrParamRow, zk_int32 cycle, zk_int32 multiplayType);
// The generator form: the generator's cycle value (EnemyGeneratorCtrl::GetCycleValue) and the
// multiplay type of its record's stateFlags bits 6-7 (01 type 1, 10 type 2); cycle 1 and type 0
// without a generator.
zk_int32 GetHitPointsByCycle(const void* chrParamRow, const EnemyGeneratorCtrl* generator);
// The character form: its parameter row, its cycle byte (0 counts as 1, above 8 as 8) and its
// multiplay type byte.
zk_int32 GetHitPointsByCycle(const CharacterCtrl* character);

// The rotation (a quaternion, w the scalar part) by the angle in radians about the unit axis, and
// the rotation by a yaw about +y.
Vector4 QuaternionFromAxisAngle(const Vector4& axis, zk_float32 angle);
Vector4 YawToQuaternion(zk_float32 yaw);
// The orientation the status record takes for a facing: the turn about +y whose forward (+z) is
// the horizontal part of `direction`. A direction with no horizontal part gives the unturned one.
Vector4 FacingToQuaternion(const Vector4& direction);

// A factor from a multiplay row: 1.0 without a row or for a type other than 1 and 2; type 1 takes
// the row's value 0, type 2 its value 3 (32-bit floats at 0 and 12), times 0.01.
struct ChrMultiplayScale {
    zk_float32 factor = 1.0f;
    void Init(const void* row, zk_int32 type);
    zk_float32 Apply(zk_float32 v) const { return v * factor; }
    // v when the factor is 0.
    zk_float32 Unapply(zk_float32 v) const { return factor == 0.0f ? v : v / factor; }
};

// The factor of a scaling mode for a character, which its hit points and vitals maximum scale
// by: the multiplay row of its parameter id (ChrMultiplayParam) read as ChrMultiplayScale reads
// it, so mode 1 takes the row's first percentage and mode 2 its second. 1.0 for mode 0 or any mode
// other than 1 and 2; 1.0 with one line for mode 1 or 2 when the character has no row. A
// binary search of the table.
zk_float32 GetChrScaleFactor(const CharacterCtrlBase* character, zk_uint8 mode);
