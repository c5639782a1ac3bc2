// The map world over recording area owners: which lists set areas up (at most 42 maps, area
// number 30 skipped, a lone map of area number 90 or more), only the world's own map wanted, the
// set-up stepper's states, walks that reach areas after an empty slot, the current area and the
// floor-group masks, and purging until every area has settled.
#include "Title/Source/Game/Map/Area/MapWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapWorldTest {

// A map id packs the numbers of its name one per byte, area number on top: 0x0A020000 is 10, 2, 0,
// 0, the listed name m10_02_00_00. Likewise 0x1E is 30 and 0x5F is 95, the two area numbers that
// the tests treat specially.
constexpr zk_int32 kM10_02 = 0x0A020000;
constexpr zk_int32 kM10_03 = 0x0A030000;
constexpr zk_int32 kM30 = 0x1E000000;
constexpr zk_int32 kM95 = 0x5F000000;

// What the owners did, for the test that installs them.
struct OwnerLog {
    // An id in this set makes Setup answer false, but only after the base class has run its own
    // set-up.
    std::set<zk_int32> failingIds;
    std::vector<zk_int32> updatedSlots;
    std::vector<zk_int32> environmentSlots;
    std::vector<zk_int32> destroyedIds;
    // False makes every recording owner answer unsettled; true leaves the answer to the base
    // class.
    bool settled = true;
    // Owners now alive, counted by constructor and destructor, so an owner that is dropped but not
    // destroyed shows as a count above 0.
    zk_int32 live = 0;
};
// The factory is a plain function without a context argument, so the owners reach the log through
// this global. Their constructor and destructor both write to it, so it must be set before the
// first owner is made and stay set until the last is gone.
OwnerLog* g_log = nullptr;

// Writes each call into g_log and otherwise leans on the real base class, so that building, slots
// and ids behave as usual while the test reads the order of events from the log.
class RecordingOwner : public MapAreaCtrlOwner {
public:
    RecordingOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) : MapAreaCtrlOwner(allocator, manager) {
        ++g_log->live;
    }
    ~RecordingOwner() override { --g_log->live; }
    // The id has to be read before the object deletes itself. Only owners let go through this call
    // appear in destroyedIds, while live counts every destruction.
    void DeleteSelf() override {
        g_log->destroyedIds.push_back(GetMapId());
        delete this;
    }
    // The base result is ignored, but the base runs first so that the owner knows its map id and
    // slot. A refused owner therefore still reports its own id when it is destroyed.
    bool Setup(zk_int32 mapId, zk_int32 slot) override {
        MapAreaCtrlOwner::Setup(mapId, slot);
        return g_log->failingIds.count(mapId) == 0;
    }
    // The base update carries the area's build steps; without it BuildAreas would run out of
    // updates with nothing loaded.
    void Update(zk_float32 frame) override {
        MapAreaCtrlOwner::Update(frame);
        g_log->updatedSlots.push_back(GetSlot());
    }
    // The base is not called. The recorded slot tells which area the world took as the current one
    // in that update.
    void ApplyEnvironment() override { g_log->environmentSlots.push_back(GetSlot()); }
    bool IsSettled() const override { return g_log->settled && MapAreaCtrlOwner::IsSettled(); }

    static MapAreaCtrlOwner* Make(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) {
        return new RecordingOwner(allocator, manager);
    }
};

// Stands in for the map manager with three plain fields that a test changes between updates; the
// world asks for the list and the group switch through the overrides.
class Host : public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return list; }
    bool AreAllGroupsShown() const override { return allGroups; }
    void PurgeUnusedResources() override { ++purges; }

    // Not owned. Null means that there is no list at all, in which case only a lone map can be set
    // up.
    const MapWorldList* list = nullptr;
    bool allGroups = false;
    zk_int32 purges = 0;
};

