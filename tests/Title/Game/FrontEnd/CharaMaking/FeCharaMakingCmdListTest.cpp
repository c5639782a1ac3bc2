// The controller of character making over the preview stand-in and a recording player sink: the
// class and gift tables and their names, property ids outside the list, the snapshot and its
// restore, the always-finishing sequence, the finish, reset and face-edit jobs, the hand-over to
// the player, and the edit parameters' ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingFakePreviewWorld.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingEditParam.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeSceneTestCharaMaking.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

namespace FeCharaMakingCmdListTest {

using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;
using List = FeCharaMakingCmdList;

// A status row with the fields character making reads.
struct Row {
    // Zero-filled, so a field the test does not set reads as 0. The size covers the highest offset
    // used here, 293.
    std::vector<zk_uint8> bytes = std::vector<zk_uint8>(300, 0);
    // Writes the low byte first, whatever the alignment: 1000 becomes E8 03 00 00. The cast to
    // unsigned keeps the shift well defined for negative values.
    void Int32(zk_size_t offset, zk_int32 value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<zk_uint8>(static_cast<zk_uint32>(value) >> (8 * i));
    }
    void Int16(zk_size_t offset, zk_int16 value) {
        bytes[offset] = static_cast<zk_uint8>(value);
        bytes[offset + 1] = static_cast<zk_uint8>(static_cast<zk_uint16>(value) >> 8);
    }
};

// Stands in for the player. Calls that change the player go into log as text lines, so a test can
// check their order, while the public fields set what the queries answer.
class RecordingSink : public FeCharaMakingPlayerSink {
public:
    bool HasCharacterManager() const override { return characterManager; }
    bool HasInventory() const override { return inventory; }
    // rowSize is written on a hit alone; an unknown id returns null and leaves it as it was. The
    // returned pointer refers into rows, so adding a row later may invalidate it.
    const zk_uint8* FindStatusRow(zk_int32 id, zk_size_t& rowSize) const override {
        for (const auto& [rowId, row] : rows) {
            if (rowId != id) continue;
            rowSize = row.bytes.size();
            return row.bytes.data();
        }
        return nullptr;
    }
    // Kept out of the log: it is called when the class property is set, before any hand-over to
    // the player.
    void SetClassIndex(zk_int32 classIndex) override { this->classIndex = classIndex; }
    void SetNewCharacterClass(zk_int32 value) override { Log("class " + std::to_string(value)); }
    void SetInventoryUpdateMode(zk_int32 mode) override { Log("mode " + std::to_string(mode)); }
    bool HasStatusRecord() const override { return true; }
    void AddCurrency(zk_int32 amount) override { Log("currency " + std::to_string(amount)); }
    void SetAttributes(const zk_int16 (&values)[kAttributeCount]) override {
        std::string text = "attributes";
        for (zk_int16 v : values) text += " " + std::to_string(v);
        Log(text);
    }
    void RecomputeStatus() override { Log("status"); }
    void RecomputeInventory() override { Log("inventory"); }
    void SetAffiliation(zk_int32 affiliation, zk_int32 level) override {
        Log("affiliation " + std::to_string(affiliation) + " " + std::to_string(level));
    }
    // The slot number is kept in cleared, because Log folds a run of these calls into one line.
    void ClearEquipSlot(zk_int32 slot) override { cleared.push_back(slot), Log("clear"); }
    // The gift row's content is ignored and the prepared slots are handed out, so a test needs
    // nothing more than a row that exists.
    void BuildGiftSet(const zk_uint8*, zk_size_t, FeCharaMakingGiftSlot (&slots)[kGiftSlotCount]) override {
        for (zk_int32 i = 0; i < kGiftSlotCount; ++i) slots[i] = giftSlots[i];
    }
    void AddItem(zk_int32 slot, zk_int32 itemId, zk_int32 quantity) override {
        Log("add " + std::to_string(slot) + " " + std::to_string(itemId) + " x" + std::to_string(quantity));
    }
    void RefreshParams() override { Log("params"); }
    void RefreshCharacter() override { Log("character"); }
    bool StorePlayerName(const zk_wchar* text) override {
        for (int i = 0; i < 32; ++i) name[i] = text[i];
        return true;
    }

