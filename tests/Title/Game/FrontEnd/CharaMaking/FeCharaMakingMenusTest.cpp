// The character-making menus: the grid layout source's cells by kind, the sex-0 rows of the
// appearance and face menus, the property lists (values per sex, icons, help texts, the cursor on
// the current value) and the base menu's disabled name rows and icon-help command.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingPageTestSupport.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingLayoutSources.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPropertyList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeCharaMakingMenusTest {

using FeCharaMakingPageTest::World;
using FrontendEx::ComponentPath;
using FrontendEx::FexCommandSelectJob;
using FrontendEx::FexCommandSelectSettings;

// Character-making texts for every label and help id the tests read (each its id as text).
class CharaMakingTexts {
public:
    // Fills the file source first and then creates the repository over it. A text is "t" plus the
    // last digit of its id, and the ids added here all end in 0, so the tests tell rows apart by
    // help id and not by text.
    CharaMakingTexts() {
        std::map<zk_int32, std::u16string> texts;
        const auto add = [&](zk_int32 id) { texts[id] = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)); };
        for (zk_int32 id : {11090300, 11090310, 11090380, 11090330, 11090350, 11090360, 11090370, 11090390}) add(id);
        // Help ids lie 10000 above their labels: label 13010100 has its text under 13020100.
        for (zk_int32 label = 13010100; label <= 13010210; label += 10) add(label + 10000);
        for (zk_int32 label = 14010100; label <= 14010230; label += 10) add(label + 10000);
        for (zk_int32 label = 11010100; label <= 11010130; label += 10) add(label + 10000);
        add(24020120);
        add(12030120);
        add(11030100);
        source.files[u"menu:/Text/English/charamaking.fmg"] = ZKTest::WriteFmg(texts);
        CreateMessageRepository(nullptr, nullptr, &source, false);
    }
    // Runs before the source member is destroyed, so the repository does not outlive the source
    // whose address it was given.
    ~CharaMakingTexts() { DestroyMessageRepository(); }
    // A copy would destroy the one shared repository a second time, and the repository refers to
    // this object's own source.
    CharaMakingTexts(const CharaMakingTexts&) = delete;
    CharaMakingTexts& operator=(const CharaMakingTexts&) = delete;
    ZKTest::FmgFileSource source;
};

std::vector<zk_int32> HelpIds(const FexCommandSelectSettings& settings) {
    std::vector<zk_int32> ids;
    // Takes the first help entry of each command, so the result has one id per row, in row order.
    for (zk_uint32 i = 0; i < settings.GetCommandCount(); ++i) ids.push_back(settings.commands[i]->help[0].id);
    return ids;
}

// The reference points into the job, so the caller must keep the job alive while using it. A job
// of another type, or none, yields empty settings, and a test then fails on its command count
// instead of following a null pointer.
const FexCommandSelectSettings& SettingsOf(const ZKUT::ZKReferencePointer<FeJob>& job) {
    const auto* select = dynamic_cast<const FexCommandSelectJob*>(job.Get());
    static const FexCommandSelectSettings kNone;
    return select != nullptr ? select->GetSettings() : kNone;
}

