// The edit box on a scripted system (6 px per unit, "EDIT" font 12 high, default metrics: margins
// 2, line gap 1): its size, the signals its keys post, the caret blink, scrolling to the caret,
// pointer selection and what it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUITextEditorUtil.h"
#include "GuiFramework/GUITimer.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiEditBoxTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
typedef std::vector<std::string> Log;

constexpr zk_uint16 kLeft = 37, kEnd = 35;

// Gives each test its own heap, GUI system and pair of receivers. Signals are queued by the box,
// delivered by Frame and recorded in changes or returns, so a test acts, runs a frame and then
// counts entries.
class GuiEditBoxTest : public ::testing::Test {
protected:
    // The receiver class is registered before a receiver is made, because Connect finds the slot
    // through its name. The system is initialized before its window manager is fetched.
    GuiEditBoxTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        manager = system->GetWindowManager();
        changed = GUINew<ZKTest::GuiTestReceiver>(&changes);
        returned = GUINew<ZKTest::GuiTestReceiver>(&returns);
    }
    // The system is shut down while the boxes are still referenced, then the references are
    // dropped. The block count is meaningful only after that, since an object still held would
    // count as a leak. Objects local to a test body are already gone by now.
    ~GuiEditBoxTest() override {
        system->Shutdown();
        boxes.clear();
        changed.Reset();
        returned.Reset();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // Returns a plain pointer that stays valid until teardown, because boxes holds a reference.
    // The box is placed at (10, 20), and -1 leaves its width and height as they were created.
    GUIEditBox* Make(zk_int32 lines, const char16_t* text = nullptr) {
        TGUIObjectPtr<GUIEditBox> box(GUINew<GUIEditBox>(system->GetRootWindow(), GUIString(u"edit"), lines, 0u));
        EXPECT_TRUE(box->IsOpen());
        box->SetWindowPos(10, 20, -1, -1);
        system->Connect(box.Get(), &GUIEditBox::signalOnEditChanged, changed.Get(), "OnNothing", 0, 0);
        system->Connect(box.Get(), &GUIEditBox::signalOnReturnPressed, returned.Get(), "OnNothing", 0, 0);
        // The 0 keeps the initial text from posting a change, so a test starts with an empty log.
        if (text != nullptr) box->SetText(text, 0);
        boxes.push_back(box);
        return box.Get();
    }
    // A key press: kDown is added to whatever modifiers are passed. Typed characters come from
    // Char instead, which sets neither a key code nor kDown.
    static GUIKeyEvent Key(zk_uint16 key, zk_uint16 flags = 0, zk_uint16 character = 0) {
        GUIKeyEvent event;
        event.virtualKey = key;
        event.character = character;
        event.flags = static_cast<zk_uint16>(flags | GUIKeyEvent::kDown);
        return event;
    }
    static GUIKeyEvent Char(zk_wchar c) {
        GUIKeyEvent event;
        event.character = c;
        return event;
    }
    // A pointer position relative to the box's client area, margins included: the text starts at x
    // = 2, y = 2.
    static GUIPointerState At(zk_int32 x, zk_int32 y) {
        GUIPointerState p;
        p.x = x;
        p.y = y;
        return p;
    }
    // Copies the text out of the GUI's string type, so the result can be compared directly with a
    // u16string literal and holds no GUI string memory.
    std::u16string Text(GUIEditBox* box) {
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        box->GetText(out);
        return std::u16string(out.data(), out.size());
    }
    // One frame: queued signals are delivered.
    void Frame(zk_float32 seconds = 0.0f) { system->Update(seconds); }

    // Member order matters. The heap comes first, so it is built before and destroyed after
    // everything that allocates from it, and its blocks are counted before the other members
    // exist.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    // While its refuse flag is set, string allocations fail; the test for typing without memory
    // relies on this.
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    GUIWindowManager* manager = nullptr;
    Log changes, returns;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> changed, returned;
    std::vector<TGUIObjectPtr<GUIEditBox>> boxes;
};