// Joins the log, the host, the list and the world, and gives the tests helpers to enter a map and
// to bring its areas to the loaded state.
class MapWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        SetMapAreaCtrlOwnerFactory(&RecordingOwner::Make);
    }
    // Leaving comes first because the world member outlives this function and must hold no owners
    // by then. The log pointer is cleared last, since each owner's destructor counts itself down
    // through it.
    void TearDown() override {
        world.Leave();
        EXPECT_EQ(log.live, 0);
        SetMapAreaCtrlOwnerFactory(nullptr);
        g_log = nullptr;
    }
    void UseList(const std::vector<std::string>& lines) {
        const ZKTest::Bytes bytes = ZKTest::WriteMapWorldList(lines);
        // A failed ASSERT returns from this helper only, so after a failed load host.list stays as
        // it was and the calling test goes on.
        ASSERT_TRUE(list.Load(bytes.data(), bytes.size()));
        host.list = &list;
    }
    // Enters the map and runs the four updates that bring the stepper to its set-up.
    void EnterAndSetUp(zk_int32 mapId) {
        ASSERT_TRUE(world.Enter(mapId));
        // One state is gained per update: 1, 2, 3, then 4, and the fourth update is the one that
        // sets the areas up. A frame time of 0 is enough, as the states do not wait for time.
        for (int i = 0; i < 4; ++i) world.Update(0.0f);
        ASSERT_EQ(world.GetStepper()->GetState(), 4);
    }
    // Every area wanted, and updated until all are built (they build a step a frame, two at a time).
    void BuildAreas() {
        // The walk goes by slots and not by areas: with area 30 skipped there are two areas in
        // three slots, and counting areas would miss the last one. Empty slots answer null.
        for (zk_int32 j = 0; j < world.GetSlotCount(); ++j)
            if (MapAreaCtrlOwner* area = world.GetArea(j)) area->SetForceWanted(true);
        // The bound of 200 updates keeps an area that cannot finish from hanging the test; the
        // assertion after the loop then reports it.
        for (int i = 0; i < 200 && world.GetLoadedCount() < world.GetAreaCount(); ++i) world.Update(0.0f);
        ASSERT_EQ(world.GetLoadedCount(), world.GetAreaCount());
    }
    // One id per slot in slot order, with 0 for an empty slot, so that a single comparison checks
    // both the ids and the gaps.
    std::vector<zk_int32> SlotIds() const {
        std::vector<zk_int32> ids;
        for (zk_int32 j = 0; j < world.GetSlotCount(); ++j)
            ids.push_back(world.GetArea(j) != nullptr ? world.GetArea(j)->GetMapId() : 0);
        return ids;
    }

    // Members are destroyed in reverse order, so the world goes before the list, host and log that
    // it or its owners refer to.
    OwnerLog log;
    Host host;
    MapWorldList list{ZKKR::GetFallbackHeap()};
    MapWorld world{ZKKR::GetFallbackHeap(), &host};
};

TEST_F(MapWorldTest, TheListThatHoldsTheMapSetsUpOneAreaForEachOfItsMaps) {
    std::vector<std::string> lines42 = ZKTest::NumberedMapWorldListLines(42);
    std::vector<std::string> lines43 = ZKTest::NumberedMapWorldListLines(43);
    // Listing the lone map on the oversized list as well shows that it is still set up alone, not
    // as one of that list's slots.
    lines43.push_back("m95_00_00_00");
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        zk_int32 mapId;
        // An empty vector skips the slot comparison, so the 42-map case checks its count only.
        std::vector<zk_int32> slotIds;  // 0: an empty slot
        zk_int16 areas;
    };
    // In the unlisted case 0x0A050000 has area number 10, below 90, so it gets no area. 0x5F000000
    // has 95 and stands alone in slot 0. The id -1 gives no area either, although its top byte is
    // 0xFF.
    const std::vector<Case> cases = {
        {"a listed map", {"m10_02_00_00", "m10_03_00_00"}, kM10_03, {kM10_02, kM10_03}, 2},
        {"area number 30 is left empty", {"m10_02_00_00", "m30_00_00_00", "m10_03_00_00"}, kM10_02,
         {kM10_02, 0, kM10_03}, 2},
        {"an unlisted map below 90", {"m10_02_00_00"}, 0x0A050000, {}, 0},
        {"an unlisted map of 90 or more", {"m10_02_00_00"}, kM95, {kM95}, 1},
        {"42 maps", lines42, 0x0A000000, {}, 42},
        {"43 maps are not used", lines43, 0x0A000000, {}, 0},
        {"43 maps: a map of 90 or more stands alone", lines43, kM95, {kM95}, 1},
        {"no map is no lone map", {"m10_02_00_00"}, -1, {}, 0},
    };
    // The cases share one world and one list object, so each must leave before the next loads its
    // lines.
    for (const Case& c : cases) {
        UseList(c.lines);
        EnterAndSetUp(c.mapId);
        EXPECT_EQ(world.GetAreaCount(), c.areas) << c.what;
        if (!c.slotIds.empty()) {
            EXPECT_EQ(SlotIds(), c.slotIds) << c.what;
        }
        world.Leave();
        EXPECT_EQ(log.live, 0) << c.what;
    }
    // No list at all: only the lone map.
    host.list = nullptr;
    // No Leave follows, so this map is left by TearDown, which also checks that its owner is gone.
    EnterAndSetUp(kM95);
    EXPECT_EQ(SlotIds(), (std::vector<zk_int32>{kM95}));
}

