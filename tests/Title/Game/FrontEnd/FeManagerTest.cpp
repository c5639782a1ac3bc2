// The front-end manager over fake operators per slot and a recording host: its heaps, the
// request serial and the defaults without operators, the window flags, the menu-open lock, the
// system messages and the menu-state categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FontBinderFileResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Game/FrontEnd/support/FeParamTableSupport.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"

namespace FeManagerTest {

// Shared log that the factory and the fakes write to through a raw pointer, so it has to outlive
// every operator: even a destructor appends to it.
struct Record {
    std::vector<std::string> calls;
    // The allocator each slot's operator was made on.
    ZKKR::ZKAllocator* allocators[FeOperatorSlot::kCount] = {};
    // Slot 0 hiding scenes with flags 4096 becomes "0:Hide 4096"; tests compare these strings
    // exactly, so a change of format breaks their expected lists.
    void Add(zk_int32 slot, const std::string& call) { calls.push_back(std::to_string(slot) + ":" + call); }
};

// Every operation of a fake operator is recorded as "<slot>:<operation>".
template <class Base>
class Fake : public Base {
public:
    // The first two arguments belong to the fake and the rest go to Base, which lets a base with
    // constructor arguments, such as the NPC menu's, share this template.
    template <class... Args>
    Fake(Record* record, zk_int32 slot, Args&&... args) : Base(std::forward<Args>(args)...), m_record(record), m_slot(slot) {}
    // A release shows up in the log as "destroy", which is how the tests see which slots a phase
    // change gave up and in what order.
    ~Fake() override { m_record->Add(m_slot, "destroy"); }
    void Load() override { m_record->Add(m_slot, "Load"); }
    void Setup() override { m_record->Add(m_slot, "Setup"); }
    void Unload() override { m_record->Add(m_slot, "Unload"); }
    void Update(zk_float32) override { m_record->Add(m_slot, "Update"); }
    // An operator on the topmost layer answers 1 when the caller leaves that layer out; a topLayer
    // of 4 answers 4 either way.
    zk_int32 GetTopLayer(bool ignoreTopmost) const override {
        return ignoreTopmost && topLayer == FeManager::kTopmostLayer ? 1 : topLayer;
    }
    void HideScenes(zk_uint32 flags) override { m_record->Add(m_slot, "Hide " + std::to_string(flags)); }
    void ShowScenes(zk_uint32 flags) override { m_record->Add(m_slot, "Show " + std::to_string(flags)); }
    zk_int32 topLayer = 1;

protected:
    Record* m_record;
    zk_int32 m_slot;
};

class FakeCommon : public Fake<FeOperatorCommonBase> {
public:
    using Fake::Fake;
    void OpenSelectWindow(const FeCommonSelectRequest& request) override {
        selectState = 1;
        lastRequest = request;
    }
    zk_int32 GetSelectState() const override { return selectState; }
    zk_int32 GetSelectResult() const override { return result; }
    void OpenSystemMessageWindow(const FeCommonSelectRequest& request) override {
        systemState = 1;
        systemMessages.push_back(request);
    }
    zk_int32 GetSystemMessageState() const override { return systemState; }
    zk_int32 selectState = FeWindowState::kIdle;
    // Differs from the 3 the manager answers for a window that is not current, so a test can tell
    // a result passed through from here from the manager's own answer.
    zk_int32 result = 1;
    zk_int32 systemState = FeWindowState::kIdle;
    FeCommonSelectRequest lastRequest;
    // Keeps each request rather than just the last, so a test can check that a message was shown
    // exactly once.
    std::vector<FeCommonSelectRequest> systemMessages;
};

// Open and shown are one flag here. A test can clear menuOpen directly to imitate a menu that
// closed by itself, without the manager's close path running.
class FakeIngame : public Fake<FeOperatorIngameBase> {
public:
    using Fake::Fake;
    void OpenMenu(zk_int32 mode) override {
        menuOpen = true;
        m_record->Add(m_slot, "OpenMenu " + std::to_string(mode));
    }
    void CloseMenu() override { menuOpen = false; }
    bool IsMenuOpen() const override { return menuOpen; }
    bool IsMenuShown() const override { return menuOpen; }
    bool menuOpen = false;
};

// Shared open state for the menu kinds. Nothing in this template sets the flag; the staff-roll and
// NPC fakes do so through their own Start and Open.
template <class Base>
class FakeMenu : public Fake<Base> {
public:
    using Fake<Base>::Fake;
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    bool open = false;
};
class FakeEndroll : public FakeMenu<FeOperatorEndrollBase> {
public:
    using FakeMenu::FakeMenu;
    // Stays open until Close, so the staff roll counts as running however many updates pass.
    void Start() override { open = true; }
};
class FakeNpcMenu : public FakeMenu<FeOperatorNpcMenuBase> {
public:
    using FakeMenu::FakeMenu;
    // Ignores both arguments and writes nothing to the result word it was constructed with, so
    // whatever a test reads there came from the manager.
    void Open(zk_int32, zk_int32) override { open = true; }
};

// Makes a fake of each slot's kind, except the slots left out.
class FakeFactory : public FeOperatorFactory {
public:
    explicit FakeFactory(Record* record) : m_record(record) {}
    // Records the allocator before building, so the pointer can still be compared after the
    // operator itself has been destroyed.
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot < static_cast<zk_int32>(sizeof(without) / sizeof(without[0])) && without[slot]) return nullptr;
        m_record->allocators[slot] = allocator;
        m_record->Add(slot, "create");
        using FeOperatorAllocation::New;
        // The concrete type chosen for a slot is a contract with the tests: Slot<T> and Common()
        // cast to these types unchecked, so a change here needs the same change in the casts.
        switch (slot) {
            case 0: return New<Fake<FeOperatorFrontendBase>>(allocator, m_record, slot);
            case 1: return New<Fake<FeOperatorNowLoadingBase>>(allocator, m_record, slot);
            case 2: return New<FakeCommon>(allocator, m_record, slot);
            case 3: return New<Fake<FeOperatorItemUseCheckBase>>(allocator, m_record, slot);
            case 4: return New<Fake<FeOperatorTitleBase>>(allocator, m_record, slot);
            case 5: return New<FakeIngame>(allocator, m_record, slot);
            case 6: return New<FakeMenu<FeOperatorTestBonfireBase>>(allocator, m_record, slot);
            // The NPC menu base also takes the manager's result word, which is the one use of the
            // manager argument.
            case 7: return New<FakeNpcMenu>(allocator, m_record, slot, manager.GetNpcMenuResultWord());
            case 8: return New<FakeEndroll>(allocator, m_record, slot);
            case 9: return New<FakeMenu<FeOperatorCharaMakingBase>>(allocator, m_record, slot);
            default: return nullptr;
        }
    }
    bool without[FeOperatorSlot::kCount] = {};