// The menu a right click opened: the box's last child.
GUIPopupMenu* MenuOf(GUIEditBox* box) {
    GUIWindowArray* children = box->GetChildren();
    // The list can be missing as well as empty, and back() needs at least one element. A last
    // child of another type also gives null, through the cast.
    if (children == nullptr || children->empty()) return nullptr;
    return dynamic_cast<GUIPopupMenu*>(children->back().Get());
}

TEST_F(GuiEditBoxTest, ReflectionAndSignalDescriptors) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("GUIEditBox");
    ASSERT_EQ(cls, ZKRF::GetRuntimeClassOf<GUIEditBox>());
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIWidget>());
    EXPECT_NE(cls->FindMethod("BlinkCaret"), nullptr);
    EXPECT_EQ(std::string(GUIEditBox::signalOnEditChanged.name), "signalOnEditChanged");
    // Coalescing is what lets several posts within one frame reach a receiver as a single call.
    EXPECT_EQ(GUIEditBox::signalOnEditChanged.number, kGUISignalCoalesce);
    EXPECT_EQ(std::string(GUIEditBox::signalOnReturnPressed.name), "signalOnReturnPressed");
    EXPECT_EQ(GUIEditBox::signalOnReturnPressed.number, kGUISignalCoalesce);
}

TEST_F(GuiEditBoxTest, CreationSizesTheBoxAndReadsTheMetrics) {
    // Built from a name alone, without a parent, the box has not been created in a system yet:
    // there is no editor, and the metrics are still 0.
    TGUIObjectPtr<GUIEditBox> bare(GUINew<GUIEditBox>(GUIString(u"bare")));
    EXPECT_EQ(bare->GetEditor(), nullptr);
    EXPECT_EQ(bare->GetMarginLeft(), 0);
    EXPECT_EQ(bare->GetLineHeight(), 0);

    GUIEditBox* three = Make(3);
    // Three lines of 12, two gaps of 1 and margins of 2 at top and bottom: 36 + 2 + 4 = 42.
    EXPECT_EQ(three->GetLocalClientRect(), (TGUI_RECT<zk_int16>{0, 0, 200, 42}));
    EXPECT_TRUE(three->IsMultiLine());
    ASSERT_NE(three->GetEditor(), nullptr);
    EXPECT_TRUE(three->GetEditor()->IsMultiLine());
    EXPECT_EQ(three->GetCursorId(), 6);
    EXPECT_EQ(three->GetLineHeight(), 12);
    EXPECT_EQ(three->GetLineSpacing(), 1);
    EXPECT_EQ(three->GetMarginTop(), 2);
    EXPECT_EQ(three->GetEditState(), 0u);

    GUIEditBox* one = Make(1);
    // A single line has no gap: 12 + 4 = 16.
    EXPECT_EQ(one->GetLocalClientRect(), (TGUI_RECT<zk_int16>{0, 0, 200, 16}));
    EXPECT_FALSE(one->IsMultiLine());
    EXPECT_FALSE(one->GetEditor()->IsMultiLine());

    // A framed box grows by the frame around the same client rectangle.
    const GUIWindowCreateInfo framed = GUIEditBox::DefaultCreateInfo(system.Get(), 3, GUIWS_BORDER);
    EXPECT_GT(framed.rect.Width(), 200);
    EXPECT_EQ(framed.extra, GUIEditBox::kMultiLine);
}

