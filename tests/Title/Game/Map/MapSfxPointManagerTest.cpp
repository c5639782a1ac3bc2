// The map's effect points over a recording effect system: records built from the layout's kind-9
// points (sorted by group, draw data from the effects), spawned and ended by distance, switched by
// group, and the two floor effects with their fades and the floor value handed to the player.
#include "Title/Source/Game/Map/MapSfxPointManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MsbData.h"

namespace MapSfxPointManagerTest {

using ZKTest::Bytes;

// Effects by id with a draw distance (and an always-shown switch); every create, end, fade and
// placement is recorded.
class Effects : public MapSfxPointEffects {
public:
    struct Data {
        zk_float32 distance;
        bool alwaysShown;
    };
    bool FindDrawData(zk_int32 effectId, zk_float32* drawDistance, bool* alwaysShown) const override {
        const auto it = data.find(effectId);
        if (it == data.end()) return false;
        *drawDistance = it->second.distance;
        *alwaysShown = it->second.alwaysShown;
        return true;
    }
    zk_int32 Create(zk_int32 effectId, const Matrix44& matrix) override {
        created.push_back(effectId);
        createdAt.push_back(matrix);
        live.insert(next);
        return next++;
    }
    void End(zk_int32 handle) override {
        ended.push_back(handle);
        live.erase(handle);
    }
    void FadeOut(zk_int32 handle) override { faded.push_back(handle); }
    bool IsEnded(zk_int32 handle) const override { return live.count(handle) == 0; }
    void Place(zk_int32 handle, const Matrix44& matrix) override { placed[handle] = matrix; }

    std::map<zk_int32, Data> data;
    std::vector<zk_int32> created;
    std::vector<Matrix44> createdAt;
    std::vector<zk_int32> ended;
    std::vector<zk_int32> faded;
    std::set<zk_int32> live;
    std::map<zk_int32, Matrix44> placed;
    zk_int32 next = 100;
};

MapSfxPointSource Point(zk_float32 x, zk_int32 effectId, zk_int32 groupId) {
    MapSfxPointSource point;
    point.position = {x, 0.0f, 0.0f, 1.0f};
    point.effectId = effectId;
    point.groupId = groupId;
    return point;
}

const Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};

class MapSfxPointManagerTest : public ::testing::Test {
protected:
    MapSfxPointManagerTest() {
        effects.data[1] = {10.0f, false};
        effects.data[2] = {-1.0f, false};
        effects.data[3] = {5.0f, true};
        manager.SetEffects(&effects);
    }
    const MapSfxPointSet::Record& RecordAt(zk_int32 slot, zk_size_t i) { return manager.GetSet(slot)->GetRecords()[i]; }

    Effects effects;
    MapSfxPointManager manager{GetSystemHeapAllocator()};
};

TEST_F(MapSfxPointManagerTest, RecordsSortByGroupKeepingOrderAndTakeTheEffectsDrawData) {
    const MapSfxPointSource points[] = {Point(1, 1, 7), Point(2, 2, 0), Point(3, 1, 999999999), Point(4, 99, 7),
                                        Point(5, 3, 7)};
    ASSERT_TRUE(manager.AddPoints(4, points, 5));
    EXPECT_FALSE(manager.AddPoints(4, points, 5));
    EXPECT_FALSE(manager.AddPoints(42, points, 5));
    const auto& records = manager.GetSet(4)->GetRecords();
    ASSERT_EQ(records.size(), 5u);
    // Group 0 first, then 7 in layout order, then 999999999.
    const zk_float32 order[] = {2, 1, 4, 5, 3};
    for (zk_size_t i = 0; i < 5; ++i) EXPECT_EQ(records[i].position.x, order[i]);
    const auto& groups = manager.GetSet(4)->GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].groupId, 7);
    EXPECT_EQ(groups[1].first, 1);
    EXPECT_EQ(groups[2].first, 4);
    // A negative draw distance becomes 400; only groups 0 and 999999999 start enabled; an effect
    // the system has no data for stays invalid.
    EXPECT_EQ(records[0].drawDistance, 400.0f);
    EXPECT_EQ(records[0].flags, MapSfxPointSet::kValid | MapSfxPointSet::kEnabled);
    EXPECT_EQ(records[1].flags, MapSfxPointSet::kValid);
    EXPECT_EQ(records[2].flags, 0);
    EXPECT_EQ(records[2].drawDistance, -1.0f);
    EXPECT_EQ(records[3].flags, MapSfxPointSet::kValid | MapSfxPointSet::kAlwaysShown);
    EXPECT_EQ(records[4].flags, MapSfxPointSet::kValid | MapSfxPointSet::kEnabled);
}

TEST_F(MapSfxPointManagerTest, EffectsSpawnWithinTheirDrawDistanceAndEndBeyondIt) {
    const MapSfxPointSource points[] = {Point(10, 1, 0)};
    manager.AddPoints(0, points, 1);
    // Exactly at the draw distance: neither spawned nor ended.
    manager.Update(kOrigin);
    EXPECT_TRUE(effects.created.empty());
    manager.Update({1, 0, 0, 1});
    ASSERT_EQ(effects.created, std::vector<zk_int32>{1});
    EXPECT_EQ(effects.createdAt[0].row[3].x, 10.0f);
    manager.Update(kOrigin);
    manager.Update(kOrigin);
    EXPECT_EQ(effects.created.size(), 1u);
    EXPECT_TRUE(effects.ended.empty());
    manager.Update({-0.5f, 0, 0, 1});
    EXPECT_EQ(effects.ended, std::vector<zk_int32>{100});
    EXPECT_EQ(RecordAt(0, 0).flags & MapSfxPointSet::kSpawned, 0);
}

