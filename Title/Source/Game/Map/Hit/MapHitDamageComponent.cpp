/*
 * Resolves an attack that touches a collision: it decides between no effect, handled and stopped,
 * then sends out the hit sound and the bullet reaction. OnDamage drives this, first filtering
 * through CanBeHitBy, then branching on the attack kind, and both reports take their material from
 * GetHitMaterial. Game data is reached through the replaceable MapHitDamageServices, whose default
 * bodies come first. The component adds no fields of its own, so each method looks up the rows it
 * needs again from the hit's damage id.
 */
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"

#include <algorithm>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Map/MapReplaceableService.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace MapHitDamageDetail {
// The row when it holds the bytes up to `end`, else none.
const void* RowHolding(const MapHitRow& row, zk_size_t end) {
    // A row that is too short becomes null here, so later code needs one null test for both a
    // missing and a truncated row.
    return row.data != nullptr && row.bytes >= end ? row.data : nullptr;
}

// Requires the row to reach the end of whichever field lies further in, the hit flags or the
// overrides, so both can be read whatever their order.
const void* DamageRow(MapHitDamageServices& services, zk_int32 id) {
    return RowHolding(services.FindDamageRow(id),
                      std::max<zk_size_t>(DamageParamRow::kHitFlags.End(), DamageParamRow::kOverrides.End()));
}

// The control row is found through an id stored in the damage row, so without a damage row there
// is no control row either.
const void* ControlRow(MapHitDamageServices& services, const void* damageRow) {
    if (damageRow == nullptr) return nullptr;
    return RowHolding(services.FindControlRow(ReadRow(damageRow, DamageParamRow::kControlId)),
                      DamageCtrlParamRow::kDamageKind.End());
}

// The material id of the mesh piece at the key of the body that owns the collidable.
bool ReadBodyMaterial(const hkpCollidable* collidable, zk_int32 shapeKey, zk_int32* material) {
    const hkpRigidBody* body = hkpRigidBody::ownerOf(collidable);
    zk_uint8 record[4] = {0, 0, 0, 0};
    // Key -1 means no shape key and is refused before the cast to hkpShapeKey. On failure the
    // output keeps the caller's value.
    if (body == nullptr || shapeKey == -1 ||
        !GetMeshMaterial(body, static_cast<hkpShapeKey>(shapeKey), record))
        return false;
    *material = record[1];
    return true;
}
}  // namespace MapHitDamageDetail

// ---- The default services: the game's tables, managers, bullets, characters and physics world.

MapHitDamageServices::~MapHitDamageServices() = default;

MapHitRow MapHitDamageServices::FindDamageRow(zk_int32 id) {
    // The damage tables only hand out rows of at least their row size.
    const void* row = FindDamageParamRow(id);
    return MapHitRow{row, row != nullptr ? DamageParamContainer::kDamageRowSize : 0};
}

MapHitRow MapHitDamageServices::FindControlRow(zk_int32 id) {
    const void* row = FindDamageSubParamRow(id);
    return MapHitRow{row, row != nullptr ? DamageParamContainer::kDamageCtrlRowSize : 0};
}

// A missing game, map manager or row gives an empty MapHitRow, which makes GetHitMaterial fall
// back to the struck surface.
MapHitRow MapHitDamageServices::GetObserverAreaRow() {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    const void* row = maps != nullptr ? maps->GetObserverAreaParamRow() : nullptr;
    // The map tables only keep an AreaParam table whose rows hold every known field.
    return MapHitRow{row, row != nullptr ? AreaParamRow::kRowSize : 0};
}

bool MapHitDamageServices::FindBullet(GameEntityHandle attacker, MapHitBullet* out) {
    // The kind is tested before the handle is read as a bullet. A false return leaves the output
    // untouched.
    if (attacker.GetKind() != kGameEntityHandleBullet) return false;
    const BulletObject* bullet = attacker.GetBullet();
    if (bullet == nullptr) return false;
    *out = MapHitBullet();
    out->owner = bullet->GetOwner().GetWord();
    out->bulletParamId = bullet->GetBulletParamId();
    // A bullet without a motion is still found, but hasTransform stays false and ReportBulletHit
    // then refuses it.
    if (const BulletMotionBase* motion = bullet->GetMotion()) {
        const Matrix44 transform = motion->GetTransform();
        Matrix44::ToUnitQuaternion(&out->rotation, &transform);
        out->hasTransform = true;
    }
    return true;
}

