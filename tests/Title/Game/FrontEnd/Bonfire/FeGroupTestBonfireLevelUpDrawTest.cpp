// The level-up page in a generated layout: its buttons and their states, the rows, currency
// lines, captions, title and derived cells written into their parts (values into the colour
// child their colour picks), and the pointer targets found from the layout's parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MessageTexts.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireLevelUpLayout.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace FeGroupTestBonfireLevelUpDrawTest {

using ZKTest::FloTreeGroup;
using ZKTest::FloTreeLeaf;
using ZKTest::FloTreeNode;
using ZKTest::FloTreeText;
using Page = FeGroupTestBonfireLevelUp;

// Side of the one quad the parts are drawn with. The pointer test aims at its centre, 20 in from
// each edge. The row pitch of 50 leaves a gap of 10 between rows, and the confirm button at 600
// lies below the ninth row, which spans 450 to 490, so a point hits one button at most.
constexpr zk_float32 kSize = 40.0f;
constexpr zk_float32 kRowPitch = 50.0f;
constexpr zk_float32 kIncreaseX = 400.0f;
constexpr zk_float32 kDecreaseX = 500.0f;
constexpr zk_float32 kConfirmY = 600.0f;

// Widens the decimal text one character at a time, which is enough because digits and a minus sign
// are plain ASCII.
std::u16string Num(zk_int32 value) {
    const std::string narrow = std::to_string(value);
    return std::u16string(narrow.begin(), narrow.end());
}

FloTreeNode TextGroup(zk_uint32 id) { return FloTreeGroup(id, {FloTreeText(99990002)}); }
// Three text children stand side by side under one value. The page writes into the one its colour
// picks, so a test has to name the colour to find the text.
FloTreeNode ColourValue(zk_uint32 id) {
    return FloTreeGroup(id, {FloTreeText(99992608), FloTreeText(99992609), FloTreeText(99992610)});
}
// Holds the same four value parts as a list row, plus the leaf 99992544.
FloTreeNode Cell(zk_uint32 id) {
    return FloTreeGroup(id, {FloTreeLeaf(99992544), TextGroup(99992800), ColourValue(99992805), TextGroup(99992815),
                             ColourValue(99992810)});
}

