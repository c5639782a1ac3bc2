// The edit box: its runtime classes, the caret blink through a debug-GUI timer, committing,
// pointer selection, scrolling, scaling and what it draws. The GUI system's glyphs are 10 px here,
// its margins 4 (left, right) and 3 (top, bottom), its line gap 2.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUIWindowManager.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"
#include "Title/Source/TextInput/TextInputModule.h"
#include "Title/TextInput/TextInputTestSupport.h"

namespace SimpleEditBoxTest {

using Event = GuiFramework::GUIKeyEvent;
using Pointer = GuiFramework::GUIPointerState;
constexpr zk_int32 kLeft = 37, kUp = 38, kHome = 36;
// SetUp gives the GUI system this value as colour 3. A selection is filled with it while its box
// has the focus; without the focus the top byte drops from c0 to 60 and the other three stay.
constexpr zk_uint32 kSelection = 0xC03060C0u;

// Each test gets its own heaps and GUI system. Make hands out raw pointers and keeps the owning
// references in boxes, so a box stays valid until TearDown, which releases everything in order and
// then checks both heaps for leftover blocks.
class EditBox : public ::testing::Test {
protected:
    EditBox() {
        ZKRF::RegisterReflectionModule();
        RegisterTextInputModule();
        // The text lines (and the GUI's other strings) on a heap that counts and can refuse.
        GuiFramework::GUIStringAllocator = &heap;
        // Made only after the allocator is set, so the strings the system creates come from the
        // counting heap too and the balance in TearDown covers them.
        system = GuiFramework::GUINew<ZKTest::ScriptedGUISystem>();
    }
    void SetUp() override {
        // A failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(system->Initialize({0, 0, 800, 600}));
        system->glyphWidth = 10.0f;
        // Metric 5 is the line gap, 8 and 10 are the 4 px margins, 9 and 11 the 3 px ones. Only
        // the first pair spells out its type; the bare braces after it take theirs from that one.
        // Every pixel number expected below rests on these values and on the 10 px glyph.
        for (auto [metric, value] : {std::pair{5, 2}, {8, 4}, {9, 3}, {10, 4}, {11, 3}}) system->SetMetric(metric, value);
        system->SetColor(3, kSelection);
    }
    void TearDown() override {
        // The order matters: the boxes' references go first, while the system still runs, then the
        // system is shut down and released. The counts are read last, since anything still held
        // would show up as a leftover block.
        boxes.clear();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.liveBlocks, 0) << "the editor, its lines and the names go back to the GUI heap";
        EXPECT_EQ(guiHeap.BlockCount(), guiBlocksAtStart) << "boxes, timers and fonts are freed";
    }
    // One frame of the debug GUI: timers count and fire.
    void Step(zk_float32 seconds) { system->Update(seconds); }

