// Buttons and check boxes: clicks through the pointer capture, the posted signal and OnClicked,
// the check box's toggles, self-sizing from the caption and the metrics, and drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIButton.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiButtonTests {

using namespace GuiFramework;
// The tests write rectangles as left, top, right, bottom. The far edges are exclusive, so {100,
// 100, 160, 130} is a window 60 wide and 30 high.
typedef TGUI_RECT<zk_int32> Rect;

// Counts runs of the OnClicked hook apart from the posted signal, which ends up in the fixture's
// log. Comparing the two numbers shows that a click reached both paths equally often.
class CountingButton : public GUIButton {
public:
    CountingButton(GUIWindowBase* parent, const GUIWindowCreateInfo& info) : GUIButton(parent, GUIString(u"OK"), info) {}
    zk_int32 clicks = 0;
    void OnClicked() override { ++clicks; }
};

// The fixture drives a scripted GUI system. Tests either set a pointer state and run a frame
// through Step, or call a control's handlers directly, and then read the button's state, the hook
// counter and the log that the receiver fills.
class GuiButtonTest : public ::testing::Test {
protected:
    // The receiver classes are registered first because Listen connects by method name, as text.
    // The receiver gets the address of log, which is declared before it and so outlives it.
    GuiButtonTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        manager = system->GetWindowManager();
        receiver = GUINew<ZKTest::GuiTestReceiver>(&log);
    }
    // The members' own destructors run after this body, so each counted reference is dropped here
    // by hand. Otherwise windows that are merely still held would show up as extra blocks in the
    // final comparison.
    ~GuiButtonTest() override {
        windows.clear();
        receiver.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // The create info stores 16-bit edges and brace initialisation rejects narrowing, hence the
    // casts. Coordinates must fit in 16 bits, or the window ends up somewhere else.
    static GUIWindowCreateInfo At(Rect r, zk_uint32 style = 0) {
        return GUIWindowCreateInfo{{static_cast<zk_int16>(r.left), static_cast<zk_int16>(r.top),
                                    static_cast<zk_int16>(r.right), static_cast<zk_int16>(r.bottom)},
                                   style,
                                   0};
    }
    // Stores a reference until teardown, so the raw pointer stays usable after the window is
    // closed. The template returns the caller's own type, which lets a test create, keep and
    // assign a control in one expression.
    template <class W>
    W* Keep(W* window) {
        windows.push_back(TGUIObjectPtr<GUIWindowBase>(window));
        return window;
    }
    // Connects the receiver's "OnNothing" to the control's signal.
    void Listen(GUIButtonBase* control) {
        // A fatal assertion returns from Listen alone, so after a failed connect the test body
        // still goes on, and its log checks fail as well.
        ASSERT_EQ(system->Connect(control, &GUIButtonBase::signalOnButtonPressed, receiver.Get(), "OnNothing", 0, 0), 1);
    }
    // One call is one frame. The button flags say what is held during that frame, so a click takes
    // two calls, one with the flag and one without, and a drag repeats the flag in every step.
    void Step(zk_int32 x, zk_int32 y, zk_uint32 buttons = 0) {
        system->pointer.x = x;
        system->pointer.y = y;
        system->pointer.flags = buttons;
        system->Update(1.0f);
    }

    // Must stay the first member: it is built before anything allocates and destroyed after
    // everything else.
    ZKTest::GuiTestHeap heap;
    // Initialised right after heap and before the constructor body, so the system and the receiver
    // are not part of the baseline.
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    GUIWindowManager* manager = nullptr;
    std::vector<std::string> log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver;
    std::vector<TGUIObjectPtr<GUIWindowBase>> windows;
};

constexpr zk_uint32 kButtonTestDown = GUIPointerState::kLeft;

