// The in-game menu's operator inside a running front end: the binders' load order and the busy
// time until the menu scenes exist, opening on the manager's request (and on the pad's menu
// button), the close and open requests of one frame, the force-close watch and its arming frame,
// the scenes' updates while the front end is busy, and the shared gesture and camera operations.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/InGame/FeInGameMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"

namespace FeOperatorIngameTest {

using namespace FeInGameMenuTest;
using Strings = std::vector<std::string>;
// One Update call with this step is one frame, so the tests below count frames, never elapsed
// time.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

// gtest builds a new fixture, and with it a new front end, for each TEST_F. The two tests that
// walk a table of cases make their own IngameFrontEnd inside the loop instead, so that a state set
// by one case can't reach the next.
class FeOperatorIngameTest : public ::testing::Test {
protected:
    // Opens the menu's top select and runs frames until it is shown and the watch is armed.
    FeOperatorIngame* OpenArmed() {
        // This only leaves a request with the operator. The scenes are made in one frame and the
        // top select opens in the next, which is why frames have to run before the menu is shown.
        front.manager.OpenInGameMenu();
        FeOperatorIngame* ingame = front.Ingame();
        if (ingame == nullptr) return nullptr;
        // Two frames are enough when both binders are loaded; the limit of four ends the loop if
        // the watch never arms. The loop can therefore stop for either reason, so the return line
        // asks again and gives null on failure, which callers must assert on.
        for (int frame = 0; frame < 4 && !ingame->IsWatchArmed(); ++frame) front.manager.Update(kFrame);
        return ingame->IsWatchArmed() ? ingame : nullptr;
    }
    IngameFrontEnd front;
};

TEST_F(FeOperatorIngameTest, Binder40LoadsBeforeBinder2AndAnUnloadedBinderKeepsTheOperatorBusy) {
    // Set before the opening, so the operator finds one of its two binders unloaded from its first
    // frame on.
    front.textureBinder.loaded = false;
    front.manager.OpenInGameMenu();
    FeOperatorIngame* ingame = front.Ingame();
    ASSERT_NE(ingame, nullptr);
    // Both loads are already logged before any Update has run: making the operator starts them,
    // not its first frame.
    EXPECT_EQ(Entries("load"), (Strings{"load 40", "load 2"}));
    // The opening waits for the scenes, and the menu counts as open meanwhile.
    EXPECT_TRUE(ingame->IsOpenPending());
    EXPECT_TRUE(front.manager.IsInGameMenuOpen());
    // Several frames pass to show that waiting changes nothing: there is still no scene, and the
    // open count stays 0 because it counts menus shown, not requests.
    for (int frame = 0; frame < 3; ++frame) front.manager.Update(kFrame);
    EXPECT_TRUE(ingame->IsBusy());
    EXPECT_TRUE(front.manager.IsInGameMenuBusy());
    EXPECT_EQ(ingame->GetMenuScene(), nullptr);
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 0);
    front.textureBinder.loaded = true;
    // This single frame sees the binder loaded and makes all three scenes, but doesn't open the
    // menu yet.
    front.manager.Update(kFrame);
    EXPECT_FALSE(ingame->IsBusy());
    ASSERT_NE(ingame->GetMenuScene(), nullptr);
    EXPECT_NE(ingame->GetMenuScene()->GetLayoutScene(), nullptr);
    EXPECT_NE(ingame->GetBackgroundScene()->GetLayoutScene(), nullptr);
    EXPECT_NE(ingame->GetInformationBackgroundScene()->GetLayoutScene(), nullptr);
    // The kept request opens the top select in the next frame.
    front.manager.Update(kFrame);
    EXPECT_TRUE(ingame->IsMenuShown());
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 1);
    EXPECT_TRUE(ingame->GetInGameScene().GetTopSelect().IsActiveNext());
}

