// A collision's damage interface: whether an attack that touches the collision is stopped or
// deflected, which material the hit has, and the hit sound and bullet reaction that follow.
//
// Everything the component asks of the rest of the game goes through MapHitDamageServices: the
// default reaches the game's damage tables, map manager, bullets and bullet manager, character
// manager, characters and physics world;
// tests install a recording one. Rows shorter than the bytes the component reads count as absent.
//
// Contract: main thread only; every operation is O(1) apart from one ray cast and the row searches.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapEntity;
struct HitDamageInfo;
struct HitDamageResult;

// A parameter row and the bytes it holds (null and 0 for none).
struct MapHitRow {
    const void* data = nullptr;
    zk_size_t bytes = 0;
};

// What a bullet attacker still holds when its hit touches a collision.
struct MapHitBullet {
    // The bullet's owner handle word.
    zk_uint32 owner = 0;
    // The bullet has a transform (a motion); its rotation as a unit quaternion.
    bool hasTransform = false;
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    // The bullet's row id (its hit effect's).
    zk_int32 bulletParamId = 0;
};

// A material's hit values from the character manager's material table.
struct MapHitMaterialValues {
    zk_int32 first = 1;
    zk_int32 second = 1;
    zk_uint8 flag = 0;
};

// The reaction a bullet is asked to play where it struck a collision: the material's first hit
// value, the bullet's owner word, row id and rotation, the hit point and the hit material.
struct MapHitBulletRequest {
    GameEntityHandle collision;
    zk_int32 value = 0;
    zk_uint32 owner = 0;
    Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 bulletParamId = 0;
    zk_int32 material = 0;
};

// What a ray from a hit surface met.
struct MapHitRayResult {
    bool hit = false;
    // The collision entity (entity kind 2) the ray hit, else null.
    const MapEntity* collision = nullptr;
    // The material id at the ray's shape key could be read.
    bool hasMaterial = false;
    zk_int32 material = 0;
};

class MapHitDamageServices {
public:
    virtual ~MapHitDamageServices();
    virtual MapHitRow FindDamageRow(zk_int32 id);
    virtual MapHitRow FindControlRow(zk_int32 id);
    // The AreaParam row of the area the map manager's observed entity stands in.
    virtual MapHitRow GetObserverAreaRow();
    // False when the handle names no bullet that still exists.
    virtual bool FindBullet(GameEntityHandle attacker, MapHitBullet* out);
    // The bullet does not react to a special collision (hit kind 40) or to an ordinary one.
    virtual bool BulletIgnoresHit(GameEntityHandle bullet, bool special);
    // False when the handle names no character.
    virtual bool FindCharacterPosition(GameEntityHandle attacker, Vector4* out);
    // Collision hits at most this far above the attacker count as low: the character manager's
    // limit, 0 without a character manager.
    virtual zk_float32 GetHitHeightLimit();
    // False when the table has no values for the material (the caller keeps its defaults).
    virtual bool GetMaterialHitValues(zk_int32 material, MapHitMaterialValues* out);
    // The hit record asks for hit effects.
    virtual bool AsksForEffects(const HitDamageInfo& hit);
    // The material id of the struck shape at the hit's shape key: false without a shape key, when
    // the contact names no body or its material cannot be read.
    virtual bool ReadHitMaterial(const HitDamageInfo& hit, zk_int32* material);
    // A ray of collision filter 31 from `from` along `displacement`.
    virtual MapHitRayResult CastRay(const Vector4& from, const Vector4& displacement);
    virtual void DispatchHitSound(const void* damageRow, const void* controlRow, const HitDamageInfo& hit,
                                  const MapHitMaterialValues& values, zk_int32 strength, zk_float32 range);
    // The bullet manager leaves the bullet's hit effect at the point (nothing without one).
    virtual void AddBulletMapHit(const MapHitBulletRequest& request);
};

// Null restores the default.
void SetMapHitDamageServices(MapHitDamageServices* services);
MapHitDamageServices& GetMapHitDamageServices();

class MapHitDamageComponent : public GameEntityDamageInterface {
public:
    // The hit kind of a special collision (the layout part's collision kind).
    static constexpr zk_int32 kSpecialHitKind = 40;
    // Attack kinds that a collision takes as handled at once.
    static constexpr zk_int32 kDirectAttackKinds[3] = {26, 27, 45};
    // How far in front of the surface the material ray starts, and its length.
    static constexpr zk_float32 kRayLift = 0.3f;
    static constexpr zk_float32 kRayLength = 1.0f;
    static constexpr zk_uint32 kRayFilterInfo = 31;
    static constexpr zk_float32 kHitSoundRange = 20.0f;
    // Result kinds: no effect, handled, stopped.
    static constexpr zk_int32 kResultNone = 0;
    static constexpr zk_int32 kResultHandled = 1;
    static constexpr zk_int32 kResultStopped = 3;

    MapHitDamageComponent() : GameEntityDamageInterface(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    void OnDamage(HitDamageResult* result, const HitDamageInfo* hit) override;
    zk_int32 GetHitMaterial(const HitDamageInfo& hit) const;
    // The owner is a map entity whose layout part's collision kind is 40.
    bool IsSpecialHit() const;
    bool CanBeHitBy(const HitDamageInfo& hit) const;
    void ReportHitSound(zk_int32 resultKind, const HitDamageInfo& hit) const;
    // False when the bullet has no transform.
    bool ReportBulletHit(const MapHitBullet& bullet, const HitDamageInfo& hit) const;

    // The attack kind of the hit (its damage control row's signed byte 0); 0 without the rows.
    static zk_int32 GetAttackKind(const HitDamageInfo& hit);
};

void RegisterMapHitDamageComponent();
