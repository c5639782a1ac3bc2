// The routines by which controllers act on the world for a character: applying a damage record
// to a character (and telling the AI, the enemy generators and the events), naming and playing a
// character's sound, creating a free effect, and asking whether an enemy is simulated on this
// machine. They keep no state; a missing character, manager or system makes them do nothing
// (false). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
struct HitDamageModifiers;
struct HitDamageResult;

namespace FX4CG {
class FXCGSfxCtrl;
}

// ---- Damage

// Builds the damage record of the id from the attacker (its entity handle and its team byte,
// remapped through the attribute table's first or second column when its attribute record says
// so), with each of the three vectors only when it is not zero and the modifier block, and
// applies it to the target. The result is copied into out when one is given; with notify and a
// hit result (a non-zero kind) the AI, the enemy generators and the events hear of it. Nothing
// without a target.
void ApplyDamageToCharacter(CharacterCtrl* target, CharacterCtrl* attacker, zk_int32 id,
                            const HitDamageModifiers& block, const Vector4& position, const Vector4& direction,
                            const Vector4& extra, HitDamageResult* out = nullptr, bool notify = false);
// The same with a fresh modifier block filled with the id's damage parameter values; nothing when
// the damage parameters have no row of the id (no damage to build).
void ApplyDamageByIdTo(CharacterCtrl* target, CharacterCtrl* attacker, zk_int32 id, const Vector4& position,
                       const Vector4& direction, const Vector4& extra, HitDamageResult* out = nullptr,
                       bool notify = false);
// The character's damage of the id from itself (no vectors).
void ApplyDamageById(CharacterCtrl* character, zk_int32 id);
// With a hit result, tells the AI manager and the enemy generator manager.
void NotifyDamageApplied(const HitDamageResult& result, CharacterCtrl* attacker, CharacterCtrl* target);

// ---- Sounds

// Plays the character's sound of the kind (0..3) and id, named "%s%09d" from the prefix "c" (the
// sound byte 0 or less) or "h" and variant * 100000 + (kind + 1) * 1000 + id, the variant read
// through the sound foot table as a footstep's is (AppSoundID::SetFootId): without position for
// the local player's character, at the position for others. Nothing for id 1, without a sound manager or while the
// character's fallback state value is set; true when a sound was started.
bool PlayCharacterSound(const CharacterCtrl* character, zk_int32 kind, zk_int32 id, const Vector4& position);

// ---- Effects

// Creates the effect at the matrix (or position) in the game's effect system with the slot, the
// value 255 and the form flag (0 matrix, 1 position), and links the handle when one is given;
// false when the effect system is missing or not running.
bool SpawnSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& matrix, zk_int32 slot);
bool SpawnSfxAtPosition(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Vector4& position, zk_int32 slot);
// SpawnSfxAtMatrix at the world matrix of the character's dummy polygon; false when the character
// or its dummy polygon is missing.
bool SpawnSfxAtDummyPoly(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, CharacterCtrl* character, zk_int32 dummy,
                         zk_int32 slot);

// ---- The session's player table (its local entry is id 0x7F00)

inline constexpr zk_int32 kLocalPlayerEntry = 0x7F00;
// Whether the entity is the table's local entry (false without a table or entity).
bool IsLocalPlayerEntity(const void* entity);
// A player-class character that is not the local entry.
bool IsRemotePlayer(const CharacterCtrl* character);
// The table has no local entry (also without a table).
bool HasNoLocalPlayerEntry();

// ---- Online ownership of enemies (by 16-bit enemy id)

// True offline (no net enemy manager); online the manager's answer.
bool IsEnemyOwnedHere(zk_uint16 enemyId);
bool IsEnemyOwnedHereWithHandOver(zk_uint16 enemyId);