private:
    Record* m_record;
};

// The game around the front end, recording the listener's calls and the returns to the title.
struct RecordingHost : FeManagerHostFake {
    RecordingHost() { session = true; }
};

// Base fixture: a manager wired to fakes on a private menu heap, but not yet initialised, so each
// test decides how far to bring it up. StartGame takes it all the way into the game.
class FeManagerTest : public ::testing::Test {
protected:
    // The three front-end heaps take 0xC6000 + 0x124000 + 0xB8000 = 0x2A2000 of this, which leaves
    // about 0x15E000 for whatever else goes on the menu heap, such as the binder data.
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    void SetUp() override {
        m_block = std::make_unique<unsigned char[]>(kMenuHeapSize);
        ASSERT_TRUE(menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu"));
        // Taken before any manager exists, so a test that ends with the free size equal to this
        // value has shown that everything carved from the menu heap came back.
        menuFreeAtStart = menuHeap.GetFreeSize();
        manager = std::make_unique<FeManager>();
        // Factory and host go in before Initialize, because Initialize already creates and updates
        // the operator of slot 1.
        manager->SetOperatorFactory(&factory);
        manager->SetHost(&host);
    }
    // The manager goes first because its heaps are blocks of menuHeap. The heap is released here
    // rather than by member destruction, since m_block is declared last and its buffer would be
    // freed before menuHeap is destroyed. Resetting a manager that a test already reset does
    // nothing.
    void TearDown() override {
        manager.reset();
        menuHeap.Release();
    }
    // The world build and the start of the game: every resident operator exists.
    void StartGame() {
        manager->Initialize(&menuHeap, nullptr);
        manager->CreateResidentOperators();
        manager->EnterGame();
    }
    FakeCommon* Common() const { return static_cast<FakeCommon*>(manager->GetCommonOperator()); }
    // Unchecked cast: T must be the type FakeFactory makes for this slot. An empty slot gives
    // null.
    template <class T>
    T* Slot(zk_int32 slot) const {
        return static_cast<T*>(manager->GetOperator(slot));
    }

    RegularHeapMemory menuHeap{26};
    zk_uint32 menuFreeAtStart = 0;
    // Declared ahead of factory and manager, so it is destroyed after them and can still take the
    // "destroy" entries.
    Record record;
    FakeFactory factory{&record};
    RecordingHost host;
    std::unique_ptr<FeManager> manager;

private:
    std::unique_ptr<unsigned char[]> m_block;
};

TEST_F(FeManagerTest, HeapsAreBlocksOfTheMenuHeapAndAllComeBack) {
    StartGame();
    FeHeapSet* heaps = GetFeHeapSet();
    ASSERT_NE(heaps, nullptr);
    const struct {
        BiHeapMemory& heap;
        const char* name;
        zk_uint32 size;
    } expected[] = {{heaps->GetLaunchSystem(), "FeLaunchSystem", 0xC6000},
                    {heaps->GetDynamicSystem(), "FeDynamicSystem", 0x124000},
                    {heaps->GetDynamicResource(), "FeDynamicResource", 0xB8000}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.heap.GetName(), row.name);
        EXPECT_EQ(row.heap.GetParent(), &menuHeap);
        // The heap's own bookkeeping may cost up to 0x100 bytes of its block: for FeLaunchSystem
        // the usable size has to lie between 0xC5F00 and 0xC6000.
        EXPECT_GE(row.heap.GetTotalSize() + 0x100, row.size);
        EXPECT_LE(row.heap.GetTotalSize(), row.size);
        // Registered with the heap manager: a block of it is found to belong to it.
        void* block = row.heap.Allocate(64);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(ZKKR::GetHeapManager()->FindAreaOwner(block), row.heap.GetAllocator());
        row.heap.Free(block);
    }
    EXPECT_NE(heaps->GetResourceBackAllocator(), nullptr);
    // Resident operators live on the launch heap, menu operators on the dynamic system heap.
    EXPECT_EQ(record.allocators[FeOperatorSlot::kCommon], heaps->GetLaunchAllocator());
    // Repeated opening and closing would pile up any memory an operator leaves behind; the used
    // size of 0 checked below rules that out.
    for (zk_int32 cycle = 0; cycle < 100; ++cycle) {
        manager->OpenInGameMenu();
        manager->CloseInGameMenu();
    }
    // The record still holds the allocator from the latest creation of slot 5, so it can be
    // checked although the menu is closed.
    EXPECT_EQ(record.allocators[5], heaps->GetDynamicSystemAllocator());
    EXPECT_EQ(heaps->GetDynamicSystem().GetUsedSize(), 0u);
    manager.reset();
    EXPECT_EQ(GetFeHeapSet(), nullptr);
    EXPECT_EQ(menuHeap.GetFreeSize(), menuFreeAtStart);
}

