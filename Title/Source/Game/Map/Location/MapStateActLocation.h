// The trigger volume a state's location action places around a map object: a physics phantom of
// a sphere, a vertical cylinder or a box, tracked by the event points' inside checks. When
// characters enter or leave it, it sets the object's state-act signal to its state, which the
// object's judge sees:
//   trigger mode 0: the local player entering;
//   trigger mode 1: the local player no longer inside (on a leave, and once after placing);
//   trigger mode 2: any session member entering;
//   trigger mode 3: the volume emptied of the player, both visitor groups and the host.
// The volume lives as long as the state whose action placed it.
//
// Main thread only. Enter and leave run from the inside checks' Update; a class test is O(1)
// while the tracking is current and O(64) when it counts afresh.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Map/Location/MapStateActLocationRequest.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrlBase;
class MapEntity;
struct PXShapeDesc;

class MapStateActLocation final : public EventPointChrInsideCheckListener {
public:
    // Every character class but 32 takes part in the inside tracking.
    static constexpr zk_uint32 kTargetClasses = 0xFFFFFFDFu;

    // The volume at the owner (the identity without one); the phantom is made at once, through
    // the game's physics world and inside checks.
    MapStateActLocation(ZKKR::ZKAllocator* allocator, MapEntity* owner, const MapStateActLocationRequest& request);
    // The base releases the phantom; leaving characters signal nothing then.
    ~MapStateActLocation() override = default;
    MapStateActLocation(const MapStateActLocation&) = delete;
    MapStateActLocation& operator=(const MapStateActLocation&) = delete;

    // The request is usable: a known shape and trigger mode, finite values and sizes not below 0.
    static bool IsValidRequest(const MapStateActLocationRequest& request);

    // The per-frame upkeep of the owner's state-act component: the first update after the
    // phantom was made runs the leave check once.
    void Update();

    // The class tests over the inside tracking, counted afresh while it is not current.
    bool IsClass1Inside() const;
    zk_int32 GetClass2InsideCount() const;
    zk_int32 GetClass4InsideCount() const;
    bool IsClass8Inside() const;

    bool HasPhantom() const { return m_phantomCreated; }
    bool IsFirstCheckDone() const { return m_firstCheckDone; }
    const GameEntityHandle& GetOwner() const { return m_owner; }
    const Matrix44& GetMatrix() const { return m_matrix; }
    const MapStateActLocationRequest& GetRequest() const { return m_request; }

    // The characters' handlers and the exact inside test.
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;
    bool IsInside(const Vector4& position) const override;
    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;

    // Tracking with the given inside checks and no phantom (tests drive the overlap reports).
    void TrackForTest(EventPointChrInsideCheckManager* checks);

private:
    bool BuildShape(PXShapeDesc* out) const;
    // The leave check of trigger modes 1 and 3.
    void CheckEmptied();
    void Signal();
    // The tracked values stand: the phantom is active and no character touches it or the inside
    // update has run since it was made.
    bool IsTrackingCurrent() const;

    GameEntityHandle m_owner;
    Matrix44 m_matrix = Matrix44::Identity();
    MapStateActLocationRequest m_request;
    bool m_phantomCreated = false;
    bool m_firstCheckDone = false;
};