TEST_F(GuiEditBoxTest, EnterInASingleLineBoxOnlyTellsListeners) {
    GUIEditBox* one = Make(1, u"abc");
    // The return value 1 says that the key was handled, even though the text stays as it is.
    EXPECT_EQ(one->OnChar(Char(13)), 1);
    Frame();
    EXPECT_EQ(Text(one), u"abc");
    EXPECT_EQ(returns.size(), 1u);
    EXPECT_TRUE(changes.empty());

    GUIEditBox* multi = Make(3, u"abcd");
    // The receivers are shared by the boxes a test makes, so the entry from the single-line box
    // must go first.
    returns.clear();
    // Takes a line and a pixel offset within the text, without the margin: 12 / 6 puts the caret
    // after "ab".
    multi->GetEditor()->SetCaretFromPoint(0, 12);
    multi->OnChar(Char(13));
    Frame();
    EXPECT_EQ(Text(multi), u"ab\ncd");
    EXPECT_TRUE(returns.empty());
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(GuiEditBoxTest, KeysTellChangesOncePerFrameAndMenuCommandsNever) {
    GUIEditBox* box = Make(1, u"hello");
    // Ctrl+C changes nothing but still counts as a change; several in one frame arrive once.
    box->OnKeyDown(Key(67, GUIKeyEvent::kCtrl, u'c'));
    // The caret stays at the end, as the "!" typed next lands behind "hello".
    box->OnKeyDown(Key(kLeft, GUIKeyEvent::kCtrl));
    box->OnChar(Char(u'!'));
    Frame();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(Text(box), u"hello!");
    // A caret move alone is no change.
    box->OnKeyDown(Key(kLeft));
    Frame();
    EXPECT_EQ(changes.size(), 1u);

    // Select "lo", then Copy, Cut and Paste from the menu: the text changes, nobody is told.
    box->GetEditor()->SetCaretFromPoint(0, 18);
    // From column 3, Shift+End selects "lo!"; Shift+Left then takes the "!" back out.
    box->OnKeyDown(Key(kEnd, GUIKeyEvent::kShift));
    box->OnKeyDown(Key(kLeft, GUIKeyEvent::kShift));
    changes.clear();
    EXPECT_EQ(box->OnMenuCommand(GUIEditBox::kMenuCopy), 1);
    EXPECT_EQ(system->clipboard, u"lo");
    EXPECT_EQ(box->OnMenuCommand(GUIEditBox::kMenuCut), 1);
    // The cut leaves the caret between "hel" and "!", so the two pastes below both go in there:
    // "hel" + "lo" + "lo" + "!".
    EXPECT_EQ(Text(box), u"hel!");
    EXPECT_EQ(box->OnMenuCommand(GUIEditBox::kMenuPaste), 1);
    EXPECT_EQ(box->OnMenuCommand(GUIEditBox::kMenuPaste), 1);
    EXPECT_EQ(Text(box), u"hellolo!");
    // 0 means not handled: undo does nothing here, in line with its disabled menu entry.
    EXPECT_EQ(box->OnMenuCommand(GUIEditBox::kMenuUndo), 0);
    // Signals arrive only in a frame, so the log proves nothing about the commands until one has
    // run.
    Frame();
    EXPECT_TRUE(changes.empty());

    // SetText tells listeners only when asked and the text is not empty.
    box->SetText(u"new", 0);
    // The request to tell listeners is ignored for an empty text, so neither of these two calls
    // posts anything.
    box->SetText(u"", 1);
    Frame();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(box->SetText(u"x", 1), 1);
    Frame();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FALSE(box->GetEditor()->HasSelection());
}

TEST_F(GuiEditBoxTest, TypingWithoutMemoryStillTellsListeners) {
    GUIEditBox* box = Make(1);
    strings.refuse = true;
    box->OnChar(Char(u'a'));
    // Allowed again before the frame and the reading of the text, so that the typing alone meets
    // the failure. The character is lost, but the change is still posted.
    strings.refuse = false;
    Frame();
    EXPECT_EQ(Text(box), u"");
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(GuiEditBoxTest, CaretBlinksWhileFocused) {
    GUIEditBox* box = Make(1, u"abc");
    // Gaining focus creates the blink timer and starts with the caret shown.
    ASSERT_TRUE(manager->FocusWindow(box));
    ASSERT_NE(box->GetBlinkTimer(), nullptr);
    EXPECT_EQ(box->GetBlinkTimer()->GetInterval(), 0.5f);
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kCaretShown, GUIEditBox::kCaretShown);
    std::vector<zk_uint32> phases;
    for (int i = 0; i < 4; ++i) {
        // A quarter of a second is exact in binary, so two steps add up to exactly 0.5 and the
        // timer fires on the second frame, not one later.
        Frame(0.25f);
        phases.push_back(box->GetEditState() & GUIEditBox::kCaretShown);
    }
    // Hidden from the first half second on, shown again after the second.
    EXPECT_EQ(phases, (std::vector<zk_uint32>{1, 0, 0, 1}));
    // Half a second after the caret was shown again it is hidden, which gives the key press below
    // something to change.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kCaretShown, 0u);
    // A key starts a new shown phase of a whole half second.
    box->OnKeyDown(Key(kLeft));
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kCaretShown, GUIEditBox::kCaretShown);
    // The elapsed time goes back to 0, so a key pressed late in a phase does not leave the caret
    // visible for just the rest of it.
    EXPECT_EQ(box->GetBlinkTimer()->GetElapsed(), 0.0f);
    Frame(0.25f);
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kCaretShown, GUIEditBox::kCaretShown);

    // Focus moves to another box.
    ASSERT_TRUE(manager->FocusWindow(Make(1)));
    EXPECT_EQ(box->GetBlinkTimer(), nullptr);
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kCaretShown, 0u);
}