    // Repeated "clear" lines in a row collapse to one, so the expected logs stay short however
    // many slots are cleared.
    void Log(const std::string& line) {
        if (line == "clear" && !log.empty() && log.back() == "clear") return;
        log.push_back(line);
    }
    bool characterManager = true;
    bool inventory = true;
    std::vector<std::pair<zk_int32, Row>> rows;
    FeCharaMakingGiftSlot giftSlots[kGiftSlotCount];
    std::vector<std::string> log;
    std::vector<zk_int32> cleared;
    // Starts at -1, which differs from the index 0 reported for an unknown class.
    zk_int32 classIndex = -1;
    zk_wchar name[32] = {};
};

// The preview set over a fake game, started, recording the order of its appearance calls.
class RecordingPreview : public FeCharaMakingPreview {
public:
    explicit RecordingPreview(FeCharaMakingPreviewWorld* world) : FeCharaMakingPreview(world) { Initialise(); }
    // Like the other overrides here, it notes the call and then forwards to the base, so the
    // preview really changes and can be checked as well as the order.
    bool SetParams(zk_int32 target, const zk_float32* values) override {
        calls.push_back("params");
        return FeCharaMakingPreview::SetParams(target, values);
    }
    bool SetSex(zk_int32 t, bool v) override { return calls.push_back("sex"), FeCharaMakingPreview::SetSex(t, v); }
    bool ApplyRacePreset(zk_int32 t, zk_int32 v) override {
        return calls.push_back("race"), FeCharaMakingPreview::ApplyRacePreset(t, v);
    }
    bool SetHairStyle(zk_int32 t, zk_int32 v) override {
        return calls.push_back("hair"), FeCharaMakingPreview::SetHairStyle(t, v);
    }
    bool SetTattoo(zk_int32 t, zk_int32 v) override {
        return calls.push_back("tattoo"), FeCharaMakingPreview::SetTattoo(t, v);
    }
    // The looks of target 0, which the list edits in these tests.
    const FeCharaMakingLooks& Main() const { return *GetLooks(0); }
    std::vector<std::string> calls;
};

struct Fixture {
    // The name ids are a base plus a key: 11010000 + class index 1 is Warrior, and 11010000 + gift
    // 500 is Ring. The pending sound is drained at the end so a test starts without one.
    Fixture() {
        texts.Set(0, 11010001, u"Warrior");
        texts.Set(0, 11010009, u"Cleric");
        texts.Set(3, 11010500, u"Ring");
        texts.Set(3, 212, u"Finish?");
        texts.Set(3, 214, u"Reset?");
        texts.Set(3, 80090130, u"Choose a class and a gift");
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 204, u"Close");
        PlayPendingCommandSound();
        // The items' rows name parameter ids of their own.
        previewWorld.itemParams = {{1000, {1005, -1}}, {2000, {2005, -1}}, {3000, {-1, 3005}}};
    }
    // The modal job is dropped while all members are still alive. Otherwise the window inside
    // scene could keep a job made by list, which is destroyed before it.
    ~Fixture() { Host()->ClearModalJob(); }
    // The window the dialogs run on; steps the job as its job for a frame.
    FrontendEx::FexMenuWindow* Host() { return scene.GetWarehouse().GetDialogHost(); }
    // Installs the job and steps it once, so a job that needs no answer can be finished on return.
    void Run(const JobPointer& job) {
        Host()->SetModalJob(job);
        Frame();
    }
    // The input is empty: dialogs are answered through the fake operator's fields, not by buttons.
    void Frame() { Host()->Update(kFrame, FeMenuInput()); }
    std::u16string ClassName() const { return list.GetClassName(); }
    std::u16string GiftName() const { return list.GetGiftName(); }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    FeCommonTest::FakeCommonOperator* common = front.Common();
    RecordingSink sink;
    FeSceneTestCharaMaking scene{GetFeDynamicAllocator(), &front.manager};
    FeCharaMakingPreviewTest::FakePreviewWorld previewWorld;
    RecordingPreview preview{&previewWorld};
    // Declared last because it takes pointers to the scene, preview, sink and manager above, which
    // must be built before it and destroyed after it.
    List list{&scene.GetWarehouse(), &preview, &sink, &front.manager};
};

