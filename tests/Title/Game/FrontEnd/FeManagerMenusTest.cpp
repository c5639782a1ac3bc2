// The front-end manager's menu requests over the basic operators and a few
// recording fakes: the flags each opening sets, the defaults without operators, character
// making, the busy queries, the item use check and the loading-screen items.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"
#include "Fixtures/FeBasicOperators.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeOperatorNowLoading.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Game/FrontEnd/support/FeParamTableSupport.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"

namespace FeManagerMenusTest {

// An in-game menu that opens when asked and closes when closed or at the update after its close
// request; its queries answer what the test sets.
class AnsweringIngame : public FeOperatorIngameBase {
public:
    void OpenMenu(zk_int32) override { open = true; }
    void CloseMenu() override { open = false; }
    // This just notes the request, so the menu still counts as open until Update runs. The close
    // request test relies on that gap.
    void RequestClose() override { closeRequested = true; }
    void Update(zk_float32) override {
        if (closeRequested) open = false;
        closeRequested = false;
    }
    bool IsMenuOpen() const override { return open; }
    bool IsMenuShown() const override { return open; }
    bool Prepare() override { return true; }
    // The fixed answers differ from what the manager says without an operator: true against false
    // here, false against true for QueryC(true), and 7 against 2 for state A. A test can thus tell
    // that the operator was asked.
    bool QueryA() const override { return true; }
    bool QueryC(bool) const override { return false; }
    zk_int32 GetStateA() const override { return 7; }
    bool IsBusy() const override { return busy; }
    bool busy = false;
    bool open = false;
    bool closeRequested = false;
};
// The counters tell a menu that is opened again from one that is made again: a reused operator
// keeps one setup while its opens rise, and a new one starts from zero.
class CountingCharaMaking : public FeOperatorCharaMakingBase {
public:
    void Setup() override { ++setups; }
    void Load() override { ++loads; }
    // The argument is ignored here; the tests read the variant through GetVariant, which this
    // class inherits.
    void Open(zk_uint8) override {
        open = true;
        ++opens;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    zk_int32 setups = 0;
    zk_int32 loads = 0;
    zk_int32 opens = 0;
    bool open = false;
};
class HeldNpcMenu : public FeOperatorNpcMenuBase {
public:
    // The result word belongs to the manager and is handed on to the base, which is why the
    // factory needs the manager to make this operator.
    explicit HeldNpcMenu(zk_int32* result) : FeOperatorNpcMenuBase(result) {}
    void Open(zk_int32 request, zk_int32 param) override {
        (void)param;
        // The menu stays open until Close is called, so tests can look at the manager while an NPC
        // menu is up.
        open = true;
        lastRequest = request;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool open = false;
    zk_int32 lastRequest = 0;
};
class RecordingItemUseCheck : public FeOperatorItemUseCheckBase {
public:
    // The request is written down and no window opens, so a test can check both that a question
    // was asked and with which three values.
    void OpenConfirmation(zk_int32 messageId, zk_int32 itemId, zk_int32 value) override {
        asked.push_back({messageId, itemId, value});
    }
    struct Ask {
        zk_int32 message, item, value;
    };
    std::vector<Ask> asked;
};
class EndrollThatRuns : public FeOperatorEndrollBase {
public:
    // Nothing but Close ends the roll, so it cannot finish by itself in the middle of a test.
    void Start() override { running = true; }
    bool IsOpen() const override { return running; }
    void Close() override { running = false; }
    bool running = false;
};

// The basic operators, with the fakes above (and a bonfire menu the player leaves at
// once) in their slots.
class Factory : public FeOperatorFactory {
public:
    // The slots named here get a fake and the rest fall through to the basic operators, so a new
    // fake has to be tested for before the last line. The operators are made with the allocator
    // passed in.
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        using FeOperatorAllocation::New;
        if (slot == FeOperatorSlot::kItemUseCheck) return New<RecordingItemUseCheck>(allocator);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kInGame)) return New<AnsweringIngame>(allocator);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kEndroll)) return New<EndrollThatRuns>(allocator);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking)) return New<CountingCharaMaking>(allocator);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire)) return New<FeLeavingBonfireMenuFake>(allocator);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu))
            return New<HeldNpcMenu>(allocator, manager.GetNpcMenuResultWord());
        return CreateFeBasicOperator(slot, allocator, manager);
    }
};

