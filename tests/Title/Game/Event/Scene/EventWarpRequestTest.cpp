// The warp request: the records its builders make (the script warp's arguments and modes, the
// special entry), an invalid record replaced, and its update: a cut-scene first when the record
// names one, then the game manager's map change with the marks handed on, and back to idle once
// the play has ended.
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Fixtures/GameInPlay.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Equip/PlayerAppearanceMark.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Demo/DemoResource.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EventWarpRequestTest {

using Orvane::OrvaneValue;

constexpr zk_int32 kMap = MapWorldHooks::MakeMapId(11, 2, 0, 0);

struct ScriptCase {
    const char* name;
    std::vector<OrvaneValue> arguments;
    zk_int32 mapId;
    zk_int32 pointId;
    zk_int32 extra;
    zk_int32 cutScene;
    zk_uint8 loadMode;
    zk_uint8 appearance;
    zk_uint8 specialEntry;
};

TEST(EventWarpRecordTest, AScriptWarpIsAPointWarpOfReasonThreeWhoseFifthArgumentPicksTheLoadMode) {
    auto i = [](zk_int32 v) { return OrvaneValue::FromInt(v); };
    auto f = [](zk_float32 v) { return OrvaneValue::FromFloat(v); };
    const ScriptCase cases[] = {
        {"four arguments", {i(7), i(9), i(11020000), i(5)}, kMap, 5, 9, 7, 3, 0, 0},
        {"mode 0", {i(7), i(9), i(11020000), i(5), i(0)}, kMap, 5, 9, 7, 3, 0, 0},
        {"mode 1", {i(7), i(9), i(11020000), i(5), i(1)}, kMap, 5, 9, 7, 6, 1, 0},
        // Only 0 and 1 are modes: 2 loads as 0 does.
        {"mode 2", {i(7), i(9), i(11020000), i(5), i(2)}, kMap, 5, 9, 7, 3, 0, 0},
        {"mode -1", {i(7), i(9), i(11020000), i(5), i(-1)}, kMap, 5, 9, 7, 3, 0, 0},
        {"floats truncated", {f(7.9f), f(-2.5f), i(11020000), f(5.99f), f(1.5f)}, kMap, 5, -2, 7, 6, 1, 0},
        {"the special entry", {i(0), i(0), i(10040000), i(300020)}, MapWorldHooks::MakeMapId(10, 4, 0, 0), 300020,
         0, 0, 3, 0, 1},
        {"missing arguments", {i(7)}, 0, 0, 0, 7, 3, 0, 0},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EventWarpRecord record = EventWarpRecord::MakeScriptWarp(
            c.arguments.data(), static_cast<zk_int32>(c.arguments.size()));
        EXPECT_EQ(record.request.placementKind, 4);
        EXPECT_EQ(record.request.transitionType, 3);
        EXPECT_EQ(record.request.mapId, c.mapId);
        EXPECT_EQ(record.request.cameraMode, -1);
        EXPECT_EQ(record.request.GetPointId(), c.pointId);
        EXPECT_EQ(record.request.cutSceneId, c.extra);
        EXPECT_EQ(record.cutSceneId, c.cutScene);
        EXPECT_EQ(record.request.areaByte, c.loadMode);
        EXPECT_EQ(record.appearanceMark, c.appearance);
        EXPECT_EQ(record.specialEntryMark, c.specialEntry);
    }
    EXPECT_EQ(EventWarpRecord::MakeScriptWarp(nullptr, 5).request.mapId, 0) << "no arguments read as 0";
}

// A player wearing an assembly controller of the test's.
class DressedCharacter : public ZKTest::DamageTestCharacter {
public:
    DressedCharacter() : DamageTestCharacter(61, 1) { m_appearance = &appearance; }
    ~DressedCharacter() override { m_appearance = nullptr; }
    ChrAsmTestCtrl appearance;
};

class WarpUpdateTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        events = ZKTest::OpenEventFlags();
        ASSERT_NE(events, nullptr);
        warp = events->GetWarpRequest();
        demos = game->GetDemoManager();
        ASSERT_NE(warp, nullptr);
        ASSERT_NE(demos, nullptr);
        game->SetState(kGameStateInGame);
        player = new ZKTest::DamageTestCharacter(60, 1);
        game->TakePlayer(player);
    }
    void TearDown() override {
        if (game) game->TakePlayer(nullptr);
        delete player;
        GameTest::TearDown();
    }
    static EventWarpRecord PointWarp(zk_int32 cutScene) {
        EventWarpRecord record = EventWarpRecord::MakePointWarp(kMap, 5, 3);
        record.cutSceneId = cutScene;
        return record;
    }

    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
    EventWarpRequest* warp = nullptr;
    DemoManager* demos = nullptr;
    ZKTest::DamageTestCharacter* player = nullptr;
};

