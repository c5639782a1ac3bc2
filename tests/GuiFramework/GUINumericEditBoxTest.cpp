// The numeric edit box on a scripted system ("EDIT" font 12 high, margins 2): its spin area and
// cursors, typing and Enter, Up and Down, the wheel's arming, drags in notches and the hold's
// auto-repeat rows, first on the spin state with scripted frame times, then through the system's
// pointer and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiNumericEditBoxTests {

using namespace GuiFramework;
// Equality on this type compares whole rectangles in left, top, right, bottom order, as in the
// spin area check {88, 0, 100, 20}.
typedef TGUI_RECT<zk_int32> Rect;
// The test receiver writes into a log of this type, and the fixture takes the number of entries as
// the number of value signals delivered.
typedef std::vector<std::string> Log;

// --- The spin state alone. ---

TEST(GuiSpinStateTest, DragsStepByTwentyPixelNotchesFromAMovingAnchor) {
    // Move takes the pointer's y, whether auto-repeat is running, and the distance scale in
    // percent. It returns whole notches, positive for upward. The anchor moves only by the notches
    // counted, so the leftover pixels carry into the next move: 65 up from 100 gives 3, the anchor
    // goes to 40 and 5 px remain.
    GUISpinState spin;
    spin.Start(100);
    EXPECT_EQ(spin.Move(80, false, 100), 0) << "exactly 20 is not yet a notch";
    EXPECT_EQ(spin.Move(35, false, 100), 3) << "65 up";
    EXPECT_EQ(spin.anchorY, 40);
    EXPECT_EQ(spin.Move(85, false, 100), -2) << "45 below the anchor";
    EXPECT_EQ(spin.anchorY, 80);
    spin.Start(100);
    EXPECT_EQ(spin.Move(55, false, 100), 2);
    // The anchor follows the notches, not the pointer: two notches of 20 up from 100 leave it at
    // 60 although the pointer is at 55.
    EXPECT_EQ(spin.anchorY, 60) << "40 above the press";
    // A captured pointer far below is held at the 16-bit limit.
    EXPECT_EQ(spin.Move(100000, false, 100), -(32767 - 60) / 20);
    // The clamped position is stored, not the 100000 passed in. The notches come from the same
    // clamped value: (32767 - 60) / 20 is 1635 after truncation.
    EXPECT_EQ(spin.lastY, 32767);
}

// The rows as these tests pin them down: row 0 waits 2 s and needs more than 20 px, row 1 waits
// 0.1 s, row 2 steps every 0.1 s for 20 repeats, row 3 every 0.025 s for 80 repeats, and row 4
// moves four units per repeat. Leaving row 2 also takes more than 40 px from the press point,
// leaving row 3 more than 80.
TEST(GuiSpinStateTest, AHeldPointerRunsTheSpeedRowsInItsDirection) {
    // 30 px up: rows 0 and 1 pass with no step, then row 2 steps once per 0.1 s and stays, since
    // 30 px never exceed its 40.
    GUISpinState spin;
    spin.Start(100);
    EXPECT_EQ(spin.Move(70, false, 100), 1);
    bool autoRepeat = false;
    EXPECT_EQ(spin.Advance(2.0f, 100, autoRepeat), 0);
    EXPECT_FALSE(autoRepeat) << "elapsed must exceed the interval";
    // This brings the elapsed time to 2.0625 s, the first value above row 0's 2 s. The fractions
    // are sixteenths, which a float holds exactly, so the strict comparison is tested without
    // rounding noise.
    EXPECT_EQ(spin.Advance(0.0625f, 100, autoRepeat), 0);
    EXPECT_TRUE(autoRepeat);
    EXPECT_EQ(spin.speedLevel, 1);
    // The time beyond row 0's interval is kept: 0.0625 left over plus 0.0625 makes 0.125, which
    // exceeds row 1's 0.1 s. A reset to zero on the row change would leave the level at 1 here.
    EXPECT_EQ(spin.Advance(0.0625f, 100, autoRepeat), 0);
    EXPECT_EQ(spin.speedLevel, 2);
    zk_int32 total = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const zk_int32 steps = spin.Advance(0.1f, 100, autoRepeat);
        EXPECT_LE(steps, 1);
        total += steps;
    }
    // Forty frames of 0.1 s hold forty repeats, but 0.1 is not exact in binary and the interval
    // must be exceeded, so one repeat may fall into a neighbouring frame.
    EXPECT_NEAR(total, 40, 1);
    EXPECT_EQ(spin.speedLevel, 2);

    // 100 px below: after row 2's 20 repeats 40 steps a second, after row 3's 80 four units at a time.
    spin.Start(0);
    spin.Move(100, false, 100);
    // The flag belongs to the caller and is still true from the first half, so it has to be
    // cleared by hand before a new hold; Start does not receive it.
    autoRepeat = false;
    spin.Advance(2.0625f, 100, autoRepeat);
    spin.Advance(0.0625f, 100, autoRepeat);
    ASSERT_EQ(spin.speedLevel, 2);
    // The pointer is below the press point, so steps are zero or negative. Twenty repeats use up
    // row 2, and 100 px exceed its 40, so the level may rise.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(spin.Advance(0.1f, 100, autoRepeat) <= 0, true);
    EXPECT_EQ(spin.speedLevel, 3);
    // One frame can hold many repeats: 1 s at 0.025 s each is 40, negative because the pointer is
    // below.
    EXPECT_NEAR(spin.Advance(1.0f, 100, autoRepeat), -40, 1);
    while (spin.speedLevel == 3) spin.Advance(0.025f, 100, autoRepeat);
    EXPECT_EQ(spin.speedLevel, 4);
    // Each repeat in row 4 counts four units, so the result divides by four however many repeats
    // fit in the frame.
    EXPECT_EQ(spin.Advance(0.0375f, 100, autoRepeat) % 4, 0);

    // Moving back towards the press point slows it down row by row; 70 px is within row 3's 80.
    EXPECT_EQ(spin.Move(70, true, 100), 1) << "the notches still count (the box ignores them)";
    EXPECT_EQ(spin.speedLevel, 3);
    EXPECT_EQ(spin.elapsed, 0.0f);
    // At 3 px, less than the first 20 px distance, the level could fall to row 0 and its 2 s wait;
    // it stops at row 1 so that a running repeat resumes quickly.
    spin.Move(3, true, 100);
    EXPECT_EQ(spin.speedLevel, 1) << "never below row 1";
}