class FeManagerMenusTest : public ::testing::Test {
protected:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        m_block = std::make_unique<unsigned char[]>(kMenuHeapSize);
        ASSERT_TRUE(menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu"));
        // The manager is made but not initialized, which lets a test look at its answers without
        // operators. Tests that need operators call StartGame.
        manager = std::make_unique<FeManager>();
        manager->SetResourceManager(&resources);
    }
    void TearDown() override {
        // The manager goes first because its heaps were taken from menuHeap, and menuHeap goes
        // while m_block still backs it. The table images are dropped once the manager is gone.
        manager.reset();
        menuHeap.Release();
        images.clear();
    }
    void StartGame() {
        // The factory has to be in place before the resident operators are created, as they are
        // made through it. The null render system is enough because nothing is drawn in these
        // tests.
        manager->SetOperatorFactory(&factory);
        manager->Initialize(&menuHeap, nullptr);
        manager->CreateResidentOperators();
        manager->EnterGame();
    }
    template <class T>
    T* Slot(zk_int32 slot) const {
        // The cast is unchecked, so T must be the type the factory makes for that slot. An empty
        // slot comes back as null, which callers assert on.
        return static_cast<T*>(manager->GetOperator(slot));
    }
    // Gives the slot's table rows of the bytes given.
    void Deliver(zk_int32 slot, const FeParamTableTest::Rows& rows) {
        FeParamTableTest::Deliver(resources, images, slot, rows);
    }

    RegularHeapMemory menuHeap{26};
    Factory factory;
    std::unique_ptr<FeManager> manager;
    // These are declared after the manager and would be destroyed before it, but TearDown has
    // already reset the manager by then.
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::vector<std::unique_ptr<ZKTest::Bytes>> images;

private:
    std::unique_ptr<unsigned char[]> m_block;
};

// Four condition bytes, then four message ids.
std::vector<zk_uint8> ItemUseRow(const zk_uint8 (&conditions)[4], const zk_int32 (&messages)[4]) {
    // The array references fix both lengths at four, so a row is 4 + 16 = 20 bytes, with message i
    // matching condition i. The bytes are copied in the host's order.
    std::vector<zk_uint8> row(4 + sizeof(messages));
    std::memcpy(row.data(), conditions, 4);
    std::memcpy(row.data() + 4, messages, sizeof(messages));
    return row;
}
std::vector<zk_uint8> Word(zk_uint32 value) {
    // A loading item row is this single four-byte flag number.
    std::vector<zk_uint8> row(sizeof(value));
    std::memcpy(row.data(), &value, sizeof(value));
    return row;
}