// A refused area of a list keeps its place as an empty slot, so the later maps keep their slot
// numbers; a refused lone map leaves no slot behind.
TEST_F(MapWorldTest, AnOwnerWhoseSetUpFailsLeavesItsSlotEmpty) {
    log.failingIds = {kM10_02};
    UseList({"m10_02_00_00", "m10_03_00_00"});
    EnterAndSetUp(kM10_03);
    EXPECT_EQ(SlotIds(), (std::vector<zk_int32>{0, kM10_03}));
    EXPECT_EQ(world.GetAreaCount(), 1);
    // The refused owner was made and then destroyed through DeleteSelf, and the accepted one is
    // still alive.
    EXPECT_EQ(log.destroyedIds, (std::vector<zk_int32>{kM10_02}));
    // The lone map's failed set-up leaves no area and no slot.
    log.failingIds = {kM95};
    // Enter is called without a Leave before it, and the stepper still starts again from 0, since
    // the helper finds state 4 after four updates.
    EnterAndSetUp(kM95);
    EXPECT_EQ(world.GetAreaCount(), 0);
    EXPECT_EQ(world.GetSlotCount(), 0);
}

TEST_F(MapWorldTest, WalksReachTheAreasAfterAnEmptySlot) {
    UseList({"m10_02_00_00", "m30_00_00_00", "m10_03_00_00"});
    EnterAndSetUp(kM10_02);
    // Only the world's own map is wanted until something asks for the others.
    EXPECT_TRUE(world.GetArea(0)->IsRequested());
    // Slot 2 holds m10_03, which is set up but not asked for; BuildAreas later forces both areas
    // to be wanted.
    EXPECT_FALSE(world.GetArea(2)->IsRequested());
    BuildAreas();
    // Drops the many updates recorded while building, so that the next comparison covers exactly
    // one update.
    log.updatedSlots.clear();
    world.Update(0.0f);
    EXPECT_EQ(log.updatedSlots, (std::vector<zk_int32>{0, 2}));
    EXPECT_EQ(world.GetLoadedCount(), 2);
    EXPECT_EQ(world.GetIdleCount(), 0);

    // Starts at a value that no lookup here is expected to give, so the 2 below must have been
    // written by FindArea.
    zk_int32 index = -1;
    EXPECT_NE(world.FindArea(kM10_03, &index), nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(world.IsAreaLoaded(kM10_03));
    EXPECT_EQ(world.FindArea(kM30, &index), nullptr);
    // A failed lookup writes the number of areas, 2 here, which is also the slot of m10_03. The
    // returned pointer, not the index, tells whether the map was found.
    EXPECT_EQ(index, world.GetAreaCount());
    EXPECT_FALSE(world.IsAreaLoaded(kM30));
    EXPECT_EQ(world.GetArea(1), nullptr);
    // There are three slots, so 3 is the first index past the end; it and -1 answer null just as
    // the empty slot 1 does.
    EXPECT_EQ(world.GetArea(3), nullptr);
    EXPECT_EQ(world.GetArea(-1), nullptr);

    // The last area unsettled keeps the world unsettled.
    log.settled = false;
    EXPECT_FALSE(world.IsSettled());
    log.settled = true;
    EXPECT_TRUE(world.IsSettled());

    world.DestroyAreas();
    // The owners go in slot order and the empty slot adds nothing to the log; the slots themselves
    // are dropped too.
    EXPECT_EQ(log.destroyedIds, (std::vector<zk_int32>{kM10_02, kM10_03}));
    EXPECT_EQ(world.GetSlotCount(), 0);
}

// Follows the stepper one update at a time, first with the request kept, then with it withdrawn
// after set-up and at each of the earlier states.
TEST_F(MapWorldTest, TheStepperSetsUpWhileRequestedAndTearsDownOnceNot) {
    UseList({"m10_02_00_00"});
    // Enter makes the stepper and requests it but sets no area up; that waits for the updates.
    ASSERT_TRUE(world.Enter(kM10_02));
    MapWorldStepper* stepper = world.GetStepper();
    ASSERT_NE(stepper, nullptr);
    EXPECT_TRUE(stepper->IsRequested());
    EXPECT_FALSE(world.IsSettled());
    std::vector<zk_int32> states;
    for (int i = 0; i < 5; ++i) {
        world.Update(0.0f);
        states.push_back(stepper->GetState());
        // The set-up runs in the step from 3.
        EXPECT_EQ(world.GetAreaCount(), i >= 3 ? 1 : 0) << i;
    }
    // The fourth update moves from 3 to 4, and 4 is held for as long as the request stands.
    EXPECT_EQ(states, (std::vector<zk_int32>{1, 2, 3, 4, 4}));
    // Set up, its area is still building.
    EXPECT_FALSE(world.IsSettled());
    BuildAreas();
    EXPECT_TRUE(world.IsSettled());

    stepper->SetRequested(false);
    states.clear();
    for (int i = 0; i < 4; ++i) {
        world.Update(0.0f);
        states.push_back(stepper->GetState());
        // The area is already gone after the first update, the one that moves from 4 to 5; the
        // remaining states only lead back to 0.
        EXPECT_EQ(world.GetAreaCount(), 0) << i;
    }
    // Without a request, 0 is held just as 4 is with one.
    EXPECT_EQ(states, (std::vector<zk_int32>{5, 6, 0, 0}));
    EXPECT_EQ(log.destroyedIds, (std::vector<zk_int32>{kM10_02}));

    // Dropped before the set-up: 1 goes back to 0, 2 through 6, 3 through 5, none set up.
    for (int stop = 1; stop <= 3; ++stop) {
        stepper->SetRequested(true);
        for (int i = 0; i < stop; ++i) world.Update(0.0f);
        ASSERT_EQ(stepper->GetState(), stop);
        stepper->SetRequested(false);
        states.clear();
        while (stepper->GetState() != 0) {
            world.Update(0.0f);
            states.push_back(stepper->GetState());
            // Three updates are the longest way back, from state 3, so this also ends the loop if
            // the stepper never reaches 0.
            ASSERT_LE(states.size(), 3u);
        }
        // Indexed by stop - 1: dropped at 2, the stepper goes to 6 and then to 0.
        const std::vector<zk_int32> expected[] = {{0}, {6, 0}, {5, 6, 0}};
        EXPECT_EQ(states, expected[stop - 1]) << stop;
        EXPECT_EQ(world.GetAreaCount(), 0) << stop;
    }

    world.Leave();
    // Leave takes the stepper away, so the local pointer must not be used from here on. A world
    // without a stepper counts as settled.
    EXPECT_EQ(world.GetStepper(), nullptr);
    EXPECT_TRUE(world.IsSettled());
}

TEST_F(MapWorldTest, PurgingRepeatsEveryUpdateUntilEveryAreaHasSettled) {
    UseList({"m10_02_00_00", "m10_03_00_00"});
    EnterAndSetUp(kM10_02);
    BuildAreas();
    log.settled = false;
    world.SetPurge(true);
    // Each update purges once, and the flag stays because the areas still answer unsettled.
    for (int i = 0; i < 3; ++i) world.Update(0.0f);
    EXPECT_EQ(host.purges, 3);
    EXPECT_TRUE(world.IsPurging());
    log.settled = true;
    world.Update(0.0f);
    // The update that finds everything settled still purges once, making four, and then clears the
    // flag; the next one leaves the count at 4.
    EXPECT_EQ(host.purges, 4);
    EXPECT_FALSE(world.IsPurging());
    world.Update(0.0f);
    EXPECT_EQ(host.purges, 4);
    // Entering again clears the flag.
    world.SetPurge(true);
    // Enter alone clears the flag, with no update needed.
    world.Enter(kM10_02);
    EXPECT_FALSE(world.IsPurging());
}

TEST_F(MapWorldTest, TheFloorChoosesTheCurrentAreaAndTheMasksFollowTheSwitches) {
    UseList({"m10_02_00_00", "m10_03_00_00"});
    EnterAndSetUp(kM10_03);
    // The list order gives m10_03 slot 1, and as the world's own map it is the floor area before
    // any floor is known.
    EXPECT_EQ(world.GetFloorArea(), 1);
    // Without a floor the world's own map is the current area.
    log.environmentSlots.clear();
    world.Update(0.0f);
    EXPECT_EQ(log.environmentSlots, (std::vector<zk_int32>{1}));

    MapEntity floor;
    // Only the slot is set on this entity. It has no layout part, so it can choose the current
    // area but gives no floor groups.
    floor.SetAreaSlot(0);
    world.SetFloor(&floor);
    world.SetObserver(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, -1, &floor, 1);
    EXPECT_EQ(world.GetFloorArea(), 0);
    EXPECT_EQ(world.GetPlayerFlag(), 1);
    // Stepping off every part keeps the last floor.
    world.SetFloor(nullptr);
    world.SetObserver(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, -1, nullptr, 0);
    EXPECT_EQ(world.GetLastFloor(), &floor);
    EXPECT_EQ(world.GetFloor(), nullptr);
    EXPECT_EQ(world.GetFloorArea(), 0);
    log.environmentSlots.clear();
    world.Update(0.0f);
    // The environment follows the last floor's slot 0 and not the world's own map in slot 1, even
    // though the present floor is null.
    EXPECT_EQ(log.environmentSlots, (std::vector<zk_int32>{0}));

    // A forced area shows its forced mask; the all-groups switch shows everything.
    MapGroupMask visible;
    visible.words[1] = 0x10;
    world.SetForcedArea(1, visible, MapGroupMask());
    world.Update(0.0f);
    // Only slot 1 is forced, so slot 0 gets the empty mask.
    EXPECT_EQ(world.GetArea(0)->GetFloorGroupMask(), MapGroupMask());
    EXPECT_EQ(world.GetArea(1)->GetFloorGroupMask(), visible);
    host.allGroups = true;
    world.Update(0.0f);
    // The host's switch wins over the forced area, which is still set at this point.
    EXPECT_EQ(world.GetArea(0)->GetFloorGroupMask(), MapGroupMask::All());
    EXPECT_EQ(world.GetArea(1)->GetFloorGroupMask(), MapGroupMask::All());
    host.allGroups = false;
    // Slot -1 ends the forcing, and the masks passed with it are not applied: slot 1 goes back to
    // an empty mask.
    world.SetForcedArea(-1, visible, visible);
    world.Update(0.0f);
    EXPECT_EQ(world.GetArea(1)->GetFloorGroupMask(), MapGroupMask());
}

TEST_F(MapWorldTest, TheLastFloorPartGivesItsAreaItsFloorGroupsUntilTheAreasGo) {
    UseList({"m10_02_00_00", "m10_03_00_00"});
    EnterAndSetUp(kM10_03);
    ZKTest::MsbLayoutSpec spec;
    spec.parts.push_back(ZKTest::MsbPart(u"h0001", MsbPartEntry::kTypeCollision, 0, 0));
    // Groups in the first and the last of the four words, the last using its top bit, show that
    // the whole mask is carried over unchanged.
    spec.parts[0].floorGroups[0] = 0x5;
    spec.parts[0].floorGroups[3] = 0x80000000u;
    spec.parts[0].typeData = ZKTest::MsbCollisionData({});
    const ZKTest::Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    MsbData layout(ZKKR::GetFallbackHeap());
    ASSERT_EQ(layout.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);

    MapEntity floor;
    floor.SetAreaSlot(1);
    // The record supplies the floor groups, while the slot set above decides which area receives
    // them.
    floor.SetLayoutPartRecord(layout.GetPart(0));
    world.SetFloor(&floor);
    world.SetObserver(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, -1, &floor, 1);
    world.Update(0.0f);
    MapGroupMask expected;
    expected.words[0] = 0x5;
    expected.words[3] = 0x80000000u;
    EXPECT_EQ(world.GetArea(0)->GetFloorGroupMask(), MapGroupMask());
    EXPECT_EQ(world.GetArea(1)->GetFloorGroupMask(), expected);

    // Forcing replaces the floor's groups.
    MapGroupMask visible;
    visible.words[2] = 0x7;
    world.SetForcedArea(0, visible, MapGroupMask());
    world.Update(0.0f);
    EXPECT_EQ(world.GetArea(0)->GetFloorGroupMask(), visible);
    // Slot 1 loses its floor groups although the player still stands there: a forced area takes
    // the place of the floor everywhere.
    EXPECT_EQ(world.GetArea(1)->GetFloorGroupMask(), MapGroupMask());
    world.SetForcedArea(-1, visible, visible);

    // The floor parts go with their areas: no pointer to them outlives the tear-down.
    world.GetStepper()->SetRequested(false);
    // One update is enough, as the step from 4 to 5 already destroys the areas.
    world.Update(0.0f);
    ASSERT_EQ(world.GetAreaCount(), 0);
    EXPECT_EQ(world.GetLastFloor(), nullptr);
    EXPECT_EQ(world.GetFloor(), nullptr);
    // With the last floor forgotten and no areas left, the floor area is 0 again rather than the
    // slot 1 it had.
    EXPECT_EQ(world.GetFloorArea(), 0);
}

}  // namespace MapWorldTest