bool MapHitDamageServices::BulletIgnoresHit(GameEntityHandle bullet, bool special) {
    // A handle of another kind is passed on as a null bullet; CanBeHitBy only asks after
    // FindBullet has succeeded.
    const BulletObject* object = bullet.GetKind() == kGameEntityHandleBullet ? bullet.GetBullet() : nullptr;
    return special ? BulletObject::IgnoresSpecialHit(object) : BulletObject::IgnoresMapHit(object);
}

bool MapHitDamageServices::AsksForEffects(const HitDamageInfo& hit) {
    // A secondary damage (from a linked hit, or a marked one) repeats no effect of the hit's own.
    return hit.primary != 0;
}

bool MapHitDamageServices::GetMaterialHitValues(zk_int32 material, MapHitMaterialValues* out) {
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* row = characters != nullptr ? characters->GetMaterialParam(material) : nullptr;
    // The row's real size is checked up to the hit flag before the fields are read.
    if (row == nullptr || out == nullptr ||
        characters->GetParamTable(ChrParamSlot::MaterialParam).GetRowBytes(row) < MaterialParamRow::kHitFlag.End())
        return false;
    const zk_int32 first = ReadRow(row, MaterialParamRow::kHitSoundKind);
    const zk_int32 second = ReadRow(row, MaterialParamRow::kHitMaterial);
    // Two zeros mean the table has nothing for this material, so the caller uses its defaults of
    // 1, 1 and 0. A single zero is kept as a real value.
    if (first == 0 && second == 0) return false;
    out->first = first;
    out->second = second;
    out->flag = ReadRow(row, MaterialParamRow::kHitFlag);
    return true;
}

zk_float32 MapHitDamageServices::GetHitHeightLimit() {
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // With a limit of 0, only a hit strictly above the attacker's position escapes being low.
    return characters != nullptr ? characters->GetHitHeightLimit() : 0.0f;
}

bool MapHitDamageServices::FindCharacterPosition(GameEntityHandle attacker, Vector4* out) {
    const CharacterCtrlBase* character = attacker.GetCharacter();
    if (character == nullptr) return false;
    character->GetPosition(out);
    return true;
}

bool MapHitDamageServices::ReadHitMaterial(const HitDamageInfo& hit, zk_int32* material) {
    return MapHitDamageDetail::ReadBodyMaterial(hit.contact.otherCollidable, hit.contact.shapeKey, material);
}

MapHitRayResult MapHitDamageServices::CastRay(const Vector4& from, const Vector4& displacement) {
    MapHitRayResult result;
    const GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    // Without a physics world the ray counts as having met nothing.
    if (world == nullptr) return result;
    PXRayCastInput input;
    input.Init(from, displacement, MapHitDamageComponent::kRayFilterInfo);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return result;
    // Set before the entity is examined, because GetHitMaterial treats a ray that met nothing
    // differently from one that met something other than a collision.
    result.hit = true;
    const MapEntity* entity = MapEntity::CastFrom(PXUserData::ToGameEntity(output.entity));
    if (entity == nullptr || entity->GetKind() != MapEntity::kKindCollision) return result;
    result.collision = entity;
    result.hasMaterial =
        MapHitDamageDetail::ReadBodyMaterial(output.rootCollidable, output.shapeKey, &result.material);
    return result;
}

void MapHitDamageServices::DispatchHitSound(const void* damageRow, const void* controlRow,
                                            const HitDamageInfo& hit, const MapHitMaterialValues& values,
                                            zk_int32 strength, zk_float32 range) {
    // The material's first value is the sound kind and its second the first material, as the map
    // objects' hit sounds are told.
    DispatchMapHitSound(damageRow, controlRow, hit, values.first, values.second, strength, values.flag,
                        range);
}

void MapHitDamageServices::AddBulletMapHit(const MapHitBulletRequest& request) {
    const GameWorld* game = GetGameWorld();
    BulletManager* bullets = game != nullptr ? game->GetBulletManager() : nullptr;
    if (bullets == nullptr) return;
    BulletManager::MapHitRequest hit;
    hit.collision = request.collision;
    hit.value = request.value;
    hit.owner = request.owner;
    hit.point = request.point;
    hit.rotation = request.rotation;
    hit.bulletParamId = request.bulletParamId;
    hit.material = request.material;
    bullets->AddMapHit(hit);
}

void SetMapHitDamageServices(MapHitDamageServices* services) {
    MapReplaceableService<MapHitDamageServices>::Install(services);
}

MapHitDamageServices& GetMapHitDamageServices() {
    return MapReplaceableService<MapHitDamageServices>::Get();
}

// ---- The component

ZKRF::ZKRuntimeClass* MapHitDamageComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitDamageComponent>();
}