TEST(GuiSpinStateTest, FiftyPixelsReachFortyStepsASecondButNeverFourUnitsAtATime) {
    GUISpinState spin;
    spin.Start(100);
    spin.Move(50, false, 100);
    bool autoRepeat = false;
    spin.Advance(2.0625f, 100, autoRepeat);
    spin.Advance(0.0625f, 100, autoRepeat);
    for (int i = 0; i < 20; ++i) EXPECT_LE(spin.Advance(0.1f, 100, autoRepeat), 1);
    EXPECT_EQ(spin.speedLevel, 3) << "50 px exceed row 2's 40";
    zk_int32 total = 0;
    for (int i = 0; i < 200; ++i) {
        const zk_int32 steps = spin.Advance(0.025f, 100, autoRepeat);
        // A frame as long as the interval normally holds one repeat, and time carried over can add
        // a second. Four units per repeat would break this bound at once.
        EXPECT_LE(steps, 2) << "one unit per repeat";
        total += steps;
    }
    // 200 frames of 0.025 s are 5 s at 40 steps a second. That is well past row 3's 80 repeats, so
    // only the distance can be holding the level.
    EXPECT_NEAR(total, 200, 2);
    EXPECT_EQ(spin.speedLevel, 3) << "80 repeats done, but 50 px do not exceed row 3's 80";
}

TEST(GuiSpinStateTest, DistancesScaleAndAFrameStepsAtMostAHundredTimes) {
    GUISpinState spin;
    spin.Start(100);
    // At 150 % the first distance grows to 30 px, and the pointer is exactly 30 px from the press
    // point, which is not enough because the distance must be exceeded.
    spin.Move(70, false, 150);
    bool autoRepeat = false;
    spin.Advance(2.0625f, 150, autoRepeat);
    EXPECT_FALSE(autoRepeat) << "30 px do not exceed 20 x 150 %";

    spin.Start(100);
    spin.Move(60, false, 100);
    spin.Advance(2.0625f, 100, autoRepeat);
    spin.Advance(0.0625f, 100, autoRepeat);
    ASSERT_EQ(spin.speedLevel, 2);
    // 50 s would hold about 500 repeats of 0.1 s. The cap keeps one long frame from flooding the
    // value, and clearing the elapsed time keeps the other 400 from arriving in later frames.
    EXPECT_EQ(spin.Advance(50.0f, 100, autoRepeat), 100);
    EXPECT_EQ(spin.elapsed, 0.0f) << "the rest of the frame is dropped";
    EXPECT_EQ(spin.speedLevel, 2) << "40 px do not exceed 40";
    // 41 px now exceed row 2's 40, yet the level stays: Move can only lower it, and raising it is
    // left to Advance.
    spin.Move(59, true, 100);
    EXPECT_EQ(spin.speedLevel, 2) << "moving away keeps the pace";
}