// The page's parts: the list root with captions, rows, buttons, arrows, currency lines and the
// confirm button; the derived root with four captions and three cells; the title and headers.
class PageLayout {
public:
    // Describes the tree in memory, moves the parts into place, then writes it out as file bytes
    // and loads those as a scene. All changes to the tree have to come before WriteFloFile, since
    // the scene sees only the bytes.
    PageLayout() {
        std::vector<FloTreeNode> list = {FloTreeGroup(99992555, {TextGroup(99992608)}),
                                         FloTreeGroup(99992556, {TextGroup(99992608)}),
                                         FloTreeGroup(99992557, {TextGroup(99992608)}), ColourValue(99992608),
                                         ColourValue(99992609)};
        // Ten rows with consecutive ids: row 0 shows the level and rows 1 to 9 the attributes.
        // That is why the buttons and arrows below come in nines.
        for (zk_uint32 r = 0; r < 10; ++r)
            list.push_back(FloTreeGroup(99992544 + r, {TextGroup(99992800), ColourValue(99992805),
                                                       TextGroup(99992815), ColourValue(99992810)}));
        // Buttons get ids 99992001 to 99992009 and arrow groups 99992033 to 99992041. The placing
        // loops further down match these exact ranges, so a change to the count or the bases has
        // to be made there too.
        for (zk_uint32 n = 0; n < 9; ++n) {
            list.push_back(FloTreeLeaf(99992001 + n));
            list.push_back(FloTreeGroup(99992033 + n, {FloTreeLeaf(99992544), FloTreeLeaf(99992545)}));
        }
        std::vector<FloTreeNode> derived;
        for (zk_uint32 id : {99992544u, 99992546u, 99992545u, 99992547u})
            derived.push_back(FloTreeGroup(id, {TextGroup(99992608)}));
        // Just three derived cells exist here, the ones the first test reads: index and column (0,
        // 0), (2, 0) and (12, 2).
        for (zk_uint32 id : {99992000u, 99992002u, 99992076u}) derived.push_back(Cell(id));
        ZKTest::FloTreeOptions options;
        // LabelAt reads 103, 152 and 153 back from the parts, so those three have to stay in the
        // list.
        options.labels = {101, 102, 103, 105, 107, 152, 153};
        auto flo = ZKTest::FloTreeSpec(
            {FloTreeGroup(99992544, list), FloTreeGroup(99992545, derived),
             FloTreeGroup(99992700, {FloTreeGroup(99992705, {TextGroup(99992705)}),
                                     FloTreeGroup(99992710, {TextGroup(99992720), TextGroup(99992715)})})},
            options);
        // The quad's extent comes from the same constant the pointer test halves to reach a
        // centre.
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = kSize;
        flo.shapes[0].quads[0].uv[3] = kSize;
        // Row button n at (0, pitch × (n + 1)), every increase arrow at x 400 and every decrease
        // arrow at x 500 of the top line, the confirm button down at y 600.
        std::vector<zk_size_t> arrowGroups;
        // Matches by id alone, in whichever group the part sits. The derived cell 99992002
        // therefore moves down by 100 along with the second button; no test depends on its place.
        for (auto& group : flo.groups)
            for (auto& part : group.parts) {
                // The id gives the height: 99992001 lands at 50 and 99992009 at 450.
                if (part.lookupId >= 99992001 && part.lookupId <= 99992009)
                    part.keys[0].ty = kRowPitch * static_cast<zk_float32>(part.lookupId - 99992000);
                if (part.lookupId == 99992557) part.keys[0].ty = kConfirmY;
                // An element id counts groups from one, so one less is the index into flo.groups.
                // The arrow leaves can't be matched directly here, because 99992544 and 99992545
                // also name the roots, two of the rows and other parts. Their groups are collected
                // first and only those are searched below.
                if (part.lookupId >= 99992033 && part.lookupId <= 99992041) arrowGroups.push_back(part.elementId - 1u);
            }
        for (zk_size_t index : arrowGroups)
            for (auto& part : flo.groups[index].parts) {
                if (part.lookupId == 99992544) part.keys[0].tx = kIncreaseX;
                if (part.lookupId == 99992545) part.keys[0].tx = kDecreaseX;
            }
        // The bytes are a member, so the pointer handed to Attach stays valid as long as the
        // layout lives.
        bytes = ZKTest::WriteFloFile(flo);
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        // A constructor can't use the ASSERT macros, which return from the function, so a failed
        // load is only recorded and Start is guarded by its own null check.
        EXPECT_NE(scene, nullptr);
        holder.SetScene(scene);
        if (scene != nullptr) scene->Start();
    }
    // Runs before the members are destroyed, so the scene goes while the file and its bytes still
    // exist. The tests declare each page after its layout, which makes the page go first.
    ~PageLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    FeComponentBase* At(const FrontendEx::ComponentPath& path) const {
        return scene->FindComponentByPath(path.GetIds(), path.GetCount());
    }
    // Returns "-" when the path leads to no text field or the field has no text pointer, so a
    // missing part can't pass for an empty one, which gives "".
    std::u16string TextAt(const FrontendEx::ComponentPath& path) const {
        FeComponentBase* found = At(path);
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    // A missing part gives 0, which matches none of the labels the tests expect.
    zk_uint32 LabelAt(const FrontendEx::ComponentPath& path) const {
        FeComponentBase* found = At(path);
        return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
    }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

using Layout = FeBonfireLevelUpLayout;

// A value part's text in the colour child of the colour.
FrontendEx::ComponentPath Value(Layout::Part part, zk_int32 colour, zk_int32 index = 0, zk_int32 column = 0) {
    // The colour comes before the index here, unlike in FindPart: Value(kRowNew, 153, 1) is the
    // new value of row 1 in colour 153.
    return Layout::ColourChildPath(Layout::FindPart(part, index, column), colour);
}
FrontendEx::ComponentPath Text(Layout::Part part, zk_int32 index = 0, zk_int32 column = 0) {
    return Layout::TextPath(Layout::FindPart(part, index, column));
}

// Each test starts with a game in play, a flat level cost and a player whose first attribute is
// one step below 99.
class LevelUpDrawTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The order matters: modules are registered before the game starts, and the table
        // installer needs the running game's character manager.
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables =
            std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        // Each 12-byte row holds its level at offset 0, zero at 4 and the cost at 8. The cost is
        // 100 at every level, so the expected currency doesn't depend on the player's level.
        std::vector<ZKTest::ChrParamRow> rows;
        for (zk_uint32 level = 0; level <= 1000; ++level)
            rows.push_back(
                ZKTest::ChrParamRow(level, 12).I32(0, static_cast<zk_int32>(level)).I32(4, 0).I32(8, 100));
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerLevelUpVyresParam, ZKTest::WriteChrParamTable(rows)));
        // The first of the eleven attributes is 98 and the rest are 10, so one purchase takes it
        // to 99.
        ASSERT_TRUE(player.Setup(98, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10));
        texts.Set(11, 20100, u"Attributes");
        texts.Set(11, 20200, u"Confirm");
        texts.Set(11, 20300, u">");
        texts.Set(11, 10100, u"Level Up");
        texts.Set(11, 29902, u"Head A");
        texts.Set(11, 29002, u"Head B");
        texts.Set(0, 909000, u"Level");
        texts.Set(0, 909004, u"Vigor");
    }
    void TearDown() override {
        // The installer was built on the game's character manager, so it is released before the
        // base class tears the game down.
        tables.reset();
        GameTest::TearDown();
    }
    // The scene has to be set before Open, which writes into it. One AfterInput frame then brings
    // the button states up to date, and a sound left pending by the opening is played so it
    // doesn't reach the test's own input. The page keeps a pointer to the layout's holder, so the
    // layout must outlive it.
    std::unique_ptr<Page> OpenPage(PageLayout& layout) {
        auto page = std::make_unique<Page>(&player, MakeBonfireLevelUpPageConfig(player));
        page->SetScene(&layout.holder);
        page->Open();
        page->AfterInput(FeMenuTest::kFrame);
        PlayPendingCommandSound();
        return page;
    }

    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    ZKTest::MessageTexts texts;
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    PlayerGameData player;
};

