// The area's debris control: which behaviour changes it remembers, when it trims, how far, and
// that moving pieces and destroyed objects are left alone.
#include "Title/Source/Game/Map/Area/MapAreaDebriCtrl.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace MapAreaDebriCtrlTest {

// Broken objects by component address: each piece is resting or moving, in or out of the world.
struct Pieces {
    zk_int32 resting = 0;
    zk_int32 moving = 0;
    bool debris = true;
};

class Debris : public MapAreaDebriCtrl {
public:
    Debris() : MapAreaDebriCtrl(ZKKR::GetDefaultHeap()) {}
    MapObjPhysicsComponent* Break(zk_int32 resting, zk_int32 moving = 0) {
        auto* physics = reinterpret_cast<MapObjPhysicsComponent*>(&slots[objects.size()]);
        objects[physics] = Pieces{resting, moving, true};
        OnChangeBehavior(physics, MapObjPhysicsComponent::kDynamic, MapObjPhysicsComponent::kDebris);
        return physics;
    }
    std::map<MapObjPhysicsComponent*, Pieces> objects;

protected:
    zk_int32 CountParts(MapObjPhysicsComponent* physics) override {
        const Pieces& p = objects.at(physics);
        return p.debris ? p.resting + p.moving : -1;
    }
    zk_int32 RemoveResting(MapObjPhysicsComponent* physics) override {
        Pieces& p = objects.at(physics);
        const zk_int32 removed = p.resting;
        p.resting = 0;
        return removed;
    }

private:
    // Distinct addresses that stand for components (never dereferenced).
    zk_uint64 slots[16] = {};
};

TEST(MapAreaDebriCtrlTest, OnlyTheChangeToDebrisIsRemembered) {
    Debris debris;
    auto* physics = reinterpret_cast<MapObjPhysicsComponent*>(&debris);
    debris.OnChangeBehavior(physics, 0, MapObjPhysicsComponent::kDynamic);
    debris.OnChangeBehavior(physics, 3, MapObjPhysicsComponent::kFixed);
    EXPECT_TRUE(debris.GetEntries().empty());
    debris.OnChangeBehavior(physics, 2, MapObjPhysicsComponent::kDebris);
    ASSERT_EQ(debris.GetEntries().size(), 1u);
    EXPECT_EQ(debris.GetEntries()[0].count, -1);
    EXPECT_EQ(debris.GetEntries()[0].removed, -1);
}

TEST(MapAreaDebriCtrlTest, NinetyNinePiecesTriggerNothing) {
    Debris debris;
    MapObjPhysicsComponent* a = debris.Break(60);
    MapObjPhysicsComponent* b = debris.Break(39);
    debris.Update(0.0f, 0);
    EXPECT_EQ(debris.objects[a].resting, 60);
    EXPECT_EQ(debris.objects[b].resting, 39);
    EXPECT_EQ(debris.GetEntries().size(), 2u);
    EXPECT_EQ(debris.CountRemaining(), 99);
}

// Resting pieces of two objects, oldest first: how many of each stay after one update.
TEST(MapAreaDebriCtrlTest, TrimmingStopsOnceFewerThanFiftyRemain) {
    struct Case {
        zk_int32 first, second;
        zk_int32 firstLeft, secondLeft;
        zk_size_t entriesLeft;
    };
    const Case cases[] = {
        {60, 40, 0, 40, 1},  // 40 left after the first: below 50.
        {50, 50, 0, 0, 0},   // 50 left after the first: not below 50, so the second goes too.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Debris debris;
        MapObjPhysicsComponent* a = debris.Break(c.first);
        MapObjPhysicsComponent* b = debris.Break(c.second);
        debris.Update(0.0f, 0);
        EXPECT_EQ(debris.objects[a].resting, c.firstLeft);
        EXPECT_EQ(debris.objects[b].resting, c.secondLeft);
        EXPECT_EQ(debris.GetEntries().size(), c.entriesLeft);
        EXPECT_EQ(debris.CountRemaining(), c.firstLeft + c.secondLeft);
    }
}

TEST(MapAreaDebriCtrlTest, MovingPiecesStayAndKeepTheirEntry) {
    Debris debris;
    MapObjPhysicsComponent* a = debris.Break(50, 10);
    MapObjPhysicsComponent* b = debris.Break(45);
    debris.Update(0.0f, 0);
    // 105 pieces: the first object's 50 resting ones go (55 left), then the second's (10 left).
    EXPECT_EQ(debris.objects[a].moving, 10);
    EXPECT_EQ(debris.objects[b].resting, 0);
    ASSERT_EQ(debris.GetEntries().size(), 1u);
    EXPECT_EQ(debris.GetEntries()[0].physics, a);
    EXPECT_EQ(debris.GetEntries()[0].count - debris.GetEntries()[0].removed, 10);
    EXPECT_EQ(debris.CountRemaining(), 10);
}

TEST(MapAreaDebriCtrlTest, ObjectsNotYetDebrisAreDroppedByATrimAndDestroyedObjectsAreForgotten) {
    Debris debris;
    MapObjPhysicsComponent* early = debris.Break(0);
    debris.objects[early].debris = false;
    MapObjPhysicsComponent* a = debris.Break(120);
    MapObjPhysicsComponent* gone = debris.Break(5);
    debris.OnPhysicsDestroyed(gone);
    EXPECT_EQ(debris.GetEntries().size(), 2u);
    debris.Update(0.0f, 0);
    EXPECT_EQ(debris.objects[a].resting, 0);
    EXPECT_TRUE(debris.GetEntries().empty());
}

}  // namespace MapAreaDebriCtrlTest