    // The box sits at (10, 20) in its parent, and width and height become its right and bottom
    // edges: the defaults 100 and 30 give 110 and 50. The sums are computed as int, which braces
    // would refuse to narrow without the casts.
    SimpleEditBox* Make(zk_int16 width = 100, zk_int16 height = 30, zk_uint32 extra = 0, zk_int32 maximumLength = 32,
                        bool withParent = true) {
        GuiFramework::TGUIObjectPtr<SimpleEditBox> box = GuiFramework::GUINew<SimpleEditBox>(
            withParent ? system->GetRootWindow() : nullptr, "TestBox",
            SimpleEditBoxParams{10, 20, zk_int16(10 + width), zk_int16(20 + height), 1, extra, maximumLength});
        boxes.push_back(box);
        return box.Get();
    }
    static Event Char(char16_t unit) { return Event{0, unit, 0, 0}; }
    static Event KeyDown(zk_int32 key) { return Event{static_cast<zk_uint16>(key), 0, Event::kDown, 0}; }
    // The position is relative to the box's own corner, not to the root window: x = 4 is the start
    // of the text, just inside the left margin, wherever the box stands.
    static Pointer At(zk_int32 x, zk_int32 y, zk_int16 wheel = 0) {
        Pointer p;
        p.x = x;
        p.y = y;
        p.wheel = wheel;
        return p;
    }
    // Sends characters only, with no key-down events, so a carriage return in the text arrives at
    // the box as the character that commits.
    static void Type(SimpleEditBox* box, const std::u16string& text) {
        for (char16_t unit : text) box->OnChar(Char(unit));
    }
    static std::u16string Text(const SimpleEditBox* box) {
        std::u16string text;
        box->GetText(text);
        return text;
    }
    static std::vector<zk_uint32> Caret(const SimpleEditBox* box) {
        const SimpleTextEditorUtil* e = box->GetEditor();
        return {e->GetCaretLine(), e->GetCaretColumn(), e->GetAnchorLine(), e->GetAnchorColumn()};
    }
    // What one Draw asks of the back end, as lines: "clip l,t,r,b", "fill l,t,r,b colour",
    // "text x,y text".
    static std::vector<std::string> Drawn(SimpleEditBox* box) {
        // The result is grouped by kind: all clips, then all fills, then all texts. An expected
        // list therefore says nothing about whether the text was drawn before or after the fills.
        ZKTest::RecordingRender render;
        GuiFramework::GUIDrawContext context(&render);
        box->Draw(context);
        context.Finish();
        std::vector<std::string> out;
        // The prefix is 8 characters long, so substr(8) leaves just the rectangle. The entry that
        // lifts the clipping is left out.
        for (const std::string& line : render.log)
            if (line.rfind("scissor ", 0) == 0 && line != "scissor none") out.push_back("clip " + line.substr(8));
        char text[96];
        for (const ZKTest::RecordingRender::Primitive& p : render.primitives) {
            // Vertices 0 and 3 are opposite corners, printed as left, top, right, bottom; the
            // colour is taken from vertex 0 alone.
            std::snprintf(text, sizeof text, "fill %g,%g,%g,%g %08x", p.vertices[0].x, p.vertices[0].y, p.vertices[3].x,
                          p.vertices[3].y, p.vertices[0].color);
            out.push_back(text);
        }
        for (const ZKTest::RecordingRender::Text& t : render.texts) {
            std::snprintf(text, sizeof text, "text %d,%d ", t.rect.left, t.rect.top);
            // Each UTF-16 unit is cut down to one char, so only ASCII text can be compared this
            // way.
            out.push_back(text + std::string(t.text.begin(), t.text.end()));
        }
        return out;
    }
    // Axis 0 counts pixels and axis 1 counts lines. The three values are the lowest position, the
    // extent and the page, and the furthest scroll position is extent - page + 1: {0, 100, 52}
    // allows up to 49, {0, 3, 3} up to 1.
    std::vector<zk_int32> Range(const SimpleEditBox* box, zk_int32 axis) const {
        zk_int32 r[3] = {0, 0, 0};
        box->GetScrollRange(axis, r);
        return {r[0], r[1], r[2]};
    }
    GuiFramework::GUIWindowManager* Manager() const { return system->GetWindowManager(); }
    static void Press(SimpleEditBox* box, zk_int32 x, zk_int32 y) {
        const Pointer p = At(x, y);
        box->OnLButtonDown(&p);
    }
    static void MoveTo(SimpleEditBox* box, zk_int32 x, zk_int32 y) {
        const Pointer p = At(x, y);
        box->OnMouseMove(&p);
    }
    static void Release(SimpleEditBox* box, zk_int32 x, zk_int32 y) {
        const Pointer p = At(x, y);
        box->OnLButtonUp(&p);
    }
    static void Wheel(SimpleEditBox* box, zk_int16 amount) {
        const Pointer p = At(0, 0, amount);
        box->OnMouseWheel(&p);
    }
    // The focus goes to the root window (the click elsewhere).
    void Unfocus() { ASSERT_TRUE(Manager()->FocusWindow(system->GetRootWindow())); }
    bool HasCapture(const SimpleEditBox* box) const { return Manager()->GetCaptureWindow() == box; }

    ZKTest::GuiTestHeap guiHeap;
    // Members are initialised in the order they are declared, so this must stay below guiHeap and
    // above system: it is the count before the GUI system has allocated anything.
    zk_uint32 guiBlocksAtStart = guiHeap.BlockCount();
    TextInputTest::GuiHeap heap;
    GuiFramework::TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    std::vector<GuiFramework::TGUIObjectPtr<SimpleEditBox>> boxes;
};

