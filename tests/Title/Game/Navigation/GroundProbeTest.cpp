// The placement probe: a sphere of the entry-100 size swept from that size above a point to as far
// below, against filter 31, in a world in play whose floors the test places; the highest hit wins
// and a probe that finds nothing leaves its output alone. The game manager's entry table takes
// entry 100 from the size the application's configuration gives. The ray probe: the first surface a
// vertical ray from a height above the point meets within its depth.
#include "Title/Source/Game/Navigation/GroundProbe.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Fixtures/GameInPlay.h"
#include "Fixtures/HeadlessGameApplication.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/GameEntryTable.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace GroundProbeTest {

const Vector4 kUntouched = {-7.0f, -7.0f, -7.0f, -7.0f};

class GroundProbeTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        floors.SetWorld(game->GetPhysicsWorld());
        GetGameEntryTable()->Set(GroundProbe::kProbeSizeEntry, GameEntryObject{2.0f});
    }
    void TearDown() override {
        floors.Clear();
        if (GameEntryTable* entries = GetGameEntryTable()) entries->Clear();
        GameTest::TearDown();
    }
    // A flat floor whose top lies at y, 4 m square around the point (x, z).
    void AddFloor(zk_float32 x, zk_float32 top, zk_float32 z) {
        ASSERT_TRUE(floors.AddBox(nullptr, {x, top - 0.5f, z, 1.0f}, {2.0f, 0.5f, 2.0f, 0.0f}));
    }

    GameManagerImp* game = nullptr;
    MapBodyTestSupport::MapBodies floors;
};

TEST_F(GroundProbeTest, TheHighestSurfaceWithinTheProbeTakesThePointsHeight) {
    // Two floors under a point 1 m up, one at 0.5 and one at -0.5, and one out of reach far below.
    AddFloor(0.5f, -0.5f, 0.0f);
    AddFloor(-0.5f, 0.5f, 0.0f);
    AddFloor(0.0f, -6.0f, 0.0f);
    Vector4 out = kUntouched;
    ASSERT_TRUE(ProbeGround(&out, {0.25f, 1.0f, -0.5f, 0.0f}));
    EXPECT_EQ(out.x, 0.25f);
    EXPECT_NEAR(out.y, 0.5f, 1e-4f);
    EXPECT_EQ(out.z, -0.5f);
    EXPECT_EQ(out.w, 1.0f);
}

TEST_F(GroundProbeTest, TwoSurfacesAtOneHeightGiveThatHeightAndTheOutputIsThePointMovedOntoIt) {
    AddFloor(-1.5f, 0.25f, 0.0f);
    AddFloor(1.5f, 0.25f, 0.0f);
    Vector4 out = kUntouched;
    ASSERT_TRUE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_NEAR(out.y, 0.25f, 1e-4f);
    EXPECT_EQ(out.z, 0.0f);
}

TEST_F(GroundProbeTest, AProbeThatFindsNothingOrCannotCastLeavesTheOutputUnchanged) {
    Vector4 out = kUntouched;
    const auto untouched = [&] { return out.x == kUntouched.x && out.y == kUntouched.y && out.w == kUntouched.w; };
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f})) << "no floor";
    EXPECT_TRUE(untouched());
    // A floor on a layer filter 31 does not see.
    MapEntity unseen;
    ASSERT_TRUE(floors.Add(&unseen, {0.0f, -1.0f, 0.0f, 1.5f}, GroundProbe::kCollisionFilter, false));
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(untouched());
    AddFloor(0.0f, 0.0f, 0.0f);
    // Without the entry-100 object, or with a size that is not positive, nothing is cast.
    GetGameEntryTable()->Clear();
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f}));
    GetGameEntryTable()->Set(GroundProbe::kProbeSizeEntry, GameEntryObject{0.0f});
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(untouched());
    EXPECT_FALSE(ProbeGround(nullptr, {0.0f, 1.0f, 0.0f, 1.0f}));
}

