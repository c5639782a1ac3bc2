// The status information card: the snapshot makers over a character record written field by
// field (its checks of outside input: short records, unknown items, appearance ranges, the name's
// "#"), the equipment rows' slot order and categories, the missing row, and the page's preview
// preparation over recording previews (states, types, sizes, what only preview 0 receives, a
// cancel during it and the previews' deletion).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSourcesStandIn.h"

namespace FeGroupInGameMenuStatusInfoTest {

using Snapshot = FeStatusInfoSnapshot;

// A zeroed buffer of one whole record. The writers split values into bytes by shifting, so the
// layout is little-endian on any host, and they check no bounds: the offset must leave room for
// the two or four bytes written.
struct Record {
    zk_uint8 bytes[Snapshot::kRecordSize] = {};
    void U32(zk_uint32 at, zk_uint32 v) {
        for (zk_int32 i = 0; i < 4; ++i) bytes[at + i] = static_cast<zk_uint8>(v >> (8 * i));
    }
    void U16(zk_uint32 at, zk_uint16 v) {
        bytes[at] = static_cast<zk_uint8>(v);
        bytes[at + 1] = static_cast<zk_uint8>(v >> 8);
    }
    // Items are four bytes apart, so slot 3 lies 12 bytes after kItemsAt. A negative id goes in as
    // its two's complement bits (-7 becomes 0xFFFFFFF9), which lets a test plant a bad value
    // unchanged.
    void Item(zk_int32 slot, zk_int32 id) { U32(Snapshot::kItemsAt + 4 * static_cast<zk_uint32>(slot), static_cast<zk_uint32>(id)); }
};

// Keeps the arguments of the calls it receives. The starting values (empty vectors, motion -1)
// stay as they are when a call never comes, and that is how the tests show that preview 1 received
// only a motion.
struct RecordingPreview : FeStatusInfoPreview {
    bool HasController() const override { return true; }
    void ApplyAppearance(const zk_uint8* block, zk_uint32 word) override {
        // The block is copied here, so a test can look at it after the caller's buffer has gone or
        // changed.
        appearance.assign(block, block + Snapshot::kAppearanceSize);
        appearanceWord = word;
    }
    // Each call is appended, even for an empty slot, so a test can check the number and the order
    // of the calls and not just the last one.
    void SetEquipment(zk_int32 slot, zk_int32 item) override { equipment.push_back({slot, item}); }
    void SetMotion(zk_int32 m) override { motion = m; }
    // The test drives this flag. While it is true the page has to stay in state 2 for this
    // preview.
    bool IsLoading() const override { return loading; }
    Texture* GetPicture() const override { return nullptr; }
    std::vector<zk_uint8> appearance;
    zk_uint32 appearanceWord = 0;
    std::vector<std::pair<zk_int32, zk_int32>> equipment;
    zk_int32 motion = -1;
    bool loading = false;
};

// Items 1000-1999 exist in every category; an item's icon is 10 x its id + its category.
// Appearance byte 0 allows 10-20, byte 1 allows 0-3.
struct Sources : FeStatusInfoSources {
    bool IsKnownItem(zk_int32 id, zk_int32) const override { return id >= 1000 && id < 2000; }
    // Categories are single digits, so the last digit of an icon is the category and the rest is
    // the id: id 1001 in category 2 gives 10012. A wrong slot and a wrong category therefore fail
    // differently.
    zk_int32 GetItemIcon(zk_int32 id, zk_int32 category) const override { return 10 * id + category; }
    void GetAppearanceRange(zk_int32 index, zk_uint8& low, zk_uint8& high) const override {
        low = index == 0 ? 10 : 0;
        // From index 2 on the range is 0-255, which a byte can't leave, so those bytes must come
        // through unchanged.
        high = index == 0 ? 20 : index == 1 ? 3 : 255;
    }
    bool IsPlayerModelReady() const override { return ready; }
    // Hands out a pointer to a member, so the previews stay owned by this object and DeletePreview
    // only logs the number. The array holds two previews, so the number must be 0 or 1.
    FeStatusInfoPreview* GetPreview(zk_int32 number, zk_int32 type, zk_int32 width, zk_int32 height) override {
        asked.push_back({number, type, width, height});
        return &previews[number];
    }
    void DeletePreview(zk_int32 number) override { deleted.push_back(number); }
    struct Ask {
        zk_int32 number, type, width, height;
        // Lets EXPECT_EQ compare a whole request, all four numbers at once.
        bool operator==(const Ask&) const = default;
    };
    std::vector<Ask> asked;
    std::vector<zk_int32> deleted;
    RecordingPreview previews[2];
    bool ready = true;
};

// Installs the sources for one scope. The destructor sets null, not the earlier pointer, so these
// scopes must not be nested, and the Sources object has to be declared before the scope in order
// to outlive it.
struct ScopedSources {
    explicit ScopedSources(Sources* sources) { SetFeStatusInfoSources(sources); }
    ~ScopedSources() { SetFeStatusInfoSources(nullptr); }
};

// The shared input for the snapshot and page tests. It mixes good values with ones that the
// snapshot maker has to correct, so each check has something to act on.
Record SampleRecord() {
    Record r;
    // Attributes 0-9 get 11-20, all different, so a row that reads the wrong attribute shows a
    // wrong number.
    for (zk_int32 i = 0; i < 10; ++i) r.U16(Snapshot::kAttributesAt + 2 * static_cast<zk_uint32>(i), static_cast<zk_uint16>(11 + i));
    // Replaces the 20 just written to attribute 9. The two bytes hold 0xFFFB, which reads as -5
    // only if the field is taken as signed; unsigned it would be 65531.
    r.U16(Snapshot::kAttributesAt + 2 * 9, static_cast<zk_uint16>(-5));
    r.U16(Snapshot::kLevelAt, 713);
    r.U16(Snapshot::kTextNumberAt, 3);
    r.bytes[Snapshot::kOriginAt] = 0xFF;
    r.bytes[Snapshot::kFlagAt] = 2;
    r.bytes[0] = 200;  // beyond its range 10-20
    r.bytes[1] = 2;
    r.bytes[2] = 77;
    // The appearance block starts at offset 0, so its size is also the offset of the word that
    // follows it.
    r.U32(Snapshot::kAppearanceSize, 0xA1B2C3D4u);
    r.Item(0, 1500);
    r.Item(1, 999999);  // no such item
    r.Item(3, 1001);
    // Slot 51 is the last of the 52 slots, so this also shows that the item check runs to the end
    // of the list.
    r.Item(51, -7);  // hostile
    return r;
}

TEST(FeStatusInfoSnapshotTest, ARecordGivesItsRowsAfterItsItemsAndAppearanceAreChecked) {
    Sources sources;
    ScopedSources scope(&sources);
    const Record record = SampleRecord();
    Snapshot s;
    ASSERT_TRUE(Snapshot::FromCharacterRecord(record.bytes, sizeof(record.bytes), s));
    EXPECT_EQ(s.FindRow(4).value, 713);
    EXPECT_EQ(s.FindRow(4).text, u"713");
    // Rows 5-14: attributes 0, 3, 1, 2, 4-9.
    const zk_int32 expected[10] = {11, 14, 12, 13, 15, 16, 17, 18, 19, -5};
    // Rows do not follow the order of the attributes in the record: row 6 shows attribute 3, which
    // was written as 11 + 3 = 14, and row 7 shows attribute 1, written as 12.
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_EQ(s.FindRow(5 + i).value, expected[i]) << 5 + i;
    EXPECT_EQ(s.FindRow(14).text, u"-5");
    // The record holds no name row, so the lookup of row 0 falls back to the missing row,
    // recognised by its index.
    EXPECT_EQ(s.FindRow(0).index, FeStatusInfoRow::kNoIndex) << "the caller adds the name";
    // The checks: unknown and hostile items are gone, known ones stay; appearance clamped.
    EXPECT_EQ(s.GetRecordItem(0), 1500);
    EXPECT_EQ(s.GetRecordItem(1), 0);
    EXPECT_EQ(s.GetRecordItem(3), 1001);
    EXPECT_EQ(s.GetRecordItem(51), 0);
    // 200 lies above the range 10-20 and is brought down to the upper bound, 20. Byte 1 holds 2,
    // inside 0-3, and byte 2 is free to be 77, so both stay.
    EXPECT_EQ(s.record[0], 20);
    EXPECT_EQ(s.record[1], 2);
    EXPECT_EQ(s.record[2], 77);

    // A record one byte short is refused and leaves the empty snapshot.
    EXPECT_FALSE(Snapshot::FromCharacterRecord(record.bytes, sizeof(record.bytes) - 1, s));
    EXPECT_EQ(s.rowCount, 0);
    // A null record is refused even though the length given with it is not zero.
    EXPECT_FALSE(Snapshot::FromCharacterRecord(nullptr, 400, s));
    // FindRow returns a reference in every case, so a caller needs no null check. A row that isn't
    // there has the most negative 32-bit integer as its index, which no real row number can equal.
    const FeStatusInfoRow& missing = s.FindRow(3);
    EXPECT_EQ(missing.index, static_cast<zk_int32>(0x80000000u));
    EXPECT_EQ(missing.value, 0);
    EXPECT_TRUE(missing.text.empty());
}

TEST(FeStatusInfoSnapshotTest, AnotherPlayersCardHasThePlainNameAndTheRecordsEquipmentInCardOrder) {
    Sources sources;
    ScopedSources scope(&sources);
    Record record = SampleRecord();
    // One known item in every slot: 1000 + slot.
    for (zk_int32 slot = 0; slot < Snapshot::kSlotCount; ++slot) record.Item(slot, 1000 + slot);
    // One slot is emptied to show that an empty slot keeps its row and gets icon 0, not the bare
    // category that 10 x 0 + category would give.
    record.Item(5, 0);
    Snapshot s;
    ASSERT_TRUE(Snapshot::ForOtherPlayer(record.bytes, sizeof(record.bytes), u"A#c[1]B", s));
    EXPECT_EQ(s.kind, Snapshot::kKindRecord);
    EXPECT_EQ(s.mode, Snapshot::kModeRecord);
    // The name's one "#" comes out doubled and the other characters stay as they were.
    EXPECT_EQ(s.FindRow(0).text, u"A##c[1]B");
    EXPECT_EQ(s.rowCount, Snapshot::kMaxRows);
    // Entry i is the slot shown in row 15 + i. Slots 12-15 come after slot 29, and slots 10, 11
    // and 44-51 have no row on the card.
    const zk_int32 order[42] = {1,  3,  5,  0,  2,  4,  6,  7,  8,  9,  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                27, 28, 29, 12, 13, 14, 15, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
    for (zk_int32 i = 0; i < 42; ++i) {
        const zk_int32 slot = order[i];
        // Row 15 shows slot 1, so its icon is 10 x 1001 plus that slot's category. The row has to
        // pick the right slot and ask with the right category for the sum to match.
        const zk_int32 icon = slot == 5 ? 0 : 10 * (1000 + slot) + Snapshot::CategoryOfSlot(slot);
        EXPECT_EQ(s.FindRow(15 + i).value, icon) << "row " << 15 + i << " slot " << slot;
    }
    // Categories by slot kind.
    const struct {
        EquipSlotKind kind;
        zk_int32 category;
    } kinds[] = {{kEquipSlotKindWeapon, 1},     {kEquipSlotKindArmour, 2}, {kEquipSlotKindRing, 3},
                 {kEquipSlotKindAmmunition, 5}, {kEquipSlotKindItem, 6},   {kEquipSlotKindSpell, 7},
                 {kEquipSlotKindQuiver, 0},     {kEquipSlotKindGesture, 0}};
    // Goes over the real slot table, so the expected category follows from each slot's own kind
    // and no slot numbers are repeated here.
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        for (const auto& k : kinds)
            if (GetEquipSlotInfo(slot).kind == k.kind) EXPECT_EQ(Snapshot::CategoryOfSlot(slot), k.category) << slot;
    // The length check of the record also guards this maker: 120 bytes are too few, and the call
    // fails whatever the name is.
    EXPECT_FALSE(Snapshot::ForOtherPlayer(record.bytes, 120, u"x", s));
}

class FeStatusInfoPageFixture : public ::testing::Test {
protected:
    FeStatusInfoPageFixture() : scope(&sources) {}
    // Each frame passes an empty input, so no click or button can disturb a test that is only
    // waiting.
    void Frames(zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) page->Update(1.0f / 30.0f, FeMenuInput{});
    }
    // Opens the page without Setup, which is enough for the preview states. A test that needs the
    // command list or the modal job calls Setup itself.
    void Make(const Snapshot& snapshot) {
        page.reset(new FeGroupInGameMenuStatusInfo(snapshot));
        page->Open();
    }

    FeJobTest::FeDynamicHeapFixture heaps;
    Sources sources;
    ScopedSources scope;
    // Declared last and so destroyed first: the page's destructor deletes the previews through the
    // sources, which must still be installed and alive at that moment.
    std::unique_ptr<FeGroupInGameMenuStatusInfo> page;
};

TEST_F(FeStatusInfoPageFixture, PreviewsArePreparedOneAfterTheOtherAndOnlyPreviewZeroTakesTheRecord) {
    Record record = SampleRecord();
    Snapshot snapshot;
    ASSERT_TRUE(Snapshot::ForOtherPlayer(record.bytes, sizeof(record.bytes), u"P", snapshot));
    Make(snapshot);
    // Set before the first frame runs, so the page can't get past the wait for preview 0 until the
    // loop clears the flag.
    sources.previews[0].loading = true;
    // The set-up job and the activation, then the states: 0 -> 2 (waits while loading).
    std::vector<zk_int32> states;
    for (zk_int32 i = 0; i < 12; ++i) {
        if (i == 6) sources.previews[0].loading = false;
        Frames(1);
        // Notes a state only when it changes, so the number of frames spent waiting does not
        // matter. The page is looked at once a frame, so a state entered and left within one
        // Update would not appear.
        if (states.empty() || states.back() != page->GetPreviewState()) states.push_back(page->GetPreviewState());
    }
    // States 2 and 3 appear twice, once for each preview, with state 1 between the two rounds.
    // State 4 is where the preparation ends.
    EXPECT_EQ(states, (std::vector<zk_int32>{0, 2, 3, 1, 2, 3, 4}));
    ASSERT_FALSE(sources.asked.empty());
    // Only the first and last requests are compared, so the page is free to ask for a preview
    // again while it waits. Another player's card uses types 4 and 5, the local player's 2 and 3.
    EXPECT_EQ(sources.asked.front(), (Sources::Ask{0, 4, 256, 364}));
    EXPECT_EQ(sources.asked.back(), (Sources::Ask{1, 5, 240, 118}));
    const RecordingPreview& zero = sources.previews[0];
    ASSERT_EQ(zero.appearance.size(), Snapshot::kAppearanceSize);
    EXPECT_EQ(zero.appearance[0], 20) << "clamped before the preview saw it";
    EXPECT_EQ(zero.appearanceWord, 0xA1B2C3D4u);
    // All 52 slots are sent, the empty ones included. Slot 1 arrives as 0 because its unknown item
    // 999999 was removed when the snapshot was made.
    ASSERT_EQ(zero.equipment.size(), 52u);
    EXPECT_EQ(zero.equipment[0], (std::pair<zk_int32, zk_int32>{0, 1500}));
    EXPECT_EQ(zero.equipment[1], (std::pair<zk_int32, zk_int32>{1, 0}));
    EXPECT_EQ(zero.motion, 10);
    EXPECT_TRUE(sources.previews[1].appearance.empty());
    EXPECT_TRUE(sources.previews[1].equipment.empty());
    EXPECT_EQ(sources.previews[1].motion, 11);
}

TEST_F(FeStatusInfoPageFixture, TheLocalPlayersCardUsesItsOwnTypesAndWaitsForThePlayersModel) {
    // Cleared before the page is made, so no frame can see the model as ready.
    sources.ready = false;
    Make(Snapshot::MakeLive());
    Frames(6);
    EXPECT_EQ(page->GetPreviewState(), 0);
    // While the model isn't ready the page does not just hold its state, it asks for no preview at
    // all.
    EXPECT_TRUE(sources.asked.empty());
    sources.ready = true;
    // Neither preview reports loading, so six frames are enough to go through both and reach state
    // 4.
    Frames(6);
    EXPECT_EQ(page->GetPreviewState(), 4);
    EXPECT_EQ(sources.asked.front(), (Sources::Ask{0, 2, 256, 364}));
    EXPECT_EQ(sources.asked.back(), (Sources::Ask{1, 3, 240, 118}));
    // The live snapshot carries no record to pass on, so preview 0 gets no appearance here.
    EXPECT_TRUE(sources.previews[0].appearance.empty());
}

TEST_F(FeStatusInfoPageFixture, ACancelDuringPreparationClosesTheNextFrameAndTheDestructorDeletesBothPreviews) {
    // Stays true for the whole test, so reaching state 4 further down can only come from the
    // cancel and not from a finished load.
    sources.previews[0].loading = true;
    Make(Snapshot::MakeLive());
    Frames(4);
    ASSERT_EQ(page->GetPreviewState(), 2);
    page->OnCancel();
    // OnCancel only leaves a request. The page still counts as active until the next Update acts
    // on it, which also moves the preparation straight from state 2 to its end.
    EXPECT_TRUE(page->IsActiveNext());
    Frames(1);
    EXPECT_FALSE(page->IsActiveNext());
    EXPECT_EQ(page->GetPreviewState(), 4);
    page.reset();
    EXPECT_EQ(sources.deleted, (std::vector<zk_int32>{0, 1}));
}

TEST_F(FeStatusInfoPageFixture, AClickOffTheBackgroundRequestsTheCancel) {
    Make(Snapshot::MakeLive());
    Frames(3);
    FeMenuInput click;
    click.pressed = FeInputBit::kPointerButton1;
    click.pointerX = 5.0f;
    click.pointerY = 5.0f;
    // The click is seen and the close carried out within this one Update, unlike a cancel called
    // from outside, which waits for the next frame.
    page->Update(1.0f / 30.0f, click);
    EXPECT_FALSE(page->IsActiveNext());
}

TEST_F(FeStatusInfoPageFixture, TheIconHelpRunsOnlyOnceThePageIsSetUpAndTheWindowTakesNoInputMeanwhile) {
    Make(Snapshot::MakeLive());
    page->Setup(heaps.Heap(), nullptr);
    ASSERT_NE(page->GetCommandList(), nullptr);
    EXPECT_EQ(page->GetCommandList()->GetCount(), 2);
    // The binders' loads are still running: the icon help waits.
    page->OnButton4000();
    EXPECT_FALSE(page->GetIconHelp().IsActiveNext());
    // The loop is bounded, so a job that never ends fails the assertion below and does not hang
    // the run.
    for (zk_int32 i = 0; i < 6 && page->GetModalJob() != nullptr; ++i) Frames(1);
    ASSERT_EQ(page->GetModalJob(), nullptr);
    page->OnButton4000();
    for (zk_int32 i = 0; i < 4 && !page->GetIconHelp().IsActiveNext(); ++i) Frames(1);
    EXPECT_TRUE(page->GetIconHelp().IsActiveNext());
    // The running icon help takes the input over from the page. Ending it must give the input back
    // and leave the page itself open, as the checks after the cancel show.
    EXPECT_FALSE(page->TakesInput());
    page->GetIconHelp().OnCancel();
    for (zk_int32 i = 0; i < 4 && page->GetModalJob() != nullptr; ++i) Frames(1);
    EXPECT_EQ(page->GetModalJob(), nullptr);
    EXPECT_TRUE(page->TakesInput());
    EXPECT_TRUE(page->IsActiveNext());
    page->Teardown(heaps.Heap());
}

// The card scene with the first two descriptive values and the level and attributes but the
// fourth attribute: the icon help's entries are the values present, in the card's order.
TEST(FeStatusInfoIconHelpTest, TheEntriesAreTheCardsValuesPresentInOrder) {
    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    // Id 99992545 names both the upper group and one of its children. Lookups go by path from the
    // top, so the two don't clash.
    std::vector<ZKTest::FloTreeNode> upper = {ZKTest::FloTreeGroup(99992544), ZKTest::FloTreeGroup(99992545)};
    std::vector<ZKTest::FloTreeNode> lower;
    // Offset 2, the third descriptive value, is never created, and offset 7, the fourth attribute,
    // is skipped. With the two upper groups that leaves 2 + 10 = 12 objects.
    for (zk_uint32 i = 3; i < 14; ++i)
        if (i != 7) lower.push_back(ZKTest::FloTreeGroup(99992544 + i));
    ZKTest::FloTreeOptions options;
    options.labels = {101, 102, 104};
    options.sceneIds = {5};
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
        {ZKTest::FloTreeGroup(99992545, upper), ZKTest::FloTreeGroup(99992546, lower)}, options));
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&file, 5, 0, 0, heaps.Heap());
    ASSERT_NE(scene, nullptr);
    FrontendEx::FexLayoutSceneHolder card;
    card.SetScene(scene);
    FeGroupInGameMenuStatusInfoIconHelp help(&card);
    help.Setup(heaps.Heap(), nullptr);
    help.Open();
    // The gap at 909007 is the fourth attribute that was left out. 909012 and 909013 come before
    // 909010 and 909011 because the list follows the card and not the numbers.
    const std::vector<zk_int32> expected = {909252, 909253, 909000, 909004, 909005, 909006,
                                            909008, 909009, 909012, 909013, 909010, 909011};
    ASSERT_EQ(help.GetEntryCount(), static_cast<zk_int32>(expected.size()));
    for (zk_int32 i = 0; i < help.GetEntryCount(); ++i) EXPECT_EQ(help.GetEntry(i).messageId, expected[i]) << i;
    // Without a scene the list is empty.
    FeGroupInGameMenuStatusInfoIconHelp bare(nullptr);
    // Called directly, without Setup or Open, to show that building the list copes with having no
    // scene holder.
    bare.BuildEntries();
    EXPECT_EQ(bare.GetEntryCount(), 0);
    // The help goes first and the scene last, since the help's entries were built from the objects
    // in that scene.
    help.Close();
    help.ReleaseItems(heaps.Heap());
    FeLayoutSystem::DestroyScene(scene);
}

