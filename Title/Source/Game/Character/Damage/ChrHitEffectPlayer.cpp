/*
 * Turns a resolved hit into visible effects, sounds and, for bullets, a follow-up bullet request.
 * PlayHitEffects has the resolver translate the request into a reaction set, plays that set at the
 * hit, and may play a second set chosen from the attack power. Effects that must be tracked go
 * into the caller's kept list, while the rest and the sounds are started and let go. The effect
 * system, sound playback and bullet manager are passed in on each call and may be null, which
 * skips their part.
 */
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sound/SoundObject.h"

#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrHitEffectPlayerDetail {

// Category and wind mode of the effects made at a matrix (drawn in the second view too).
constexpr zk_uint32 kCategory = 2;
constexpr zk_uint8 kWindMode = 4;

Matrix44 EffectMatrix(const ChrHitEffectPlace& place) {
    return HitEffectOrientation(place.centre, place.hitPosition, place.hitDirection);
}

// Effects and sounds are handled independently, so an effect system that is not ready does not
// silence the hit. The counts cover what was actually started, not what the set asked for.
ChrHitEffectsPlayed PlayOnce(ChrKeptHitEffects& kept, const ChrHitEffectRequest& request,
                             const ChrHitEffectPlace& place, const ChrDamageEffectResolver& resolver,
                             RaveloSfxSystem* effects, Sound::SoundPlayback* sounds) {
    const HitReactionSet set = resolver.Resolve(request);
    ChrHitEffectsPlayed played;
    zk_int32& created = played.effects;
    if (effects && effects->IsReady()) {
        const Matrix44 matrix = EffectMatrix(place);
        Matrix44 inverse;
        // The inverse of the world matrix takes the hit position into that matrix's local space,
        // and the result is stored with each kept handle. InverseRigid suits a matrix of rotation
        // and translation only, so the world matrix must carry no scale.
        Matrix44::InverseRigid(&inverse, &place.world);
        Vector4 local;
        Vector4::Transform(&local, &place.hitPosition, &inverse);
        local.w = 1.0f;
        for (const HitReactionSet::EffectEntry& entry : set.effects) {
            // A negative id marks an entry without an effect.
            if (entry.effectId < 0) continue;
            // Flagged entries need a handle so that they can be kept; the others are created
            // without one and only counted.
            if (entry.flag != 0) {
                FX4CG::FXCGSfxCtrl handle;
                effects->CreateSfxAtMatrix(&handle, entry.effectId, matrix, kCategory, kWindMode, false);
                // An empty handle means that nothing was created, so it is neither kept nor
                // counted.
                if (handle.IsEmpty()) continue;
                // The cast moves the handle into the list; the local one must not be used
                // afterwards.
                kept.Add(static_cast<FX4CG::FXCGSfxCtrl&&>(handle), local);
                ++created;
            } else if (effects->CreateSfxAtMatrix(nullptr, entry.effectId, matrix, kCategory, kWindMode,
                                                  false)) {
                ++created;
            }
        }
    }
    if (sounds) {
        // The sound objects are dropped at once: each sound runs on by itself.
        for (const HitReactionSet::SoundEntry& entry : set.sounds) {
            // The valid flag is tested first, so an invalid entry never reaches the sound system.
            if (entry.valid && !sounds->PlaySoundAt(entry.sound, place.hitPosition, Sound::kGroupGame).IsEmpty())
                ++played.sounds;
        }
    }
    return played;
}

}  // namespace ChrHitEffectPlayerDetail

ChrDamageEffectResolver::~ChrDamageEffectResolver() = default;

HitReactionSet ChrDamageEffectResolver::Resolve(const ChrHitEffectRequest& request) const {
    // The request's fields are the hit description's, in order.
    HitEffectDescription description;
    description.materialA = request.effectRow;
    description.level = request.effectKind;
    description.mode = request.attackKind;
    description.materialF = request.material;
    description.materialM = request.unset;
    description.materialD = request.secondMaterial;
    description.variant = request.materialByte;
    description.flagP = request.chance;
    description.flagQ = request.kill;
    description.soundKind = request.guardFlag;
    // Narrowed to a signed byte, so only values from -128 to 127 come through unchanged.
    description.adjust = static_cast<zk_int8>(request.last);
    HitReactionSet set;
    BuildHitEffects(set, description);
    return set;
}

ChrHitEffectsPlayed ChrHitEffects::PlayHitEffects(ChrKeptHitEffects& kept, const ChrHitEffectRequest& request,
                                                  const ChrHitEffectPlace& place, const ChrAttackPower& power,
                                                  const ChrDamageEffectResolver& resolver,
                                                  RaveloSfxSystem* effects, Sound::SoundPlayback* sounds) {
    ChrHitEffectsPlayed played = ChrHitEffectPlayerDetail::PlayOnce(kept, request, place, resolver, effects, sounds);
    // The second round is only for hits whose root owner is of the player class, and effect row 1
    // never gets one.
    if (request.effectRow == 1 || !place.rootOwnerPlayerClass) return played;
    const zk_int32 code = PickExtraEffectCode(power, request.effectRow);
    // A negative code means that the attack power calls for no extra effect.
    if (code < 0) return played;
    // Everything but the row and the second material carries over from the first request, so both
    // rounds describe the same hit at the same place.
    ChrHitEffectRequest extra = request;
    extra.effectRow = code;
    extra.secondMaterial = 1;
    const ChrHitEffectsPlayed more = ChrHitEffectPlayerDetail::PlayOnce(kept, extra, place, resolver, effects, sounds);
    played.effects += more.effects;
    played.sounds += more.sounds;
    return played;
}

void ChrHitEffects::PlayBlockEffect(zk_int32 effectId, const ChrHitEffectPlace& place,
                                    RaveloSfxSystem* effects) {
    if (!effects || !effects->IsReady()) return;
    Matrix44 matrix = ChrHitEffectPlayerDetail::EffectMatrix(place);
    // Keeps the orientation derived from the hit but moves the effect to the centre, since row 3
    // holds the translation.
    matrix.row[3] = Vector4{place.centre.x, place.centre.y, place.centre.z, 1.0f};
    (void)effects->CreateSfxAtMatrix(nullptr, effectId, matrix, ChrHitEffectPlayerDetail::kCategory,
                                     ChrHitEffectPlayerDetail::kWindMode, false);
}

// True means that a request was handed over; the outcome of the spawn itself is not examined. Hits
// not made by a bullet, and bullets without a follow-up link, are refused.
bool ChrHitEffects::SpawnHitBullet(const ChrHitBulletSource& source, BulletManager* bullets) {
    if (!bullets || !source.attackerIsBullet || !source.hasFollowUpLink) return false;
    BulletManager::FollowUpBulletRequest request;
    request.owner = source.owner;
    request.dummyPolyId = source.dummyPolyId;
    request.position = source.hitPosition;
    if (source.guardReaction) {
        // Guard side 1 gives kind 3, side 2 gives kind 2 and any other side 0. A guard reaction
        // takes precedence, so staggerThrough matters only without one.
        request.kind = source.guardSide == 1 ? 3 : source.guardSide == 2 ? 2 : 0;
    } else {
        request.kind = source.staggerThrough ? 1 : 0;
    }
    request.material = source.material;
    request.bulletWord = source.bulletWord;
    request.direction = source.followUpDirection;
    bullets->SpawnFollowUpBullet(request);
    return true;
}
