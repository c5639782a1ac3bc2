// The world's distribution of the visibility groups over built areas with recording builders and
// a scripted navigation: which areas are requested, the masks every area receives, when the
// builders apply them, the all-groups switch, a forced area, the floor's own groups without a
// navigation world, and the event flag.
#include "Title/Source/Game/Map/Area/MapWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ScriptedNaviGroupSearch.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapWorldGroupsTest {

// The id packs the map name's numbers from the top byte down: m10_02_00_00 gives 0x0A for 10, 0x02
// for 2 and two zero bytes.
constexpr zk_int32 kM10_02 = 0x0A020000;
constexpr Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};

// A builder that logs its applications ("<part> <area slot>", the collision builder's with its
// floor area and player flag); a collision builder opens group opened + 10 of its own area for
// every group 0-9 of the navigation mask.
class RecordingBuilder : public MapAreaComponent {
public:
    // The builder keeps a reference to its area and a pointer to a log it does not own, so both
    // must outlive it. The slot is read from the area at each call, not stored here.
    RecordingBuilder(MapAreaPart part, MapAreaCtrl& area, std::vector<std::string>* log)
        : m_part(part), m_area(area), m_log(log) {}
    bool ApplyGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag) override {
        (void)floor;
        std::string line = (m_part == MapAreaPart::HitBuilder      ? "hit "
                            : m_part == MapAreaPart::PieceBuilder ? "piece "
                                                                  : "object ") +
                           std::to_string(m_area.slot);
        // Only collision lines carry the two arguments: "hit 1 0 1" is slot 1, floor area 0,
        // player flag 1. Piece and object lines look the same whatever flag was passed.
        if (m_part == MapAreaPart::HitBuilder) line += " " + std::to_string(floorArea) + " " + std::to_string(playerFlag);
        m_log->push_back(line);
        return true;
    }
    // The result goes into the entry of the builder's own slot, so masks must reach at least that
    // index. Group 5 in slot 1 sets bit 15 of masks[1]; navigation groups from 10 up open nothing.
    // OR keeps bits that are already set. The +10 shift lets a test tell collected groups from the
    // navigation groups that caused them.
    void CollectGroups(const MapGroupMask& navigation, MapGroupMask* masks) override {
        for (zk_int32 group = 0; group < 10; ++group)
            if (navigation.Meets(MapGroupMask::Bit(group))) masks[m_area.slot] |= MapGroupMask::Bit(group + 10);
    }

private:
    MapAreaPart m_part;
    MapAreaCtrl& m_area;
    std::vector<std::string>* m_log;
};

// One object answers the world's questions and also makes its area parts. The answers are public
// fields, so a test changes one and the next call from the world sees the new value.
class Host : public MapAreaProviders, public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return list; }
    bool AreAllGroupsShown() const override { return allGroups; }
    void PurgeUnusedResources() override {}
    MapWorld* GetWorld() const override { return world; }
    // The getter is const but must hand out a mutable interface, hence the cast. The fixture's
    // host is not a const object, so changing it through the result is allowed.
    MapAreaProviders* GetAreaProviders() const override { return const_cast<Host*>(this); }
    MapNaviGroupNavigation* GetNaviGroupNavigation() const override { return navigation; }
    // Both outputs are written even when the result is false. Number 0 stands for no active event.
    bool GetActiveEvent(zk_int32* number, zk_int32* stateWord) const override {
        *number = eventNumber;
        *stateWord = eventState;
        return eventNumber != 0;
    }
    MapAreaComponent* CreatePart(MapAreaPart part, MapAreaCtrl& area) override {
        // Parts other than the three logged kinds get no component, so they add nothing to the
        // log.
        if (part != MapAreaPart::HitBuilder && part != MapAreaPart::PieceBuilder && part != MapAreaPart::ObjectBuilder)
            return nullptr;
        // All builders share one log, so it also records the order of calls across areas. The
        // component is allocated here and deleted in DestroyPart.
        return new RecordingBuilder(part, area, &log);
    }
    void DestroyPart(MapAreaPart part, MapAreaComponent* component) override {
        (void)part;
        delete component;
    }

    const MapWorldList* list = nullptr;
    MapWorld* world = nullptr;
    MapNaviGroupNavigation* navigation = nullptr;
    bool allGroups = false;
    zk_int32 eventNumber = 0;
    zk_int32 eventState = 0;
    std::vector<std::string> log;
};

class WorldGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ZKTest::Bytes bytes = ZKTest::WriteMapWorldList({"m10_02_00_00", "m10_03_00_00"});
        ASSERT_TRUE(list.Load(bytes.data(), bytes.size()));
        host.list = &list;
        host.world = &world;
        host.navigation = &navigation;
        // Nodes 105 and 106 lie in area 1 and open groups 5 and 6.
        navigation.AddNode(105, 1, 5);
        navigation.AddNode(106, 1, 6);
    }
    void TearDown() override { world.Leave(); }
    // Enters, sets up, and builds every area (forced wanted, so the requests can be watched).
    void EnterAndBuild() {
        ASSERT_TRUE(world.Enter(kM10_02));
        for (int i = 0; i < 4; ++i) world.Update(0.0f);
        ASSERT_EQ(world.GetAreaCount(), 2);
        // The force stays on for the rest of the test, yet area 1 can still read as not requested
        // afterwards: loading by force and being requested are separate states.
        for (zk_int32 j = 0; j < 2; ++j) world.GetArea(j)->SetForceWanted(true);
        // The loop is bounded, so a build that never completes ends in the assertion below instead
        // of hanging.
        for (int i = 0; i < 200 && world.GetLoadedCount() < 2; ++i) world.Update(0.0f);
        ASSERT_EQ(world.GetLoadedCount(), 2);
        // Lines logged while building are dropped, because the tests compare the whole log
        // exactly.
        host.log.clear();
    }
    std::vector<bool> Requested() const {
        std::vector<bool> out;
        for (zk_int32 j = 0; j < world.GetSlotCount(); ++j) out.push_back(world.GetArea(j)->IsRequested());
        return out;
    }
    const MapGroupMask& Mask(zk_int32 area, zk_int32 which) const { return world.GetArea(area)->groupMasks[which]; }
    // A floor part of area 0 whose floor groups are group 40.
    MapEntity* MakeFloor() {
        ZKTest::MsbLayoutSpec plan;
        plan.parts.push_back(ZKTest::MsbPart(u"h0001", MsbPartEntry::kTypeCollision, 0, 0));
        // Bit 8 of the second 32-bit word is group 32 + 8 = 40.
        plan.parts[0].floorGroups[1] = 0x100;
        plan.parts[0].typeData = ZKTest::MsbCollisionData({});
        layoutBytes = ZKTest::WriteMsb(plan).bytes;
        // EXPECT is used because gtest's ASSERT macros need a function that returns void.
        EXPECT_EQ(layout.Load(layoutBytes.data(), static_cast<zk_uint32>(layoutBytes.size())), kMsbLoaded);
        floor.SetAreaSlot(0);
        floor.SetLayoutPartRecord(layout.GetPart(0));
        return &floor;
    }

    // Declaration order matters: the world takes the host's address, so the host is built before
    // it and destroyed after it.
    ZKTest::ScriptedNaviGroupNavigation navigation;
    Host host;
    MapWorldList list{ZKKR::GetFallbackHeap()};
    MapWorld world{ZKKR::GetFallbackHeap(), &host};
    ZKTest::Bytes layoutBytes;
    MsbData layout{ZKKR::GetFallbackHeap()};
    MapEntity floor;
};

