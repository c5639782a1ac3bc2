// The bonfire table: look-ups, level bounds, the rest machine with its kindling, distances, warp
// lists, the save part and the join image (and the checks both make of what they read).
#include <cmath>
#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace EventBonfireManagerTestDetail {

using namespace EventFlagsTestSupport;
using ZKTest::BonfireRowSpec;

// Decimal map numbers of map indices 0 and 1, and of a map the map manager does not know.
constexpr zk_int32 kDecimal10_02 = 10020000;
constexpr zk_int32 kDecimal10_18 = 10180000;
constexpr zk_int32 kDecimalUnknown = 11990000;

// Runs the event system's own bonfire manager on a table each case writes. Build replaces the
// rows, Load gives them a saved state, and Step moves time on. Build has to come before Load,
// since a saved bonfire is taken over only when the table has it.
class EventBonfireTest : public EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone. Without this check
        // the code would go on to use event objects that may not exist.
        if (HasFatalFailure()) return;
        bonfires = events->GetBonfireManager();
        ASSERT_NE(bonfires, nullptr);
    }
    void TearDown() override {
        // Tear-down also runs after a failed set-up, hence the null checks. The manager is cleared
        // before its table is replaced by an empty one, and the base comes last as it owns what
        // both steps use.
        if (bonfires != nullptr) bonfires->Clear();
        if (maps != nullptr)
            ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, {});
        EventFlagsTest::TearDown();
    }
    void Build(const std::vector<BonfireRowSpec>& rows) {
        table = ZKTest::WriteBonfireTable(rows);
        ASSERT_TRUE(ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam,
                                                 table));
        // The manager takes its records from the installed table here, so the table has to be in
        // place first.
        bonfires->Initialize();
    }
    // Own state from a save block: (id, lit, level) for each.
    void Load(const std::vector<std::tuple<zk_uint16, bool, zk_uint8>>& saved) {
        // Unused slots stay zero, and id 0 is no bonfire. The ids have to be given in rising
        // order, because a block with ids out of order is refused.
        std::vector<zk_uint8> block(EventManager::kSaveBlockSize, 0);
        for (zk_size_t k = 0; k < saved.size(); ++k) {
            const auto& [id, lit, level] = saved[k];
            ZKTest::PutSavedBonfire(block.data(), static_cast<zk_int32>(k), id, lit, level, 0);
        }
        ASSERT_EQ(bonfires->LoadBonfires(block.data(), block.size()), EventBonfireLoadResult::kLoaded);
    }
    // An unknown id also gives 0, so a level of 0 does not prove that the bonfire exists.
    zk_int32 Level(zk_int32 id) const { return bonfires->GetLevelAt(bonfires->FindIndex(id)); }
    void Step(zk_float32 seconds, zk_int32 frames = 1) {
        // The rest changes its state from update to update, so one long step is not the same as
        // several short ones with the same total.
        for (zk_int32 i = 0; i < frames; ++i) bonfires->Update(seconds);
    }

    EventBonfireManager* bonfires = nullptr;
    // A member and not a local of Build, so the bytes stay alive for the whole case.
    ZKTest::Bytes table;
};

