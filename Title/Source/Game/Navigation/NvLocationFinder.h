// A location finder: keeps an entity's place on the navigation graph. It holds the position an
// entity's navigation location component hands it and, whenever that position changes, finds the
// nearest triangle with a nearest polygon task; the found triangle stays until the next search
// completes. Main thread only: location components step it from the task workers, one finder per
// component, between two updates of the navigation system.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

struct NvNaviPolyNearestSearchContext;

class NvLocationFinder : public NvEntity {
public:
    static constexpr zk_float32 kDefaultSearchRange = 10.0f;
    static constexpr zk_uint32 kDefaultSearchFlags = 0x28;

    explicit NvLocationFinder(ZKKR::ZKAllocator* allocator) : NvEntity(allocator) {}
    ~NvLocationFinder() override;
    NvLocationFinder(const NvLocationFinder&) = delete;
    NvLocationFinder& operator=(const NvLocationFinder&) = delete;

    // Takes the world and asks for a first search.
    bool SetWorld(NvNaviGraphWorld* world) override;
    // Without a search asked for: nothing. Else issues a nearest polygon search and answers true,
    // or takes the result of the one issued (its triangle, or -1 when it failed) and stops asking.
    bool Step(NvTaskManager& tasks) override;

    // The capability bits of the search.
    void SetSearchFlags(zk_uint32 flags) { m_searchFlags = flags; }
    zk_uint32 GetSearchFlags() const { return m_searchFlags; }
    // Stores the position and asks for a search only when one of its four lanes changed.
    void SetPosition(const Vector4& position);
    const Vector4& GetPosition() const { return m_position; }
    bool IsPositionUpdatePending() const { return m_positionUpdatePending; }
    void ClearPositionUpdate() { m_positionUpdatePending = false; }
    // The triangle found (-1: none).
    void SetLocationValue(zk_int32 value) { m_locationValue = value; }
    zk_int32 GetLocationValue() const { return m_locationValue; }
    // The element id whose area is searched.
    void SetKey(zk_int32 key) { m_key = key; }
    zk_int32 GetKey() const { return m_key; }
    void SetSearchRange(zk_float32 range) { m_searchRange = range; }
    zk_float32 GetSearchRange() const { return m_searchRange; }
    bool IsSearchPending() const { return m_pending != nullptr; }

private:
    void DropPending();

    zk_uint32 m_searchFlags = kDefaultSearchFlags;
    Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_positionUpdatePending = false;
    zk_int32 m_locationValue = -1;
    zk_int32 m_key = -1;
    zk_float32 m_searchRange = kDefaultSearchRange;
    // One reference held while the search is out.
    NvNaviPolyNearestSearchContext* m_pending = nullptr;
};