TEST_F(FeManagerMenusTest, EachMenuOpensWithItsFlagsAndOnlyWhenNoneIsSet) {
    StartGame();
    // The expected words share 0x1000001 and add one bit for the kind of menu: 2 for in-game, 4
    // for bonfire, 8 for the NPC kind and 0x10 for the staff roll. Plural select runs in the NPC
    // menu's slot and so has the same word as the NPC openings.
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers that take the
        // manager.
        void (*open)(FeManager&);
        zk_int32 kind;
        zk_uint32 flags;
    } menus[] = {
        {"in-game", [](FeManager& m) { m.OpenInGameMenu(); }, FeMenuKind::kInGame, 0x1000003},
        {"in-game alt", [](FeManager& m) { m.OpenInGameMenuAlt(); }, FeMenuKind::kInGame, 0x1000003},
        {"bonfire", [](FeManager& m) { m.OpenBonfireMenu(3); }, FeMenuKind::kTestBonfire, 0x1000005},
        {"npc", [](FeManager& m) { m.OpenNpcMenuDefault(); }, FeMenuKind::kNpcMenu, 0x1000009},
        {"npc with param", [](FeManager& m) { m.OpenNpcMenuWithParam(4); }, FeMenuKind::kNpcMenu, 0x1000009},
        {"npc request", [](FeManager& m) { m.OpenNpcMenuRequest(NpcMenuRequest::GetDefault()); }, FeMenuKind::kNpcMenu, 0x1000009},
        {"plural select", [](FeManager& m) { m.OpenPluralSelect(tag_PLURSL_SELECT_MENU_PARAM()); }, FeMenuKind::kNpcMenu, 0x1000009},
        {"staff roll", [](FeManager& m) { m.StartEndroll(); }, FeMenuKind::kEndroll, 0x1000011},
    };
    for (const auto& menu : menus) {
        // An opening is refused while flags remain from the menu before, so each round closes
        // everything and then runs the flag update until the word is back to zero. Closing alone
        // is not enough, because the busy bit takes further updates to go.
        manager->ReleaseMenus();
        manager->CloseAllWindows();
        for (int i = 0; i < 4; ++i) manager->UpdateWindowFlags();
        ASSERT_EQ(manager->GetWindowFlags(), 0u) << menu.name;
        menu.open(*manager);
        EXPECT_EQ(manager->GetWindowFlags(), menu.flags) << menu.name;
        EXPECT_EQ(manager->GetCurrentMenuKind(), menu.kind) << menu.name;
        auto* op = Slot<FeOperatorBase>(FeOperatorSlot::ForMenuKind(menu.kind));
        ASSERT_NE(op, nullptr) << menu.name;
        // A second menu meets the flags: nothing opens but the NPC menu's refusal.
        manager->ClearNpcMenuResult();
        manager->OpenInGameMenu();
        EXPECT_EQ(manager->GetCurrentMenuKind(), menu.kind) << menu.name;
        // For the other kinds, all three ways of opening an NPC menu must write the refusal into
        // the result word. The caller would otherwise wait for an answer from a menu that did not
        // open.
        if (menu.kind != FeMenuKind::kNpcMenu) {
            manager->OpenNpcMenu(1);
            EXPECT_EQ(manager->GetNpcMenuResult(), FeManager::kNpcMenuRefused) << menu.name;
            EXPECT_FALSE(manager->IsNpcMenuOpen()) << menu.name;
            manager->ClearNpcMenuResult();
            manager->OpenNpcMenuRequest(NpcMenuRequest::GetDefault());
            EXPECT_EQ(manager->GetNpcMenuResult(), FeManager::kNpcMenuRefused) << menu.name;
            manager->ClearNpcMenuResult();
            manager->OpenPluralSelect(tag_PLURSL_SELECT_MENU_PARAM());
            EXPECT_EQ(manager->GetNpcMenuResult(), FeManager::kNpcMenuRefused) << menu.name;
        }
    }
}

TEST_F(FeManagerMenusTest, WithoutOperatorsEveryQueryAnswersItsDefault) {
    // No factory is set and Initialize has not run, so the queries below find no operator to ask.
    EXPECT_FALSE(manager->PrepareInGameMenu());
    EXPECT_FALSE(manager->InGameMenuQueryA());
    EXPECT_FALSE(manager->InGameMenuQueryB());
    // Without an operator this query hands its argument back, so the caller picks the default; the
    // two calls show both values.
    EXPECT_TRUE(manager->InGameMenuQueryC(true));
    EXPECT_FALSE(manager->InGameMenuQueryC(false));
    EXPECT_FALSE(manager->IsInGameMenuOpen());
    EXPECT_FALSE(manager->IsInGameMenuBusy());
    EXPECT_FALSE(manager->IsInGameMenuSubOpen());
    // The default state is 2 and not 0, so a caller must not read a nonzero state as proof that a
    // menu exists.
    EXPECT_EQ(manager->GetInGameMenuStateA(), 2);
    EXPECT_EQ(manager->GetInGameMenuStateB(), 2);
    EXPECT_FALSE(manager->IsBonfireMenuOpen());
    EXPECT_FALSE(manager->IsNpcMenuOpen());
    EXPECT_FALSE(manager->IsCharaMakingOpen());
    EXPECT_FALSE(manager->IsNowLoadingShown());
    EXPECT_TRUE(manager->IsItemUseCheckIdle());
    EXPECT_FALSE(manager->OpenNpcMenuWithParam(2));
    // The refusal is written even when there is no operator to refuse, so a script that reads the
    // result gets an answer here too.
    EXPECT_EQ(manager->GetNpcMenuResult(), FeManager::kNpcMenuRefused);
    // Closing what is not there changes nothing.
    manager->CloseAllMenus();
    manager->RequestInGameMenuClose();
    manager->CloseNowLoading();
    EXPECT_EQ(manager->GetWindowFlags(), 0u);
    // Condition kind 1 is accepted without a game, while 0, 4, 5 and -1 are not. The item rows
    // further down are built from these kinds.
    EXPECT_TRUE(manager->CheckItemUseCondition(1));
    for (const zk_int32 kind : {0, 4, 5, -1}) EXPECT_FALSE(manager->CheckItemUseCondition(kind)) << kind;
}