// Row 20 lies in an unknown map and is left out, which moves bonfire 30 up to index 1. Look-ups
// that fail answer with fixed defaults instead of failing.
TEST_F(EventBonfireTest, TheTableHoldsKnownMapsBonfiresAndAnswersNoneForOthers) {
    Build({{10, kDecimal10_02}, {20, kDecimalUnknown}, {30, kDecimal10_18}});
    EXPECT_EQ(bonfires->GetRecordCount(), 2);
    EXPECT_EQ(bonfires->FindIndex(30), 1);
    EXPECT_EQ(bonfires->FindIndex(20), EventBonfireManager::kNoIndex);
    EXPECT_EQ(bonfires->GetLevelAt(EventBonfireManager::kNoIndex), 0);
    EXPECT_FALSE(bonfires->IsLitAt(EventBonfireManager::kNoIndex));
    EXPECT_EQ(bonfires->GetBonfireMapAt(EventBonfireManager::kNoIndex), -1);
    EXPECT_EQ(bonfires->GetBonfireMap(30), kMap10_18);
    EXPECT_EQ(bonfires->FindRecord(0), nullptr);
    EXPECT_EQ(bonfires->FindRecord(0xFFFF), nullptr);
    EXPECT_FALSE(bonfires->UsedFromMap(42, 10));
    // An unknown id answers true here and in CheckFlagAndLevel, but false in the other two checks.
    // None of these answers can therefore be used to ask whether a bonfire exists.
    EXPECT_TRUE(bonfires->RowMark32(99));
    EXPECT_FALSE(bonfires->RowMark33(99));
    EXPECT_TRUE(bonfires->CheckFlagAndLevel(99));
    EXPECT_FALSE(bonfires->IsBelowMaxLevel(99));
}

TEST_F(EventBonfireTest, TheMaximumLevelIsNinetyNineLoweredByTheNamedValues) {
    BonfireRowSpec row{10, kDecimal10_02};
    // The last two fields of row 11 name the event values 40 and 41 as bounds. Row 10 names none
    // and keeps 99.
    Build({row, {11, kDecimal10_02, 0, 0, 0, 0, {}, 0, 0, 40, 41}});
    EXPECT_EQ(bonfires->MaxLevel(*bonfires->FindRecord(10)), 99);
    ASSERT_TRUE(values->SetGlobalValue(40, 30));
    ASSERT_TRUE(values->SetGlobalValue(41, 20));
    // The lowest of 99, 30 and 20. Level 19 is then below the maximum and level 20 is not.
    EXPECT_EQ(bonfires->MaxLevel(*bonfires->FindRecord(11)), 20);
    Load({{11, true, 19}});
    EXPECT_TRUE(bonfires->IsBelowMaxLevel(11));
    Load({{11, true, 20}});
    EXPECT_FALSE(bonfires->IsBelowMaxLevel(11));
    EXPECT_TRUE(bonfires->IsBelowMaxLevel(10));
}

TEST_F(EventBonfireTest, ARestSitsSetsItsFlagAndRefusesASecondRest) {
    Build({{10, kDecimal10_02}, {11, kDecimal10_02}});
    EXPECT_FALSE(bonfires->BeginRest(99));
    ASSERT_TRUE(bonfires->BeginRest(10));
    EXPECT_FALSE(bonfires->BeginRest(11));
    // Even the bonfire already in use is refused, so a repeated request cannot start the sitting
    // down again.
    EXPECT_FALSE(bonfires->BeginRest(10));
    EXPECT_TRUE(GetEventFlag(EventBonfireManager::kRestFlag));
    EXPECT_TRUE(bonfires->IsInputHeld());
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kSittingDown);
    // Two seconds are not enough to sit down; the third one reaches the resting state.
    Step(1.0f, 2);
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kSittingDown);
    Step(1.0f);
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kResting);
    // Stop ends the rest at once, without the standing up, and has to give back the input and the
    // current record so that the next rest can begin.
    bonfires->Stop();
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kIdle);
    EXPECT_FALSE(bonfires->IsInputHeld());
    EXPECT_EQ(bonfires->GetCurrentRecord(), nullptr);
    EXPECT_TRUE(bonfires->BeginRest(11));
}

TEST_F(EventBonfireTest, OnlyLightingAnUnlitBonfireCountsAsAKindling) {
    Build({{10, kDecimal10_02}, {11, kDecimal10_02}, {12, kDecimal10_02}});
    Load({{12, true, 0}});
    bonfires->MarkLit(10, false);
    bonfires->MarkLit(10, false);
    bonfires->MarkLit(12, false);
    bonfires->MarkLit(99, false);
    // Four calls count once: bonfire 10 the first time. Its second call finds it lit, 12 was lit
    // by the save, and 99 is not in the table.
    EXPECT_EQ(bonfires->GetKindledCount(), 1);
    EXPECT_TRUE(bonfires->IsLit(10));
    EXPECT_FALSE(bonfires->IsLit(11));
    // Without a local player no rest reaches the sitting state.
    ASSERT_TRUE(bonfires->BeginRest(11));
    Step(1.0f, 4);
    EXPECT_EQ(bonfires->GetSatCount(), 0);
}

