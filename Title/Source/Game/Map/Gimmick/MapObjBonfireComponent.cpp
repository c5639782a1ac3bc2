/*
 * Carries a bonfire through set-up, kindling and resting, while the lit flag itself stays with the
 * bonfire manager. Initialize lists the component there and m_listed remembers it, so that
 * Finalize or the destructor unlists it once. A stream-in copies the flag into the state-act
 * state; Kindle sets the flag first, then the effect, the state and the zone weight. Rest asks
 * IsClearOfHostiles before it begins anything. Both actions end by recording the respawn point for
 * a local player who is not a guest. The event managers are fetched through the game world at each
 * use instead of being cached.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaMultiPlayZoneCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapObjBonfireComponentDetail {

// Null while there is no game world, so callers test the result before using it.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Online play is set up while the game manager holds its online basic manager; a guest in another
// player's world then leaves the bonfires of that world as they are.
bool IsOnlineSetUp() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetNetBasicManager() != nullptr;
}
// The short circuit matters: the network flag is read only once online play is known to be set up.
bool IsGuestInOtherWorld() { return IsOnlineSetUp() && NetGetGameManagerFlag(); }

Vector4 Normalise3(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated test so that a NaN length also ends here. The zero vector is the signal
    // for "no direction" that GetArrivalPoint looks for.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

// The shortest-arc rotation from unit a onto unit b: the identity when they (nearly) agree, a
// half turn about an axis perpendicular to a when they (nearly) oppose.
Vector4 ShortestArc(const Vector4& a, const Vector4& b) {
    const zk_float32 d = a.x * b.x + a.y * b.y + a.z * b.z;
    if (d > 0.99999f) return Quaternion::Identity();
    // Near opposition s below would approach 0 and the division would blow up, so the half turn is
    // built directly. Both candidate axes have a zero dot product with a; the test on a.x picks
    // the one whose length is well away from 0.
    if (d < -0.99999f) {
        const Vector4 axis =
            Normalise3(std::fabs(a.x) < 0.9f ? Vector4{0.0f, a.z, -a.y, 0.0f} : Vector4{-a.z, 0.0f, a.x, 0.0f});
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector4 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    // s is twice the cosine of half the angle, which makes c / s the axis times the sine of half
    // the angle. For a quarter turn d is 0, s is 1.414 and w becomes 0.707.
    const zk_float32 s = std::sqrt((1.0f + d) * 2.0f);
    return {c.x / s, c.y / s, c.z / s, s * 0.5f};
}

}  // namespace MapObjBonfireComponentDetail

MapObjBonfireComponent::MapObjBonfireComponent(const MapParamRow& row, zk_int32 bonfireId)
    : MapObjGimmickComponent(-1, 0), m_row(row), m_bonfireId(bonfireId) {}

// After a regular Finalize m_listed is already false and nothing is done here.
MapObjBonfireComponent::~MapObjBonfireComponent() {
    // A component destroyed without its teardown never stays in the manager's list.
    if (m_listed)
        if (EventBonfireManager* bonfires = Bonfires()) bonfires->RemoveComponent(this);
}

ZKRF::ZKRuntimeClass* MapObjBonfireComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjBonfireComponent>();
}

EventBonfireManager* MapObjBonfireComponent::Bonfires() {
    EventManager* events = MapObjBonfireComponentDetail::Events();
    return events != nullptr ? events->GetBonfireManager() : nullptr;
}

bool MapObjBonfireComponent::Initialize() {
    // A failed base set-up and a missing manager share one failure path, since both leave bonfires
    // null.
    EventBonfireManager* bonfires = MapObjGimmickComponent::Initialize() ? Bonfires() : nullptr;
    if (bonfires == nullptr) {
        // Whatever the base set up goes again; the component is not listed.
        Finalize();
        return false;
    }
    // An unlit bonfire weighs on its zone until the local player kindles it: with a row weight of
    // 2.5, +2.5 is added here and Kindle adds -2.5.
    if (!bonfires->IsLit(m_bonfireId)) AddZoneWeight(1.0f);
    bonfires->AddComponent(this);
    m_listed = true;
    return true;
}

// Unlisting comes before the base teardown, so the manager's list never holds a component whose
// base is already torn down. Initialize also calls this before anything is listed; the m_listed
// test then leaves only the base part to run.
void MapObjBonfireComponent::Finalize() {
    if (m_listed) {
        if (EventBonfireManager* bonfires = Bonfires()) bonfires->RemoveComponent(this);
        m_listed = false;
    }
    MapObjGimmickComponent::Finalize();
}

bool MapObjBonfireComponent::GivesLight() {
    // Any state other than 10 counts as giving light, not just state 30.
    return GetStateAct() != nullptr && GetStateActState() != kStateUnlit;
}

void MapObjBonfireComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level,
                                                zk_uint8 streaming) {
    MapObjGimmickComponent::OnBackreadActivate(component, level, streaming);
    if (streaming == 1) RefreshLitState();
}

void MapObjBonfireComponent::RefreshLitState() {
    // A guest's view is left alone here because the lit flag read below would otherwise overwrite
    // the state the bonfire shows in the other player's world.
    if (MapObjBonfireComponentDetail::IsGuestInOtherWorld() || GetStateAct() == nullptr) return;
    const EventBonfireManager* bonfires = Bonfires();
    // A missing manager counts as unlit, so the state becomes 10.
    SetStateActState(bonfires != nullptr && bonfires->IsLit(m_bonfireId) ? kStateLit : kStateUnlit);
}

void MapObjBonfireComponent::RestoreFlame() {
    // Unlike RefreshLitState this neither asks the manager for the lit flag nor stops for a guest;
    // it just shows the flame.
    if (GetStateAct() != nullptr) SetStateActState(kStateLit);
}

bool MapObjBonfireComponent::Kindle(const GameEntity* actor) {
    using namespace MapObjBonfireComponentDetail;
    EventManager* events = Events();
    EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    if (bonfires == nullptr) return false;
    const bool isLocal = IsLocalPlayer(actor);
    // Being a guest withholds only the respawn point further down; the kindling itself still goes
    // ahead.
    const bool mayRecord = !IsGuestInOtherWorld();
    bool result = false;
    if (!bonfires->IsLit(m_bonfireId)) {
        // The flag is set before anything visible happens, so a second Kindle on the same bonfire
        // skips this block and creates no second effect.
        bonfires->MarkLit(m_bonfireId, isLocal);
        MapEntity* entity = MapEntity::CastFrom(GetOwner());
        if (MapSfxSlotComponent* sfx = entity != nullptr ? entity->FindComponent<MapSfxSlotComponent>() : nullptr)
            (void)sfx->GetSlots().CreateSlotSfx(kKindleSlot, kKindleEffect, kKindleDummyPoly, true, 0.0f, 0);
        // Set directly and not through RefreshLitState, which would do nothing for a guest.
        SetStateActState(kStateLit);
        // Holding back the key guides, sending the report and taking back the zone weight belong
        // to the player who did the kindling on this machine; for another character only the flag,
        // the effect and the state change.
        if (isLocal) {
            if (EventKeyGuideManager* guides = events->GetKeyGuideManager())
                guides->SuppressFor(events->GetEventCommonFloat(kGuideHoldFloat));
            bonfires->ReportLit(GameEntityHandle::FromMapEntity(entity).GetWord());
            AddZoneWeight(-1.0f);
        }
        result = true;
    }
    // Outside the block above on purpose: using a bonfire that is already lit still moves the
    // respawn point, although the result is then false.
    if (isLocal && mayRecord) RecordRespawnPoint();
    return result;
}

bool MapObjBonfireComponent::Rest(const GameEntity* actor) {
    using namespace MapObjBonfireComponentDetail;
    EventManager* events = Events();
    EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    if (bonfires == nullptr) return false;
    const bool isLocal = IsLocalPlayer(actor);
    bool allowed = false;
    if (isLocal && IsOnlineSetUp()) {
        // IsOnlineSetUp has just found both the game world and the online basic manager, so this
        // chain needs no further null tests.
        const NetManagerContext* context = GetGameWorld()->GetNetBasicManager()->GetNetContext();
        // Guests being taken in, a guest flow of the local player or an NPC phantom keep everyone
        // from resting.
        allowed = context != nullptr && !context->IsActive() && IsClearOfHostiles() &&
                  bonfires->BeginRest(m_bonfireId);
    }
    // events cannot be null here, because the bonfire manager was obtained from it above. The
    // window is placed at the bonfire's own position, the translation row of its world matrix.
    if (!allowed) {
        if (EventWindowManager* windows = events->GetWindowManager()) {
            EventWindowRequest request;
            request.category = kRefusalCategory;
            request.messageId = kRefusalMessage;
            request.second = events->GetEventCommonFloat(kRefusalSecondFloat);
            request.closeDistance = events->GetEventCommonFloat(kRefusalDistanceFloat);
            Matrix44 world;
            GetWorldMatrix(&world);
            request.position = {world.row[3].x, world.row[3].y, world.row[3].z, 1.0f};
            (void)windows->OpenMessage(request.FromRequest());
        }
    }
    // A refused rest still reaches RecordRespawnPoint; only a non-local actor or a guest leaves
    // early.
    if (!isLocal || IsGuestInOtherWorld()) return allowed;
    RecordRespawnPoint();
    return allowed;
}

// Fails closed: when the player or the character manager cannot be found the answer is "not
// clear", and Rest refuses.
bool MapObjBonfireComponent::IsClearOfHostiles() const {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const MapCharacterServices& chrs = GetMapCharacterServices();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    const ChrAttributeRecord* playerAttributes = chrs.GetAttributeRecord(player);
    if (characters == nullptr || playerAttributes == nullptr) return false;
    const zk_int32 playerType = GetChrTypeRemapped(*playerAttributes);
    const zk_float64 radius = m_row.F32(kRestRadiusAt);
    // Squared once so that the loop can compare squared distances without a square root for each
    // character.
    const zk_float32 radiusSquared = static_cast<zk_float32>(radius * radius);
    const zk_float32 height = m_row.F32(kRestHeightAt);
    Matrix44 world;
    GetWorldMatrix(&world);
    const Vector4& origin = world.row[3];
    // Without an enemy generator manager the hold test in the loop is skipped, and a character of
    // type 17 counts like the others.
    const bool generators = game->GetEnemyGeneratorManager() != nullptr;
    for (CharacterCtrlBase* base : characters->GetActiveList()) {
        const CharacterCtrl* character = chrs.AsCharacter(base);
        // Characters whose vital is not above zero do not block a rest.
        if (character == nullptr || !chrs.IsVitalAboveZero(character)) continue;
        const ChrAttributeRecord* attributes = chrs.GetAttributeRecord(character);
        if (attributes == nullptr) continue;
        const zk_int32 type = GetChrTypeRemapped(*attributes);
        // The kind test is relative to the player's remapped type, so the same character can count
        // for one player type and not for another.
        if (!ChrAttributeTable::IsKindAorC(type, playerType)) continue;
        if (type == kGeneratedHostileType && generators) {
            const EnemyGeneratorChrRecord* record =
                GameEntityHandle::GetGeneratorRecordFromPacked(chrs.GetGeneratorOrigin(character));
            // A missing record is treated like one without kHoldRemoved: the character is passed
            // over.
            if (record == nullptr || (record->holdByte & EnemyGeneratorChrRecord::kHoldRemoved) == 0) continue;
        }
        Matrix44 at;
        GetEntityWorldMatrix(&at, chrs.AsEntity(character));
        const Vector4& position = at.row[3];
        // With the origin at height 10 and a rest height of 2, heights from 9.5 to 12 count, both
        // ends included.
        if (position.y < origin.y - kHostileDepth || position.y > origin.y + height) continue;
        const zk_float32 dx = position.x - origin.x, dz = position.z - origin.z;
        // With a radius of 5, a character at dx 3 and dz 4 gives 25, which is not greater than 25,
        // so it blocks the rest. The negated form makes a NaN distance block as well.
        if (!(dx * dx + dz * dz > radiusSquared)) return false;
    }
    return true;
}

// Either output may be null when the caller wants only the other.
void MapObjBonfireComponent::GetArrivalPoint(Vector4* position, Vector4* rotation) const {
    using namespace MapObjBonfireComponentDetail;
    Matrix44 world;
    GetWorldMatrix(&world);
    const Vector4& z = world.row[2];
    const Vector4& t = world.row[3];
    // The Z row is used at its own length and with its height part: from (10, 0, 5) with Z (0, 0,
    // 1) the point is (10, 0, 3.9), while a tilted or scaled bonfire shifts the height or the
    // distance.
    if (position != nullptr)
        *position = {t.x - kArrivalDistance * z.x, t.y - kArrivalDistance * z.y, t.z - kArrivalDistance * z.z, 1.0f};
    if (rotation == nullptr) return;
    // The bonfire's facing from its rotation, laid flat: the yaw that turns world Z onto it.
    Vector4 q;
    Matrix44::ToUnitQuaternion(&q, &world);
    const Vector4 forward = Transform::GetForwardAxis(q);
    const Vector4 flat = Normalise3({forward.x, 0.0f, forward.z, 0.0f});
    if (flat.x == 0.0f && flat.z == 0.0f) {
        *rotation = Quaternion::Identity();
        return;
    }
    // World Z onto (1, 0, 0) gives (0, 0.707, 0, 0.707), a quarter turn; onto (-1, 0, 0) the y
    // part is -0.707. For the opposite direction ShortestArc picks the vertical axis, so the half
    // turn is a pure yaw too.
    const Vector4 arc = ShortestArc({0.0f, 0.0f, 1.0f, 0.0f}, flat);
    // Only the part about the vertical axis is kept: angle 2 acos(w), turning the way the arc's
    // vertical component says.
    const zk_float32 angle = 2.0f * std::acos(std::clamp(arc.w, -1.0f, 1.0f));
    // w is never negative here, so the angle lies between 0 and pi and cannot tell left from
    // right; the sign of y supplies that.
    const zk_float32 sign = arc.y < 0.0f ? -1.0f : 1.0f;
    *rotation = {0.0f, sign * std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)};
}

bool MapObjBonfireComponent::GetFlameDummyPoly(Matrix44* out) const {
    // The look-up fills a local matrix, which keeps the caller's matrix unchanged on failure.
    Matrix44 at;
    if (out == nullptr || !GetMapObjTargetPoint(&at, kKindleDummyPoly)) return false;
    *out = at;
    return true;
}

MapAreaMultiPlayZoneCtrl* MapObjBonfireComponent::FindZoneCtrl() const {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    const MapAreaCtrl* area = entity != nullptr ? entity->GetArea() : nullptr;
    // The cast also gives null when the area has a part in this place but of another type.
    return area != nullptr ? dynamic_cast<MapAreaMultiPlayZoneCtrl*>(area->GetPart(MapAreaPart::MultiPlayZoneCtrl))
                           : nullptr;
}

// sign is 1 to add the row's weight and -1 to take it back. Without a zone controller nothing
// happens.
void MapObjBonfireComponent::AddZoneWeight(zk_float32 sign) const {
    if (MapAreaMultiPlayZoneCtrl* zones = FindZoneCtrl())
        zones->AddWeight(static_cast<zk_int32>(m_row.U32(kZoneIdAt)), sign * m_row.F32(kZoneWeightAt));
}

void MapObjBonfireComponent::RecordRespawnPoint() const {
    EventManager* events = MapObjBonfireComponentDetail::Events();
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (events == nullptr) return;
    // Stays -1 when the owner is not a map entity; the entry is still written, with the bonfire
    // id.
    zk_int32 mapId = -1;
    if (entity != nullptr) entity->GetMapId(&mapId);
    // The map entry of a bonfire (mode 0) is where the player comes back.
    events->SetMapEntry(mapId, 0, m_bonfireId);
}

bool MapObjBonfireComponent::IsLocalPlayer(const GameEntity* actor) const {
    const GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    // Compared by address, after the player has been converted to its entity. The null tests keep
    // a null actor from matching an absent player.
    return actor != nullptr && player != nullptr && actor == GetMapCharacterServices().AsEntity(player);
}

void RegisterMapObjBonfireComponent() {
    // There is no once-only guard here, and the gimmick base is linked to but not registered by
    // this function.
    ZKRF::NameClass<MapObjBonfireComponent>(ZKRF_NAMES("MapObjBonfireComponent"));
    ZKRF::LinkBaseClass<MapObjBonfireComponent, MapObjGimmickComponent>();
}
