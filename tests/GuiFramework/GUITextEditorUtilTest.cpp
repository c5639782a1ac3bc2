// The debug GUI's text engine on a scripted system (6 px per unit): buffer growth on the string
// heap, control characters, hit testing, line breaks and joins, the line limit and failed
// allocations, the editing keys, the clipboard and nested edit steps.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUITextEditorUtil.h"

namespace GuiTextEditorTests {

using namespace GuiFramework;
typedef GUITextEditorUtil Ed;

constexpr zk_uint16 kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
constexpr zk_uint16 kShift = GUIKeyEvent::kShift, kCtrl = GUIKeyEvent::kCtrl;

class GuiTextEditorTest : public ::testing::Test {
protected:
    GuiTextEditorTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600});
        systemStrings = strings.liveBlocks;
    }
    ~GuiTextEditorTest() override {
        editor.Reset();
        EXPECT_EQ(strings.liveBlocks, systemStrings);
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    Ed* Make(zk_uint32 options, const char16_t* text = nullptr) {
        editor.Reset();
        editor = GUINew<Ed>(system.Get());
        EXPECT_EQ(editor->Initialize(options, system->GetFont(GUISystem::kFontEdit)), 1);
        if (text != nullptr) {
            editor->InsertString(text);
            editor->MoveAnchorToCaret();
        }
        return editor.Get();
    }
    std::u16string Text(zk_int32 separator = Ed::kSeparatorLF) {
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        editor->GetText(&out, separator);
        return std::u16string(out.data(), out.size());
    }
    zk_uint32 Key(zk_uint16 key, zk_uint16 flags = 0, zk_uint16 character = 0, zk_uint16 repeat = 0) {
        GUIKeyEvent event;
        event.virtualKey = key;
        event.character = character;
        event.flags = flags;
        event.repeat = repeat;
        return editor->HandleKeyDown(event);
    }
    zk_uint32 Char(zk_wchar c, zk_uint16 flags = 0) {
        GUIKeyEvent event;
        event.character = c;
        event.flags = flags;
        return editor->HandleChar(event);
    }
    void Caret(zk_uint32 line, zk_uint32 column) {
        EXPECT_EQ(editor->GetCaretLine(), line);
        EXPECT_EQ(editor->GetCaretColumn(), column);
    }
    // Caret and anchor placed by column (6 px each).
    void Select(zk_uint32 anchorLine, zk_uint32 anchorColumn, zk_uint32 caretLine, zk_uint32 caretColumn) {
        editor->SetCaretFromPoint(static_cast<zk_int32>(anchorLine), static_cast<zk_int32>(6 * anchorColumn));
        editor->ExtendSelectionToPoint(static_cast<zk_int32>(caretLine), static_cast<zk_int32>(6 * caretColumn));
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    // String blocks the system itself holds.
    zk_int32 systemStrings = 0;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<Ed> editor;
};

TEST_F(GuiTextEditorTest, ReflectedClassAndLifecycle) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("GUITextEditorUtil");
    ASSERT_EQ(cls, ZKRF::GetRuntimeClassOf<Ed>());
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIMsgReceiver>());

    TGUIObjectPtr<Ed> bare(GUINew<Ed>(system.Get()));
    EXPECT_EQ(bare->GetLineCount(), 0u);
    EXPECT_EQ(bare->IsEmpty(), 1);
    // Nothing to edit before Initialize.
    EXPECT_EQ(bare->InsertString(u"x"), 1);
    EXPECT_EQ(bare->GetLineCount(), 0u);

    Ed* ed = Make(Ed::kMultiLine, u"one\ntwo");
    EXPECT_EQ(ed->Initialize(0, nullptr), 0);
    EXPECT_EQ(ed->GetLineCount(), 2u);
    EXPECT_GT(strings.liveBlocks, systemStrings);
    ed->EndLife();
    EXPECT_EQ(ed->GetLineCount(), 0u);
    EXPECT_EQ(ed->GetSystem(), nullptr);
    // Every line buffer went back (checked again by the fixture).
    EXPECT_EQ(strings.liveBlocks, systemStrings);
}