TEST_F(EventBonfireTest, KindlingAtTheMaximumKeepsTheLevelButSetsTheMaskAndTheBounds) {
    Build({{10, kDecimal10_02, 0, 0, 0, 0, {}, 0, 0, 40, 41}});
    // The bounds 5 and 9 make the maximum 5, which is exactly the saved level.
    ASSERT_TRUE(values->SetGlobalValue(40, 5));
    ASSERT_TRUE(values->SetGlobalValue(41, 9));
    Load({{10, true, 5}});
    FeManager* frontEnd = game->GetFeManager();
    // The rest opens the bonfire menu, which stays open while the front end is not stepped.
    ASSERT_TRUE(bonfires->BeginRest(10));
    Step(3.0f);
    ASSERT_EQ(bonfires->GetRestState(), EventBonfireManager::kResting);
    // A request is only noted here; the next update takes it up as the current action. The 2.0 s
    // step then brings it to finishing, and the 3.0 s step ends it.
    bonfires->RequestAction(1);
    Step(0.1f);
    EXPECT_EQ(bonfires->GetCurrentAction(), 1);
    Step(2.0f);
    EXPECT_EQ(bonfires->GetActionStep(), EventBonfireManager::kFinishing);
    Step(3.0f);
    EXPECT_EQ(bonfires->GetCurrentAction(), 0);
    EXPECT_EQ(Level(10), 5);
    // The save had an empty mask, so this bit comes from the kindling although the level could not
    // rise.
    EXPECT_TRUE(bonfires->UsedFromMap(41, 10));
    EXPECT_EQ(GetEventValue(40), 5);
    // The bound of 9 has been lowered to the bonfire's level, just like the one that was 5
    // already.
    EXPECT_EQ(GetEventValue(41), 5);
    // Below the maximum the level rises by one.
    ASSERT_TRUE(values->SetGlobalValue(40, 50));
    ASSERT_TRUE(values->SetGlobalValue(41, 50));
    bonfires->RequestAction(1);
    Step(0.1f);
    Step(2.0f);
    Step(3.0f);
    EXPECT_EQ(Level(10), 6);
    if (frontEnd == nullptr) return;
    // With the menu closed the rest ends and the player stands up.
    frontEnd->CloseBonfireMenu();
    // The closed menu is noticed during the rest, which then goes through standing up. Idle
    // follows one update later, and with it the input is given back.
    Step(1.1f);
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kStandingUp);
    Step(0.1f);
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kIdle);
    EXPECT_FALSE(bonfires->IsInputHeld());
}

TEST_F(EventBonfireTest, AKindlingUnderANegativeBoundLeavesTheLevelAtZero) {
    Build({{10, kDecimal10_02, 0, 0, 0, 0, {}, 0, 0, 40}});
    // With this bound the maximum would be negative, which the level cannot hold; it is raised to
    // 0 instead.
    ASSERT_TRUE(values->SetGlobalValue(40, -3));
    Load({{10, true, 5}});
    // The rest opens the bonfire menu, which stays open while the front end is not stepped.
    ASSERT_TRUE(bonfires->BeginRest(10));
    Step(3.0f);
    bonfires->RequestAction(1);
    Step(0.1f);
    Step(2.0f);
    Step(3.0f);
    ASSERT_EQ(bonfires->GetCurrentAction(), 0);
    // Not the seven low bits of -3 (125).
    EXPECT_EQ(Level(10), 0);
    // The value is written back as the new level, so the -3 is replaced by 0.
    EXPECT_EQ(GetEventValue(40), 0);
}