TEST_F(GuiEditBoxTest, ScrollsToKeepTheCaretInView) {
    GUIEditBox* one = Make(1);
    one->SetWindowPos(-1, -1, 100, -1);
    ASSERT_EQ(one->GetLocalClientRect().Width(), 100);
    one->SetText(u"12345678901234567890", 0);  // caretX 120, inner width 96
    one->ScrollToCaret();
    // The caret lies 120 - 96 = 24 pixels beyond the inner width, and the position is one pixel
    // more than that.
    EXPECT_EQ(one->GetScrollPosInfo(GUIWidget::kHorizontal).position, 25);
    one->OnKeyDown(Key(36));  // Home
    EXPECT_EQ(one->GetScrollPosInfo(GUIWidget::kHorizontal).position, 0);

    // Three visible lines: moving down past them scrolls one line at a time.
    GUIEditBox* multi = Make(3, u"a\nb\nc\nd\ne");
    // The caret is moved through the editor, which leaves the box's scroll position alone;
    // ScrollToCaret brings the view after it.
    multi->GetEditor()->SetCaretFromPoint(0, 0);
    multi->ScrollToCaret();
    EXPECT_EQ(multi->GetScrollPosInfo(GUIWidget::kVertical).position, 0);
    for (int i = 0; i < 3; ++i) multi->OnKeyDown(Key(40));
    EXPECT_EQ(multi->GetScrollPosInfo(GUIWidget::kVertical).position, 1);
    multi->OnKeyDown(Key(40));
    EXPECT_EQ(multi->GetScrollPosInfo(GUIWidget::kVertical).position, 2);
    multi->GetEditor()->SetCaretFromPoint(0, 0);
    // A layout change also brings the caret back into view, here from position 2 to 0.
    multi->OnLayoutChanged();
    EXPECT_EQ(multi->GetScrollPosInfo(GUIWidget::kVertical).position, 0);
    // The wheel scrolls by its own amount.
    GUIPointerState wheel = At(5, 5);
    wheel.wheel = 2;
    multi->OnMouseWheel(&wheel);
    EXPECT_EQ(multi->GetScrollPosInfo(GUIWidget::kVertical).position, 2);
}

TEST_F(GuiEditBoxTest, PointerPlacesAndDragsTheCaret) {
    GUIEditBox* box = Make(3, u"abcd\nxy");
    struct Case {
        zk_int32 x, y;
        zk_uint32 line, column;
    };
    // Margin 2, pitch 13: left of the text, below the last line, exactly between two characters.
    const Case cases[] = {{0, 3, 0, 0}, {5, 200, 1, 0}, {2 + 9, 3, 0, 1}, {2 + 10, 16, 1, 2}, {100, 3, 0, 4}};
    for (const Case& c : cases) {
        GUIPointerState p = At(c.x, c.y);
        box->OnLButtonDown(&p);
        box->OnLButtonUp(&p);
        EXPECT_EQ(box->GetEditor()->GetCaretLine(), c.line) << c.x << "," << c.y;
        EXPECT_EQ(box->GetEditor()->GetCaretColumn(), c.column) << c.x << "," << c.y;
    }
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kDragSelecting, 0u);

    GUIPointerState down = At(2 + 6, 3), move = At(2 + 6, 16);
    box->OnLButtonDown(&down);
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kDragSelecting, GUIEditBox::kDragSelecting);
    // The capture keeps pointer events coming to the box while the button is held, even outside
    // its area.
    EXPECT_EQ(manager->GetCaptureWindow(), box);
    box->OnMouseMove(&move);
    // A second press and a right click while dragging change nothing.
    box->OnLButtonDown(&down);
    box->OnRButtonDown(&down);
    EXPECT_EQ(MenuOf(box), nullptr);
    GUITextEditorUtil* ed = box->GetEditor();
    EXPECT_EQ(ed->GetAnchorColumn(), 1u);
    EXPECT_EQ(ed->GetCaretLine(), 1u);
    EXPECT_EQ(ed->GetCaretColumn(), 1u);
    box->OnLButtonUp(&move);
    EXPECT_EQ(box->GetEditState() & GUIEditBox::kDragSelecting, 0u);
    EXPECT_EQ(manager->GetCaptureWindow(), nullptr);
    // Moving without the button selects nothing more.
    GUIPointerState away = At(100, 3);
    box->OnMouseMove(&away);
    EXPECT_EQ(ed->GetCaretLine(), 1u);
}