TEST_F(FeManagerTest, TheMessageTextsLiveOnTheLaunchHeapForTheLifeOfTheManagerThatMadeThem) {
    ZKTest::FmgFileSource source;
    // One file per resident category, each holding message 1, so that the loaded count can reach
    // kResidentCategoryCount.
    for (zk_int32 category = 0; category < FeMessageRepository::kResidentCategoryCount; ++category)
        source.files[std::u16string(u"menu:/Text/English/") + MessageCategoryName(category) + u".fmg"] =
            ZKTest::WriteFmg({{1, u"text"}});
    // Has to come before Initialize, which is the call that builds the repository and reads the
    // texts.
    manager->SetTextFileSource(&source);
    EXPECT_EQ(manager->GetMessageRepository(), nullptr);
    manager->Initialize(&menuHeap, nullptr);
    FeMessageRepository* texts = manager->GetMessageRepository();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(FeMessageRepository::Current(), texts);
    EXPECT_EQ(texts->CountLoadedCategories(), FeMessageRepository::kResidentCategoryCount);
    // Asking for the owner of the object's own address shows that the repository itself, not just
    // its data, was placed on the launch heap.
    EXPECT_EQ(ZKKR::GetHeapManager()->FindAreaOwner(texts), GetFeHeapSet()->GetLaunchAllocator());
    {
        // A second manager, never given heaps of its own, goes first: the texts and heaps stay.
        FeManager other;
        // Heaps and texts already exist, so this manager takes no ownership. Its destructor runs
        // at the closing brace, while the first manager is still alive.
        other.Initialize(&menuHeap, nullptr);
        EXPECT_EQ(other.GetMessageRepository(), nullptr);
    }
    EXPECT_EQ(FeMessageRepository::Current(), texts);
    ASSERT_NE(GetFeHeapSet(), nullptr);
    EXPECT_EQ(std::u16string(GetMessageText(0, 1)), u"text");
    manager.reset();
    EXPECT_EQ(FeMessageRepository::Current(), nullptr);
    EXPECT_EQ(GetFeHeapSet(), nullptr);
    EXPECT_EQ(menuHeap.GetFreeSize(), menuFreeAtStart);
}

TEST_F(FeManagerTest, TheIconManagerLivesOnTheLaunchHeapForTheLifeOfTheManagerThatMadeIt) {
    manager->Initialize(&menuHeap, nullptr);
    FeIconTexManager* icons = FeIconTexManager::Get();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(ZKKR::GetHeapManager()->FindAreaOwner(icons), GetFeHeapSet()->GetLaunchAllocator());
    {
        // Destroyed at the end of this scope; the icon manager must survive it, since it belongs
        // to the first manager.
        FeManager other;
        other.Initialize(&menuHeap, nullptr);
    }
    EXPECT_EQ(FeIconTexManager::Get(), icons);
    manager.reset();
    EXPECT_EQ(FeIconTexManager::Get(), nullptr);
    EXPECT_EQ(menuHeap.GetFreeSize(), menuFreeAtStart);
}

TEST_F(FeManagerTest, AnAreasTalkTextsAreHeldFromItsLoadToItsRelease) {
    // Each byte of the area id is one field of the file name: 0x0A is 10, 0x02 is 2 and the last
    // two are 0, which leads to the talk file named below.
    constexpr zk_int32 kArea = 0x0A020000;  // m10_02_00_00
    EXPECT_FALSE(manager->LoadMapTexts(kArea)) << "no repository before Initialize";
    EXPECT_FALSE(manager->ReleaseMapTexts(kArea));
    ZKTest::FmgFileSource source;
    source.files[u"map:/Menu/Text/English/talk/m10_02_00_00.fmg"] = ZKTest::WriteFmg({{10000, u"line"}});
    manager->SetTextFileSource(&source);
    manager->Initialize(&menuHeap, nullptr);
    FeMessageRepository* texts = manager->GetMessageRepository();
    ASSERT_NE(texts, nullptr);
    EXPECT_TRUE(manager->LoadMapTexts(kArea));
    // Loads are not counted: the second one is refused, so a single release ends the hold and a
    // further release answers false.
    EXPECT_FALSE(manager->LoadMapTexts(kArea)) << "held already";
    EXPECT_EQ(std::u16string(texts->GetTalkText(kArea, 10000)), u"line");
    EXPECT_TRUE(manager->ReleaseMapTexts(kArea));
    EXPECT_FALSE(manager->ReleaseMapTexts(kArea));
    // A missing text comes back as a single space, not as null, so the result can be turned into a
    // string without a check.
    EXPECT_EQ(std::u16string(texts->GetTalkText(kArea, 10000)), u" ") << "no slot holds the area";
}

