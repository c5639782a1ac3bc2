// The edit box: its runtime classes, the caret blink through a debug-GUI timer, committing,
// pointer selection, scrolling, scaling and what it draws. The GUI stand-in's glyphs are 10 px,
// its margins 4 (left, right) and 3 (top, bottom), its line gap 2.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GuiTestHeap.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITimer.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"
#include "Title/Source/TextInput/TextInputModule.h"
#include "Title/StandIns/GuiStandInControl.h"
#include "Title/TextInput/TextInputTestSupport.h"

namespace SimpleEditBoxTest {

using Draw = GuiFramework::GuiDrawRecord;
constexpr zk_int32 kLeft = 37, kUp = 38, kHome = 36;

class EditBox : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterTextInputModule();
        ResetGuiStandInControl();
        gui().heap = &heap;
        timerSystem = GuiFramework::GUINew<GuiFramework::GUISystem>();
        ASSERT_TRUE(timerSystem->Initialize({0, 0, 800, 600}));
        gui().timerSystem = timerSystem.Get();
    }
    void TearDown() override {
        for (SimpleEditBox* box : boxes) box->Release();
        EXPECT_EQ(gui().liveWidgets, 0);
        EXPECT_EQ(heap.liveBlocks, 0) << "the editor and its lines go back to the GUI heap";
        ResetGuiStandInControl();
        timerSystem->Shutdown();
        timerSystem.Reset();
        EXPECT_EQ(guiHeap.BlockCount(), guiBlocksAtStart) << "timers and their callbacks are freed";
    }
    // One frame of the debug GUI: timers count and fire.
    void Step(zk_float32 seconds) { timerSystem->Update(seconds); }

    ZKTest::GuiTestHeap guiHeap;
    zk_uint32 guiBlocksAtStart = guiHeap.BlockCount();
    GuiFramework::TGUIObjectPtr<GuiFramework::GUISystem> timerSystem;
    static GuiStandInControl& gui() { return GetGuiStandInControl(); }
    SimpleEditBox* Make(zk_int16 width = 100, zk_int16 height = 30, zk_uint32 exStyle = 0, zk_int32 maximumLength = 32) {
        auto* box = new SimpleEditBox(GetGuiRootWindow(), "TestBox", {10, 20, zk_int16(10 + width), zk_int16(20 + height), 1, exStyle, maximumLength});
        boxes.push_back(box);
        return box;
    }
    static void Type(SimpleEditBox* box, const std::u16string& text) {
        for (char16_t unit : text) box->OnChar({unit, 0});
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
    // What one Draw asks of the GUI.
    static std::vector<Draw> Drawn(SimpleEditBox* box) {
        gui().drawn.clear();
        box->Draw();
        return gui().drawn;
    }

    TextInputTest::GuiHeap heap;
    std::vector<SimpleEditBox*> boxes;
};

TEST_F(EditBox, RuntimeClassesNameTheBoxWithItsBlinkHandlerAndTheEditor) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<SimpleEditBox>();
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("SimpleEditBox"), cls);
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GuiFramework::GuiStandInWidget>());
    ZKRF::ZKRuntimeClass* editor = ZKRF::GetRuntimeClassOf<SimpleTextEditorUtil>();
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("SimpleTextEditorUtil"), editor);
    EXPECT_EQ(editor->GetBaseClass(), ZKRF::GetRuntimeClassOf<GuiFramework::GUIMsgReceiver>());

    ZKRF::MethodOverloadSet* method = cls->FindMethod("BlinkCaret");
    ASSERT_NE(method, nullptr);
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
    const zk_uint32 before = box->GetState();
    for (int tick = 1; tick <= 4; ++tick) {
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, box}, method);
        context.SetArgument(0, zk_float64(0.5));
        ASSERT_TRUE(method->Invoke(&context));
        EXPECT_EQ(box->GetState(), tick % 2 == 1 ? before ^ SimpleEditBox::kCaretShownBit : before);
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
    EXPECT_EQ(timer->GetStrongCount(), 1u);
    EXPECT_TRUE(box->IsCaretShown());

    Step(0.5f);
    EXPECT_FALSE(box->IsCaretShown());
    Step(0.5f);
    EXPECT_TRUE(box->IsCaretShown());
    Step(0.5f);
    box->OnKeyDown({kLeft, 0});
    EXPECT_EQ(box->GetBlinkTimer(), timer) << "restarted, not replaced";
    EXPECT_EQ(timer->GetElapsed(), 0.0f);
    EXPECT_TRUE(box->IsCaretShown());
    Step(0.375f);
    Type(box, u"b");
    Step(0.375f);
    EXPECT_TRUE(box->IsCaretShown()) << "0.75 s since the key, but only 0.375 s since the character";
    Step(0.125f);
    EXPECT_FALSE(box->IsCaretShown());

    Step(0.25f);
    Type(box, u"\r");
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_EQ(timer->GetElapsed(), 0.25f);
    box->OnLButtonDown({30.0f, 10.0f});
    EXPECT_TRUE(box->IsCaretShown());
    EXPECT_EQ(timer->GetElapsed(), 0.0f);

    box->KillFocus();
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
    EXPECT_EQ(Text(other), u"Hi*");
    EXPECT_EQ(other->GetEditor()->GetLineCount(), 1u) << "Enter goes no further than the commit";
}

