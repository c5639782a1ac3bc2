// The manager's requests of the HUD over the real HUD operator: the boss gauge count, the banner
// that hides the HUD until ResetHud, the hide and show flags, the map name, suspension, and the
// conditions the HUD asks IsHudSuppressed with, the windows and their flags, and the time settings.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"

namespace FeManagerRequestsTest {

using Table = FeHudSceneTable;

using Host = FeManagerHostFake;

// The common operator: the requests it is given and the window states tests set.
class FakeCommon : public FeOperatorCommonBase {
public:
    // A copy of the request is kept for the tests to inspect, and state 1 makes the window count
    // as up, which IsFrontendBusy and CloseAllWindows go by. The text pointers in the copy stay
    // valid because the tests pass string literals.
    void OpenSelectWindow(const FeCommonSelectRequest& request) override {
        requests.push_back(request);
        selectState = 1;
    }
    zk_int32 GetSelectState() const override { return selectState; }
    // Closing is counted but leaves selectState alone, so a test that wants the window closed has
    // to set the state itself.
    void CloseSelectWindow() override { ++selectCloses; }
    zk_int32 GetSystemMessageState() const override { return systemState; }
    zk_int32 GetCautionState() const override { return cautionState; }
    void CloseSystemMessageWindow() override { ++systemCloses; }
    bool IsSelectCloseFinished() const override { return closeFinished; }
    void OpenCautionWindow(const zk_wchar* text, const zk_wchar* button, zk_int32 layer) override {
        cautionText = text;
        cautionButton = button;
        cautionLayer = layer;
        cautionState = 1;
    }
    void CloseCautionWindow() override { ++cautionCloses; }
    void ShowHelp(const zk_wchar*, zk_int32 value) override { calls.push_back("ShowHelp " + std::to_string(value)); }
    void UpdateHelp(const zk_wchar*, zk_int32 value) override {
        calls.push_back("UpdateHelp " + std::to_string(value));
    }
    // This answers true and IsDemoTalkIdle answers false, the opposite of what the manager says
    // without a common operator. A test can therefore tell a forwarded answer from a default.
    bool IsHelpShown() const override { return true; }
    void ShowServerMessage(const zk_wchar*, zk_int32 value) override {
        calls.push_back("ShowServerMessage " + std::to_string(value));
    }
    // One more than the text length, so that a forwarded call is told from the manager's default
    // of 0 even for an empty text. For "four" it is 4 + 1 = 5.
    zk_int32 ShowNetworkMessage(const zk_wchar* text) override {
        return static_cast<zk_int32>(std::char_traits<zk_wchar>::length(text)) + 1;
    }
    void ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32) override {
        calls.push_back("ShowDemoTalk " + std::to_string(mapId) + " " + std::to_string(textId));
    }
    bool IsDemoTalkIdle() const override { return false; }
    void CloseDemoTalk() override { calls.push_back("CloseDemoTalk"); }
    std::vector<FeCommonSelectRequest> requests;
    std::vector<std::string> calls;
    bool closeFinished = false;
    // Raw pointers to the caller's text, without a copy. They are good for as long as the literals
    // the tests pass, which is the whole run.
    const zk_wchar* cautionText = nullptr;
    const zk_wchar* cautionButton = nullptr;
    zk_int32 cautionLayer = 0;
    int cautionCloses = 0;
    zk_int32 cautionState = 0;
    zk_int32 selectState = FeWindowState::kIdle;
    zk_int32 systemState = FeWindowState::kIdle;
    int selectCloses = 0;
    int systemCloses = 0;
};

// Slot 0 is the HUD operator over the fakes and slot 2 the fake common operator when asked for;
// every other slot stays empty.
class HudFactory : public FeOperatorFactory {
public:
    // With makeCommon off, the common slot falls through to the second test, fails it because it
    // is not the frontend slot, and gets null like the other slots. The common pointer kept here
    // does not own the operator.
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot == FeOperatorSlot::kCommon && makeCommon) return common = FeOperatorAllocation::New<FakeCommon>(allocator);
        if (slot != FeOperatorSlot::kFrontend || !makeHud) return nullptr;
        return FeOperatorAllocation::New<FeHudOperator>(allocator, &manager, &binder, &world, &scenes, allocator,
                                                        allocator);
    }
    // Both switches are read while the manager creates its operators, so a test has to set them
    // before StartGame. Changing them later has no effect on operators that already exist.
    bool makeHud = true;
    bool makeCommon = false;
    FakeCommon* common = nullptr;
    // The HUD operator is given the addresses of these three fakes, so the factory has to outlive
    // the manager that holds the operator.
    FeHudTest::FakeBinder binder;
    FeHudTest::FakeWorld world;
    FeHudTest::RecordingScenes scenes;
};