TEST_F(FeOperatorIngameTest, ACloseAndAnOpenRequestInOneFrameCloseAndDropBothOpenings) {
    // With this binder missing no opening can be carried out, so both requests are still pending
    // when the close request arrives.
    front.menuBinder.loaded = false;
    front.manager.OpenInGameMenu();
    FeOperatorIngame* ingame = front.Ingame();
    ASSERT_NE(ingame, nullptr);
    // The second opening goes straight to the operator, beside the one the manager has already
    // left there.
    ingame->OpenMenu(FeOperatorIngame::kOpenGesturePage);
    front.manager.RequestInGameMenuClose();
    front.manager.Update(kFrame);
    EXPECT_FALSE(ingame->IsOpenPending());
    front.menuBinder.loaded = true;
    // One frame makes the scenes and a second would carry out a surviving request, so after three
    // a hidden menu means the openings were dropped and not merely late.
    for (int frame = 0; frame < 3; ++frame) front.manager.Update(kFrame);
    ASSERT_EQ(front.Ingame(), ingame);
    EXPECT_NE(ingame->GetMenuScene(), nullptr);
    EXPECT_FALSE(ingame->IsMenuShown());
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 0);
}

TEST_F(FeOperatorIngameTest, AClosedTopSelectWhoseBindersStillLoadDoesNotOpenAfterwards) {
    FeOperatorIngame* ingame = OpenArmed();
    ASSERT_NE(ingame, nullptr);
    // Closing the top select itself, unlike a close through the manager, leaves the operator in
    // place with its scenes, so the pointer stays usable below.
    ingame->GetInGameScene().GetTopSelect().Close();
    front.manager.Update(kFrame);
    ASSERT_FALSE(ingame->IsMenuShown());
    // The next opening's job waits for a binder that is loading again; a close request meanwhile
    // ends it, so the top select never opens.
    front.textureBinder.loaded = false;
    ingame->OpenMenu(FeOperatorIngame::kOpenTopSelect);
    front.manager.Update(kFrame);
    // Makes sure the opening has really become a running job; otherwise the close request would
    // only drop a pending request, which is the previous test's subject.
    ASSERT_TRUE(ingame->IsSceneJobRunning());
    ingame->RequestClose();
    front.manager.Update(kFrame);
    // The binder arrives only after the close has had its frame, so nothing but that close can
    // keep the top select from opening.
    front.textureBinder.loaded = true;
    for (int frame = 0; frame < 3; ++frame) front.manager.Update(kFrame);
    EXPECT_FALSE(ingame->GetInGameScene().GetTopSelect().IsActiveNext());
    EXPECT_FALSE(ingame->IsMenuShown());
}

TEST_F(FeOperatorIngameTest, BothPendingOpeningsLeaveOnlyTheTopSelectsRequest) {
    front.menuBinder.loaded = false;
    front.manager.OpenInGameMenu();
    FeOperatorIngame* ingame = front.Ingame();
    ASSERT_NE(ingame, nullptr);
    ingame->OpenMenu(FeOperatorIngame::kOpenGesturePage);
    // A frame without the binder keeps both requests; neither is lost by waiting.
    front.manager.Update(kFrame);
    front.menuBinder.loaded = true;
    // The first of these two frames makes the scenes, the second opens the menu. The count of 1
    // below shows that the gesture page's request was dropped and not carried out as a second
    // opening.
    front.manager.Update(kFrame);
    front.manager.Update(kFrame);
    EXPECT_TRUE(ingame->GetInGameScene().GetTopSelect().IsActiveNext());
    EXPECT_FALSE(ingame->GetMenuScene()->IsGesturePageOpen());
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 1);
    // Alone, the gesture page's request opens the gesture page.
    front.manager.CloseInGameMenu();
    front.manager.Update(kFrame);
    front.manager.OpenInGameMenuAlt();
    for (int frame = 0; frame < 3; ++frame) front.manager.Update(kFrame);
    // Closing through the manager let the earlier operator go, so it is fetched again here and the
    // old pointer must not be used. The open count belongs to the manager and carries on from 1 to
    // 2.
    ASSERT_NE(front.Ingame(), nullptr);
    EXPECT_FALSE(front.Ingame()->GetInGameScene().GetTopSelect().IsActiveNext());
    EXPECT_TRUE(front.Ingame()->IsGestureMenuOpen());
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 2);
}