zk_int32 MapHitDamageComponent::GetAttackKind(const HitDamageInfo& hit) {
    using namespace MapHitDamageDetail;
    MapHitDamageServices& services = GetMapHitDamageServices();
    const void* control = ControlRow(services, DamageRow(services, hit.record.desc.damageParamId));
    // The byte is read as signed, so a stored 200 gives -56. The fallback 0 is not a direct attack
    // kind, so such a hit goes on to the stop test in OnDamage.
    return control != nullptr ? static_cast<zk_int8>(ReadRow(control, DamageCtrlParamRow::kDamageKind)) : 0;
}

bool MapHitDamageComponent::IsSpecialHit() const {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    const MsbPartEntry* part = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
    // The part type is tested first, so the collision kind is only asked of collision parts.
    return part != nullptr && part->GetPartType() == MsbPartEntry::kTypeCollision &&
           part->GetCollisionKind() == kSpecialHitKind;
}

bool MapHitDamageComponent::CanBeHitBy(const HitDamageInfo& hit) const {
    MapHitDamageServices& services = GetMapHitDamageServices();
    const void* row = MapHitDamageDetail::DamageRow(services, hit.record.desc.damageParamId);
    // The attack's row must carry the map-hit flag; a missing row rejects the hit as well.
    if (row == nullptr || (ReadRow(row, DamageParamRow::kHitFlags) & DamageParamRow::kHitFlagMapHit) == 0)
        return false;
    const GameEntityHandle attacker = hit.record.desc.owner;
    if (attacker.GetKind() != kGameEntityHandleBullet) return true;
    MapHitBullet bullet;
    // A bullet that no longer exists cannot be asked, so its hit counts. Only a live bullet can
    // refuse, and its answer may differ for special collisions.
    if (!services.FindBullet(attacker, &bullet)) return true;
    return !services.BulletIgnoresHit(attacker, IsSpecialHit());
}

void MapHitDamageComponent::OnDamage(HitDamageResult* result, const HitDamageInfo* hit) {
    using namespace MapHitDamageDetail;
    if (result == nullptr) return;
    // The result is cleared before the hit is checked, so each early return below leaves it at no
    // effect.
    result->kind = kResultNone;
    result->receiverValue = 0;
    result->hasFlag = 0;
    if (hit == nullptr) return;
    MapHitDamageServices& services = GetMapHitDamageServices();
    const void* row = DamageRow(services, hit->record.desc.damageParamId);
    if (row == nullptr || !CanBeHitBy(*hit)) return;

    const zk_int32 attackKind = GetAttackKind(*hit);
    // Attack kinds 26, 27 and 45 are handled here and return, so the override bits further down
    // never apply to them.
    for (zk_int32 kind : kDirectAttackKinds) {
        if (attackKind != kind) continue;
        result->kind = kResultHandled;
        result->receiverByte = IsSpecialHit() ? 1 : 0;
        if (services.AsksForEffects(*hit)) ReportHitSound(result->kind, *hit);
        MapHitBullet bullet;
        // The bullet reaction does not depend on AsksForEffects, so a secondary hit still causes
        // it while making no sound. The return value is dropped because a bullet without a
        // transform just leaves no reaction.
        if (hit->record.desc.owner.GetKind() == kGameEntityHandleBullet &&
            services.FindBullet(hit->record.desc.owner, &bullet))
            (void)ReportBulletHit(bullet, *hit);
        return;
    }

    // A wall is never low; otherwise a hit is low unless a character attacker struck above its
    // hit-height limit.
    bool low = false;
    if (!IsWallHit(*hit)) {
        Vector4 attacker{0.0f, 0.0f, 0.0f, 1.0f};
        // Low is also the answer when the height can't be judged: no contact position, or no
        // character attacker. With a limit of 1.5 and an attacker at height 10, a contact at 11.5
        // is low and one at 12 is not.
        low = (hit->contact.flags & PXBulletHitEvent::kHasPosition) == 0 ||
              !services.FindCharacterPosition(hit->record.desc.owner, &attacker) ||
              hit->contact.position.y - attacker.y <= services.GetHitHeightLimit();
    }
    const zk_uint8 overrides = ReadRow(row, DamageParamRow::kOverrides);
    const zk_uint8 ignore =
        low ? DamageParamRow::kOverrideIgnoreLowMapHit : DamageParamRow::kOverrideIgnoreMapHit;
    // Only the bit matching the hit's height class counts. A low hit whose row sets just
    // kOverrideIgnoreMapHit is still stopped; with kOverrideIgnoreLowMapHit set, the result stays
    // at no effect.
    if ((overrides & ignore) != 0) return;
    result->kind = kResultStopped;
    if (services.AsksForEffects(*hit)) ReportHitSound(result->kind, *hit);
}

