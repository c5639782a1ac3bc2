// Effects a bullet leaves stuck at its hit: an arrow standing in a shield, a bolt in a wall. A
// hit's effect is named by the bullet's row and placed by the row's attach-effect variant; when
// the struck entity has a model the effect keeps following it (a dummy polygon of a kind, a bone,
// or the model itself) in one of at most 64 slots until its time runs out; without a model it is
// made once and ends by itself. The bullet manager owns one.
//
// Contract: main thread only. Spawn and Update are O(slots) plus one dummy-polygon collection per
// slot that follows a dummy polygon; nothing allocates apart from those collections (on the
// temporary heap).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class BulletManager;
class ModelCtrl;

// What the struck side hands the manager about one hit.
struct BulletHitEffectRecord {
    GameEntityHandle entity;
    // Negative: no bone.
    zk_int32 boneIndex = -1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    // The attach-effect variant, 0 to 3.
    zk_int32 variantIndex = 0;
    zk_int32 materialId = 0;
    zk_int32 bulletParamId = 0;
    // The bullet's forward axis at the hit.
    Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
};

class BulletHitEffectManager {
public:
    static constexpr zk_int32 kSlotCount = 64;
    // Bullet row fields.
    static constexpr zk_uint32 kRowEffect = 192;
    static constexpr zk_uint32 kRowDuration = 196;
    static constexpr zk_uint32 kRowPush = 200;
    static constexpr zk_uint32 kRowAttachParam = 204;
    static constexpr zk_uint32 kRowHorizontal = 208;
    // "BulletAttachParam" rows: four variants of 52 bytes.
    static constexpr zk_uint32 kVariantSize = 52;
    static constexpr zk_uint32 kAttachRowSize = 4 * kVariantSize;

    struct Slot {
        GameEntityHandle entity;
        Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
        FX4CG::FXCGSfxCtrl effect;
        // 0: a bone (or the model); else the dummy-polygon kind followed.
        zk_uint8 mode = 0;
        zk_int32 boneIndex = 0;
        zk_float32 remaining = 0.0f;
    };

    // The bullet rows come from the bullet manager (not owned).
    explicit BulletHitEffectManager(const BulletManager* bullets) : m_bullets(bullets) {}
    ~BulletHitEffectManager() { Clear(); }
    BulletHitEffectManager(const BulletHitEffectManager&) = delete;
    BulletHitEffectManager& operator=(const BulletHitEffectManager&) = delete;

    // Nothing without the bullet row, for a material whose "MaterialParam" row lacks bit 0x02,
    // without an enabled effect system or for effect id 0.
    void Spawn(const BulletHitEffectRecord& hit);
    // Slots whose effect ended go first; then the time runs, and a slot whose time ran out or whose
    // entity is gone stops its effect; the others follow their attachment.
    void Update(zk_float32 frameTime);
    // Every slot of the entity stops and goes.
    void RemoveOwner(GameEntityHandle entity);
    // Every slot stops and goes.
    void Clear();

    zk_int32 GetCount() const { return m_count; }
    const Slot& GetSlot(zk_int32 index) const { return m_slots[index]; }
    // The slot itself, whose effect handle the effect system may empty when the effect ends.
    Slot& GetSlot(zk_int32 index) { return m_slots[index]; }

    // The model of a struck entity: a character's model, a map object's bullet-slot model; null
    // for anything else.
    static ModelCtrl* ModelOf(GameEntityHandle entity);

private:
    void Remove(zk_int32 index);
    static void Stop(FX4CG::FXCGSfxCtrl& effect);
    // The slot's attachment base matrix on the model.
    static Matrix44 BaseMatrix(ModelCtrl* model, zk_uint8 mode, zk_int32 boneIndex);

    const BulletManager* m_bullets;
    Slot m_slots[kSlotCount];
    zk_int32 m_count = 0;
};