// --- The box. ---

class GuiNumericEditBoxTest : public ::testing::Test {
protected:
    // The receiver classes are registered first because Box() connects to a receiver method by
    // name. The host sits at (50, 40) on the screen, which is the offset behind every screen
    // coordinate used with Pointer().
    GuiNumericEditBoxTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        host = GUINew<GUIWidget>(GUIString(u"host"));
        EXPECT_EQ(host->Create(system->GetRootWindow(), GUIWindowCreateInfo{{50, 40, 450, 340}, GUIWS_TOPLEVEL, 0}), 1);
        receiver = GUINew<ZKTest::GuiTestReceiver>(&log);
        system->Update(1.0f);
    }
    // Releases run from the inside out: boxes, receiver and host go before the system shuts down.
    // The block count is compared last, while the heap member still exists, so a spin state, range
    // data or box left behind fails whichever test leaked it.
    ~GuiNumericEditBoxTest() override {
        boxes.clear();
        receiver.Reset();
        host.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // A box at (10, 20) in the host with a 100 x 20 client (screen 60..160, 60..80) on -1000..1000.
    GUINumericEditBox* Box(GUIRangeDataBase* data = nullptr) {
        if (data == nullptr) data = GUINew<TGUIRangeData<zk_int32>>(1000, -1000, 0, 1, 0, 1.0f);
        // The list holds a reference to each box until teardown, so the raw pointer returned stays
        // usable even after the box is closed or the vector grows.
        boxes.push_back(TGUIObjectPtr<GUINumericEditBox>(
            GUINew<GUINumericEditBox>(host.Get(), data, GUIString(u"number"), GUIWindowCreateInfo{{10, 20, 110, 40}, 0, 0})));
        GUINumericEditBox* box = boxes.back().Get();
        EXPECT_TRUE(box->IsOpen());
        system->Connect(box, &GUINumericEditBox::signalOnValueChanged, receiver.Get(), "OnNothing", 0, 0);
        return box;
    }
    // The cast is unchecked, so this is only for boxes on zk_int32 data; the percent box reads its
    // float value with its own cast.
    static zk_int32 Value(GUINumericEditBox* box) {
        return static_cast<TGUIRangeData<zk_int32>*>(box->GetRangeData())->value;
    }
    static std::u16string Text(GUINumericEditBox* box) {
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        box->GetText(out);
        return std::u16string(out.data(), out.size());
    }
    static GUIKeyEvent Key(zk_uint16 key, zk_uint16 flags = 0) {
        GUIKeyEvent event;
        event.virtualKey = key;
        event.flags = static_cast<zk_uint16>(flags | GUIKeyEvent::kDown);
        return event;
    }
    static GUIKeyEvent Char(zk_wchar c) {
        GUIKeyEvent event;
        event.character = c;
        return event;
    }
    // Coordinates here are local to the box, since these states go straight to its handlers.
    // Pointer() takes screen coordinates instead.
    static GUIPointerState At(zk_int32 x, zk_int32 y, zk_uint32 flags = 0, zk_int16 wheel = 0) {
        GUIPointerState p;
        p.x = x;
        p.y = y;
        p.flags = flags;
        p.wheel = wheel;
        return p;
    }
    // Delivers what is queued; the number of value signals it carried.
    size_t Signals() {
        log.clear();
        system->Update(0.0f);
        return log.size();
    }
    // Runs one frame with this pointer state, so presses, moves and releases come from the system
    // comparing frames, and the capture decides which window gets them.
    void Pointer(zk_int32 x, zk_int32 y, zk_uint32 buttons, zk_float32 seconds) {
        system->pointer.x = x;
        system->pointer.y = y;
        system->pointer.flags = buttons;
        system->Update(seconds);
    }

    ZKTest::GuiTestHeap heap;
    // Must stay below heap, because members are initialised in declaration order and this reads
    // the heap's count before the constructor body creates anything.
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUIWidget> host;
    Log log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver;
    std::vector<TGUIObjectPtr<GUINumericEditBox>> boxes;
};

