// The in-game status page over a generated scene 7 (both value parts with every row, and a part
// of the icon-help objects) and a scripted values source: the row table, the value texts and their
// placeholder, the maximum-attribute row, the icon-help entries of the objects present, and the
// cancel by a click off the background frame.
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusStatus.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeGroupInGameMenuStatusStatusTest {

using Page = FeGroupInGameMenuStatusStatus;

// Hands out a full copy on each call, so a test can change the values between frames and see the
// page pick them up at its next fill.
class ScriptedValues : public FeStatusPageSource {
public:
    void Fill(FeStatusPageValues& out) const override { out = values; }
    FeStatusPageValues values;
};

// A page whose background frame is the left half of the screen (x below 640).
class FramedPage : public Page {
public:
    using Page::Page;

protected:
    bool IsPointerOnFrame(zk_float32 x, zk_float32 y) const override {
        (void)y;
        // The limit is strict: x = 639 is on the frame and 640 is already off it. The height plays
        // no part.
        return x < 640.0f;
    }
};

// Every word gets its own number, so a value seen in a row tells where it was read: 105 is word 5
// of the combat record and 203 is word 3 of the sum.
FeStatusPageValues DistinctValues() {
    FeStatusPageValues v;
    v.level = 12;
    v.valueA = 3400;
    v.levelCost = 871;
    v.valueB = 5;
    // 10 is below the maximum, so row 3 shows the level cost of 871 and not the -1 of a character
    // with nothing left to raise.
    for (zk_int16& attribute : v.attributes) attribute = 10;
    for (zk_int32 w = 0; w < FeCombatStatus::kWordCount; ++w) v.combat.words[w] = static_cast<zk_int16>(100 + w);
    // These three numbers are exact in binary, so the tests can compare them with plain equality.
    v.combat.SetReal(14, 56.25f);
    v.combat.SetReal(44, 1.5f);
    v.combat.SetReal(56, 7.75f);
    for (zk_int32 w = 0; w < FeEquipmentSumStatus::kWordCount; ++w) v.sum.words[w] = static_cast<zk_int16>(200 + w);
    return v;
}

// A row keeps a float as raw bits in its integer value field. Copying the bytes gives the float
// back, while a cast would turn the bit pattern itself into a number.
zk_float32 RealOf(const FeMenuValueRow& row) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, &row.value, sizeof(value));
    return value;
}

TEST(FeGroupInGameMenuStatusStatus, TheRowsTakeTheirWordsElementsAndLabelsFromTheTable) {
    FeMenuValueRow rows[Page::kRowCount];
    Page::BuildRows(DistinctValues(), rows);
    struct Case {
        zk_int32 row;  // 1-based, as the table counts
        zk_uint32 element;
        zk_int32 value;
        zk_int32 label;
    };
    // Rows do not follow the order of the words: row 11 reads word 8 (108), while rows 12 and 13
    // read words 6 and 7. Rows 1 and 5 share element 2010181 because they lie in different parts
    // of the page. Label 0 stands for a row without a label.
    const Case ints[] = {
        {1, 2010181, 12, 909000},   {2, 2010182, 3400, 0},      {3, 2010183, 871, 0},
        {4, 2010184, 5, 0},         {5, 2010181, 100, 909004},  {10, 2010186, 105, 909009},
        {11, 2010187, 108, 909012}, {12, 2010189, 106, 909010}, {13, 2010190, 107, 909011},
        {14, 2010191, 112, 909014}, {22, 2010199, 125, 909022}, {23, 2010200, 124, 909023},
        {30, 2010207, 132, 909031}, {33, 2010218, 136, 909034}, {35, 2010211, 139, 909051},
        {41, 2010217, 146, 909040}, {43, 2010326, 150, 909042}, {44, 2010362, 201, 909046},
        {46, 2010364, 203, 909048},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.row);
        // The table counts rows from 1 and the array from 0.
        const FeMenuValueRow& row = rows[c.row - 1];
        EXPECT_EQ(row.element, c.element);
        EXPECT_EQ(row.isInteger, 1);
        EXPECT_EQ(static_cast<zk_int32>(row.value), c.value);
        EXPECT_EQ(row.labelId, c.label);
    }
    struct RealCase {
        zk_int32 row;
        zk_uint32 element;
        zk_float32 value;
        zk_int32 label;
    };
    for (const RealCase& c : {RealCase{16, 2010193, 56.25f, 909016}, RealCase{37, 2010213, 1.5f, 909049},
                              RealCase{47, 2010365, 7.75f, 909049}}) {
        SCOPED_TRACE(c.row);
        const FeMenuValueRow& row = rows[c.row - 1];
        EXPECT_EQ(row.element, c.element);
        EXPECT_EQ(row.isInteger, 0);
        // Exact equality is meant here, since the bits should pass from the record to the row
        // without any arithmetic.
        EXPECT_EQ(RealOf(row), c.value);
        EXPECT_EQ(row.labelId, c.label);
    }
}

