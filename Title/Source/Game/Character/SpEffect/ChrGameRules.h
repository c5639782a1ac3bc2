// The game rules of a character's progression, called by events, menus, AI, the multiplayer layer
// and the character's components: vow points and ranks and the vow display, the criminal count and
// its state, hollowing and its look, the vitals maximum that hollowing lowers, souls and their
// rewards, kill counts, and a few conveniences (bullets fired for a character, fixed rows, state
// tests). They work on the character, its records, its player game data and the character
// manager's parameter tables (criminal and deceased, vows, the per-cycle soul drops, the character
// and player rows).
//
// Every function accepts a null character, missing game data and a missing table, and then does
// nothing and answers 0, false or 1.0. Contract: main thread only; every function is O(1) but
// RecomputeAllVowRanks (ten vows) and the look-ups by id (binary searches).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class GameEntityHandle;
class MapEntity;
class PlayerGameData;
struct Vector4;

// The single row of the criminal and deceased table: bytes 0 to 2 the criminal amounts of kinds 0
// to 2, 3 and 4 the thresholds of criminal states 1 and 2, 5 and 6 the hollow levels that
// hollowing adds, 7 the level of the second hollow look, 8 and 9 the vitals cap in percent for
// criminal states other than 2 and for state 2.
struct CriminalAndDeceasedParam {
    // The row's bytes; null without the table.
    static const zk_uint8* Row();
    // 0 for a value of 0 or less, 2 from byte 7 on, else 1 (also without the table).
    static zk_int32 Classify(zk_int32 value);
};

// ---- Vows (0 to 9)
// The vow's row of the vow table (three 16-bit point thresholds first); null for another index.
const zk_uint8* VowRow(zk_int32 vow);
// The rank: how many of the row's thresholds the vow's points reach.
void RecomputeVowRank(PlayerGameData* data, zk_int32 vow);
void RecomputeAllVowRanks(CharacterCtrl* character);
// Only for the current vow. Adding unlocks achievement 27 when the rank rises from below 3 to 3.
void SetVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount);
void AddVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount);
void SubtractVowPoints(CharacterCtrl* character, zk_int32 vow, zk_int32 amount);
// The first, second or third threshold (which = 1, 2, 3); 0 otherwise.
zk_int32 GetVowThreshold(zk_int32 vow, zk_int32 which);
// The current vow; the state record's second remap flag is whether the vow is 5; the vow
// indicator is refreshed.
void SetAffiliation(CharacterCtrl* character, zk_int32 vow);

// What a player's vow display shows: a value, a display id and a rank (all 0 without game data).
struct ChrVowDisplayState {
    zk_int32 value = 0;
    zk_int32 displayId = 0;
    zk_int32 rank = 0;
};
// The value word (or its fallback), the kind byte as display id and the current vow's rank; then
// a map whose parameter row asks for vow displays shows 15 with rank 0, or, while another
// character is the session's host, 17 or 16 with the rank of the better of vows 3 and 2 (when it
// is at least 1; 3 wins ties of rank by points); each only when the character manager has a
// display row of that id. Elsewhere the event manager's display byte shows 8 with rank 1.
void GetVowDisplayState(ChrVowDisplayState* out, const CharacterCtrl* character);
// While the mode is active and the display id has a row: full-body effect 3 with the row's
// indicator value of the rank (ranks clamped to 0-4); else full-body effect 3 stops.
void RefreshVowIndicator(CharacterCtrl* character);
// The display row's appearance value of the rank, when not 0, becomes the state record's value
// word.
void ApplyVowAppearance(CharacterCtrl* character);

// ---- Criminal state and hollowing
void AddHollowing(PlayerGameData* data, zk_int32 kind);
// Kinds 0 and 2 add, 1 subtracts; the count stays in 0 to 255 and the state follows bytes 3 and 4.
void AdjustCriminal(CharacterCtrl* character, zk_int32 kind);
void SetHollowLevel(CharacterCtrl* character, zk_int32 level);
void RefreshHollowLook(CharacterCtrl* character);
void ClearHollowLook(CharacterCtrl* character);

// ---- Vitals
// The share of the base maximum the character may have, 0.01 to 1.
zk_float32 GetVitalsRate(const CharacterCtrl* character);
// The effective maximum from the base maximum and the rate (rounded up, at least 1); the current
// value follows it down.
void RecomputeVitalsMaximum(CharacterCtrl* character);

// ---- Souls (at most 999999999) and kills
// False while status bit 78 is set, without game data or for 0; else adds, marks the status
// record's change byte and asks for save 9.
bool AddSouls(CharacterCtrl* character, zk_uint32 amount);
void SubtractSouls(CharacterCtrl* character, zk_uint32 amount);
zk_uint32 GetSouls(const CharacterCtrl* character);
// The player record's rate of the index (while its flag is set) x the mode rate (when the kind
// is not 0 or the index is 3) x the cycle's percentage of the soul-drop row / 100 x the status
// record's soul factor.
zk_float32 GetSoulGainRate(const CharacterCtrl* character, zk_int32 index, zk_int32 kind, zk_int32 cycleRow,
                           zk_int32 cycle);
