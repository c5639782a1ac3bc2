// The free damage-parameter operations that character controllers, map objects and bullets share:
// row look-ups through the attack-hit manager's damage parameter container, damage values added
// into a modifier block, the small reactions that follow a hit (sounds, effects oriented at the
// contact, the wall test) and two reads of character parameter tables.
//
// Each reaches the attack-hit manager through the game manager and answers nothing, null or false
// when either is absent. Main thread only; every operation is O(1) but for the row searches.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Sound/SoundHitEffects.h"

class GameEntity;
struct HitDamageInfo;
struct HitDamageModifiers;

// The damage row of the id (by its range); null for ids 0 or below.
const void* FindDamageParamRow(zk_int32 id);
// The "DamageCtrlParam" row of the id; null for ids 0 or below.
const void* FindDamageSubParamRow(zk_int32 id);
// Whether the id names a damage row; false for ids 0 or below.
bool HasDamageParamRow(zk_int32 id);
// Adds the damage row's three values (those whose kind is below 13) to the modifiers' additive
// values of their kinds and sets the modifiers' id to the control row's modifier id. False, and
// nothing changed, for ids 0 or below or when the damage row or its control row is missing.
bool AddDamageParamValues(HitDamageModifiers* modifiers, zk_int32 id);
// The hit description of a hit between two damage parameters (a hit striking a bullet): the
// striking row's effect row (word 80) and level (byte 79), and its control row's attack kind
// (signed byte 0) as the mode. Zeros for what a row lacks.
HitEffectDescription DescribeDamageParamHit(zk_int32 strikingDamageParamId, zk_int32 struckDamageParamId);
// Plays the set's valid sounds at the position (game group, the sound objects dropped) and tells
// the AI manager of its AI sounds.
void PlayHitSounds(const HitReactionSet& set, const Vector4& position);
// Plays the sound "c000007777" at the position.
void PlayDefaultHitSound(const Vector4& position);
// True when the target is a map hit and its contact normal lies within 45 degrees of horizontal.
bool IsWallHit(const HitDamageInfo& info);
// Creates the set's effects at the contact, oriented by HitEffectOrientation from the hit's volume
// position, the contact position and the contact normal.
void SpawnHitEffects(const HitReactionSet& set, const HitDamageInfo& info);
// The identity turned to look from `from` towards `to` and then to stand on the normal, unless
// to - from is zero or straight up or down or the normal is straight up; the translation is `to`
// (w 1).
Matrix44 HitEffectOrientation(const Vector4& from, const Vector4& to, const Vector4& normal);
// The "GroundMaterialParam" row of the id: its 32-bit values at 0 and 4 and its effect id (the
// byte at 16). Null outputs are skipped.
bool GetGroundMaterial(zk_int32 id, zk_int32* firstValue, zk_int32* secondValue, zk_uint8* effectId);
// The float at byte 308 of the first "PlayerCommonParam" row; 0 when absent.
zk_float32 GetPlayerCommonValue();