TEST_F(LevelUpDrawTest, OpeningBuildsTheButtonsAndWritesEveryPartOfThePage) {
    player.AddCurrency(1000);
    PageLayout layout;
    auto page = OpenPage(layout);

    ASSERT_NE(page->GetButton(Page::kConfirmItem), nullptr);
    EXPECT_EQ(page->GetButton(0)->GetState(), FeObjectBase::kStateFocused);
    EXPECT_EQ(page->GetButton(4)->GetState(), FeObjectBase::kStateNormal);
    EXPECT_EQ(page->GetButton(Page::kConfirmItem)->GetState(), FeObjectBase::kStateAppearing)
        << "nothing bought yet: the confirm button stays in state 2";
    EXPECT_FALSE(page->CreateButtons(GetFeDynamicAllocator())) << "built once";

    EXPECT_EQ(layout.TextAt(Text(Layout::kCaption, 0)), u"Attributes");
    EXPECT_EQ(layout.TextAt(Text(Layout::kConfirmLabel)), u"Confirm");
    EXPECT_EQ(layout.TextAt(Text(Layout::kTitle)), u"Level Up");
    EXPECT_EQ(layout.TextAt({99992700, 99992710, 99992720, 99990002}), u"Head A");
    EXPECT_EQ(layout.TextAt({99992700, 99992710, 99992715, 99990002}), u"Head B");

    // Read before the purchase, since both columns of row 0 are checked against it afterwards.
    const zk_int32 level = player.GetLevel();
    EXPECT_EQ(layout.TextAt(Text(Layout::kRowName, 0)), u"Level");
    EXPECT_EQ(layout.TextAt(Text(Layout::kRowName, 1)), u"Vigor");
    EXPECT_EQ(layout.TextAt(Text(Layout::kRowArrow, 1)), u">");
    EXPECT_EQ(layout.TextAt(Value(Layout::kRowCurrent, 103, 1)), u"98");
    EXPECT_EQ(layout.TextAt(Value(Layout::kRowNew, 103, 1)), u"98");
    // The part carries its colour as its current label, so the label and the written child have to
    // agree.
    EXPECT_EQ(layout.LabelAt(Layout::FindPart(Layout::kRowNew, 1)), 103u);
    EXPECT_EQ(layout.TextAt(Value(Layout::kCurrencyLine1, 103)), u"1000");
    // The second line is the cost of the next level, 100 from the installed table.
    EXPECT_EQ(layout.TextAt(Value(Layout::kCurrencyLine2, 103)), u"100");

    // Right on the first attribute buys a level: the new values go up (153), the held currency
    // down, and the confirm button can now be pressed.
    // Item 0 is the first attribute (row 1).
    page->SetCursor(0);
    // OnDirection is called directly, past Update, so the AfterInput that follows is needed to
    // redraw the page.
    FeMenuInput right;
    right.repeat = FeInputBit::kRight;
    page->OnDirection(right);
    page->AfterInput(FeMenuTest::kFrame);
    // 98 + 1 is now read from the child for 153; before the purchase the same row was read from
    // 103.
    EXPECT_EQ(layout.TextAt(Value(Layout::kRowNew, 153, 1)), u"99");
    EXPECT_EQ(layout.LabelAt(Layout::FindPart(Layout::kRowNew, 1)), 153u);
    EXPECT_EQ(layout.TextAt(Value(Layout::kRowNew, 153, 0)), Num((level + 1)));
    EXPECT_EQ(layout.TextAt(Value(Layout::kRowCurrent, 103, 0)), Num((level)));
    // 1000 held less the cost of 100.
    EXPECT_EQ(layout.TextAt(Value(Layout::kCurrencyLine1, 103)), u"900");
    EXPECT_EQ(page->GetButton(0)->GetState(), FeObjectBase::kStateFocused);
    EXPECT_EQ(page->GetButton(Page::kConfirmItem)->GetState(), FeObjectBase::kStateNormal);

    // The derived cells: integer and real values, hidden markers without a parameter row.
    const Page::DerivedCellView cell = page->GetDerivedCell(0, 0);
    // The expected number comes from the page's own cell, so this checks how the value is drawn
    // and not how it is calculated.
    EXPECT_EQ(layout.TextAt(Value(Layout::kDerivedCurrent, 103, 0, 0)),
              Num((static_cast<zk_int32>(cell.current))));
    // GetDerivedCell takes the column first and the index second, the reverse of Value: (0, 2)
    // there and 2, 0 here are the same cell.
    const std::u16string real = layout.TextAt(Value(Layout::kDerivedNew, page->GetDerivedCell(0, 2).colour, 2, 0));
    EXPECT_NE(real.find(u'.'), std::u16string::npos) << "a real shows one decimal";
    EXPECT_EQ(layout.TextAt(Text(Layout::kDerivedArrow, 12, 2)), u">");
    FeComponentBase* marker = layout.At(Layout::FindPart(Layout::kDerivedMarker, 12, 2));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsHidden());
}