TEST_F(FeOperatorIngameTest, EachGameStateTheMenuMustNotStayOverClosesItOnTheFrameAfterArming) {
    struct Case {
        const char* name;
        void (*set)(IngameFrontEnd&);
        // The state comes once the menu is open (a lock held earlier keeps it from opening).
        bool afterOpening;
    };
    // Each entry changes a single condition on an otherwise idle game, so a failure names the
    // condition that was missed.
    const Case cases[] = {
        {"phase 4", [](IngameFrontEnd& f) { f.host.phase = 4; }, false},
        {"cut-scene", [](IngameFrontEnd& f) { f.host.cutscene = true; }, false},
        {"fading", [](IngameFrontEnd& f) { f.host.fadeRunning = true; }, false},
        {"fade value", [](IngameFrontEnd& f) { f.host.fade = 0.25f; }, false},
        {"blocking action", [](IngameFrontEnd& f) { f.world.blocking = true; }, false},
        {"inactive player", [](IngameFrontEnd& f) { f.world.active = false; }, false},
        {"menu-open lock", [](IngameFrontEnd& f) { f.manager.AddMenuOpenLock(); }, true},
    };
    for (const Case& c : cases) {
        IngameFrontEnd f;
        f.manager.OpenInGameMenu();
        ASSERT_NE(f.Ingame(), nullptr) << c.name;
        // Scenes made, then the top select opens; the state holds from the start.
        f.manager.Update(kFrame);
        if (!c.afterOpening) c.set(f);
        f.manager.Update(kFrame);
        // The lock waits until the second frame is over, because a lock held while the request is
        // handled would drop the request and the menu would never be shown.
        if (c.afterOpening) c.set(f);
        ASSERT_NE(f.Ingame(), nullptr) << c.name;
        EXPECT_TRUE(f.Ingame()->IsMenuShown()) << c.name;
        EXPECT_TRUE(f.Ingame()->IsWatchArmed()) << c.name;
        // Shown for exactly that frame: the next closes it and the manager lets the operator go.
        f.world.Take();
        // Frame 1 made the scenes, frame 2 showed the menu and armed the watch, and this third
        // frame is the first in which the armed watch can act.
        f.manager.Update(kFrame);
        EXPECT_EQ(f.Ingame(), nullptr) << c.name;
        EXPECT_FALSE(f.manager.IsInGameMenuOpen()) << c.name;
        const Strings heard = f.world.Take();
        // The log was emptied just before the closing frame, so this counts that frame alone:
        // closing by force saves, and does so once.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "save 10"), 1) << c.name;
        EXPECT_EQ(f.manager.GetInGameMenuOpenCount(), 1) << c.name;
        f.manager.ReleaseMenuOpenLock();
    }
}

TEST_F(FeOperatorIngameTest, AnIdleGameKeepsTheMenuOpenAndAPlayerlessGameDoesNotCloseIt) {
    FeOperatorIngame* ingame = OpenArmed();
    ASSERT_NE(ingame, nullptr);
    front.world.player = false;
    // An inactive player closes the menu in the test above. Here there is no player at all, and
    // the same inactive answer must then be ignored.
    front.world.active = false;
    for (int frame = 0; frame < 5; ++frame) front.manager.Update(kFrame);
    EXPECT_EQ(front.Ingame(), ingame);
    EXPECT_TRUE(ingame->IsMenuShown());
}

