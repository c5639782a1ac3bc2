// The soft keyboard: the on-screen keyboard first (over the offline platform's scripted gamepad
// text input), the edit box as the fallback, the text taken back, the fallback's layout on
// screen-size changes and the name clean-up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "Title/Source/Game/Input/AppInputHost.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/Input/GuiStandIn.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/Source/TextInput/TextInputModule.h"
#include "Title/StandIns/InputStandInControls.h"
#include "Title/TextInput/ScriptedGamepadKeyboard.h"

namespace {

namespace kbd = ScriptedGamepadKeyboard;
namespace steam = plat::steam::testing;

// Stands in for the application: always active, with a screen size the tests set, and with its
// listeners in the open. Tests can so send a size change themselves and see that the soft keyboard
// has unregistered.
class FakeHost : public AppInputHost {
public:
    bool IsActive() override { return true; }
    bool IsKeyboardPlay() override { return true; }
    void AddSystemMessageListener(AppSystemMessageListener* listener) override { listeners.push_back(listener); }
    // Erases every entry equal to the listener, so one that was added twice is gone after a single
    // removal.
    void RemoveSystemMessageListener(AppSystemMessageListener* listener) override { std::erase(listeners, listener); }
    void GetScreenSize(zk_int32& w, zk_int32& h) override {
        w = width;
        h = height;
    }
    std::vector<AppSystemMessageListener*> listeners;
    zk_int32 width = 1280, height = 720;
};

// Sets up the scripted platform keyboard and a real GUI root window for each test, with the
// on-screen keyboard available by default. Tests start the script again with other settings before
// they call Make.
class SoftKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInputStandInControls();
        kbd::Start();
        RegisterTextInputModule();
        ASSERT_TRUE(system->Initialize({0, 0, 1280, 720}));
        // Publishes the GUI system to the code under test. It is set after
        // ResetInputStandInControls, which would otherwise undo it.
        gui().system = system.Get();
    }
    // The order matters: the manager goes first, while the host and the GUI still exist, so it can
    // close its box and unregister. The GUI system follows, and only then is the heap compared
    // with its starting count.
    void TearDown() override {
        keys.reset();
        EXPECT_EQ(OpenBoxes(), 0);
        EXPECT_TRUE(host.listeners.empty());
        ResetInputStandInControls();
        kbd::Stop();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(guiHeap.BlockCount(), guiBlocksAtStart);
    }
    static GuiStandInControl& gui() { return GetGuiStandInControl(); }
    // The open windows under the GUI's root window.
    int OpenBoxes() const {
        // A closed box can remain among the root's children until the next draw, so open windows
        // are counted instead of taking the size of the list.
        int open = 0;
        for (const auto& child : *system->GetRootWindow()->GetChildren()) open += child.IsValid() && child->IsOpen();
        return open;
    }
    // Turns the stored edges into left, top, width and height, the form the expected values below
    // are written in.
    static std::vector<zk_int32> Rect(const SimpleEditBox* box) {
        const auto& r = box->GetRect();
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    static SoftwareKeyboard::SoftwareKeyboardParam Request(const std::u16string& text, zk_int32 maxLength) {
        SoftwareKeyboard::SoftwareKeyboardParam request;
        request.SetText(text);
        request.SetMaxLength(maxLength);
        return request;
    }
    void Make() { keys = std::make_unique<SoftKeyManager>(nullptr, &host); }
    // The rectangle is given by its edges, so {100, 50, 300, 90} is a box 200 wide and 40 high.
    // Show is skipped when Prepare refuses.
    bool PrepareAndShow() { return keys->Prepare(Request(u"Name", 16), {100, 50, 300, 90}, 16) && keys->Show(); }

    ZKTest::GuiTestHeap guiHeap;
    // Initialised after the heap and before the GUI system, so the count leaves out the system's
    // own blocks. Moving this member below the system would break the check at the end of
    // TearDown.
    zk_uint32 guiBlocksAtStart = guiHeap.BlockCount();
    GuiFramework::TGUIObjectPtr<ZKTest::ScriptedGUISystem> system{GuiFramework::GUINew<ZKTest::ScriptedGUISystem>()};
    FakeHost host;
    std::unique_ptr<SoftKeyManager> keys;
};

