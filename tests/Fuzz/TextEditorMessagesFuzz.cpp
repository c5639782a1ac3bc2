// Drives the edit box's text model, and an edit box over one, with arbitrary character, key and
// pointer messages while the GUI heap refuses blocks at arbitrary moments. After every message the
// model must hold together: at least one line, caret and anchor inside the lines, every line's
// text within its buffer and terminated, the total length and the widest line matching the lines.
//
// Input: an options byte (bit 0 several lines, the rest the maximum length - 1), then operations
// of two bytes each (kind, argument).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIWindowManager.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"
#include "Title/Source/TextInput/TextInputModule.h"
#include "Title/TextInput/TextInputTestSupport.h"

namespace TextEditorMessagesFuzz {

// The checks run in an order that keeps each read valid: an empty editor aborts before a line is
// fetched, and the caret and anchor line indices are tested before GetLine uses them. The sums
// gathered in the loop are then compared with what the editor itself reports.
void Check(const SimpleTextEditorUtil& editor) {
    const zk_uint32 count = editor.GetLineCount();
    if (count == 0) std::abort();
    zk_uint32 total = 0;
    zk_int32 widest = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const SimpleTextEditorUtil::Line& line = editor.GetLine(i);
        // A line without a buffer must claim neither length nor capacity. Otherwise the length
        // plus terminator must fit, and since that is tested first, the terminator read stays
        // inside the buffer: length 5 needs a capacity of at least 6.
        if (line.text == nullptr ? line.length != 0 || line.capacity != 0
                                 : line.length + 1u > line.capacity || line.text[line.length] != 0)
            std::abort();
        total += line.length;
        widest = std::max(widest, line.width);
    }
    // With no destination and no separator the call only counts, so its result must equal the
    // summed line lengths.
    if (editor.GetText(nullptr, SimpleTextEditorUtil::kNoSeparator) != total) std::abort();
    if (editor.GetMaxLineWidth() != widest) std::abort();
    if (editor.GetCaretLine() >= count || editor.GetCaretColumn() > editor.GetLine(editor.GetCaretLine()).length)
        std::abort();
    if (editor.GetAnchorLine() >= count || editor.GetAnchorColumn() > editor.GetLine(editor.GetAnchorLine()).length)
        std::abort();
    std::u16string text;
    // Here the text is really built, with two separator units between lines; the returned count
    // must agree with what landed in the string.
    if (editor.GetText(&text, SimpleTextEditorUtil::kCarriageReturnNewLine) != text.size()) std::abort();
}

// Eight entries, so an index masked with 7 always fits. Control units, a terminator and a
// non-ASCII letter sit beside plain characters, so that a single byte reaches them often.
constexpr zk_wchar kUnits[8] = {8, 13, 9, 12, u'a', u'#', 0, 0x00E9};

GuiFramework::GUIKeyEvent CharOf(zk_wchar unit, zk_uint16 flags) { return GuiFramework::GUIKeyEvent{0, unit, flags, 0}; }
GuiFramework::GUIKeyEvent KeyOf(zk_int32 key, zk_uint16 flags) {
    return GuiFramework::GUIKeyEvent{static_cast<zk_uint16>(key), 0, static_cast<zk_uint16>(GuiFramework::GUIKeyEvent::kDown | flags), 0};
}