TEST_F(GuiEditBoxTest, RightClickOpensTheEditMenu) {
    GUIEditBox* box = Make(1, u"hello");
    GUIPointerState click = At(30, 5);
    box->OnRButtonDown(&click);
    GUIPopupMenu* menu = MenuOf(box);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->GetCommandTarget(), box);
    GUIPopupMenuNode* node = menu->GetNode();
    EXPECT_TRUE(node->GetTitle().Equals(u"Edit"));
    EXPECT_EQ(node->GetId(), GUIEditBox::kMenuRoot);
    // A null title marks the separator, which has the id -1 and is not a GUIPopupMenuString; the
    // loop checks the type that way.
    struct Row {
        const char16_t* title;
        zk_int32 id;
        bool enabled;
    };
    // Nothing selected: Cut and Copy disabled; Undo and Redo always.
    const Row rows[] = {{u"Cut", 13, false}, {u"Copy", 12, false}, {u"Paste", 14, true},
                        {nullptr, -1, false}, {u"Undo", 10, false},  {u"Redo", 11, false}};
    ASSERT_EQ(node->GetItems().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        GUIPopupMenuItem* item = node->GetItems()[i].Get();
        EXPECT_EQ(item->GetId(), rows[i].id) << i;
        EXPECT_EQ(item->IsEnabled(), rows[i].enabled) << i;
        auto* string = dynamic_cast<GUIPopupMenuString*>(item);
        EXPECT_EQ(string != nullptr, rows[i].title != nullptr) << i;
        if (string != nullptr) EXPECT_TRUE(string->GetTitle().Equals(rows[i].title)) << i;
    }
    // Opened at the click in screen coordinates: the box's client origin is (10, 20).
    TGUI_RECT<zk_int32> screen{0, 0, 0, 0};
    menu->GetScreenRect(screen);
    // The box's left edge, the click and one pixel more to the right; the top has no such extra
    // pixel.
    EXPECT_EQ(screen.left, 10 + 30 + 1);
    EXPECT_EQ(screen.top, 20 + 5);

    // Choosing Copy with a selection reaches the box and closes the menu; no change is told.
    menu->Close();
    Frame();
    // Offsets 6 and 24 are columns 1 and 4, which selects "ell". The right click that follows must
    // keep this selection, or Cut and Copy would be disabled again.
    box->GetEditor()->SetCaretFromPoint(0, 6);
    box->GetEditor()->ExtendSelectionToPoint(0, 24);
    box->OnRButtonDown(&click);
    menu = MenuOf(box);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetNode()->GetItems()[0]->IsEnabled());
    EXPECT_TRUE(menu->GetNode()->GetItems()[1]->IsEnabled());
    changes.clear();
    // Item 1 is Copy. The clipboard is filled during the call, while the closing of the menu is
    // checked after a frame.
    menu->SendCommand(menu->GetNode()->GetItems()[1].Get());
    EXPECT_EQ(system->clipboard, u"ell");
    Frame();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(changes.empty());
}

