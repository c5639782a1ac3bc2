// The text model of the edit box: typing and its limits, the character filter, selections, caret
// moves and clicks, line breaks and joins, buffers on the GUI heap and the text taken out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"
#include "Title/TextInput/TextInputTestSupport.h"

namespace SimpleTextEditorUtilTest {

using Editor = SimpleTextEditorUtil;
using Event = GuiFramework::GUIKeyEvent;
// kIgnored is the modifier that makes the editor drop input: a character sent with it answers 0
// and a movement key answers 1, and neither changes the text or the caret.
constexpr zk_uint16 kShift = Event::kShift, kIgnored = Event::kCtrl;
// The Windows virtual-key codes of the movement keys and Delete. Backspace and Enter have no entry
// here because the tests send them as the characters \b and \r through OnChar.
constexpr zk_int32 kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;

// Each test calls Make first, since the helpers below go straight through the editor pointer and
// it is null until then. With 10 px glyphs a column times 10 is its x, which is where the expected
// widths and caret positions come from.
class TextEditor : public ::testing::Test {
protected:
    // Glyphs 10 px wide.
    void SetUp() override { system->glyphWidth = 10.0f; }
    // The fixture's members are destroyed after TearDown, so the editor has to be released here by
    // hand. Otherwise its line buffers would still be counted as live.
    void TearDown() override {
        editor.reset();
        EXPECT_EQ(heap.liveBlocks, 0) << "every line buffer goes back to the GUI heap";
    }
    // May be called again within a test to start over with a fresh, empty editor. The heap, the
    // system and the font stay the same, so block counts and a refusing heap carry over.
    Editor& Make(bool multiLine, zk_uint32 maximumLength = 64) {
        editor = std::make_unique<Editor>(system.Get(), &heap);
        EXPECT_EQ(editor->Init(multiLine, font.Get(), maximumLength), 1);
        return *editor;
    }
    // A character message carries the unit and key code 0. KeyDown below does the reverse and adds
    // the kDown flag to the modifiers.
    static Event Char(char16_t unit, zk_uint16 modifiers = 0) { return Event{0, unit, modifiers, 0}; }
    static Event KeyDown(zk_int32 key, zk_uint16 modifiers = 0) {
        return Event{static_cast<zk_uint16>(key), 0, static_cast<zk_uint16>(Event::kDown | modifiers), 0};
    }
    // Sends one message per unit but returns the flags of the last one, so Type(u"abc") reports
    // what c did. Where the answer to one character matters, it is typed in a call of its own.
    zk_int32 Type(const std::u16string& text, zk_uint16 modifiers = 0) {
        zk_int32 flags = 0;
        for (char16_t unit : text) flags = editor->OnChar(Char(unit, modifiers));
        return flags;
    }
    zk_int32 Key(zk_int32 key, zk_uint16 modifiers = 0) { return editor->OnKeyDown(KeyDown(key, modifiers)); }
    // Line breaks are typed as \r but come out as \n here unless another separator is asked for.
    std::u16string Text(zk_int32 separator = Editor::kNewLine) const {
        std::u16string text;
        editor->GetText(&text, separator);
        return text;
    }
    // Order: caret line, caret column, anchor line, anchor column. Equal pairs mean no selection;
    // {0, 2, 0, 3} is a selection of the third character with the caret on its left.
    std::vector<zk_uint32> Caret() const {
        return {editor->GetCaretLine(), editor->GetCaretColumn(), editor->GetAnchorLine(), editor->GetAnchorColumn()};
    }