TEST_F(FeManagerTest, OnlyTheManagerThatCarvedTheHeapsGivesThemBack) {
    StartGame();
    FeHeapSet* heaps = GetFeHeapSet();
    ASSERT_NE(heaps, nullptr);
    {
        // Covers a destructor without any Initialize, next to one whose Initialize found the heaps
        // already carved. Neither may free the set.
        FeManager neverInitialised;
        FeManager second;
        second.Initialize(&menuHeap, nullptr);
    }
    EXPECT_EQ(GetFeHeapSet(), heaps);
    // TearDown still destroys this manager afterwards, so destruction has to cope with heaps that
    // are already gone.
    manager->Finalize();
    EXPECT_EQ(GetFeHeapSet(), nullptr);
    EXPECT_EQ(menuHeap.GetFreeSize(), menuFreeAtStart);
}

TEST_F(FeManagerTest, WithoutMenuHeapNothingIsCarvedAndSlotsStayEmpty) {
    manager->Initialize(nullptr, nullptr);
    manager->CreateResidentOperators();
    EXPECT_EQ(GetFeHeapSet(), nullptr);
    EXPECT_EQ(manager->GetCommonOperator(), nullptr);
    // Not even slot 1, which Initialize otherwise creates, was requested from the factory: without
    // heaps there is no allocator to build an operator on.
    EXPECT_TRUE(record.calls.empty());
}

TEST_F(FeManagerTest, OperatorsAreDrivenSlotBySlotAndReleasedByPhase) {
    manager->Initialize(&menuHeap, nullptr);
    // Slot 1 is the one operator that exists before the residents are made, and it gets two
    // updates within Initialize itself.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"1:create", "1:Update", "1:Update"}));
    record.calls.clear();
    manager->CreateResidentOperators();
    manager->EnterTitle(0);
    EXPECT_TRUE(manager->IsTitleActive());
    // Entering the game is what drops the title operator; the title phase has no separate leave
    // call here.
    manager->EnterGame();
    EXPECT_EQ(manager->GetOperator(FeOperatorSlot::kTitle), nullptr);
    EXPECT_FALSE(manager->IsTitleActive());
    record.calls.clear();
    manager->Update(0.0f);
    // Updates run in ascending slot order, and the empty slots are skipped.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"0:Update", "1:Update", "2:Update", "3:Update"}));
    manager->SwitchMenuOperator(FeMenuKind::kEndroll);
    record.calls.clear();
    // The current kind recreates nothing.
    manager->SwitchMenuOperator(FeMenuKind::kEndroll);
    EXPECT_TRUE(record.calls.empty());
    manager->ReleaseForTitle();
    // The now-loading and common operators refuse to be released.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"0:destroy", "3:destroy", "8:destroy"}));
    EXPECT_NE(manager->GetCommonOperator(), nullptr);
    EXPECT_EQ(manager->GetCurrentMenuKind(), FeMenuKind::kNone);
}

TEST_F(FeManagerTest, LayersTakeTheHighestOperatorAndSkipTheTopmost) {
    StartGame();
    Slot<Fake<FeOperatorFrontendBase>>(FeOperatorSlot::kFrontend)->topLayer = 4;
    Common()->topLayer = FeManager::kTopmostLayer;
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetTopLayer(), FeManager::kTopmostLayer);
    // With the topmost layer left out the common fake answers 1, so the highest is the front end's
    // 4 and the next free layer is 4 + 1 = 5.
    EXPECT_EQ(manager->GetNextLayer(), 5);
    manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0);
    // A new window is placed on that next layer, above the ordinary scenes, and not above the
    // topmost one.
    EXPECT_EQ(Common()->lastRequest.layer, 5);
}

TEST_F(FeManagerTest, DefaultsWithoutOperators) {
    // Without a common operator the request fails with 0 and uses up no serial, which is why 0 can
    // serve as "no window".
    EXPECT_EQ(manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0), 0);
    EXPECT_EQ(manager->GetRequestSerial(), 0);
    EXPECT_TRUE(manager->IsCommonSelectWindowClosed(0));
    EXPECT_FALSE(manager->IsCommonSelectWindowOpen(0));
    // 3 is the manager's own answer when there is no window to ask; the fake's result would be 1.
    EXPECT_EQ(manager->GetCommonSelectResult(0), 3);
    EXPECT_TRUE(manager->IsCautionWindowWaiting());
    EXPECT_FALSE(manager->IsSubSelectWindowClosed());
    EXPECT_EQ(manager->GetBossGaugeCount(), 0);
    StartGame();
    EXPECT_EQ(manager->GetBossGaugeCount(), 3);
}

