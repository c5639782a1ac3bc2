// Drives the debug GUI's text engine with arbitrary operation sequences: typed characters and
// inserted runs with CR, LF and tabs, editing keys with Shift, Ctrl and repeat, clicks and drags
// anywhere, clipboard texts up to 70,000 units (some failing), pastes, cuts, clears, nested edit
// steps and a string heap that refuses now and then. After every step: the line list is never
// empty; caret and anchor lie in the text; every line is terminated and at most 65,526 units
// long inside its buffer; every cached width equals a fresh measure and the widest line their
// maximum; outside an edit step caretX is the caret's prefix width and no change flag remains.
// At the end every block of both GUI heaps is given back.
//
// Input: an options byte (bit 0 multi-line, bit 1 narrow spaces and wide capitals), then
// operations of one kind byte and the bytes each takes (missing bytes read as 0).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUITextEditorUtil.h"

namespace GuiTextEngineFuzz {

using namespace GuiFramework;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    zk_int32 Short() {
        const zk_uint32 lo = Byte(), hi = Byte();
        return static_cast<zk_int16>(lo | (hi << 8));
    }
};

// Letters, digits, space, the control characters the engine treats apart, and a few others.
zk_wchar Unit(std::uint8_t b) {
    static const zk_wchar kUnits[] = {u'a', u'b', u'W', u' ', u'1', 13, 10, 9, 8, 12, 0x3042, 0x00E9, 27, u'z', u'.', u'x'};
    return kUnits[b % 16];
}

std::u16string Run16(Reader& in) {
    const std::uint8_t length = in.Byte() % 48;
    std::u16string text;
    for (std::uint8_t i = 0; i < length; ++i) text.push_back(Unit(in.Byte()));
    return text;
}

// A long text: count units of a repeated run, with line breaks and tabs now and then.
std::u16string LongText(Reader& in) {
    const std::uint8_t scale = in.Byte();
    const std::uint8_t pattern = in.Byte();
    const std::size_t count = static_cast<std::size_t>(scale) * 280;  // up to 71,400
    std::u16string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if ((pattern & 1) != 0 && i % 997 == 996)
            text += u"\r\n";
        else if ((pattern & 2) != 0 && i % 101 == 100)
            text.push_back(9);
        else
            text.push_back(static_cast<zk_wchar>(u'a' + i % 26));
    }
    return text;
}

void Check(GUITextEditorUtil& ed) {
    const auto& lines = ed.GetLines();
    if (lines.empty()) std::abort();
    const zk_uint32 count = ed.GetLineCount();
    if (ed.GetCaretLine() >= count || ed.GetCaretColumn() > lines[ed.GetCaretLine()].length) std::abort();
    if (ed.GetAnchorLine() >= count || ed.GetAnchorColumn() > lines[ed.GetAnchorLine()].length) std::abort();
    zk_int32 widest = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const GUITextEditorUtil::TextLine& line = lines[i];
        if (line.length > GUITextEditorUtil::kMaxLineLength) std::abort();
        if (line.text == nullptr) {
            if (line.length != 0 || line.capacity != 0) std::abort();
        } else if (line.capacity < line.length + 1 || line.text[line.length] != 0) {
            std::abort();
        }
        if (line.width != ed.MeasureLine(i)) std::abort();
        if (line.width > widest) widest = line.width;
    }
    if (ed.GetLockDepth() != 0) return;
    if (ed.GetWidestLine() != widest) std::abort();
    if (ed.GetChangeFlags() != 0) std::abort();
    if (ed.GetCaretX() != ed.MeasurePrefix(ed.GetCaretLine(), ed.GetCaretColumn())) std::abort();
}

GUIKeyEvent KeyEvent(Reader& in) {
    static const zk_uint16 kKeys[] = {35, 36, 37, 38, 39, 40, 46, 65, 67, 86, 88, 13};
    static const zk_uint16 kLetters[] = {u'c', u'C', u'v', u'V', u'x', u'X', u'a', 0};
    const std::uint8_t a = in.Byte(), b = in.Byte();
    GUIKeyEvent event;
    event.virtualKey = kKeys[a % 12];
    event.character = kLetters[(a >> 4) % 8];
    event.flags = static_cast<zk_uint16>(GUIKeyEvent::kDown | ((b & 1) != 0 ? GUIKeyEvent::kCtrl : 0) |
                                         ((b & 2) != 0 ? GUIKeyEvent::kShift : 0));
    event.repeat = (b & 4) != 0 ? 1 : 0;
    return event;
}