// Runs whole pointer sequences through the system rather than calling handlers. A click needs both
// ends over the button: in the third case the press at (110, 110) survives the trip to (300, 300),
// and the release at (120, 120) counts as one click.
TEST_F(GuiButtonTest, PointerClicksCompleteOnlyWhenReleasedOverTheButton) {
    struct ButtonTestStep {
        zk_int32 x, y;
        zk_uint32 buttons;
    };
    struct Case {
        const char* name;
        std::vector<ButtonTestStep> steps;
        int clicks;
    };
    // The button covers (100, 100) to (160, 130) on the root window.
    const Case cases[] = {
        {"press and release over it", {{110, 110, 0}, {110, 110, kButtonTestDown}, {112, 112, 0}}, 1},
        {"press, move out, release outside", {{110, 110, 0}, {110, 110, kButtonTestDown}, {300, 300, kButtonTestDown}, {300, 300, 0}}, 0},
        {"press, out and back in, release",
         {{110, 110, 0}, {110, 110, kButtonTestDown}, {300, 300, kButtonTestDown}, {120, 120, kButtonTestDown}, {120, 120, 0}},
         1},
        {"pressed elsewhere, released over it", {{300, 300, 0}, {300, 300, kButtonTestDown}, {110, 110, kButtonTestDown}, {110, 110, 0}}, 0},
    };
    for (const Case& c : cases) {
        // A new button per case starts with zero clicks and a clear state, so the expected counts
        // are per case and not running totals.
        CountingButton* button = Keep(GUINew<CountingButton>(system->GetRootWindow(), At(Rect{100, 100, 160, 130})));
        ASSERT_TRUE(button->IsOpen()) << c.name;
        Listen(button);
        log.clear();
        for (const ButtonTestStep& s : c.steps) {
            Step(s.x, s.y, s.buttons);
            // The capture is compared just for steps where the press was accepted. In the last
            // case the press began elsewhere, so the button is not expected to become pressed and
            // the check is skipped.
            if (s.buttons != 0 && button->IsPressed()) EXPECT_EQ(manager->GetCaptureWindow(), button) << c.name;
        }
        EXPECT_EQ(button->clicks, c.clicks) << c.name;
        // Each delivery adds one log line. No further frame runs after the last step, so the
        // signal has to arrive within the same Update that sees the release.
        EXPECT_EQ(log.size(), static_cast<zk_size_t>(c.clicks)) << c.name;
        EXPECT_FALSE(button->IsPressed()) << c.name;
        EXPECT_EQ(manager->GetCaptureWindow(), nullptr) << c.name;
        // Away from the button, the face is raised and idle again.
        Step(400, 400);
        // Without the step away, a case that ends over the button would still report the hot bit
        // here.
        EXPECT_EQ(button->GetButtonState(), 0u) << c.name;
        // The closed button gets a frame of its own before the next case puts another one at the
        // same rectangle.
        button->Close();
        system->Update(1.0f);
    }
}

// Calls the handlers directly, so the order of events is free of the system's own routing and
// impossible sequences, such as two presses in a row, can be tried.
TEST_F(GuiButtonTest, PressesWhilePressedOrWithoutTheCaptureChangeNothing) {
    CountingButton* button = Keep(GUINew<CountingButton>(system->GetRootWindow(), At(Rect{0, 0, 50, 20})));
    CountingButton* other = Keep(GUINew<CountingButton>(system->GetRootWindow(), At(Rect{0, 40, 50, 60})));
    Listen(button);
    // The same state serves presses and releases: which event it is follows from the handler
    // called, and the position decides whether the pointer is over the button.
    const GUIPointerState inside{5, 5, kButtonTestDown, 0};
    button->OnMouseMove(&inside);
    EXPECT_EQ(button->GetButtonState(), GUIButtonBase::kHot);
    EXPECT_EQ(button->OnLButtonDown(&inside), 1);
    // Pushed means hot and pressed together; the move above supplied the hot half.
    EXPECT_TRUE(button->IsPushed());
    EXPECT_EQ(button->OnLButtonDown(&inside), 1);  // ignored
    EXPECT_EQ(button->OnLButtonUp(&inside), 1);
    EXPECT_EQ(button->OnLButtonUp(&inside), 1);  // pressed is clear: nothing
    system->Update(1.0f);
    EXPECT_EQ(button->clicks, 1);
    // Two presses and two releases add up to one click, seen once by the hook and once by the
    // receiver.
    EXPECT_EQ(log, (std::vector<std::string>{"OnNothing()"}));

    // Another window holds the capture: the press is refused, so is the release.
    ASSERT_EQ(other->SetCapture(GUICAPTURE_CLIENT), 1);
    button->OnLButtonDown(&inside);
    EXPECT_FALSE(button->IsPressed());
    button->OnLButtonUp(&inside);
    // A release that belongs to no press of this button must not take the capture away from the
    // window that holds it.
    EXPECT_EQ(manager->GetCaptureWindow(), other);
    // Needed for the next press, which would be refused as long as the other window has the
    // capture.
    other->ReleaseCapture();
    // Leaving clears hot without touching a press.
    button->OnLButtonDown(&inside);
    button->OnMouseLeave(&inside);
    // Compares the whole state and not one bit, so it proves both that hot is gone and that
    // pressed is still there.
    EXPECT_EQ(button->GetButtonState(), GUIButtonBase::kPressed);
    // The client area's far edges are outside.
    const GUIPointerState edge{50, 19, kButtonTestDown, 0};
    button->OnMouseMove(&edge);
    EXPECT_FALSE(button->IsHot());
    // Ends the press while the button is not hot, so both counters stay at 1.
    button->OnLButtonUp(&edge);
    system->Update(1.0f);
    EXPECT_EQ(button->clicks, 1);
    EXPECT_EQ(log.size(), 1u);
}