// Tries three sources in order: the observer area's material for special collisions, the struck
// mesh piece, then whatever lies behind the surface.
zk_int32 MapHitDamageComponent::GetHitMaterial(const HitDamageInfo& hit) const {
    using namespace MapHitDamageDetail;
    MapHitDamageServices& services = GetMapHitDamageServices();
    const MapEntity* self = MapEntity::CastFrom(GetOwner());
    if (IsSpecialHit()) {
        if (const void* area =
                RowHolding(services.GetObserverAreaRow(), AreaParamRow::kSpecialHitMaterial.End())) {
            const zk_uint8 material = ReadRow(area, AreaParamRow::kSpecialHitMaterial);
            // The area's id is returned as it stands, without the slot table. Zero means the area
            // sets none, and the struck surface decides.
            if (material != 0) return material;
        }
    }
    zk_int32 material = 0;
    // An unreadable material ends the search with 0; only a material that was read as 0 leads to
    // the ray.
    if (!services.ReadHitMaterial(hit, &material)) return 0;
    if (material != 0) return GetHitMaterialSlot(self, material);

    // A surface without a material of its own takes the material behind it: a ray from just in
    // front of the surface to a little behind it.
    const Vector4& n = hit.contact.normal;
    const Vector4& p = hit.contact.position;
    // The start is lifted along the normal so the ray does not begin on the surface itself. For a
    // floor hit at height 2.0 with normal (0, 1, 0), it starts at 2.3 and ends at 1.3, which is
    // 0.7 below the floor.
    const Vector4 from{p.x + n.x * kRayLift, p.y + n.y * kRayLift, p.z + n.z * kRayLift, 1.0f};
    const Vector4 displacement{-n.x * kRayLength, -n.y * kRayLength, -n.z * kRayLength, 0.0f};
    const MapHitRayResult ray = services.CastRay(from, displacement);
    // Nothing met means slot 0 of this collision's own table, whereas meeting something without a
    // readable material gives a plain 0.
    if (!ray.hit) return GetHitMaterialSlot(self, 0);
    if (ray.collision == nullptr || !ray.hasMaterial) return 0;
    // Slot ids resolve with this collision's slot table, not the one the ray met.
    return GetHitMaterialSlot(self, ray.material);
}

void MapHitDamageComponent::ReportHitSound(zk_int32 resultKind, const HitDamageInfo& hit) const {
    using namespace MapHitDamageDetail;
    MapHitDamageServices& services = GetMapHitDamageServices();
    const void* row = DamageRow(services, hit.record.desc.damageParamId);
    const void* control = ControlRow(services, row);
    if (row == nullptr || control == nullptr) return;
    MapHitMaterialValues values;
    // The reset guarantees the defaults even if a replaced service wrote part of the values before
    // returning false.
    if (!services.GetMaterialHitValues(GetHitMaterial(hit), &values)) values = MapHitMaterialValues();
    // A stopped hit sounds with strength 2, a handled one with 0.
    services.DispatchHitSound(row, control, hit, values, resultKind == kResultStopped ? 2 : 0,
                              kHitSoundRange);
}

bool MapHitDamageComponent::ReportBulletHit(const MapHitBullet& bullet, const HitDamageInfo& hit) const {
    // The reaction needs the bullet's rotation, so the transform is checked before any material
    // lookup, which may cost a ray cast.
    if (!bullet.hasTransform) return false;
    MapHitDamageServices& services = GetMapHitDamageServices();
    const zk_int32 material = GetHitMaterial(hit);
    MapHitMaterialValues values;
    if (!services.GetMaterialHitValues(material, &values)) values = MapHitMaterialValues();
    MapHitBulletRequest request;
    request.collision = GameEntityHandle::FromEntity(GetOwner());
    request.value = values.first;
    request.owner = bullet.owner;
    // Only x, y and z are taken from the contact; w is set to 1 to make it a point.
    request.point = Vector4{hit.contact.position.x, hit.contact.position.y, hit.contact.position.z, 1.0f};
    request.rotation = bullet.rotation;
    request.bulletParamId = bullet.bulletParamId;
    request.material = material;
    services.AddBulletMapHit(request);
    return true;
}

void RegisterMapHitDamageComponent() {
    // Gives the runtime class its name, then links it to the damage interface as its base.
    ZKRF::NameClass<MapHitDamageComponent>(ZKRF_NAMES("MapHitDamageComponent"));
    ZKRF::LinkBaseClass<MapHitDamageComponent, GameEntityDamageInterface>();
}