bool RewardSouls(CharacterCtrl* character, zk_float32 rate, zk_int32 index, zk_int32 kind, zk_int32 cycleRow,
                 zk_int32 cycle);
// The local player's reward for a boss battle row: the amount is to come from the row's word at 0,
// its byte at 43, the playthrough and the rest level of the row's bonfire, but no rule for it is
// known, so the amount is 0: nothing is given, one line says so, and the answer is false (also
// without a player or a row).
bool GiveBossReward(CharacterCtrl* player, const void* row);
// One kill of the character's kind byte in its game data.
void AddKill(CharacterCtrl* character);
zk_uint32 GetKillCount(const PlayerGameData* data, zk_int32 index);
// The sum of the twenty kinds' counts.
zk_uint32 GetTotalKills(const PlayerGameData* data);

// ---- Bullets fired for a character. Each makes one emitter of the bullet id (as bullet and
// damage parameter) aimed at a target and answers its id, 0 when none was made (a bullet id of
// 0, a missing row or no emitter manager). An emitter without an owner gives its bullets
// attribute 22; a character owner gives its handle, collision group and effective attribute.
// Owner the character, target the one of the handle (nothing when the handle resolves to no
// entity); the bullet id of the character's bullet row for the two keys.
zk_uint32 FireBulletAtTarget(const GameEntityHandle& target, CharacterCtrl* character, zk_int32 keyA,
                             zk_int32 keyB);
// The ChrParam row of the id, whose first (which = 1) or second (which = 2) reference names the
// row of the bullet id; no owner, the character's first target, fixed at the position. Answers the
// ChrParam row (null without one); another which fires nothing.
const void* FireParamBullet(CharacterCtrl* character, zk_int32 paramId, zk_int32 which,
                            const Vector4& position);
// Owner the character the map entity holds; without one, no owner and fixed at the entity's
// position. The character's first target.
zk_uint32 FireEmitterAtEntity(CharacterCtrl* character, zk_int32 bulletId, MapEntity* entity);
// No owner, the character's first target, fixed at the position.
zk_uint32 FireEmitterAt(CharacterCtrl* character, zk_int32 bulletId, const Vector4& position);

// ---- Fixed rows and the player's summary
// ChrParam row 100 (null without one) and its ChrCommonParam row in *commonRow (when given).
const void* GetDefaultPhantomRow(const void** commonRow);
// The single PlayerCommonParam row; null without one.
const void* GetPlayerCommonRow();
// The summary block of the character's game data for a character of class 2 (zeros without
// game data); zeros for any other character.
constexpr zk_int32 kChrPlayerSummarySize = 64;
void GetPlayerSummary(zk_uint8 (&out)[kChrPlayerSummarySize], const CharacterCtrl* character);

// The menus' status summary: the player's stat block reworked for the equipment, the block of
// values the game data derives, then per weapon hand (six, in order) its displayed value, three
// values of the equipment, and a float total. Each hand's value is computed with the menu
// preview set up for that hand and released again. Without equipment data the nine hand and
// equipment values are 0 and no preview is set up.
struct ChrEquipmentSummary {
    static constexpr zk_int32 kHandCount = 6;
    zk_uint8 statBlock[kChrPlayerSummarySize] = {};
    zk_uint8 derived[64] = {};
    zk_int16 handValues[kHandCount] = {};
    zk_int16 equipmentValues[3] = {};
    zk_float32 total = 0.0f;
};
struct ChrSummaryEquipment;
// A null game data leaves zero blocks; the computations are the summary rules' and the previews
// the menu preview's (SpEffectMenuPreviewStandIn.h).
void BuildEquipmentSummary(ChrEquipmentSummary& summary, const PlayerGameData* data,
                           const ChrSummaryEquipment* equipment);

// ---- Others
// Neither status flag 2 nor 3 nor status bit 116.
bool ChrIsFreeOfHoldStates(const CharacterCtrl* character);
// Node-state slot 3 active; else slot 1 or 2 active, none of status bits 63, 65, 76 and 84 set
// and the target record's extra counter 0. False without the records.
bool ChrPassesStateTest(const CharacterCtrl* character);
// 20, 30, 50, 70, 80, 90, 100, 110 for kinds 1, 2, 4, 6, 7, 8, 9, 10; 10 for every other kind.
zk_int32 LevelForKind(zk_int32 kind);
// Effect 110000010 once, untimed, of state type 0 and overlap mode 2.
void AddStandardEffect(CharacterCtrl* character);
