// The map's effect points over a running Sfx system with a parameter table and held effects:
// records built from the layout's kind-9 points (sorted by group, draw distance from the effect's
// parameter record), spawned and ended by distance, switched by group, and the two floor effects
// with their fades and the floor value handed to the player.
#include "Title/Source/Game/Map/Environment/MapSfxPointManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/SfxEffectResourceImages.h"
#include "Fixtures/SfxParamTableWriter.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapSfxPointManagerTest {

using ZKTest::Bytes;

// Runs the point manager against a live effect system and checks both its own records and the
// effect instances behind their handles. Points become sorted records through AddPoints or
// AddLayout; Update then compares each usable record with the observer's position and starts or
// stops its effect. EnableGroup and DisableGroup change which records may play, and the tests call
// Update after them before looking at the outcome. Floor effects take a separate path through
// UpdateFloorEffects, which keeps a current and a fading handle per slot. Tests often copy a
// handle first, so that they can still ask about an instance after the manager has emptied its
// own.
MapSfxPointSource Point(zk_float32 x, zk_int32 effectId, zk_int32 groupId) {
    MapSfxPointSource point;
    point.position = {x, 0.0f, 0.0f, 1.0f};
    point.effectId = effectId;
    point.groupId = groupId;
    return point;
}

SfxParamTableWriter::Row Param(zk_int32 effectId, zk_float32 drawDistance) {
    SfxParamTableWriter::Row row;
    row.effectId = effectId;
    // Set for every row, so a draw distance of -1 is a value the record states and not a missing
    // field.
    row.hasDrawDistance = true;
    row.drawDistance = drawDistance;
    return row;
}

// The live instance behind a handle (null once its effect has gone).
FFX::FXEffectInstance* InstanceOf(const FX4CG::FXCGSfxCtrl& handle) {
    // A local copy is asked, which leaves the caller's handle untouched. The entity is checked
    // first, and the instance is fetched only when there is one.
    FX4CG::FXCGSfxCtrl copy = handle;
    return copy.GetEntity() != nullptr ? copy.GetInstance() : nullptr;
}

const Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};

// Effects 1 to 3 have parameter records (draw distances 10, -1 and 5); 99 has none. Every id the
// tests create is held.
class MapSfxPointManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(effects.IsRunning());
        system = effects.Get();
        // Effect 99 is held like the others, so a point that uses it fails for want of a parameter
        // record and not for want of the effect. Ids 5 and 8 serve the floor tests and have no
        // record either.
        for (zk_int32 id : {1, 2, 3, 5, 8, 99}) ASSERT_TRUE(held.Add(*system, id));
        const std::vector<zk_uint8> table = SfxParamTableWriter::Write({Param(1, 10.0f), Param(2, -1.0f), Param(3, 5.0f)});
        ASSERT_TRUE(system->AddSfxParamTable(table.data(), static_cast<zk_uint32>(table.size())));
    }
    // The index counts in sorted order, not in the order the points were added. Nothing is
    // checked: the slot must have a set and the index must lie within its records.
    const MapSfxPointSet::Record& RecordAt(zk_int32 slot, zk_size_t i) { return manager.GetSet(slot)->GetRecords()[i]; }
    // This reads the record's own flag only, so the tests pair it with InstanceOf where the effect
    // itself matters.
    bool Spawned(zk_int32 slot, zk_size_t i) { return (RecordAt(slot, i).flags & MapSfxPointSet::kSpawned) != 0; }

    // Declared first: the manager's effects and the held ones go before the system.
    ZKTest::SfxSlotTestSystem effects;
    SfxSystem* system = nullptr;
    ZKTest::SfxHeldEffects held;
    MapSfxPointManager manager{GetSystemHeapAllocator()};
};