TEST_F(WarpUpdateTest, SettingAWarpClearsTheInputHoldAndAnInvalidRecordBecomesTheDefaultMapsWarp) {
    player->flagWordRecord.words[0] = 0x3;
    EventWarpRecord invalid = PointWarp(0);
    invalid.request.mapId = -1;
    warp->SetWarp(invalid);
    EXPECT_EQ(warp->GetState(), 1);
    EXPECT_EQ(player->flagWordRecord.words[0], 0x2u);
    EXPECT_EQ(warp->GetRecord().request.placementKind, 2);
    EXPECT_EQ(warp->GetRecord().request.mapId, kDefaultEntryMapId);
    EXPECT_EQ(warp->GetRecord().request.transitionType, -1);
    // A second warp while requested keeps the state and the bit as they are.
    player->flagWordRecord.words[0] = 0x1;
    warp->SetWarp(PointWarp(0));
    EXPECT_EQ(player->flagWordRecord.words[0], 0x1u);
    EXPECT_EQ(warp->GetRecord().request.mapId, kMap);
}

// Without a cut-scene the map change is asked for at once; it is taken, so the marks go on, and
// the request waits until the play has ended before it is idle again.
TEST_F(WarpUpdateTest, AWarpWithoutACutSceneChangesTheMapAndHandsItsMarksOn) {
    DressedCharacter dressed;
    game->TakePlayer(&dressed);
    EventWarpRecord record = EventWarpRecord::MakePointWarp(MapWorldHooks::MakeMapId(10, 4, 0, 0), 300020, 3);
    record.appearanceMark = 1;
    warp->SetWarp(record);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 4);
    EXPECT_EQ(game->GetStartRecord().transitionType, 3);
    EXPECT_EQ(dressed.appearance.GetStateWord(), ChrAsmCtrl::kStateAppearanceMark);
    events->OnMapEnter();
    EXPECT_TRUE(events->IsSpecialEntry()) << "the pending special entry is taken by the next map";
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 4) << "still in play";
    game->SetState(kGameStateLeaving);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 0);
    EXPECT_FALSE(warp->GetRecord().IsValid());
    game->TakePlayer(player);
}

// The mark reaches only an assembly: without a local player, or on one without an assembly
// controller, nothing is marked; the bits already in the state word stay.
TEST_F(WarpUpdateTest, TheAppearanceMarkRaisesBit0x40OfTheLocalPlayersAssemblyStateWord) {
    DressedCharacter dressed;
    dressed.appearance.RaiseStateBits(0x3);
    struct Case {
        const char* name;
        CharacterCtrl* local;
        zk_uint32 stateWord;
    };
    const Case cases[] = {
        {"no local player", nullptr, 0x3},
        {"a player without an assembly", player, 0x3},
        {"a player with one", &dressed, 0x43},
        {"marked twice", &dressed, 0x43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->TakePlayer(c.local);
        MarkPlayerAppearance();
        EXPECT_EQ(dressed.appearance.GetStateWord(), c.stateWord);
    }
    game->TakePlayer(player);
}

TEST_F(WarpUpdateTest, NothingMovesOutsidePlayOrWhileACutSceneHoldsTheWorld) {
    warp->SetWarp(PointWarp(0));
    game->SetState(kGameStateLeaving);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 1);
    game->SetState(kGameStateInGame);
    game->SetDemoWorldFlag(1);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 1);
    game->SetDemoWorldFlag(0);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 4);
}

