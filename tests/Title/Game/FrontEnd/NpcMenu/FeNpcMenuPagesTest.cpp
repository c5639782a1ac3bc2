// The game's NPC menu pages: which page each content makes and on which layout, list and texts;
// the talk menu that waits for the pages' binders (and ends with 23 when they cannot load); the
// empty-list answer the game gives from the pages' own item lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/NpcMenu/support/NpcMenuWorldFake.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/Character/Status/LevelUpAllocation.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPages.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"
#include "Title/Source/Game/FrontEnd/Ranking/FeGroupRanking.h"

namespace FeNpcMenuPagesTest {

using FeMenuTest::kFrame;

// Answers a starting class while one is set; every list as the game's own unless told.
class ClassWorld : public FeNpcMenuWorld {
public:
    // Installs itself as the menus' world for its lifetime, and the destructor clears the pointer.
    // Two of these must not overlap, since the end of the first would leave the other uninstalled.
    ClassWorld() { SetFeNpcMenuWorld(this); }
    ~ClassWorld() override { SetFeNpcMenuWorld(nullptr); }
    // Leaves the output untouched when there is no class, so callers must look at the return
    // value. With one, every attribute is 10 at level 1.
    bool GetStartingClass(LevelUpTargetSet& out) override {
        if (!hasClass) return false;
        for (zk_int16& value : out.attributes) value = 10;
        out.level = 1;
        return true;
    }
    // Answers kNoList by default, so the operator tests can open the repair or sell page without
    // first stocking an inventory.
    zk_int32 GetPageListState(zk_uint8 content) override {
        return listsAsGame ? FeNpcMenuWorld::GetPageListState(content) : kNoList;
    }
    bool hasClass = false;
    bool listsAsGame = false;
};

// A page made by the factory, destroyed and freed at the end of the scope.
struct MadePage {
    // Passes the fixture's allocator, so the page must be gone before the fixture's heap is.
    // Declaring it after the fixture ensures that.
    MadePage(FeNpcMenuPages& pages, EventMenuContent content, const NpcTalkInfo* talk)
        : page(pages.CreatePage(GetFeDynamicAllocator(), content, talk, nullptr)) {}
    ~MadePage() {
        if (page == nullptr) return;
        // Free needs the start of the block, which may differ from the FeGroupBase pointer in a
        // derived page. The cast finds it through the object's dynamic type, so it has to come
        // before the destructor call.
        void* block = dynamic_cast<void*>(page);
        page->~FeGroupBase();
        GetFeDynamicAllocator()->Free(block);
    }
    template <class T>
    T* As() const {
        // Gives null both for a page of another type and for no page at all, so a check can test
        // the result without looking at page first.
        return dynamic_cast<T*>(page);
    }
    FeGroupBase* page;
};

// The members depend on their order. The heap comes first and so goes last, and the two worlds are
// in place before the pages are built and until after they are destroyed.
struct PagesFixture {
    FeJobTest::FeDynamicHeapFixture heaps;
    NpcMenuTest::World world;
    ClassWorld menus;
    FeNpcMenuPages pages{nullptr};
};

// The item page's layout pair, list kind and title (12, title; 0 for a title of its own).
void ExpectItemPage(const FeItemSelectBaseMenu* menu, FrontendEx::FexLayoutResourceProxy* binder, zk_uint32 layout,
                    zk_uint8 kind, zk_int32 title) {
    // Stops the helper on a null menu, which is also what As gives for a page of the wrong type.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetSetup().layoutSource, binder);
    EXPECT_EQ(menu->GetSetup().layoutIndex, layout);
    ASSERT_TRUE(menu->GetSetup().repository);
    EXPECT_EQ(menu->GetSetup().repository->GetKind(), kind);
    if (title != 0) EXPECT_EQ(menu->GetSetup().title.id, title);
    if (title != 0) EXPECT_EQ(menu->GetSetup().title.category, 12);
}

TEST(FeNpcMenuPages, EachPageContentMakesItsPageOnItsLayoutListAndTexts) {
    PagesFixture f;
    zk_uint8 row[48] = {};
    // The 32-bit words of the talk row. Content 3 takes its lineup from words 1 and 2, so 11 to
    // 12; content 10 takes it from words 5 and 11, so 15 to 21. The different values show up a
    // reader that uses the wrong words.
    const zk_int32 words[12] = {0, 11, 12, 0, 0, 15, 0, 0, 0, 0, 0, 21};
    // Writes each word low byte first by shifting, so the row comes out the same whatever the
    // host's byte order.
    for (zk_int32 w = 0; w < 12; ++w)
        for (zk_int32 b = 0; b < 4; ++b) row[4 * w + b] = static_cast<zk_uint8>(words[w] >> (8 * b));
    // Bytes 28 and 29 belong to word 7, which is 0 above. They must be set after the loop, or it
    // would overwrite them. Low byte first, 0x34 and 0x12 read as 0x1234.
    row[28] = 0x34;  // the menu's 16-bit id (its title), 0x1234
    row[29] = 0x12;
    const NpcTalkInfo talk(row, sizeof(row));
    FrontendEx::FexLayoutBndResourceProxy* general = &f.pages.GetGeneralBinder();
    FrontendEx::FexLayoutBndResourceProxy* bonfire = &f.pages.GetBonfireBinder();
    namespace Kind = FeItemContent;
    const struct {
        EventMenuContent content;
        std::function<void(const MadePage&)> check;
    } cases[] = {
        {1, [&](const MadePage& p) {
             ExpectItemPage(p.As<FeGroupNpcMenuSpellDecrementState>(), general, 4, Kind::kNpcSpells, 129001);
         }},
        {3, [&](const MadePage& p) {
             const auto* shop = p.As<FeGroupNpcMenuShopBuy>();
             ASSERT_NE(shop, nullptr);
             EXPECT_EQ(shop->GetRecord().lineupStart, 11);
             EXPECT_EQ(shop->GetRecord().lineupEnd, 12);
             EXPECT_EQ(shop->GetRecord().exchange, 0);
             EXPECT_EQ(shop->GetSetup().layoutSource, general);
             EXPECT_EQ(shop->GetShopId(), 0x1234) << "the purchase report's menu id";
         }},
        {4, [&](const MadePage& p) { ExpectItemPage(p.As<FeGroupNpcMenuRepair>(), general, 4, Kind::kRepair, 39001); }},
        {5, [&](const MadePage& p) {
             const auto* page = p.As<FeGroupNpcMenuReinforce>();
             ExpectItemPage(page, general, 4, Kind::kReinforce, 40101);
             EXPECT_EQ(page->GetSetup().repository->GetFirstFilter(), &FeItemFilterNotSpecial);
         }},
        {6, [&](const MadePage& p) {
             ExpectItemPage(p.As<FeGroupNpcMenuChangeAttribute>(), general, 4, Kind::kAttributeChange, 59001);
         }},
        {9, [&](const MadePage& p) { ExpectItemPage(p.As<FeGroupNpcMenuShopSell>(), general, 4, Kind::kShopSale, 0); }},
        {10, [&](const MadePage& p) {
             const auto* shop = p.As<FeGroupNpcMenuShopBuy>();
             ASSERT_NE(shop, nullptr);
             EXPECT_EQ(shop->GetRecord().lineupStart, 15);
             EXPECT_EQ(shop->GetRecord().lineupEnd, 21);
             // Content 10 makes the same class as content 3; the exchange value of 1 and the other
             // lineup are what set them apart.
             EXPECT_EQ(shop->GetRecord().exchange, 1);
             EXPECT_EQ(shop->GetShopId(), 0x1234);
         }},
        {11, [&](const MadePage& p) {
             ExpectItemPage(p.As<FeEquipmentPresentTradePage>(), bonfire, 3, Kind::kEquipPresent, 0);
         }},
        {18, [&](const MadePage& p) { EXPECT_NE(p.As<FeGroupNpcVowList>(), nullptr); }},
        {19, [&](const MadePage& p) {
             const auto* page = p.As<FeGroupTestBonfireLevelUp>();
             ASSERT_NE(page, nullptr);
             EXPECT_EQ(page->GetConfig().mode, LevelUpAllocation::kModeCurrency);
             // The page points at the scene kept inside the factory object, so the factory has to
             // outlive the page.
             EXPECT_EQ(page->GetScene(), &f.pages.GetLevelUpScene());
         }},
        {21, [&](const MadePage& p) {
             // Contents 5 and 21 share a class, a layout and a list kind. The title and the first
             // filter separate them: one leaves out the items the other lists.
             const auto* page = p.As<FeGroupNpcMenuReinforce>();
             ExpectItemPage(page, general, 4, Kind::kReinforce, 10122);
             EXPECT_EQ(page->GetSetup().repository->GetFirstFilter(), &FeItemFilterSpecial);
         }},
        {23, [&](const MadePage& p) { EXPECT_NE(p.As<FeGroupRanking>(), nullptr); }},
        {25, [&](const MadePage& p) {
             ASSERT_NE(p.As<FeGroupTestBonfireLevelUp>(), nullptr);
             EXPECT_EQ(p.As<FeGroupTestBonfireLevelUp>()->GetConfig().mode, LevelUpAllocation::kModeCurrency);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.content));
        const MadePage made(f.pages, c.content, &talk);
        c.check(made);
    }
    // Contents that open no page, and any content without an allocator.
    for (const EventMenuContent content : {0, 2, 7, 8, 12, 15, 20, 22, 24, 26, 27, 28, 255}) {
        const MadePage made(f.pages, content, &talk);
        EXPECT_EQ(made.page, nullptr) << int(content) << " (2 and 26: no starting class)";
    }
    // Content 4 made a page in the table above, so the missing allocator is the reason for the
    // null here.
    EXPECT_EQ(f.pages.CreatePage(nullptr, 4, &talk, nullptr), nullptr);
}

// Sorts out the two conditions: contents 2 and 26 need a starting class and a player, while 19 and
// 25 need the player alone.
TEST(FeNpcMenuPages, TheLevelUpPagesNeedThePlayerAndTheReallocationItsStartingClass) {
    PagesFixture f;
    f.menus.hasClass = true;
    for (const EventMenuContent content : {2, 26}) {
        const MadePage made(f.pages, content, nullptr);
        const auto* page = made.As<FeGroupTestBonfireLevelUp>();
        ASSERT_NE(page, nullptr) << int(content);
        EXPECT_EQ(page->GetConfig().mode, LevelUpAllocation::kModeFree);
        EXPECT_EQ(page->GetConfig().title.id, 110101);
    }
    // A shop without talk information has no lineup.
    const MadePage shop(f.pages, 3, nullptr);
    ASSERT_NE(shop.As<FeGroupNpcMenuShopBuy>(), nullptr);
    EXPECT_EQ(shop.As<FeGroupNpcMenuShopBuy>()->GetRecord().lineupStart, 0);
    SetFeInventoryJobWorld(nullptr);  // the game's, which has no player here
    // The starting class is still set, so contents 2 and 26 fail here for want of the player
    // alone.
    for (const EventMenuContent content : {2, 19, 25, 26}) {
        const MadePage made(f.pages, content, nullptr);
        EXPECT_EQ(made.page, nullptr) << int(content);
    }
    // Puts the fixture's world back before the shop page and the fixture are destroyed.
    SetFeInventoryJobWorld(&f.world);
}

// ---- Through the operator

// The pages with a load the test finishes.
class LoadingPages : public FeNpcMenuPages {
public:
    // A load job that ends when the test says so. It keeps a pointer to the result rather than a
    // copy, so changing end also reaches a job that is already running; the pages object must
    // therefore outlive it.
    class Load : public FeBasicJob {
    public:
        explicit Load(FeJobResult* end) : m_end(end) {}
        // Runs every frame: kRunning keeps the job waiting, kFinished or kFailed ends it.
        void Update(zk_float32, FeJobUpdateContext&) override { SetResult(*m_end); }