TEST(FeGroupInGameMenuStatusStatus, RecordWordsAreSignedAndRowThreeIsMinusOneOnlyWithAllTenAttributesAtTheMaximum) {
    FeStatusPageValues values = DistinctValues();
    // A 16-bit word has to be sign-extended into the 32-bit row value. Without that, -3 (0xFFFD)
    // would come out as 65533.
    values.combat.words[0] = -3;
    // The lowest 16-bit value, -32768. Row 44, index 43, is the one that reads word 1 of the sum.
    values.sum.words[1] = static_cast<zk_int16>(0x8000);
    FeMenuValueRow rows[Page::kRowCount];
    Page::BuildRows(values, rows);
    EXPECT_EQ(static_cast<zk_int32>(rows[4].value), -3);
    EXPECT_EQ(static_cast<zk_int32>(rows[43].value), -32768);

    for (zk_int16& attribute : values.attributes) attribute = 99;
    EXPECT_TRUE(Page::AllAttributesAtMaximum(values));
    Page::BuildRows(values, rows);
    // The -1 is what later makes the row's text the placeholder, as any negative integer does.
    EXPECT_EQ(static_cast<zk_int32>(rows[2].value), -1);
    // Only the last attribute is lowered, by one, so a check that stopped early or accepted an
    // average would still answer true.
    values.attributes[9] = 98;
    EXPECT_FALSE(Page::AllAttributesAtMaximum(values));
    Page::BuildRows(values, rows);
    EXPECT_EQ(static_cast<zk_int32>(rows[2].value), 871);
}

// The repository is created in the constructor and destroyed in the destructor, so it is there
// before a derived fixture's page is made and stays until that page is gone. The file source is a
// member and outlives it.
class StatusPageTexts : public ::testing::Test {
protected:
    StatusPageTexts() {
        source.files[u"menu:/Text/English/common.fmg"] = ZKTest::WriteFmg({{650, u"--"}, {909004, u"Vigour"}});
        source.files[u"menu:/Text/English/ingamemenu.fmg"] = ZKTest::WriteFmg({{2401110, u"Attributes"}});
        CreateMessageRepository(nullptr, nullptr, &source, false);
    }
    ~StatusPageTexts() override { DestroyMessageRepository(); }

    FeJobTest::FeDynamicHeapFixture heaps;
    ZKTest::FmgFileSource source;
};