// The common operator has one select window, so a newer request takes it over. The manager
// compares serials to keep the older caller from reading the newer window's state or result as its
// own.
TEST_F(FeManagerTest, AnOlderSerialAnswersClosedWhileANewerWindowIsUp) {
    StartGame();
    const zk_int32 first = manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(manager->IsCommonSelectWindowOpen(first));
    const zk_int32 second = manager->OpenCommonSelectWindow({0, 3}, {0, 4}, 0, 0);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(manager->IsCommonSelectWindowClosed(first));
    EXPECT_FALSE(manager->IsCommonSelectWindowOpen(first));
    EXPECT_EQ(manager->GetCommonSelectResult(first), 3);
    EXPECT_FALSE(manager->IsCommonSelectWindowClosed(second));
    EXPECT_EQ(manager->GetCommonSelectResult(second), 1);
    // Serial 0 is not treated as an outdated request: it answers for whichever window is up now.
    EXPECT_FALSE(manager->IsCommonSelectWindowClosed(0));
}

TEST_F(FeManagerTest, SerialAfterTheLargestPositiveValueIsOne) {
    StartGame();
    zk_int32 serial = 0;
    // Walk the serial up to the largest positive value through the requests' own path.
    for (zk_int32 i = 0; i < 3; ++i) serial = manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0);
    EXPECT_EQ(serial, 3);
    // Jumps to the edge, since reaching it by requests would take about two billion calls. Adding
    // 1 here would overflow a signed value, and 0 already means failure, so the next serial has to
    // be 1.
    manager->SetRequestSerialForTesting(0x7FFFFFFF);
    EXPECT_EQ(manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0), 1);
    EXPECT_EQ(manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0), 2);
}

TEST_F(FeManagerTest, GuardFlagHoldsTheFlagsForOneUpdate) {
    StartGame();
    manager->OpenInGameMenu();
    // 0x1000003 is the busy bit 0x1000000, the in-game menu's 0x2 and the guard 0x1.
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000003u);
    // Closed behind the manager's back, so the flags can change only through UpdateWindowFlags and
    // not through CloseInGameMenu.
    Slot<FakeIngame>(5)->menuOpen = false;
    manager->UpdateWindowFlags();
    // Only the guard goes that frame, though the menu closed.
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000002u);
    manager->UpdateWindowFlags();
    EXPECT_EQ(manager->GetWindowFlags(), 0u);
}

TEST_F(FeManagerTest, InGameMenuOpensOnlyOnceTheFlagsClear) {
    StartGame();
    manager->OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0);
    manager->OpenInGameMenu();
    // The request is dropped before an operator is made, and it is not queued: the menu has to be
    // asked for again once the flags are clear.
    EXPECT_EQ(manager->GetIngameOperator(), nullptr);
    manager->Update(0.0f);
    // The select window's flags go after one update although the fake's select state is still 1;
    // they do not follow the window for as long as it is open.
    EXPECT_EQ(manager->GetWindowFlags(), 0u);
    manager->OpenInGameMenu();
    ASSERT_NE(manager->GetIngameOperator(), nullptr);
    EXPECT_TRUE(Slot<FakeIngame>(5)->menuOpen);
}

TEST_F(FeManagerTest, NpcMenuDuringTheStaffRollIsRefusedWithResult23) {
    StartGame();
    manager->StartEndroll();
    // Busy bit 0x1000000, staff roll 0x10 and guard 0x1. The first update takes away the guard;
    // the second would take the rest if the staff roll were no longer open.
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000011u);
    manager->Update(0.0f);
    manager->Update(0.0f);
    // The running staff roll keeps its flag and the busy bit with it.
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000010u);
    manager->OpenNpcMenu(7);
    EXPECT_EQ(manager->GetNpcMenuResult(), FeManager::kNpcMenuRefused);
    EXPECT_FALSE(manager->IsNpcMenuOpen());
    // A refusal must leave no menu flag behind, or later menu requests would be blocked by a menu
    // that never opened.
    EXPECT_EQ(manager->GetWindowFlags() & FeManager::kMenuFlags, 0u);
    manager->ClearNpcMenuResult();
    manager->Update(0.0f);
    // After the clear and one more update the same request is accepted, without the test closing
    // the staff roll itself.
    manager->OpenNpcMenu(7);
    EXPECT_EQ(manager->GetNpcMenuResult(), 0);
    EXPECT_TRUE(manager->IsNpcMenuOpen());
}

TEST_F(FeManagerTest, MenuOpenLockAndHud) {
    StartGame();
    // Before any lock: releasing answers 0, showing does nothing.
    EXPECT_EQ(manager->ReleaseMenuOpenLock(), 0);
    EXPECT_EQ(manager->GetMenuOpenLockCount(), 0);
    record.calls.clear();
    manager->ShowHud(0x1000);
    EXPECT_TRUE(record.calls.empty());
    // Hiding the HUD also takes a menu-open lock, and showing it gives the lock back, so the two
    // calls have to be paired. The flags reach the front-end operator unchanged: 0x1000 is logged
    // as 4096.
    manager->HideHud(0x1000);
    EXPECT_EQ(manager->GetMenuOpenLockCount(), 1);
    EXPECT_EQ(record.calls.front(), "0:Hide 4096");
    manager->ShowHud(0x1000);
    EXPECT_EQ(manager->GetMenuOpenLockCount(), 0);
    manager->AddMenuOpenLock();
    manager->AddMenuOpenLock();
    // The answer is the number of locks still held: two added, one released, 1 left.
    EXPECT_EQ(manager->ReleaseMenuOpenLock(), 1);
    // A reset drops whatever locks remain, however many were added, and marks the front-end
    // operator for its own reset.
    manager->ResetHud();
    EXPECT_EQ(manager->GetMenuOpenLockCount(), 0);
    EXPECT_TRUE(manager->GetFrontendOperator()->IsResetRequested());
}