TEST(FeCharaMakingLayoutSources, GridKindsTurnAFlatIndexIntoTwoFourOrThreeColumns) {
    struct Case {
        zk_int32 kind, index, column, row;
    };
    // Kind 3 has two columns (5 % 2 = 1, 5 / 2 = 2), kind 4 has four (1, 1) and kind 5 has three
    // (2, 1). Any other kind tried here, and a negative index, falls back to cell (0, 0).
    const Case cases[] = {{3, 5, 1, 2}, {4, 5, 1, 1}, {5, 5, 2, 1}, {2, 5, 0, 0}, {6, 5, 0, 0}, {3, -1, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that the fallback really writes its zeros.
        zk_int32 column = -1;
        zk_int32 row = -1;
        FeCharaMakingGridLayoutSource::CellOf(c.kind, c.index, column, row);
        EXPECT_EQ(column, c.column) << c.kind << " " << c.index;
        EXPECT_EQ(row, c.row) << c.kind << " " << c.index;
    }
    // Must come before the FeNewDynamic calls, and being declared first it also outlives the
    // sources they make.
    FeJobTest::FeDynamicHeapFixture heaps;
    const auto grid = FeNewDynamic<FeCharaMakingGridLayoutSource>(nullptr, 4);
    ASSERT_TRUE(grid);
    // A row adds 32 to the component id and a column adds 1. Flat index 6 in four columns is
    // column 2, row 1, so the caption and icon paths below use the same 99992034.
    EXPECT_EQ(grid->GetCellPath(2, 1), (ComponentPath{99992000 + 32 + 2}));
    EXPECT_EQ(grid->GetCaptionPath(6), (ComponentPath{99992000 + 32 + 2, 99992608, 99990002}));
    EXPECT_EQ(grid->GetIconPath(6), (ComponentPath{99992034}));
    const auto list = FeNewDynamic<FeCharaMakingListLayoutSource>(nullptr);
    EXPECT_EQ(list->GetCaptionPath(3), (ComponentPath{99992547, 99992608, 99990002}));
    EXPECT_EQ(list->GetTitlePath(), (ComponentPath{99992575, 99992608, 99990002}));
    EXPECT_EQ(list->CreateScene(nullptr), nullptr) << "no layout: no scene";
}

TEST(FeCharaMakingMenus, SexOneDropsTheWhiskerRowsOfTheAppearanceMenuAndSubMenuThirteenOfTheFaceMenu) {
    World world;
    CharaMakingTexts texts;
    FeCharaMakingCmdList& list = world.CmdList();
    std::vector<zk_int32> appearance;
    // Ten labels in sequence, then two rows outside it, make the twelve rows expected for sex 0.
    for (zk_int32 label = 13010100; label <= 13010190; label += 10) appearance.push_back(label + 10000);
    appearance.push_back(24020120);
    appearance.push_back(13020210);
    const auto sexZeroAppearance = list.MakeAppearanceMenuDialog();
    ASSERT_TRUE(sexZeroAppearance);
    EXPECT_EQ(HelpIds(sexZeroAppearance->GetSettings()), appearance) << "a command's help is its label + 10000";
    EXPECT_EQ(list.MakeFaceMenuDialog()->GetSettings().GetCommandCount(), 14u);

    world.Preview().SetSex(0, true);
    std::vector<zk_int32> withoutWhiskers = appearance;
    // Erases positions 6 and 7, the rows with help ids 13020160 and 13020170, which leaves ten.
    withoutWhiskers.erase(withoutWhiskers.begin() + 6, withoutWhiskers.begin() + 8);
    EXPECT_EQ(HelpIds(list.MakeAppearanceMenuDialog()->GetSettings()), withoutWhiskers);
    const auto face = list.MakeFaceMenuDialog();
    ASSERT_EQ(face->GetSettings().GetCommandCount(), 13u);
    // The fourteen help ids run from 14020100 to 14020230. With one row gone before it, the last
    // id moves up from index 13 to 12.
    EXPECT_EQ(face->GetSettings().commands[12]->help[0].id, 14020230) << "sub-menu 13 is the one left out";
    EXPECT_EQ(face->GetSettings().decideStyle, FexCommandSelectSettings::kDecideFlash);
    EXPECT_EQ(face->GetSettings().initialCursor, -1);
    EXPECT_TRUE(list.MakeAppearanceMenuJob()) << "the menu between the face-edit steps";
}

TEST(FeCharaMakingMenus, APropertyListOpensOnTheCurrentValueWithItsIconsAndHelpTexts) {
    World world;
    CharaMakingTexts texts;
    FeCharaMakingCmdList& cmdList = world.CmdList();
    // 100 is the value of the entry at index 2, so the cursor is expected there. An expected index
    // of 0 could not be told from a cursor that was left at the start.
    cmdList.SetProperty(FeCharaMakingCmdList::kClass, 100);
    const FeCharaMakingPropertyList classes = FeCharaMakingPropertyList::Describe(&cmdList, FeCharaMakingCmdList::kClass);
    ASSERT_EQ(classes.entryCount, 8);
    EXPECT_EQ(classes.entries[0].value, 20);
    EXPECT_EQ(classes.entries[2].value, 100);
    EXPECT_EQ(classes.FindCurrentEntry(), 2);
    // Kept in a named variable because the settings taken from it are a reference into the job.
    const auto classJob = classes.Build();
    const FexCommandSelectSettings& classSettings = SettingsOf(classJob);
    ASSERT_EQ(classSettings.GetCommandCount(), 8u);
    EXPECT_EQ(classSettings.initialCursor, 2);
    EXPECT_EQ(classSettings.commands[0]->help[0].id, 11090300) << "list entries carry their own help";
    EXPECT_EQ(classSettings.commands[7]->icon[0], 17);
    EXPECT_EQ(classSettings.commands[7]->icon[1], 1007);
    EXPECT_TRUE(classSettings.openCreator) << "opening takes the snapshot";
    EXPECT_TRUE(classSettings.cancelCreator) << "cancelling restores it";

    // 99 is a value that no hair entry has, so the search for the current entry comes back empty.
    cmdList.SetProperty(FeCharaMakingCmdList::kHairStyle, 99);
    const auto hair = FeCharaMakingPropertyList::Describe(&cmdList, FeCharaMakingCmdList::kHairStyle).Build();
    EXPECT_EQ(SettingsOf(hair).initialCursor, -1) << "no entry matches: the dialog's own default";

    const auto sexes = FeCharaMakingPropertyList::Describe(&cmdList, FeCharaMakingCmdList::kSex).Build();
    ASSERT_EQ(SettingsOf(sexes).GetCommandCount(), 2u);
    // The second icon of entry 1 is 2000 + 1 * 10000.
    EXPECT_EQ(SettingsOf(sexes).commands[1]->icon[1], 12000) << "base 2000 steps by 10000";
    EXPECT_EQ(SettingsOf(sexes).initialCursor, 0);

    world.Preview().SetSex(0, true);
    const FeCharaMakingPropertyList scales =
        FeCharaMakingPropertyList::Describe(&cmdList, FeCharaMakingCmdList::kBodyScale);
    EXPECT_EQ(scales.entries[0].value, 20);
    EXPECT_EQ(scales.IconOf(3), 18003) << "the sex-1 set moves the icons by 10000";
    // Sex 1 is still set here, and the tattoo icon stays at 7000: the shift by 10000 does not
    // apply to this list.
    EXPECT_EQ(FeCharaMakingPropertyList::Describe(&cmdList, FeCharaMakingCmdList::kTattoo).IconOf(0), 7000);
    // An id without a description gives an empty list, not a failure.
    EXPECT_EQ(FeCharaMakingPropertyList::Describe(&cmdList, 10).entryCount, 0);
}

TEST(FeCharaMakingMenus, TheBaseMenuShowsTheNameRowsDisabledAndBindsTheIconHelpButton) {
    World world;
    CharaMakingTexts texts;
    const auto base = world.CmdList().MakeBaseMenuDialog();
    ASSERT_TRUE(base);
    const FexCommandSelectSettings& settings = base->GetSettings();
    ASSERT_EQ(settings.GetCommandCount(), 6u);
    std::vector<zk_uint8> enabled;
    // Collected as bytes so that the whole pattern is compared at once and a failure prints all
    // six rows.
    for (zk_uint32 i = 0; i < 6; ++i) enabled.push_back(settings.commands[i]->enabled);
    EXPECT_EQ(enabled, (std::vector<zk_uint8>{1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(settings.commands[1]->caption, world.CmdList().GetClassName());
    EXPECT_EQ(settings.decideStyle, FexCommandSelectSettings::kDecideClose);
    ASSERT_EQ(settings.entries.GetCount(), 1);
    EXPECT_EQ(settings.entries.GetEntry(0).key->inputMask, 0x4000u);
    // Whether the button is enabled is worked out when asked, from the state of the display's
    // window, so this answer holds for a world in which no job has been opened.
    EXPECT_TRUE(settings.entries.GetEntry(0).IsEnabled()) << "the display's window holds no job";
}

}  // namespace FeCharaMakingMenusTest