// The card over its binders: binder 41 delivered with a layout whose scenes 5 and 11 hold the
// card's first value and the frame's two key-guide lines, binder 40 failing.
class FeStatusInfoCardBinders : public FeStatusInfoPageFixture {
protected:
    // Runs once for the suite, before any test looks up a resource by its runtime class.
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    void SetUp() override {
        texts.files[u"menu:/Text/English/ingamemenu.fmg"] = ZKTest::WriteFmg(
            {{2409000, u"Back"}, {2409001, u"Help"}, {2409010, u"Move"}, {2409011, u"Close"}});
        CreateMessageRepository(nullptr, nullptr, &texts, false);
        manager.SetResourceManager(&resources);
    }
    void TearDown() override {
        if (page) page->Teardown(heaps.Heap());
        // The page belongs to the base class, so left alone it would be destroyed after this
        // class's warehouse, manager and resources, which it uses. Resetting it here keeps them
        // alive until it is gone.
        page.reset();
        DestroyMessageRepository();
    }
    // Plays the part of the file loader. The page must be set up and have run a frame first, so
    // that its request for the textures exists. A failed ASSERT leaves only this function, and the
    // calling test runs on.
    void DeliverBinders() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeText;
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 103, 104};
        options.sceneIds = {5, 11};
        const std::vector<zk_uint8> layout = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(99992545, {FloTreeGroup(99992544), FloTreeGroup(99992608, {FloTreeText(99990002)}),
                                     FloTreeGroup(99992609, {FloTreeText(99990002)})})},
            options));
        // Stored in the fixture and not in a local, so the data remains valid after this function
        // returns.
        bytes = ZKTest::WriteFrontEndBindBinder({{"menu\\card.flo", layout}});
        // The textures' binder is asked for first; the card's once that one has ended.
        ResourceObject* textures =
            resources.Find(u"menu:/40.febnd.dcx", ZKRF::GetRuntimeClassOf<FeBindResourceMemoryResourceObject>());
        ASSERT_NE(textures, nullptr);
        // A failure ends the load just as a success would, so the page goes on to ask for the
        // card's binder.
        textures->SetLoadState(kResourceLoadFailed);
        FeBindResourceFileResourceObject* card = nullptr;
        for (zk_int32 i = 0; i < 4 && card == nullptr; ++i) {
            Frames(1);
            card = static_cast<FeBindResourceFileResourceObject*>(
                resources.Find(u"menu:/41.febnd.dcx", ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
        }
        ASSERT_NE(card, nullptr);
        // The contents are handed over before the state turns to loaded, so the page can't find a
        // loaded binder with nothing in it.
        ASSERT_TRUE(card->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        card->SetLoadState(kResourceLoadLoaded);
    }
    // Reads one key-guide line from the frame's scene. A missing scene, component or text gives
    // "(none)", so a failing comparison prints something readable and no null pointer is followed.
    std::u16string Line(zk_uint32 element) {
        FeLayoutSceneLinked* scene = page->GetFrameScene().GetScene();
        const zk_uint32 path[] = {99992545, element, 99990002};
        FeComponentBase* found = scene != nullptr ? scene->FindComponentByPath(path, 3) : nullptr;
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"(none)";
    }

    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::FmgFileSource texts;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    FeManager manager;
    FeInGameMenuWarehouse warehouse{nullptr, &manager};
    ZKTest::Bytes bytes;
};

TEST_F(FeStatusInfoCardBinders, TheKeyGuideLinesShowThePageGuideAndTheIconHelpGuideWhileItRuns) {
    page.reset(new FeGroupInGameMenuStatusInfo(Snapshot::MakeLive(), &warehouse));
    page->Setup(heaps.Heap(), nullptr);
    page->Open();
    // One frame lets the page send its first request; DeliverBinders expects to find it.
    Frames(1);
    DeliverBinders();
    for (zk_int32 i = 0; i < 6 && page->GetModalJob() != nullptr; ++i) Frames(1);
    ASSERT_EQ(page->GetModalJob(), nullptr);
    // The scene exists although the textures' binder failed: the layout comes from the card's
    // binder alone.
    ASSERT_NE(page->GetFrameScene().GetScene(), nullptr);
    EXPECT_EQ(Line(99992609), u"Help");
    EXPECT_EQ(Line(99992608), u"Back");
    page->OnButton4000();
    for (zk_int32 i = 0; i < 4 && !page->GetIconHelp().IsActiveNext(); ++i) Frames(1);
    ASSERT_TRUE(page->GetIconHelp().IsActiveNext());
    EXPECT_EQ(Line(99992609), u"Close");
    EXPECT_EQ(Line(99992608), u"Move");
    // The card scene's one labelled value present is the icon help's one entry.
    EXPECT_EQ(page->GetIconHelp().GetEntryCount(), 1);
    page->GetIconHelp().OnCancel();
    // The lines go back to the page's guide only after the icon help's job has ended, so the
    // frames are run before they are read.
    for (zk_int32 i = 0; i < 4 && page->GetModalJob() != nullptr; ++i) Frames(1);
    EXPECT_EQ(Line(99992609), u"Help");
    EXPECT_EQ(Line(99992608), u"Back");
}

}  // namespace FeGroupInGameMenuStatusInfoTest