// Fixture with a manager on its own menu heap, wired to the fakes but not yet started. Tests
// adjust the factory first and then call StartGame, because the choice of operators and the first
// load request both happen there.
class FeManagerRequests : public ::testing::Test {
protected:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    // The heap lives in a plain 4 MiB block (0x400000 bytes). The factory and host are attached
    // here, before StartGame, since creating the operators already goes through the factory.
    void SetUp() override {
        m_block = std::make_unique<unsigned char[]>(kMenuHeapSize);
        ASSERT_TRUE(menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu"));
        manager = std::make_unique<FeManager>();
        manager->SetOperatorFactory(&factory);
        manager->SetHost(&host);
    }
    // The manager was initialized with menuHeap, so it is destroyed before the heap is released.
    // The block goes last, with the fixture itself; as m_block is declared after menuHeap it is
    // freed before that member's destructor runs, so the release has to happen here.
    void TearDown() override {
        manager.reset();
        menuHeap.Release();
    }
    // Afterwards the HUD operator exists but its scenes do not. They are created by a later Update
    // once the binder reports loaded, which is why most tests call Update(0.1f) straight after
    // this.
    void StartGame() {
        manager->Initialize(&menuHeap, nullptr);
        manager->CreateResidentOperators();
        manager->EnterGame();
    }
    FeHudOperator* Hud() const { return manager->GetHudOperator(); }
    // One count per scene slot, in slot order, so that a whole HUD state can be compared with a
    // single vector. A slot without a scene contributes 0 and looks the same as a scene that is
    // not hidden.
    std::vector<zk_int32> HideCounts() const {
        std::vector<zk_int32> counts;
        for (zk_uint32 slot = 0; slot < Table::kSlotCount; ++slot) {
            const FeSceneBase* scene = Hud()->GetScene(static_cast<zk_int32>(slot));
            counts.push_back(scene != nullptr ? scene->GetHideCount() : 0);
        }
        return counts;
    }

    FeLayoutTestSupport::SystemOnHeap system;
    RegularHeapMemory menuHeap{26};
    // The factory and host are declared before the manager, so they are destroyed after it; the
    // manager keeps pointers to both.
    HudFactory factory;
    Host host;
    std::unique_ptr<FeManager> manager;

private:
    std::unique_ptr<unsigned char[]> m_block;
};

TEST_F(FeManagerRequests, TheBossGaugeCountIsThreeWheneverTheHudOperatorExists) {
    // This holds the scenes back: the binder is asked to load once during StartGame but stays
    // unfinished, so the operator exists without scenes and counts as busy. The gauge count is 3
    // in that state too, so it does not depend on the scenes.
    factory.binder.loaded = false;
    StartGame();
    ASSERT_NE(Hud(), nullptr);
    EXPECT_EQ(factory.binder.loads, 1);
    EXPECT_TRUE(manager->IsAnyOperatorBusy());  // no scenes yet
    EXPECT_EQ(manager->GetBossGaugeCount(), 3);
    factory.binder.loaded = true;
    manager->Update(0.1f);
    EXPECT_FALSE(manager->IsAnyOperatorBusy());
    EXPECT_EQ(Hud()->GetSceneCount(), Table::kSlotCount);
    EXPECT_EQ(manager->GetBossGaugeCount(), 3);
}

TEST_F(FeManagerRequests, WithoutTheHudOperatorTheRequestsAnswerTheirDefaults) {
    factory.makeHud = false;
    StartGame();
    EXPECT_EQ(Hud(), nullptr);
    EXPECT_EQ(manager->GetBossGaugeCount(), 0);
    // The three requests have no operator to go to and must simply do nothing. The checks below
    // confirm that no banner is up and that nothing is left pending as busy.
    manager->ShowDirectionMessage(3);
    manager->ShowMapName(5);
    manager->SuspendOperators();
    EXPECT_FALSE(manager->IsDirectionMessageShown());
    EXPECT_FALSE(manager->IsAnyOperatorBusy());
}

TEST_F(FeManagerRequests, WithoutTheCommonOrHudOperatorEveryWindowAnswersItsDefault) {
    factory.makeHud = false;
    StartGame();
    // 0 is the answer for a window that could not be opened. The first window that does open gets
    // serial 1, so the two cannot be confused.
    EXPECT_EQ(manager->OpenCommonSelectWindowText(u"m", u"b", 0, 0), 0);
    EXPECT_EQ(manager->OpenCommonSelectWindow3Text(u"m", u"a", u"b", 0, 0, 0, 1), 0);
    EXPECT_EQ(manager->OpenCommonSelectWindowSpec({1, 5}, 1), 0);
    EXPECT_EQ(manager->GetRequestSerial(), 0);
    manager->OpenCautionWindow(u"c", u"ok");
    manager->ShowBossGauge(0, 1, 100, 1);
    manager->ShowTalkChoices(0, 0);
    // Serial 0 equals the current request serial here, yet the answer is true: without a common
    // operator there is no window to ask, and code waiting for the close must be able to go on.
    EXPECT_TRUE(manager->IsCommonSelectWindowCloseFinished(0));
    EXPECT_TRUE(manager->IsCautionWindowClosed());
    EXPECT_FALSE(manager->IsCommonHelpShown());
    EXPECT_EQ(manager->ShowNetworkMessage(u"four"), 0);
    EXPECT_TRUE(manager->IsDemoTalkIdle());
    EXPECT_EQ(manager->GetDemoTalkButton(), nullptr);
    EXPECT_EQ(manager->GetDemoTalkText(), nullptr);
    EXPECT_EQ(manager->GetCommonSortScene(), nullptr);
    EXPECT_EQ(manager->GetCommonNumSelectScene(), nullptr);
    EXPECT_EQ(manager->GetCommonLayoutItem(), nullptr);
    EXPECT_EQ(manager->GetCommonLayoutValue8(), nullptr);
    EXPECT_EQ(manager->GetCommonLayoutValue20(), nullptr);
    EXPECT_FALSE(manager->IsTalkChoiceOpen());
    EXPECT_EQ(manager->GetTalkChoiceResult(), 0);
    EXPECT_FALSE(manager->IsAdoptionItemShown());
    EXPECT_EQ(manager->GetLockOnSiteScene(), nullptr);
    EXPECT_FALSE(manager->IsMenuStateCategoryActive(8));
    // Without a game world the free functions find no manager.
    CloseAllWindows();
    EXPECT_TRUE(SetCommonSortTexts(u"t", u"s", 1));
    EXPECT_TRUE(IsCommonSortIdle());
}

// Only a window that is up keeps the front end busy: one that has closed stays in state 4 until it
// opens again, and the game's input and key guides must not wait on it.
TEST_F(FeManagerRequests, OnlyAWindowThatIsUpKeepsTheFrontEndBusy) {
    factory.makeCommon = true;
    StartGame();
    struct Case {
        zk_int32 select, system;
        bool busy;
    };
    // States 1, 2 and 3 count as up, while idle and closed do not. Either window is enough to make
    // the front end busy: in the last case the select window is closed and the system message in
    // state 2 alone gives true.
    for (const Case c : {Case{FeWindowState::kIdle, FeWindowState::kIdle, false}, Case{1, FeWindowState::kIdle, true},
                         Case{2, FeWindowState::kClosed, true}, Case{3, FeWindowState::kIdle, true},
                         Case{FeWindowState::kClosed, FeWindowState::kClosed, false},
                         Case{FeWindowState::kClosed, 2, true}}) {
        // The states are written directly into the fake, so the cases do not depend on how a
        // window gets into them.
        factory.common->selectState = c.select;
        factory.common->systemState = c.system;
        EXPECT_EQ(manager->IsFrontendBusy(), c.busy) << c.select << " " << c.system;
    }
}

TEST_F(FeManagerRequests, TheCommonWindowVariantsBuildTheirRequestsAndForward) {
    factory.makeCommon = true;
    StartGame();
    const zk_int32 one = manager->OpenCommonSelectWindowText(u"Leave?", u"OK", 1, 1);
    const zk_int32 two = manager->OpenCommonSelectWindow3Text(u"Rest?", u"Yes", u"No", 0, 1, 1, 1);
    // The call names just a message and a number. The option text id 100, the number 10 and the
    // second flag 1 checked below are filled in on the way to the operator.
    const zk_int32 spec = manager->OpenCommonSelectWindowSpec({1, 50}, 7);
    // The serial goes up by one for each opened window, whichever variant opened it, so the three
    // calls return 1, 2 and 3.
    EXPECT_EQ(std::vector<zk_int32>({one, two, spec}), std::vector<zk_int32>({1, 2, 3}));
    const std::vector<FeCommonSelectRequest>& sent = factory.common->requests;
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(std::u16string(sent[0].messageText), u"Leave?");
    EXPECT_EQ(std::u16string(sent[0].option1Text), u"OK");
    EXPECT_EQ(sent[0].optionCount, 1);
    // Both trailing arguments were 1, so their sum is 2; if one of them were lost on the way the
    // sum would drop to 1.
    EXPECT_EQ(sent[0].secondFlag + sent[0].frameVariant, 2);
    EXPECT_EQ(std::u16string(sent[1].option2Text), u"No");
    EXPECT_EQ(sent[1].optionCount, 2);
    // The last four arguments were 0, 1, 1 and 1. The three ones arrive in these fields and add up
    // to 3.
    EXPECT_EQ(sent[1].initialCursor + sent[1].cancelAllowed + sent[1].frameVariant, 3);
    EXPECT_EQ(sent[2].message.id, 50);
    EXPECT_EQ(sent[2].option1.id, 100);
    EXPECT_EQ(sent[2].number, 10);
    EXPECT_EQ(sent[2].accent, 7);
    EXPECT_EQ(sent[2].secondFlag, 1);

    // An older serial's window counts as finished closing; the current one asks the window.
    EXPECT_TRUE(manager->IsCommonSelectWindowCloseFinished(one));
    // The fake's closeFinished is still false at this point, so this answer comes from the window
    // itself, unlike the one for the older serial.
    EXPECT_FALSE(manager->IsCommonSelectWindowCloseFinished(spec));
    factory.common->closeFinished = true;
    EXPECT_TRUE(manager->IsCommonSelectWindowCloseFinished(spec));

    // The layer is read before the window opens, because it is the next free one that the caution
    // window is expected to be given.
    const zk_int32 layer = manager->GetNextLayer();
    manager->OpenCautionWindow(u"Careful", u"OK");
    EXPECT_EQ(std::u16string(factory.common->cautionText), u"Careful");
    EXPECT_EQ(factory.common->cautionLayer, layer);
    // Opening put the fake in caution state 1, which reads as waiting and not as closed. The close
    // below is just counted, so the fake stays in that state.
    EXPECT_TRUE(manager->IsCautionWindowWaiting());
    EXPECT_FALSE(manager->IsCautionWindowClosed());
    manager->CloseCautionWindow();
    EXPECT_EQ(factory.common->cautionCloses, 1);

    manager->ShowCommonHelp(u"help", 3);
    manager->UpdateCommonHelp(u"help", 4);
    manager->ShowServerMessage(u"server", 5);
    manager->ShowDemoTalk(10, 20, 1.5f);
    manager->CloseDemoTalk();
    // One list for all five calls checks their order as well as their arguments.
    EXPECT_EQ(factory.common->calls, (std::vector<std::string>{"ShowHelp 3", "UpdateHelp 4", "ShowServerMessage 5",
                                                               "ShowDemoTalk 10 20", "CloseDemoTalk"}));
    EXPECT_TRUE(manager->IsCommonHelpShown());
    EXPECT_EQ(manager->ShowNetworkMessage(u"four"), 5);
    EXPECT_FALSE(manager->IsDemoTalkIdle());
}

TEST_F(FeManagerRequests, GaugesTalkChoicesNoticesAndTheGuideReachTheirHudScenes) {
    StartGame();
    manager->ShowBossGauge(0, 0, 100, 1);  // before the scenes exist: nothing
    manager->Update(0.1f);
    // Gauge indices run from 0 to 2, so 2 is the last valid one. The calls with 3 and -1 around it
    // must be dropped, which the exact list at the end proves: a forwarded one would appear there
    // as an extra entry.
    manager->ShowBossGauge(2, 7, 500, 1);
    manager->ShowBossGauge(3, 7, 500, 1);  // no fourth gauge
    manager->SetBossGaugeValue(2, 250);
    manager->SetBossGaugeValue(-1, 250);
    manager->CloseBossGauge(2);
    // The first argument 0 does not reach the scene as it is: the recorded request is
    // "ShowTalkChoices 202 31". The second argument passes through unchanged.
    manager->ShowTalkChoices(0, 31);
    EXPECT_TRUE(manager->IsTalkChoiceOpen());
    EXPECT_FALSE(manager->IsMenuStateCategoryActive(8)) << "the talk scene holds the choice's category";
    factory.scenes.choiceResult = 2;
    EXPECT_EQ(manager->GetTalkChoiceResult(), 2);
    manager->CloseTalkChoice();
    // The scene records the kind, the count and then the item ids, so this list becomes
    // "ShowAdoptionItem 3 2 1000 2000".
    FeAdoptionItemList items;
    items.kind = 3;
    items.count = 2;
    items.entries[0].itemId = 1000;
    items.entries[1].itemId = 2000;
    manager->ShowAdoptionItem(items);
    EXPECT_TRUE(manager->IsAdoptionItemShown());
    manager->ResetEventMessage();
    manager->ShowGuide(5, 1);
    manager->ShowGuideAlt(6, 0);
    manager->SetGuideRequest(0);
    manager->SetGuideTexts(1);
    manager->CloseGuide();
    EXPECT_EQ(factory.scenes.requests,
              (std::vector<std::string>{"ShowBossGauge 2 7 500 1", "SetBossGaugeValue 2 250", "ShowTalkChoices 202 31",
                                        "CloseTalkChoice", "ShowAdoptionItem 3 2 1000 2000", "ResetEventMessage",
                                        "ShowGuide 5 1", "ShowGuideAlt 6 0", "SetGuideRequest 0", "SetGuideTexts 1",
                                        "CloseGuide"}));
    // The closed gauge is recorded in a separate list, so it does not appear among the requests
    // above.
    EXPECT_EQ(factory.scenes.closed, (std::vector<std::string>{"boss2"}));
}

TEST_F(FeManagerRequests, BannerThreeHidesTheHudUntilResetHud) {
    StartGame();
    manager->Update(0.1f);
    // Asking twice for the same banner must hide the HUD once. The counts are 1 and not 2, so a
    // single reset is enough to bring them back to 0.
    manager->ShowDirectionMessage(3);
    manager->ShowDirectionMessage(3);
    EXPECT_EQ(HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 1));
    // A further update with the banner still up must not raise the counts again.
    manager->Update(0.1f);
    EXPECT_EQ(HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 1));
    // The counts are checked after one more update following the reset, and the scenes must have
    // been reset exactly once.
    manager->ResetHud();
    manager->Update(0.1f);
    EXPECT_EQ(HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 0));
    EXPECT_EQ(factory.scenes.resets, 1);
}