TEST_F(GuiEditBoxTest, DrawsTextSelectionAndCaret) {
    GUIEditBox* box = Make(3, u"abc\ndefg");
    box->GetEditor()->SetCaretFromPoint(0, 6);
    box->GetEditor()->ExtendSelectionToPoint(1, 12);
    {
        ZKTest::RecordingRender render;
        system->Draw(&render);
        std::vector<std::u16string> texts;
        for (const auto& t : render.texts) texts.push_back(t.text);
        EXPECT_EQ(texts, (std::vector<std::u16string>{u"abc", u"defg"}));
        // Unfocused: half-alpha selection on both lines, no caret (no line strip).
        std::vector<zk_uint32> colors;
        // Selection quads are picked out by their vertex colour. One entry is stored for each, so
        // the size gives the number of selected lines drawn.
        for (const auto& p : render.primitives)
            if (p.kind == GUIRenderImplBase::kLineStrip) ADD_FAILURE() << "caret drawn while unfocused";
            else if (p.vertices.size() == 4 && p.vertices[0].color == 0x640000B4u) colors.push_back(p.blendMode);
        EXPECT_EQ(colors.size(), 2u);
    }
    // Focus changes two things in the next drawing: the selection's alpha goes from 0x64 to 0xC8,
    // and the caret appears.
    ASSERT_TRUE(manager->FocusWindow(box));
    ZKTest::RecordingRender render;
    system->Draw(&render);
    const ZKTest::RecordingRender::Primitive* caret = nullptr;
    std::vector<std::vector<std::pair<zk_float32, zk_float32>>> selections;
    for (std::size_t i = 0; i < render.primitives.size(); ++i) {
        const auto& p = render.primitives[i];
        // Points into the recorder's list, which no further drawing changes before the checks
        // below.
        if (p.kind == GUIRenderImplBase::kLineStrip) caret = &p;
        if (p.vertices.size() == 4 && p.vertices[0].color == 0xC80000B4u) selections.push_back(render.Points(i));
    }
    ASSERT_NE(caret, nullptr);
    ASSERT_EQ(caret->vertices.size(), 2u);
    EXPECT_EQ(caret->blendMode, GUIRenderImplBase::kBlendReverseSubtract);
    EXPECT_EQ(caret->texture, nullptr);
    EXPECT_EQ(caret->vertices[0].color, 0xFFFFFFFFu);
    // Caret at (1, 2): x = margin 2 + 12, y = margin 2 + pitch 13, 12 high (before the origin).
    EXPECT_EQ(caret->vertices[0].x, 14.0f);
    EXPECT_EQ(caret->vertices[0].y, 15.0f);
    EXPECT_EQ(caret->vertices[1].y - caret->vertices[0].y, 12.0f);
    ASSERT_EQ(selections.size(), 2u);
}

TEST_F(GuiEditBoxTest, PlaceholderShowsOnlyWhileEmptyAndUnfocused) {
    GUIEditBox* box = Make(1);
    box->SetPlaceholder(GUIString(u"type here"));
    // Draws into a new recorder on each call, so texts from an earlier drawing cannot mix with the
    // result.
    auto drawn = [&] {
        ZKTest::RecordingRender render;
        system->Draw(&render);
        std::vector<std::u16string> texts;
        for (const auto& t : render.texts) texts.push_back(t.text);
        return texts;
    };
    ZKTest::RecordingRender render;
    system->Draw(&render);
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].text, u"type here");
    // The placeholder has a colour of its own from the system's table, which the recorded style
    // shows.
    EXPECT_EQ(render.texts[0].style.color, system->GetColor(11));
    ASSERT_TRUE(manager->FocusWindow(box));
    // Focused: the (empty) text itself, no placeholder.
    for (const std::u16string& text : drawn()) EXPECT_EQ(text, u"");
    // Focus goes to a second, empty box without a placeholder, so the first is unfocused again and
    // its new text alone decides that the placeholder stays hidden.
    ASSERT_TRUE(manager->FocusWindow(Make(1)));
    box->SetText(u"x", 0);
    EXPECT_EQ(drawn(), (std::vector<std::u16string>{u"x"}));
}

}  // namespace GuiEditBoxTests