TEST_F(LevelUpDrawTest, TheCostLineShowsShortCurrencyTheMaxedTextOrNothingWhenReallocating) {
    texts.Set(0, 650, u"MAX");
    PageLayout layout;
    // Short of the next level: the cost in the lower colour.
    player.AddCurrency(50);
    {
        // The inner block destroys this page before the player is set up again for the next case.
        auto page = OpenPage(layout);
        EXPECT_EQ(layout.TextAt(Value(Layout::kCurrencyLine1, 103)), u"50");
        EXPECT_EQ(layout.TextAt(Value(Layout::kCurrencyLine2, 152)), u"100");
        EXPECT_EQ(layout.LabelAt(Layout::FindPart(Layout::kCurrencyLine2)), 152u);
    }
    // Every attribute of the second block at 99: the maxed text in the equal colour.
    ASSERT_TRUE(player.Setup(99, 99, 99, 99, 99, 99, 99, 99, 99, 10, 10));
    {
        // The last two attributes are still 10, so the maxed text does not wait for them. A fresh
        // layout keeps the earlier cost text out of the result.
        PageLayout maxed;
        auto page = OpenPage(maxed);
        EXPECT_EQ(maxed.TextAt(Value(Layout::kCurrencyLine2, 103)), u"MAX");
        EXPECT_EQ(maxed.LabelAt(Layout::FindPart(Layout::kCurrencyLine2)), 103u);
    }
    // Re-allocating: the unspent points, and no cost.
    ASSERT_TRUE(player.Setup(98, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10));
    // The first attribute and the level both sit two below the player's (98 - 96 = 2), which gives
    // the 2 unspent points expected below.
    LevelUpTargetSet startingClass;
    for (zk_int16& value : startingClass.attributes) value = 10;
    startingClass.attributes[0] = 96;
    startingClass.level = player.GetLevel() - 2;
    PageLayout free;
    Page page(&player, MakeReallocationPageConfig(player, startingClass));
    page.SetScene(&free.holder);
    page.Open();
    EXPECT_EQ(free.TextAt(Value(Layout::kCurrencyLine1, 103)), u"2");
    // An empty string and not "-": the part is found, and its text is blank.
    EXPECT_EQ(free.TextAt(Value(Layout::kCurrencyLine2, 103)), u"");

    // Without the player's data the rows stay as the layout has them.
    PageLayout none;
    // Only the page lacks the player; the configuration is still made from a real one.
    Page empty(nullptr, MakeBonfireLevelUpPageConfig(player));
    empty.SetScene(&none.holder);
    empty.Open();
    EXPECT_EQ(none.TextAt(Value(Layout::kRowCurrent, 103, 1)), u"");
    EXPECT_EQ(none.TextAt(Text(Layout::kCaption, 0)), u"Attributes") << "the captions still show";
}

TEST_F(LevelUpDrawTest, ThePointerFindsRowsArrowsAndTheConfirmButtonInTheLayout) {
    player.AddCurrency(1000);
    PageLayout layout;
    // The layout takes its places.
    FeLayoutSystem::UpdateScenes(0.5f);
    // The targets work from the scene holder alone, so they are tested before a page is opened.
    Page::LayoutTargets targets(&layout.holder);
    const zk_float32 half = kSize / 2;
    // 50 × 3 + 20 = 170 falls inside the third button, which is item 2 because items count from 0.
    EXPECT_EQ(targets.HitTestRows(half, kRowPitch * 3 + half), 2);
    EXPECT_EQ(targets.HitTestRows(half, kConfirmY + half), Page::kConfirmItem);
    EXPECT_EQ(targets.HitTestRows(900.0f, 900.0f), -1);
    // All nine increase arrows share one place, so a hit tells that an arrow was struck but not
    // whose. The cursor decides which attribute changes.
    EXPECT_TRUE(targets.HitsIncreaseArrow(kIncreaseX + half, half));
    EXPECT_FALSE(targets.HitsIncreaseArrow(kDecreaseX + half, half));
    EXPECT_TRUE(targets.HitsDecreaseArrow(kDecreaseX + half, half));
    EXPECT_TRUE(targets.HitsConfirmButton(half, kConfirmY + half));
    EXPECT_FALSE(targets.HitsConfirmButton(half, half));

    // The page's own input: a move over row 3 takes the cursor there, and the down key of the
    // same input is dropped.
    auto page = OpenPage(layout);
    FeMenuInput moved;
    moved.held = FeInputBit::kPointerMoved | FeInputBit::kDown;
    moved.repeat = FeInputBit::kDown;
    moved.pointerX = half;
    // 50 × 4 + 20 = 220 falls inside the fourth button, item 3.
    moved.pointerY = kRowPitch * 4 + half;
    // The same input is sent twice, and the cursor has to be on item 3 after the second frame as
    // well.
    page->Update(FeMenuTest::kFrame, moved);
    page->Update(FeMenuTest::kFrame, moved);
    EXPECT_EQ(page->GetCursor(), 3);
    EXPECT_EQ(page->GetButton(3)->GetState(), FeObjectBase::kStateFocused);
    EXPECT_EQ(page->GetButton(0)->GetState(), FeObjectBase::kStateNormal);

    // A click on an increase arrow raises the cursor's attribute and redraws its row.
    const zk_int32 attribute = Page::GetRowAttribute(3);
    FeMenuInput click;
    click.repeat = FeInputBit::kPointerButton1;
    click.pointerX = kIncreaseX + half;
    // At y 20 the pointer is above the first button, which starts at 50, so the click does not
    // move the cursor off item 3.
    click.pointerY = half;
    page->Update(FeMenuTest::kFrame, click);
    EXPECT_EQ(page->GetWorkState().GetAttribute(attribute), 11);
    // Item 3 is drawn in row 4, since row 0 is the level, and its value goes from 10 to 11.
    EXPECT_EQ(layout.TextAt(Value(Layout::kRowNew, 153, 4)), u"11");
}

}  // namespace FeGroupTestBonfireLevelUpDrawTest