TEST_F(FeManagerTest, BannerThreeHidesTheHudOnceUntilTheReset) {
    StartGame();
    const std::string hideAll = "0:Hide " + std::to_string(FeManager::kAllHudSceneFlags);
    // Counts over the whole log, which is not cleared in this test, so the totals are cumulative:
    // 0, then 1, then 2 after the reset.
    const auto hides = [&] { return std::count(record.calls.begin(), record.calls.end(), hideAll); };
    manager->ShowDirectionMessage(2);
    EXPECT_EQ(hides(), 0);
    manager->ShowDirectionMessage(3);
    // The second banner finds the HUD already hidden by the first and sends no further hide.
    // ResetHud arms it again.
    manager->ShowDirectionMessage(3);
    EXPECT_EQ(hides(), 1);
    manager->ResetHud();
    manager->ShowDirectionMessage(3);
    EXPECT_EQ(hides(), 2);
}

TEST_F(FeManagerTest, MenuButtonsStayDeadForTheFrameTheLockDrops) {
    StartGame();
    manager->AddMenuOpenLock();
    // Set once and left on, so the trigger is present in every update below and the lock alone
    // decides when it takes effect.
    host.triggers = 0x10;
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetIngameOperator(), nullptr);
    manager->ReleaseMenuOpenLock();
    // The lock is gone, yet this update still ignores the trigger. That keeps a press meant for
    // whatever held the lock from opening the menu as well; the next update lets it through.
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetIngameOperator(), nullptr);
    manager->Update(0.0f);
    ASSERT_NE(manager->GetIngameOperator(), nullptr);
    EXPECT_TRUE(Slot<FakeIngame>(5)->menuOpen);
    // The same trigger with the menu shown closes it, once the guard has gone.
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetIngameOperator(), nullptr);
    // A different trigger bit opens the same menu in mode 1, which the fake logs as "5:OpenMenu
    // 1".
    host.triggers = 0x20;
    manager->Update(0.0f);
    EXPECT_NE(std::find(record.calls.begin(), record.calls.end(), "5:OpenMenu 1"), record.calls.end());
}

TEST_F(FeManagerTest, SaveErrorsShowAtOnceWithTheReturnToTitle) {
    // Kinds 2, 3, 7, 9 and 10 share message 10002, and 5, 6 and 8 share 10005. Kind 4 shows
    // nothing; its -1 is this table's marker for that and not a message id.
    const struct {
        zk_int32 kind;
        zk_int32 message;
    } cases[] = {{2, 10002}, {3, 10002}, {7, 10002}, {9, 10002}, {10, 10002},
                 {5, 10005}, {6, 10005}, {8, 10005}, {4, -1}};
    StartGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A trip through the title starts each case afresh in the manager. The common operator
        // survives it, so its window state and messages are cleared by hand below.
        manager->ReleaseForTitle();
        manager->EnterTitle(1);
        manager->EnterGame();
        Common()->systemState = FeWindowState::kIdle;
        Common()->systemMessages.clear();
        host.returnsToTitle = 0;
        host.saveErrorKind = c.kind;
        manager->Update(0.0f);
        if (c.message < 0) {
            EXPECT_TRUE(Common()->systemMessages.empty());
            continue;
        }
        ASSERT_EQ(Common()->systemMessages.size(), 1u);
        const FeCommonSelectRequest& shown = Common()->systemMessages[0];
        EXPECT_EQ(shown.message.category, 1);
        EXPECT_EQ(shown.message.id, c.message);
        EXPECT_EQ(shown.option1.category, 0);
        EXPECT_EQ(shown.option1.id, 204);
        EXPECT_EQ(shown.layer, FeManager::kTopmostLayer);
        EXPECT_EQ(host.returnsToTitle, 1);
        // Shown once for this error.
        manager->Update(0.0f);
        EXPECT_EQ(Common()->systemMessages.size(), 1u);
    }
}

TEST_F(FeManagerTest, NetworkErrorsShowFifteenUpdatesLaterWithoutReturnToTitle) {
    const struct {
        zk_int32 kind;
        zk_int32 message;
    } cases[] = {{1, 20004}, {2, 20007}, {3, 20001}, {4, 20006}, {6, 20005}, {7, 20008}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The new manager is built before the assignment destroys the old one, but it is
        // initialised later, in StartGame, when the old heaps are gone, so it carves its own. It
        // also needs the factory and host again, as SetUp wired only the first.
        manager = std::make_unique<FeManager>();
        manager->SetOperatorFactory(&factory);
        manager->SetHost(&host);
        StartGame();
        host.sessionErrorKind = c.kind;
        manager->Update(0.0f);
        // One update above plus fourteen here make fifteen without a message: the first notices
        // the error, and the sixteenth, fifteen updates later, shows it.
        for (zk_int32 frame = 1; frame < 15; ++frame) manager->Update(0.0f);
        EXPECT_TRUE(Common()->systemMessages.empty());
        manager->Update(0.0f);
        ASSERT_EQ(Common()->systemMessages.size(), 1u);
        EXPECT_EQ(Common()->systemMessages[0].message.id, c.message);
        EXPECT_EQ(host.returnsToTitle, 0);
        // Cleared so that the next case's StartGame does not begin with this case's error.
        host.sessionErrorKind = 0;
    }
}