    // The order of the members matters, because they are destroyed from the last to the first: the
    // editor goes before the font and system it was given, and those GUI objects go before
    // guiHeap.
    ZKTest::GuiTestHeap guiHeap;
    TextInputTest::GuiHeap heap;
    GuiFramework::TGUIObjectPtr<ZKTest::ScriptedGUISystem> system{GuiFramework::GUINew<ZKTest::ScriptedGUISystem>()};
    GuiFramework::TGUIObjectPtr<GuiFramework::GUIFont> font{GuiFramework::GUINew<GuiFramework::GUIFont>()};
    std::unique_ptr<Editor> editor;
};

TEST_F(TextEditor, AFullLineIgnoresTypingEvenOverASelectionButBackspaceWorks) {
    Make(false, 3);
    EXPECT_EQ(Type(u"abc"), Editor::kInserted | Editor::kCaretMoved);
    EXPECT_EQ(Type(u"d"), 0);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(editor->GetCaretX(), 30.0f);

    Key(kLeft, kShift);
    // The length check comes before the selection is removed. With 3 of 3 units used, x is refused
    // and both the text and the selection stay, although replacing c would have fitted.
    EXPECT_EQ(Type(u"x"), 0) << "the selection makes no room while the line is full";
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 2, 0, 3}));

    EXPECT_EQ(Type(u"\b"), Editor::kDeleted) << "takes the selection; the caret is at its start already";
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 2, 0, 2}));
    Type(u"x");
    EXPECT_EQ(Text(), u"abx");
    // Three glyphs of 10 px. The maximum follows the replacement of c by x and counts no deleted
    // text.
    EXPECT_EQ(editor->GetMaxLineWidth(), 30);
}

TEST_F(TextEditor, TypedCharactersPassTheFilterAndIgnoredOnesChangeNothing) {
    Make(false);
    Type(u"a#\u00e9 9Z");
    EXPECT_EQ(Text(), u"a** 9Z");
    // Unlike the characters above, a tab and a form feed are dropped without a substitute, and so
    // is a plain letter sent with the ignoring modifier.
    for (const Event& message : {Char(u'\t'), Char(u'\f'), Char(u'q', kIgnored)})
        EXPECT_EQ(editor->OnChar(message), 0) << int(message.character);
    EXPECT_EQ(Text(), u"a** 9Z");
    // Keys: the ignoring modifier answers 1, control and unknown keys 0, none changes anything.
    EXPECT_EQ(Key(kLeft, kIgnored), 1);
    EXPECT_EQ(Key(17), 0);
    EXPECT_EQ(Key('A'), 0);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 6, 0, 6}));
}

TEST_F(TextEditor, ShiftWithMovementKeysSelectsAndTheNextCharacterReplacesTheSelection) {
    Make(false);
    Type(u"abc");
    EXPECT_EQ(Key(kLeft, kShift), Editor::kCaretMoved);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 2, 0, 3}));
    // The selection covers c, from column 2 to 3. It is removed first and X goes in at column 2,
    // which leaves the caret and the anchor together at column 3.
    Type(u"X");
    EXPECT_EQ(Text(), u"abX");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 3, 0, 3}));

    Key(kHome, kShift);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 0, 0, 3}));
    // The move starts from the caret at column 0, not from the far end of the selection at column
    // 3, so Right lands on column 1 and the anchor follows.
    EXPECT_EQ(Key(kRight), Editor::kCaretMoved) << "a plain move drops the selection";
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 1, 0, 1}));
    Key(kEnd, kShift);
    // The caret stands at column 3, the end of the selection, and has to go back to column 1,
    // hence kCaretMoved. Deleting with the caret already at the start reports kDeleted alone.
    EXPECT_EQ(Key(kDelete), Editor::kDeleted | Editor::kCaretMoved);
    EXPECT_EQ(Text(), u"a");
    EXPECT_EQ(Key(kDelete), 0) << "Delete at the end of the last line does nothing";
    EXPECT_EQ(Key(kRight), 0);
}