TEST_F(GuiNumericEditBoxTest, RegistrationAndItsOwnValueSignal) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("GUINumericEditBox");
    ASSERT_EQ(cls, ZKRF::GetRuntimeClassOf<GUINumericEditBox>());
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIEditBox>());
    EXPECT_NE(cls->FindMethod("OnSpinningUpdate"), nullptr);
    EXPECT_EQ(std::string(GUINumericEditBox::signalOnValueChanged.name), "signalOnValueChanged");
    EXPECT_EQ(GUINumericEditBox::signalOnValueChanged.number, 0u);
}

TEST_F(GuiNumericEditBoxTest, CreationReservesTheSpinAreaAndShowsTheValue) {
    GUINumericEditBox* box = Box(GUINew<TGUIRangeData<zk_int32>>(1000, -1000, -42, 1, 0, 1.0f));
    // The area takes the right 12 px of the 100 px client at full height, and the right margin
    // grows by the same 12 so that text does not run under it.
    EXPECT_EQ(box->GetSpinRect(), (Rect{88, 0, 100, 20}));
    EXPECT_EQ(box->GetMarginRight(), 2 + 12);
    EXPECT_EQ(Text(box), u"-42");
    EXPECT_EQ(box->GetNumericState(), 0u);
    EXPECT_EQ(Signals(), 0u) << "showing the value posts nothing";

    // The default size: one "EDIT" line between the margins, 16 high, so the spin area is 9 wide.
    TGUIObjectPtr<GUINumericEditBox> sized(GUINew<GUINumericEditBox>(
        host.Get(), GUINew<TGUIRangeData<zk_float32>>(1.0f, 0.0f, 0.25f, 0.25f, 0.0f, 100.0f), GUIString(u""), 1,
        GUIWS_TRANSPARENT | GUIWS_THINFRAME));
    ASSERT_TRUE(sized->IsOpen());
    // One 12 px line plus the two margins of 2.
    EXPECT_EQ(sized->GetLocalClientRect().Height(), 16);
    EXPECT_EQ(sized->GetSpinRect().Width(), 9);
    // The factor of 100 turns the stored 0.25 into 25, shown with four decimals.
    EXPECT_EQ(Text(sized.Get()), u"25.0000");
    // This box is not in the fixture's list, so the test closes it itself; its reference ends with
    // the test body, before the block count is compared.
    sized->Close();

    TGUIObjectPtr<GUINumericEditBox> bare(GUINew<GUINumericEditBox>(host.Get(), nullptr, GUIString(u"bare"),
                                                                     GUIWindowCreateInfo{{0, 0, 50, 20}, 0, 0}));
    EXPECT_FALSE(bare->IsOpen()) << "no range data, no box";
}

TEST_F(GuiNumericEditBoxTest, CursorsOverTheSpinAreaAndTheText) {
    GUINumericEditBox* box = Box();
    GUIPointerState over = At(95, 5);
    EXPECT_EQ(box->OnMouseMove(&over), 1);
    EXPECT_EQ(box->GetCursorId(), GUINumericEditBox::kSpinCursor);
    GUIPointerState text = At(40, 5);
    box->OnMouseMove(&text);
    EXPECT_EQ(box->GetCursorId(), GUINumericEditBox::kTextCursor);
}

TEST_F(GuiNumericEditBoxTest, TypingAppliesEachChangeAndEnterOrFocusLossRewritesTheText) {
    GUINumericEditBox* box = Box();
    // Removes the shown "0", so that the digits typed next form the number on their own.
    box->SetText(u"", 0);
    box->OnChar(Char(u'1'));
    EXPECT_EQ(Value(box), 1);
    EXPECT_EQ(Signals(), 1u);
    box->OnChar(Char(u'2'));
    EXPECT_EQ(Value(box), 12);
    EXPECT_EQ(Signals(), 1u);
    // The text "12x" still reads as 12, so there is no change to signal. The text is left alone
    // while typing and only tidied on Enter or focus loss.
    box->OnChar(Char(u'x'));
    EXPECT_EQ(Signals(), 0u) << "the value did not change";
    EXPECT_EQ(Text(box), u"12x") << "the typed text stays";
    EXPECT_EQ(box->GetNumericState() & GUINumericEditBox::kEdited, GUINumericEditBox::kEdited);
    box->OnKillFocus();
    EXPECT_EQ(Text(box), u"12");
    EXPECT_EQ(box->GetNumericState() & GUINumericEditBox::kEdited, 0u);

    box->OnChar(Char(u'5'));
    EXPECT_EQ(Value(box), 125);
    box->OnChar(Char(u'0'));
    // 1250 was already clamped to 1000 by the first zero. The text keeps growing past the range
    // while the value stays at the limit.
    box->OnChar(Char(u'0'));
    EXPECT_EQ(Value(box), 1000) << "12500 clamped";
    EXPECT_EQ(Text(box), u"12500");
    box->OnChar(Char(13));
    EXPECT_EQ(Text(box), u"1000");

    GUINumericEditBox* percent = Box(GUINew<TGUIRangeData<zk_float32>>(1.0f, 0.0f, 0.0f, 0.25f, 0.0f, 100.0f));
    percent->SetText(u"37.5", 0);
    percent->OnChar(Char(13));
    EXPECT_EQ(Text(percent), u"37.5000");
    // 37.5 divided by the factor 100 is 0.375, which a float holds exactly, so a plain comparison
    // works.
    EXPECT_EQ(static_cast<TGUIRangeData<zk_float32>*>(percent->GetRangeData())->value, 0.375f);
}