    private:
        FeJobResult* m_end;
    };
    LoadingPages() : FeNpcMenuPages(nullptr) {}
    ZKUT::ZKReferencePointer<FeJob> MakeLoadJob() override {
        ++loads;
        return FeNewDynamic<Load>(&end);
    }
    // Counts the call and then passes it on, so the pages still release what they hold.
    void ReleaseLayouts() override {
        ++releases;
        FeNpcMenuPages::ReleaseLayouts();
    }
    FeJobResult end = FeJob::kRunning;
    zk_int32 loads = 0;
    zk_int32 releases = 0;
};

// Ties the operator to a front end, texts, worlds and pages under the test's control. The operator
// holds pointers to result and pages, so it is declared last and destroyed first.
struct MenuFixture {
    MenuFixture() {
        texts.Set(12, 10103, u"Repair");
        texts.Set(12, 10117, u"Leave");
        // The response is a global that outlives a test; closing a menu leaves 3 in it. It is
        // reset so that each test starts from the same value.
        FE_COMMON_RESPONSE = 0;
    }
    // Unloads while the pages, worlds and front end still exist, for tests that end with the menu
    // open.
    ~MenuFixture() { op.Unload(); }
    void Frame() { op.Update(kFrame); }
    void Open(EventMenuContent content) {
        NpcMenuRequest menuRequest;
        NpcMenuRequest::Single(&menuRequest, content);
        op.OpenRequest(menuRequest);
    }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    NpcMenuTest::World world;
    ClassWorld menus;
    LoadingPages pages;
    // Starts at a value no menu writes in these tests, so the 0 seen after opening shows that the
    // operator wrote it.
    zk_int32 result = 99;
    FeOperatorNpcMenu op{&result, &pages};
};

// Follows a menu through its whole life: two frames of waiting, the load's end, the page, its
// closing and the release of the layouts.
TEST(FeNpcMenuPagesOperator, TheEntryRunsOnlyOnceTheBindersHaveLoadedAndItsPageEndsTheMenu) {
    MenuFixture f;
    f.Open(4);
    f.Frame();
    f.Frame();
    ASSERT_TRUE(f.op.IsOpen());
    EXPECT_EQ(f.pages.loads, 1);
    EXPECT_EQ(f.op.GetScene()->GetTopGroup(), nullptr) << "still loading";
    EXPECT_EQ(f.result, 0) << "nothing chosen yet";
    f.pages.end = FeJob::kFinished;
    f.Frame();
    FeGroupBase* page = f.op.GetScene()->GetTopGroup();
    ASSERT_NE(dynamic_cast<FeGroupNpcMenuRepair*>(page), nullptr);
    // The result is written as the page opens, not when it closes, and it stays 3 after a normal
    // close.
    EXPECT_EQ(f.result, 3);
    page->Close();
    f.Frame();
    f.Frame();
    EXPECT_FALSE(f.op.IsOpen());
    EXPECT_EQ(f.op.GetScene(), nullptr);
    EXPECT_EQ(f.pages.releases, 1) << "the layouts go with the scene";
    EXPECT_EQ(f.result, 3);
}

TEST(FeNpcMenuPagesOperator, APageThatCannotOpenLeavesTheMenuWith23) {
    MenuFixture f;
    f.pages.end = FeJob::kFinished;
    // A successful entry 26 writes 1. The pages return null for it here because hasClass is false,
    // and the operator writes 23 in place of that 1.
    f.Open(26);  // the re-allocation, without the player's starting class
    f.Frame();
    f.Frame();
    EXPECT_FALSE(f.op.IsOpen());
    EXPECT_EQ(f.result, 23) << "not 1, the result of a re-allocation that never ran";
}

TEST(FeNpcMenuPagesOperator, TheMenuWaitsWhileACommonWindowIsUp) {
    MenuFixture f;
    f.pages.end = FeJob::kFinished;
    f.Open(12);  // writes 9, then waits for the talk window, which is ready at once here
    // The scene exists only once the request is open, so the manager is set after Open and before
    // the first frame.
    f.op.GetScene()->SetFrontEndManager(&f.front.manager);
    // Stands for a window that is up. The load is already allowed to finish, so the window is the
    // one thing holding the menu back.
    f.front.Common()->selectState = 2;
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.result, 0) << "not a step while the window is up";
    EXPECT_TRUE(f.op.IsOpen());
    f.front.Common()->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.result, 9);
    EXPECT_FALSE(f.op.IsOpen());
}