TEST_F(TextEditor, UpAndDownKeepTheWantedXAcrossAShortLine) {
    Make(true);
    Type(u"abcdef\rab\rabcdef");
    ASSERT_EQ(Text(), u"abcdef\nab\nabcdef");
    Key(kHome);
    for (int i = 0; i < 5; ++i) Key(kRight);
    ASSERT_EQ(editor->GetCaretX(), 50.0f);
    // The line "ab" ends at x 20, so the caret stops at column 2, while the wanted x stays at 50.
    // The next Up uses that 50 and reaches column 5 again.
    Key(kUp);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{1, 2, 1, 2}));
    EXPECT_EQ(editor->GetCaretX(), 20.0f);
    EXPECT_EQ(editor->GetWantedX(), 50.0f);
    Key(kUp);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 5, 0, 5}));
    Key(kDown, kShift);
    Key(kDown, kShift);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{2, 5, 0, 5}));
    EXPECT_EQ(Key(kDown), 0) << "no line below the last";
    // A horizontal move sets the wanted x afresh.
    Key(kLeft);
    Key(kUp);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{1, 2, 1, 2}));
    Key(kUp);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 4, 0, 4}));
    EXPECT_EQ(Key(kUp), 0);
}

// Widths: i 4, W 16, others 10. The nearer caret position wins and a click exactly halfway
// takes the left one.
TEST_F(TextEditor, PointsGoToTheNearestCaretPositionWithTiesToTheLeft) {
    // Caret positions on the line "iWi" are x 0, 4, 20 and 24. The middle of the W is 12, so 12.0
    // goes left to column 1 and 12.5 goes right to column 2.
    system->glyphWidths = {{u'i', 4.0f}, {u'W', 16.0f}};
    Make(true);
    Type(u"iWi\rabc");
    struct Case {
        zk_int32 line;
        zk_float32 x;
        zk_uint32 caretLine, column;
        zk_float32 caretX;
    };
    for (const Case& c : {Case{0, 12.0f, 0, 1, 4.0f}, Case{0, 12.5f, 0, 2, 20.0f}, Case{0, 11.5f, 0, 1, 4.0f},
                          Case{0, 2.0f, 0, 0, 0.0f}, Case{0, 23.0f, 0, 3, 24.0f}, Case{0, 500.0f, 0, 3, 24.0f},
                          Case{0, -7.0f, 0, 0, 0.0f}, Case{1, 15.0f, 1, 1, 10.0f}, Case{1, 20.0f, 1, 2, 20.0f},
                          Case{7, 26.0f, 1, 3, 30.0f}, Case{-3, 21.0f, 0, 2, 20.0f}}) {
        EXPECT_EQ(editor->SetCaretFromPoint(c.line, c.x), 1);
        EXPECT_EQ(Caret(), (std::vector<zk_uint32>{c.caretLine, c.column, c.caretLine, c.column})) << c.line << " " << c.x;
        EXPECT_EQ(editor->GetCaretX(), c.caretX) << c.x;
        // A click also sets the wanted x, and to the caret position found rather than the x
        // clicked: a click at 12.5 leaves 20.
        EXPECT_EQ(editor->GetWantedX(), c.caretX) << c.x;
    }
    // A drag keeps the anchor where the click put it.
    editor->SetCaretFromPoint(0, 5.0f);
    editor->DragCaretToPoint(1, 19.0f);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{1, 2, 0, 1}));
    Type(u"\b");
    EXPECT_EQ(Text(), u"ic");
}

TEST_F(TextEditor, BackspaceAtTheStartOfALineJoinsItToThePreviousOne) {
    Make(true);
    Type(u"ab\rcd");
    Key(kHome);
    // The caret stays at the seam, column 2 of the joined line, rather than at either end. The
    // widths of both parts add up to the new maximum of 40.
    EXPECT_EQ(Type(u"\b"), Editor::kLinesJoined | Editor::kCaretMoved);
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 2, 0, 2}));
    EXPECT_EQ(editor->GetCaretX(), 20.0f);
    EXPECT_EQ(editor->GetMaxLineWidth(), 40);
    // Joining an empty line removes a record instead.
    Key(kEnd);
    Type(u"\r");
    // A break at the end of a line adds an empty record without a buffer. With no text to carry
    // over, the record is just dropped, which has its own flag instead of kLinesJoined.
    EXPECT_EQ(Type(u"\b"), Editor::kLineRemoved | Editor::kCaretMoved);
    EXPECT_EQ(editor->GetLineCount(), 1u);
    Key(kHome);
    EXPECT_EQ(Type(u"\b"), 0) << "nothing before line 0, column 0";
    EXPECT_EQ(Text(), u"abcd");
}