// The camera argument range comes from the bonfire's row, any two words.
TEST_F(EventBonfireTest, TheWidestCameraRangeDrawsAnArgumentWithinIt) {
    // The first range spans all 32-bit numbers. Its width does not fit a signed word, and width +
    // 1 wraps to 0 even in an unsigned one. The second range has two values and ends at the
    // largest number, where adding past the end would overflow.
    Build({{10, kDecimal10_02, 0, INT32_MIN, INT32_MAX}, {11, kDecimal10_02, 0, INT32_MAX - 1, INT32_MAX}});
    // Only bonfire 11 has a component, so the first rest also covers a bonfire without one.
    MapObjBonfireComponent component(MapParamRow(), 11);
    bonfires->AddComponent(&component);
    ASSERT_TRUE(bonfires->BeginRest(10));
    bonfires->Stop();
    ASSERT_TRUE(bonfires->BeginRest(11));
    if (EventCameraManager* camera = events->GetCameraManager())
        EXPECT_GE(camera->GetFocusArgument(), INT32_MAX - 1);
    bonfires->Stop();
    bonfires->RemoveComponent(&component);
}

// The rest's own focus is let go once the rest is over; a focus an event takes later stays.
TEST_F(EventBonfireTest, TheRestsCameraFocusIsReleasedOnceAfterTheRest) {
    EventCameraManager* camera = events->GetCameraManager();
    FeManager* frontEnd = game->GetFeManager();
    ASSERT_TRUE(camera != nullptr && frontEnd != nullptr && game->GetCameraManager() != nullptr);
    // The focus argument tells whether a focus is held: a release clears it.
    Build({{10, kDecimal10_02, 0, 5, 5}});
    MapObjBonfireComponent component(MapParamRow(), 10);
    bonfires->AddComponent(&component);
    ASSERT_TRUE(bonfires->BeginRest(10));
    // The rest opened the bonfire menu; the player closes it at once.
    EXPECT_TRUE(frontEnd->IsBonfireMenuOpen());
    frontEnd->CloseBonfireMenu();
    EXPECT_TRUE(bonfires->IsCameraFocusHeld());
    EXPECT_EQ(camera->GetFocusArgument(), 5);
    // Three steps lead through sitting down and standing up to idle. The focus is let go in the
    // update after that, which is why one more step follows before the check.
    Step(3.0f);
    Step(1.0f);
    Step(0.1f);
    ASSERT_EQ(bonfires->GetRestState(), EventBonfireManager::kIdle);
    Step(0.1f);
    EXPECT_EQ(camera->GetFocusArgument(), 0);
    EXPECT_FALSE(bonfires->IsCameraFocusHeld());
    EventCameraFocus later;
    later.argument = 7;
    camera->FocusOnNoOwner(later);
    // Several idle frames, because a manager that released the focus in each of them would clear
    // the event's 7 as well.
    Step(0.1f, 3);
    EXPECT_EQ(camera->GetFocusArgument(), 7);
    camera->ReleaseFocus();
    // The component is a local, so the manager has to forget it before it is destroyed.
    bonfires->RemoveComponent(&component);
}