// The cut-scene is asked for with its fade-out at the start; the warp follows once it no longer
// plays.
TEST_F(WarpUpdateTest, ACutSceneIsPlayedBeforeTheWarp) {
    warp->SetWarp(PointWarp(101000));
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 2);
    EXPECT_TRUE(demos->IsPlaying());
    EXPECT_EQ(demos->GetSceneNumber(), 101000);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 3);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 3) << "waits while the cut-scene plays";
    // A scene binder that does not read ends the cut-scene (the fade it starts with is cut short).
    ASSERT_NE(demos->GetSceneResource(), nullptr);
    ZKTest::Bytes junk = {1, 2, 3};
    bool fed = false;
    for (zk_int32 frame = 0; frame < 100 && demos->IsPlaying(); ++frame) {
        game->StartFadeToOne(0.0f, 0);
        if (!fed && demos->GetState() == DemoState::WaitScene && demos->GetSceneResource()->GetObject() != nullptr) {
            ZKTest::FeedResource(demos->GetSceneResource()->GetObject(), junk);
            fed = true;
        }
        demos->Update(1.0f / 60.0f);
    }
    ASSERT_FALSE(demos->IsPlaying());
    game->SetDemoWorldFlag(0);
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 4);
    EXPECT_EQ(game->GetStartRecord().transitionType, 3);
}

// A map change the game manager refuses is asked for again on the next frame.
TEST_F(WarpUpdateTest, ARefusedMapChangeIsAskedForAgain) {
    warp->SetWarp(PointWarp(0));
    ASSERT_TRUE(game->RequestReload(GameManagerImp::MakeDefaultStartRecord(), false)) << "a change is pending";
    warp->Update(0.1f);
    EXPECT_EQ(warp->GetState(), 1);
}

// The return warp, reason 5 every time: the default map while neither bonfire 4650 nor 2650 is
// lit, else the entry's mode picks the bonfire, the point or the map's default place; the entry
// (m20_21_00_00, 1, 1700000) always returns to its point.
class ReturnWarpTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        if (HasFatalFailure()) return;
        bonfires = events->GetBonfireManager();
        ASSERT_NE(bonfires, nullptr);
        table = ZKTest::WriteBonfireTable({{30, 10180000}, {2650, 10180000}, {4650, 10020000}});
        ASSERT_TRUE(ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam,
                                                 table));
        bonfires->Initialize();
    }
    void TearDown() override {
        if (bonfires != nullptr) bonfires->Clear();
        if (maps != nullptr)
            ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, {});
        EventFlagsTest::TearDown();
    }
    EventBonfireManager* bonfires = nullptr;
    ZKTest::Bytes table;
};

TEST_F(ReturnWarpTest, TheReturnGoesWhereItsEntryAndTheTwoBonfiresSay) {
    using EventFlagsTestSupport::kMap10_18;
    using EventFlagsTestSupport::kMap20_21;
    struct Case {
        const char* name;
        bool lit;
        zk_int32 mapId, mode, value;
        zk_int32 kind, toMap, target;
    };
    const Case cases[] = {
        {"no bonfire lit", false, kMap10_18, 0, 30, 2, kDefaultEntryMapId, 0},
        {"no bonfire lit, the special entry", false, kMap20_21, 1, 1700000, 4, kMap20_21, 1700000},
        {"mode 0: the bonfire", true, kMap10_18, 0, 30, 3, kMap10_18, 30},
        {"mode 1: the point", true, kMap10_18, 1, 77, 4, kMap10_18, 77},
        {"mode 2: the map's default place", true, kMap10_18, 2, 0, 2, kMap10_18, 0},
        {"the special entry", true, kMap20_21, 1, 1700000, 4, kMap20_21, 1700000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bonfires->Initialize();
        if (c.lit) bonfires->MarkLit(2650, false);
        ASSERT_EQ(bonfires->IsLit(2650), c.lit);
        const EventWarpRecord record = EventWarpRecord::MakeReturnWarp(bonfires, c.mapId, c.mode, c.value);
        EXPECT_EQ(record.request.placementKind, c.kind);
        EXPECT_EQ(record.request.transitionType, 5);
        EXPECT_EQ(record.request.mapId, c.toMap);
        EXPECT_EQ(record.request.GetPointId(), c.target);
        EXPECT_EQ(record.request.areaByte, 3);
    }
    bonfires->MarkLit(4650, false);
    EXPECT_EQ(EventWarpRecord::MakeReturnWarp(bonfires, kMap10_18, 0, 30).request.placementKind, 3)
        << "bonfire 4650 alone is enough";
    EXPECT_FALSE(EventWarpRecord::MakeReturnWarp(nullptr, kMap20_21, 1, 1700000).IsValid())
        << "without the bonfires the empty record";
}

}  // namespace EventWarpRequestTest
