// Turns a character's attack requests into hit volumes: the chain of damage rows of a request
// becomes spheres and capsules on dummy polygons of the character's own model or of the swinging
// equipment model, registered with the game's attack-hit manager under one attack serial, with
// trace effects on the swing. Update moves the volumes and effects with the animated model;
// EndAttack and EndAll remove them. It never decides when an attack starts or ends.
//
// Contract: main thread only (the character update). At most 16 volumes and 6 effects are held;
// every held hit id is registered with the manager. StartAttack costs one manager registration
// per volume plus an ordered set of visited rows on the temporary heap; Update is O(volumes +
// effects) dummy-polygon look-ups.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class ChrAttackOwner;
struct AttackHitDesc;
struct AttackRequest;

// The source of a volume: none, the character's own model, or the equipment model of the slot.
enum : zk_uint8 { kAttackSourceNone = 0, kAttackSourceOwn = 1, kAttackSourceEquip = 2 };

struct AttackHitEntry {
    zk_int32 attackSerial = 0;
    zk_uint32 hitHandle = 0;
    zk_int32 sourceIndex = 0;
    zk_uint8 sourceKind = kAttackSourceNone;
    zk_uint8 dummyPolyId = 0;
    zk_uint8 isSecondHit = 0;
};

struct AttackEffectEntry {
    // Placement: at the dummy polygon, at the far end of the volume facing back, or a trail over
    // consecutive dummy polygons.
    static constexpr zk_uint8 kAtDummyPoly = 0;
    static constexpr zk_uint8 kAtFarEnd = 1;
    static constexpr zk_uint8 kTrail = 2;

    zk_int32 attackSerial = 0;
    FX4CG::FXCGSfxCtrl effect;
    zk_int32 sourceIndex = 0;
    // Row of "DamageSfxTraceDummyPolyColorParam" that picks dummy polygons by colour (0 none).
    zk_int32 colourRowId = 0;
    // The damage row's first-volume length, unscaled.
    zk_float32 length = 0.0f;
    zk_uint8 placement = kAtDummyPoly;
    zk_uint8 sourceKind = kAttackSourceNone;
    zk_uint8 dummyPolyId = 0;
};

// One volume as handed to the registration.
struct AttackHitSpec {
    zk_int32 damageParamId = 0;
    // 26 for a row's first volume, 30 for its second.
    zk_int32 hitKind = 0;
    zk_uint8 noOwnerGroup = 0;
    // 0 sphere, 1 capsule.
    zk_uint8 shape = 0;
    zk_float32 radius = 0.0f;
    zk_float32 length = 0.0f;
    // The row's float at 0x3C (the re-hit interval) and int at 0x08 (the group id).
    zk_float32 rowFloat = 0.0f;
    zk_int32 rowInt = 0;
    // 0 not equipment, 1 right, 2 left.
    zk_uint8 hand = 0;
    zk_uint32 linkedHandle = 0;
    HitDamageModifiers modifiers;
};

// A transform split into its parts: position (w 1), rotation quaternion and per-axis scale.
struct ChrBoneTransform {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 scale = {1.0f, 1.0f, 1.0f, 0.0f};
};

// A volume's shape before it is written into the registration.
struct AttackHitShape {
    zk_uint8 shape = 0;
    zk_float32 radius = 0.0f;
    Vector4 segmentStart = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 segmentEnd = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CharacterDamageCtrl {
public:
    static constexpr zk_uint32 kHitCapacity = 16;
    static constexpr zk_uint32 kEffectCapacity = 6;
    static constexpr zk_int32 kFirstHitKind = 26;
    static constexpr zk_int32 kSecondHitKind = 30;
    // Request counter of the status record that pauses second volumes.
    static constexpr zk_int32 kSecondHitPauseCounter = 60;

    explicit CharacterDamageCtrl(ChrAttackOwner* owner);
    // Destroys the effect handles; hit registrations are EndAll's.
    virtual ~CharacterDamageCtrl();
    CharacterDamageCtrl(const CharacterDamageCtrl&) = delete;
    CharacterDamageCtrl& operator=(const CharacterDamageCtrl&) = delete;

    // World transform of the model bone (negative: the owner's own transform).
    virtual ChrBoneTransform GetBoneTransform(zk_int32 boneIndex) const;
    // Part 0 "Sword" else "R_Hand_Sword" (neither: the identity); 1-6 the hand, forearm and foot
    // bones (absent: the owner's transform); other parts the owner's transform.
    virtual ChrBoneTransform GetPartTransform(zk_int32 part) const;
    // Entry of the owner model's world pose array (none, or negative: the owner's transform).
    virtual ChrBoneTransform GetPoseTransform(zk_int32 index) const;
    // Shape 0 a sphere, 1 a capsule; other shapes write nothing.
    virtual void SetHitShape(const AttackHitShape& shape, AttackHitDesc* registration) const;

    // The serial of the request's volumes; 0, no serial used, when its first row does not exist.
    zk_int32 StartAttack(const AttackRequest& request);
    // letFinish: the manager marks the volumes finished and drops them itself; else at once.
    void EndAttack(zk_int32 serial, bool letFinish);
    void EndAll();
    bool IsAttackActive(zk_int32 serial) const;
    void Update();
    // The dummy polygon's world matrix (true), or the owner's world matrix (false).
    bool GetDummyPolyTransform(Matrix44* out, zk_uint8 sourceKind, zk_int32 dummyPolyId, zk_int32 sourceIndex,
                               zk_int32 colourRowId);

    const ZKUT::ZKFixedVector<AttackHitEntry, kHitCapacity>& GetHits() const { return m_hits; }
    const ZKUT::ZKFixedVector<AttackEffectEntry, kEffectCapacity>& GetEffects() const { return m_effects; }
    zk_int32 GetNextSerial() const { return m_nextSerial; }

private:
    zk_uint32 RegisterHit(const AttackHitSpec& spec, const Matrix44& matrix);
    bool FindColouredDummyPoly(Matrix44* out, zk_uint8 sourceKind, zk_int32 dummyPolyId, zk_int32 sourceIndex,
                               zk_uint32 colour);
    void StartTraceEffect(const zk_uint8* row, zk_int32 serial, zk_uint8 sourceKind, zk_int32 sourceIndex,
                          zk_int32 chainIndex, const Matrix44& firstMatrix);
    void UpdateTrailEffect(AttackEffectEntry& entry);
    void StopEffect(AttackEffectEntry& entry);
    ChrBoneTransform OwnerTransform() const;

    ChrAttackOwner* m_owner;
    ZKUT::ZKFixedVector<AttackHitEntry, kHitCapacity> m_hits;
    ZKUT::ZKFixedVector<AttackEffectEntry, kEffectCapacity> m_effects;
    zk_int32 m_nextSerial = 1;
};
