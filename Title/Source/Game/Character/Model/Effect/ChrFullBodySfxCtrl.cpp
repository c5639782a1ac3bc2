/*
 * Turns one parameter row into a set of delayed effects, one per kept skeleton bone, and carries
 * them along while they play. Init has to run first, because ApplyRow draws its bones from the
 * points gathered there; with no points a row can still play its sound. ApplyRow only queues
 * entries, with clocks at or below zero, and Update later creates the effects, moves them and
 * drops the finished ones. Entries of all keys share one packed array, so removal shifts later
 * entries down and a loop that removes must not advance its index.
 */
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"

#include <algorithm>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace ChrFullBodySfxCtrlDetail {

struct BoneGroup {
    const zk_wchar* name;
    zk_uint8 groups;
};

// In the order the names are tried.
constexpr BoneGroup kBoneGroups[ChrFullBodySfxCtrl::kBoneNameCount] = {
    {u"Head", ChrFullBodySfxCtrl::kHead},          {u"Spine", ChrFullBodySfxCtrl::kSpine},
    {u"L_UpperArm", ChrFullBodySfxCtrl::kLeftArm}, {u"R_UpperArm", ChrFullBodySfxCtrl::kRightArm},
    {u"L_Calf", ChrFullBodySfxCtrl::kLeftLeg},     {u"L_Foot", ChrFullBodySfxCtrl::kLeftLeg},
    {u"R_Calf", ChrFullBodySfxCtrl::kRightLeg},    {u"R_Foot", ChrFullBodySfxCtrl::kRightLeg},
    {u"L_Hand", ChrFullBodySfxCtrl::kLeftHand},    {u"R_Hand", ChrFullBodySfxCtrl::kRightHand},
};

// The group each leave-out byte of the row names, in byte order.
constexpr zk_uint8 kLeaveOutGroups[ChrFullBodySfxParamRow::kLeaveOutCount] = {
    ChrFullBodySfxCtrl::kHead,     ChrFullBodySfxCtrl::kSpine,    ChrFullBodySfxCtrl::kRightArm,
    ChrFullBodySfxCtrl::kLeftArm,  ChrFullBodySfxCtrl::kRightHand, ChrFullBodySfxCtrl::kLeftHand,
    ChrFullBodySfxCtrl::kRightLeg, ChrFullBodySfxCtrl::kLeftLeg,
};

// Exact, case-sensitive comparison. A null name matches nothing, not even another null, so unnamed
// bones never become attach points.
bool SameName(const zk_wchar* a, const zk_wchar* b) {
    if (a == nullptr || b == nullptr) return false;
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The order key of a point at p: truncated, kept to its low 16 bits.
zk_uint16 OrderKey(zk_uint8 orderKind, const Vector4& p) {
    // The caller sorts larger keys first, so each formula decides which end starts. Kind 1 gives y
    // = 1.5 the key 1500 and y = 0.2 the key 200, so the higher bone leads; kind 0 subtracts y and
    // reverses that. Kinds 2 and 3 do the same for larger and smaller z. The factor 1000 keeps
    // three decimals through the truncation.
    zk_float32 value = 0.0f;
    switch (orderKind) {
        case 0: value = (9999.9f - p.y) * 1000.0f; break;
        case 1: value = p.y * 1000.0f; break;
        case 2: value = (p.z + 1000.0f) * 1000.0f; break;
        case 3: value = (9999.9f - (p.z + 1000.0f)) * 1000.0f; break;
        default: return 0;
    }
    // Out-of-range and NaN positions (a broken pose) order as 0 rather than convert undefinedly.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    // The signed step comes first because converting a negative float straight to an unsigned type
    // is undefined; this way -100 becomes 65436.
    return static_cast<zk_uint16>(static_cast<zk_uint32>(static_cast<zk_int32>(value)));
}

}  // namespace ChrFullBodySfxCtrlDetail

ChrFullBodySfxCtrl::~ChrFullBodySfxCtrl() { StopAll(); }

bool ChrFullBodySfxCtrl::Init(CharacterCtrlBase* character) {
    m_character = character;
    m_pointCount = 0;
    ModelBonePose* pose = character ? character->GetBonePose() : nullptr;
    const MdlSkeleton* skeleton = character ? character->GetAnimatedSkeleton() : nullptr;
    // The pose's skeleton is the fallback when the character offers no animated one.
    if (skeleton == nullptr && pose != nullptr) skeleton = pose->GetSkeleton();
    if (skeleton == nullptr || skeleton->m_bones == nullptr) return true;
    for (zk_int32 bone = 0; bone < skeleton->m_boneCount && m_pointCount < kCapacity; ++bone) {
        for (const ChrFullBodySfxCtrlDetail::BoneGroup& group : ChrFullBodySfxCtrlDetail::kBoneGroups) {
            if (!ChrFullBodySfxCtrlDetail::SameName(skeleton->m_bones[bone].name, group.name)) continue;
            // Points are stored in skeleton order, which later decides ties between equal order
            // keys. The break below ends the name search, so a bone takes one slot at most.
            m_points[m_pointCount++] = AttachPoint{static_cast<zk_int16>(bone), group.groups};
            break;
        }
    }
    return true;
}