TEST_F(EventBonfireTest, TheWarpActionHandsTheDestinationToTheWarpRequestAndHoldsTheSummonLocksOnce) {
    Build({{10, kDecimal10_02}, {30, kDecimal10_18}});
    GoOnline();
    NetSummonManager summons{nullptr, nullptr};
    registry.summons = &summons;
    ASSERT_TRUE(bonfires->BeginRest(10));
    Step(3.0f);
    // Action 4 takes the destination bonfire as its second argument. The request is made twice,
    // yet the locks may be raised just once, or one count would be left over at the end.
    bonfires->RequestAction(4, 30);
    bonfires->RequestAction(4, 30);
    Step(0.1f);
    EXPECT_EQ(bonfires->GetCurrentAction(), 4);
    EXPECT_TRUE(bonfires->AreSummonLocksHeld());
    EXPECT_EQ(summons.GetSummonBlockCount(), 1);
    EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    Step(2.0f);
    const EventWarpRecord& warp = events->GetWarpRequest()->GetRecord();
    EXPECT_EQ(warp.request.placementKind, 3);
    EXPECT_EQ(warp.request.transitionType, 2);
    EXPECT_EQ(warp.request.mapId, kMap10_18);
    EXPECT_EQ(events->GetMapEntry().mapId, kMap10_18);
    EXPECT_EQ(events->GetMapEntry().mode, 0);
    EXPECT_EQ(events->GetMapEntry().value, 30);
    // The locks are let go when the warp is handed over, while the action itself still needs
    // another second to finish.
    EXPECT_FALSE(bonfires->AreSummonLocksHeld());
    EXPECT_EQ(summons.GetSummonBlockCount(), 0);
    Step(1.0f);
    EXPECT_EQ(bonfires->GetCurrentAction(), 0);
    bonfires->Stop();
    // Stop must not lower the counts again, as the locks were already released.
    EXPECT_EQ(summons.GetSecondBlockCount(), 0);
    // The registry belongs to the fixture and outlives the local summon manager, so the pointer is
    // cleared here.
    registry.summons = nullptr;
}

TEST_F(EventBonfireTest, DistancesKeepTheOneUnderTheRootAndTheNearestIsFoundWithinTheLimits) {
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    // The distance is the root of the squared offsets plus one: 1 + 1 = 2, whose root is about
    // 1.414.
    EXPECT_FLOAT_EQ(EventBonfireManager::MeasureDistance(origin, {1.0f, 0.0f, 0.0f, 1.0f}), std::sqrt(2.0f));
    Build({{10, kDecimal10_02}});
    MapObjBonfireComponent component(MapParamRow(), 10);  // no entity: at the origin
    bonfires->AddComponent(&component);
    const Vector4 near{1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(bonfires->FindNearestBonfire(near, {2.0f, 1.0f}), 10);
    // The limit 1.4 lies just under 1.414. With a plain distance of 1.0 the bonfire would be
    // found, so this depends on the added one.
    EXPECT_EQ(bonfires->FindNearestBonfire(near, {1.4f, 1.0f}), -1);
    // The root of 1 + 1 + 1 is about 1.73 and still under the first limit of 2.0. It is the second
    // limit that refuses this point, 1.0 away in height.
    EXPECT_EQ(bonfires->FindNearestBonfire({1.0f, 1.0f, 0.0f, 1.0f}, {2.0f, 1.0f}), -1);
    bonfires->RemoveComponent(&component);
    EXPECT_EQ(bonfires->FindNearestBonfire(near, {2.0f, 1.0f}), -1);
}

TEST_F(EventBonfireTest, WarpListsAreBoundedSortedAndListUnlitBonfiresUnderTheFlag) {
    std::vector<BonfireRowSpec> rows;
    std::vector<std::tuple<zk_uint16, bool, zk_uint8>> saved;
    // Group 1: 40 lit bonfires, orders descending; 100 more groups of one lit bonfire each.
    for (zk_uint32 i = 0; i < 40; ++i) {
        // The order falls as the id rises: bonfire 100 has order 200 and bonfire 139 has 161.
        // Table order and list order are therefore opposite.
        rows.push_back({100 + i, kDecimal10_02, 1, 0, 0, 0, {}, static_cast<zk_uint8>(200 - i)});
        saved.emplace_back(static_cast<zk_uint16>(100 + i), true, i == 0 ? 127 : 0);
    }
    for (zk_uint32 g = 0; g < 100; ++g) {
        rows.push_back({1000 + g, kDecimal10_02, static_cast<zk_int32>(10 + g), 0, 0, 0, {}, static_cast<zk_uint8>(g)});
        saved.emplace_back(static_cast<zk_uint16>(1000 + g), true, 3);
    }
    rows.push_back({5000, kDecimal10_02, 2});  // unlit, alone in group 2
    Build(rows);
    Load(saved);
    std::vector<EventWarpEntry> list;
    bonfires->BuildWarpList(list, 1);
    ASSERT_EQ(list.size(), EventBonfireManager::kMaxWarpEntries);
    // The list is cut before it is sorted. Bonfires 100 to 131 fill it in table order and are then
    // sorted by order, so 131 with 169 comes first and 100 with 200 last. Sorting first would have
    // put 139 in front.
    EXPECT_EQ(list.front().bonfireId, 131);
    EXPECT_EQ(list.back().bonfireId, 100);
    // The shown level is one above the stored one and at most 99: 127 is shown as 99, and 0 as 1.
    EXPECT_EQ(list.back().shownLevel, 99);
    EXPECT_EQ(list.front().shownLevel, 1);
    std::vector<EventWarpGroupEntry> groups;
    bonfires->BuildWarpGroupList(groups);
    EXPECT_EQ(groups.size(), EventBonfireManager::kMaxWarpGroups);
    for (zk_size_t i = 1; i < groups.size(); ++i) EXPECT_LE(groups[i - 1].order, groups[i].order);
    // The list still holds the entries of group 1, so being empty also proves that it is cleared
    // before it is filled.
    bonfires->BuildWarpList(list, 2);
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(SetEventFlag(EventBonfireManager::kListAllFlag, true));
    bonfires->BuildWarpList(list, 2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].lit, 0);
}