TEST_F(TextEditor, WithoutTheMultiLineOptionCarriageReturnOnlyDeletesTheSelection) {
    Make(false);
    Type(u"abc");
    EXPECT_EQ(Type(u"\r"), 0);
    Key(kLeft, kShift);
    // The carriage return behaves like Delete here: c goes and no line is added. kCaretMoved is
    // missing because the caret was already at the start of the selection.
    EXPECT_EQ(Type(u"\r"), Editor::kDeleted);
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(editor->GetLineCount(), 1u);
}

// Where the caret splits a line decides which part gets a new buffer: a caret past the middle
// moves the tail, one before it moves the head, and the ends add a line without buffer.
TEST_F(TextEditor, LineBreaksSplitAtTheCaretAndMoveTheShorterPart) {
    struct Case {
        zk_uint32 column;
        std::u16string first, second;
        // Keeping a buffer means the line still points at the one "abcde" was typed into. Having
        // one means its pointer is not null.
        bool firstKeepsBuffer, secondKeepsBuffer, firstHasBuffer, secondHasBuffer;
    };
    for (const Case& c : {Case{5, u"abcde", u"", true, false, true, false}, Case{0, u"", u"abcde", false, true, false, true},
                          Case{3, u"abc", u"de", true, false, true, true}, Case{2, u"ab", u"cde", false, true, true, true}}) {
        // A new editor for each case, so that no lines or buffers of the previous split are left.
        Make(true);
        Type(u"abcde");
        const zk_wchar* old = editor->GetLineText(0);
        Key(kHome);
        for (zk_uint32 i = 0; i < c.column; ++i) Key(kRight);
        EXPECT_EQ(Type(u"\r"), Editor::kLineBreakInserted | Editor::kCaretMoved) << c.column;
        ASSERT_EQ(editor->GetLineCount(), 2u);
        EXPECT_EQ(std::u16string(editor->GetLineText(0)), c.first) << c.column;
        EXPECT_EQ(std::u16string(editor->GetLineText(1)), c.second) << c.column;
        EXPECT_EQ(editor->GetLine(0).text == old, c.firstKeepsBuffer) << c.column;
        EXPECT_EQ(editor->GetLine(1).text == old, c.secondKeepsBuffer) << c.column;
        EXPECT_EQ(editor->GetLine(0).text != nullptr, c.firstHasBuffer) << c.column;
        EXPECT_EQ(editor->GetLine(1).text != nullptr, c.secondHasBuffer) << c.column;
        EXPECT_EQ(editor->GetLine(0).width, 10 * zk_int32(c.first.size()));
        EXPECT_EQ(editor->GetLine(1).width, 10 * zk_int32(c.second.size()));
        EXPECT_EQ(Caret(), (std::vector<zk_uint32>{1, 0, 1, 0})) << c.column;
        EXPECT_EQ(editor->GetCaretX(), 0.0f);
        EXPECT_EQ(editor->GetMaxLineWidth(), 10 * zk_int32(std::max(c.first.size(), c.second.size())));
        // An index past the last line gives null, whereas a line without a buffer gives an empty
        // string, so null does not stand for an empty line.
        EXPECT_EQ(editor->GetLineText(2), nullptr);
        if (!c.firstHasBuffer) {
            EXPECT_EQ(std::u16string(editor->GetLineText(0)), u"");
        }
    }
}

