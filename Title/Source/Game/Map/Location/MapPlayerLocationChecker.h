// Where the local player stands, as the online features may use it: each frame the checker probes
// the collision under the player with short rays straight down and, while the surface is confirmed
// flat map collision, holds the player's matrix, the collision part, its map id and two sets of
// permission bits (A and B); at any other time it holds no location (identity, no floor, map id -1,
// no bits). A bit says one condition for placing something at the player's position holds:
//   0 the player stands on a collision part that is its floor part,  1 online play allows it,
//   2 the floor part allows placement,  3 the player's state allows it,  4 no event forbids it,
//   5 the floor part's placement counter is at least 1,  6 the player is alive and the camera
//   allows it,  7 the surface is confirmed flat.
// A surface counts as flat after five consecutive successful probes, one of the five probe points
// (a cross of the player's collision radius around it, and its centre) per frame, or all five at
// once with force; a failed probe clears the location at once. The map manager owns it and
// updates it once per frame; it holds only values and handles. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class FloorRayWorld;
class GameEntity;
class GameWorld;

// What one update reads of the game: the local player, its floor record (the handles and the
// entities they resolve to) and the outside tests behind permission bits 1, 3, 4 and 6.
struct MapPlayerLocationInput {
    // A local player with a floor record (its physical proxy).
    bool hasPlayer = false;
    const CharacterCtrl* player = nullptr;
    Matrix44 matrix = Matrix44::Identity();
    zk_float32 radius = 0.0f;
    // The player stands on a surface.
    bool standing = false;
    // The floor record: the map handle, the contact handle (the entity the player stands on) and
    // the floor handle, with the map entities (kind 1) or map hits (kind 7) they name, null when a
    // handle does not resolve.
    GameEntityHandle mapHandle, contactHandle, floorHandle;
    const GameEntity* mapEntity = nullptr;
    const GameEntity* contactEntity = nullptr;
    const GameEntity* floorEntity = nullptr;
    // Online play is set up (the game holds the online basic manager) and its test answers true.
    bool onlineSetUp = false;
    bool onlineTest = false;
    // The player's state test, its alive test, the event manager's and the camera manager's tests.
    bool playerStateTest = true;
    bool playerAlive = true;
    bool eventTest = false;
    bool cameraTest = false;
    // The placement fields of the floor entity's collision type data: its no-placement byte is set,
    // and its placement counter (a floor that is no collision part has neither: no byte, counter 0).
    bool floorNoPlacement = false;
    zk_int32 floorPlacementCounter = 1;

    // The game's local player and managers (a missing manager answers as the tests' neutral value:
    // no online play, no event or camera objection), and the floor entity's placement fields.
    static MapPlayerLocationInput FromGame(const GameWorld* game);
};

class MapPlayerLocationChecker {
public:
    // Permission bits.
    static constexpr zk_uint32 kBitStandsOnFloorPart = 1u << 0;
    static constexpr zk_uint32 kBitOnline = 1u << 1;
    static constexpr zk_uint32 kBitFloorAllowsPlacement = 1u << 2;
    static constexpr zk_uint32 kBitPlayerState = 1u << 3;
    static constexpr zk_uint32 kBitEvent = 1u << 4;
    static constexpr zk_uint32 kBitFloorCounter = 1u << 5;
    static constexpr zk_uint32 kBitAliveAndCamera = 1u << 6;
    static constexpr zk_uint32 kBitFlat = 1u << 7;
    static constexpr zk_uint32 kAllBits = 0xFFFFFFFFu;
    // The eight bits that have a meaning (the others stay set in a committed location).
    static constexpr zk_uint32 kLowBits = 0xFFu;
    // The probe points, the probes' filter info, and the steepest surface still flat: the probe
    // normal's vertical part must exceed the cosine of 40 degrees.
    static constexpr zk_int32 kProbePoints = 5;
    static constexpr zk_uint32 kProbeFilterInfo = 31;
    static constexpr zk_float32 kProbeLift = 0.5f;
    static constexpr zk_float32 kFlatCosine = 0.76604444f;

    MapPlayerLocationChecker() { Reset(); }

    // Both matrices identity, no floors, map ids -1, no bits, no probes counted.
    void Reset();
    // The map manager lets the checker prepare as a world is entered: it starts from no location.
    void Prepare() { Reset(); }
    // One frame over the game manager's local player, probing through its physics world.
    void Update(bool force);
    // One frame over the given input, probing through the rays (null: every probe fails).
    void Update(bool force, const MapPlayerLocationInput& input, FloorRayWorld* rays);

    // ---- What the online features read: the committed location.
    // A location is held (a committed location always has the flat bit in set B; set A loses it
    // too without a floor part).
    bool IsCommitted() const { return (m_committedBitsB & kBitFlat) != 0; }
    const Matrix44& GetCommittedMatrix() const { return m_committedMatrix; }
    const GameEntityHandle& GetCommittedFloor() const { return m_committedFloor; }
    zk_int32 GetCommittedMapId() const { return m_committedMapId; }
    zk_uint32 GetCommittedBitsA() const { return m_committedBitsA; }
    zk_uint32 GetCommittedBitsB() const { return m_committedBitsB; }

    // ---- This frame's candidate and the probe state.
    const Matrix44& GetCandidateMatrix() const { return m_candidateMatrix; }
    const GameEntityHandle& GetCandidateFloor() const { return m_candidateFloor; }
    zk_int32 GetCandidateMapId() const { return m_candidateMapId; }
    zk_uint32 GetCandidateBitsA() const { return m_candidateBitsA; }
    zk_uint32 GetCandidateBitsB() const { return m_candidateBitsB; }
    zk_uint8 GetProbeIndex() const { return m_probeIndex; }
    zk_uint8 GetFlatProbeCount() const { return m_flatProbes; }

private:
    // Runs the probes of this frame; true when the surface is confirmed flat.
    bool Probe(bool force, const MapPlayerLocationInput& input, FloorRayWorld* rays);
    void ClearBoth(zk_uint32 bits) {
        m_candidateBitsA &= ~bits;
        m_candidateBitsB &= ~bits;
    }
    void TestFloor(const MapPlayerLocationInput& input);

    Matrix44 m_committedMatrix;
    Matrix44 m_candidateMatrix;
    GameEntityHandle m_committedFloor;
    GameEntityHandle m_candidateFloor;
    zk_int32 m_committedMapId = -1;
    zk_int32 m_candidateMapId = -1;
    zk_uint32 m_committedBitsA = 0;
    zk_uint32 m_candidateBitsA = 0;
    // The probe point of the last probe (0-4).
    zk_uint8 m_probeIndex = 0;
    zk_uint32 m_committedBitsB = 0;
    zk_uint32 m_candidateBitsB = 0;
    // Consecutive successful probes, up to five: the surface is flat once all five points held.
    zk_uint8 m_flatProbes = 0;
};