// Gives the table below a plain function pointer for each page type, and is false for a null
// group.
template <class T>
bool Is(FeGroupBase* group) {
    return dynamic_cast<T*>(group) != nullptr;
}

// Pairs each page content with the number the script reads back, then closes the menu from outside
// to see that number replaced.
TEST(FeNpcMenuPagesOperator, EveryPageEntryOpensItsPageOnTheMenuAndWritesItsResult) {
    const struct {
        EventMenuContent content;
        bool (*is)(FeGroupBase*);
        zk_int32 result;
    } cases[] = {
        {1, &Is<FeGroupNpcMenuSpellDecrementState>, 20}, {3, &Is<FeGroupNpcMenuShopBuy>, 2},
        {4, &Is<FeGroupNpcMenuRepair>, 3},               {5, &Is<FeGroupNpcMenuReinforce>, 4},
        {6, &Is<FeGroupNpcMenuChangeAttribute>, 20},     {9, &Is<FeGroupNpcMenuShopSell>, 7},
        {10, &Is<FeGroupNpcMenuShopBuy>, 8},             {11, &Is<FeEquipmentPresentTradePage>, 21},
        {18, &Is<FeGroupNpcVowList>, 15},                {21, &Is<FeGroupNpcMenuReinforce>, 22},
        {23, &Is<FeGroupRanking>, 0},                    {25, &Is<FeGroupTestBonfireLevelUp>, 19},
        {26, &Is<FeGroupTestBonfireLevelUp>, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.content));
        MenuFixture f;
        f.menus.hasClass = true;
        f.pages.end = FeJob::kFinished;
        f.Open(c.content);
        f.op.GetScene()->SetFrontEndManager(&f.front.manager);
        f.Frame();
        ASSERT_TRUE(f.op.IsOpen());
        EXPECT_TRUE(c.is(f.op.GetScene()->GetTopGroup()));
        // For the rankings the 0 is the value from the opening, still there because the entry
        // wrote none of its own.
        EXPECT_EQ(f.result, c.result) << "the rankings (result 0) write nothing";
        f.Frame();
        f.op.Close();
        EXPECT_EQ(f.result, 23);
        EXPECT_EQ(f.op.GetScene(), nullptr);
    }
}