TEST_F(EditBox, HoldingTheButtonAndMovingSelectsAndReleasingKeepsTheCaret) {
    SimpleEditBox* box = Make();
    box->SetFocus();
    Type(box, u"abcdef");
    box->OnLButtonDown({4.0f + 15.0f, 10.0f});  // halfway between columns 1 and 2
    EXPECT_TRUE(box->HasCapture());
    EXPECT_NE(box->GetState() & SimpleEditBox::kHoldingPointerBit, 0u);
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 1, 0, 1}));
    box->OnLButtonDown({4.0f + 60.0f, 10.0f});
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 1, 0, 1})) << "a second press while holding is ignored";
    box->OnPointerMove({4.0f + 42.0f, 10.0f});
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 4, 0, 1}));
    box->OnLButtonUp({90.0f, 10.0f});
    EXPECT_FALSE(box->HasCapture());
    EXPECT_EQ(box->GetState() & SimpleEditBox::kHoldingPointerBit, 0u);
    box->OnPointerMove({4.0f, 10.0f});
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{0, 4, 0, 1}));

    // Selection, text and caret, clipped to the margins (window 100 x 30).
    const zk_uint32 white = 0xFFFFFFFFu, selection = GuiFramework::GuiStandInSystem::kSelectionColour;
    std::vector<Draw> expected = {{Draw::kClip, 4, 3, 96, 27, 0, false, 0}, {Draw::kFill, 14, 3, 44, 29, selection, true, 0}};
    for (int i = 0; i < 6; ++i) expected.push_back({Draw::kChar, 4.0f + 10.0f * i, 3, 0, 0, white, false, char16_t(u'a' + i)});
    expected.push_back({Draw::kLine, 44, 3, 44, 27, white, false, 0});
    EXPECT_EQ(Drawn(box), expected);

    // Without the focus the selection is paler and there is no caret.
    box->KillFocus();
    expected[1].colour = (selection & 0x00FFFFFFu) | (((selection >> 24) / 2) << 24);
    expected.pop_back();
    EXPECT_EQ(Drawn(box), expected);
}

// The window is 60 wide: a page of 52 pixels between the margins.
TEST_F(EditBox, TypingPastTheRightEdgeScrollsSoTheCaretStaysVisible) {
    SimpleEditBox* box = Make(60);
    box->SetFocus();
    Type(box, u"abcde");
    EXPECT_EQ(box->GetScrollPos(0), 0);
    Type(box, u"f");
    EXPECT_EQ(box->GetScrollPos(0), 60 - 52 + 1);
    Type(box, u"ghij");
    EXPECT_EQ(box->GetScrollPos(0), 100 - 52 + 1);
    EXPECT_EQ(box->GetScrollPage(0), 52);
    EXPECT_EQ(box->GetScrollMax(0), 100);
    const std::vector<Draw> drawn = Drawn(box);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].kind, Draw::kChar);
    EXPECT_EQ(drawn[1].a, 4.0f - 49.0f) << "the text moves left by the scroll position";
    EXPECT_EQ(drawn.back().a, 4.0f - 49.0f + 100.0f) << "the caret at the right edge";

    // A click maps through the scroll position; Home scrolls back.
    box->OnLButtonDown({4.0f + 1.0f, 10.0f});
    box->OnLButtonUp({4.0f + 1.0f, 10.0f});
    EXPECT_EQ(box->GetEditor()->GetCaretColumn(), 5u);
    box->OnKeyDown({kHome, 0});
    EXPECT_EQ(box->GetScrollPos(0), 0);
}