TEST_F(FeManagerRequests, HideHudAndShowHudReachTheHudScenes) {
    StartGame();
    manager->Update(0.1f);
    // With these two flags the talk scene is hidden and the menu-open lock rises to 1, while the
    // backdrop's count stays at 0.
    manager->HideHud(0x200 | 0x1000);
    EXPECT_EQ(Hud()->GetScene(Table::kTalk)->GetHideCount(), 1);
    EXPECT_EQ(Hud()->GetScene(Table::kTalkBackdrop)->GetHideCount(), 0);
    EXPECT_EQ(manager->GetMenuOpenLockCount(), 1);
    manager->ShowHud(0x200 | 0x1000);
    EXPECT_EQ(Hud()->GetScene(Table::kTalk)->GetHideCount(), 0);
    // The count is signed and can go below zero: hiding with these flags left the backdrop at 0,
    // and showing with the same flags lowers it to -1.
    EXPECT_EQ(Hud()->GetScene(Table::kTalkBackdrop)->GetHideCount(), -1);
    EXPECT_EQ(manager->GetMenuOpenLockCount(), 0);
}

TEST_F(FeManagerRequests, AMapNameWaitsForTheHudScenes) {
    factory.binder.loaded = false;
    StartGame();
    // The request arrives while there are no scenes to take it. It is kept through an update
    // without scenes and delivered once, in the update that finds the binder loaded.
    manager->ShowMapName(1200);
    manager->Update(0.1f);
    EXPECT_TRUE(factory.scenes.mapNames.empty());
    factory.binder.loaded = true;
    manager->Update(0.1f);
    EXPECT_EQ(factory.scenes.mapNames, std::vector<zk_int32>{1200});
}