TEST(FeCharaMakingCmdList, ClassAndGiftGiveTheirIndexAndNamesAndOtherIdsStoreNothing) {
    Fixture f;
    struct ClassCase {
        zk_int32 value;
        zk_int32 index;
        std::u16string name;
    };
    // 20 maps to index 1 and 100 to index 9. The value 35 matches no class: it is still stored and
    // read back, but the index falls to 0 and the name to a single space.
    for (const ClassCase& c : {ClassCase{20, 1, u"Warrior"}, ClassCase{100, 9, u"Cleric"}, ClassCase{0, 0, u" "},
                               ClassCase{35, 0, u" "}}) {
        f.list.SetProperty(List::kClass, static_cast<zk_uint32>(c.value));
        EXPECT_EQ(f.list.GetProperty(List::kClass), c.value);
        EXPECT_EQ(f.sink.classIndex, c.index) << c.value;
        EXPECT_EQ(f.ClassName(), c.name) << c.value;
    }
    f.list.SetProperty(List::kGift, 500);
    EXPECT_EQ(f.GiftName(), u"Ring");
    f.list.SetProperty(List::kGift, 0);
    // Clearing a gift leaves an empty string, whereas an unset class shows one space.
    EXPECT_EQ(f.GiftName(), u"");
    // Puts "Ring" back into the buffer first, so that the clearing by 505 can be seen.
    f.list.SetProperty(List::kGift, 500);
    f.list.SetProperty(List::kGift, 505);
    EXPECT_EQ(f.GiftName(), u"") << "a gift without a name only clears the buffer";

    f.list.SetProperty(List::kHairStyle, 4);
    // One id below the range and one just past its ten entries. The value 7 serves as a marker
    // that must then turn up in no property, and the hair set above must stay 4.
    for (zk_int32 id : {-1, 10}) f.list.SetProperty(static_cast<List::PROPERTY_ID>(id), 7);
    for (zk_int32 i = 0; i < List::PROPERTY_ID_COUNT; ++i) EXPECT_NE(f.list.GetProperty(i), 7) << i;
    EXPECT_EQ(f.preview.Main().hair, 4);

    // Sex goes to the preview as a truth value.
    f.list.SetProperty(List::kSex, 21);
    EXPECT_EQ(f.preview.GetSex(), 1);
}

TEST(FeCharaMakingCmdList, NamesOfTheFullWidthKeepTheirTerminator) {
    Fixture f;
    // As long as the whole buffer, so one character has to give way: 63 are kept and position 63
    // holds the terminator.
    const std::u16string full(64, u'W');
    f.list.SetClassName(full.c_str(), 3);
    EXPECT_EQ(f.ClassName(), std::u16string(63, u'W'));
    EXPECT_EQ(f.list.GetClassName()[63], 0);
    // A null name is accepted and clears the buffer.
    f.list.SetClassName(nullptr, 0);
    EXPECT_EQ(f.ClassName(), u"");
}

TEST(FeCharaMakingCmdList, TheClassRowDressesThePreviewUnlessEquipmentIsHidden) {
    Fixture f;
    Row row;
    // The row holds item ids at these offsets, not model ids. Offset 148 feeds equipment 0, 136
    // feeds 1 and 160 feeds 6.
    row.Int32(148, 1000);
    row.Int32(136, 2000);
    row.Int32(160, 3000);
    f.sink.rows.push_back({30, row});
    f.list.SetProperty(List::kClass, 30);
    // Item 1000 is looked up in the fixture's table and worn as its parameter 1005. Item 3000
    // carries its id in the second field, and 3005 arrives in equipment 6.
    EXPECT_EQ(f.preview.Main().equipment[0], 1005);
    EXPECT_EQ(f.preview.Main().equipment[1], 2005);
    EXPECT_EQ(f.preview.Main().equipment[6], 3005);
    EXPECT_EQ(f.preview.Main().equipment[7], -1);
    // A class without a row is a zero row: nothing worn.
    f.list.SetEquipmentHidden();
    f.list.SetProperty(List::kClass, 50);
    // The list's own appearance follows the new class even while hidden; just the step to the
    // preview is held back.
    EXPECT_EQ(f.list.GetEquipAppearance().models[0], -1);
    EXPECT_EQ(f.preview.Main().equipment[0], 1005) << "hidden: the preview keeps its dress";
    // Without a character manager only the display is told.
    f.sink.characterManager = false;
    // Hiding is lifted again so that it cannot be the reason the class has no effect below.
    f.list.ClearEquipmentHidden();
    f.list.SetProperty(List::kClass, 30);
    // Class 30 has a row with item 1000, but it is not read, so the appearance stays as class 50
    // left it.
    EXPECT_EQ(f.list.GetEquipAppearance().models[0], -1);
}

