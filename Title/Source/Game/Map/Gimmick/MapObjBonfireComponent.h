// The gimmick of a bonfire map object. Its visible state (state-act state 10 unlit, 30 lit)
// follows the lit flag the event system's bonfire manager keeps for the bonfire id (the first
// value of the object's instance row); it performs the two actions a character takes at a bonfire
// (kindle it, rest at it), tells whether hostile characters stand too near to rest, and gives the
// point and facing where a travelling character arrives.
//
// While set up the component is listed with the bonfire manager, which finds it by bonfire id.
// The kindle packet is only sent from here; the event system receives it. The bonfire's row of
// "param:/MapObjectBonfireParam.param" is read through its view: a row too short for a field
// reads that field as 0.
//
// Main thread only; the hostile test is O(characters), everything else O(1) apart from the
// manager's look-ups.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class CharacterCtrl;
class EventBonfireManager;
class GameEntity;
class MapAreaMultiPlayZoneCtrl;

class MapObjBonfireComponent : public MapObjGimmickComponent {
public:
    // State-act states.
    static constexpr zk_uint8 kStateUnlit = 10;
    static constexpr zk_uint8 kStateLit = 30;
    // Fields of the bonfire row.
    static constexpr zk_size_t kRestRadiusAt = 8;
    static constexpr zk_size_t kRestHeightAt = 12;
    static constexpr zk_size_t kZoneWeightAt = 24;
    static constexpr zk_size_t kZoneIdAt = 28;
    // The flame the kindling lights: its effect slot, effect and dummy polygon.
    static constexpr zk_int32 kKindleSlot = 8105;
    static constexpr zk_int32 kKindleEffect = 221;
    static constexpr zk_int32 kKindleDummyPoly = 200;
    // The event common float that holds the key guides back after a kindling.
    static constexpr zk_int32 kGuideHoldFloat = 6;
    // The window that refuses a rest: its message and the event common floats of its two values.
    static constexpr zk_uint8 kRefusalCategory = 6;
    static constexpr zk_int32 kRefusalMessage = 1107;
    static constexpr zk_int32 kRefusalSecondFloat = 10;
    static constexpr zk_int32 kRefusalDistanceFloat = 0;
    // A hostile character counts down to this far below the bonfire's origin.
    static constexpr zk_float32 kHostileDepth = 0.5f;
    // A character of this remapped type counts only when its generator entry has kHoldRemoved.
    static constexpr zk_int32 kGeneratedHostileType = 17;
    // How far behind the bonfire (along its local Z axis) a travelling character arrives.
    static constexpr zk_float32 kArrivalDistance = 1.1f;

    // row: the object's bonfire row (not owned); bonfireId: its instance id.
    explicit MapObjBonfireComponent(const MapParamRow& row = MapParamRow(), zk_int32 bonfireId = 0);
    ~MapObjBonfireComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The base set-up, then: false without an event manager; an unlit bonfire adds its zone
    // weight to its area's multiplay zone; the component is listed with the bonfire manager.
    bool Initialize() override;
    // Unlisted, then the base teardown.
    void Finalize() override;
    // Lit while the state-act state is not 10; false without a state-act component.
    bool GivesLight() override;
    // The base's slot change, then a real stream-in refreshes the visible state.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Requests state 30 when the bonfire manager says the bonfire is lit, else 10. Nothing while a
    // guest in another world (online play set up) or without a state-act component.
    void RefreshLitState();
    // The kindle action (event action 13): true when it lit the bonfire. A lit bonfire stays as it
    // is; either way the local player's respawn point becomes this bonfire unless a guest.
    bool Kindle(const GameEntity* actor);
    // The rest action (event action 14): true when the rest began. Only the local player, with
    // online play set up, an online context, no multiplay flow, no hostile near and no rest
    // running, may rest; a refusal shows message 1107. The local player's rest, begun or refused,
    // moves the respawn point here unless the player is a guest in another world.
    bool Rest(const GameEntity* actor);
    // No hostile character of the local player stands within the rest cylinder: radius the row's
    // rest radius (horizontal, inclusive), from 0.5 below the origin to the row's rest height
    // above it. False without the character manager, the local player or its attributes.
    bool IsClearOfHostiles() const;
    // Where a travelling character arrives: 1.1 behind the bonfire along its local Z axis (w 1),
    // facing the bonfire: a yaw-only quaternion (x, y, z, w). A local Z axis that is (nearly)
    // vertical gives the identity.
    void GetArrivalPoint(Vector4* position, Vector4* rotation) const;

    // ---- What the bonfire manager asks of the component.
    zk_int32 GetBonfireId() const { return m_bonfireId; }
    const MapParamRow& GetRow() const { return m_row; }
    // The world matrix of the bonfire's dummy polygon 200; false (out untouched) without one.
    bool GetFlameDummyPoly(Matrix44* out) const;
    // The rest menu's kindling plays the kindle animation (counted: the object's graph has no
    // animation of its own for it).
    void PlayKindleAnimation() { ++m_kindleAnimations; }
    zk_int32 GetKindleAnimationCount() const { return m_kindleAnimations; }
    // A visitor's kindling reported by the host: the flame is lit again (state 30).
    void RestoreFlame();

    // The link of the bonfire manager's list (null while not listed).
    MapObjBonfireComponent* nextBonfire = nullptr;

private:
    static EventBonfireManager* Bonfires();
    MapAreaMultiPlayZoneCtrl* FindZoneCtrl() const;
    void AddZoneWeight(zk_float32 sign) const;
    void RecordRespawnPoint() const;
    bool IsLocalPlayer(const GameEntity* actor) const;

    MapParamRow m_row;
    zk_int32 m_bonfireId;
    zk_int32 m_kindleAnimations = 0;
    bool m_listed = false;
};

// Names the bonfire component's class and links it to the gimmick base.
void RegisterMapObjBonfireComponent();