TEST(FeNpcMenuPagesOperator, BindersThatCannotLoadEndTheMenuWith23AndShowNothing) {
    // A result entry alone, a page entry alone, and a talk menu (repair and leave): none runs.
    static const zk_uint8 kRepairRow[4] = {0x04, 0, 0, 0};
    const NpcTalkInfo talk(kRepairRow, sizeof(kRepairRow));
    // The 0 is no content here; it selects the talk menu request built from the row.
    for (const EventMenuContent single : {2, 4, 0}) {
        MenuFixture f;
        NpcMenuRequest menuRequest;
        if (single != 0)
            NpcMenuRequest::Single(&menuRequest, single);
        else
            NpcMenuRequest::FromTalkInfo(&menuRequest, &talk);
        // Set before the request is opened, so the very first update of the load already fails.
        f.pages.end = FeJob::kFailed;
        f.op.OpenRequest(menuRequest);
        f.Frame();
        f.Frame();
        EXPECT_EQ(f.result, 23) << int(single);
        EXPECT_FALSE(f.op.IsOpen());
        // The talk menu would have asked the common window for a choice; no request means that it
        // was never shown.
        EXPECT_EQ(f.front.Common()->requests.size(), 0u);
    }
    // The game's own pages without a resource manager: the binders never come.
    MenuFixture f;
    FeNpcMenuPages pages(nullptr);
    FeOperatorNpcMenu op(&f.result, &pages);
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, 2);
    op.OpenRequest(menuRequest);
    op.Update(kFrame);
    op.Update(kFrame);
    EXPECT_EQ(f.result, 23);
    EXPECT_FALSE(op.IsOpen());
}

