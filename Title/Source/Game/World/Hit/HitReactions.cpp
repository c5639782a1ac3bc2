/*
 * Turns damage parameter ids and finished hits into rows, modifier values, sounds and effects. The
 * row functions go through Container, and AddDamageParamValues and DescribeDamageParamHit follow a
 * damage row's control id to a second row. The sound and effect functions take a reaction set that
 * is already built and play its usable entries. Managers are looked up anew on each call, so a
 * missing one means a null, a default or a skipped step.
 */
#include "Title/Source/Game/World/Hit/HitReactions.h"

#include <cmath>

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

namespace HitReactionsDetail {

constexpr zk_float32 kEpsilon = 1.1920929e-7f;

DamageParamContainer* Container() {
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game ? game->GetAttackHitManager() : nullptr;
    return hits ? &hits->GetDamageParams() : nullptr;
}

bool Near(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 ex, zk_float32 ey, zk_float32 ez) {
    return std::fabs(x - ex) <= kEpsilon && std::fabs(y - ey) <= kEpsilon && std::fabs(z - ez) <= kEpsilon;
}

// v turned by angle about the unit axis k (Rodrigues' formula), w kept.
Vector4 Rotate(const Vector4& v, const Vector4& k, zk_float32 c, zk_float32 s) {
    // k must have unit length. The angle comes as its cosine and sine, so one pair serves all
    // three rows. A quarter turn (c 0, s 1) of (0, 1, 0) about (1, 0, 0) gives (0, 0, 1).
    const zk_float32 dot = k.x * v.x + k.y * v.y + k.z * v.z;
    const zk_float32 cx = k.y * v.z - k.z * v.y;
    const zk_float32 cy = k.z * v.x - k.x * v.z;
    const zk_float32 cz = k.x * v.y - k.y * v.x;
    return {v.x * c + cx * s + k.x * dot * (1.0f - c), v.y * c + cy * s + k.y * dot * (1.0f - c),
            v.z * c + cz * s + k.z * dot * (1.0f - c), v.w};
}

}  // namespace HitReactionsDetail

const void* FindDamageParamRow(zk_int32 id) {
    DamageParamContainer* container = HitReactionsDetail::Container();
    // The id is tested while still signed: after the cast, -1 would be looked up as 4294967295.
    if (!container || id <= 0) return nullptr;
    return container->FindDamageParam(static_cast<zk_uint32>(id));
}

const void* FindDamageSubParamRow(zk_int32 id) {
    DamageParamContainer* container = HitReactionsDetail::Container();
    if (!container || id <= 0) return nullptr;
    return container->FindDamageCtrlParam(static_cast<zk_uint32>(id));
}

bool HasDamageParamRow(zk_int32 id) {
    return FindDamageParamRow(id) != nullptr;
}

bool AddDamageParamValues(HitDamageModifiers* modifiers, zk_int32 id) {
    using namespace HitReactionsDetail;
    if (!modifiers || id <= 0) return false;
    const void* row = FindDamageParamRow(id);
    if (!row) return false;
    // Not null here, since the damage row came through it. Both rows are found before the first
    // write, so a false answer leaves the block as it was.
    DamageParamContainer* container = Container();
    const void* control =
        container->FindDamageCtrlParam(static_cast<zk_uint32>(ReadRow(row, DamageParamRow::kControlId)));
    if (!control) return false;
    for (zk_uint32 i = 0; i < 3; ++i) {
        const zk_uint8 kind = ReadRow(row, DamageParamRow::kAddedValueKinds.At(i));
        // A kind of 13 or more would index past the array, so its slot is passed over. Slots of
        // the same kind add up: 10 and 5 for kind 2 raise additive[2] by 15.
        if (kind >= HitDamageModifiers::kDamageKindCount) continue;
        const zk_int32 value = ReadRow(row, DamageParamRow::kAddedValues.At(i));
        // Summed in double, which holds each 32-bit value exactly, so rounding to float happens
        // once, at the end.
        modifiers->additive[kind] = static_cast<zk_float32>(static_cast<double>(modifiers->additive[kind]) +
                                                            static_cast<double>(value));
    }
    // Replaced, not combined: after several calls the id comes from the last one that succeeded,
    // while the additive values hold the sum.
    modifiers->id = ReadRow(control, DamageCtrlParamRow::kReactionId);
    return true;
}

HitEffectDescription DescribeDamageParamHit(zk_int32 strikingDamageParamId, zk_int32 struckDamageParamId) {
    (void)struckDamageParamId;
    HitEffectDescription description;
    const void* row = FindDamageParamRow(strikingDamageParamId);
    if (row == nullptr) return description;
    description.materialA = ReadRow(row, DamageParamRow::kEffectRow);
    description.level = ReadRow(row, DamageParamRow::kEffectKind);
    // A missing control row leaves the mode at its default but keeps the two values read above.
    if (const void* control = FindDamageSubParamRow(ReadRow(row, DamageParamRow::kControlId)))
        // The control row's first byte, read signed, is the hit's attack kind.
        description.mode = static_cast<zk_int8>(ReadRow(control, DamageCtrlParamRow::kDamageKind));
    return description;
}

