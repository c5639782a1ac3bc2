// Stand-in for: characters in play — character core records
// Recording stand-ins for the records the character object builds and the small tables the
// character core reads, whose own modules come later: the look-target point; the team types and
// vow displays, the pending-damage queue and the display
// name of a parameter row; and three tables that are not among the character manager's 82 (the character modes, the key
// table and the landing effects). Each records its calls in the shared GameCallLog as
// "<Class>.<Hook>" (tests turn the log on) and answers from public fields that tests set.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class CharacterCtrl;
struct GameFrameRecord;

// The point the character looks and aims at (world space); a zero point is not yet set.
struct ChrLookTargetRecord {
    Vector4 point = {0.0f, 0.0f, 0.0f, 0.0f};
    bool IsZero() const { return point.x == 0.0f && point.y == 0.0f && point.z == 0.0f && point.w == 0.0f; }
};

// ---- Character core (delete when the character's records and components land) ----

// The team type of a character by the kind byte of its state record (0 until set).
struct ChrTeamTypeTable {
    static zk_uint8 Get(zk_uint8 kind);
    static void Set(zk_uint8 kind, zk_uint8 teamType);
    static void Reset();
};

// The character manager's rows of the vow displays by display id: per rank (0 to 4) the value of
// the vow indicator's full-body effect and the appearance value. No row until a test sets one.
struct ChrVowDisplayTable {
    static constexpr zk_int32 kRankCount = 5;
    struct Row {
        zk_int32 indicatorValues[kRankCount] = {};
        zk_int32 appearanceValues[kRankCount] = {};
    };
    // Null when the table holds no row of the id.
    static const Row* Find(zk_int32 displayId);
    static void Set(zk_int32 displayId, const Row& row);
    static void Reset();
};

// A record of the character's pending-damage component.
struct ChrQueuedDamage {
    zk_int32 word = 0;
    zk_int32 damageParamId = 0;
    HitDamageModifiers modifiers;
};

// Queues the record on the character's pending-damage component: taken only when both words are
// not 0 and fewer than four records wait. True when taken.
bool ChrQueueDamage(CharacterCtrl* character, const ChrQueuedDamage& record);

// What waits for a character (tests read it), and the queues emptied.
const std::vector<ChrQueuedDamage>& GetChrQueuedDamage(const CharacterCtrl* character);

void ClearChrQueuedDamage();

// The display name of a character parameter row (empty text in the stand-in).
const zk_wchar* ChrParamDisplayName(const void* row);

// Two tables the characters read that are not among the manager's 82: the character-mode table
// (modes 1 to 17: team value, full-body effect id, second effect id) and the further table keyed
// by a character's param id. Tests give images (kept, not copied); the rows are read at fixed
// offsets, so a table whose rows are shorter than GetRequiredRowSize is refused with a log line
// and its slot stays empty. Delete each when its real table lands.
class ChrStandInTables {
public:
    enum Kind : zk_int32 { kChrModeParam = 0, kChrKeyParam, kKindCount };

    static zk_size_t GetRequiredRowSize(Kind kind);
    static const char* GetName(Kind kind);
    // Keeps the image or, refused, empties the slot; answers whether it was kept. A null image
    // empties the slot.
    bool SetTable(Kind kind, const void* image, zk_size_t size);
    // The row data of the id, or null (no table, no such row, a kind outside the list).
    const void* FindRow(Kind kind, zk_int32 id) const;
    // The mode's row (modes 1 to 17 only), or null.
    const void* FindModeRow(zk_int32 mode) const;
    // The bytes the row (one FindRow answered for the kind) owns; 0 for none.
    zk_size_t GetRowBytes(Kind kind, const void* row) const;
    void Clear();

private:
    struct Slot {
        const void* image = nullptr;
        zk_size_t size = 0;
    };
    Slot m_slots[kKindCount];
};

ChrStandInTables& GetChrStandInTables();

// ---- What a dying character's death control reads of the character core records, until they land:
// the dead-type row id of an active mode's record (0: no record) and the relation of two
// characters' teams (1: not friendly).
zk_int32 ChrModeDeadTypeId(const CharacterCtrl* character);
zk_int32 ChrTeamRelation(const CharacterCtrl* a, const CharacterCtrl* b);

// ---- What the damage reaction controller reads of the character core records, until they land:
// the no-damage state (never) and the event-damage test (always allowed); the attacker's chance
// record (its rolls and clears change nothing, its success byte is clear) and a character's
// percentage record (none).
struct ChrRateRecord;
bool ChrIsInNoDamageState(const CharacterCtrl* character);
bool ChrCanTakeEventDamage(const CharacterCtrl* character, const void* controlRow);
void ChrChanceRoll(CharacterCtrl* attacker);
void ChrChanceClearSuccess(CharacterCtrl* attacker);
bool ChrChanceSuccess(const CharacterCtrl* attacker);
const ChrRateRecord* ChrRateRecordOf(const CharacterCtrl* character);

// ---- What a character's TimeAct tracks ask of the character core, until its attack-damage
// controller lands: the preparation of an attack id (no hit definition: false) and of a bullet id
// (no emission: false), and the state operation the sound conditions test (off).
struct AttackRequest;
struct ChrBulletRequest;
bool ChrPrepareAttack(CharacterCtrl* character, zk_int32 attackId, AttackRequest* request, zk_float32* cost);
bool ChrPrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId, ChrBulletRequest* request,
                              zk_int32* emissionCount);
bool ChrStateOperation(CharacterCtrl* character);

// The refresh of the character's affiliation effects (logs "ChrAffiliation.Refresh").
void ChrRefreshAffiliationEffects(CharacterCtrl* character);