// The box changes state four times by clicks and commands, and each expectation depends on the one
// before: the pointer click checks it, the push command clears it, Click(false) checks it and
// Click(true) clears it.
TEST_F(GuiButtonTest, CheckBoxTogglesOnClicksCommandsAndClickWithTheSignalOnlyForPointerAndNotify) {
    GUICheckBox* box =
        Keep(GUINew<GUICheckBox>(system->GetRootWindow(), GUIString(u"Go"), At(Rect{100, 100, 160, 120})));
    Listen(box);
    // The handler records the state it sees.
    receiver->during = [](ZKTest::GuiTestReceiver& self, void* context) {
        self.log->push_back(static_cast<GUICheckBox*>(context)->IsChecked() ? "sees checked" : "sees clear");
    };
    // The pointer is stored as void, so it must be set from a GUICheckBox pointer, the exact type
    // the lambda casts back to.
    receiver->duringContext = box;
    EXPECT_FALSE(box->IsChecked());

    Step(110, 110);
    Step(110, 110, kButtonTestDown);
    Step(110, 110);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(log, (std::vector<std::string>{"OnNothing()", "sees checked"}));

    log.clear();
    EXPECT_EQ(box->OnCommand(GUICommand{GUICMD_PUSH, 0, 0}), 1);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(box->Click(false), 1);
    EXPECT_TRUE(box->IsChecked());
    system->Update(1.0f);
    // Signals are delivered by Update, so an empty log means something only after the frame above
    // has run.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box->OnCommand(GUICommand{GUICMD_CLOSE, 0, 0}), 0) << "other commands go to the window base";

    box->Click(true);
    system->Update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"OnNothing()", "sees clear"}));
    box->SetChecked(true);
    EXPECT_TRUE(box->IsChecked());
    box->SetChecked(false);
    EXPECT_FALSE(box->IsChecked());
    // The receiver is used again for the plain button. Left in place, the lambda would add lines
    // about the check box to that log.
    receiver->during = nullptr;

    // A plain button's Click posts and runs its (empty) hook; the control is the sender a handler
    // taking the signal information sees.
    GUIButton* button = Keep(GUINew<GUIButton>(system->GetRootWindow(), GUIString(u"b"), At(Rect{0, 0, 20, 20})));
    Listen(button);
    // A second connection on the same signal. The last argument, 7, travels with it and comes back
    // in the log as OnInfo(7).
    ASSERT_EQ(system->Connect(button, &GUIButtonBase::signalOnButtonPressed, receiver.Get(), "OnInfo", 1, 7), 1);
    log.clear();
    button->Click(true);
    button->Click(false);
    system->Update(1.0f);
    // Two clicks give two lines, one per connection, both from Click(true). Click(false) runs
    // without a signal.
    EXPECT_EQ(log, (std::vector<std::string>{"OnNothing()", "OnInfo(7)"}));
    // The address is taken through GUIObject because a base part may lie at another address than
    // the full object, and a void pointer no longer records the type.
    EXPECT_EQ(receiver->lastSender, static_cast<const void*>(static_cast<GUIObject*>(button)));
}