TEST_F(EditBox, RuntimeClassesNameTheBoxWithItsBlinkHandlerAndTheEditor) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<SimpleEditBox>();
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("SimpleEditBox"), cls);
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GuiFramework::GUIWidget>());
    ZKRF::ZKRuntimeClass* editor = ZKRF::GetRuntimeClassOf<SimpleTextEditorUtil>();
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("SimpleTextEditorUtil"), editor);
    EXPECT_EQ(editor->GetBaseClass(), ZKRF::GetRuntimeClassOf<GuiFramework::GUIMsgReceiver>());

    ZKRF::MethodOverloadSet* method = cls->FindMethod("BlinkCaret");
    ASSERT_NE(method, nullptr);
    // The narrow and the UTF-16 name have to lead to the same method set.
    EXPECT_EQ(cls->FindMethod(u"BlinkCaret"), method);
    ASSERT_EQ(method->GetInvokerCount(), 1u);
    const auto* invoker = static_cast<const ZKRF::MethodInvoker*>(method->GetInvoker(0));
    EXPECT_EQ(invoker->GetArgumentCount(), 1u);
    EXPECT_EQ(invoker->GetResultTypeKey(), ZKRF::TypeKeyOf<void>());
    // The one argument is a float, not another number the call would convert.
    ZKRF::ZKSignatureRecord signature{};
    invoker->FillSignature(signature);
    EXPECT_EQ(signature.keys[0], ZKRF::TypeKeyOf<const zk_float32>());

    // Called by name, it flips the caret bit and nothing else.
    SimpleEditBox* box = Make();
    ASSERT_TRUE(box->IsAlive());
    const zk_uint32 before = box->GetBoxState();
    // The whole state word is compared, so a change to any bit other than the caret's fails too.
    // Odd calls flip the bit, even calls restore it.
    for (int tick = 1; tick <= 4; ++tick) {
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, box}, method);
        // The argument is handed over as a 64-bit float although the handler takes a 32-bit one,
        // so the call has to convert it.
        context.SetArgument(0, zk_float64(0.5));
        ASSERT_TRUE(method->Invoke(&context));
        EXPECT_EQ(box->GetBoxState(), tick % 2 == 1 ? before ^ SimpleEditBox::kCaretShownBit : before);
    }
}

// The caret shows at once after every key, character or click, then flips every 0.5 s; Enter
// commits without touching the blink; losing the focus drops the timer and hides the caret.
TEST_F(EditBox, TheCaretBlinksThroughItsTimerAndEveryEditShowsItAtOnce) {
    SimpleEditBox* box = Make();
    EXPECT_EQ(box->GetBlinkTimer(), nullptr);
    box->SetFocus();
    GuiFramework::GUITimer* timer = box->GetBlinkTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetInterval(), 0.5f);
    EXPECT_EQ(timer->GetRemaining(), -1);
    // The box holds the only strong reference; the raw pointer here does not keep the timer alive,
    // so it must not be used once the focus is lost.
    EXPECT_EQ(timer->GetStrongCount(), 1u);
    EXPECT_TRUE(box->IsCaretShown());

    Step(0.5f);
    EXPECT_FALSE(box->IsCaretShown());
    Step(0.5f);
    EXPECT_TRUE(box->IsCaretShown());
    Step(0.5f);
    box->OnKeyDown(KeyDown(kLeft));
    EXPECT_EQ(box->GetBlinkTimer(), timer) << "restarted, not replaced";
    EXPECT_EQ(timer->GetElapsed(), 0.0f);
    EXPECT_TRUE(box->IsCaretShown());
    // The steps are sums of powers of two, so the elapsed times add up exactly and can be compared
    // for equality. After the character 0.375 + 0.125 reaches 0.5 and the caret flips.
    Step(0.375f);
    Type(box, u"b");
    Step(0.375f);
    EXPECT_TRUE(box->IsCaretShown()) << "0.75 s since the key, but only 0.375 s since the character";
    Step(0.125f);
    EXPECT_FALSE(box->IsCaretShown());

    // The caret is hidden and a quarter second has run, so an Enter that restarted the blink would
    // change both values checked next.
    Step(0.25f);
    Type(box, u"\r");
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_EQ(timer->GetElapsed(), 0.25f);
    Press(box, 30, 10);
    EXPECT_TRUE(box->IsCaretShown());
    EXPECT_EQ(timer->GetElapsed(), 0.0f);

    Unfocus();
    EXPECT_EQ(box->GetBlinkTimer(), nullptr);
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_TRUE(box->IsAlive());
}