TEST_F(GuiNumericEditBoxTest, UpAndDownStepInsteadOfMovingTheCaret) {
    GUINumericEditBox* box = Box();
    EXPECT_EQ(box->OnKeyDown(Key(GUINumericEditBox::kKeyUp)), 1);
    EXPECT_EQ(Value(box), 1);
    EXPECT_EQ(Text(box), u"1");
    // Ctrl multiplies the step by ten: 1 becomes 11.
    box->OnKeyDown(Key(GUINumericEditBox::kKeyUp, GUIKeyEvent::kCtrl));
    EXPECT_EQ(Value(box), 11);
    box->OnKeyDown(Key(GUINumericEditBox::kKeyDown));
    EXPECT_EQ(Value(box), 10);
    EXPECT_EQ(Signals(), 3u);
    // Written straight into the range data, past the box, so this assignment posts no signal and
    // only the key press after it could.
    static_cast<TGUIRangeData<zk_int32>*>(box->GetRangeData())->value = 1000;
    box->OnKeyDown(Key(GUINumericEditBox::kKeyUp));
    EXPECT_EQ(Signals(), 0u) << "at the maximum nothing changes";
}

TEST_F(GuiNumericEditBoxTest, TheWheelStepsOnlyAfterAPressSinceTheLastFocusLoss) {
    GUINumericEditBox* box = Box();
    GUIPointerState wheel = At(40, 5, 0, 2);
    EXPECT_EQ(box->OnMouseWheel(&wheel), 0);
    EXPECT_EQ(Value(box), 0);
    // The press is in the text, left of the spin area at 88, so arming the wheel does not need a
    // drag.
    GUIPointerState press = At(40, 5, GUIPointerState::kLeft);
    box->OnLButtonDown(&press);
    box->OnLButtonUp(&press);
    EXPECT_EQ(box->OnMouseWheel(&wheel), 1);
    EXPECT_EQ(Value(box), -2) << "the value steps against the wheel";
    // One notch the other way with Ctrl: -1 turns into +10, and -2 becomes 8.
    GUIPointerState fast = At(40, 5, GUIPointerState::kCtrl, -1);
    box->OnMouseWheel(&fast);
    EXPECT_EQ(Value(box), 8);
    box->OnKillFocus();
    EXPECT_EQ(box->OnMouseWheel(&wheel), 0);
    EXPECT_EQ(Value(box), 8);
}