TEST_F(MapSfxPointManagerTest, RecordsSortByGroupKeepingOrderAndTakeTheirParameterRecordsDrawDistance) {
    // Each point's x doubles as its name, which lets the sorted order be read back from the
    // positions.
    const MapSfxPointSource points[] = {Point(1, 1, 7), Point(2, 2, 0), Point(3, 1, 999999999), Point(4, 99, 7),
                                        Point(5, 3, 7)};
    ASSERT_TRUE(manager.AddPoints(4, points, 5));
    // A slot that already has a set refuses another, and slot 42 is refused outright. The first
    // set stays as it was, as the checks below show.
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
    // A group is a run within the sorted records. One record of group 0 comes first, so group 7
    // starts at 1, and its three records put the last group at 4.
    EXPECT_EQ(groups[1].first, 1);
    EXPECT_EQ(groups[2].first, 4);
    // A negative draw distance becomes 400; only groups 0 and 999999999 start enabled; an effect
    // without a parameter record stays invalid; nothing is always shown.
    EXPECT_EQ(records[0].drawDistance, 400.0f);
    EXPECT_EQ(records[0].flags, MapSfxPointSet::kValid | MapSfxPointSet::kEnabled);
    EXPECT_EQ(records[1].drawDistance, 10.0f);
    EXPECT_EQ(records[1].flags, MapSfxPointSet::kValid);
    EXPECT_EQ(records[2].flags, 0);
    // Without a parameter record the distance stays at -1: the change of a negative value to 400
    // applies only to a distance that was read from a record.
    EXPECT_EQ(records[2].drawDistance, -1.0f);
    EXPECT_EQ(records[3].drawDistance, 5.0f);
    EXPECT_EQ(records[3].flags, MapSfxPointSet::kValid);
    EXPECT_EQ(records[4].flags, MapSfxPointSet::kValid | MapSfxPointSet::kEnabled);
    // Adding points starts no effect. The handles stay empty until an update finds a record
    // enabled and in range.
    for (const MapSfxPointSet::Record& record : records) EXPECT_TRUE(record.handle.IsEmpty());
}

TEST_F(MapSfxPointManagerTest, EffectsSpawnWithinTheirDrawDistanceAndEndBeyondIt) {
    // Effect 1 has a draw distance of 10 and the point sits at x 10, so the observer at the origin
    // is exactly on the limit.
    const MapSfxPointSource points[] = {Point(10, 1, 0)};
    manager.AddPoints(0, points, 1);
    // Exactly at the draw distance: neither spawned nor ended.
    manager.Update(kOrigin);
    EXPECT_FALSE(Spawned(0, 0));
    EXPECT_TRUE(RecordAt(0, 0).handle.IsEmpty());
    // From x 1 the distance is 9, which is below 10, and the effect starts.
    manager.Update({1, 0, 0, 1});
    ASSERT_TRUE(Spawned(0, 0));
    const FX4CG::FXCGSfxCtrl spawned = RecordAt(0, 0).handle;
    ASSERT_NE(InstanceOf(spawned), nullptr);
    EXPECT_EQ(InstanceOf(spawned)->local.position.x, 10.0f);
    // Back on the limit the very same instance must still run. Both comparisons are strict, so an
    // observer resting at that distance does not make the effect start and stop in turn.
    manager.Update(kOrigin);
    EXPECT_EQ(InstanceOf(RecordAt(0, 0).handle), InstanceOf(spawned)) << "at the distance it is not ended";
    // The distance is now 10.5, which is past the limit.
    manager.Update({-0.5f, 0, 0, 1});
    EXPECT_FALSE(Spawned(0, 0));
    EXPECT_TRUE(RecordAt(0, 0).handle.IsEmpty());
    EXPECT_EQ(InstanceOf(spawned), nullptr) << "ending a record stops its effect";
}

TEST_F(MapSfxPointManagerTest, WithoutAReadySystemNothingSpawnsAndThePointIsTriedAgain) {
    const MapSfxPointSource points[] = {Point(1, 1, 0)};
    manager.AddPoints(0, points, 1);
    effects.SetReady(false);
    // The point is enabled and only 1 away, so the system not being ready is all that stops it.
    // The spawned flag must stay clear, or the next update would take the effect as already
    // running.
    manager.Update(kOrigin);
    EXPECT_FALSE(Spawned(0, 0));
    effects.SetReady(true);
    manager.Update(kOrigin);
    EXPECT_TRUE(Spawned(0, 0));
    EXPECT_NE(InstanceOf(RecordAt(0, 0).handle), nullptr);
}

TEST_F(MapSfxPointManagerTest, GroupsSwitchTheirRunOnly) {
    // From the origin all four points are within range, the farthest at 4 against 10 and the one
    // with effect 3 at 2 against 5. Only the group state decides what plays.
    const MapSfxPointSource points[] = {Point(1, 1, 5), Point(2, 3, 5), Point(3, 1, 6), Point(4, 1, 0)};
    manager.AddPoints(2, points, 4);
    manager.Update(kOrigin);
    // Sorted: group 0 (x 4), group 5 (x 1, 2), group 6 (x 3); only the ungrouped one plays.
    EXPECT_TRUE(Spawned(2, 0));
    EXPECT_FALSE(Spawned(2, 1));
    // Slot 42 or group 0 does nothing.
    manager.EnableGroup(42, 5);
    // Group 0 stands for ungrouped points, which are enabled from the start and cannot be switched
    // by this call.
    manager.EnableGroup(2, 0);
    manager.Update(kOrigin);
    EXPECT_FALSE(Spawned(2, 1));
    manager.EnableGroup(2, 5);
    manager.Update(kOrigin);
    EXPECT_TRUE(Spawned(2, 1));
    EXPECT_TRUE(Spawned(2, 2));
    EXPECT_FALSE(Spawned(2, 3));
    EXPECT_EQ(RecordAt(2, 3).flags & MapSfxPointSet::kEnabled, 0) << "group 6 untouched";
    // The copy is taken while the effect runs, because disabling the group ends the spawn in the
    // record and the instance could not be reached through it afterwards.
    const FX4CG::FXCGSfxCtrl grouped = RecordAt(2, 1).handle;
    manager.DisableGroup(2, 5);
    manager.Update(kOrigin);
    EXPECT_FALSE(Spawned(2, 1));
    EXPECT_EQ(InstanceOf(grouped), nullptr);
    EXPECT_TRUE(Spawned(2, 0));
    // Removing the slot ends what it still shows.
    const FX4CG::FXCGSfxCtrl ungrouped = RecordAt(2, 0).handle;
    ASSERT_NE(InstanceOf(ungrouped), nullptr);
    // Removal has to stop the running effect itself, since no later update visits a slot that has
    // no set.
    manager.RemoveSlot(2);
    EXPECT_EQ(manager.GetSet(2), nullptr);
    EXPECT_EQ(InstanceOf(ungrouped), nullptr);
}

TEST_F(MapSfxPointManagerTest, LayoutPointsWithoutEffectDataMakeNoRecord) {
    // Builds the eight bytes of a point's effect data: the effect id in the first four and the
    // group id in the next four.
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
    // This point has the right kind but no data, and the next one has data but another kind. Each
    // lacks one of the two things a record needs.
    ZKTest::MsbPointSpec without = ZKTest::MsbPoint(u"bare", 9, 0, 1);
    ZKTest::MsbPointSpec light = ZKTest::MsbPoint(u"light", 3, 0, 0);
    light.kindData = kindData(1, 0);
    spec.points = {withData, without, light};
    const Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    MsbData msb{heap};
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    // AddLayout is given no slot number, so the set's place in the manager comes from the area
    // behind the layout.
    area.slot = 7;
    MapAreaLayout layout{heap, &area};
    ASSERT_TRUE(layout.Load(&msb));
    manager.AddLayout(layout);
    ASSERT_NE(manager.GetSet(7), nullptr);
    ASSERT_EQ(manager.GetSet(7)->GetRecords().size(), 1u);
    EXPECT_EQ(RecordAt(7, 0).position.x, 3.0f);
    EXPECT_EQ(RecordAt(7, 0).effectId, 1);
    EXPECT_EQ(RecordAt(7, 0).drawDistance, 10.0f);
    EXPECT_EQ(manager.GetSet(7)->GetGroups()[0].groupId, 33);
}