TEST_F(FeManagerMenusTest, InGameQueriesMakeTheMenuCurrentAndCloseRequestsClearItsFlag) {
    StartGame();
    // Preparing makes the in-game operator current, which the next line needs, as
    // GetIngameOperator would otherwise have nothing to return.
    EXPECT_TRUE(manager->PrepareInGameMenu());
    auto* ingame = static_cast<AnsweringIngame*>(manager->GetIngameOperator());
    ASSERT_NE(ingame, nullptr);
    EXPECT_TRUE(manager->InGameMenuQueryA());
    EXPECT_FALSE(manager->InGameMenuQueryB());
    // Without an operator this call would return its argument, true, so false shows that the fake
    // answered.
    EXPECT_FALSE(manager->InGameMenuQueryC(true));
    EXPECT_EQ(manager->GetInGameMenuStateA(), 7);
    // A query of the current kind keeps the operator.
    EXPECT_EQ(manager->GetIngameOperator(), ingame);
    manager->OpenInGameMenu();
    EXPECT_TRUE(manager->IsInGameMenuOpen());
    manager->RequestInGameMenuClose();
    // The request drops the in-game bit at once, from 0x1000003 to 0x1000001, while the menu
    // itself remains open until its operator is updated. Code that waits for the menu to go has to
    // ask IsInGameMenuOpen and not look at the flag.
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000001u);
    EXPECT_TRUE(manager->IsInGameMenuOpen());
    manager->Update(0.0f);
    EXPECT_FALSE(manager->IsInGameMenuOpen());
    // The menu is already closed here, so being busy is reported apart from being open, and it
    // also counts towards the front end as a whole.
    ingame->busy = true;
    EXPECT_TRUE(manager->IsInGameMenuBusy());
    EXPECT_TRUE(manager->IsFrontendBusyEx());
    // Unlike the request, this removes the operator as well and sets the kind back to none, so the
    // ingame pointer must not be used after it.
    manager->CloseInGameMenu();
    EXPECT_EQ(manager->GetIngameOperator(), nullptr);
    EXPECT_EQ(manager->GetCurrentMenuKind(), FeMenuKind::kNone);
}

TEST_F(FeManagerMenusTest, ABonfireMenuLeftAtOnceClearsItsFlagAndCloseAllMenusClosesTheRest) {
    StartGame();
    manager->OpenBonfireMenu(5);
    EXPECT_TRUE(manager->IsBonfireMenuOpen());
    EXPECT_TRUE(manager->IsFrontendBusyEx());
    // Left at the next update (no game here to save), its flag cleared with the busy bit after.
    manager->Update(0.0f);
    EXPECT_FALSE(manager->IsBonfireMenuOpen());
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetWindowFlags(), 0u);
    manager->OpenNpcMenu(6);
    ASSERT_TRUE(manager->IsNpcMenuOpen());
    EXPECT_EQ(Slot<HeldNpcMenu>(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu))->lastRequest, 6);
    manager->CloseNpcMenuAndClearFlag();
    EXPECT_FALSE(manager->IsNpcMenuOpen());
    // The check covers just the NPC menu's own bit, since the close says nothing about the shared
    // busy bit.
    EXPECT_EQ(manager->GetWindowFlags() & FeManager::kFlagNpcMenu, 0u);
    manager->OpenInGameMenu();
    ASSERT_NE(manager->GetWindowFlags(), 0u);
    manager->CloseAllMenus();
    EXPECT_FALSE(manager->IsInGameMenuOpen());
    EXPECT_EQ(manager->GetWindowFlags() & FeManager::kMenuFlags, 0u);
}