// n units take n + 1 + 8; a line grows only when its buffer is full, and a buffer the heap refuses
// leaves the text as it was.
TEST_F(TextEditor, BuffersHoldTheTextItsTerminatorAndEightUnitsOfGrowth) {
    Make(true);
    Type(u"a");
    // One unit: 1 + 1 + 8 = 10, which is room for nine units and the terminator.
    EXPECT_EQ(editor->GetLine(0).capacity, 10u);
    EXPECT_EQ(heap.lastSize, 10u * sizeof(zk_wchar));
    const zk_wchar* first = editor->GetLineText(0);
    const int blocks = heap.liveBlocks;
    Type(u"bcdefghi");
    EXPECT_EQ(editor->GetLineText(0), first) << "nine units and the terminator still fit";
    // The tenth unit no longer fits beside the terminator, so the buffer is replaced by one of 10
    // + 1 + 8 = 19.
    Type(u"j");
    EXPECT_EQ(editor->GetLine(0).capacity, 19u);
    EXPECT_EQ(heap.lastSize, 19u * sizeof(zk_wchar));
    EXPECT_EQ(heap.liveBlocks, blocks) << "the old buffer went back";

    heap.refuse = true;
    // Brings the line to 18 units, which with the terminator fills the 19 exactly. These still go
    // in with the heap refusing, because no new buffer is needed until the next one.
    Type(u"klmnopqr");
    EXPECT_EQ(Type(u"s"), 0) << "a full buffer cannot grow";
    EXPECT_EQ(Text(), u"abcdefghijklmnopqr");
    // Splits that need a buffer are abandoned; the ends need none.
    Key(kLeft);
    // The caret is before the last unit, so the one-unit tail would need a buffer. At column 1
    // below it is the head that would need one.
    EXPECT_EQ(Type(u"\r"), 0);
    Key(kHome);
    Key(kRight);
    EXPECT_EQ(Type(u"\r"), 0);
    EXPECT_EQ(Text(), u"abcdefghijklmnopqr");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 1, 0, 1}));
    Key(kEnd);
    // At the end of the line nothing has to be copied, and the list of line records still has room
    // for one more, so the break succeeds while the heap refuses.
    EXPECT_EQ(Type(u"\r"), Editor::kLineBreakInserted | Editor::kCaretMoved);
    EXPECT_EQ(Type(u"z"), 0) << "a line without buffer needs one to take text";
    EXPECT_EQ(Text(), u"abcdefghijklmnopqr\n");
}

// The line records live on the GUI heap too: once their list is full, a line break the heap has
// no room for changes nothing, and the next one after the heap recovers goes through.
TEST_F(TextEditor, ALineRecordTheHeapRefusesLeavesTheLinesAsTheyWere) {
    Make(true);
    Type(u"ab");
    heap.refuse = true;
    // Each break is made at the end of the text and needs no buffer, so the first 0 comes from the
    // full list of records. The limit of 100 ends the loop if that refusal fails to come.
    zk_uint32 lines = editor->GetLineCount();
    while (lines < 100 && Type(u"\r") != 0) lines = editor->GetLineCount();
    ASSERT_LT(lines, 100u);
    EXPECT_EQ(editor->GetLineCount(), lines);
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{lines - 1, 0, lines - 1, 0}));
    EXPECT_EQ(std::u16string(editor->GetLineText(0)), u"ab");
    heap.refuse = false;
    EXPECT_EQ(Type(u"\r"), Editor::kLineBreakInserted | Editor::kCaretMoved);
    EXPECT_EQ(editor->GetLineCount(), lines + 1);

    // An editor whose first record finds no room has no lines and takes no messages.
    heap.refuse = true;
    Editor empty(system.Get(), &heap);
    EXPECT_EQ(empty.Init(true, font.Get(), 8), 0);
    EXPECT_EQ(empty.GetLineCount(), 0u);
    EXPECT_EQ(empty.OnChar(Char(u'a')), 0);
    EXPECT_EQ(empty.OnKeyDown(KeyDown(kLeft)), 0);
    // Answers 1 even without lines, so the result does not tell whether the caret moved.
    EXPECT_EQ(empty.SetCaretFromPoint(0, 5.0f), 1);
    EXPECT_EQ(empty.GetText(nullptr, Editor::kNewLine), 0u);
    heap.refuse = false;
}