TEST_F(FeOperatorIngameTest, ARequestTheGameDoesNotAllowIsDroppedNotKept) {
    struct Case {
        const char* name;
        void (*set)(IngameFrontEnd&);
        void (*clear)(IngameFrontEnd&);
    };
    const Case cases[] = {
        {"no local player", [](IngameFrontEnd& f) { f.world.player = false; },
         [](IngameFrontEnd& f) { f.world.player = true; }},
        {"system messages blocked", [](IngameFrontEnd& f) { f.manager.SetSystemMessageBlocked(true); },
         [](IngameFrontEnd& f) { f.manager.SetSystemMessageBlocked(false); }},
        {"menu-open lock", [](IngameFrontEnd& f) { f.manager.AddMenuOpenLock(); },
         [](IngameFrontEnd& f) { f.manager.ReleaseMenuOpenLock(); }},
    };
    for (const Case& c : cases) {
        IngameFrontEnd f;
        c.set(f);
        f.manager.OpenInGameMenu();
        FeOperatorIngame* ingame = f.Ingame();
        ASSERT_NE(ingame, nullptr) << c.name;
        // The condition holds while the request is handled, and this one frame is enough to drop
        // it.
        f.manager.Update(kFrame);
        EXPECT_FALSE(ingame->IsOpenPending()) << c.name;
        c.clear(f);
        // With the condition gone, three frames would be enough to make the scenes and open the
        // menu, so a request kept by mistake would show up here.
        for (int frame = 0; frame < 3; ++frame) f.manager.Update(kFrame);
        // Whether the operator is still there is left open; if it is, it must not show the menu.
        if (f.Ingame() != nullptr) EXPECT_FALSE(f.Ingame()->IsMenuShown()) << c.name;
        EXPECT_EQ(f.manager.GetInGameMenuOpenCount(), 0) << c.name;
    }
}

TEST_F(FeOperatorIngameTest, TheSettingsQueriesAnswerWithoutTheMenuSceneAndOpenThePagesWithIt) {
    front.menuBinder.loaded = false;
    front.manager.OpenInGameMenu();
    FeOperatorIngame* ingame = front.Ingame();
    ASSERT_NE(ingame, nullptr);
    // No scene: the result is 2, so a caller polling it never waits.
    EXPECT_EQ(ingame->GetGameSettingsResult(), 2);
    EXPECT_EQ(ingame->GetScreenSettingsResult(), 2);
    EXPECT_FALSE(ingame->OpenGameSettingsPage());
    EXPECT_FALSE(ingame->IsGestureMenuOpen());
    front.menuBinder.loaded = true;
    front.manager.Update(kFrame);
    ASSERT_NE(ingame->GetMenuScene(), nullptr);
    EXPECT_EQ(ingame->GetMenuScene()->GetLayoutScene()->GetPriority(), 8);
    EXPECT_EQ(ingame->GetBackgroundScene()->GetLayoutScene()->GetPriority(), 0);
    EXPECT_EQ(ingame->GetInformationBackgroundScene()->GetLayoutScene()->GetPriority(), 0);
    EXPECT_EQ(ingame->GetMenuScene()->GetSettingsState(), 0);
    // Opening the page moves the settings state from 0 to 1 and the result from 2 to 0, so a
    // polling caller sees 0 for as long as the page is open.
    EXPECT_TRUE(ingame->OpenScreenSettingsPage());
    EXPECT_EQ(ingame->GetMenuScene()->GetSettingsState(), 1);
    EXPECT_TRUE(ingame->GetWarehouse().GetMenuGroup(FeInGameMenuGroupId::kSettingScreen)->IsActiveNext());
    EXPECT_EQ(ingame->GetScreenSettingsResult(), 0);
}

TEST_F(FeOperatorIngameTest, WhileTheFrontEndIsBusyTheScenesRestButTheWatchStillCloses) {
    FeOperatorIngame* ingame = OpenArmed();
    ASSERT_NE(ingame, nullptr);
    // A selection window makes the front end busy: the in-game scene's job is not stepped, so the
    // top select stays though cancelled.
    front.manager.OpenCommonSelectWindow({0, 1}, {0, 2}, 0, 0);
    ASSERT_TRUE(front.manager.IsFrontendBusy());
    ingame->GetInGameScene().GetTopSelect().Close();
    front.manager.Update(kFrame);
    // The job still runs because nobody stepped it, so the cancelled top select hasn't been dealt
    // with.
    EXPECT_TRUE(ingame->IsSceneJobRunning());
    // The watch runs apart from the scenes' job, so a cut-scene still closes the menu and releases
    // the operator in the next frame.
    front.host.cutscene = true;
    front.manager.Update(kFrame);
    EXPECT_EQ(front.Ingame(), nullptr);
}