void ChrFullBodySfxCtrl::ApplyParamRow(zk_uint8 key, zk_int32 rowId) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return;
    ApplyRow(key, characters->GetChrFullBodySfxParam(rowId));
}

void ChrFullBodySfxCtrl::ApplyRow(zk_uint8 key, const void* row) {
    if (row == nullptr) return;
    // Comes before the effect id is looked at, so a row with effect id 0 still ends what the key
    // was running. A null row has already returned and leaves the key untouched.
    Stop(key);
    const zk_int32 effectId = ReadRow(row, ChrFullBodySfxParamRow::kEffectId);
    if (effectId != 0) {
        // Collects the row's leave-out bytes into one mask of group bits. Byte order differs from
        // bit order: byte 2 set alone gives kRightArm (0x08), and byte 3 gives kLeftArm (0x04).
        zk_uint8 leftOut = 0;
        for (zk_int32 i = 0; i < ChrFullBodySfxParamRow::kLeaveOutCount; ++i)
            if (ReadRow(row, ChrFullBodySfxParamRow::kLeaveOut.At(i)) != 0)
                leftOut |= ChrFullBodySfxCtrlDetail::kLeaveOutGroups[i];
        const zk_uint8 orderKind = ReadRow(row, ChrFullBodySfxParamRow::kOrderKind);
        ModelBonePose* pose = m_character ? m_character->GetBonePose() : nullptr;

        struct Ordered {
            zk_uint16 key;
            zk_int16 bone;
        };
        Ordered ordered[kCapacity];
        zk_int32 count = 0;
        for (zk_int32 i = 0; i < m_pointCount; ++i) {
            if ((m_points[i].groups & leftOut) != 0) continue;
            // Without a usable pose the point keeps the origin, so such bones share one key and
            // stay in skeleton order.
            Vector4 p{0.0f, 0.0f, 0.0f, 1.0f};
            if (pose != nullptr && static_cast<zk_uint32>(m_points[i].bone) < pose->GetBoneCount())
                p = pose->GetWorldMatrix(m_points[i].bone).translation;
            ordered[count++] = Ordered{ChrFullBodySfxCtrlDetail::OrderKey(orderKind, p), m_points[i].bone};
        }
        // Largest key first. The sort must be stable: an order kind of 4 or more gives every point
        // key 0, and the bones then start in skeleton order.
        std::stable_sort(ordered, ordered + count, [](const Ordered& a, const Ordered& b) { return a.key > b.key; });

        // The spread is divided by the count of kept bones, not by the gaps between them. With 2.0
        // seconds and 4 bones the step is 0.5, the clocks begin at 0, -0.5, -1.0 and -1.5, and the
        // last bone starts about 1.5 seconds in.
        const zk_float32 step = count > 0 ? ReadRow(row, ChrFullBodySfxParamRow::kSpreadTime) / count : 0.0f;
        const zk_uint8 attachMode = ReadRow(row, ChrFullBodySfxParamRow::kAttachMode);
        // The capacity is shared by all keys. When it runs out, the points latest in the order get
        // no entry.
        for (zk_int32 i = 0; i < count && m_entryCount < kCapacity; ++i) {
            FullBodySfxEntry& entry = m_entries[m_entryCount++];
            entry.effect = FX4CG::FXCGSfxCtrl();
            entry.effectId = effectId;
            entry.key = key;
            entry.attachMode = attachMode;
            entry.alive = 0;
            entry.bone = ordered[i].bone;
            entry.clock = -static_cast<zk_float32>(i) * step;
        }
    }
    // Independent of the effect part: it also runs for effect id 0 or when every group is left
    // out. No handle is kept, so Stop does not end the sound.
    const zk_int32 soundId = ReadRow(row, ChrFullBodySfxParamRow::kSoundId);
    if (soundId != 0 && m_character != nullptr) {
        if (Sound::SoundPlayback* sounds = Sound::GetSoundPlayback()) {
            Vector4 position;
            m_character->GetPosition(&position);
            sounds->PlaySoundAt(Sound::SoundID(0, soundId), position, Sound::kGroupGame);
        }
    }
}