TEST_F(SoftKeyboard, KeyboardTextIsTakenOnceTheEntryEndedAndComesBackAsAName) {
    struct Case {
        const char* what;
        kbd::Script script;
        zk_int32 state;
        bool taken;
        std::u16string text;
    };
    // The submitted bytes C3 A9 are one character in UTF-8, so they become a single star. The
    // outer blanks are dropped and the double blank shrinks to one.
    for (const Case& c : {Case{"submitted", kbd::Submitted("  Sir  H\xC3\xA9ro  "), 3, true, u"Sir H*ro"},
                          Case{"dismissed", kbd::Dismissed(), 2, false, u""},
                          Case{"still open", kbd::Overlay(), 0, false, u""}}) {
        kbd::Start(c.script);
        Make();
        ASSERT_EQ(host.listeners.size(), 1u);
        ASSERT_TRUE(PrepareAndShow()) << c.what;
        // The end of the entry arrives as a Steam callback, so the state is read only after the
        // callbacks have run.
        SteamAPI_RunCallbacks();
        EXPECT_EQ(keys->GetMode(), SoftKeyManager::kPlatformInput);
        // A second Prepare is refused while the keyboard is shown, and the results below show that
        // it left the running entry alone.
        EXPECT_FALSE(keys->Prepare(Request(u"Again", 8), {0, 0, 1, 1}, 8)) << "the keyboard is shown";
        EXPECT_EQ(keys->GetState(), c.state) << c.what;
        // Starts with other text to show that TakeText overwrites it in every case: when nothing
        // is taken the result is empty, not the old value.
        std::u16string text = u"stale";
        EXPECT_EQ(keys->TakeText(text), c.taken) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        // Taking the text ends the request whatever came of it; even the entry that is still open
        // leaves the manager idle with state -1.
        EXPECT_EQ(keys->GetMode(), SoftKeyManager::kIdle);
        EXPECT_EQ(keys->GetState(), -1);
        keys.reset();
        EXPECT_TRUE(host.listeners.empty());
    }
}

TEST_F(SoftKeyboard, FallsBackToAnEditBoxScaledToTheScreen) {
    // With this script the platform keyboard does not come up, which is what sends Show to the
    // edit box.
    kbd::Start(kbd::Overlay(false));
    host.width = 1920;
    host.height = 1080;
    Make();
    ASSERT_TRUE(PrepareAndShow());
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kEditBox);
    SimpleEditBox* box = keys->GetEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->HasFocus());
    EXPECT_EQ(box->GetMaximumLength(), 16);
    EXPECT_EQ(box->GetStyle(), 1u);
    EXPECT_EQ(box->GetExtra(), 0u);
    EXPECT_EQ(box->GetParent(), system->GetRootWindow());
    // Layouts are given for a 1280 by 720 screen. At 1920 by 1080 the factor is 1.5, so left 100
    // becomes 150, top 50 becomes 75, and the size 200 by 40 becomes 300 by 60.
    EXPECT_EQ(Rect(box), (std::vector<zk_int32>{150, 75, 300, 60}));
    EXPECT_FLOAT_EQ(box->GetScaleX(), 1.5f);
    EXPECT_EQ(box->GetFont()->height, 36u);

    // The host still reports 1920 by 1080, so the new layout follows the size in the call. It
    // comes from the original rectangle, which is why the exact starting values return.
    host.listeners[0]->OnScreenSizeChanged(1280, 720);
    EXPECT_EQ(Rect(box), (std::vector<zk_int32>{100, 50, 200, 40}));

    EXPECT_EQ(keys->GetState(), 0);
    // The carriage return ends the entry: the state goes from 0 to 3, and the character does not
    // become part of the text.
    for (char16_t unit : std::u16string(u"Typed\r")) box->OnChar(GuiFramework::GUIKeyEvent{0, unit, 0, 0});
    EXPECT_EQ(keys->GetState(), 3);
    std::u16string text;
    EXPECT_TRUE(keys->TakeText(text));
    EXPECT_EQ(text, u"Typed");
    EXPECT_EQ(keys->GetEditBox(), nullptr);
    EXPECT_EQ(OpenBoxes(), 0);
    // The first call closed the box and used up the text, so a second one has nothing to give.
    EXPECT_FALSE(keys->TakeText(text));
}