// Closing from outside overwrites the 4 that the page wrote on opening, so the caller can tell a
// menu cut short from one that ran to its end.
TEST(FeNpcMenuPagesOperator, ThePageClosedFromOutsideWrites23AndItsLayoutsGo) {
    MenuFixture f;
    f.pages.end = FeJob::kFinished;
    f.Open(5);
    f.Frame();
    ASSERT_NE(dynamic_cast<FeGroupNpcMenuReinforce*>(f.op.GetScene()->GetTopGroup()), nullptr);
    EXPECT_EQ(f.result, 4);
    f.op.Close();
    EXPECT_EQ(f.result, 23);
    EXPECT_EQ(FE_COMMON_RESPONSE, 3);
    EXPECT_EQ(f.pages.releases, 1);
}

// A page's question must not replace the page as the scene's top group, or the answer would find
// the page gone. The test asks twice, first answered with no, then with yes.
TEST(FeNpcMenuPagesOperator, APagesQuestionRunsOnItsOwnWindowSoThePageAndTheMenuStay) {
    MenuFixture f;
    f.texts.Set(12, 119304, u"Leave?");
    f.menus.hasClass = true;
    f.pages.end = FeJob::kFinished;
    f.Open(26);
    f.op.GetScene()->SetFrontEndManager(&f.front.manager);
    f.Frame();
    ASSERT_TRUE(f.op.IsOpen());
    auto* page = dynamic_cast<FeGroupTestBonfireLevelUp*>(f.op.GetScene()->GetTopGroup());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(f.result, 1);
    page->OnCancel();  // the re-allocation always asks before it is left
    f.Frame();
    ASSERT_EQ(f.front.Common()->requests.size(), 1u);
    EXPECT_EQ(std::u16string(f.front.Common()->requests[0].messageText), u"Leave?");
    EXPECT_TRUE(f.op.IsOpen());
    EXPECT_EQ(f.op.GetScene()->GetTopGroup(), page);
    // No: the page stays; yes: it closes, and the menu with it.
    f.front.Common()->result = 2;
    f.front.Common()->selectState = FeWindowState::kClosed;
    f.Frame();
    f.Frame();
    EXPECT_EQ(f.op.GetScene()->GetTopGroup(), page);
    // The icon help stands on the page's window too.
    page->OnButton4000();
    f.Frame();
    EXPECT_TRUE(page->IsIconHelpShown());
    EXPECT_EQ(f.op.GetScene()->GetTopGroup(), page);
    EXPECT_TRUE(f.op.IsOpen());
    page->OnCancel();
    f.Frame();
    f.front.Common()->result = 1;
    f.front.Common()->selectState = FeWindowState::kClosed;
    // Closing takes several steps, whose number is not part of the check. The limit of six makes a
    // menu that never closes fail the next line instead of looping for ever.
    for (zk_int32 i = 0; i < 6 && f.op.IsOpen(); ++i) f.Frame();
    EXPECT_FALSE(f.op.IsOpen());
}

