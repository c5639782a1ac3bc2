// The parameter look-ups controllers make for a character: its death-type id and row, the phantom
// rows of its mode, and single values of the phantom rate and foot effect rows. The accessor is two
// words (the character manager, whose tables hold the rows, and the character) built on the
// stack; the free routines look the game's character manager up themselves. A missing manager,
// character or row answers 0, null or the stated default. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class CharacterManager;

class CharacterParamAccess {
public:
    // The character's parameter row's two death-type ids (selector 1 and 2).
    static constexpr zk_uint32 kDeadTypeIdAt[2] = {64, 68};

    // Binds the accessor to the character and the game's character manager.
    void Init(const CharacterCtrl* character);
    // The death-type id: the phantom row's for a character in a network phantom mode (1..17), else
    // the parameter row's for selector 1 or 2 (0 for another selector); the grouped id 100010
    // becomes 100010 + 100 * IndexOfTenStep(value).
    zk_int32 GetDeadTypeId(zk_int32 selector, zk_int32 value) const;
    // The DeadTypeParam row of that id, or null.
    const void* GetDeadTypeRow(zk_int32 selector, zk_int32 value) const;
    // The NpcPlayerStatusParam row of the character's parameter id; none for ids of 0 or less.
    const void* GetNpcStatusRow() const;
    // The MaterialParam row of the character's material (GetStateMaterialId of slot 0), or null.
    const void* GetMaterialRow() const;

private:
    const CharacterManager* m_params = nullptr;
    const CharacterCtrl* m_character = nullptr;
};

// True when byte 305 of the character's parameter row is non-zero; else when its equipment data's
// byte 37, taken as signed, is above 0; false without either.
inline constexpr zk_uint32 kRowFlagByteAt = 305;
bool TestRowFlagOrEquipByte(const CharacterCtrl* character);

// DeadTypeParam row by id; true unless the row exists with a negative first value.
const void* FindDeadTypeParam(zk_int32 id);
bool IsDeadTypeRowNonNegative(const void* row);
// ChrNetworkPhantomParam row by id; the row of the character's mode byte.
const void* FindChrNetworkPhantomParam(zk_int32 id);
const void* GetPhantomParamRow(const CharacterCtrl* character);
// The phantom type questions of a mode byte. HasFlag61: the character-mode table has a row for the
// type and the type's ChrNetworkPhantomParam row has a non-zero byte 61 (a row that ends before it
// answers false).
struct PhantomType {
    static constexpr zk_uint32 kFlag61At = 61;
    static bool HasFlag61(zk_int32 type);
};
// HasFlag61 of the character's mode byte (false without a character), and of a raw mode byte.
bool HasPhantomFlag61(const CharacterCtrl* character);
bool ModeHasPhantomFlag61(zk_uint8 mode);
// Float field 0..17 of the phantom rate row of the mode; 0 when missing or out of range.
inline constexpr zk_int32 kPhantomRateFieldCount = 18;
zk_float32 GetPhantomParamRate(zk_int32 mode, zk_int32 field);
// Int field 1..32 of the foot effect row of the id; 0 when missing or out of range.
inline constexpr zk_int32 kFootEffectFieldCount = 32;
zk_int32 GetFootEffectSfx(zk_int32 id, zk_int32 field);

// An int of a SpellParam row: at byte 256 (A) or 260 (B) when the table has more than 10 rows,
// else at byte 12 (A) or 16 (B). 0 for a row that is not in the loaded table or that ends before
// the int.
zk_int32 SpellRowValueA(const void* row);
zk_int32 SpellRowValueB(const void* row);

// The per-cycle table of a character parameter row (ChrParam or EnemyParam): its int at index 10
// (cycle 1), then its ints at indices 80 to 86 (cycles 2 to 8). A missing row gives zeros.
inline constexpr zk_int32 kCycleCount = 8;
void CopyCycleTable(const void* row, zk_int32 (&out)[kCycleCount]);