TEST_F(SoftKeyboard, KeysOfAGuiFrameReachTheFocusedBoxAndTheClosedBoxLeavesItsParent) {
    kbd::Start(kbd::Overlay(false));
    Make();
    ASSERT_TRUE(PrepareAndShow());
    // The characters wait in the GUI system's queue until Update hands them to the focused box,
    // whereas the test above calls the box directly.
    for (char16_t unit : std::u16string(u"Ok\r")) system->keys.push_back(GuiFramework::GUIKeyEvent{0, unit, 0, 0});
    system->Update(0.016f);
    EXPECT_EQ(keys->GetState(), 3);
    std::u16string text;
    ASSERT_TRUE(keys->TakeText(text));
    EXPECT_EQ(text, u"Ok");
    system->Update(0.016f);  // the close is delivered
    ZKTest::RecordingRender render;
    system->Draw(&render);  // and the dead box leaves the root's children
    // Taking the text only closes the box; it takes the Update and the Draw above to remove it
    // from its parent.
    EXPECT_TRUE(system->GetRootWindow()->GetChildren()->empty());
}

TEST_F(SoftKeyboard, WithoutAGuiSystemToHoldTheBoxShowFails) {
    kbd::Start(kbd::Overlay(false));
    // The system pointer is cleared before the manager is made, so the fallback has no root window
    // to put its box under.
    gui().system = nullptr;
    Make();
    EXPECT_FALSE(PrepareAndShow());
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kIdle);
    // No GUI at all: the same.
    gui().system = system.Get();
    // The system has been put back, so the missing GUI alone must be enough to make Show fail.
    gui().hasGui = false;
    EXPECT_FALSE(keys->Show());
    EXPECT_EQ(OpenBoxes(), 0);
}

// The on-screen keyboard can not be closed: Close leaves it shown, and the next Show drops an entry
// that has ended since rather than leaving the keyboard unusable.
TEST_F(SoftKeyboard, CloseLeavesTheKeyboardShownOrReleasesTheBox) {
    Make();
    ASSERT_TRUE(PrepareAndShow());
    keys->Close();
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kIdle);
    // Close resets the manager's mode but not the platform side, so the client goes on reporting
    // the keyboard as shown.
    EXPECT_TRUE(keys->GetKeyboardClient().IsShown());
    EXPECT_EQ(steam::GetGamepadTextInputCalls().show, 1);

    // Still on screen: the fallback box shows instead.
    ASSERT_TRUE(keys->Show());
    // No new Prepare was needed: Show works again with the request given before Close.
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kEditBox);
    ASSERT_EQ(OpenBoxes(), 1);
    keys->Close();
    EXPECT_EQ(OpenBoxes(), 0);

    // Ended since: the keyboard shows again.
    steam::PostGamepadTextInputDismissed(true);
    SteamAPI_RunCallbacks();
    ASSERT_TRUE(keys->Show());
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kPlatformInput);
    // The count goes from 1 to 2 over three calls of Show, so the one that fell back to the box
    // never asked the platform.
    EXPECT_EQ(steam::GetGamepadTextInputCalls().show, 2);
    EXPECT_EQ(keys->GetState(), 0);
}

TEST(SoftKeyboardNames, NormalizeTrimsCollapsesAndMasks) {
    struct Case {
        std::u16string source, text;
        bool allowed;
    };
    // The result tells whether each character was allowed, and the text is written either way:
    // "a#b" gives false and "a*b". Blank or empty input counts as allowed and leaves an empty
    // name.
    for (const Case& c : {Case{u"  Ab   c  ", u"Ab c", true}, Case{u"a#b", u"a*b", false}, Case{u"    ", u"", true},
                          Case{u"", u"", true}, Case{u"x\u00e9 9", u"x* 9", false}}) {
        std::u16string text = u"old";
        EXPECT_EQ(SoftKeyManager::NormalizeName(c.source, text), c.allowed);
        EXPECT_EQ(text, c.text);
    }
    // The one character rule: the zero character passes too.
    struct Char {
        char16_t c;
        bool allowed;
    };
    for (const Char& c : {Char{u'A', true}, Char{u'z', true}, Char{u'5', true}, Char{u' ', true}, Char{u'\0', true},
                          Char{u'#', false}, Char{u'\u00e9', false}, Char{u'\u30a2', false}}) {
        zk_wchar filtered = c.c;
        EXPECT_EQ(SoftKeyManager::FilterChar(filtered), c.allowed) << static_cast<int>(c.c);
        // A refused character is replaced by a star in place, and an allowed one stays as it was.
        EXPECT_EQ(filtered, c.allowed ? c.c : u'*') << static_cast<int>(c.c);
    }
    std::u16string same = u" a  b ";
    // Source and result are the same string here, so the function must not clear its output before
    // it has read the input.
    EXPECT_TRUE(SoftKeyManager::NormalizeName(same, same));
    EXPECT_EQ(same, u"a b");
}

}  // namespace