// Lines are 26 pixels apart (24 high, gap 2); 82 pixels of window hold 3 between the margins.
TEST_F(EditBox, SeveralLinesScrollVerticallyToTheCaretLineAndWithTheWheel) {
    SimpleEditBox* box = Make(100, 82, 1);
    // The box takes carriage return as its commit, so the lines are typed into its editor.
    for (char16_t unit : std::u16string(u"a\rb\rc\rd")) box->GetEditor()->OnChar({unit, 0});
    box->ScrollToCaret();
    ASSERT_EQ(box->GetEditor()->GetLineCount(), 4u);
    EXPECT_EQ(box->GetScrollPage(1), 3);
    EXPECT_EQ(box->GetScrollPos(1), 1);
    box->OnMouseWheel({-1});
    EXPECT_EQ(box->GetScrollPos(1), 0);
    box->OnMouseWheel({5});
    EXPECT_EQ(box->GetScrollPos(1), 1);
    for (int i = 0; i < 3; ++i) box->OnKeyDown({kUp, 0});
    EXPECT_EQ(box->GetScrollPos(1), 0);
    // A click on the second row, with the first line at the top.
    box->OnLButtonDown({4.0f + 9.0f, 3.0f + 26.0f + 1.0f});
    EXPECT_EQ(Caret(box), (std::vector<zk_uint32>{1, 1, 1, 1}));
}

TEST_F(EditBox, ScalingForTheScreenSetsTheFontMarginsAndCaretX) {
    SimpleEditBox* box = Make();
    EXPECT_EQ(box->GetFont().height, 24);
    EXPECT_EQ(box->GetPointerShape(), SimpleEditBox::kTextPointer);
    Type(box, u"ab");
    EXPECT_EQ(box->GetEditor()->GetCaretX(), 20.0f);
    box->SetScale(1920.0f / 1280.0f, 1080.0f / 720.0f);
    EXPECT_EQ(box->GetFont().height, 36);
    EXPECT_EQ(box->GetFont().defaultHeight, 36);
    EXPECT_EQ(box->GetFont().style, 2);
    EXPECT_EQ(box->GetLineHeight(), 36.0f);
    EXPECT_EQ(box->GetLeftMargin(), 6.0f);
    EXPECT_EQ(box->GetRightMargin(), 6.0f);
    EXPECT_EQ(box->GetTopMargin(), 4.5f);
    EXPECT_EQ(box->GetBottomMargin(), 4.5f);
    EXPECT_EQ(box->GetLineGap(), 3.0f);
    EXPECT_EQ(box->GetEditor()->GetCaretX(), 30.0f) << "re-measured with the wider glyphs";
}

TEST_F(EditBox, ABoxWithoutAnEditorOrWithoutRoomDrawsAndCommitsNothing) {
    heap.refuse = true;
    SimpleEditBox* box = Make();
    EXPECT_TRUE(box->IsAlive());
    EXPECT_EQ(box->GetEditor(), nullptr);
    box->SetFocus();
    Type(box, u"abc\r");
    box->OnKeyDown({kLeft, 0});
    box->OnLButtonDown({20.0f, 10.0f});
    EXPECT_EQ(Text(box), u"");
    EXPECT_FALSE(box->IsCommitted());
    EXPECT_TRUE(Drawn(box).empty());
    heap.refuse = false;

    SimpleEditBox* flat = Make(8, 30);
    Type(flat, u"abc");
    EXPECT_TRUE(Drawn(flat).empty()) << "no client area between the margins";

    // No root window: the box is born dead.
    gui().hasGui = false;
    EXPECT_FALSE(Make()->IsAlive());
}

}  // namespace SimpleEditBoxTest