TEST(FeCharaMakingCmdList, SnapshotReadsThePlayersFaceAndRestoreNeverReappliesTheRacePreset) {
    Fixture f;
    zk_uint8* face = f.previewWorld.playerFace.bytes;
    face[146] = 1;
    face[148] = 21;
    face[150] = 3;
    face[149] = 0x23;  // whisker 3, body variant 2
    face[152] = 0xF5;  // negative: no tattoo
    face[153] = 5;
    // Each value differs, so a shifted copy would show: index 10 holds 10.5 and index 96 holds
    // 96.5.
    for (zk_int32 i = 0; i < 97; ++i) f.previewWorld.playerValues[i] = 0.5f + static_cast<zk_float32>(i);
    // With a race preset held, a restore that applied it again would add "race" to the calls
    // checked at the end.
    f.list.SetProperty(List::kRacePreset, 3);
    f.list.Snapshot();
    const zk_int32 expected[List::PROPERTY_ID_COUNT] = {0, 0, 1, 3, 2, 2, 3, 5, 2, 11};
    for (zk_int32 i = 0; i < List::PROPERTY_ID_COUNT; ++i) {
        // Right after a snapshot the live and the saved properties are the same.
        EXPECT_EQ(f.list.GetProperty(i), expected[i]) << i;
        EXPECT_EQ(f.list.GetSavedProperty(i), expected[i]) << i;
    }
    EXPECT_EQ(f.list.GetSavedParams()[96], 96.5f);
    // Hair below 20 is itself, eyebrows up to 2 are themselves, negatives are 0.
    face[148] = 7;
    face[150] = 2;
    // The low half is 15, which is -1 as a signed four-bit number, so the whisker style becomes 0.
    face[149] = 0x0F;
    f.list.Snapshot();
    EXPECT_EQ(f.list.GetProperty(List::kHairStyle), 7);
    EXPECT_EQ(f.list.GetProperty(List::kEyebrowStyle), 2);
    EXPECT_EQ(f.list.GetProperty(List::kWhiskerStyle), 0);

    // This edit and the next move away from the snapshot, so the restore has something to undo.
    f.list.SetProperty(List::kHairStyle, 9);
    f.preview.SetParam(0, 10, -4.0f);
    // Forgets the calls made by the edits, leaving those of the restore.
    f.preview.calls.clear();
    f.list.RestoreSnapshot();
    EXPECT_EQ(f.preview.GetParam(0, 10), 10.5f);
    EXPECT_EQ(f.list.GetProperty(List::kHairStyle), 7);
    EXPECT_EQ(f.preview.calls, (std::vector<std::string>{"params", "sex", "hair", "tattoo"}));

    // Takes a new snapshot and then zeroes its saved parameters, from index 0 to 96.
    f.list.SnapshotAndClearParams();
    EXPECT_EQ(f.list.GetSavedParams()[0], 0.0f);
    EXPECT_EQ(f.list.GetSavedParams()[96], 0.0f);
    EXPECT_EQ(f.list.GetSavedProperty(List::kSex), 1) << "the saved properties stay";
}

// A job that reports a fixed result and counts its steps.
class CountingJob : public FeJob {
public:
    explicit CountingJob(FeJobResult result) : result(result) {}
    void Update(zk_float32, FeJobUpdateContext&) override { ++steps; }
    FeJobResult GetResult() const override { return result; }
    // Public and changeable, so a test can finish a running job between two steps.
    FeJobResult result;
    zk_int32 steps = 0;
};