// Deleting across lines drops the lines between, cuts the first and joins what remains of the last.
TEST_F(TextEditor, ASelectionAcrossLinesIsDeletedAndBothEndsGoToItsStart) {
    Make(true);
    Type(u"abc\r\rdef\rghi");
    ASSERT_EQ(editor->GetLineCount(), 4u);
    editor->SetCaretFromPoint(3, 10.0f);
    editor->DragCaretToPoint(0, 20.0f);  // the caret before the anchor
    EXPECT_EQ(Type(u"\b"), Editor::kDeleted | Editor::kLineRemoved | Editor::kLinesJoined);
    EXPECT_EQ(Text(), u"abhi");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 2, 0, 2}));

    // The other way round the caret moves to the start.
    Type(u"\r\r");
    // The lines are now "ab", "" and "hi". The selection runs from column 1 of the first to column
    // 1 of the last with the caret at its end, so this time the deletion has to move it.
    editor->SetCaretFromPoint(0, 10.0f);
    editor->DragCaretToPoint(2, 10.0f);
    EXPECT_EQ(Key(kDelete), Editor::kDeleted | Editor::kLineRemoved | Editor::kLinesJoined | Editor::kCaretMoved);
    EXPECT_EQ(Text(), u"ai");
    EXPECT_EQ(Caret(), (std::vector<zk_uint32>{0, 1, 0, 1}));
    EXPECT_EQ(editor->GetMaxLineWidth(), 20);
}

TEST_F(TextEditor, TextComesOutWithTheSeparatorOfItsKindCountedInTheLength) {
    Make(true);
    Type(u"ab\r\rc");
    for (const auto& [separator, text] : std::vector<std::pair<zk_int32, std::u16string>>{
             {Editor::kNoSeparator, u"abc"}, {Editor::kNewLine, u"ab\n\nc"}, {Editor::kCarriageReturnNewLine, u"ab\r\n\r\nc"}}) {
        std::u16string out = u"stale";
        // The output is replaced, not appended to. The length counts units, separators included: 3
        // without any, 5 with \n and 7 with \r\n for the two breaks. A null output just asks for
        // that length.
        EXPECT_EQ(editor->GetText(&out, separator), text.size());
        EXPECT_EQ(out, text);
        EXPECT_EQ(editor->GetText(nullptr, separator), text.size());
    }
    // The refused call asks for a maximum of 4, and the 64 from Make must survive it.
    EXPECT_EQ(editor->Init(true, font.Get(), 4), 0) << "a second Init changes nothing";
    EXPECT_EQ(editor->GetMaximumLength(), 64u);
    EXPECT_EQ(editor->Refresh(), 0);
}

// Without a usable font every width is 0 and a click lands at column 0.
TEST_F(TextEditor, AFontThatCannotBeUsedMeasuresNothing) {
    Make(false);
    // Refused before typing, so the stored line width is 0 as well. Every column then sits at x 0,
    // and the tie to the left gives column 0.
    system->measureRefused = true;
    Type(u"abc");
    EXPECT_EQ(editor->GetLine(0).width, 0);
    editor->SetCaretFromPoint(0, 25.0f);
    EXPECT_EQ(editor->GetCaretColumn(), 0u);
    system->measureRefused = false;
    // The click measures the glyphs again, so it recovers without the text being retyped. x 25
    // lies halfway between columns 2 and 3, and the left one wins.
    editor->SetCaretFromPoint(0, 25.0f);
    EXPECT_EQ(editor->GetCaretColumn(), 2u);
}

}  // namespace SimpleTextEditorUtilTest