TEST_F(GuiTextEditorTest, BuffersGrowWithEightSpareUnits) {
    Ed* ed = Make(0);
    const zk_int32 before = strings.allocations;
    EXPECT_EQ(ed->InsertString(u"abc"), 1);
    EXPECT_EQ(ed->GetLines()[0].capacity, 12);
    EXPECT_EQ(strings.allocations, before + 1);
    for (zk_wchar c : std::u16string(u"defghijk")) EXPECT_EQ(ed->InsertChar(c), 1);
    EXPECT_EQ(strings.allocations, before + 1);
    EXPECT_EQ(ed->GetLines()[0].capacity, 12);
    EXPECT_EQ(ed->InsertChar(u'l'), 1);
    EXPECT_EQ(strings.allocations, before + 2);
    EXPECT_EQ(ed->GetLines()[0].capacity, 21);
    EXPECT_EQ(Text(), u"abcdefghijkl");
    EXPECT_EQ(ed->GetLines()[0].width, 72);
    EXPECT_EQ(ed->GetWidestLine(), 72);
    EXPECT_EQ(ed->InsertChar(0), 0);
    EXPECT_EQ(ed->InsertText(u"xy", 0), 0);
    EXPECT_EQ(ed->InsertText(nullptr, 3), 0);
    EXPECT_EQ(ed->InsertString(nullptr), 0);
}

TEST_F(GuiTextEditorTest, ControlCharactersOfInsertedText) {
    struct Case {
        zk_uint32 options;
        const char16_t* text;
        const char16_t* expected;
        zk_uint32 caretLine, caretColumn;
    };
    const Case cases[] = {
        {0, u"x\ty", u"x    y", 0, 6},
        {Ed::kMultiLine, u"a\r\nb\nc", u"a\nb\nc", 2, 1},
        {0, u"1\r\n2\t3", u"12    3", 0, 7},
        {Ed::kMultiLine, u"\n\n", u"\n\n", 2, 0},
        {Ed::kMultiLine, u"\r", u"", 0, 0},
    };
    for (const Case& c : cases) {
        Ed* ed = Make(c.options, c.text);
        EXPECT_EQ(Text(), c.expected) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        Caret(c.caretLine, c.caretColumn);
        EXPECT_EQ(ed->GetCaretX(), 6 * static_cast<zk_int32>(c.caretColumn));
    }
    // Inserting part of the line's own text reads it before the buffer changes.
    Ed* ed = Make(0, u"abcdefgh");
    ed->SetCaretFromPoint(0, 12);
    EXPECT_EQ(ed->InsertText(ed->GetLineText(0) + 4, 3), 1);
    EXPECT_EQ(Text(), u"abefgcdefgh");
}

TEST_F(GuiTextEditorTest, HitTestColumnTakesTheNearestEdge) {
    Ed* ed = Make(Ed::kMultiLine, u"abcd\n");
    struct Case {
        zk_int32 x, column, snapped;
    };
    // Edges at 0, 6, 12, 18, 24; 15 is halfway between 12 and 18.
    const Case cases[] = {{15, 2, 12}, {16, 3, 18}, {0, 0, 0},   {-5, 0, 0},  {2, 0, 0},
                          {3, 0, 0},   {4, 1, 6},   {24, 4, 24}, {100, 4, 24}, {12, 2, 12}};
    for (const Case& c : cases) {
        zk_int32 x = c.x;
        EXPECT_EQ(ed->HitTestColumn(0, x), static_cast<zk_uint32>(c.column)) << c.x;
        EXPECT_EQ(x, c.snapped) << c.x;
    }
    zk_int32 x = 40;
    EXPECT_EQ(ed->HitTestColumn(1, x), 0u);
    EXPECT_EQ(x, 0);
    // Without measuring: column 0, x untouched; a click puts the caret at the start.
    system->measureRefused = true;
    x = 40;
    EXPECT_EQ(ed->HitTestColumn(0, x), 0u);
    EXPECT_EQ(x, 40);
    ed->SetCaretFromPoint(0, 40);
    Caret(0, 0);
    EXPECT_EQ(ed->GetCaretX(), 0);
    // Lines out of the text are clamped.
    system->measureRefused = false;
    ed->SetCaretFromPoint(-3, 13);
    Caret(0, 2);
    ed->SetCaretFromPoint(9, 13);
    Caret(1, 0);
}