TEST_F(FeManagerRequests, SuspendedOperatorsHideThePlayerHud) {
    StartGame();
    manager->Update(0.1f);
    // The wake signal stays on for the rest of the test, so the HUD leaving below is due to the
    // suspension alone, and it comes back on resuming without a new signal.
    factory.world.wake = true;
    manager->Update(0.1f);
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelAppear);
    // The suspended state is visible at once, but the player group changes its label at the next
    // update.
    manager->SuspendOperators();
    EXPECT_TRUE(Hud()->IsSuspended());
    manager->Update(0.1f);
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelDisappear);
    manager->ResumeOperators();
    manager->Update(0.1f);
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelAppear);
}

TEST_F(FeManagerRequests, NoConditionIsNeverSuppressedAndTheHudAsksWithItsOwnSet) {
    StartGame();
    manager->Update(0.1f);
    struct State {
        const char* name;
        void (*apply)(Host&);
    };
    // Each entry puts a single condition on an otherwise quiet host. The lambdas capture nothing,
    // so they convert to the plain function pointers of State.
    const State states[] = {
        {"returning to the title", [](Host& h) { h.phase = 4; }},
        {"cut-scene", [](Host& h) { h.cutscene = true; }},
        {"fade running", [](Host& h) { h.fadeRunning = true; }},
        {"HUD option off", [](Host& h) { h.hudOption = 2; }},
    };
    for (const State& state : states) {
        Host quiet;
        // The host is assigned in place because the manager holds its address. This also clears
        // the previous entry's condition, so every state is tested on its own.
        host = quiet;
        EXPECT_FALSE(IsHudSuppressed(manager.get(), kHudSceneSuppressConditions)) << state.name;
        state.apply(host);
        // An empty condition set gives false even while the state is on, and with set 0 a null
        // manager is accepted too.
        EXPECT_FALSE(IsHudSuppressed(manager.get(), 0)) << state.name;
        EXPECT_FALSE(IsHudSuppressed(nullptr, 0)) << state.name;
        EXPECT_TRUE(IsHudSuppressed(manager.get(), kHudSceneSuppressConditions)) << state.name;
    }
    // The status messages of the HUD are what asks with that set: a cut-scene holds a new one back.
    host = Host();
    host.cutscene = true;
    // The world goes on reporting this status during the cut-scene. The message is held back and
    // not lost: it appears once, in the first update after the cut-scene ends.
    factory.world.status = {{1, u"cursed", 0}};
    manager->Update(0.1f);
    EXPECT_TRUE(factory.scenes.statusTexts.empty());
    host.cutscene = false;
    manager->Update(0.1f);
    EXPECT_EQ(factory.scenes.statusTexts, std::vector<std::u16string>{u"cursed"});
}