TEST_F(EventBonfireTest, TheSavePartRoundTripsAndABadOneKeepsTheTable) {
    Build({{10, kDecimal10_02}, {20, kDecimal10_02}, {30, kDecimal10_18}});
    std::vector<zk_uint8> block(EventManager::kSaveBlockSize, 0);
    // Saved: 5 (no longer there), 20, 25 (gone), 30; the search skips smaller ids.
    ZKTest::PutSavedBonfire(block.data(), 0, 5, true, 9, 1);
    ZKTest::PutSavedBonfire(block.data(), 1, 20, true, 7, 0x30);
    ZKTest::PutSavedBonfire(block.data(), 2, 25, true, 8, 0);
    ZKTest::PutSavedBonfire(block.data(), 3, 30, false, 127, ~zk_uint64{0});
    // Loading matches by id and not by slot. Bonfire 10 is not in the block and keeps level 0, and
    // the entries 5 and 25 are passed over.
    ASSERT_EQ(bonfires->LoadBonfires(block.data(), block.size()), EventBonfireLoadResult::kLoaded);
    EXPECT_EQ(Level(10), 0);
    EXPECT_EQ(Level(20), 7);
    EXPECT_TRUE(bonfires->IsLit(20));
    // The mask 0x30 has bits 4 and 5 set, and bit 5 stands for map index 5.
    EXPECT_TRUE(bonfires->UsedFromMap(5, 20));
    EXPECT_EQ(Level(30), 127);
    EXPECT_FALSE(bonfires->IsLit(30));
    EXPECT_EQ(bonfires->CountLit(), 1);
    std::vector<zk_uint8> saved(EventManager::kSaveBlockSize, 0);
    bonfires->SaveBonfires(saved.data());
    // The save writes the table's bonfires 10, 20 and 30, so the slots differ from the loaded
    // block. Slot 1 is now bonfire 20: its id is 2 bytes in and its mask 8 bytes in, while its
    // level would be 1 byte in.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(saved.data() + EventBonfireManager::kSaveIdsOffset + 2), 20);
    EXPECT_EQ(saved[EventBonfireManager::kSaveLevelOffset + 2], 127);
    EXPECT_EQ(ZKUT::LoadLittleEndian64(saved.data() + EventBonfireManager::kSaveMaskOffset + 8), 0x30u);

    struct Case {
        const char* what;
        zk_size_t at;
        zk_uint8 byte;
        EventBonfireLoadResult result;
    };
    const Case cases[] = {
        {"a level above 127", EventBonfireManager::kSaveLevelOffset + 1, 128, EventBonfireLoadResult::kBadLevel},
        {"ids out of order", EventBonfireManager::kSaveIdsOffset + 2, 9, EventBonfireLoadResult::kBadOrder},
    };
    for (const Case& c : cases) {
        std::vector<zk_uint8> bad = saved;
        bad[c.at] = c.byte;
        // Slot 0 is valid and comes before the bad slot. The unchanged level of bonfire 10 proves
        // that the whole block is checked before anything is taken over.
        bad[EventBonfireManager::kSaveLevelOffset] = 50;  // would change bonfire 10 if read
        EXPECT_EQ(bonfires->LoadBonfires(bad.data(), bad.size()), c.result) << c.what;
        EXPECT_EQ(Level(10), 0) << c.what;
        EXPECT_EQ(Level(20), 7) << c.what;
    }
    EXPECT_EQ(bonfires->LoadBonfires(nullptr, 0), EventBonfireLoadResult::kNothingToLoad);
    // One byte too short counts as no save at all, not as a broken one.
    EXPECT_EQ(bonfires->LoadBonfires(saved.data(), EventBonfireManager::kSaveEnd - 1),
              EventBonfireLoadResult::kNothingToLoad);
    // A new playthrough loses the lit marks and the masks, not the levels.
    bonfires->BeginNextPlaythrough();
    EXPECT_EQ(bonfires->CountLit(), 0);
    EXPECT_FALSE(bonfires->UsedFromMap(5, 20));
    EXPECT_EQ(Level(20), 7);
}