TEST(FeCharaMakingCmdList, TheSequenceAlwaysEndsFinishedAndAFailureCutsTheRestShort) {
    Fixture f;
    auto failing = FeNewDynamic<CountingJob>(FeJob::kFailed);
    auto after = FeNewDynamic<CountingJob>(FeJob::kFinished);
    JobPointer sequence = FeJobSequenceOK::Make(JobPointer(failing.Get()), JobPointer(after.Get()));
    FeJobUpdateContext context;
    sequence->Update(kFrame, context);
    // The failure is not passed on: the sequence reports finished, and the job behind the failed
    // one is never stepped.
    EXPECT_EQ(sequence->GetResult(), FeJob::kFinished);
    EXPECT_EQ(after->steps, 0);

    auto running = FeNewDynamic<CountingJob>(FeJob::kRunning);
    // Uses after again, whose step count is still 0 because the first sequence never reached it.
    JobPointer second = FeJobSequenceOK::Make(JobPointer(after.Get()), JobPointer(running.Get()));
    second->Update(kFrame, context);
    second->Update(kFrame, context);
    EXPECT_EQ(after->steps, 1) << "a finished job is not stepped again";
    // Two updates give two steps, so the second job was already stepped in the update in which the
    // first one finished.
    EXPECT_EQ(running->steps, 2);
    EXPECT_NE(second->GetResult(), FeJob::kFinished);
    running->result = FeJob::kFinished;
    second->Update(kFrame, context);
    EXPECT_EQ(second->GetResult(), FeJob::kFinished);

    EXPECT_FALSE(FeJobSequenceOK::Make(JobPointer(), JobPointer())) << "no job, no sequence";
    auto five = FeNewDynamic<FeJobSequenceOK>();
    for (int i = 0; i < 5; ++i) five->Add(JobPointer(after.Get()));
    five->Add(JobPointer());
    // Five valid jobs and a null one leave a count of 4: a full sequence ignores further
    // additions.
    EXPECT_EQ(five->GetCount(), 4);
}

TEST(FeCharaMakingCmdList, FinishWithoutAGiftPlaysTheSoundAndCautionsOnly) {
    Fixture f;
    // A class is chosen but no gift, so the finish check fails on the gift.
    f.list.SetProperty(List::kClass, 30);
    JobPointer job = f.list.MakeFinishJob();
    ASSERT_TRUE(job);
    f.Run(job);
    EXPECT_EQ(GetPendingCommandSound().number, 8);
    EXPECT_EQ(GetPendingCommandSound().priority, FeCommandSE::kTablePriority);
    ASSERT_NE(f.common->cautionText, nullptr);
    EXPECT_EQ(std::u16string(f.common->cautionText), u"Choose a class and a gift");
    EXPECT_TRUE(f.common->requests.empty()) << "no confirmation";
    // The test plays the caution window's part, setting 3 for one frame and then 0, after which
    // the job is finished.
    f.common->cautionState = 3;
    f.Frame();
    f.common->cautionState = 0;
    f.Frame();
    EXPECT_EQ(job->GetResult(), FeJob::kFinished);

    // An open class or gift list cautions too, even with both chosen.
    PlayPendingCommandSound();
    f.list.SetProperty(List::kGift, 500);
    f.list.BeginClassOrGiftList();
    JobPointer listOpen = f.list.MakeFinishJob();
    // Reset to null, so that a text found afterwards must come from the second job.
    f.common->cautionText = nullptr;
    f.Run(listOpen);
    EXPECT_NE(f.common->cautionText, nullptr);
    // The caution is left unanswered, so the job is removed by hand and the fake's state is put
    // back for the teardown.
    f.Host()->ClearModalJob();
    f.common->cautionState = 0;
}

TEST(FeCharaMakingCmdList, AnsweringNoToFinishOrResetEndsTheJobAndChangesNothing) {
    Fixture f;
    f.list.SetProperty(List::kClass, 30);
    f.list.SetProperty(List::kGift, 500);
    JobPointer finish = f.list.MakeFinishJob();
    f.Run(finish);
    ASSERT_EQ(f.common->requests.size(), 1u);
    EXPECT_EQ(std::u16string(f.common->requests[0].messageText), u"Finish?");
    // The answer and the closed state are both set before the next frame, so the job never sees a
    // closed window with a stale result.
    f.common->result = 2;  // the second choice: no
    f.common->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(finish->GetResult(), FeJob::kFinished);

    // Back to idle before the next job is made: as the end of this test shows, a busy window
    // yields no job at all.
    f.common->selectState = FeWindowState::kIdle;
    JobPointer reset = f.list.MakeResetJob();
    f.Run(reset);
    // Requests accumulate in the fake, so the reset question is the second entry.
    ASSERT_EQ(f.common->requests.size(), 2u);
    EXPECT_EQ(std::u16string(f.common->requests[1].messageText), u"Reset?");
    f.common->result = 2;
    f.common->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(reset->GetResult(), FeJob::kFinished);
    EXPECT_EQ(f.list.GetProperty(List::kClass), 30) << "no reset ran";
    // Yes resets.
    f.common->selectState = FeWindowState::kIdle;
    JobPointer yes = f.list.MakeResetJob();
    f.Run(yes);
    // Replaces the 2 left over from the refused reset before the window closes.
    f.common->result = 1;
    f.common->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(yes->GetResult(), FeJob::kFinished);
    EXPECT_EQ(f.list.GetProperty(List::kClass), 0);

    // A busy front end makes no job.
    f.common->selectState = 1;
    // Both makers return null in this state, so callers have to check the pointer before running
    // it.
    EXPECT_FALSE(f.list.MakeFinishJob());
    EXPECT_FALSE(f.list.MakeResetJob());
    f.common->selectState = FeWindowState::kIdle;
}