// The low three bits choose the action and the upper five give a value from 0 to 31. Argument 42
// is action 2 with value 5: a button press at x 12, y 5. As x runs from -8 to 116, points fall on
// both sides of the box's first width of 80.
void ToBox(SimpleEditBox& box, ZKTest::ScriptedGUISystem& gui, zk_uint8 argument) {
    const zk_uint8 value = argument >> 3;
    GuiFramework::GUIPointerState pointer;
    pointer.x = value * 4 - 8;
    pointer.y = value;
    switch (argument & 7) {
        case 0: box.OnChar(CharOf(kUnits[value & 7], 0)); break;
        // Keys 35 to 46. Bit 4 of the value adds shift, and both halves of the value range cover
        // all twelve keys.
        case 1: box.OnKeyDown(KeyOf(35 + value % 12, (value & 0x10) != 0 ? GuiFramework::GUIKeyEvent::kShift : 0)); break;
        case 2: box.OnLButtonDown(&pointer); break;
        case 3: box.OnMouseMove(&pointer); break;
        case 4: box.OnLButtonUp(&pointer); break;
        case 5:
            // Centred on zero, so the wheel turns both ways, from -16 to 15.
            pointer.wheel = static_cast<zk_int16>(value - 16);
            box.OnMouseWheel(&pointer);
            break;
        case 6:
            // Odd values give the box the focus, even ones take it away to the root window; the
            // update then lets half a second pass in that state.
            if ((value & 1) != 0)
                box.SetFocus();
            else
                gui.FocusWindow(gui.GetRootWindow());
            gui.Update(0.5f);
            break;
        default: {
            // Value 0 gives a zero scale and an empty window, so drawing is also tried with no
            // room at all.
            box.SetScale(static_cast<zk_float32>(value) / 8.0f, static_cast<zk_float32>(value) / 8.0f);
            box.SetWindowPos(0, 0, value * 8, value * 2);
            ZKTest::RecordingRender render;
            GuiFramework::GUIDrawContext context(&render);
            box.Draw(context);
            context.Finish();
            break;
        }
    }
}

}  // namespace TextEditorMessagesFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TextEditorMessagesFuzz;
    if (size == 0) return 0;
    // The static's initialiser makes both registrations run once per process, however many inputs
    // follow.
    static const bool registered = (ZKRF::RegisterReflectionModule(), RegisterTextInputModule(), true);
    (void)registered;
    TextInputTest::GuiHeap heap;
    ZKTest::GuiTestHeap guiHeap;
    // The text lines (and the GUI's other strings) on the heap that refuses at arbitrary moments.
    GuiFramework::GUIStringAllocator = &heap;
    // The baseline is taken before any GUI object exists; the inner scope ends before the count is
    // compared again.
    const zk_uint32 guiBlocks = guiHeap.BlockCount();
    {
        GuiFramework::TGUIObjectPtr<ZKTest::ScriptedGUISystem> gui(GuiFramework::GUINew<ZKTest::ScriptedGUISystem>());
        gui->Initialize({0, 0, 800, 600});
        gui->glyphWidth = 10.0f;
        GuiFramework::TGUIObjectPtr<GuiFramework::GUIFont> font(GuiFramework::GUINew<GuiFramework::GUIFont>());
        SimpleTextEditorUtil editor(gui.Get(), &heap);
        // An options byte of 11 gives several lines and a maximum length of 6; the maximum ranges
        // from 1 to 128.
        editor.Init((data[0] & 1) != 0, font.Get(), (data[0] >> 1) + 1u);
        GuiFramework::TGUIObjectPtr<SimpleEditBox> box = GuiFramework::GUINew<SimpleEditBox>(
            gui->GetRootWindow(), "FuzzBox", SimpleEditBoxParams{0, 0, 80, 30, 1, 0, (data[0] >> 1) + 1});
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            const zk_uint8 kind = data[i], argument = data[i + 1];
            // Points from -12 to 177 in steps of 3, against glyphs 10 wide, hit positions before,
            // inside and between characters. The line runs from -1 to 2, so it can also lie
            // outside the existing lines.
            const auto x = static_cast<zk_float32>(argument & 0x3F) * 3.0f - 12.0f;
            const zk_int32 line = static_cast<zk_int32>(argument >> 6) - 1;
            switch (kind & 7) {
                case 0: editor.OnChar(CharOf(argument, 0)); break;
                case 1: editor.OnChar(CharOf(kUnits[argument & 7], static_cast<zk_uint16>(argument & 0x30u))); break;
                case 2: editor.OnKeyDown(KeyOf(35 + argument % 12, static_cast<zk_uint16>((argument >> 4) & 0x30u))); break;
                case 3: editor.SetCaretFromPoint(line, x); break;
                case 4: editor.DragCaretToPoint(line, x); break;
                // Refusal is a toggle: it lasts over all following operations until another one of
                // this kind.
                case 5: heap.refuse = !heap.refuse; break;
                case 6: gui->measureRefused = (argument & 1) != 0; break;
                default: ToBox(*box, *gui, argument); break;
            }
            Check(editor);
            // The box may have no editor at this moment, so its model is checked only when there
            // is one.
            if (box->GetEditor() != nullptr) Check(*box->GetEditor());
        }
        // Allocation works again before the teardown. The editor and box are closed while the GUI
        // system they use is still up, and the font is released before the shutdown.
        heap.refuse = false;
        editor.OnDestroy();
        box->Close();
        box.Reset();
        font.Reset();
        gui->Shutdown();
    }
    // By now the scope has destroyed the editor and released the GUI system, so a block still
    // alive is a leak.
    if (heap.liveBlocks != 0) std::abort();
    if (guiHeap.BlockCount() != guiBlocks) std::abort();
    return 0;
}