TEST_F(FeManagerMenusTest, CharaMakingReplacesTheMenuAndTheRequestWordOpensItOnce) {
    StartGame();
    manager->OpenBonfireMenu(1);
    // Character making does not wait for the flags to clear as the other menus do: it takes over
    // from the open bonfire menu, whose operator is then gone.
    manager->OpenCharaMaking();
    EXPECT_EQ(manager->GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire)), nullptr);
    auto* making = Slot<CountingCharaMaking>(FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking));
    ASSERT_NE(making, nullptr);
    EXPECT_EQ(making->setups, 1);
    EXPECT_EQ(making->loads, 1);
    EXPECT_EQ(making->GetVariant(), 1);
    EXPECT_TRUE(manager->IsCharaMakingOpen());
    // Masking with 0x1001 checks the character making bit 0x1000 and the shared low bit and leaves
    // the other bits open.
    EXPECT_EQ(manager->GetWindowFlags() & 0x1001u, 0x1001u);
    EXPECT_TRUE(manager->IsFrontendBusyEx());
    // A second opening while it runs keeps the operator and opens it again with the new variant.
    manager->OpenCharaMakingVariant0();
    EXPECT_EQ(Slot<CountingCharaMaking>(FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking)), making);
    // One setup with two opens shows that the running operator was reused, and the variant still
    // changes from 1 to 0.
    EXPECT_EQ(making->setups, 1);
    EXPECT_EQ(making->opens, 2);
    EXPECT_EQ(making->GetVariant(), 0);
    manager->ReleaseMenus();
    EXPECT_FALSE(manager->IsCharaMakingOpen());
    // The request word does nothing until the next update, which opens character making with
    // variant 0. The old operator was released above, so making has to be fetched again.
    manager->SetCharaMakingRequest(1);
    manager->Update(0.0f);
    making = Slot<CountingCharaMaking>(FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking));
    ASSERT_NE(making, nullptr);
    EXPECT_EQ(making->GetVariant(), 0);
    // The request is taken: a second update keeps the same operator.
    manager->Update(0.0f);
    EXPECT_EQ(Slot<CountingCharaMaking>(FeOperatorSlot::ForMenuKind(FeMenuKind::kCharaMaking)), making);
}

TEST_F(FeManagerMenusTest, TheNowLoadingScreenRunsFromInitializeUntilTheFrameAfterItsEnd) {
    StartGame();
    ASSERT_NE(Slot<FeOperatorNowLoading>(FeOperatorSlot::kNowLoading), nullptr);
    EXPECT_TRUE(manager->IsNowLoadingShown());
    // The manager's own opening at its start is not one of the game's.
    EXPECT_EQ(manager->GetNowLoadingOpenCount(), 0);
    // Closing is a request that takes effect at the next update, so the screen is still shown on
    // the line after it.
    manager->CloseNowLoading();
    EXPECT_TRUE(manager->IsNowLoadingShown());
    manager->Update(1.0f / 30.0f);
    EXPECT_FALSE(manager->IsNowLoadingShown());
    manager->ShowNowLoadingVariant0();
    EXPECT_TRUE(manager->IsNowLoadingShown());
    // The count goes up when a hidden screen is shown, so this is the first opening counted, and
    // ShowNowLoading below leaves it at 1.
    EXPECT_EQ(manager->GetNowLoadingOpenCount(), 1);
    // A second request while it is shown continues the same opening.
    manager->ShowNowLoading();
    EXPECT_EQ(manager->GetNowLoadingOpenCount(), 1);
    EXPECT_EQ(manager->GetNowLoadingTipsShownCount(), 0);
}

TEST_F(FeManagerMenusTest, AnItemWithBit8000OnlySetsTheFlags) {
    StartGame();
    manager->LoadParamTables();
    // Item 0x8001 has a row with an accepted condition and message 900, so it would ask if its row
    // were used. That makes the empty list below a result of bit 0x8000 and not of a missing row.
    Deliver(FeParamSlot::kItemUseCheck, {{0x8001, ItemUseRow({1, 0, 0, 0}, {900, 0, 0, 0})},
                                         {0x0001, ItemUseRow({0, 1, 0, 0}, {0, 901, 0, 0})}});
    auto* special = Slot<RecordingItemUseCheck>(FeOperatorSlot::kItemUseCheck);
    ASSERT_NE(special, nullptr);
    // The flags are set to 0x1000001 as for an item that asks, so the front end is held busy for a
    // moment although no question appears.
    manager->ShowItemUseCheckDialog(0x8001, 1);
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000001u);
    EXPECT_TRUE(special->asked.empty());
    // While the busy bit holds, a second item asks nothing either.
    manager->ShowItemUseCheckDialog(0x0001, 1);
    EXPECT_TRUE(special->asked.empty());
    // Two flag updates take the word from 0x1000001 to zero; until then a further item is turned
    // away.
    manager->UpdateWindowFlags();
    manager->UpdateWindowFlags();
    ASSERT_EQ(manager->GetWindowFlags(), 0u);
    // The first accepted condition selects its message.
    manager->ShowItemUseCheckDialog(0x0001, 2);
    ASSERT_EQ(special->asked.size(), 1u);
    // The row's conditions are {0, 1, 0, 0}. Condition 0 is not accepted and the second one, kind
    // 1, is, so the message at the same index, 901, is asked. The item id and the value 2 are
    // passed on as given.
    EXPECT_EQ(special->asked[0].message, 901);
    EXPECT_EQ(special->asked[0].item, 1);
    EXPECT_EQ(special->asked[0].value, 2);
}

