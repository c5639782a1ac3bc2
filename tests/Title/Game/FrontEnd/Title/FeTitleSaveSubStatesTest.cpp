// The title's storage, save-data and profile steps over scripted save-load answers and a scripted
// save list: the system-data load with its storage check and minimum time, the save file's
// creation and the no-space message, the system-data saves, the load and delete lists, loading a
// slot (taken at once before the prologue) and deleting one; the rules on user-controlled
// summaries; the save list's rows.
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/Title/FeTitleFlowFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"

namespace FeTitleSaveSubStatesTest {

using FeTitleFlowTest::FakeTitleServices;
using Table = SaveSlotSummaryTable;

// Writes a slot straight into the table's bytes. As the tests use the flags, 0x01 marks a used
// slot, 0x02 makes it unusable, 0x04 means past the prologue and 0x08 a stored appearance. The
// name fills 33 little-endian units: a shorter one is padded with zeros, while one of 33 or more
// leaves no terminator, which the bounds tests rely on. The slot must lie inside the table.
void SetSlot(Table& slots, zk_int32 slot, zk_uint8 flags, const std::u16string& name = u"", zk_uint16 value = 0) {
    zk_uint8* entry = slots.GetEntry(slot);
    entry[Table::kFlagsAt] = flags;
    for (zk_size_t i = 0; i < 33; ++i)
        ZKUT::StoreLittleEndian16(entry + Table::kNameAt + 2 * i, i < name.size() ? name[i] : 0);
    ZKUT::StoreLittleEndian16(entry + Table::kCharacterValueAt, value);
}

// Updates until the predicate holds; false when it did not within the bound.
template <class Step, class Done>
bool UpdateUntil(Step& step, Done done, zk_float32 dt = 0.25f, zk_int32 bound = 100) {
    // The predicate is tested before each update, so a step that is already done is not advanced.
    // With the defaults a stuck step gives up after 100 updates, or 25 simulated seconds.
    for (zk_int32 i = 0; i < bound && !done(); ++i) step.Update(dt);
    return done();
}

// ---- Rules

TEST(FeTitleSaveRulesTest, LoadResultsMapToTheirWindows) {
    struct Case {
        zk_uint32 result;
        bool writtenOutside;
        zk_int32 state;
    };
    // Only a good load looks at writtenOutside: result 0 gives 6 when it is set and 7 when it is
    // not. Results 3, 2 and 9 have states of their own, and the remaining codes listed here share
    // state 10.
    for (const Case& c : {Case{0, true, 6}, Case{0, false, 7}, Case{3, true, 8}, Case{2, true, 9}, Case{9, true, 13},
                          Case{5, true, 10}, Case{8, false, 10}, Case{10, true, 10}, Case{4, true, 10}}) {
        EXPECT_EQ(FeTitleSaveRules::LoadResultState(c.result, c.writtenOutside), c.state) << c.result;
    }
}

// An empty stored tag counts as the player's own, so data saved without a tag still loads. Only a
// tag that is present and different is foreign.
TEST(FeTitleSaveRulesTest, TagsSpaceAndMessagesAreFormattedSafely) {
    EXPECT_FALSE(FeTitleSaveRules::IsForeignOwner("", "0123456789abcdef"));
    EXPECT_FALSE(FeTitleSaveRules::IsForeignOwner("0123456789abcdef", "0123456789abcdef"));
    EXPECT_TRUE(FeTitleSaveRules::IsForeignOwner("fedcba9876543210", "0123456789abcdef"));
    EXPECT_EQ(FeTitleSaveRules::RequiredMiB(0), 0u);
    EXPECT_EQ(FeTitleSaveRules::RequiredMiB(1), 1u);
    EXPECT_EQ(FeTitleSaveRules::RequiredMiB(2048), 2u);
    EXPECT_EQ(FeTitleSaveRules::RequiredMiB(2049), 3u);
    // The size is rounded up, so 2049 KiB needs 3 MiB. The largest input guards against overflow:
    // adding 1023 before the division would wrap 0xFFFFFFFF to 1022 in 32 bits and give 0 instead
    // of 4194304.
    EXPECT_EQ(FeTitleSaveRules::RequiredMiB(0xFFFFFFFFu), 4194304u);
    // Only the first %d takes the number; any other % stays text, so the message is no format.
    EXPECT_EQ(FeTitleSaveRules::FormatNumberInto(u"Needs %d MB (%s %d)", 3), u"Needs 3 MB (%s %d)");
    EXPECT_EQ(FeTitleSaveRules::FormatNumberInto(u"No number %", 3), u"No number %");
    EXPECT_EQ(FeTitleSaveRules::FormatNumberInto(nullptr, 3), u"");
}

TEST(FeTitleSaveRulesTest, SlotNamesAreBoundedAndNormalisedAndSlotsOutsideTheTableRead0) {
    Table slots;
    // Thirty-three letters fill the name field with no terminator, so the reader must stop by its
    // own limit; it returns 31 units.
    SetSlot(slots, 2, 1, std::u16string(33, u'a'));
    EXPECT_EQ(FeTitleSaveRules::ReadSlotName(&slots, 2), std::u16string(31, u'a'));
    // Outer spaces are dropped, the inner run of two becomes one, and the accented letter turns
    // into an asterisk.
    SetSlot(slots, 3, 1, u"  Al  ice\u00e9 ");
    EXPECT_EQ(FeTitleSaveRules::ReadSlotName(&slots, 3), u"Al ice*");
    // The table holds slots 0 to 9, so these are one below, one above and the largest index.
    // Reading one must give zero or an empty name and not touch memory beside the table.
    for (zk_int32 slot : {-1, 10, 0x7FFFFFFF}) {
        EXPECT_EQ(FeTitleSaveRules::SlotFlags(&slots, slot), 0);
        EXPECT_TRUE(FeTitleSaveRules::ReadSlotName(&slots, slot).empty());
        EXPECT_EQ(FeTitleSaveRules::ReadStartValue(&slots, slot), 0);
    }
    EXPECT_FALSE(FeTitleSaveRules::SlotCounts(nullptr, 0));
}

// ---- 4: system-data load

class FeTitleLoadSystemDataTest : public ::testing::Test {
protected:
    // Each row pairs a state in which the step can end with the number of the sub-state that
    // follows. State 8, no valid data, leads to 6, the creation of the save file.
    std::unique_ptr<FeSubStateTitleSteamLoadSystemData> MakeStep() {
        return std::make_unique<FeSubStateTitleSteamLoadSystemData>(
            4, std::initializer_list<FeTitleResultRows::Row>{{6, 24}, {7, 5}, {8, 6}, {9, 8}, {10, 10}}, &services);
    }
    FakeTitleServices services;
};

// The load is finished early, yet state 3 holds until a full second has passed. Updates of 0.25 s
// bring the total to 0.75 s with the state still at 3, and the fourth reaches 1.0 s and moves to
// 4. On the way the table's current slot is copied to the context, and leaving the step gives up
// the storage checker.
TEST_F(FeTitleLoadSystemDataTest, TheMessageStaysASecondEvenWhenTheDataLoadsAtOnce) {
    auto stepPtr = MakeStep();
        FeSubStateTitleSteamLoadSystemData& step = *stepPtr;
    services.slots.SetCurrentSlot(4);
    step.OnEnter();
    EXPECT_TRUE(services.Logged("storage check"));
    ASSERT_EQ(step.GetState(), 1);
    step.Update(0.25f);
    EXPECT_EQ(step.GetState(), 3);
    step.Update(0.25f);
    step.Update(0.25f);
    EXPECT_EQ(step.GetState(), 3);  // 0.75 s
    step.Update(0.25f);
    EXPECT_EQ(step.GetState(), 4);
    step.Update(0.25f);
    step.Update(0.25f);
    EXPECT_EQ(step.GetState(), 6);
    step.OnLeave();
    EXPECT_EQ(services.context.selectedSlot, 4);
    EXPECT_FALSE(step.HasChecker());
}

// Runs the whole step for each outcome. The context's result need not be the code the load ended
// with: code 0 becomes 3 when the content is not valid, and 10 when the stored tag belongs to
// another owner.
TEST_F(FeTitleLoadSystemDataTest, LoadOutcomesLeadToTheirStates) {
    struct Case {
        const char* name;
        zk_int32 code;
        bool valid;
        std::string storedTag;
        bool writtenOutside;
        zk_uint32 loadResult;
        zk_int32 state;
    };
    const Case cases[] = {
        {"loaded, written outside", 0, true, "", true, 0, 6},
        {"loaded, saved in game: notice", 0, true, "", false, 0, 7},
        {"own tag", 0, true, "0123456789abcdef", true, 0, 6},
        {"no valid content: create", 0, false, "", true, 3, 8},
        {"foreign tag", 0, true, "fedcba9876543210", true, 10, 10},
        {"damaged", 2, true, "", true, 2, 9},
        {"cannot go on", 9, true, "", true, 9, 16},
        {"other", 5, true, "", true, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two scripted answers of 1 mean that the load is still busy; after them loadEnd gives
        // the final code. The services are shared by all cases, so each pass sets every scripted
        // value again.
        services.loadPolls = {1, 1};
        services.loadEnd = c.code;
        services.systemDataValid = c.valid;
        services.storedTag = c.storedTag;
        services.writtenOutside = c.writtenOutside;
        auto stepPtr = MakeStep();
        FeSubStateTitleSteamLoadSystemData& step = *stepPtr;
        step.OnEnter();
        // States 1, 3, 4, 5 and 13 are passed through, so the loop runs on until the step rests in
        // another one. Result 9 goes by way of 13 and comes to rest in 16.
        ASSERT_TRUE(UpdateUntil(step, [&] { return step.GetState() != 1 && step.GetState() != 3 &&
                                                   step.GetState() != 4 && step.GetState() != 5 &&
                                                   step.GetState() != 13; }));
        EXPECT_EQ(step.GetState(), c.state);
        EXPECT_EQ(services.context.systemDataLoadResult, c.loadResult);
        if (c.state == 16) {
            // The title halts on the message: no transition leaves state 16.
            for (int i = 0; i < 5; ++i) step.Update(0.25f);
            EXPECT_EQ(step.GetState(), 16);
        }
        step.OnLeave();
    }
}

// A load that cannot start goes to the question in state 10 on entry, with no update needed. In
// the second half the load may start but the storage check does not run: 20 updates make 5
// seconds, far beyond the one-second minimum, and the step must still wait in state 3.
TEST_F(FeTitleLoadSystemDataTest, ARefusedStartAsksAndTheCheckMustHaveRun) {
    services.loadStarts = false;
    auto refusedPtr = MakeStep();
    FeSubStateTitleSteamLoadSystemData& refused = *refusedPtr;
    refused.OnEnter();
    EXPECT_EQ(refused.GetState(), 10);
    refused.OnLeave();

    services.loadStarts = true;
    services.checkerRuns = false;
    auto waitingPtr = MakeStep();
    FeSubStateTitleSteamLoadSystemData& waiting = *waitingPtr;
    waiting.OnEnter();
    for (int i = 0; i < 20; ++i) waiting.Update(0.25f);
    EXPECT_EQ(waiting.GetState(), 3);
    waiting.OnLeave();
}

// Uses the default services and a real thread. The free space reads 0 until the check is done and
// 0xFFFFFFFF afterwards, the value for no limit.
TEST(FeTitleStorageCheckerTest, RunsOnItsOwnThreadAndReportsNoLimit) {
    FeTitleFlowServices& services = FeTitleFlowServices::GetDefaultTitle();
    FeHddCheckThread checker;
    EXPECT_FALSE(checker.IsDone());
    EXPECT_EQ(checker.GetFreeSpace(), 0u);
    // The test owns the returned thread. It is declared after the checker, so it is destroyed
    // before the object it works on.
    std::unique_ptr<ZKKR::ZKThread> thread(services.StartStorageChecker(&checker));
    ASSERT_NE(thread, nullptr);
    EXPECT_STREQ(thread->GetName(), "HddChecker");
    EXPECT_EQ(thread->GetPriority(), ZKKR::ZKThread::kPriorityTable[2]);
    // Waiting for the thread to end comes before the two reads below, so they see its finished
    // result and do not race with it.
    ASSERT_TRUE(thread->Wait(-1));
    EXPECT_TRUE(checker.IsDone());
    EXPECT_EQ(checker.GetFreeSpace(), 0xFFFFFFFFu);
}

// ---- 6: creating the save file

TEST(FeTitleSaveFirstTest, CreatesThenSavesOrExplainsTheSpaceAndQuits) {
    // Creating the file and saving into it are two operations, and either can run out of space:
    // code 7 from the creation or code 8 from the save both lead to state 8, where the application
    // is closed. Other failures and a refused start end in state 5.
    struct Case {
        const char* name;
        bool starts;
        zk_int32 createCode;
        zk_int32 saveCode;
        zk_int32 state;
    };
    for (const Case& c : {Case{"created and saved", true, 0, 0, 4}, Case{"no space", true, 7, 0, 8},
                          Case{"storage full on the save", true, 0, 8, 8}, Case{"other failure", true, 10, 0, 5},
                          Case{"refused", false, 0, 0, 5}}) {
        SCOPED_TRACE(c.name);
        FakeTitleServices services;
        services.saveStarts = c.starts;
        // The answers are used in order: busy, result of the creation, busy, result of the save.
        // When the creation fails, the last two are not reached.
        services.savePolls = {1, c.createCode, 1, c.saveCode};
        services.requiredKiB = 2049;
        FeSubStateTitleSaveFirst step(6, {{4, 24}, {5, 7}}, &services);
        step.OnEnter();
        UpdateUntil(step, [&] { return step.GetState() == 4 || step.GetState() == 5 || step.GetState() == 8; });
        EXPECT_EQ(step.GetState(), c.state);
        EXPECT_EQ(services.Logged("close application"), c.state == 8);
        // At most one of the two codes is nonzero in a case that ends here, so the sum is the code
        // that failed: 7 + 0 or 0 + 8.
        if (c.state == 8) EXPECT_EQ(services.context.saveResult, static_cast<zk_uint32>(c.createCode + c.saveCode));
        if (c.state == 4) EXPECT_TRUE(services.Logged("start save system"));
        if (c.name == std::string("created and saved")) EXPECT_EQ(services.context.saveResult, 0u);
    }
}

// ---- System-data saves

TEST(FeTitleSaveSystemDataTest, SavesBehindTheMessageForThreeSecondsAndHidesTheListOnFailure) {
    // Covers both kinds of save: the stamped one sets the time stamp on entry, to the fake's 77,
    // and the other leaves it at 0. Success gives result 0 and failure 1, which pick the following
    // sub-state from the rows.
    struct Case {
        bool stamped;
        bool starts;
        zk_int32 code;
        zk_int32 result;
    };
    for (const Case& c : {Case{true, true, 0, 0}, Case{false, true, 0, 0}, Case{false, true, 7, 1},
                          Case{true, false, 0, 1}}) {
        FakeTitleServices services;
        services.saveStarts = c.starts;
        services.savePolls = {1};
        services.saveEnd = c.code;
        FeSubStateTitleSaveSystemData step(57, c.stamped, {{0, 60}, {1, 58}}, &services);
        EXPECT_TRUE(step.IsBusy());
        step.OnEnter();
        EXPECT_EQ(services.timeStamp, c.stamped ? 77u : 0u);
        if (c.starts) {
            // Eleven updates add up to 2.75 s, so a result here would cut the three-second message
            // short even though the save itself ended long before. A refused start is left out of
            // this check.
            for (int i = 0; i < 11; ++i) step.Update(0.25f);
            EXPECT_EQ(step.GetResult(), -1);  // 2.75 s
        }
        UpdateUntil(step, [&] { return step.GetResult() >= 0; });
        EXPECT_EQ(step.GetResult(), c.result);
        // Only a save that started and then failed hides the list; a refused start reports the
        // same result 1 without doing so.
        EXPECT_EQ(services.Logged("hide list"), c.result == 1 && c.starts);
    }
}

// ---- Lists

TEST(FeTitleLoadDataListTest, AnEmptyListReturnsToTheTopMenuAndChoicesActOnlyOnUsableSlots) {
    // With no usable slot the step ends on entry with result 3, the same as going back, and the
    // list is not shown. If there is no data list at all the result is 0, which has no row.
    FakeTitleServices services;
    FeSubStateTitleLoadDataList empty(61, {{2, 63}, {3, 47}, {5, 67}, {4, 62}}, &services);
    empty.OnEnter();
    EXPECT_EQ(empty.GetResult(), 3);
    EXPECT_TRUE(services.Logged("cursor -1"));
    EXPECT_FALSE(services.Logged("show list 1"));

    services.withDataList = false;
    empty.OnEnter();
    EXPECT_EQ(empty.GetResult(), 0);
    services.withDataList = true;

    SetSlot(services.slots, 1, 0x01);
    SetSlot(services.slots, 2, 0x03);
    struct Case {
        zk_uint8 choice;
        zk_int32 slot;
        zk_int32 result;
    };
    // Result 1 means the list is still waiting. Choices 2, 3 and 4 need a usable slot, so an
    // unusable slot 2, an unused slot 5 and slot 12 outside the table all leave the step waiting.
    // Choice 1 goes back whatever the slot, as its case with the unused slot 5 shows.
    for (const Case& c : {Case{2, 1, 2}, Case{3, 1, 4}, Case{4, 1, 5}, Case{1, 5, 3}, Case{2, 2, 1}, Case{2, 5, 1},
                          Case{4, 12, 1}}) {
        FeSubStateTitleLoadDataList step(61, {{2, 63}, {3, 47}, {5, 67}, {4, 62}}, &services);
        step.OnEnter();
        ASSERT_EQ(step.GetResult(), 1);
        services.listChoices = {{c.choice, c.slot}};
        step.Update(0.25f);
        EXPECT_EQ(step.GetResult(), c.result) << int(c.choice) << " slot " << c.slot;
        step.OnLeave();
    }
}

// Deleting shares the list with loading but opens it in mode 0 and maps the choices differently:
// here 3 gives result 4. An unusable slot or one outside the table keeps the list waiting.
TEST(FeTitleDeleteDataListTest, ShowsTheDeleteModeAndShowsOnlyUsableSlots) {
    FakeTitleServices services;
    SetSlot(services.slots, 0, 0x01);
    SetSlot(services.slots, 1, 0x03);
    struct Case {
        zk_uint8 choice;
        zk_int32 slot;
        zk_int32 result;
    };
    for (const Case& c : {Case{1, 0, 3}, Case{2, 0, 2}, Case{3, 0, 4}, Case{3, 1, 1}, Case{3, 11, 1}}) {
        // The log is cleared in each pass, so the show and the clearing of the player name are
        // proved for this case and not left over from an earlier one.
        services.log.clear();
        FeSubStateTitleDeleteDataList step(49, {{2, 51}, {3, 47}, {4, 50}}, &services);
        step.OnEnter();
        EXPECT_TRUE(services.Logged("show list 0"));
        services.listChoices = {{c.choice, c.slot}};
        step.Update(0.25f);
        EXPECT_EQ(step.GetResult(), c.result) << int(c.choice) << " slot " << c.slot;
        step.OnLeave();
        EXPECT_TRUE(services.Logged("clear player name"));
    }
}

// ---- 63: loading a slot

TEST(FeTitleLoadProfileTest, ASlotBeforeThePrologueIsTakenAtOnceWithoutAWindow) {
    // Flag 0x04 is not set, so there is no saved progress to fetch and the step is done inside
    // OnEnter. The 40-letter name is cut to 33 units in the table and read back as 31, and the
    // slot's value 33 becomes the start value.
    FakeTitleServices services;
    SetSlot(services.slots, 5, 0x01, std::u16string(40, u'b'), 33);
    services.context.selectedSlot = 5;
    FeSubStateTitleLoadProfile step(63, {{0, 69}, {1, 64}}, &services);
    step.OnEnter();
    EXPECT_EQ(step.GetResult(), 0);
    EXPECT_EQ(step.GetProcessState(), FeSubStateProcessWindowBase::kDone);
    EXPECT_FALSE(services.Logged("start load system"));
    EXPECT_EQ(services.slots.GetCurrentSlot(), 5);
    EXPECT_EQ(services.profileName, std::u16string(31, u'b'));
    EXPECT_EQ(services.context.startValue, 33u);
    EXPECT_TRUE(services.Logged("take profile 33"));
}

// Flag 0x04 sends the step through two loads, first the system data and then the slot. The time
// stamp is set only when both succeed, so a failed attempt leaves it at 0.
TEST(FeTitleLoadProfileTest, ASlotPastThePrologueLoadsTheSystemDataThenTheSlot) {
    struct Case {
        const char* name;
        zk_int32 slot;
        zk_int32 systemCode;
        zk_int32 slotCode;
        std::string storedTag;
        zk_int32 result;
        zk_uint32 loadResult;
    };
    const Case cases[] = {
        {"loaded", 5, 0, 0, "", 0, 0},
        {"own tag", 5, 0, 0, "0123456789abcdef", 0, 0},
        {"foreign", 5, 0, 0, "fedcba9876543210", 1, 10},
        {"system data fails", 5, 8, 0, "", 1, 8},
        {"slot fails", 5, 0, 5, "", 1, 5},
        {"slot outside the table", 14, 0, 0, "", 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTitleServices services;
        SetSlot(services.slots, 5, 0x05, u"Kay", 12);
        services.context.selectedSlot = c.slot;
        services.storedTag = c.storedTag;
        // Busy, end of the system data, busy, end of the slot. With system code 8 the slot's load
        // is not started and its answers stay unused.
        services.loadPolls = {1, c.systemCode, 1, c.slotCode};
        FeSubStateTitleLoadProfile step(63, {{0, 69}, {1, 64}}, &services);
        step.OnEnter();
        // Even the slot outside the table does not end on entry. It reads flags of 0, yet it must
        // not be mistaken for a slot before the prologue; it fails later with load result 10.
        EXPECT_EQ(step.GetResult(), -1);
        UpdateUntil(step, [&] { return step.GetResult() >= 0; });
        EXPECT_EQ(step.GetResult(), c.result);
        EXPECT_EQ(services.context.profileLoadResult, c.loadResult);
        // A foreign tag does not keep the slot's load from starting, but the outcome is still a
        // failure with load result 10.
        EXPECT_EQ(services.Logged("start load slot 5"), c.systemCode == 0 && c.slot == 5);
        EXPECT_EQ(services.timeStamp, c.result == 0 ? 77u : 0u);
    }
}

// ---- 51, 67: deleting a slot

TEST(FeTitleDeleteProfileTest, YesClearsTheSlotAsUsedAndUnusable) {
    // The slot starts as 0x0D, that is used, past the prologue and with a stored appearance.
    // Deleting leaves 0x03, so it remains marked as used but is now unusable, and its name reads
    // as empty.
    FakeTitleServices services;
    SetSlot(services.slots, 3, 0x0D, u"Gone", 9);
    services.context.selectedSlot = 3;
    FeSubStateTitleDeleteProfile step(51, FeTextId{23, 2000110203}, true, 52, 49, &services);
    step.OnEnter();
    step.Update(0.25f);  // without a front end the window closes with its first choice
    for (int i = 0; i < 3; ++i) step.Update(0.25f);
    EXPECT_EQ(services.slots.GetEntry(3)[Table::kFlagsAt], 0x03);
    EXPECT_TRUE(FeTitleSaveRules::ReadSlotName(&services.slots, 3).empty());
    EXPECT_TRUE(services.Logged("hide list"));

    services.context.selectedSlot = 99;  // out of the table: nothing is deleted
    step.OnEnter();
    for (int i = 0; i < 4; ++i) step.Update(0.25f);
}

// ---- The save list's rows

TEST(FeTitleDataListRowsTest, RowsShowUsableSlotsInOrderWithTheirTexts) {
    Table slots;
    SetSlot(slots, 4, 0x01, u"Bee");
    zk_uint8* entry = slots.GetEntry(4);
    ZKUT::StoreLittleEndian32(entry + Table::kPlayTimeAt, 3725);
    ZKUT::StoreLittleEndian32(entry + Table::kLocationAt, 0xFFFFFFFFu);
    ZKUT::StoreLittleEndian16(entry + Table::kLevelAt, 12);
    SetSlot(slots, 1, 0x01, u"Ant");
    ZKUT::StoreLittleEndian32(slots.GetEntry(1) + Table::kLocationAt, 10010000);
    SetSlot(slots, 2, 0x03, u"Hidden");
    EXPECT_EQ(FeTitleSaveList::Build(&slots), (std::vector<zk_int32>{1, 4}));

    const auto rows = FeTitleDataListRows::FillRows(&slots, {4, 1, 2, -3, 10});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].slot, 4);
    EXPECT_EQ(rows[0].name, u"Bee");
    EXPECT_EQ(rows[0].level, u"12");
    // 3725 seconds are one hour, two minutes and five seconds; minutes and seconds are padded to
    // two digits and the hours are not.
    EXPECT_EQ(rows[0].playTime, u"1:02:05");
    // A stored location of 0xFFFFFFFF means no place, so the row uses the fallback name and does
    // not look up that number.
    EXPECT_EQ(rows[0].mapNameId, FeTitleDataListRows::kNoMapNameId);
    EXPECT_EQ(rows[1].mapNameId, 10010000);
    // An unusable slot's texts stay empty.
    EXPECT_TRUE(rows[2].name.empty());
    EXPECT_TRUE(rows[2].playTime.empty());
    EXPECT_EQ(FeTitleDataListRows::FormatPlayTime(0), u"0:00:00");
    // 999 hours, 59 minutes and 59 seconds is 3596400 + 3540 + 59 = 3599999.
    EXPECT_EQ(FeTitleDataListRows::FormatPlayTime(3599999), u"999:59:59");
}

// The value 7 is a marker: a choice on a list that is not open must leave the caller's slot alone
// as well as the result.
TEST(FeTitleDataListRowsTest, WithoutALayoutTheListDoesNotShowAndChoicesNeedAnOpenList) {
    FeSceneTitleDataList list;
    EXPECT_FALSE(list.Show(FeSceneTitleDataList::kModeLoad));
    zk_int32 selected = 7;
    list.Choose(FeSceneTitleDataList::kDecide, 0, &selected);
    EXPECT_EQ(selected, 7);
    EXPECT_EQ(list.GetResult(), FeSceneTitleDataList::kNone);
}

// Rows and slots differ: with slots 3 and 7 in use, row 0 stands for slot 3 and row 1 for slot 7,
// and a choice must store the slot. The heaps are declared first so that the layout and the scene
// are gone before them.
TEST(FeTitleDataListSceneTest, ChoicesStoreTheRowsSlotAndCommand400ActsOnlyInLoadMode) {
    FeJobTest::FeDynamicHeapFixture heaps;
    FeHudSceneTest::SceneLayout layout{{FeHudSceneTest::Group(17010061)}};
    Table slots;
    SetSlot(slots, 3, 0x01, u"A");
    SetSlot(slots, 7, 0x01, u"B");
    FeSceneTitleDataList list;
    ASSERT_TRUE(layout.Attach(list));
    list.Close();
    list.SetSlotTable(&slots);
    // Showing takes away one hide and hiding puts it back. The count is noted after Close, so the
    // checks below are relative to it and do not depend on how many hides the scene starts with.
    const zk_int32 hidden = list.GetHideCount();
    ASSERT_TRUE(list.Show(FeSceneTitleDataList::kModeDelete));
    EXPECT_EQ(list.GetHideCount(), hidden - 1);
    ASSERT_EQ(list.GetRows().size(), 2u);
    zk_int32 selected = -1;
    // In delete mode this command is ignored entirely: neither the result nor the caller's slot
    // changes. The same command is accepted after the list has been shown in load mode.
    list.Choose(FeSceneTitleDataList::kCommand400, 1, &selected);
    EXPECT_EQ(list.GetResult(), FeSceneTitleDataList::kNone);
    EXPECT_EQ(selected, -1);
    list.Choose(FeSceneTitleDataList::kCommand800, 1, &selected);
    EXPECT_EQ(list.GetResult(), FeSceneTitleDataList::kCommand800);
    EXPECT_EQ(selected, 7);
    ASSERT_TRUE(list.Show(FeSceneTitleDataList::kModeLoad));
    EXPECT_EQ(list.GetHideCount(), hidden - 1) << "showing again keeps one hide off";
    list.Choose(FeSceneTitleDataList::kCommand400, 0, &selected);
    EXPECT_EQ(list.GetResult(), FeSceneTitleDataList::kCommand400);
    EXPECT_EQ(selected, 3);
    // Without a row the choice stores slot 0.
    list.Choose(FeSceneTitleDataList::kDecide, 5, &selected);
    EXPECT_EQ(selected, 0);
    list.CloseList();
    list.Choose(FeSceneTitleDataList::kBack, 0, &selected);
    EXPECT_EQ(list.GetResult(), FeSceneTitleDataList::kDecide) << "a closed list takes no choice";
    list.Hide();
    EXPECT_EQ(list.GetHideCount(), hidden);
    EXPECT_FALSE(list.IsShown());
}

// ---- Portraits

// A preview source whose characters become ready after a scripted number of queries (-1: never).
class ScriptedPortraits : public FeTitlePortraitSource {
public:
    // Counts a second preview made while the first is still alive, which the pipeline must avoid.
    // A refused creation leaves alive false, so there is nothing to delete.
    bool CreatePreview(const zk_uint8*) override {
        ++created;
        if (alive) ++twoAtOnce;
        alive = creates;
        queries = 0;
        return creates;
    }
    // The query is counted before the comparison: with readyAfter 2, the first two answers are
    // false and the third is true. With -1 the test stops early and the queries are not counted.
    bool IsPreviewReady() override { return readyAfter >= 0 && ++queries > readyAfter; }
    bool CopyPortrait(zk_int32 slot) override {
        copied.push_back(slot);
        return true;
    }
    void DeletePreview() override {
        ++deleted;
        alive = false;
    }
    void FreePortrait(zk_int32) override { ++freed; }