TEST_F(FeManagerRequests, WindowsOpenOnlyWhileTheWindowFlagsAllow) {
    StartGame();
    manager->Update(0.1f);
    manager->OpenPlayerMessageWindow(u"hello");
    EXPECT_TRUE(manager->IsPlayerMessageWindowInMode1());
    // Two bits are set by opening, 0x1000000 and 0x1. Closing takes away the first at once, while
    // 0x1 stays until UpdateWindowFlags runs, which is why 0x1 and then 0 are expected further
    // down.
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000001u);
    EXPECT_EQ(Hud()->GetScene(Table::kPlayerMessageWindow)->GetLayer(), 2);  // the next layer
    manager->OpenSummonSignWindow(u"sign", 0);  // a window is up
    EXPECT_EQ(factory.scenes.summonSigns, 0);
    manager->ClosePlayerMessageWindow();
    EXPECT_FALSE(manager->IsPlayerMessageWindowInMode1());
    EXPECT_EQ(manager->GetWindowFlags(), 0x1u);
    manager->UpdateWindowFlags();
    EXPECT_EQ(manager->GetWindowFlags(), 0u);

    manager->OpenTalk(10, 2000, 3, 4.0f, true);
    EXPECT_EQ(manager->GetWindowFlags(), 0x101u);
    EXPECT_FALSE(manager->IsTalkClosed());
    manager->OpenPlayerMessageWindowMode2(u"rate");  // 0x100 is in the way
    EXPECT_FALSE(manager->IsMessageWindowInMode2());
    // The talk left 0x101. This call clears the 0x1 part and CloseTalk clears 0x100, so both are
    // needed to get back to 0.
    manager->UpdateWindowFlags();
    manager->CloseTalk();
    EXPECT_TRUE(manager->IsTalkClosed());
    EXPECT_EQ(manager->GetWindowFlags(), 0u);
    manager->OpenPlayerMessageWindowMode3(u"rate");
    EXPECT_TRUE(manager->IsMessageWindowInMode3());
    manager->ClosePlayerMessageWindow();
    // Together with the close above this brings the flags back to 0, so the same summon sign
    // request that was refused earlier now goes through.
    manager->UpdateWindowFlags();
    manager->OpenSummonSignWindow(u"sign", 0);
    EXPECT_EQ(factory.scenes.summonSigns, 1);
    EXPECT_EQ(manager->GetWindowFlags(), 0x1000001u);
}