TEST_F(FeManagerMenusTest, ItemUseConfirmationsFollowTheRowsConditions) {
    StartGame();
    manager->LoadParamTables();
    // Row 2 accepts no condition, row 3 names message 0, row 4 is too short to read.
    Deliver(FeParamSlot::kItemUseCheck, {{2, ItemUseRow({0, 4, 5, 0}, {910, 911, 912, 913})},
                                         {3, ItemUseRow({1, 0, 0, 0}, {0, 920, 0, 0})},
                                         {4, {1, 0}}});
    auto* special = Slot<RecordingItemUseCheck>(FeOperatorSlot::kItemUseCheck);
    ASSERT_NE(special, nullptr);
    // Item 5 has no row at all, which must end the same way as the three rows that lead to no
    // question.
    for (const zk_int32 item : {2, 3, 4, 5}) {
        manager->ShowItemUseCheckDialog(item, 1);
        EXPECT_EQ(manager->GetWindowFlags(), 0x1000001u) << item;
        // Without these updates the next item would be turned away by the busy bit, and its row
        // would go untested.
        manager->UpdateWindowFlags();
        manager->UpdateWindowFlags();
    }
    EXPECT_TRUE(special->asked.empty());
}

TEST_F(FeManagerMenusTest, LoadingScreenItemsAreTheRowsWithoutFlagOrWithTheirFlagSet) {
    StartGame();
    manager->LoadParamTables();
    // Row 10 has flag 0 and needs no test. Row 11 has one byte where four are needed, so it is
    // left out. Rows 12 and 13 depend on flags 500 and 501.
    Deliver(FeParamSlot::kLoadingDisplayItem, {{10, Word(0)}, {11, {1}}, {12, Word(500)}, {13, Word(501)}});
    // The 99 is there to show that the list is replaced and not added to.
    std::vector<zk_int32> items = {99};
    // Without a function to test flags, a row that names a flag counts as not set, which leaves
    // row 10.
    manager->CollectLoadingDisplayItems(items, nullptr);
    EXPECT_EQ(items, (std::vector<zk_int32>{10}));
    // The function accepts 501 and rejects 500, so row 13 joins row 10 and row 12 stays out, in
    // the order of the rows.
    manager->CollectLoadingDisplayItems(items, [](zk_uint32 flag) { return flag == 501; });
    EXPECT_EQ(items, (std::vector<zk_int32>{10, 13}));
    // Releasing for the title drops the table, and collecting then has to empty the list, which
    // still holds 10 and 13 from before.
    manager->ReleaseForTitle();
    manager->CollectLoadingDisplayItems(items, nullptr);
    EXPECT_TRUE(items.empty());
}

// The heap set is the process's one: a second manager (a test's own beside a game's) must not give
// back the heaps the first one's operators live on.
TEST_F(FeManagerMenusTest, ASecondManagerLeavesTheFirstOnesHeaps) {
    StartGame();
    {
        // The second manager is destroyed at the end of this scope, while the first still has its
        // operators on the shared heaps.
        FeManager second;
        second.Initialize(&menuHeap, nullptr);
    }
    ASSERT_NE(GetFeHeapSet(), nullptr);
    // Opening a menu makes a new operator on those heaps, so this tests that they still work and
    // not merely that the pointer is set.
    manager->OpenNpcMenu(1);
    EXPECT_TRUE(manager->IsNpcMenuOpen());
    // The first manager set the heap set up, so the set goes with it and the global pointer
    // returns to null. TearDown's own reset then finds nothing left to destroy.
    manager.reset();
    EXPECT_EQ(GetFeHeapSet(), nullptr);
}

}  // namespace FeManagerMenusTest
