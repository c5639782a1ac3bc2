// The soft keyboard: the platform text input first, the edit box as the fallback, the text taken
// back, the fallback's layout on screen-size changes and the name clean-up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Title/Source/Game/Input/AppInputHost.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/Input/GuiStandIn.h"
#include "Title/Source/Game/Input/SoftwareKeyboardStandIn.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/StandIns/InputStandInControls.h"

namespace {

class FakeHost : public AppInputHost {
public:
    bool IsActive() override { return true; }
    bool IsKeyboardPlay() override { return true; }
    void AddSystemMessageListener(AppSystemMessageListener* listener) override { listeners.push_back(listener); }
    void RemoveSystemMessageListener(AppSystemMessageListener* listener) override { std::erase(listeners, listener); }
    void GetScreenSize(zk_int32& w, zk_int32& h) override {
        w = width;
        h = height;
    }
    std::vector<AppSystemMessageListener*> listeners;
    zk_int32 width = 1280, height = 720;
};

class SoftKeyboard : public ::testing::Test {
protected:
    void SetUp() override { ResetInputStandInControls(); }
    void TearDown() override {
        keys.reset();
        EXPECT_EQ(gui().liveWidgets, 0);
        EXPECT_TRUE(host.listeners.empty());
        ResetInputStandInControls();
    }
    static SoftwareKeyboardStandInControl& keyboard() { return GetSoftwareKeyboardStandInControl(); }
    static GuiStandInControl& gui() { return GetGuiStandInControl(); }
    void Make() { keys = std::make_unique<SoftKeyManager>(nullptr, &host); }
    bool PrepareAndShow() { return keys->Prepare({u"Name", 0, 16}, {100, 50, 300, 90}, 16) && keys->Show(); }

    FakeHost host;
    std::unique_ptr<SoftKeyManager> keys;
};

TEST_F(SoftKeyboard, PlatformInputTextIsTakenOnlyAtStatusTwoOrThreeAndTheModeAlwaysReturnsToIdle) {
    struct Case {
        zk_int32 status;
        bool taken;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        Make();
        ASSERT_EQ(host.listeners.size(), 1u);
        ASSERT_TRUE(PrepareAndShow());
        EXPECT_EQ(keys->GetMode(), SoftKeyManager::kPlatformInput);
        EXPECT_FALSE(keys->Prepare({u"Again", 0, 8}, {0, 0, 1, 1}, 8)) << "a request is active";
        keyboard().status = c.status;
        keyboard().enteredText = u"Hero";
        EXPECT_EQ(keys->GetState(), c.status);
        std::u16string text = u"stale";
        EXPECT_EQ(keys->TakeText(text), c.taken) << c.status;
        EXPECT_EQ(text, c.taken ? u"Hero" : u"") << c.status;
        EXPECT_EQ(keys->GetMode(), SoftKeyManager::kIdle);
        EXPECT_EQ(keys->GetState(), -1);
        keys.reset();
        EXPECT_TRUE(host.listeners.empty());
    }
}

TEST_F(SoftKeyboard, FallsBackToAnEditBoxScaledToTheScreen) {
    keyboard().platformShows = false;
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
    EXPECT_EQ(box->GetExStyle(), 0u);
    EXPECT_EQ((std::vector<zk_int32>{box->GetX(), box->GetY(), box->GetWidth(), box->GetHeight()}),
              (std::vector<zk_int32>{150, 75, 300, 60}));
    EXPECT_FLOAT_EQ(box->GetScaleX(), 1.5f);
    EXPECT_EQ(box->GetFont().height, 36);

    host.listeners[0]->OnScreenSizeChanged(1280, 720);
    EXPECT_EQ((std::vector<zk_int32>{box->GetX(), box->GetY(), box->GetWidth(), box->GetHeight()}),
              (std::vector<zk_int32>{100, 50, 200, 40}));

    EXPECT_EQ(keys->GetState(), 0);
    for (char16_t unit : std::u16string(u"Typed\r")) box->OnChar({unit, 0});
    EXPECT_EQ(keys->GetState(), 3);
    std::u16string text;
    EXPECT_TRUE(keys->TakeText(text));
    EXPECT_EQ(text, u"Typed");
    EXPECT_EQ(keys->GetEditBox(), nullptr);
    EXPECT_EQ(gui().liveWidgets, 0);
    EXPECT_FALSE(keys->TakeText(text));
}

TEST_F(SoftKeyboard, AnEditBoxBornWithoutTheAliveBitIsReleasedAndShowFails) {
    keyboard().platformShows = false;
    gui().windowsAlive = false;
    Make();
    EXPECT_FALSE(PrepareAndShow());
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kIdle);
    EXPECT_EQ(gui().liveWidgets, 0);
    // No GUI at all: the same.
    gui().windowsAlive = true;
    gui().hasGui = false;
    EXPECT_FALSE(keys->Show());
    EXPECT_EQ(gui().liveWidgets, 0);
}

TEST_F(SoftKeyboard, CloseDismissesThePlatformInputOrReleasesTheBox) {
    Make();
    ASSERT_TRUE(PrepareAndShow());
    keys->Close();
    EXPECT_EQ(keyboard().dismissCount, 1);
    EXPECT_EQ(keys->GetMode(), SoftKeyManager::kIdle);
    keyboard().platformShows = false;
    ASSERT_TRUE(keys->Show());
    ASSERT_EQ(gui().liveWidgets, 1);
    keys->Close();
    EXPECT_EQ(gui().liveWidgets, 0);
}

TEST(SoftKeyboardNames, NormalizeTrimsCollapsesAndMasks) {
    struct Case {
        std::u16string source, text;
        bool allowed;
    };
    for (const Case& c : {Case{u"  Ab   c  ", u"Ab c", true}, Case{u"a#b", u"a*b", false}, Case{u"    ", u"", true},
                          Case{u"", u"", true}, Case{u"x\u00e9 9", u"x* 9", false}}) {
        std::u16string text = u"old";
        EXPECT_EQ(SoftKeyManager::NormalizeName(c.source, text), c.allowed);
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace
