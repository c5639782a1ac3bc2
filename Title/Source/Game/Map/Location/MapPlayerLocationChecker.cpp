/*
 * Each update gathers the game's state into an input, builds a candidate location from it, and
 * commits that candidate only if the surface under the player is confirmed flat. The candidate's
 * bits start all set and the tests only clear them. A refused permission therefore does not stop a
 * commit, it only shows as a missing bit. The probe index and the run of flat probes are the state
 * that carries over between frames and decides the next result.
 */
#include "Title/Source/Game/Map/Location/MapPlayerLocationChecker.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Location/MapFloorPlacementStandIn.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapPlayerLocationCheckerDetail {

const MapEntity* AsMapEntity(const GameEntity* entity) {
    return entity != nullptr ? MapEntity::CastFrom(entity) : nullptr;
}

bool IsCollisionPart(const GameEntity* entity) {
    const MapEntity* map = AsMapEntity(entity);
    return map != nullptr && map->GetKind() == MapEntity::kKindCollision;
}

// The probe point of an index: the centre's four neighbours at the radius, then the centre.
Vector4 ProbeOffset(zk_int32 index, zk_float32 r) {
    switch (index) {
        case 0:
            return {0.0f, 0.0f, r, 0.0f};
        case 1:
            return {r, 0.0f, 0.0f, 0.0f};
        case 2:
            return {0.0f, 0.0f, -r, 0.0f};
        case 3:
            return {-r, 0.0f, 0.0f, 0.0f};
        default:
            return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

}  // namespace MapPlayerLocationCheckerDetail

MapPlayerLocationInput MapPlayerLocationInput::FromGame(const GameWorld* game) {
    MapPlayerLocationInput input;
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    const MapCharacterServices& characters = GetMapCharacterServices();
    const ChrPhysicalProxy* proxy = characters.GetPhysicalProxy(player);
    // The defaults go back with hasPlayer false, which makes the update reset everything, the
    // probe run included.
    if (proxy == nullptr) return input;
    input.hasPlayer = true;
    input.player = player;
    input.matrix = characters.GetWorldMatrix(player);
    input.radius = proxy->GetRadius();
    input.standing = proxy->IsGrounded();
    input.mapHandle = proxy->GetLastMapHit();
    input.contactHandle = proxy->GetContactHandle();
    input.floorHandle = proxy->GetFloorPart();
    input.mapEntity = proxy->GetLastMapHitEntity();
    input.contactEntity = proxy->GetStandingMapEntity();
    input.floorEntity = proxy->GetFloorPartEntity();
    const NetBasicManagerGame* online = game->GetNetBasicManagerGame();
    input.onlineSetUp = online != nullptr;
    input.onlineTest = online != nullptr && online->LocationTest();
    input.playerStateTest = characters.LocationTestA(player);
    input.playerAlive = characters.IsVitalAboveZero(player);
    const EventManager* events = game->GetEventManager();
    const CameraManager* cameras = game->GetCameraManager();
    input.eventTest = events != nullptr && events->LocationTest();
    input.cameraTest = cameras != nullptr && cameras->LocationTest();
    if (const MapEntity* floor = MapPlayerLocationCheckerDetail::AsMapEntity(input.floorEntity)) {
        input.floorNoPlacement = MapFloorPlacement::NoPlacement(floor);
        input.floorPlacementCounter = MapFloorPlacement::Counter(floor);
    }
    return input;
}

void MapPlayerLocationChecker::Reset() {
    m_committedMatrix = Matrix44::Identity();
    m_candidateMatrix = Matrix44::Identity();
    m_committedFloor = GameEntityHandle();
    m_candidateFloor = GameEntityHandle();
    m_committedMapId = -1;
    m_candidateMapId = -1;
    m_committedBitsA = 0;
    m_candidateBitsA = 0;
    m_committedBitsB = 0;
    m_candidateBitsB = 0;
    m_probeIndex = 0;
    m_flatProbes = 0;
}

void MapPlayerLocationChecker::Update(bool force) {
    const GameWorld* game = GetGameWorld();
    PXWorldFloorRays rays(game != nullptr ? game->GetPhysicsWorld() : nullptr);
    // Without a physics world the rays are passed as null, so a standing player's probe fails and
    // no location is held.
    Update(force, MapPlayerLocationInput::FromGame(game),
           game != nullptr && game->GetPhysicsWorld() != nullptr ? &rays : nullptr);
}

bool MapPlayerLocationChecker::Probe(bool force, const MapPlayerLocationInput& input, FloorRayWorld* rays) {
    namespace D = MapPlayerLocationCheckerDetail;
    const zk_int32 probes = force ? kProbePoints : 1;
    if (force) {
        // Starting at the last index makes the first step wrap, (4 + 1) % 5 = 0, so a forced run
        // takes points 0 to 4 in order and its count comes from this frame alone.
        m_probeIndex = kProbePoints - 1;
        m_flatProbes = 0;
    }
    const Vector4& position = input.matrix.row[3];
    const zk_float32 r = input.radius;
    for (zk_int32 i = 0; i < probes; ++i) {
        m_probeIndex = static_cast<zk_uint8>((m_probeIndex + 1) % kProbePoints);
        const Vector4 offset = D::ProbeOffset(m_probeIndex, r);
        const Vector4 start{position.x + offset.x, position.y + kProbeLift, position.z + offset.z, 1.0f};
        PXRayCastOutput output;
        if (rays != nullptr) {
            PXRayCastInput ray;
            // The ray starts 0.5 above the position and is r + 1 long, so it ends r + 0.5 below
            // it: with a radius of 0.4, 0.9 below. That is enough for the outer points on a slope
            // at the flat limit, which drops about 0.84 r across the radius.
            ray.Init(start, Vector4{0.0f, -(r + 1.0f), 0.0f, 0.0f}, kProbeFilterInfo);
            rays->CastRay(ray, output);
        }
        const PXUserDataMapEntity* userData = output.hit ? GetMapEntityUserData(output.entity) : nullptr;
        // The comparison is strict on the normal's vertical part: a 30 degree slope gives about
        // 0.87 and passes, a 45 degree slope gives about 0.71 and fails.
        const bool flat = userData != nullptr && D::IsCollisionPart(userData->GetMapEntity()) &&
                          output.normal.y > kFlatCosine;
        if (!flat) {
            // The next unforced probe then takes point 1, and a new run ends with point 0 on its
            // fifth success.
            m_probeIndex = 0;
            m_flatProbes = 0;
            return false;
        }
        // The cap keeps a long run confirmed; an unbounded 8-bit count would wrap from 255 to 0
        // and drop the location while the player stands still.
        if (m_flatProbes < kProbePoints) ++m_flatProbes;
    }
    return m_flatProbes >= kProbePoints;
}

// Clears the floor's bits, with set A losing more than set B. Without a floor part, the low eight
// bits of A go from 0xFF to 0 and those of B to 0xDA. With the no-placement byte, A keeps only the
// counter bit (0x20) and B loses only bit 2 (0xFB). The counter test comes last and can still take
// bit 5 from both.
void MapPlayerLocationChecker::TestFloor(const MapPlayerLocationInput& input) {
    namespace D = MapPlayerLocationCheckerDetail;
    const MapEntity* floor = D::AsMapEntity(input.floorEntity);
    if (floor == nullptr) {
        m_candidateBitsA &= ~kLowBits;
        m_candidateBitsB &= ~(kBitStandsOnFloorPart | kBitFloorAllowsPlacement | kBitFloorCounter);
        return;
    }
    const bool collision = floor->GetKind() == MapEntity::kKindCollision;
    // The entities are compared, not the handles: the player must be in contact with the very part
    // recorded as its floor.
    if (input.floorEntity != input.contactEntity || !collision) ClearBoth(kBitStandsOnFloorPart);
    // Only a collision part has the type data that holds the placement fields.
    if (collision && input.floorNoPlacement) {
        m_candidateBitsA &= ~(kLowBits & ~kBitFloorCounter);
        m_candidateBitsB &= ~kBitFloorAllowsPlacement;
    }
    if (!collision || input.floorPlacementCounter < 1) ClearBoth(kBitFloorCounter);
}

void MapPlayerLocationChecker::Update(bool force, const MapPlayerLocationInput& input, FloorRayWorld* rays) {
    namespace D = MapPlayerLocationCheckerDetail;
    if (!input.hasPlayer) {
        Reset();
        return;
    }
    m_candidateBitsA = kAllBits;
    m_candidateBitsB = kAllBits;
    m_candidateMatrix = input.matrix;
    m_candidateMapId = -1;
    // The id comes from the last map hit, not from the contact or the floor part, and stays -1
    // when that is no map entity.
    if (const MapEntity* map = D::AsMapEntity(input.mapEntity)) map->GetMapId(&m_candidateMapId);

    bool flat = false;
    if (input.contactEntity != nullptr && input.standing) {
        m_candidateFloor = input.contactHandle;
        flat = Probe(force, input, rays);
        if (!flat) ClearBoth(kBitFlat);
    } else {
        // Off the ground the run of flat probes ends.
        m_candidateFloor = GameEntityHandle();
        // The probe index is kept: on landing the probes go on from the next point, and five
        // successes in a row still cover all five points.
        m_flatProbes = 0;
        ClearBoth(kBitStandsOnFloorPart | kBitFlat);
    }

    TestFloor(input);
    if (!input.playerStateTest) ClearBoth(kBitPlayerState);
    if (input.eventTest) ClearBoth(kBitEvent);
    if (!input.playerAlive || input.cameraTest) ClearBoth(kBitAliveAndCamera);
    if (!input.onlineSetUp || input.onlineTest) ClearBoth(kBitOnline);

    // Four good frames in a row still hold no location; the fifth commits. While the run lasts,
    // each later frame commits that frame's matrix and bits.
    if (flat) {
        m_committedMatrix = m_candidateMatrix;
        m_committedFloor = m_candidateFloor;
        m_committedMapId = m_candidateMapId;
        m_committedBitsA = m_candidateBitsA;
        m_committedBitsB = m_candidateBitsB;
        return;
    }
    // Only the committed side is cleared, so the candidate getters still show what this frame
    // found.
    m_committedMatrix = Matrix44::Identity();
    m_committedFloor = GameEntityHandle();
    m_committedMapId = -1;
    m_committedBitsA = 0;
    m_committedBitsB = 0;
}