TEST_F(GuiTextEditorTest, BreakLineSplitsAtTheCaret) {
    Ed* single = Make(0, u"abcdef");
    EXPECT_EQ(single->BreakLine(), 0);
    EXPECT_EQ(Text(), u"abcdef");

    struct Case {
        zk_uint32 column;
        const char16_t* expected;
    };
    // End, start, past the middle (tail copied), before the middle (head copied).
    const Case cases[] = {{6, u"abcdef\n|xyz"}, {0, u"\nabcdef|xyz"}, {4, u"abcd\nef|xyz"}, {2, u"ab\ncdef|xyz"}};
    for (const Case& c : cases) {
        Ed* ed = Make(Ed::kMultiLine, u"abcdef\nxyz");
        ed->SetCaretFromPoint(0, static_cast<zk_int32>(6 * c.column));
        ed->Lock();
        EXPECT_EQ(ed->BreakLine(), 1);
        EXPECT_EQ(ed->GetChangeFlags(), Ed::kLineBroken | Ed::kCaretMoved);
        ed->Unlock();
        std::u16string text = Text();
        text[text.rfind(u'\n')] = u'|';
        EXPECT_EQ(text, c.expected) << c.column;
        Caret(1, 0);
        for (zk_uint32 i = 0; i < ed->GetLineCount(); ++i)
            EXPECT_EQ(ed->GetLines()[i].width, 6 * static_cast<zk_int32>(ed->GetLines()[i].length));
    }
}

TEST_F(GuiTextEditorTest, JoinsReportWhatTheyMerged) {
    Ed* ed = Make(Ed::kMultiLine, u"ab\ncd\n\nef");
    // Backspace at column 0 of "cd": two non-empty lines.
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(Char(8), Ed::kLinesJoined | Ed::kCaretMoved);
    EXPECT_EQ(Text(), u"abcd\n\nef");
    Caret(0, 2);
    // Delete at the end of "abcd" with the empty line below.
    ed->SetCaretFromPoint(0, 100);
    EXPECT_EQ(Key(kDelete), Ed::kLinesRemoved);
    EXPECT_EQ(Text(), u"abcd\nef");
    // Backspace at (0, 0) and Delete at the very end change nothing.
    ed->SetCaretFromPoint(0, 0);
    EXPECT_EQ(Char(8), 0u);
    ed->SetCaretFromPoint(1, 100);
    EXPECT_EQ(Key(kDelete), 0u);
    EXPECT_EQ(Text(), u"abcd\nef");
    EXPECT_EQ(ed->GetWidestLine(), 24);
}

TEST_F(GuiTextEditorTest, JoinReusesWhicheverBufferHasRoom) {
    // Typed lines of 10 units have capacity 19: neither holds 21, so a new buffer is made; the
    // second join finds room in the merged line.
    Ed* ed = Make(Ed::kMultiLine);
    for (const char16_t* line : {u"0123456789", u"abcdefghij", u"xy"}) {
        for (const char16_t* p = line; *p != 0; ++p) Char(*p);
        if (line[0] != u'x') Char(13);
    }
    EXPECT_EQ(ed->GetLines()[0].capacity, 19);
    const zk_int32 before = strings.allocations;
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(Char(8), Ed::kLinesJoined | Ed::kCaretMoved);
    EXPECT_EQ(strings.allocations, before + 1);
    EXPECT_EQ(ed->GetLines()[0].capacity, 29);
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(Char(8), Ed::kLinesJoined | Ed::kCaretMoved);
    EXPECT_EQ(strings.allocations, before + 1);
    EXPECT_EQ(Text(), u"0123456789abcdefghijxy");
    EXPECT_EQ(ed->GetLines()[0].width, 22 * 6);
}

