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
#include "GuiFramework/GUISystem.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"
#include "Title/Source/TextInput/TextInputModule.h"
#include "Title/StandIns/GuiStandInControl.h"
#include "Title/TextInput/TextInputTestSupport.h"

namespace TextEditorMessagesFuzz {

void Check(const SimpleTextEditorUtil& editor) {
    const zk_uint32 count = editor.GetLineCount();
    if (count == 0) std::abort();
    zk_uint32 total = 0;
    zk_int32 widest = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const SimpleTextEditorUtil::Line& line = editor.GetLine(i);
        if (line.text == nullptr ? line.length != 0 || line.capacity != 0
                                 : line.length + 1u > line.capacity || line.text[line.length] != 0)
            std::abort();
        total += line.length;
        widest = std::max(widest, line.width);
    }
    if (editor.GetText(nullptr, SimpleTextEditorUtil::kNoSeparator) != total) std::abort();
    if (editor.GetMaxLineWidth() != widest) std::abort();
    if (editor.GetCaretLine() >= count || editor.GetCaretColumn() > editor.GetLine(editor.GetCaretLine()).length)
        std::abort();
    if (editor.GetAnchorLine() >= count || editor.GetAnchorColumn() > editor.GetLine(editor.GetAnchorLine()).length)
        std::abort();
    std::u16string text;
    if (editor.GetText(&text, SimpleTextEditorUtil::kCarriageReturnNewLine) != text.size()) std::abort();
}

constexpr zk_wchar kUnits[8] = {8, 13, 9, 12, u'a', u'#', 0, 0x00E9};

void ToBox(SimpleEditBox& box, zk_uint8 argument) {
    const zk_uint8 value = argument >> 3;
    const auto x = static_cast<zk_float32>(value * 4) - 8.0f;
    switch (argument & 7) {
        case 0: box.OnChar({kUnits[value & 7], 0}); break;
        case 1: box.OnKeyDown({35 + value % 12, (value & 0x10) != 0 ? GuiFramework::kGuiModifierShift : 0u}); break;
        case 2: box.OnLButtonDown({x, static_cast<zk_float32>(value)}); break;
        case 3: box.OnPointerMove({x, static_cast<zk_float32>(value)}); break;
        case 4: box.OnLButtonUp({x, 0.0f}); break;
        case 5: box.OnMouseWheel({static_cast<zk_int32>(value) - 16}); break;
        case 6:
            if ((value & 1) != 0) box.SetFocus(); else box.KillFocus();
            if (GuiFramework::GUISystem* gui = GetGuiStandInControl().timerSystem) gui->Update(0.5f);
            break;
        default:
            box.SetScale(static_cast<zk_float32>(value) / 8.0f, static_cast<zk_float32>(value) / 8.0f);
            box.SetRect(0, 0, value * 8, value * 2);
            box.Draw();
            break;
    }
}

}  // namespace TextEditorMessagesFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TextEditorMessagesFuzz;
    if (size == 0) return 0;
    static const bool registered = (ZKRF::RegisterReflectionModule(), RegisterTextInputModule(), true);
    (void)registered;
    ResetGuiStandInControl();
    TextInputTest::GuiHeap heap;
    GetGuiStandInControl().heap = &heap;
    ZKTest::GuiTestHeap guiHeap;
    const zk_uint32 guiBlocks = guiHeap.BlockCount();
    GuiFramework::TGUIObjectPtr<GuiFramework::GUISystem> timerSystem(GuiFramework::GUINew<GuiFramework::GUISystem>());
    timerSystem->Initialize({0, 0, 800, 600});
    GetGuiStandInControl().timerSystem = timerSystem.Get();
    {
        GuiFramework::GuiStandInSystem system;
        GuiFramework::GuiStandInFont font;
        SimpleTextEditorUtil editor(&system);
        editor.Init((data[0] & 1) != 0, &font, (data[0] >> 1) + 1u);
        auto* box = new SimpleEditBox(GetGuiRootWindow(), "FuzzBox", {0, 0, 80, 30, 1, 0, (data[0] >> 1) + 1});
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            const zk_uint8 kind = data[i], argument = data[i + 1];
            const auto x = static_cast<zk_float32>(argument & 0x3F) * 3.0f - 12.0f;
            const zk_int32 line = static_cast<zk_int32>(argument >> 6) - 1;
            switch (kind & 7) {
                case 0: editor.OnChar({argument, 0}); break;
                case 1: editor.OnChar({kUnits[argument & 7], (argument & 0x30u)}); break;
                case 2: editor.OnKeyDown({35 + argument % 12, (argument >> 4) & 0x30u}); break;
                case 3: editor.SetCaretFromPoint(line, x); break;
                case 4: editor.DragCaretToPoint(line, x); break;
                case 5: heap.refuse = !heap.refuse; break;
                case 6: GetGuiStandInControl().fontUsable = (argument & 1) == 0; break;
                default: ToBox(*box, argument); break;
            }
            Check(editor);
            if (box->GetEditor() != nullptr) Check(*box->GetEditor());
        }
        box->Release();
    }
    if (heap.liveBlocks != 0) std::abort();
    ResetGuiStandInControl();
    timerSystem->Shutdown();
    timerSystem.Reset();
    if (guiHeap.BlockCount() != guiBlocks) std::abort();
    return 0;
}