// Closes the gap while keeping the order of the rest. The index must be below m_entryCount, and
// the effect is not stopped here, so callers stop a running one first.
void ChrFullBodySfxCtrl::RemoveAt(zk_int32 index) {
    for (zk_int32 i = index; i + 1 < m_entryCount; ++i) m_entries[i] = m_entries[i + 1];
    --m_entryCount;
    // After the shift the last slot still holds a copy of its neighbour's handle; clearing it
    // leaves that handle with one entry only.
    m_entries[m_entryCount].effect = FX4CG::FXCGSfxCtrl();
    m_entries[m_entryCount] = FullBodySfxEntry{};
}

void ChrFullBodySfxCtrl::Stop(zk_uint8 key) {
    for (zk_int32 i = 0; i < m_entryCount;) {
        if (m_entries[i].key != key) {
            ++i;
            continue;
        }
        // The index stays put after the removal, because the next entry has moved into this slot.
        m_entries[i].effect.StopEffect();
        RemoveAt(i);
    }
}

// Leaves the character and the attach points alone, so rows can be applied again without another
// Init.
void ChrFullBodySfxCtrl::StopAll() {
    for (zk_int32 i = 0; i < m_entryCount; ++i) {
        m_entries[i].effect.StopEffect();
        m_entries[i].effect = FX4CG::FXCGSfxCtrl();
        m_entries[i] = FullBodySfxEntry{};
    }
    m_entryCount = 0;
}

bool ChrFullBodySfxCtrl::BoneWorldTransform(zk_int16 bone, zk_uint8 attachMode, Matrix44* out) const {
    ModelBonePose* pose = m_character ? m_character->GetBonePose() : nullptr;
    // The unsigned cast turns a bone of -1 into a huge number, so this one test rejects negative
    // and too large indices.
    if (pose == nullptr || static_cast<zk_uint32>(bone) >= pose->GetBoneCount()) return false;
    const BoneTransform& model = pose->GetWorldMatrix(bone);
    Matrix44 world;
    m_character->GetWorldMatrix(&world);
    Matrix44 local = Matrix44::Identity();
    Quaternion::SetRotationRows(model.rotation, &local);
    const zk_float32 scale[3] = {model.scale.x, model.scale.y, model.scale.z};
    // Scaling whole rows applies the scale along the bone's own axes, before its rotation.
    for (zk_int32 r = 0; r < 3; ++r) {
        local.row[r].x *= scale[r];
        local.row[r].y *= scale[r];
        local.row[r].z *= scale[r];
    }
    local.row[3] = Vector4{model.translation.x, model.translation.y, model.translation.z, 1.0f};
    // The pose is relative to the character, so the character's world matrix is applied after the
    // bone's own transform.
    const Matrix44 full = local.Multiply(&world);
    if (attachMode != 1) {
        *out = full;
        return true;
    }
    // The bone's place with the character's facing turned about the vertical only.
    Vector4 forward{world.row[2].x, 0.0f, world.row[2].z, 0.0f};
    Matrix44 facing = Matrix44::Identity();
    facing.FromForward(&forward);
    facing.row[3] = full.row[3];
    *out = facing;
    return true;
}

void ChrFullBodySfxCtrl::Update(zk_float32 dt) {
    CharacterModelCtrl* model = m_character ? m_character->GetCharacterModelCtrl() : nullptr;
    const bool shown = model != nullptr && !model->IsHidden();
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game ? game->GetSfxSystem() : nullptr;
    for (zk_int32 i = 0; i < m_entryCount;) {
        FullBodySfxEntry& entry = m_entries[i];
        // Clocks run while the model is hidden too. Entries whose delay passes meanwhile all start
        // together in the first update that shows the model.
        entry.clock += dt;
        if (!shown) {
            // The entry stays with alive cleared, which is what lets the effect be created anew
            // once the model shows.
            if (entry.alive) entry.effect.StopEffect();
            entry.alive = 0;
            ++i;
            continue;
        }
        if (entry.alive) {
            if (!entry.effect.IsEmitting()) {
                RemoveAt(i);
                continue;
            }
        }
        Matrix44 transform;
        // With no transform the entry is neither moved nor started, but it stays queued and is
        // tried again next update.
        if (BoneWorldTransform(entry.bone, entry.attachMode, &transform)) {
            if (entry.alive) {
                Matrix34 m;
                Matrix34::FromMatrix44(&m, &transform);
                entry.effect.SetMatrix(m);
            } else if (entry.clock > 0.0f) {
                if (effects != nullptr && effects->GetSwitchByte() == 1) {
                    PosQuat placement;
                    placement.FromMatrix(&placement, &transform);
                    effects->CreateSfx(&entry.effect, entry.effectId, placement, 0, 255, false);
                }
                // Set even when the effect system is missing or switched off, so creation is tried
                // once rather than every frame. The next shown update then asks the handle whether
                // it is emitting and removes the entry if not.
                entry.alive = 1;
            }
        }
        ++i;
    }
}