TEST_F(FeOperatorIngameTest, TheMenuButtonOpensTheTopSelectAndItsCancelClosesAndSaves) {
    front.host.triggers = 0x10;
    front.manager.Update(kFrame);
    // The trigger is held for a single frame; left set, it would look like a new press in each
    // later one.
    front.host.triggers = 0;
    FeOperatorIngame* ingame = front.Ingame();
    ASSERT_NE(ingame, nullptr);
    for (int frame = 0; frame < 3; ++frame) front.manager.Update(kFrame);
    ASSERT_TRUE(ingame->IsMenuShown());
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 1);
    front.world.Take();
    ingame->GetInGameScene().GetTopSelect().OnCancel();
    front.manager.Update(kFrame);
    front.manager.Update(kFrame);
    EXPECT_FALSE(ingame->IsMenuShown());
    EXPECT_EQ(front.manager.GetWindowFlags() & FeManager::kFlagInGameMenu, 0u);
    const Strings heard = front.world.Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "save 10"), 1);
    // A second press opens it again on the same operator.
    front.host.triggers = 0x10;
    // The press and one more frame suffice this time, since the scenes exist already and only the
    // opening is left to do.
    front.manager.Update(kFrame);
    front.host.triggers = 0;
    front.manager.Update(kFrame);
    EXPECT_EQ(front.Ingame(), ingame);
    EXPECT_TRUE(ingame->IsMenuShown());
    EXPECT_EQ(front.manager.GetInGameMenuOpenCount(), 2);
}

TEST_F(FeOperatorIngameTest, UnloadClosesAShownMenuOnceAndReleasesBothBinders) {
    FeOperatorIngame* ingame = OpenArmed();
    ASSERT_NE(ingame, nullptr);
    front.world.Take();
    Log().clear();
    // No Update follows: the manager closes the menu, saves and releases the binders within this
    // call. The release order, 2 then 40, is the reverse of the load order.
    front.manager.CloseInGameMenu();
    EXPECT_EQ(front.Ingame(), nullptr);
    const Strings heard = front.world.Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "save 10"), 1);
    EXPECT_EQ(Entries("release"), (Strings{"release 2", "release 40"}));
}

TEST_F(FeOperatorIngameTest, UnloadWithoutMenuScenesOnlyLetsTheBindersGo) {
    front.menuBinder.loaded = false;
    // Installs the operator without asking for an opening. No menu was shown, so Unload has
    // nothing to save and the world hears nothing.
    front.manager.UseIngameOperator();
    ASSERT_NE(front.Ingame(), nullptr);
    front.world.Take();
    front.Ingame()->Unload();
    EXPECT_EQ(front.world.Take(), Strings{});
    EXPECT_EQ(Entries("release").size(), 2u);
}

TEST(FeInGameMenuSharedTest, GestureSlotsZeroToSevenOnlyAndTheCameraOnlyWithACameraManager) {
    RecordingWorld world;
    // A slot's gesture is 44 plus its index: 0 gives 44 and 7 gives 51, while -1 and 8 are
    // refused. FePlayGesture passes its number on unchanged, as 90 shows.
    for (zk_int32 index : {-1, 0, 7, 8}) FePlayGestureSlot(world, index);
    FePlayGesture(world, 90);
    EXPECT_EQ(world.Take(), (Strings{"gesture slot 44", "gesture slot 51", "gesture 90"}));
    world.player = false;
    FePlayGestureSlot(world, 1);
    FePlayGesture(world, 3);
    EXPECT_EQ(world.Take(), Strings{});
    // Handle 0 means no camera was given. That is also why ending handle 0 further down logs
    // nothing although a camera manager is there by then.
    EXPECT_EQ(FeRequestMenuCamera(world), 0);
    FeEndMenuCamera(world, 5);
    EXPECT_EQ(world.Take(), Strings{});
    world.camera = true;
    world.cameraHandle = 12;
    EXPECT_EQ(FeRequestMenuCamera(world), 12);
    FeEndMenuCamera(world, 0);
    FeEndMenuCamera(world, 12);
    EXPECT_EQ(world.Take(), (Strings{"camera 7", "camera end 12"}));
}

}  // namespace FeOperatorIngameTest