    bool creates = true;
    zk_int32 readyAfter = 0;
    zk_int32 queries = 0;
    zk_int32 created = 0;
    zk_int32 deleted = 0;
    zk_int32 freed = 0;
    zk_int32 twoAtOnce = 0;
    bool alive = false;
    std::vector<zk_int32> copied;
};

// Slots 1 and 4 have a character and slot 5 has none, so two previews are made, copied and
// deleted, one after the other. The freed count of 10 is one portrait for each slot of the table,
// used or not.
TEST(FeTitlePortraitPipelineTest, PortraitsAreBuiltOneSlotAtATimeWaitingFiveFramesAfterReadiness) {
    Table slots;
    SetSlot(slots, 1, 0x09);
    SetSlot(slots, 4, 0x09);
    SetSlot(slots, 5, 0x01);  // no stored appearance: no character
    ScriptedPortraits source;
    source.readyAfter = 2;
    FeTitlePortraitPipeline pipeline;
    zk_int32 frames = 0;
    // The bound of 1000 ends the loop when the pipeline is stuck, and the check after it then
    // fails instead of hanging the run.
    for (; frames < 1000 && pipeline.GetState() != FeTitlePortraitPipeline::kDone; ++frames) {
        const zk_int32 state = pipeline.GetState();
        pipeline.Update(&slots, source);
        // The state is read before the update so that the step from 2 to 3 can be seen. Readiness
        // has to be asked for in the waiting frames too, which gives at least 2 + kWaitFrames
        // queries before the copy.
        if (state == 2 && pipeline.GetState() == 3) EXPECT_GE(source.queries, 2 + FeTitlePortraitPipeline::kWaitFrames);
    }
    EXPECT_EQ(pipeline.GetState(), FeTitlePortraitPipeline::kDone);
    EXPECT_EQ(source.created, 2);
    EXPECT_EQ(source.deleted, 2);
    EXPECT_EQ(source.twoAtOnce, 0);
    EXPECT_EQ(source.freed, 10);
    EXPECT_EQ(source.copied, (std::vector<zk_int32>{1, 4}));
    EXPECT_TRUE(pipeline.HasPortrait(1));
    EXPECT_FALSE(pipeline.HasPortrait(5));
    EXPECT_FALSE(pipeline.HasPortrait(10));
    // Each slot with a character takes its 7 waiting frames plus the steps around them.
    EXPECT_GE(frames, 2 * (2 + FeTitlePortraitPipeline::kWaitFrames));
}

// A character that does not become ready must not hold up the slots after it. With the limit
// lowered to 20 frames, both are skipped without a copy, and their previews are still deleted so
// that none is left alive.
TEST(FeTitlePortraitPipelineTest, ACharacterThatNeverBecomesReadyIsGivenUpAfterTheFrameLimit) {
    Table slots;
    SetSlot(slots, 0, 0x09);
    SetSlot(slots, 2, 0x09);
    ScriptedPortraits source;
    source.readyAfter = -1;
    FeTitlePortraitPipeline pipeline;
    EXPECT_EQ(pipeline.GetReadyLimitFrames(), FeTitlePortraitPipeline::kDefaultReadyLimitFrames);
    pipeline.SetReadyLimitFrames(20);
    for (zk_int32 i = 0; i < 200 && pipeline.GetState() != FeTitlePortraitPipeline::kDone; ++i)
        pipeline.Update(&slots, source);
    EXPECT_EQ(pipeline.GetState(), FeTitlePortraitPipeline::kDone);
    EXPECT_EQ(pipeline.GetSkippedCount(), 2);
    EXPECT_TRUE(source.copied.empty());
    EXPECT_EQ(source.deleted, 2);

    // A character that cannot be made costs nothing more than the step.
    source.creates = false;
    pipeline.Restart();
    // Twenty-five updates are fewer than the 40 that two full waits of 20 frames would take, so
    // finishing in time shows that a refused preview is not waited for.
    for (zk_int32 i = 0; i < 25; ++i) pipeline.Update(&slots, source);
    EXPECT_EQ(pipeline.GetState(), FeTitlePortraitPipeline::kDone);
}

}  // namespace FeTitleSaveSubStatesTest