TEST_F(FeManagerRequests, TheTalkBackdropAppearsAndLeavesOnce) {
    StartGame();
    manager->Update(0.1f);
    FeSceneBase* backdrop = Hud()->GetScene(Table::kTalkBackdrop);
    // Leaving is allowed just from a shown backdrop. At rest the label must not change, or a
    // leaving animation would play for something that never appeared.
    manager->HideTalkBackdrop();  // at rest: nothing to leave
    EXPECT_TRUE(backdrop->IsAtLabel(FeSceneBase::kLabelRest));
    manager->ShowTalkBackdrop();
    // 0x200 belongs to the backdrop and 0x1 is the bit that opening a window also sets.
    EXPECT_EQ(manager->GetWindowFlags(), 0x201u);
    EXPECT_TRUE(backdrop->IsAtLabel(FeSceneBase::kLabelAppear));
    manager->HideTalkBackdrop();
    EXPECT_TRUE(backdrop->IsAtLabel(FeSceneBase::kLabelDisappear));
}

TEST_F(FeManagerRequests, WithoutTheTalkSceneTheTalkCountsAsClosed) {
    // Without a HUD operator the talk does not count as closed, but with an operator whose talk
    // scene is absent it does. Code that waits for a talk to end must not hang on a scene that
    // will not come, even after OpenTalk.
    EXPECT_FALSE(manager->IsTalkClosed());  // no HUD operator yet
    factory.binder.missing = {10};
    StartGame();
    manager->Update(0.1f);
    EXPECT_TRUE(manager->IsTalkClosed());
    manager->OpenTalk(10, 2000, 3, 4.0f, true);
    EXPECT_TRUE(manager->IsTalkClosed());
}

TEST_F(FeManagerRequests, AMenuCountsAsOpenForTheHudWindowsAndAnyRaisedLayer) {
    StartGame();
    manager->Update(0.1f);
    EXPECT_FALSE(manager->IsMenuOpen());
    // The summon sign and repatriation windows are asked directly, so the answer changes without
    // an update between. The layer case below differs and needs an Update before each check.
    factory.scenes.summonSignOpen = true;
    EXPECT_TRUE(manager->IsMenuOpen());
    factory.scenes.summonSignOpen = false;
    factory.scenes.repatriationOpen = true;
    EXPECT_TRUE(manager->IsMenuOpen());
    factory.scenes.repatriationOpen = false;
    Hud()->GetScene(Table::kPlayerMessageWindow)->SetLayer(2);
    manager->Update(0.1f);  // the top layer is taken at the update
    EXPECT_TRUE(manager->IsMenuOpen());
    Hud()->GetScene(Table::kPlayerMessageWindow)->SetLayer(0);
    manager->Update(0.1f);
    EXPECT_FALSE(manager->IsMenuOpen());
}