TEST_F(GuiTextEditorTest, FailedAllocationsLeaveTheTextAsItWas) {
    // Line 0 has capacity 19 for 10 units; line 1 is filled to its capacity of 19.
    Ed* ed = Make(Ed::kMultiLine, u"0123456789\nabcdefghij");
    ed->InsertString(u"klmnopqr");
    ed->MoveAnchorToCaret();
    ASSERT_EQ(ed->GetLines()[1].capacity, ed->GetLines()[1].length + 1);
    strings.refuse = true;
    // Typing reports the insertion flag even though nothing could be inserted.
    EXPECT_EQ(Char(u's'), Ed::kInserted);
    Caret(1, 18);
    // The split near the start copies the head into a new buffer.
    ed->SetCaretFromPoint(1, 24);
    EXPECT_EQ(Char(13), Ed::kLineBroken);
    EXPECT_EQ(ed->GetLineCount(), 2u);
    Caret(1, 4);
    // The join needs a combined buffer: no join, both lines kept, Backspace and Delete answer 0.
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(ed->Backspace(), 0);
    EXPECT_EQ(Char(8), 0u);
    ed->SetCaretFromPoint(0, 100);
    EXPECT_EQ(ed->DeleteForward(), 0);
    EXPECT_EQ(Key(kDelete), 0u);
    EXPECT_EQ(Text(), u"0123456789\nabcdefghijklmnopqr");
    Caret(0, 10);
    strings.refuse = false;
    EXPECT_EQ(Char(u'k'), Ed::kInserted | Ed::kCaretMoved);
    EXPECT_EQ(Key(kDelete), Ed::kLinesJoined);
    EXPECT_EQ(Text(), u"0123456789kabcdefghijklmnopqr");
}

TEST_F(GuiTextEditorTest, NoLineGrowsPastTheLimit) {
    Ed* ed = Make(Ed::kMultiLine);
    const std::u16string full(Ed::kMaxLineLength, u'a');
    EXPECT_EQ(ed->InsertText(full.c_str(), -1), 1);
    ed->MoveAnchorToCaret();
    EXPECT_EQ(ed->GetLines()[0].capacity, 65535);
    const zk_int32 before = strings.allocations;
    EXPECT_EQ(ed->InsertChar(u'b'), 0);
    EXPECT_EQ(Char(u'b'), Ed::kInserted);
    EXPECT_EQ(Char(9), Ed::kInserted);
    EXPECT_EQ(strings.allocations, before);
    EXPECT_EQ(ed->GetLineLength(0), Ed::kMaxLineLength);
    EXPECT_EQ(ed->GetLineText(0)[Ed::kMaxLineLength], 0);

    // A second line that would not fit joined to the first stays a line of its own.
    ed->InsertString(u"\nbb");
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(Char(8), 0u);
    EXPECT_EQ(ed->GetLineCount(), 2u);
    // Once room is made the join goes through.
    ed->SetCaretFromPoint(0, 6 * 3);
    for (int i = 0; i < 2; ++i) Char(8);
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(Char(8), Ed::kLinesJoined | Ed::kCaretMoved);
    EXPECT_EQ(ed->GetLineLength(0), Ed::kMaxLineLength);

    // A 70,000-unit clipboard cannot be pasted into one line; one with breaks can.
    Ed* other = Make(0);
    system->clipboard.assign(70000, u'z');
    EXPECT_EQ(other->Paste(), 1);
    EXPECT_EQ(other->GetLineLength(0), 0u);
    Ed* multi = Make(Ed::kMultiLine);
    system->clipboard = std::u16string(40000, u'z') + u"\r\n" + std::u16string(30000, u'y');
    EXPECT_EQ(multi->Paste(), 1);
    EXPECT_EQ(multi->GetLineCount(), 2u);
    EXPECT_EQ(multi->GetLineLength(0), 40000u);
    EXPECT_EQ(multi->GetLineLength(1), 30000u);
}