// An application whose configuration gives the entry table's probe size, or nothing.
class ConfiguredApplication : public ZKTest::HeadlessGameApplication {
public:
    bool GetConfiguredSize(const zk_wchar* key, zk_float32* out) const override {
        if (!given || std::u16string(key) != u"Game.EntryTable.100.ProbeSize") return false;
        *out = size;
        return true;
    }
    bool given = false;
    zk_float32 size = 0.0f;
};

TEST_F(GroundProbeTest, TheEntryTableTakesEntry100FromTheConfigurationAndTheProbeFollowsIt) {
    // The built table: the test's application was not there, so it holds no entry 100.
    ASSERT_NE(game->GetEntryTable(), nullptr);
    EXPECT_EQ(game->GetEntryTable(), GetGameEntryTable());
    AddFloor(0.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        bool given;
        zk_float32 size;
        bool held;  // entry 100 held, and a point half a metre up probed onto the floor
        bool logs;
    };
    const Case cases[] = {
        {"half a metre", true, 0.5f, true, false},
        {"a size that reaches past the point's height", true, 2.0f, true, false},
        {"a size too small to reach the floor", true, 0.2f, true, false},
        {"no size", false, 0.0f, false, true},
        {"zero", true, 0.0f, false, true},
        {"a negative size", true, -1.0f, false, true},
        {"not a number", true, std::numeric_limits<zk_float32>::quiet_NaN(), false, true},
        {"infinity", true, std::numeric_limits<zk_float32>::infinity(), false, true},
    };
    ConfiguredApplication application;
    SetGameApplication(&application);
    for (const Case& c : cases) {
        GameEntryTable& table = *GetGameEntryTable();
        table.Clear();
        application.given = c.given;
        application.size = c.size;
        // The game's tests keep the application's lines quiet; this one reads them.
        AppLog::SetEnabled(true);
        testing::internal::CaptureStdout();
        table.Fill();
        const std::string output = testing::internal::GetCapturedStdout();
        AppLog::SetEnabled(false);
        EXPECT_EQ(output.find("entry table:") != std::string::npos, c.logs) << c.what << ": " << output;
        EXPECT_EQ(table.GetCount(), c.held ? 1 : 0) << c.what;
        const GameEntryObject* entry = table.Find(GameEntryTable::kProbeSizeEntry);
        ASSERT_EQ(entry != nullptr, c.held) << c.what;
        Vector4 out = kUntouched;
        const bool reaches = c.held && c.size >= 0.25f;  // the sphere's bottom gets 2 H below the point
        EXPECT_EQ(ProbeGround(&out, {1.0f, 0.5f, 1.0f, 1.0f}), reaches) << c.what;
        EXPECT_NEAR(out.y, reaches ? 0.0f : kUntouched.y, 1e-4f) << c.what;
    }
    SetGameApplication(nullptr);
    // Entries another owner set stay; the one entry set again is replaced, not added.
    GameEntryTable& table = *GetGameEntryTable();
    ASSERT_TRUE(table.Set(7, GameEntryObject{1.0f}));
    ASSERT_TRUE(table.Set(GameEntryTable::kProbeSizeEntry, GameEntryObject{3.0f}));
    ASSERT_TRUE(table.Set(GameEntryTable::kProbeSizeEntry, GameEntryObject{1.5f}));
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.Find(GameEntryTable::kProbeSizeEntry)->probeSize, 1.5f);
    EXPECT_EQ(table.Find(7)->probeSize, 1.0f);
    EXPECT_EQ(table.Find(8), nullptr);
}