// The covenant page has nothing to show here, so it opens, puts up the caution and closes by
// itself once that is gone.
TEST(FeNpcMenuPagesOperator, TheCovenantListWithoutACovenantCautionsAndThenCloses) {
    MenuFixture f;
    f.texts.Set(12, 99301, u"No covenant.");
    f.pages.end = FeJob::kFinished;
    f.Open(18);
    f.op.GetScene()->SetFrontEndManager(&f.front.manager);
    f.Frame();
    ASSERT_NE(dynamic_cast<FeGroupNpcVowList*>(f.op.GetScene()->GetTopGroup()), nullptr);
    f.Frame();
    ASSERT_NE(f.front.Common()->cautionText, nullptr);
    EXPECT_EQ(std::u16string(f.front.Common()->cautionText), u"No covenant.");
    f.Frame();
    EXPECT_TRUE(f.op.IsOpen()) << "the caution is still up";
    // Reports the caution as finished, which lets the page close within the next four frames.
    f.front.Common()->cautionState = 3;
    for (zk_int32 i = 0; i < 4 && f.op.IsOpen(); ++i) f.Frame();
    EXPECT_FALSE(f.op.IsOpen());
    // The page ended on its own, so its result of 15 stays; a close from outside would have left
    // 23.
    EXPECT_EQ(f.result, 15);
}

// ---- The game's list answer

class FeNpcMenuPagesListTest : public FeItemTest::ItemFixture {};

TEST_F(FeNpcMenuPagesListTest, AContentsListIsEmptyUntilTheInventoryHoldsWhatItsPageLists) {
    // The game's own class and not ClassWorld, whose default answer would hide the lists.
    FeNpcMenuWorld game;
    EXPECT_EQ(game.GetPageListState(4), FeNpcMenuWorld::kNoList) << "no front-end heap: no list";
    FeJobTest::FeDynamicHeapFixture heaps;
    // These contents have item pages, so their lists are built and found empty. That differs from
    // kNoList, the answer for contents with no list to ask about.
    for (const EventMenuContent content : {1, 4, 5, 6, 11, 21}) EXPECT_EQ(game.GetPageListState(content), FeNpcMenuWorld::kEmptyList) << int(content);
    for (const EventMenuContent content : {3, 10, 18, 23}) EXPECT_EQ(game.GetPageListState(content), FeNpcMenuWorld::kNoList) << int(content);
    // A dagger (list code 10) is something to repair, nothing to present.
    inventory.AddStored(10, 1, 1001, 0);
    // Called for its effect: it gives slot 1 a figure record, without which an item cannot be
    // serviced.
    inventory.Figures(1);
    EXPECT_EQ(game.GetPageListState(4), FeNpcMenuWorld::kListed);
    EXPECT_EQ(game.GetPageListState(11), FeNpcMenuWorld::kEmptyList);
}

}  // namespace FeNpcMenuPagesTest