TEST(FeCharaMakingCmdList, ResetReturnsToTheDefaults) {
    Fixture f;
    f.list.SetProperty(List::kClass, 20);
    f.list.SetProperty(List::kGift, 500);
    f.list.SetProperty(List::kSex, 1);
    f.list.SetProperty(List::kBodyScale, 24);
    f.preview.SetParam(0, 5, 3.0f);
    // The preview has 3 and the player's face 2 at this index. The expected 0 shows that the reset
    // returns to neither of them.
    f.previewWorld.playerValues[5] = 2.0f;
    f.list.ResetToDefaults();
    for (zk_int32 p : {List::kClass, List::kGift, List::kSex, List::kBodyScale, List::kBodyVariant})
        EXPECT_EQ(f.list.GetProperty(p), 0) << p;
    // The names follow the properties: the class falls back to its single space and the gift to an
    // empty string.
    EXPECT_EQ(f.ClassName(), u" ");
    EXPECT_EQ(f.GiftName(), u"");
    EXPECT_EQ(f.preview.GetParam(0, 5), 0.0f);
    EXPECT_EQ(f.preview.GetSex(), 0);
    EXPECT_EQ(f.list.GetSavedParams()[5], 0.0f) << "the snapshot's face is cleared";
}

TEST(FeCharaMakingCmdList, FaceEditHidesTheEquipmentInOrderAndLeavingDressesAgain) {
    Fixture f;
    Row row;
    row.Int32(148, 1000);
    f.sink.rows.push_back({30, row});
    f.list.SetProperty(List::kClass, 30);
    JobPointer enter = f.list.MakeEnterFaceEditJob();
    f.Run(enter);
    // Entering needs no answer from the player, so the single frame of Run is enough to finish it.
    EXPECT_EQ(enter->GetResult(), FeJob::kFinished);
    EXPECT_TRUE(f.list.IsEquipmentHidden());
    EXPECT_EQ(f.previewWorld.viewMode, 1);
    EXPECT_FLOAT_EQ(f.previewWorld.viewBlend, 0.3f);
    // The equipment comes off only because hiding was set first.
    EXPECT_EQ(f.preview.Main().equipment[0], -1);
    JobPointer leave = f.list.MakeLeaveFaceEditJob();
    f.Run(leave);
    EXPECT_FALSE(f.list.IsEquipmentHidden());
    EXPECT_EQ(f.previewWorld.viewMode, 0);
    // The dress is taken from the class again: item 1000 of row 30 gives 1005.
    EXPECT_EQ(f.preview.Main().equipment[0], 1005);
}