TEST_F(GuiTextEditorTest, SelectionKeys) {
    Ed* ed = Make(Ed::kMultiLine, u"hello world\nabc\nlonger line");
    // Shift+End then Delete removes to the end of the line.
    ed->SetCaretFromPoint(0, 6 * 5);
    EXPECT_EQ(Key(kEnd, kShift), Ed::kCaretMoved);
    EXPECT_EQ(ed->GetAnchorColumn(), 5u);
    EXPECT_EQ(Key(kDelete) & Ed::kRemoved, Ed::kRemoved);
    EXPECT_EQ(Text(), u"hello\nabc\nlonger line");
    Caret(0, 5);
    EXPECT_FALSE(ed->HasSelection());
    // Shift+Left at column 0 of line 2 selects the line break.
    ed->SetCaretFromPoint(1, 0);
    EXPECT_EQ(Key(kLeft, kShift), Ed::kCaretMoved);
    Caret(0, 5);
    EXPECT_EQ(ed->GetAnchorLine(), 1u);
    // Up on the first line collapses the selection where the caret is.
    EXPECT_EQ(Key(kUp), 0u);
    Caret(0, 5);
    EXPECT_FALSE(ed->HasSelection());
    // Home, End, Right across the line end, Right at the very end.
    EXPECT_EQ(Key(kHome), Ed::kCaretMoved);
    EXPECT_EQ(Key(kEnd), Ed::kCaretMoved);
    EXPECT_EQ(Key(kRight), Ed::kCaretMoved);
    Caret(1, 0);
    ed->SetCaretFromPoint(2, 1000);
    EXPECT_EQ(Key(kRight), 0u);
    EXPECT_EQ(Key(kDown), 0u);
    // Not an editing key.
    EXPECT_EQ(Key(65), 0u);
}

TEST_F(GuiTextEditorTest, UpAndDownKeepThePixelColumn) {
    Ed* ed = Make(Ed::kMultiLine, u"abcdefgh\nab\nabcdefgh");
    ed->SetCaretFromPoint(0, 6 * 6);
    Key(kDown);
    Caret(1, 2);
    EXPECT_EQ(ed->GetDesiredX(), 36);
    EXPECT_EQ(ed->GetCaretX(), 12);
    Key(kDown);
    Caret(2, 6);
    Key(kUp);
    Key(kUp);
    Caret(0, 6);
    // A horizontal move takes the new x.
    Key(kLeft);
    EXPECT_EQ(ed->GetDesiredX(), 30);
}

TEST_F(GuiTextEditorTest, CtrlKeysActOncePerPress) {
    Ed* ed = Make(Ed::kMultiLine, u"abc\ndef");
    system->clipboard = u"ZZ";
    ed->SetCaretFromPoint(0, 6);
    // Ctrl+V while the key repeats does nothing but is consumed.
    EXPECT_EQ(Key(86, kCtrl, u'V', 1), 1u);
    EXPECT_EQ(Text(), u"abc\ndef");
    // Ctrl+Left moves nothing.
    EXPECT_EQ(Key(kLeft, kCtrl), 1u);
    Caret(0, 1);
    EXPECT_EQ(Key(86, kCtrl, u'v'), 1u);
    EXPECT_EQ(Text(), u"aZZbc\ndef");
    // Ctrl+C copies the selection with "\n" between lines; Ctrl+X cuts it.
    Select(0, 4, 1, 2);
    EXPECT_EQ(Key(67, kCtrl, u'c'), 1u);
    EXPECT_EQ(system->clipboard, u"c\nde");
    EXPECT_EQ(Key(88, kCtrl, u'X'), 1u);
    EXPECT_EQ(Text(), u"aZZbf");
    Caret(0, 4);
    // Ctrl with a character is no typing.
    EXPECT_EQ(Char(u'v', kCtrl), 0u);
    EXPECT_EQ(Char(12), 0u);
    EXPECT_EQ(Text(), u"aZZbf");
}