TEST_F(FeManagerTest, ListenerHearsOnlyTheEdgesOfACategory) {
    manager->SetMenuStateCategory(2, true);
    manager->SetMenuStateCategory(2, true);
    manager->SetMenuStateCategory(2, false);
    // Activations are counted: after two "on" calls and one "off" the category is still active,
    // and the listener hears "off" only when the last one goes.
    EXPECT_TRUE(manager->IsMenuStateCategoryActive(2));
    manager->SetMenuStateCategory(2, false);
    // Both 20 and -1 lie outside the category range; they are ignored, with no call to the
    // listener and nothing stored.
    manager->SetMenuStateCategory(20, true);
    manager->SetMenuStateCategory(-1, true);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"2 on", "2 off"}));
    EXPECT_FALSE(manager->IsMenuStateCategoryActive(2));
    EXPECT_FALSE(manager->IsMenuStateCategoryActive(20));
}

TEST_F(FeManagerTest, HudSuppression) {
    // Without a manager nothing is suppressed, even with every condition bit set.
    EXPECT_FALSE(IsHudSuppressed(nullptr, 0xFFFFFFFFu));
    StartGame();
    manager->OpenInGameMenu();
    host.phase = 4;
    host.fade = 1.0f;
    // The third argument of conditions decides: with the menu open, phase 4 and fade 1.0, an empty
    // mask still suppresses nothing, while 0x1 or 0x400 alone is enough.
    EXPECT_FALSE(IsHudSuppressed(manager.get(), 0));
    EXPECT_TRUE(IsHudSuppressed(manager.get(), 0x1));
    EXPECT_TRUE(IsHudSuppressed(manager.get(), 0x400));
    EXPECT_TRUE(IsHudSuppressed(manager.get(), kHudSceneSuppressConditions));
    host.phase = 2;
    host.fade = 0.0f;
    // The menu opened above is still open, so it is not among the scene conditions; phase and fade
    // alone made the difference.
    EXPECT_FALSE(IsHudSuppressed(manager.get(), kHudSceneSuppressConditions));
}

// The eleven tables through a resource manager that hands them over as the loader would.
class FeManagerTablesTest : public FeManagerTest {
protected:
    // The reflection and resource classes are registered before anything looks them up, and the
    // manager receives its resource manager before Initialize, which already asks for the binders
    // and fonts.
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        FeManagerTest::SetUp();
        manager->SetResourceManager(&resources);
    }
    // The base goes first, destroying the manager while resources and the delivered images still
    // exist. Left to member destruction, resources would go before the base fixture's manager.
    void TearDown() override {
        FeManagerTest::TearDown();
        images.clear();
    }
    // Gives the slot's table the rows (each row's data: its id as a float, in seconds).
    void Deliver(zk_int32 slot, const std::vector<zk_uint32>& ids) {
        FeParamTableTest::Rows rows;
        for (zk_uint32 id : ids) {
            const zk_float32 seconds = static_cast<zk_float32>(id);
            // A weapon threshold row holds its five thresholds, a gauge row its fields up to 0x30, a
            // palette row its three colour fields; the others need only the first field.
            const zk_size_t size = slot == FeParamSlot::kWeaponThreshold ? FeParamSlot::kWeaponThresholdRowSize
                                   : slot == FeParamSlot::kHpStSetting   ? FeParamSlot::kHpStSettingRowSize
                                   : slot == FeParamSlot::kColorPalette  ? 12
                                   : slot == FeParamSlot::kLevelUpStatusCalc ? FeParamSlot::kLevelUpStatusCalcRowSize
                                                                         : sizeof(seconds);
            // The row starts zeroed, so fields after the first read as 0; id 40 gives a row whose
            // first field is 40.0.
            std::vector<zk_uint8> data(size);
            std::memcpy(data.data(), &seconds, sizeof(seconds));
            rows.push_back({id, data});
        }
        FeParamTableTest::Deliver(resources, images, slot, rows);
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    // Held by pointer so that each buffer object keeps its address while the vector grows.
    std::vector<std::unique_ptr<ZKTest::Bytes>> images;
};

TEST_F(FeManagerTablesTest, ElevenTablesAreAskedByPhaseAndLookedUpById) {
    manager->Initialize(&menuHeap, nullptr);
    manager->LoadColorParams();
    manager->CreateResidentOperators();
    manager->EnterTitle(0);
    EXPECT_EQ(manager->GetParamTableCount().asked, 3);
    manager->EnterGame();
    manager->LoadParamTables();
    EXPECT_EQ(manager->GetParamTableCount().asked, 11);
    // Asked and loaded are separate counts: a table that was requested has no rows until Deliver
    // plays the loader's part.
    EXPECT_EQ(manager->GetParamTableCount().loaded, 0);
    for (zk_int32 slot = 0; slot < FeParamSlot::kCount; ++slot) Deliver(slot, {1, 2, 40});
    EXPECT_EQ(manager->GetParamTableCount().loaded, 11);
    EXPECT_FLOAT_EQ(manager->GetTimeSettingSeconds(2, 5.0f), 2.0f);
    // Id 3 was not delivered, so the caller's default of 5 seconds comes back; id 2 above gives
    // its own 2.0 instead.
    EXPECT_FLOAT_EQ(manager->GetTimeSettingSeconds(3, 5.0f), 5.0f);
    EXPECT_NE(manager->GetHpStSetting(), nullptr);
    EXPECT_EQ(manager->GetColorSetRow(39), nullptr);
    zk_int32 next = 0;
    EXPECT_NE(manager->GetPluralSelectRow(40, next), nullptr);
    // The next id is the requested one plus 1 whether or not the row exists: 40 gives 41, and the
    // missing 7 gives 8.
    EXPECT_EQ(next, 41);
    EXPECT_EQ(manager->GetPluralSelectRow(7, next), nullptr);
    EXPECT_EQ(next, 8);
    manager->ReleaseForTitle();
    EXPECT_EQ(manager->GetParamTableCount().asked, 0);
    EXPECT_EQ(manager->GetTimeSetting(2), nullptr);
}