// The expected sizes follow from a 12-unit font height and 6 units per character. A button adds 8
// to both, so OK gives 12 + 8 = 20 by 12 + 8 = 20. A border adds 4 in each direction, and border
// with thin frame adds 6.
TEST_F(GuiButtonTest, SelfSizingFollowsTheCaptionTheMarginsAndTheFrame) {
    struct Case {
        const char* name;
        bool checkBox;
        const char16_t* caption;
        zk_uint32 style;
        bool measureRefused;
        zk_int32 width, height;  // window size
    };
    const Case cases[] = {
        {"button OK", false, u"OK", 0, false, 20, 20},
        {"button, empty caption", false, u"", 0, false, 8, 20},
        {"button, bordered thin frame", false, u"OK", GUIWS_BORDER | GUIWS_THINFRAME, false, 26, 26},
        {"button, measuring refused", false, u"OK", 0, true, 8, 20},
        {"check box Go", true, u"Go", 0, false, 29, 16},
        {"check box, empty caption", true, u"", 0, false, 17, 16},
        {"check box, bordered", true, u"Go", GUIWS_BORDER, false, 33, 20},
        {"check box, measuring refused", true, u"Go", 0, true, 17, 16},
    };
    for (const Case& c : cases) {
        // Must be set before the control is created, since the constructor measures the caption. A
        // refused measurement counts as zero text width, as for an empty caption, and leaves the
        // height alone.
        system->measureRefused = c.measureRefused;
        // The two branches have different pointer types, so both are cast to the shared base. The
        // extra value is passed for the check box alone, and the plain button is expected to
        // report 0.
        GUIButtonBase* control =
            c.checkBox ? static_cast<GUIButtonBase*>(GUINew<GUICheckBox>(system->GetRootWindow(), GUIString(c.caption),
                                                                          c.style, 0x55u))
                       : static_cast<GUIButtonBase*>(GUINew<GUIButton>(system->GetRootWindow(), GUIString(c.caption), c.style));
        Keep(control);
        ASSERT_TRUE(control->IsOpen()) << c.name;
        EXPECT_EQ(control->GetRect(), (Rect{0, 0, c.width, c.height})) << c.name;
        EXPECT_EQ(control->GetExtra(), c.checkBox ? 0x55u : 0u) << c.name;
        EXPECT_EQ(control->GetCursorId(), GUIButtonBase::kHandCursor) << c.name;
        EXPECT_EQ(control->GetName().GetCStr(), std::u16string(c.caption)) << c.name;
    }
    system->measureRefused = false;

    // Font height plus two scaled margins: 12 + 2 * 2 = 16.
    EXPECT_EQ(GUIButton::GetDefaultHeight(system.Get()), 16);
    system->SetMetric(GUISystem::kMetricScale, 150);  // ScaleSize(2) = 3
    EXPECT_EQ(GUIButton::GetDefaultHeight(system.Get()), 18);
    // The margins grow from 2 to 3 on both sides, so the width goes from 20 to 22. The text width
    // itself does not scale.
    EXPECT_EQ(GUIButton::MeasureCaption(system.Get(), GUIString(u"OK")).width, 22);
    // Changes the system's own font, so every measurement below uses it: the default height
    // becomes 20 + 2 * 3 = 26.
    system->GetFont(GUISystem::kFontButton)->height = 20;
    EXPECT_EQ(GUIButton::GetDefaultHeight(system.Get()), 26);
    // Margin, box, gap, text, margin. The box is as wide as the font is high, and the 2-unit
    // margins here ignore the 150 percent scale.
    EXPECT_EQ(GUICheckBox::MeasureCaption(system.Get(), GUIString(u"Go")).width, 2 + 20 + 1 + 12 + 2);
    EXPECT_EQ(GUIButton::GetDefaultHeight(nullptr), 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

std::vector<std::string> ButtonTestShapes(const ZKTest::RecordingRender& render) {
    std::vector<std::string> out;
    for (const auto& p : render.primitives) {
        const auto& v = p.vertices;
        char line[160];
        // Shapes are told apart by vertex count. A frame has 16 vertices, with opposite corners at
        // 0 and 7; a quad has 4, with opposite corners at 0 and 3. For a frame just the first
        // vertex's colour is printed.
        if (v.size() == 16)
            std::snprintf(line, sizeof line, "frame %g,%g,%g,%g %08X", v[0].x, v[0].y, v[7].x, v[7].y, v[0].color);
        else if (v.size() == 4)
            std::snprintf(line, sizeof line, "quad %g,%g,%g,%g %08X %08X %08X %08X", v[0].x, v[0].y, v[3].x, v[3].y,
                          v[0].color, v[1].color, v[2].color, v[3].color);
        else
            std::snprintf(line, sizeof line, "shape of %zu", v.size());
        out.push_back(line);
    }
    return out;
}

// Outline, bevel and face are nested one unit apart, and the face is the same in all states. Hot
// changes the outline colour; hot and pressed together darken the bevel and move the caption by
// (1, 1).
TEST_F(GuiButtonTest, ButtonFaceShowsHotAndPushedStatesAndItsCaption) {
    CountingButton* button = Keep(GUINew<CountingButton>(system->GetRootWindow(), At(Rect{0, 0, 40, 20})));
    const std::string face = "quad 2,2,38,18 FF8C8C8C FF828282 FF646464 FF5A5A5A";
    struct Case {
        const char* name;
        bool hot, pressed;
        std::string outline, bevel;
        Rect text;
    };
    // The bevel's first vertex carries its top edge: lit when raised, dark when sunken.
    const Case cases[] = {
        {"idle", false, false, "frame 0,0,40,20 FF000000", "frame 1,1,39,19 FFFFFFFF", Rect{0, 0, 40, 20}},
        {"hover", true, false, "frame 0,0,40,20 FF4040C8", "frame 1,1,39,19 FFFFFFFF", Rect{0, 0, 40, 20}},
        {"pressed outside", false, true, "frame 0,0,40,20 FF000000", "frame 1,1,39,19 FFFFFFFF", Rect{0, 0, 40, 20}},
        {"pushed", true, true, "frame 0,0,40,20 FF4040C8", "frame 1,1,39,19 FF787878", Rect{1, 1, 41, 21}},
    };
    for (const Case& c : cases) {
        const GUIPointerState at{c.hot ? 5 : 100, 5, 0, 0};
        // The button is 40 wide, so x = 5 makes it hot and x = 100 does not. The move comes before
        // the press so that both bits are in place when it draws.
        button->OnMouseMove(&at);
        if (c.pressed) button->OnLButtonDown(&at);
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        button->Draw(context);
        EXPECT_EQ(ButtonTestShapes(render), (std::vector<std::string>{c.outline, c.bevel, face})) << c.name;
        ASSERT_EQ(render.texts.size(), 1u) << c.name;
        EXPECT_EQ(render.texts[0].text, u"OK") << c.name;
        EXPECT_EQ(render.texts[0].rect, c.text) << c.name;
        // The caption is the last thing drawn, and its text block is closed again.
        EXPECT_EQ(render.log.back(), "endText") << c.name;
        // Release away from the button: no click.
        const GUIPointerState away{100, 5, 0, 0};
        // The same button serves all cases. Moving away clears hot first, so the release ends the
        // press without a click and the next case starts idle.
        button->OnMouseMove(&away);
        button->OnLButtonUp(&away);
    }
    EXPECT_EQ(button->clicks, 0);

    // A font that cannot be selected leaves only the face.
    ZKTest::RecordingRender render;
    render.fontAnswer = false;
    GUIDrawContext context(&render);
    button->Draw(context);
    EXPECT_EQ(ButtonTestShapes(render).size(), 3u);
    EXPECT_TRUE(render.texts.empty());
}

// The 12-unit box starts at (2, 2), and the caption runs from 15 to the width less 2. At width 17
// that is 15 to 15, and at height 4 it is 2 to 2, so nothing is left and the caption is omitted
// while the box keeps its size.
TEST_F(GuiButtonTest, CheckBoxDrawsItsGlyphAndACaptionThatFits) {
    struct Case {
        const char* name;
        Rect rect;
        bool checked, hot;
        std::vector<std::string> shapes;
        std::vector<Rect> texts;
    };
    const Case cases[] = {
        {"clear", Rect{0, 0, 60, 16}, false, false,
         {"frame 2,2,14,14 FFA0A0A0", "quad 3,3,13,13 FFF0F0F0 FFF0F0F0 FFF0F0F0 FFF0F0F0"}, {Rect{15, 2, 58, 14}}},
        {"checked and hot", Rect{0, 0, 60, 16}, true, true,
         {"frame 2,2,14,14 C80000B4", "quad 3,3,13,13 FFF0F0F0 FFF0F0F0 FFF0F0F0 FFF0F0F0", "shape of 6"},
         {Rect{15, 2, 58, 14}}},
        {"too narrow for the caption", Rect{0, 0, 17, 16}, false, false,
         {"frame 2,2,14,14 FFA0A0A0", "quad 3,3,13,13 FFF0F0F0 FFF0F0F0 FFF0F0F0 FFF0F0F0"}, {}},
        {"too low for the caption", Rect{0, 0, 60, 4}, false, false,
         {"frame 2,2,14,14 FFA0A0A0", "quad 3,3,13,13 FFF0F0F0 FFF0F0F0 FFF0F0F0 FFF0F0F0"}, {}},
    };
    for (const Case& c : cases) {
        GUICheckBox* box = Keep(GUINew<GUICheckBox>(system->GetRootWindow(), GUIString(u"Go"), At(c.rect)));
        box->SetChecked(c.checked);
        const GUIPointerState at{c.hot ? 5 : 100, 5, 0, 0};
        box->OnMouseMove(&at);
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        box->Draw(context);
        EXPECT_EQ(ButtonTestShapes(render), c.shapes) << c.name;
        // Fatal, because the loop below indexes the recorded texts by the expected count.
        ASSERT_EQ(render.texts.size(), c.texts.size()) << c.name;
        for (zk_size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(render.texts[i].rect, c.texts[i]) << c.name;
    }
}

}  // namespace GuiButtonTests