TEST_F(WorldGroupsTest, AreasAreRequestedWhileTheFloorIsInThemOrTheSetsOpenTheirGroups) {
    EnterAndBuild();
    EXPECT_EQ(Requested(), (std::vector<bool>{true, false}));
    world.SetObserver(kOrigin, 7, nullptr, 0);
    // This update starts the search from node 7; the result given to Finish is taken up by the
    // update after it.
    world.Update(0.0f);
    ZKTest::ScriptedNaviGroupSearch* search = navigation.Search();
    ASSERT_NE(search, nullptr);
    ASSERT_FALSE(search->requests.empty());
    EXPECT_EQ(search->requests.back().startNode, 7);

    // Node 105 at distance 0 is in both sets at once: area 1's collision opens group 15.
    search->Finish({{105, 0.0f}});
    world.Update(0.0f);
    EXPECT_EQ(Requested(), (std::vector<bool>{true, true}));
    EXPECT_EQ(Mask(1, MapAreaInfo::kNearNavigationGroups), MapGroupMask::Bit(5));
    EXPECT_EQ(Mask(1, MapAreaInfo::kFarNavigationGroups), MapGroupMask::Bit(5));
    // Node 105 opens group 5 in area 1, and that area's builder turns it into 5 + 10 = 15.
    EXPECT_EQ(Mask(1, MapAreaInfo::kVisibleGroups), MapGroupMask::Bit(15));
    EXPECT_EQ(Mask(1, MapAreaInfo::kCollisionVisibleGroups), MapGroupMask::Bit(15));
    EXPECT_EQ(Mask(1, MapAreaInfo::kCoreNavigationGroups), MapGroupMask::Bit(5));
    EXPECT_TRUE(Mask(0, MapAreaInfo::kVisibleGroups).IsZero());

    // A new node between the near and far radii is never added: node 106 at 27 opens nothing.
    search->Finish({{105, 0.0f}, {106, 27.0f}});
    world.Update(0.0f);
    // Had node 106 been accepted, its group 6 would have added bit 16 here.
    EXPECT_EQ(Mask(1, MapAreaInfo::kCollisionVisibleGroups), MapGroupMask::Bit(15));

    // Once node 105 is not reported, area 1 is released at once.
    search->Finish({});
    world.Update(0.0f);
    EXPECT_EQ(Requested(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(Mask(1, MapAreaInfo::kVisibleGroups).IsZero());
}

TEST_F(WorldGroupsTest, CollisionAppliesEveryFramePiecesAndObjectsOnlyWithThePlayerFlag) {
    EnterAndBuild();
    world.SetObserver(kOrigin, -1, nullptr, 0);
    world.Update(0.0f);
    // With player flag 0 neither pieces nor objects appear, though both areas are fully loaded.
    EXPECT_EQ(host.log, (std::vector<std::string>{"hit 0 0 0", "hit 1 0 0"}));
    host.log.clear();
    world.SetObserver(kOrigin, -1, nullptr, 1);
    world.Update(0.0f);
    // Collision of both areas comes first, then pieces and objects area by area.
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"hit 0 0 1", "hit 1 0 1", "piece 0", "object 0", "piece 1", "object 1"}));
    // Objects wait for the area's build to pass step 11.
    host.log.clear();
    // Step 11 itself is still too early, so the log ends with area 1's piece line and has no
    // "object 1". The player flag of 1 from the last observer is still set.
    world.GetArea(1)->buildStep = 11;
    world.DistributeGroups(0.0f);
    EXPECT_EQ(host.log.back(), "piece 1");
}