void PlayHitSounds(const HitReactionSet& set, const Vector4& position) {
    // The two halves are independent: without sound playback the AI is still told, and the other
    // way round.
    if (Sound::SoundPlayback* sounds = Sound::GetSoundPlayback()) {
        for (const HitReactionSet::SoundEntry& entry : set.sounds) {
            // The sound object is dropped at once: the sound runs on by itself.
            if (entry.valid) (void)sounds->PlaySoundAt(entry.sound, position, Sound::kGroupGame);
        }
    }
    GameWorld* game = GetGameWorld();
    if (AiManager* ai = game ? game->GetAiManager() : nullptr) {
        for (zk_int32 id : set.aiSoundIds) {
            // Ids are offsets from the set's base: base 100 and id 3 report sound 103. 0 is a
            // valid offset, a negative one is skipped.
            if (id >= 0) ai->AddSound(set.source, position, set.baseId + id, set.range);
        }
    }
}

void PlayDefaultHitSound(const Vector4& position) {
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    if (!sounds) return;
    AppSoundID id;
    id.SetCharacterCommonId(false);
    (void)sounds->PlaySoundAt(id, position, Sound::kGroupGame);
}

bool IsWallHit(const HitDamageInfo& info) {
    if (info.target.GetKind() != kGameEntityHandleMapHit) return false;
    // Without a normal, y counts as 1, straight up, so such a contact is never a wall.
    const zk_float32 y = (info.contact.flags & PXBulletHitEvent::kHasNormal) ? info.contact.normal.y : 1.0f;
    // s is about 0.707. A unit normal with y 0.5 or -0.5 is a wall, so overhangs count, and one
    // with y 0.9 is not.
    const zk_float32 s = std::sin(0.7853981852531433f);
    return -s <= y && y <= s;
}

void SpawnHitEffects(const HitReactionSet& set, const HitDamageInfo& info) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game ? game->GetSfxSystem() : nullptr;
    AttackHitManager* hits = game ? game->GetAttackHitManager() : nullptr;
    if (!effects || effects->GetSwitchByte() != 1 || !hits) return;
    const Matrix44 transform = HitEffectOrientation(hits->GetHitPosition(info.record.hitId),
                                                    info.contact.position, info.contact.normal);
    for (const HitReactionSet::EffectEntry& entry : set.effects) {
        // The effect plays on by itself; its handle is dropped at once.
        if (entry.effectId >= 0)
            (void)effects->CreateSfxAtMatrix(nullptr, entry.effectId, transform, 2, 4, false);
    }
}

Matrix44 HitEffectOrientation(const Vector4& from, const Vector4& to, const Vector4& normal) {
    using namespace HitReactionsDetail;
    Matrix44 out = Matrix44::Identity();
    const Vector4 d = {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
    // These cases keep the identity axes. With a zero difference, the division by length below
    // would give NaN; with a normal straight up, as on a level floor, the effect stays upright
    // whichever side the hit came from.
    const bool plain = Near(d.x, d.y, d.z, 0.0f, 0.0f, 0.0f) || Near(d.x, d.y, d.z, 0.0f, 1.0f, 0.0f) ||
                       Near(d.x, d.y, d.z, 0.0f, -1.0f, 0.0f) ||
                       Near(normal.x, normal.y, normal.z, 0.0f, 1.0f, 0.0f);
    if (!plain) {
        const zk_float32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const Vector4 direction = {d.x / length, d.y / length, d.z / length, 0.0f};
        // Only the axes are wanted from the look-at, so it is built at the origin; the translation
        // is set at the end.
        const Vector4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
        Matrix44::FromPositionDirection(&out, &origin, &direction);
        // The smallest turn of the look-at's up axis onto the normal, applied to all three axes.
        const Vector4 up = out.row[1];
        // The cross product of up and normal is the axis of the turn. Up (0, 1, 0) and normal (1,
        // 0, 0) give (0, 0, -1), and a quarter turn about it brings up onto the normal.
        Vector4 axis = {up.y * normal.z - up.z * normal.y, up.z * normal.x - up.x * normal.z,
                        up.x * normal.y - up.y * normal.x, 0.0f};
        const zk_float32 axisLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const zk_float32 upLength = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
        const zk_float32 nLength = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        // When up and normal lie on one line, the cross product is zero and names no axis; the
        // look-at axes then stay as they are.
        if (axisLength > 0.0f && upLength > 0.0f && nLength > 0.0f) {
            axis = {axis.x / axisLength, axis.y / axisLength, axis.z / axisLength, 0.0f};
            zk_float32 cosine = (up.x * normal.x + up.y * normal.y + up.z * normal.z) / (upLength * nLength);
            // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
            cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
            const zk_float32 angle = std::acos(cosine);
            const zk_float32 c = std::cos(angle);
            const zk_float32 s = std::sin(angle);
            for (zk_int32 i = 0; i < 3; ++i) out.row[i] = Rotate(out.row[i], axis, c, s);
        }
    }
    // Set in the plain case as well, so the effect sits at the contact even when its axes were not
    // turned.
    out.row[3] = {to.x, to.y, to.z, 1.0f};
    return out;
}

bool GetGroundMaterial(zk_int32 id, zk_int32* firstValue, zk_int32* secondValue, zk_uint8* effectId) {
    using namespace HitReactionsDetail;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* row = characters ? characters->GetGroundMaterialParam(id) : nullptr;
    // The outputs stay unwritten on false, so callers must not rely on them then.
    if (!row) return false;
    if (firstValue) *firstValue = DamageRowFields::I32(row, 0);
    if (secondValue) *secondValue = DamageRowFields::I32(row, 4);
    if (effectId) *effectId = DamageRowFields::U8(row, 16);
    return true;
}

zk_float32 GetPlayerCommonValue() {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* row = characters ? characters->GetPlayerCommonParam() : nullptr;
    // A stored 0 and a missing row give the same answer.
    return row ? DamageRowFields::F32(row, 308) : 0.0f;
}