TEST_F(FeManagerTablesTest, FourBindersStayLoadedOnTheMenuHeapUntilFinalize) {
    manager->Initialize(&menuHeap, nullptr);
    // Listed in binder index order, which is not the numeric order of the file names.
    const char16_t* paths[] = {u"menu:/02.febnd.dcx", u"menu:/40.febnd.dcx", u"menu:/03.febnd.dcx",
                               u"menu:/18.febnd.dcx"};
    std::vector<ZKTest::Bytes> bytes;
    for (zk_int32 i = 0; i < FeManager::kBinderCount; ++i) {
        SCOPED_TRACE(i);
        const FrontendEx::FexLayoutBndResourceProxy& binder = manager->GetBinder(i);
        EXPECT_EQ(binder.GetMode(), FrontendEx::FexLayoutBndResourceProxy::kModeMemoryOnly);
        ASSERT_NE(binder.GetMemoryResource(), nullptr);
        EXPECT_EQ(binder.GetMemoryResource()->GetPath(), std::u16string(paths[i]));
        EXPECT_FALSE(binder.IsReady());
    }
    EXPECT_FALSE(manager->AreBindersReady());
    for (zk_int32 i = 0; i < FeManager::kBinderCount; ++i) {
        auto* memory = static_cast<MemoryResourceObject*>(manager->GetBinder(i).GetMemoryResource());
        images.push_back(std::make_unique<ZKTest::Bytes>(ZKTest::Bytes(0x1000, static_cast<zk_uint8>(i))));
        ASSERT_TRUE(memory->OnFileRead(images.back()->data(), static_cast<zk_uint32>(images.back()->size())));
        // Reading the data is not enough: a binder counts as ready once its load state says so,
        // and the loader would set that after OnFileRead.
        memory->SetLoadState(kResourceLoadLoaded);
        EXPECT_EQ(memory->GetDataAllocatorOfBlock(), menuHeap.GetAllocator());
    }
    EXPECT_TRUE(manager->AreBindersReady());
    EXPECT_LT(menuHeap.GetFreeSize(), menuFreeAtStart);
    // Destroying the manager must return the binders' data as well as the three heaps for the free
    // size to match.
    manager.reset();
    EXPECT_EQ(menuHeap.GetFreeSize(), menuFreeAtStart);
}

TEST_F(FeManagerTablesTest, TheLanguagesTwoFontSetsAreAskedForWithTheTextsAndLetGoWithThem) {
    const struct {
        const char16_t* path;
        zk_uint32 id;
    } fonts[] = {{u"title:/font/English/FeFont_Small.fontbnd.dcx", 2}, {u"title:/font/English/FeFont_Big.fontbnd.dcx", 3}};
    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<FontBinderFileResourceObject>();
    manager->Initialize(&menuHeap, nullptr);
    ASSERT_NE(manager->GetMessageRepository(), nullptr);
    for (const auto& font : fonts) {
        // Narrows the path character by character for the trace, which works because these paths
        // are plain ASCII.
        SCOPED_TRACE(std::string(font.path, font.path + std::char_traits<char16_t>::length(font.path)));
        auto* binder = static_cast<FontBinderFileResourceObject*>(resources.Find(font.path, cls));
        ASSERT_NE(binder, nullptr);
        EXPECT_EQ(binder->GetFontSetId(), font.id);
        EXPECT_EQ(binder->GetReadFlags(), 0x41u);
        // A count of 1 means the manager is the sole holder, so Finalize alone has to bring it to
        // 0.
        EXPECT_EQ(binder->GetUseCount(), 1u);
    }
    // Not loaded, and no font renderer holds them.
    EXPECT_EQ(manager->GetFontSetCount(), 0);
    manager->Finalize();
    for (const auto& font : fonts) {
        ResourceObject* binder = resources.Find(font.path, cls);
        // The resource manager may have dropped the object already or may still list it unused;
        // both count as let go.
        if (binder != nullptr) EXPECT_EQ(binder->GetUseCount(), 0u);
    }
}

TEST_F(FeManagerTablesTest, WithoutTablesLookupsAnswerNull) {
    zk_int32 next = 0;
    EXPECT_EQ(manager->GetPluralSelectRow(5, next), nullptr);
    // The next id is computed even without a table, so a caller stepping through ids still moves
    // on: 5 gives 6.
    EXPECT_EQ(next, 6);
    EXPECT_FLOAT_EQ(manager->GetTimeSettingSeconds(1, 5.0f), 5.0f);
    EXPECT_FALSE(manager->CollectLoadingDisplayItems().IsLoaded());
}

}  // namespace FeManagerTest