TEST_F(GuiNumericEditBoxTest, ADragThroughTheSystemStepsByNotchesAndAHoldAutoRepeats) {
    GUINumericEditBox* box = Box();
    GUIWindowManager* manager = system->GetWindowManager();
    Pointer(155, 70, 0, 1.0f);
    // The box's client starts at (60, 60) on the screen, so (155, 70) is local (95, 10), inside
    // the spin area. That is why pressY is 10 below.
    Pointer(155, 70, GUIPointerState::kLeft, 0.0f);
    ASSERT_EQ(box->GetNumericState() & GUINumericEditBox::kSpinning, GUINumericEditBox::kSpinning);
    ASSERT_NE(box->GetSpinState(), nullptr);
    EXPECT_EQ(manager->GetCaptureWindow(), box);
    EXPECT_EQ(box->GetSpinState()->pressY, 10);

    log.clear();
    // Local y is now -55, above the box; the move still arrives because the box holds the capture.
    // 65 px from 10 are three notches, which puts the anchor at 10 - 60 = -50.
    Pointer(155, 5, GUIPointerState::kLeft, 0.0f);
    EXPECT_EQ(Value(box), 3) << "65 up";
    EXPECT_EQ(box->GetSpinState()->anchorY, -50);
    // Local y -25 is 25 below the anchor at -50: one notch down, times ten for Ctrl, so 3 becomes
    // -7 and the anchor moves to -30.
    Pointer(155, 35, GUIPointerState::kLeft | GUIPointerState::kCtrl, 0.0f);
    EXPECT_EQ(Value(box), -7) << "one notch down with Ctrl";
    // Without Ctrl at the same place, 5 px from the anchor, there is no notch, so the log keeps
    // its two signals.
    Pointer(155, 35, GUIPointerState::kLeft, 0.0f);
    EXPECT_EQ(log.size(), 2u);

    // Held 30 px above the press point: nothing until 2 s and one row of 0.1 s have passed.
    Pointer(155, 40, GUIPointerState::kLeft, 0.0f);
    const zk_int32 held = Value(box);
    EXPECT_EQ(held, -7);
    Pointer(155, 40, GUIPointerState::kLeft, 2.0f);
    Pointer(155, 40, GUIPointerState::kLeft, 0.0625f);
    Pointer(155, 40, GUIPointerState::kLeft, 0.0625f);
    EXPECT_EQ(Value(box), held);
    EXPECT_EQ(box->GetNumericState() & GUINumericEditBox::kAutoRepeat, GUINumericEditBox::kAutoRepeat);
    for (int frame = 0; frame < 10; ++frame) Pointer(155, 40, GUIPointerState::kLeft, 0.1f);
    // Ten frames of 0.1 s in row 2 give ten single steps, with one of tolerance for the strict
    // interval comparison.
    EXPECT_NEAR(Value(box), held + 10, 1);

    Pointer(155, 40, 0, 0.0f);
    EXPECT_EQ(box->GetNumericState() & (GUINumericEditBox::kSpinning | GUINumericEditBox::kAutoRepeat), 0u);
    EXPECT_EQ(box->GetSpinState(), nullptr);
    EXPECT_EQ(manager->GetCaptureWindow(), nullptr);
    const zk_int32 released = Value(box);
    Pointer(155, 40, 0, 1.0f);
    EXPECT_EQ(Value(box), released) << "no longer connected to the frames";
}

TEST_F(GuiNumericEditBoxTest, WithoutTheCaptureAPressInTheSpinAreaStartsNoDrag) {
    // Both boxes lie at the same place in the host, and the handlers are called directly so that
    // the test chooses which one gets the press.
    GUINumericEditBox* holder = Box();
    GUINumericEditBox* box = Box();
    GUIPointerState press = At(95, 10, GUIPointerState::kLeft);
    holder->OnLButtonDown(&press);
    ASSERT_EQ(system->GetWindowManager()->GetCaptureWindow(), holder);
    EXPECT_EQ(box->OnLButtonDown(&press), 1);
    EXPECT_EQ(box->GetSpinState(), nullptr);
    // The whole state is compared, not one bit, so this also shows that the spinning flag is not
    // set.
    EXPECT_EQ(box->GetNumericState(), GUINumericEditBox::kWheelArmed) << "no drag, but the wheel is armed";
    // 60 px above the press would be three notches if a drag had started, so the value of 0 is a
    // real check.
    GUIPointerState moved = At(95, -50, GUIPointerState::kLeft);
    box->OnMouseMove(&moved);
    EXPECT_EQ(Value(box), 0);
    // Ends the holder's own drag, which began with its press in the spin area.
    holder->OnLButtonUp(&press);
}

TEST_F(GuiNumericEditBoxTest, ABoxDestroyedMidDragFreesItsSpinState) {
    GUINumericEditBox* box = Box();
    GUIPointerState press = At(95, 10, GUIPointerState::kLeft);
    box->OnLButtonDown(&press);
    ASSERT_NE(box->GetSpinState(), nullptr);
    box->Close();
    system->Update(0.5f);
    // Reading the closed box is valid because the fixture's list still holds a reference to it.
    // The spin state must already be gone by now, without waiting for that last reference.
    EXPECT_FALSE(box->IsAlive());
    EXPECT_EQ(box->GetSpinState(), nullptr);
}

}  // namespace GuiNumericEditBoxTests
