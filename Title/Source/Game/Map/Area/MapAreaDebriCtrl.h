#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

// The broken objects of one area whose debris pieces still lie in the physics world. Once more
// than 99 pieces exist, the resting ones are taken out of the world, oldest objects first, until
// fewer than 50 remain; moving pieces are always left alone.
class MapAreaDebriCtrl : public MapAreaComponent, public MapObjChangeBehaviorListener {
public:
    static constexpr zk_int32 kTrimAbove = 99;
    static constexpr zk_int32 kTrimBelow = 50;

    struct Entry {
        MapObjPhysicsComponent* physics;
        // -1 until the object reports its pieces.
        zk_int32 count;
        zk_int32 removed;
    };

    explicit MapAreaDebriCtrl(ZKKR::ZKAllocator* allocator);

    // An object that turned into debris (behaviour 3) is remembered; other changes are ignored.
    void OnChangeBehavior(MapObjPhysicsComponent* physics, zk_int32 oldType, zk_int32 newType) override;
    // A destroyed object's entry goes with it.
    void OnPhysicsDestroyed(MapObjPhysicsComponent* physics) override;
    void Update(zk_float32 frame, zk_int32 pass) override;

    // The pieces still in the world over every known entry.
    zk_int32 CountRemaining();
    void Trim(zk_int32 total);

    const std::vector<Entry, ZKStdAllocator<Entry>>& GetEntries() const { return m_entries; }

protected:
    // The object's pieces in the world (-1 unless it is debris) and the taking out of its resting
    // pieces (how many went).
    virtual zk_int32 CountParts(MapObjPhysicsComponent* physics) { return physics->CountActiveParts(); }
    virtual zk_int32 RemoveResting(MapObjPhysicsComponent* physics) { return physics->RemoveRestingParts(); }

private:
    std::vector<Entry, ZKStdAllocator<Entry>> m_entries;
};