TEST_F(GroundProbeTest, TheRayFindsTheFirstSurfaceWithinItsDepthAndAMissLeavesTheOutputAlone) {
    AddFloor(0.0f, 0.25f, 0.0f);
    AddFloor(0.0f, -3.0f, 0.0f);
    // From 0.6 above a point at 0.5 down over 5.0: the upper floor, whatever lies below it.
    Vector4 out = kUntouched;
    ASSERT_TRUE(ProbeGround(&out, {0.5f, 0.5f, -0.5f, 0.0f}, 0.6f, 5.0f));
    EXPECT_EQ(out.x, 0.5f);
    EXPECT_NEAR(out.y, 0.25f, 1e-4f);
    EXPECT_EQ(out.z, -0.5f);
    EXPECT_EQ(out.w, 1.0f);
    // A negative height and depth cast upward from below the point: the upper floor's underside.
    out = kUntouched;
    ASSERT_TRUE(ProbeGround(&out, {0.0f, -1.0f, 0.0f, 1.0f}, -0.6f, -5.0f));
    EXPECT_NEAR(out.y, -0.75f, 1e-4f);
    // The floor lies beyond the depth, or beside the ray: nothing, and out as it was.
    out = kUntouched;
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 5.0f, 0.0f, 1.0f}, 0.6f, 4.0f));
    EXPECT_FALSE(ProbeGround(&out, {9.0f, 1.0f, 0.0f, 1.0f}, 0.6f, 5.0f));
    EXPECT_EQ(out.y, kUntouched.y);
    EXPECT_EQ(out.w, kUntouched.w);
    // A floor on a layer filter 31 does not see.
    MapEntity unseen;
    ASSERT_TRUE(floors.Add(&unseen, {5.0f, -1.0f, 5.0f, 1.5f}, GroundProbe::kCollisionFilter, false));
    EXPECT_FALSE(ProbeGround(&out, {5.0f, 1.0f, 5.0f, 1.0f}, 0.6f, 5.0f));
    EXPECT_TRUE(ProbeGround(nullptr, {0.0f, 1.0f, 0.0f, 1.0f}, 0.6f, 5.0f));
}

TEST_F(GroundProbeTest, TheRayNamesTheEntityItHitsAndAMissLeavesItAlone) {
    // The bodies' user data name their entities through the runtime classes.
    ZKTest::RegisterGameModules();
    MapEntity floor;
    ASSERT_TRUE(floors.Add(&floor, {0.0f, -0.5f, 0.0f, 0.5f}));
    AddFloor(6.0f, 0.0f, 0.0f);
    Vector4 out = kUntouched;
    GameEntity* hit = nullptr;
    ASSERT_TRUE(ProbeGround(&out, {0.0f, 0.2f, 0.0f, 1.0f}, 0.5f, 10.0f, &hit));
    EXPECT_EQ(hit, &floor);
    EXPECT_NEAR(out.y, 0.0f, 1e-4f);
    // A body that names no entity gives null; a miss keeps what the caller had.
    ASSERT_TRUE(ProbeGround(&out, {6.0f, 0.2f, 0.0f, 1.0f}, 0.5f, 10.0f, &hit));
    EXPECT_EQ(hit, nullptr);
    hit = &floor;
    EXPECT_FALSE(ProbeGround(&out, {20.0f, 0.2f, 0.0f, 1.0f}, 0.5f, 10.0f, &hit));
    EXPECT_EQ(hit, &floor);
}

// A game whose world has no physics.
class GroundProbeWithoutPhysicsTest : public GameTestSupport::GameTest {};

TEST_F(GroundProbeWithoutPhysicsTest, WithoutAPhysicsWorldNothingIsCast) {
    GameManagerImp* game = Start(kGameFlagCharacters);
    ASSERT_NE(game, nullptr);
    game->CreatePlay(GameTestSupport::Frame(0.0f));
    ASSERT_EQ(game->GetPhysicsWorld(), nullptr);
    GetGameEntryTable()->Set(GroundProbe::kProbeSizeEntry, GameEntryObject{2.0f});
    Vector4 out = kUntouched;
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(ProbeGround(&out, {0.0f, 1.0f, 0.0f, 1.0f}, 0.6f, 5.0f));
    EXPECT_EQ(out.y, kUntouched.y);
    GetGameEntryTable()->Clear();
}

}  // namespace GroundProbeTest