TEST_F(EditBox, EnterCommitsOnlyATextButLeavingTheBoxCommitsEvenAnEmptyOne) {
    SimpleEditBox* empty = Make();
    empty->SetFocus();
    Type(empty, u"\r");
    EXPECT_FALSE(empty->IsCommitted());
    EXPECT_EQ(empty->Commit(), 0);
    EXPECT_FALSE(empty->IsCommitted());

    SimpleEditBox* other = Make();
    other->SetFocus();  // the click elsewhere
    EXPECT_TRUE(empty->IsCommitted());
    EXPECT_EQ(empty->GetBlinkTimer(), nullptr);

    Type(other, u"Hi!");
    EXPECT_FALSE(other->IsCommitted());
    Type(other, u"\r");
    EXPECT_TRUE(other->IsCommitted());
    // The exclamation mark typed above reads back as an asterisk.
    EXPECT_EQ(Text(other), u"Hi*");
    EXPECT_EQ(other->GetEditor()->GetLineCount(), 1u) << "Enter goes no further than the commit";
}

TEST_F(EditBox, HoldingTheButtonAndMovingSelectsAndReleasingKeepsTheCaret) {
    SimpleEditBox* box = Make();
    box->SetFocus();
    Type(box, u"abcdef");
    // A click goes to the nearest column, and a tie to the lower one: (19 - 4) / 10 = 1.5 gives
    // column 1, while 0.9 in the scrolling test below also gives 1.
    Press(box, 4 + 15, 10);  // halfway between columns 1 and 2
    EXPECT_TRUE(HasCapture(box));
    EXPECT_NE(box->GetBoxState() & SimpleEditBox::kHoldingPointerBit, 0u);
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 1, 0, 1}));
    Press(box, 4 + 60, 10);
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 1, 0, 1})) << "a second press while holding is ignored";
    MoveTo(box, 4 + 42, 10);
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 4, 0, 1}));
    // x = 90 lies past the end of the text; the caret staying at column 4 shows that a release
    // does not move it.
    Release(box, 90, 10);
    EXPECT_FALSE(HasCapture(box));
    EXPECT_EQ(box->GetBoxState() & SimpleEditBox::kHoldingPointerBit, 0u);
    MoveTo(box, 4, 10);
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 4, 0, 1}));

    // Selection, text and caret, clipped to the margins (window 100 x 30).
    std::vector<std::string> expected = {"clip 4,3,96,27", "fill 14,3,44,29 c03060c0", "fill 44,3,45,27 ffffffff",
                                         "text 4,3 abcdef"};
    // The selection runs from 4 + 1 * 10 to 4 + 4 * 10 and is 26 px high, the 24 px line plus its
    // gap, so it reaches below the clip. The caret is 1 px wide and only as high as the line.
    EXPECT_EQ(Drawn(box), expected);

    // Without the focus the selection is paler and there is no caret.
    Unfocus();
    expected = {"clip 4,3,96,27", "fill 14,3,44,29 603060c0", "text 4,3 abcdef"};
    EXPECT_EQ(Drawn(box), expected);
}

// The window is 60 wide: a page of 52 pixels between the margins.
TEST_F(EditBox, TypingPastTheRightEdgeScrollsSoTheCaretStaysVisible) {
    SimpleEditBox* box = Make(60);
    box->SetFocus();
    Type(box, u"abcde");
    EXPECT_EQ(box->GetScrollPosition(0), 0);
    Type(box, u"f");
    // Five glyphs and the caret take 51 of the 52 px and fit; the sixth puts the caret at 60, and
    // 9 is the smallest scroll that shows its whole pixel.
    EXPECT_EQ(box->GetScrollPosition(0), 60 - 52 + 1);
    Type(box, u"ghij");
    EXPECT_EQ(box->GetScrollPosition(0), 100 - 52 + 1);
    // At position 49 the text starts at 4 - 49 = -45 and the caret stands at 4 + 100 - 49 = 55,
    // the last pixel before the right margin.
    EXPECT_EQ(Range(box, 0), (std::vector<zk_int32>{0, 100, 52}));
    // The text moves left by the scroll position; the caret stands at the right edge.
    EXPECT_EQ(Drawn(box), (std::vector<std::string>{"clip 4,3,56,27", "fill 55,3,56,27 ffffffff", "text -45,3 abcdefghij"}));

    // A click maps through the scroll position; Home scrolls back.
    Press(box, 4 + 1, 10);
    Release(box, 4 + 1, 10);
    // 5 - 4 + 49 = 50 px into the text, which is column 5.
    EXPECT_EQ(box->GetEditor()->GetCaretColumn(), 5u);
    box->OnKeyDown(KeyDown(kHome));
    EXPECT_EQ(box->GetScrollPosition(0), 0);
}