void Run(Reader& in, ZKTest::ScriptedGUISystem& system, ZKTest::GuiStringHeapSwitch& strings) {
    const std::uint8_t options = in.Byte();
    if ((options & 2) != 0) {
        system.glyphWidths[u' '] = 3.0f;
        system.glyphWidths[u'W'] = 11.0f;
        system.glyphWidths[0x3042] = 12.5f;
    }
    TGUIObjectPtr<GUITextEditorUtil> editor(GUINew<GUITextEditorUtil>(&system));
    if (!editor || editor->Initialize(options & 1, system.GetFont(GUISystem::kFontEdit)) != 1) std::abort();
    GUITextEditorUtil& ed = *editor;
    zk_int32 steps = 0;
    while (in.More() && ++steps < 4000) {
        const std::uint8_t kind = in.Byte();
        switch (kind % 14) {
        case 0: {
            const std::u16string text = Run16(in);
            ed.InsertString(text.c_str());
            break;
        }
        case 1: {
            GUIKeyEvent event;
            event.character = Unit(in.Byte());
            event.flags = (kind & 0x80) != 0 ? GUIKeyEvent::kCtrl : 0;
            ed.HandleChar(event);
            break;
        }
        case 2: ed.HandleKeyDown(KeyEvent(in)); break;
        case 3: {
            const zk_int32 line = static_cast<std::int8_t>(in.Byte());
            ed.SetCaretFromPoint(line, in.Short());
            break;
        }
        case 4: {
            const zk_int32 line = static_cast<std::int8_t>(in.Byte());
            ed.ExtendSelectionToPoint(line, in.Short());
            break;
        }
        case 5: {
            const std::u16string text = (kind & 0x10) != 0 ? LongText(in) : Run16(in);
            system.clipboard.assign(text.begin(), text.end());
            break;
        }
        case 6: system.clipboardFails = (kind & 0x10) != 0; break;
        case 7:
            switch ((kind >> 4) % 3) {
            case 0: ed.Paste(); break;
            case 1: ed.Copy(); break;
            default: ed.Cut(); break;
            }
            break;
        case 8:
            // Refuse at once, after a few blocks, or not at all.
            strings.refuse = (kind & 0x10) != 0;
            strings.refuseAfter = (kind & 0x20) != 0 ? in.Byte() % 8 : -1;
            break;
        case 9: ed.Clear(); break;
        case 10:
            if ((kind & 0x10) != 0 || ed.GetLockDepth() == 0) {
                if (ed.GetLockDepth() < 4) ed.Lock();
            } else {
                ed.Unlock();
            }
            break;
        case 11: {
            const std::u16string text = LongText(in);
            ed.InsertText(text.c_str(), (kind & 0x10) != 0 ? -1 : static_cast<zk_int32>(text.size()));
            break;
        }
        case 12:
            switch ((kind >> 4) % 6) {
            case 0: ed.MoveUp(); break;
            case 1: ed.MoveDown(); break;
            case 2: ed.BreakLine(); break;
            case 3: ed.Backspace(); break;
            case 4: ed.DeleteForward(); break;
            default: ed.DeleteSelection(); break;
            }
            break;
        default: {
            ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
            const zk_uint32 length = ed.GetText(&out, (kind >> 4) % 3);
            if (length != out.size() || ed.GetText(nullptr, (kind >> 4) % 3) != length) std::abort();
            break;
        }
        }
        Check(ed);
    }
    while (ed.GetLockDepth() > 0) ed.Unlock();
    strings.refuse = false;
    strings.refuseAfter = -1;
    Check(ed);
}

}  // namespace GuiTextEngineFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GuiFramework;
    ZKTest::GuiTestHeap heap;
    const zk_uint32 blocks = heap.BlockCount();
    {
        ZKTest::GuiStringHeapSwitch strings;
        {
            TGUIObjectPtr<ZKTest::ScriptedGUISystem> system(GUINew<ZKTest::ScriptedGUISystem>());
            if (!system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600})) std::abort();
            GuiTextEngineFuzz::Reader in{data, size};
            GuiTextEngineFuzz::Run(in, *system, strings);
            system->Shutdown();
        }
        if (strings.liveBlocks != 0) std::abort();
    }
    if (heap.BlockCount() != blocks) std::abort();
    return 0;
}