TEST_F(FeManagerRequests, TheTwoOptionAndSimpleSelectionWindowsGoToTheCommonOperator) {
    StartGame();
    EXPECT_EQ(manager->OpenCommonSelectWindow3({1, 10}, {0, 20}, {0, 21}, 1, 2, 1, 1), 0);
    EXPECT_EQ(manager->OpenCommonSelectWindowSimple({1, 10}, 0, 0), 0);
    EXPECT_EQ(manager->GetRequestSerial(), 0);  // no common operator: no serial used
    EXPECT_TRUE(manager->IsCautionWindowClosed());
    manager->CloseSystemMessageWindow();

    // The switch is set before the second StartGame, as that is when the factory is asked for the
    // common operator.
    factory.makeCommon = true;
    // Resetting first destroys the old manager before the new one is constructed; assigning alone
    // would construct the new one while the old still held its operators.
    manager.reset();
    manager = std::make_unique<FeManager>();
    manager->SetOperatorFactory(&factory);
    manager->SetHost(&host);
    StartGame();
    ASSERT_NE(factory.common, nullptr);
    // The four trailing numbers arrive as secondFlag 1, frameVariant 2, initialCursor 1 and
    // cancelAllowed 1. The failed calls on the first manager have no effect on the numbering,
    // which starts at 1.
    const zk_int32 serial = manager->OpenCommonSelectWindow3({1, 10}, {0, 20}, {0, 21}, 1, 2, 1, 1);
    EXPECT_EQ(serial, 1);
    // The simple variant has no options, so its option count is 0, and 3 and 4 arrive as
    // secondFlag and frameVariant.
    EXPECT_EQ(manager->OpenCommonSelectWindowSimple({1, 11}, 3, 4), 2);
    ASSERT_EQ(factory.common->requests.size(), 2u);
    const FeCommonSelectRequest& two = factory.common->requests[0];
    EXPECT_EQ(two.optionCount, 2);
    EXPECT_EQ(two.message.id, 10);
    EXPECT_EQ(two.option1.id, 20);
    EXPECT_EQ(two.option2.id, 21);
    EXPECT_EQ(two.secondFlag, 1);
    EXPECT_EQ(two.frameVariant, 2);
    EXPECT_EQ(two.initialCursor, 1);
    EXPECT_EQ(two.cancelAllowed, 1);
    EXPECT_EQ(two.layer, 2);  // the next layer
    const FeCommonSelectRequest& simple = factory.common->requests[1];
    EXPECT_EQ(simple.optionCount, 0);
    EXPECT_EQ(simple.message.id, 11);
    EXPECT_EQ(simple.secondFlag, 3);
    EXPECT_EQ(simple.frameVariant, 4);

    // For the caution window, states 0 and 3 count as closed, while 1 and 2 still count as open.
    for (const auto& [state, closed] : {std::pair{0, true}, {1, false}, {2, false}, {3, true}}) {
        factory.common->cautionState = state;
        EXPECT_EQ(manager->IsCautionWindowClosed(), closed) << state;
    }
    manager->CloseSystemMessageWindow();
    EXPECT_EQ(factory.common->systemCloses, 1);
}

TEST_F(FeManagerRequests, ClosingEveryWindowClosesOnlyWhatIsOpen) {
    factory.makeCommon = true;
    StartGame();
    manager->Update(0.1f);
    manager->CloseAllWindows();  // nothing open: only what always closes
    EXPECT_EQ(factory.common->selectCloses, 0);
    EXPECT_EQ(factory.common->systemCloses, 0);
    EXPECT_EQ(factory.scenes.closed, (std::vector<std::string>{"boss0", "boss1", "boss2", "mapName"}));

    // The list is emptied so that the second comparison shows what the second CloseAllWindows
    // closed and nothing from the first.
    factory.scenes.closed.clear();
    manager->OpenCommonSelectWindow3({1, 10}, {0, 20}, {0, 21}, 0, 0, 0, 1);
    // The system message is put up by setting its state, while the select window above went
    // through the manager and got state 1 from the fake.
    factory.common->systemState = 1;
    // The flags are refreshed before the player message window is opened, since leftover flags can
    // refuse it, and then there would be nothing to close.
    manager->UpdateWindowFlags();
    manager->OpenPlayerMessageWindow(u"note");
    factory.scenes.bannerShown = true;
    factory.scenes.adoptionShown = true;
    factory.scenes.summonSignOpen = true;
    factory.scenes.summonSignBusy = true;
    factory.common->cautionState = 2;  // confirmed, still disappearing
    manager->CloseAllWindows();
    EXPECT_EQ(factory.common->selectCloses, 1);
    EXPECT_EQ(factory.common->systemCloses, 1);
    EXPECT_EQ(factory.common->cautionCloses, 1);
    EXPECT_EQ(factory.scenes.messageMode, 0);
    EXPECT_EQ(manager->GetWindowFlags() & FeManager::kFlagBusy, 0u);
    // The gauges and the map name are closed again as in the quiet case; the adoption item, the
    // banner and the summon sign are added because they are now up.
    EXPECT_EQ(factory.scenes.closed, (std::vector<std::string>{"adoption", "banner", "boss0", "boss1", "boss2",
                                                               "mapName", "summonSign"}));
}

