// What a hit shows and spawns: its hit effects and sounds (some effects kept so that they follow
// the character), the block effect, and the follow-up bullet a bullet may leave where it hits.
//
// The damage effect resolver turns a hit-effect request into effect and sound ids; the effect
// system, the sound manager and the bullet manager are the game's (any may be absent: nothing of
// that kind happens). Every call is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

class BulletManager;
class ChrKeptHitEffects;
class RaveloSfxSystem;
namespace Sound {
class SoundPlayback;
}
struct ChrAttackPower;
struct ChrHitEffectRequest;

// The game world's damage effect resolver: up to six (effect id, keep) pairs and three sounds for
// a request. The base answers through the hit effect selection.
class ChrDamageEffectResolver {
public:
    virtual ~ChrDamageEffectResolver();
    // effects[i].flag non-zero: keep the effect.
    virtual HitReactionSet Resolve(const ChrHitEffectRequest& request) const;
};

// Where the hit landed and who made it.
struct ChrHitEffectPlace {
    // The character's world matrix and its centre (position raised by half the model height).
    Matrix44 world = Matrix44::Identity();
    Vector4 centre = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 hitPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 hitDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    // The sounds' owner: the attacking character's handle word, 0 when it is no character.
    zk_int32 soundOwner = 0;
    // The root owner character's ChrType column 0 is 2.
    bool rootOwnerPlayerClass = false;
};

// What SpawnHitBullet reads of the attacking bullet and the hit.
struct ChrHitBulletSource {
    bool attackerIsBullet = false;
    bool hasFollowUpLink = false;
    GameEntityHandle owner;
    zk_int32 dummyPolyId = -1;
    Vector4 hitPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    bool staggerThrough = false;
    bool guardReaction = false;
    zk_int32 guardSide = 0;
    zk_int32 material = 1;
    zk_int32 bulletWord = -1;
    Vector4 followUpDirection = {0.0f, 0.0f, 0.0f, 1.0f};
};

// What one hit showed: the effects created (an effect id no binder holds makes none) and the hit
// sounds started (a cue no loaded bank defines starts none).
struct ChrHitEffectsPlayed {
    zk_int32 effects = 0;
    zk_int32 sounds = 0;
};

namespace ChrHitEffects {
// Resolves and plays the request's effects and sounds; then, unless its first word is 1, for a
// player-class root owner once more with the code of the strongest further attack kind.
ChrHitEffectsPlayed PlayHitEffects(ChrKeptHitEffects& kept, const ChrHitEffectRequest& request,
                                   const ChrHitEffectPlace& place, const ChrAttackPower& power,
                                   const ChrDamageEffectResolver& resolver, RaveloSfxSystem* effects,
                                   Sound::SoundPlayback* sounds);
// One effect at the character's centre turned toward the hit, its handle released.
void PlayBlockEffect(zk_int32 effectId, const ChrHitEffectPlace& place, RaveloSfxSystem* effects);
// Only for a bullet with its follow-up link set; false when nothing was asked.
bool SpawnHitBullet(const ChrHitBulletSource& source, BulletManager* bullets);
}  // namespace ChrHitEffects