TEST(FeCharaMakingCmdList, ApplyToPlayerHandsOverStatusAndGiftItemsInOrder) {
    Fixture f;
    Row cls;
    cls.Int32(8, 1200);
    // The offsets rise here and receive 10, 11, 12 and so on. The list hands over offset 16 before
    // 14, which is why 13 comes ahead of 12 in the expected attributes.
    const zk_size_t offsets[] = {6, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    for (zk_int32 i = 0; i < 11; ++i) cls.Int16(offsets[i], static_cast<zk_int16>(10 + i));
    // This byte and the next arrive as the affiliation and its level, the "4 2" in the log.
    cls.bytes[292] = 4;
    cls.bytes[293] = 2;
    f.sink.rows.push_back({30, cls});
    // An empty row is enough: it has to be found, while the items come from the sink's prepared
    // slots.
    f.sink.rows.push_back({510, Row()});
    // The third number decides whether the second is used as the quantity: 7 here gives x1 despite
    // the 5, while 2 in the next slot keeps its 3.
    f.sink.giftSlots[0] = {700, 5, 7};
    f.sink.giftSlots[1] = {800, 3, 2};
    f.list.SetProperty(List::kClass, 30);
    f.list.SetProperty(List::kGift, 510);
    f.list.ApplyToPlayer();
    // Stops the test here if the log is too short, since the slice below needs ten lines.
    ASSERT_GE(f.sink.log.size(), 10u);
    const std::vector<std::string> head(f.sink.log.begin(), f.sink.log.begin() + 10);
    // Attributes in the row order 6, 12, 16, 14, 18...
    EXPECT_EQ(head, (std::vector<std::string>{"class 30", "mode 2", "currency 1200",
                                              "attributes 10 11 13 12 14 15 16 17 18 19 20", "status", "inventory",
                                              "affiliation 4 2", "clear", "add 0 700 x1", "add 1 800 x3"}));
    // The log shows a single "clear", but there were 41 calls, the last for slot 40.
    EXPECT_EQ(f.sink.cleared.size(), 41u);
    EXPECT_EQ(f.sink.cleared.back(), 40);
    const std::vector<std::string> tail(f.sink.log.end() - 3, f.sink.log.end());
    // Mode 2 is set before the status and items are handed over and mode 0 after them, so the
    // character refresh comes once the mode is back.
    EXPECT_EQ(tail, (std::vector<std::string>{"params", "mode 0", "character"}));

    // A missing gift row adds nothing (the slots are still cleared).
    f.sink.log.clear();
    f.list.SetProperty(List::kGift, 520);
    f.list.ApplyToPlayer();
    // Searching from position 0 matches a line that starts with "add", not one that contains it
    // further on.
    for (const std::string& line : f.sink.log) EXPECT_NE(line.rfind("add", 0), 0u) << line;
    EXPECT_NE(std::find(f.sink.log.begin(), f.sink.log.end(), "clear"), f.sink.log.end());

    // Nothing without the character manager or the inventory.
    for (bool manager : {false, true}) {
        f.sink.log.clear();
        f.sink.characterManager = manager;
        f.sink.inventory = !manager;
        f.list.ApplyToPlayer();
        EXPECT_TRUE(f.sink.log.empty());
    }
}

TEST(FeCharaMakingEditParam, RangesAreOrderedEitherWayAndMissingOnesAreEmpty) {
    FeCharaMakingPreviewTest::FakePreviewWorld world;
    FeCharaMakingPreview preview(&world);
    preview.Initialise();
    FeCharaMakingEditParam param(&preview, 2);
    param.SetIndex(FeCharaMakingEditIndex::Of(FG_CTRL_ID(7)));
    // A control id is translated to an edit index, 7 to 11 here, and ranges and values are looked
    // up by the index.
    EXPECT_EQ(param.GetIndex(), 11);
    EXPECT_EQ(param.GetMin(), 0.0f);
    EXPECT_EQ(param.GetMax(), 0.0f);
    EXPECT_FALSE(param.IsRangeFlagSet());
    for (const FeCharaMakingParamRange& range : {FeCharaMakingParamRange{-2.0f, 5.0f, 1}, FeCharaMakingParamRange{5.0f, -2.0f, 1}}) {
        // Set without another SetIndex call: the range is read from the world each time it is
        // asked for, so the change shows at once.
        world.ranges[11] = range;
        EXPECT_EQ(param.GetMin(), -2.0f);
        EXPECT_EQ(param.GetMax(), 5.0f);
        EXPECT_TRUE(param.IsRangeFlagSet());
    }
    param.SetValue(1.5f);
    EXPECT_EQ(param.GetValue(), 1.5f);
    // The value went to target 2, and target 0 keeps its 0 at the same index.
    EXPECT_EQ(preview.GetParam(0, 11), 0.0f) << "only the target character";
    // The tattoo id 3 lands at 100, beyond the 97 face values 0 to 96, while a control parameter
    // id is used as it is.
    EXPECT_EQ(FeCharaMakingEditIndex::Of(TatooParamEnum(3)), 100);
    EXPECT_EQ(FeCharaMakingEditIndex::Of(FG_CTRL_PARAM_ID(2)), 2);
    // Without a preview, setting a value is ignored and reading gives 0.
    FeCharaMakingEditParam none(nullptr);
    none.SetValue(1.0f);
    EXPECT_EQ(none.GetValue(), 0.0f);
}

}  // namespace FeCharaMakingCmdListTest
