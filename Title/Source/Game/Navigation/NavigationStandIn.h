// Stand-in for: navigation
// The navigation system as the game manager starts and steps it, and the location finders the
// entities' navigation location components use. Logs to the game call log; delete when the
// navigation system lands.
//
// Delete when the real one lands. Main thread only.

#pragma once

#include <vector>
#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameStandIn.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

class MtTaskWorkerPool;
class NvNaviGraphCostEstimator;

// What the navigation system's start operation is given.
struct NvNavigationStartRecord {
    zk_int32 value = 27;
    zk_int32 size = 0x100000;
    MtTaskWorkerPool* pool = nullptr;
    NvNaviGraphCostEstimator* estimator = nullptr;
    zk_uint8 flag = 1;
};

class NvNaviGraphWorld;

// A location finder: what an entity's navigation location component tells the navigation system
// about the entity, and the location the system found for it (delete when the real one lands).
// No logging: location components step it from the task workers, one finder per component.
class NvLocationFinder {
public:
    static constexpr zk_float32 kDefaultSearchRange = 10.0f;

    void SetSearchFlags(zk_uint32 flags) { m_searchFlags = flags; }
    zk_uint32 GetSearchFlags() const { return m_searchFlags; }
    // Marks the position for the next search only when it changed.
    void SetPosition(const Vector4& position);
    const Vector4& GetPosition() const { return m_position; }
    bool IsPositionUpdatePending() const { return m_positionUpdatePending; }
    void ClearPositionUpdate() { m_positionUpdatePending = false; }
    void SetLocationValue(zk_int32 value) { m_locationValue = value; }
    zk_int32 GetLocationValue() const { return m_locationValue; }
    void SetKey(zk_int32 key) { m_key = key; }
    zk_int32 GetKey() const { return m_key; }
    void SetSearchRange(zk_float32 range) { m_searchRange = range; }
    zk_float32 GetSearchRange() const { return m_searchRange; }

private:
    zk_uint32 m_searchFlags = 0;
    Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_positionUpdatePending = false;
    zk_int32 m_locationValue = -1;
    zk_int32 m_key = 0;
    zk_float32 m_searchRange = kDefaultSearchRange;
};

class NvNavigationSystem : public GameStandIn {
public:
    explicit NvNavigationSystem(ZKKR::ZKAllocator* control)
        : GameStandIn("NvNavigationSystem"), m_controlAllocator(control) {}
    // Finders still out are handed back.
    ~NvNavigationSystem() override;
    void Start(const NvNavigationStartRecord& record) {
        m_record = record;
        Log("Start");
    }
    void Update(zk_float32 dt) { Log("Update", dt); }
    const NvNavigationStartRecord& GetStartRecord() const { return m_record; }
    // The navigation graph world (null until a test gives one; delete when the real one lands).
    NvNaviGraphWorld* GetGraphWorld() const { return m_graphWorld; }
    void SetGraphWorld(NvNaviGraphWorld* world) { m_graphWorld = world; }
    // A new finder on the control allocator; null without a graph world or memory. Main thread.
    NvLocationFinder* CreateLocationFinder();
    // Destroys a finder this system made; null: nothing. Main thread.
    void ReleaseLocationFinder(NvLocationFinder* finder);
    // Finders made and not yet released.
    zk_int32 GetLocationFinderCount() const { return static_cast<zk_int32>(m_finders.size()); }

private:
    NvNavigationStartRecord m_record{};
    NvNaviGraphWorld* m_graphWorld = nullptr;
    ZKKR::ZKAllocator* m_controlAllocator;
    std::vector<NvLocationFinder*> m_finders;
};


// The player's start moved onto the floor below it (start kinds other than 0 and 4). The stand-in
// has no floor to cast against: it answers the position with the y tests set (unchanged without
// one) and logs "Navigation.SnapStartToFloor".
struct SnapStartToFloorStandIn {
    bool hasFloor = false;
    zk_float32 floorY = 0.0f;
};
SnapStartToFloorStandIn& GetSnapStartToFloorStandIn();
Vector4 SnapStartToFloor(const Vector4& start);