TEST_F(GuiTextEditorTest, ClipboardFailuresKeepTheSelection) {
    Ed* ed = Make(0, u"abcdef");
    Select(0, 1, 0, 4);
    // A failing copy: Cut deletes nothing.
    system->clipboardFails = true;
    EXPECT_EQ(ed->Copy(), 0);
    EXPECT_EQ(ed->Cut(), 0);
    EXPECT_EQ(Text(), u"abcdef");
    // A failing or empty paste does not delete the selection.
    EXPECT_EQ(ed->Paste(), 0);
    system->clipboardFails = false;
    system->clipboard.clear();
    EXPECT_EQ(ed->Paste(), 0);
    EXPECT_EQ(Key(86, kCtrl, u'V'), 1u);
    EXPECT_EQ(Text(), u"abcdef");
    EXPECT_TRUE(ed->HasSelection());
    // A clipboard text too large for the string heap is no text either.
    strings.refuse = true;
    system->clipboard = u"longer than a short string";
    EXPECT_EQ(ed->Paste(), 0);
    strings.refuse = false;
    EXPECT_EQ(Text(), u"abcdef");
    system->clipboard = u"xyz";
    // With text the selection is replaced and the anchor joins the caret.
    EXPECT_EQ(ed->Paste(), 1);
    EXPECT_EQ(Text(), u"axyzef");
    Caret(0, 4);
    EXPECT_FALSE(ed->HasSelection());
    // No selection: nothing to copy.
    EXPECT_EQ(ed->Copy(), 0);
}

TEST_F(GuiTextEditorTest, EnterAndTypingReplaceTheSelection) {
    Ed* single = Make(0, u"abcdef");
    Select(0, 1, 0, 3);
    EXPECT_EQ(Char(13), Ed::kRemoved | Ed::kCaretMoved);
    EXPECT_EQ(Text(), u"adef");
    EXPECT_EQ(Char(13), 0u);
    EXPECT_EQ(Text(), u"adef");
    EXPECT_EQ(single->GetLineCount(), 1u);

    Ed* multi = Make(Ed::kMultiLine, u"abcdef");
    Select(0, 1, 0, 3);
    EXPECT_EQ(Char(13), Ed::kRemoved | Ed::kLineBroken | Ed::kCaretMoved);
    EXPECT_EQ(Text(), u"a\ndef");
    Select(0, 0, 1, 1);
    EXPECT_EQ(Char(u'Q') & Ed::kInserted, Ed::kInserted);
    EXPECT_EQ(Text(), u"Qef");
    EXPECT_EQ(Char(9), Ed::kInserted | Ed::kCaretMoved);
    EXPECT_EQ(Text(), u"Q    ef");
    EXPECT_EQ(multi->GetDesiredX(), 30);
}

TEST_F(GuiTextEditorTest, DeletingAcrossLines) {
    Ed* ed = Make(Ed::kMultiLine, u"first\nsecond\n\nthird\nfourth\nfifth");
    Select(0, 3, 3, 2);
    ed->Lock();
    EXPECT_EQ(ed->DeleteSelection(), 1);
    EXPECT_EQ(ed->GetChangeFlags(),
              Ed::kRemoved | Ed::kLinesRemoved | Ed::kLinesJoined | Ed::kCaretMoved);
    ed->Unlock();
    EXPECT_EQ(Text(), u"firird\nfourth\nfifth");
    Caret(0, 3);
    EXPECT_EQ(ed->GetAnchorLine(), 0u);
    EXPECT_EQ(ed->GetAnchorColumn(), 3u);
    EXPECT_EQ(ed->GetWidestLine(), 36);
    EXPECT_EQ(ed->GetCaretX(), 18);
}