TEST_F(StatusPageTexts, NegativeIntegersAndFloatsBelowTheEpsilonShowThePlaceholder) {
    struct Case {
        FeMenuValueRow row;
        std::u16string text;
    };
    // Leaves isInteger at its default, so these cases also rely on a fresh row counting as an
    // integer row.
    const auto integer = [](zk_int32 v) {
        FeMenuValueRow row;
        row.value = static_cast<zk_uint32>(v);
        return row;
    };
    const auto real = [](zk_float32 v) {
        FeMenuValueRow row;
        row.isInteger = 0;
        std::memcpy(&row.value, &v, sizeof(v));
        return row;
    };
    // The boundary is the float epsilon with a minus sign: -1.1920929e-7 itself still prints as a
    // number, and -2.0e-7 is below it. NaN fails every ordered comparison, yet it must end up at
    // the placeholder too.
    const Case cases[] = {
        {integer(0), u"0"},
        {integer(1234), u"1234"},
        {integer(-1), u"--"},
        {integer(std::numeric_limits<zk_int32>::min()), u"--"},
        {real(12.34f), u"12.3"},
        {real(0.0f), u"0.0"},
        // Between the epsilon and zero the value is still a number.
        {real(-1.0e-8f), u"-0.0"},
        {real(-1.1920929e-7f), u"-0.0"},
        {real(-2.0e-7f), u"--"},
        {real(-5.0f), u"--"},
        {real(std::numeric_limits<zk_float32>::quiet_NaN()), u"--"},
        {real(3.0e38f), std::u16string()},
    };
    for (const Case& c : cases) {
        zk_wchar text[48] = {};
        Page::FormatRowValue(c.row, text, 48);
        // The empty text marks the 3.0e38 case, which is checked by length alone: 39 digits, a
        // point and one decimal make 41.
        if (c.text.empty()) {
            // A huge float is cut to the buffer, never written past it.
            EXPECT_EQ(std::u16string(text).size(), 41u);
            continue;
        }
        EXPECT_EQ(std::u16string(text), c.text) << c.row.value;
    }
    // Filled with "x" so that the end mark has to come from the function. Three units leave room
    // for two characters and the terminator, which turns 12345 into "12".
    zk_wchar small[3] = {u'x', u'x', u'x'};
    Page::FormatRowValue(integer(12345), small, 3);
    EXPECT_EQ(std::u16string(small), u"12");
}

// Scene 7 of the menu layout: both value parts with every row (a label part with its text and a
// value text) and, in the lower part, the first icon-help objects only.
class StatusPageLayout {
public:
    // Shared with the test that counts the icon-help entries, so the scene and the expected count
    // change together.
    static constexpr zk_int32 kLowerHelpObjects = 5;

    StatusPageLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeNode;
        using ZKTest::FloTreeText;
        // The shape the page expects of a row: a text inside the label part, and the value text
        // beside that part. The paths used in the tests mirror this nesting.
        const auto row = [](zk_uint32 id) {
            return FloTreeGroup(id, {FloTreeGroup(Page::kLabelPart, {FloTreeText(Page::kText)}), FloTreeText(Page::kValuePart)});
        };
        std::vector<FloTreeNode> upper;
        // The lower part uses these ids again for other rows, so an element is only identified
        // together with its part.
        for (zk_uint32 id = 2010181; id <= 2010184; ++id) upper.push_back(row(id));
        for (zk_uint32 id = 2010143; id <= 2010146; ++id) upper.push_back(FloTreeGroup(id));
        std::vector<FloTreeNode> lower;
        // The ids of rows 5 to 47 in the table's order, which is why 2010218 stands between
        // 2010209 and 2010210: it is row 33.
        for (const zk_uint32 id : {2010181u, 2010182u, 2010183u, 2010184u, 2010185u, 2010186u, 2010187u, 2010189u,
                                   2010190u, 2010191u, 2010192u, 2010193u, 2010194u, 2010195u, 2010196u, 2010197u,
                                   2010198u, 2010199u, 2010200u, 2010201u, 2010202u, 2010203u, 2010204u, 2010205u,
                                   2010206u, 2010207u, 2010208u, 2010209u, 2010218u, 2010210u, 2010211u, 2010212u,
                                   2010213u, 2010214u, 2010215u, 2010216u, 2010217u, 2010298u, 2010326u, 2010362u,
                                   2010363u, 2010364u, 2010365u})
            lower.push_back(row(id));
        // The heading has its text directly below the group, without a label part, so it is read
        // with a path one step shorter than a row's label.
        lower.push_back(FloTreeGroup(2010137, {FloTreeText(Page::kText)}));
        // Lower help objects 2010143-2010147 exist, the rest of the 47 do not.
        for (zk_uint32 id = 2010143; id < 2010143 + kLowerHelpObjects; ++id) lower.push_back(FloTreeGroup(id));
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 104, 122, 220};
        options.sceneIds = {static_cast<zk_uint32>(Page::kPageNumber)};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(Page::kUpperPart, upper), FloTreeGroup(Page::kLowerPart, lower)}, options));
        // A constructor can't use gtest's ASSERT macros, so the result is kept for SetUp to check.
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }

    std::vector<zk_uint8> bytes;
    // Declared after the bytes it is attached to, so it is destroyed before them.
    FeLayoutFile file;
    bool loaded = false;
};