TEST_F(EventBonfireTest, MoreThanTheSaveBlockHoldsSavesTheFirst256) {
    std::vector<BonfireRowSpec> rows;
    for (zk_uint32 i = 1; i <= 300; ++i) rows.push_back({i, kDecimal10_02});
    Build(rows);
    // The fill value is not zero, so a write past the bonfire part would show.
    std::vector<zk_uint8> block(EventManager::kSaveBlockSize, 0xEE);
    bonfires->SaveBonfires(block.data());
    // Ids start at 1, so slot 255, the last one, holds id 256. Bonfires 257 to 300 are not saved.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(block.data() + EventBonfireManager::kSaveIdsOffset + 2 * 255), 256);
    // Nothing past the bonfire part is touched.
    EXPECT_EQ(block[EventBonfireManager::kSaveEnd], 0xEE);
}

TEST_F(EventBonfireTest, TheJoinImageCarriesTheMapsBonfiresIntoTheGuestCopy) {
    Build({{10, kDecimal10_02}, {20, kDecimal10_18}, {30, kDecimal10_02}});
    Load({{10, true, 4}, {30, false, 6}});
    // An entry takes 8 bytes: the id in the first two, low byte first, the level at byte 2 and the
    // lit mark at byte 4.
    zk_uint8 image[8 * 4];
    ASSERT_EQ(bonfires->GetBonfireImage(image, 4, kMap10_02), 2);
    const zk_uint8 first[8] = {10, 0, 4, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<zk_uint8>(image, image + 8), std::vector<zk_uint8>(first, first + 8));
    // The second argument limits the number of entries, so a buffer for one gets one although the
    // map has two.
    EXPECT_EQ(bonfires->GetBonfireImage(image, 1, kMap10_02), 1);

    zk_uint8 host[8 * 3] = {20, 0, 9, 0, 1, 0, 0, 0, /* id 0: skipped */ 0, 0, 0, 0, 0, 0, 0, 0,
                            /* unknown */ 40, 0, 2, 0, 1, 0, 0, 0};
    ASSERT_EQ(bonfires->ApplyBonfireImage(host, 3), EventBonfireLoadResult::kLoaded);
    // The lit mark is bit 0 and the level sits above it: 9 * 2 + 1 = 19.
    EXPECT_EQ(bonfires->FindRecord(20)->guestState, (9 << 1) | 1);
    EXPECT_EQ(Level(20), 0);  // the own copy is untouched
    // From here the look-ups read the guest copy. Bonfire 20 is lit by the host's image, and
    // bonfire 10, lit in the own copy, is not.
    bonfires->OnMapEnter(true);
    EXPECT_TRUE(bonfires->IsLit(20));
    EXPECT_FALSE(bonfires->IsLit(10));
    bonfires->OnMapEnter(false);

    zk_uint8 descending[16] = {30, 0, 1, 0, 1, 0, 0, 0, 20, 0, 1, 0, 1, 0, 0, 0};
    EXPECT_EQ(bonfires->ApplyBonfireImage(descending, 2), EventBonfireLoadResult::kBadOrder);
    // The entry for 30 came first and was valid by itself. Its guest state stays 0 because the
    // image is checked as a whole before it is applied.
    EXPECT_EQ(bonfires->FindRecord(30)->guestState, 0);
    zk_uint8 tooHigh[8] = {30, 0, 200, 0, 1, 0, 0, 0};
    EXPECT_EQ(bonfires->ApplyBonfireImage(tooHigh, 1), EventBonfireLoadResult::kBadLevel);
    EXPECT_EQ(bonfires->FindRecord(30)->guestState, 0);
}