TEST_F(MapSfxPointManagerTest, FloorEffectsFadeOnChangeAndHandTheFloorValueOver) {
    MapSfxFloorState floor;
    floor.hasFloor = true;
    floor.effectIds[0] = 5;
    floor.floorValue = 0;
    floor.observed = {1, 2, 3, 1};
    // An arbitrary start value, so that the -1 expected below can only have been written by the
    // call.
    zk_int32 value = 12345;
    EXPECT_TRUE(manager.UpdateFloorEffects(floor, &value));
    // A floor value of 0 is handed over as -1, while other values such as the 4 further down pass
    // unchanged.
    EXPECT_EQ(value, -1);
    const FX4CG::FXCGSfxCtrl first = manager.GetFloorSlot(0).current;
    ASSERT_NE(InstanceOf(first), nullptr);
    EXPECT_EQ(InstanceOf(first)->local.position.y, 2.0f);
    EXPECT_TRUE(manager.GetFloorSlot(1).current.IsEmpty());
    // The return value reports a change, so the same state a second time gives false.
    EXPECT_FALSE(manager.UpdateFloorEffects(floor, &value));
    EXPECT_EQ(InstanceOf(manager.GetFloorSlot(0).current), InstanceOf(first)) << "the same floor keeps its effect";
    // From 5 to 0: the old one fades and none is made.
    floor.effectIds[0] = 0;
    floor.floorValue = 4;
    const zk_int32 fadesBefore = system->GetFades()->GetCount();
    EXPECT_TRUE(manager.UpdateFloorEffects(floor, &value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(manager.GetFloorSlot(0).current.IsEmpty());
    // The handle moves from current to fading and still leads to the same instance, which goes on
    // living during the one-second fade.
    EXPECT_EQ(InstanceOf(manager.GetFloorSlot(0).fading), InstanceOf(first));
    EXPECT_EQ(manager.GetFloorSlot(0).previousId, 5);
    ASSERT_EQ(system->GetFades()->GetCount(), fadesBefore + 1);
    EXPECT_EQ(system->GetFades()->GetHead()->duration, 1.0f);
    // Once the faded effect has ended both ids clear.
    FX4CG::FXCGSfxCtrl(first).DeleteAll();
    manager.UpdateFloorEffects(floor, &value);
    EXPECT_EQ(manager.GetFloorSlot(0).previousId, 0);
    EXPECT_TRUE(manager.GetFloorSlot(0).fading.IsEmpty());
}

TEST_F(MapSfxPointManagerTest, AFloorEffectThatEndsByItselfIsMadeAgainAndTheManagerStopsItsEffects) {
    MapSfxFloorState floor;
    floor.hasFloor = true;
    floor.effectIds[1] = 8;
    zk_int32 value = 0;
    manager.UpdateFloorEffects(floor, &value);
    FX4CG::FXCGSfxCtrl first = manager.GetFloorSlot(1).current;
    ASSERT_NE(InstanceOf(first), nullptr);
    first.DeleteAll();
    // Recovery takes two updates. This one finds the effect gone and sets the id to 0; the next
    // sees 8 differ from 0 and creates the effect anew.
    manager.UpdateFloorEffects(floor, &value);  // both ended: the ids clear
    EXPECT_EQ(manager.GetFloorSlot(1).currentId, 0);
    manager.UpdateFloorEffects(floor, &value);  // and the effect is made again
    EXPECT_EQ(manager.GetFloorSlot(1).currentId, 8);
    const FX4CG::FXCGSfxCtrl again = manager.GetFloorSlot(1).current;
    ASSERT_NE(InstanceOf(again), nullptr);
    // Held by pointer so that this manager can be destroyed in the middle of the test while the
    // effect system runs on.
    auto other = std::make_unique<MapSfxPointManager>(GetSystemHeapAllocator());
    other->UpdateFloorEffects(floor, &value);
    const FX4CG::FXCGSfxCtrl owned = other->GetFloorSlot(1).current;
    ASSERT_NE(InstanceOf(owned), nullptr);
    other.reset();
    EXPECT_EQ(InstanceOf(owned), nullptr) << "a looping floor effect does not outlive its manager";
    // Without a ready effect system nothing happens.
    effects.SetReady(false);
    MapSfxPointManager bare{GetSystemHeapAllocator()};
    // The id must stay 0 as well: if it were stored without an effect, a later call could take the
    // floor as unchanged.
    EXPECT_FALSE(bare.UpdateFloorEffects(floor, &value));
    EXPECT_EQ(bare.GetFloorSlot(1).currentId, 0);
    // Ready again before this manager and the fixture's own are destroyed, as the latter still has
    // a running effect to stop.
    effects.SetReady(true);
}

}  // namespace MapSfxPointManagerTest