// Area 1 gets empty masks and is not requested, but its builders still run. Unlike the normal
// order, each area applies all three parts before the next one starts.
TEST_F(WorldGroupsTest, TheAllGroupsSwitchRequestsOnlyTheFloorAreaAndShowsItEverything) {
    EnterAndBuild();
    host.allGroups = true;
    world.Update(0.0f);
    EXPECT_EQ(Requested(), (std::vector<bool>{true, false}));
    for (zk_int32 which : {MapAreaInfo::kNearNavigationGroups, MapAreaInfo::kVisibleGroups,
                           MapAreaInfo::kFarNavigationGroups, MapAreaInfo::kCollisionVisibleGroups}) {
        EXPECT_EQ(Mask(0, which), MapGroupMask::All());
        EXPECT_TRUE(Mask(1, which).IsZero());
    }
    // Everything applies with the player flag on, though the player has none.
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"hit 0 0 1", "piece 0", "object 0", "hit 1 0 1", "piece 1", "object 1"}));
}

TEST_F(WorldGroupsTest, AForcedAreaIsTheOnlyOneRequestedAndShowsTheForcedMasks) {
    EnterAndBuild();
    // The first mask, group 70, goes to the two visible fields; the second, group 71, goes to the
    // two navigation fields. Neither passes through the builders' +10 shift.
    world.SetForcedArea(1, MapGroupMask::Bit(70), MapGroupMask::Bit(71));
    world.Update(0.0f);
    EXPECT_EQ(Requested(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Mask(1, MapAreaInfo::kFarNavigationGroups), MapGroupMask::Bit(71));
    EXPECT_EQ(Mask(1, MapAreaInfo::kNearNavigationGroups), MapGroupMask::Bit(71));
    EXPECT_EQ(Mask(1, MapAreaInfo::kCollisionVisibleGroups), MapGroupMask::Bit(70));
    EXPECT_EQ(Mask(1, MapAreaInfo::kVisibleGroups), MapGroupMask::Bit(70));
    EXPECT_TRUE(Mask(0, MapAreaInfo::kVisibleGroups).IsZero());
    EXPECT_TRUE(Mask(0, MapAreaInfo::kCollisionVisibleGroups).IsZero());
}

TEST_F(WorldGroupsTest, WithoutANavigationWorldOnlyTheFloorsGroupsOpenAreas) {
    // This is set before entering, so no update of the test runs with a navigation world.
    navigation.world = false;
    EnterAndBuild();
    MapEntity* part = MakeFloor();
    world.SetFloor(part);
    world.SetObserver(kOrigin, 7, part, 1);
    world.Update(0.0f);
    // The observer has a start node, 7, yet no search is asked for.
    EXPECT_TRUE(navigation.Search()->requests.empty());
    EXPECT_EQ(Requested(), (std::vector<bool>{true, false}));
    // The builders can only open groups 10 to 19, so group 40 must come from the floor part.
    EXPECT_EQ(Mask(0, MapAreaInfo::kVisibleGroups), MapGroupMask::Bit(40));
    EXPECT_EQ(Mask(0, MapAreaInfo::kCollisionVisibleGroups), MapGroupMask::Bit(40));
    // Both floor-group fields hold the floor's groups.
    EXPECT_EQ(Mask(0, MapAreaInfo::kFloorGroups), MapGroupMask::Bit(40));
    EXPECT_EQ(Mask(0, MapAreaInfo::kFloorGroupsCopy), MapGroupMask::Bit(40));
    EXPECT_TRUE(Mask(1, MapAreaInfo::kFarNavigationGroups).IsZero());
}

TEST_F(WorldGroupsTest, TheEventFlagFollowsTheActiveEvent) {
    EnterAndBuild();
    host.eventNumber = MapWorld::kConnectionSuppressingEvent;
    host.eventState = 1;
    world.Update(0.0f);
    EXPECT_TRUE(world.GetEventFlag());
    host.eventState = 2;
    world.Update(0.0f);
    EXPECT_FALSE(world.GetEventFlag());
    // This number is not zero, so the host still reports an active event with state 1; the flag is
    // off because of the number alone.
    host.eventNumber = 1032001;
    host.eventState = 1;
    world.Update(0.0f);
    EXPECT_FALSE(world.GetEventFlag());
}

}  // namespace MapWorldGroupsTest