// Lines are 26 pixels apart (24 high, gap 2); 82 pixels of window hold 3 between the margins.
TEST_F(EditBox, SeveralLinesScrollVerticallyToTheCaretLineAndWithTheWheel) {
    SimpleEditBox* box = Make(100, 82, 1);
    // The box takes carriage return as its commit, so the lines are typed into its editor.
    for (char16_t unit : std::u16string(u"a\rb\rc\rd")) box->GetEditor()->OnChar(Char(unit));
    // The characters went straight to the editor, past the box, so the box is told to follow the
    // caret.
    box->ScrollToCaret();
    ASSERT_EQ(box->GetEditor()->GetLineCount(), 4u);
    EXPECT_EQ(Range(box, 1), (std::vector<zk_int32>{0, 3, 3}));
    EXPECT_EQ(box->GetScrollPosition(1), 1);
    Wheel(box, -1);
    EXPECT_EQ(box->GetScrollPosition(1), 0);
    // Positive amounts scroll down, and a wheel turn beyond the end stops at the last position.
    Wheel(box, 5);
    EXPECT_EQ(box->GetScrollPosition(1), 1);
    for (int i = 0; i < 3; ++i) box->OnKeyDown(KeyDown(kUp));
    EXPECT_EQ(box->GetScrollPosition(1), 0);
    // A click on the second row, with the first line at the top.
    Press(box, 4 + 9, 3 + 26 + 1);
    // (30 - 3) / 26 falls in row 1, and 9 px rounds to column 1, the end of the line.
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{1, 1, 1, 1}));
}

TEST_F(EditBox, ScalingForTheScreenSetsTheFontMarginsAndCaretX) {
    SimpleEditBox* box = Make();
    EXPECT_EQ(box->GetFont()->height, 24);
    EXPECT_EQ(box->GetCursorId(), SimpleEditBox::kTextPointer);
    Type(box, u"ab");
    EXPECT_EQ(box->GetEditor()->GetCaretX(), 20.0f);
    // Both factors are 1.5, so every size below is its unscaled value times 1.5: 24 to 36, 4 to 6,
    // 3 to 4.5, 2 to 3.
    box->SetScale(1920.0f / 1280.0f, 1080.0f / 720.0f);
    EXPECT_EQ(box->GetFont()->height, 36);
    EXPECT_EQ(box->GetFont()->defaultHeight, 36);
    EXPECT_EQ(box->GetFont()->faceId, 2);
    EXPECT_EQ(box->GetFont()->style.scaleX, 1.5f);
    EXPECT_EQ(box->GetLineHeight(), 36.0f);
    EXPECT_EQ(box->GetLeftMargin(), 6.0f);
    EXPECT_EQ(box->GetRightMargin(), 6.0f);
    EXPECT_EQ(box->GetTopMargin(), 4.5f);
    EXPECT_EQ(box->GetBottomMargin(), 4.5f);
    EXPECT_EQ(box->GetLineGap(), 3.0f);
    EXPECT_EQ(box->GetEditor()->GetCaretX(), 30.0f) << "re-measured with the wider glyphs";
}

TEST_F(EditBox, ABoxWithoutAnEditorOrWithoutRoomDrawsAndCommitsNothing) {
    // Only the string heap refuses. The box comes from the GUI heap and lives on with a null
    // editor, which every call below must cope with.
    heap.refuse = true;
    SimpleEditBox* box = Make();
    EXPECT_TRUE(box->IsAlive());
    EXPECT_EQ(box->GetEditor(), nullptr);
    box->SetFocus();
    Type(box, u"abc\r");
    box->OnKeyDown(KeyDown(kLeft));
    Press(box, 20, 10);
    EXPECT_EQ(Text(box), u"");
    EXPECT_FALSE(box->IsCommitted());
    EXPECT_TRUE(Drawn(box).empty());
    // Allowed again before the next box is made, so that one has its editor and draws nothing
    // purely for lack of width: 8 - 4 - 4 = 0.
    heap.refuse = false;

    SimpleEditBox* flat = Make(8, 30);
    Type(flat, u"abc");
    EXPECT_TRUE(Drawn(flat).empty()) << "no client area between the margins";

    // No parent window: the box never opens.
    EXPECT_FALSE(Make(100, 30, 0, 32, false)->IsOpen());
}

}  // namespace SimpleEditBoxTest