TEST_F(MapSfxPointManagerTest, GroupsSwitchTheirRunOnlyAndAlwaysShownEffectsKeepPlaying) {
    const MapSfxPointSource points[] = {Point(1, 1, 5), Point(2, 3, 5), Point(3, 1, 6), Point(4, 1, 0)};
    manager.AddPoints(2, points, 4);
    manager.Update(kOrigin);
    EXPECT_EQ(effects.created.size(), 1u);  // only the ungrouped one
    // Slot 42 or group 0 does nothing.
    manager.EnableGroup(42, 5);
    manager.EnableGroup(2, 0);
    manager.Update(kOrigin);
    EXPECT_EQ(effects.created.size(), 1u);
    manager.EnableGroup(2, 5);
    manager.Update(kOrigin);
    EXPECT_EQ(effects.created, (std::vector<zk_int32>{1, 1, 3}));
    EXPECT_EQ(RecordAt(2, 3).flags & MapSfxPointSet::kEnabled, 0);  // group 6 untouched
    manager.DisableGroup(2, 5);
    manager.Update(kOrigin);
    // The distance-bound one ends, the always-shown one plays on.
    EXPECT_EQ(effects.ended, std::vector<zk_int32>{101});
    EXPECT_EQ(effects.live.count(102), 1u);
    // Removing the slot ends what it still shows.
    manager.RemoveSlot(2);
    EXPECT_EQ(manager.GetSet(2), nullptr);
    EXPECT_TRUE(effects.live.empty());
}

TEST_F(MapSfxPointManagerTest, LayoutPointsWithoutEffectDataMakeNoRecord) {
    auto kindData = [](zk_int32 effectId, zk_int32 groupId) {
        Bytes bytes(8, 0);
        std::memcpy(bytes.data(), &effectId, 4);
        std::memcpy(bytes.data() + 4, &groupId, 4);
        return bytes;
    };
    ZKTest::MsbLayoutSpec spec;
    ZKTest::MsbPointSpec withData = ZKTest::MsbPoint(u"sfx", 9, 0, 0);
    withData.kindData = kindData(1, 33);
    withData.position[0] = 3.0f;
    ZKTest::MsbPointSpec without = ZKTest::MsbPoint(u"bare", 9, 0, 1);
    ZKTest::MsbPointSpec light = ZKTest::MsbPoint(u"light", 3, 0, 0);
    light.kindData = kindData(1, 0);
    spec.points = {withData, without, light};
    const Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    MsbData msb{heap};
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    area.slot = 7;
    MapAreaLayout layout{heap, &area};
    ASSERT_TRUE(layout.Load(&msb));
    manager.AddLayout(layout);
    ASSERT_NE(manager.GetSet(7), nullptr);
    ASSERT_EQ(manager.GetSet(7)->GetRecords().size(), 1u);
    EXPECT_EQ(RecordAt(7, 0).position.x, 3.0f);
    EXPECT_EQ(RecordAt(7, 0).effectId, 1);
    EXPECT_EQ(manager.GetSet(7)->GetGroups()[0].groupId, 33);
}

TEST_F(MapSfxPointManagerTest, FloorEffectsFadeOnChangeAndHandTheFloorValueOver) {
    MapSfxFloorState floor;
    floor.hasFloor = true;
    floor.effectIds[0] = 5;
    floor.floorValue = 0;
    floor.observed = {1, 2, 3, 1};
    zk_int32 value = 12345;
    EXPECT_TRUE(manager.UpdateFloorEffects(floor, &value));
    EXPECT_EQ(value, -1);
    ASSERT_EQ(effects.created, std::vector<zk_int32>{5});
    EXPECT_EQ(effects.placed[100].row[3].y, 2.0f);
    EXPECT_FALSE(manager.UpdateFloorEffects(floor, &value));
    // From 5 to 0: the old one fades and none is made.
    floor.effectIds[0] = 0;
    floor.floorValue = 4;
    EXPECT_TRUE(manager.UpdateFloorEffects(floor, &value));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(effects.faded, std::vector<zk_int32>{100});
    EXPECT_EQ(effects.created.size(), 1u);
    EXPECT_EQ(manager.GetFloorSlot(0).previousId, 5);
    // Once the faded effect has ended both ids clear.
    effects.End(100);
    manager.UpdateFloorEffects(floor, &value);
    EXPECT_EQ(manager.GetFloorSlot(0).previousId, 0);
    EXPECT_EQ(manager.GetFloorSlot(0).fading, -1);
}

TEST_F(MapSfxPointManagerTest, AFloorEffectThatEndsByItselfIsMadeAgain) {
    MapSfxFloorState floor;
    floor.hasFloor = true;
    floor.effectIds[1] = 8;
    zk_int32 value = 0;
    manager.UpdateFloorEffects(floor, &value);
    effects.End(100);
    manager.UpdateFloorEffects(floor, &value);  // both ended: the ids clear
    manager.UpdateFloorEffects(floor, &value);  // and the effect is made again
    EXPECT_EQ(effects.created, (std::vector<zk_int32>{8, 8}));
    // Without the effect system nothing happens.
    MapSfxPointManager bare{GetSystemHeapAllocator()};
    EXPECT_FALSE(bare.UpdateFloorEffects(floor, &value));
    EXPECT_EQ(bare.GetFloorSlot(1).currentId, 0);
}

}  // namespace MapSfxPointManagerTest