class StatusPageFixture : public StatusPageTexts {
protected:
    // Connects the layout before the page is set up, and then plays any command sounds still
    // waiting, so that a pending number of -1 at the start of a test really means that the page
    // has queued none.
    void SetUp() override {
        ASSERT_TRUE(layout.loaded);
        warehouse.AttachLayout(heaps.Heap(), &layout.file);
        page.Setup(heaps.Heap(), nullptr);
        while (GetPendingCommandSound().number != -1) PlayPendingCommandSound();
    }
    // The page lets go of its items and its layout before the warehouse destroys the root scene.
    void TearDown() override {
        page.ReleaseItems(heaps.Heap());
        page.ReleaseLayout();
        warehouse.DestroyRootScene();
    }
    // Follows the ids from the part downwards. Anything missing on the way gives "(none)", so a
    // wrong path shows up as a failed comparison and not as a crash.
    std::u16string TextAt(std::vector<zk_uint32> path) const {
        FeLayoutSceneLinked* scene = page.GetLayoutScene();
        FeComponentBase* found =
            scene != nullptr ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size())) : nullptr;
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"(none)";
    }
    std::u16string Value(zk_uint32 part, zk_uint32 element) const { return TextAt({part, element, Page::kValuePart}); }

    FeLayoutTestSupport::SystemOnHeap system;
    StatusPageLayout layout;
    ScriptedValues values;
    FeInGameMenuWarehouse warehouse{nullptr, nullptr};
    // Comes after the warehouse and the values it points to, so it is destroyed while both still
    // exist.
    FramedPage page{&warehouse, &values};
};

TEST_F(StatusPageFixture, OpeningWritesEveryRowAndTheValuesFollowEachFrame) {
    values.values = DistinctValues();
    page.Open();
    ASSERT_NE(page.GetLayoutScene(), nullptr);
    EXPECT_EQ(Value(Page::kUpperPart, 2010181), u"12");
    EXPECT_EQ(Value(Page::kUpperPart, 2010183), u"871");
    // The same element id as the level above, but in the lower part, where it shows word 0 of the
    // combat record.
    EXPECT_EQ(Value(Page::kLowerPart, 2010181), u"100");
    // Row 5 has label 909004, and the text comes from the repository's common file.
    EXPECT_EQ(TextAt({Page::kLowerPart, 2010181, Page::kLabelPart, Page::kText}), u"Vigour");
    EXPECT_EQ(TextAt({Page::kLowerPart, 2010137, Page::kText}), u"Attributes");
    // 56.25 and 7.75 both lie exactly halfway between two one-decimal numbers and round to the
    // even digit, giving 56.2 and 7.8.
    EXPECT_EQ(Value(Page::kLowerPart, 2010193), u"56.2");
    EXPECT_EQ(Value(Page::kLowerPart, 2010365), u"7.8");
    EXPECT_EQ(Value(Page::kLowerPart, 2010364), u"203");

    // Every attribute at 99 leaves no level to buy: row 3 shows the placeholder from the next frame.
    for (zk_int16& attribute : values.values.attributes) attribute = 99;
    values.values.combat.words[0] = -7;
    // The scripted values have changed, but the texts follow only when this call fetches them
    // again.
    page.AfterInput(1.0f / 30.0f);
    EXPECT_EQ(Value(Page::kUpperPart, 2010183), u"--");
    // A combat word below zero is shown as the placeholder, not as -7.
    EXPECT_EQ(Value(Page::kLowerPart, 2010181), u"--");
    EXPECT_EQ(Value(Page::kUpperPart, 2010181), u"12");
}