// With the time-setting table: each row's seconds are its id, so the player HUD shows for 1 s and
// fades for 2 s, and the event message shows for 11 s.
class FeManagerRequestsWithTables : public FeManagerRequests {
protected:
    // The reflection and resource modules are registered before the rest of the setup, and the
    // resource manager is attached after it because the manager is created there.
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        FeManagerRequests::SetUp();
        manager->SetResourceManager(&resources);
    }
    // Builds a parameter table in memory and hands it over as if its file had just been read. The
    // file object is looked up under the manager's own time-setting path, so the manager sees the
    // rows from then on. Id 11 becomes a row of four bytes holding 11.0f.
    void DeliverTimeSettings(const std::vector<zk_uint32>& ids) {
        ZKTest::ParamTableDescription table;
        table.namedRows = false;
        for (zk_uint32 id : ids) {
            ZKTest::ParamTableRow row;
            row.id = id;
            const zk_float32 seconds = static_cast<zk_float32>(id);
            row.data.resize(sizeof(seconds));
            std::memcpy(row.data.data(), &seconds, sizeof(seconds));
            table.rows.push_back(row);
        }
        // The bytes are kept in a member, so the buffer passed to OnFileRead outlives this
        // function.
        image = ZKTest::WriteParamTable(table).bytes;
        ParamFileResourceObject* file =
            resources.GetParamFileResourceObject(FeManager::GetParamPath(FeParamSlot::kTimeSetting), nullptr, 0);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
        // No loader runs in this test, so the loaded state is set by hand.
        file->SetLoadState(kResourceLoadLoaded);
    }
    // The manager holds a pointer to this. The base TearDown destroys the manager before the
    // fixture's members go, so the pointer does not outlive it.
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    ZKTest::Bytes image;
};

TEST_F(FeManagerRequestsWithTables, TheFadeAndTheEventMessageReadTheTimeSettings) {
    StartGame();
    manager->LoadParamTables();
    manager->Update(0.1f);
    manager->ShowEventMessage(u"event");  // the table has not arrived: 5 s
    DeliverTimeSettings({1, 2, 11});
    // The same call now gives 11 s, so the duration is looked up when the message is shown and a
    // table arriving late still takes effect.
    manager->ShowEventMessage(u"event");
    EXPECT_EQ(factory.scenes.eventSeconds, (std::vector<zk_float32>{5.0f, 11.0f}));

    factory.world.wake = true;
    manager->Update(0.1f);
    // The wake signal is dropped after one update so that the shown time can run out. From here
    // 0.75 s is still within the 1 s shown, and 0.75 + 0.5 = 1.25 s is past it.
    factory.world.wake = false;
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelAppear);
    manager->Update(0.75f);
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelAppear);
    manager->Update(0.5f);  // past the shown second
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeHudFade::kLabelFading);
    // 1.5 s is within the 2 s of fading, and the next 0.5 s completes them, so the label changes
    // in that update.
    manager->Update(1.5f);
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeHudFade::kLabelFading);
    manager->Update(0.5f);  // the two seconds of fading are over
    EXPECT_EQ(Hud()->GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelDisappear);
}

// The talk's and its backdrop's window flags go once they are down, so that nothing is left to
// keep the in-game menu from opening after a talk.
TEST_F(FeManagerRequests, TheTalkAndItsBackdropHoldTheirWindowFlagsOnlyWhileUp) {
    StartGame();
    manager->Update(0.1f);
    // Without scenes the talk could not open, so the test stops here instead of failing later on
    // the flags.
    ASSERT_TRUE(Hud()->AreScenesCreated());
    manager->OpenTalk(1, 7, 2, 3.0f, false);
    manager->Update(0.1f);
    EXPECT_NE(manager->GetWindowFlags() & FeManager::kFlagTalk, 0u) << "the talk is open";
    // This makes the scene report the talk as closed without a CloseTalk call. The manager must
    // notice that during the update and drop the flag by itself.
    factory.scenes.talkLine = 0;
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetWindowFlags() & FeManager::kFlagTalk, 0u) << "the talk reported closed";
    manager->ShowTalkBackdrop();
    // Two updates pass with the backdrop up, to show that the flag is kept and is not just left
    // over from the opening call.
    manager->Update(0.1f);
    manager->Update(0.1f);
    EXPECT_NE(manager->GetWindowFlags() & FeManager::kFlagTalkBackdrop, 0u) << "the backdrop opens";
    manager->HideTalkBackdrop();
    EXPECT_NE(manager->GetWindowFlags() & FeManager::kFlagTalkBackdrop, 0u) << "hiding sets it too";
    // After hiding, the flag may last until the updates that follow. The check is for the whole
    // value 0, so the 0x1 bit set by the opening has to be gone as well.
    manager->Update(0.1f);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetWindowFlags(), 0u) << "a closing backdrop holds nothing";
}

}  // namespace FeManagerRequestsTest