TEST_F(EventBonfireTest, AKindlingPendingForAMapRestartsItsTasksWhenTheMapsTasksAreBuilt) {
    Build({{10, kDecimal10_02}, {11, kDecimal10_02}});
    std::vector<zk_uint8> block(EventManager::kSaveBlockSize, 0);
    // Bits 1 and 3 mark the kindling as pending for the map indices 1 and 3.
    ZKTest::PutSavedBonfire(block.data(), 0, 10, true, 1, zk_uint64{1} << 1 | zk_uint64{1} << 3);
    ASSERT_EQ(bonfires->LoadBonfires(block.data(), block.size()), EventBonfireLoadResult::kLoaded);
    // Two restart-kind-4 tasks, of bonfires 10 and 11 (the linked id's upper half is not the id).
    ZKTest::ParamTableDescription description;
    for (zk_uint32 id : {1, 2}) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data.assign(EventTaskAreaCtrl::kRowSize, 0);
        row.data[0] = 7;
        // Row ids 1 and 2 give the linked bonfires 10 and 11. The 0x44 two bytes further on would
        // spoil the id if all four bytes were read as one number.
        row.data[EventTaskAreaCtrl::kRowLinkedId] = static_cast<zk_uint8>(9 + id);
        row.data[EventTaskAreaCtrl::kRowLinkedId + 2] = 0x44;
        row.data[EventTaskAreaCtrl::kRowRestartKind] = 4;
        description.rows.push_back(row);
    }
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    // Map index 1 has a pending bit and map index 2 has none, so the same two tasks restart in the
    // first area and not in the second.
    for (zk_int32 mapIndex : {1, 2}) {
        EventTaskAreaCtrl area(ZKKR::GetDefaultHeap(), MapOfIndex(mapIndex), resources);
        area.SetMapIndex(mapIndex);
        ASSERT_TRUE(area.Build());
        EXPECT_EQ(area.IsKindlingReset(), mapIndex == 1) << mapIndex;
        EXPECT_EQ(area.GetTask(0)->GetState() == EventTaskCtrl::kStateRestartRequested, mapIndex == 1) << mapIndex;
        // Bonfire 11 has no pending kindling, so its task is left alone even in map 1.
        EXPECT_NE(area.GetTask(1)->GetState(), EventTaskCtrl::kStateRestartRequested) << mapIndex;
        if (mapIndex != 1) continue;
        // Once the restarted tasks are past their restart the kindling is no longer pending here,
        // and only here.
        area.Update(0.1f, {});
        EXPECT_FALSE(area.IsKindlingReset());
        // Bit 1 is cleared and bit 3 stays, so map 3 can still restart its own tasks later.
        EXPECT_FALSE(bonfires->UsedFromMap(1, 10));
        EXPECT_TRUE(bonfires->UsedFromMap(3, 10));
        // Building the same area again must not restart the tasks a second time, now that the bit
        // is gone.
        ASSERT_TRUE(area.Build());
        EXPECT_FALSE(area.IsKindlingReset());
    }
}

}  // namespace EventBonfireManagerTestDetail