TEST_F(StatusPageFixture, OnlyTheHelpObjectsPresentGetEntriesAndTheOtherItemsAreHidden) {
    page.Open();
    FeGroupInGameIconHelp& help = page.GetIconHelp();
    // Four help objects in the upper part plus the five in the lower part give 9.
    const zk_int32 expected = 4 + StatusPageLayout::kLowerHelpObjects;
    ASSERT_EQ(help.GetEntryCount(), expected);
    // In the table's order, the missing objects left out.
    const zk_int32 helpIds[] = {909000, 909004, 909005, 909006, 909007, 909008, 909002, 909003, 909050};
    for (zk_int32 i = 0; i < expected; ++i) EXPECT_EQ(help.GetEntry(i).messageId, helpIds[i]) << i;
    for (zk_int32 i = 0; i < help.GetItemCount(); ++i) {
        const FeObjectBase* item = help.GetItems()[i];
        ASSERT_NE(item, nullptr);
        // Comparing the two conditions tests both directions: items 0-8 must not be hidden, and
        // the items from 9 on must be.
        EXPECT_EQ(item->GetState() == FeObjectBase::kStateHidden, i >= expected) << i;
    }
}

TEST_F(StatusPageFixture, AClickOffTheFrameCancelsWithSoundThreeAndAClickOnItDoesNot) {
    page.Open();
    FeMenuInput click;
    click.pressed = Page::kClickBit;
    click.pointerX = 100.0f;
    page.HandleInput(0.0f, false, click);
    EXPECT_TRUE(page.IsActiveNext());
    // A click on the frame leaves no trace at all: no cancel and no sound.
    EXPECT_EQ(GetPendingCommandSound().number, -1);

    // The same click moved past x = 640, so the position is the only thing that differs from the
    // case above.
    click.pointerX = 900.0f;
    page.HandleInput(0.0f, false, click);
    EXPECT_FALSE(page.IsActiveNext());
    EXPECT_EQ(GetPendingCommandSound().number, Page::kSoundCancel);
}

TEST(FeGroupInGameMenuStatusStatus, WithoutALayoutTheFillsDoNothingAndWithoutABackgroundAClickCancels) {
    FeJobTest::FeDynamicHeapFixture heaps;
    ScriptedValues values;
    FeInGameMenuWarehouse warehouse(nullptr, nullptr);
    // The plain page and not FramedPage, so its own test of the pointer against the background
    // runs, with no layout to find a background in.
    Page page(&warehouse, &values);
    page.Setup(heaps.Heap(), nullptr);
    page.Open();
    EXPECT_EQ(page.GetLayoutScene(), nullptr);
    EXPECT_EQ(page.GetIconHelp().GetEntryCount(), 0);
    // Must return without touching any text, since there is no scene to write to.
    page.AfterInput(0.0f);
    FeMenuInput click;
    click.pressed = Page::kClickBit;
    // With no background to be on, any click counts as being off it, so a page that has no layout
    // can still be closed.
    page.HandleInput(0.0f, false, click);
    EXPECT_FALSE(page.IsActiveNext());
    while (GetPendingCommandSound().number != -1) PlayPendingCommandSound();
    page.ReleaseItems(heaps.Heap());
}

}  // namespace FeGroupInGameMenuStatusStatusTest