TEST_F(GuiTextEditorTest, ClearAndReading) {
    Ed* ed = Make(Ed::kMultiLine);
    ed->Lock();
    EXPECT_EQ(ed->Clear(), 0);
    EXPECT_EQ(ed->GetChangeFlags(), 0u);
    ed->Unlock();
    ed->InsertString(u"ab\ncd\nef");
    EXPECT_EQ(ed->GetText(nullptr, Ed::kSeparatorLF), 8u);
    EXPECT_EQ(ed->GetText(nullptr, Ed::kSeparatorCRLF), 10u);
    EXPECT_EQ(Text(Ed::kSeparatorCRLF), u"ab\r\ncd\r\nef");
    EXPECT_EQ(Text(Ed::kSeparatorNone), u"abcdef");
    ZKTX::ZKWString out(GUIStringAllocator);
    EXPECT_EQ(ed->GetTextRange(&out, 0, 1, 2, 1, Ed::kSeparatorLF), 6u);
    EXPECT_EQ(std::u16string(out.data(), out.size()), u"b\ncd\ne");
    EXPECT_EQ(ed->GetTextRange(&out, 2, 0, 0, 1, Ed::kSeparatorLF), 0u);
    EXPECT_EQ(ed->GetTextRange(&out, 0, 0, 5, 0, Ed::kSeparatorLF), 0u);
    EXPECT_EQ(ed->GetTextRange(&out, 0, 9, 1, 0, Ed::kSeparatorLF), 0u);
    EXPECT_EQ(ed->GetLineText(3), nullptr);
    ed->InsertString(u"\n");
    EXPECT_EQ(std::u16string(ed->GetLineText(3)), u"");

    Select(1, 1, 2, 1);
    ed->Lock();
    EXPECT_EQ(ed->Clear(), 1);
    EXPECT_EQ(ed->GetChangeFlags() & Ed::kCaretMoved, Ed::kCaretMoved);
    ed->Unlock();
    EXPECT_EQ(ed->GetLineCount(), 1u);
    EXPECT_EQ(ed->IsEmpty(), 1);
    Caret(0, 0);
    EXPECT_FALSE(ed->HasSelection());
    EXPECT_EQ(ed->GetWidestLine(), 0);
}

TEST_F(GuiTextEditorTest, OnlyTheOutermostUnlockFollowsUp) {
    Ed* ed = Make(0, u"ab");
    EXPECT_EQ(ed->GetCaretX(), 12);
    ed->Lock();
    ed->Lock();
    EXPECT_EQ(ed->InsertString(u"cd"), 1);
    ed->MoveAnchorToCaret();
    EXPECT_EQ(ed->GetChangeFlags(), Ed::kInserted | Ed::kCaretMoved);
    ed->Unlock();
    // Still inside the outer step: nothing recomputed, the flags kept.
    EXPECT_EQ(ed->GetCaretX(), 12);
    EXPECT_EQ(ed->GetWidestLine(), 12);
    EXPECT_EQ(ed->GetChangeFlags(), Ed::kInserted | Ed::kCaretMoved);
    // A nested handler returns the flags of the whole step so far.
    EXPECT_EQ(Char(u'e'), Ed::kInserted | Ed::kCaretMoved);
    EXPECT_EQ(ed->GetLockDepth(), 1);
    ed->Unlock();
    EXPECT_EQ(ed->GetLockDepth(), 0);
    EXPECT_EQ(ed->GetCaretX(), 30);
    EXPECT_EQ(ed->GetWidestLine(), 30);
    EXPECT_EQ(ed->GetChangeFlags(), 0u);
    EXPECT_EQ(ed->MarkCaretMoved(), 1);
    EXPECT_EQ(ed->GetChangeFlags(), 0u);
    EXPECT_EQ(ed->HandleKeyUp(GUIKeyEvent{}), 0u);

    // Inside a step the anchor stays in the text when its line shrinks or goes.
    Make(Ed::kMultiLine, u"abcdef\nxy\nz");
    editor->SetCaretFromPoint(0, 36);
    editor->Lock();
    editor->MoveHome();
    editor->DeleteForward();
    editor->DeleteForward();
    EXPECT_EQ(editor->GetAnchorColumn(), 4u);
    editor->SetCaretFromPoint(2, 6);
    editor->MoveUp();
    editor->MoveEnd();
    EXPECT_EQ(editor->DeleteForward(), 1);
    EXPECT_EQ(editor->GetAnchorLine(), 1u);
    EXPECT_EQ(editor->GetAnchorColumn(), 1u);
    editor->Unlock();
    EXPECT_EQ(Text(), u"cdef\nxyz");
}

}  // namespace GuiTextEditorTests
