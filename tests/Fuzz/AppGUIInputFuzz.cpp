// The application GUI system over any keyboard messages and any clipboard block: every message
// gives one event whose flags stay within down, up, Alt, Ctrl and Shift and whose character is
// set only as its kind allows; a clipboard text is taken only whole within its block and at most
// the line limit long, and anything else leaves the output as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingGUIHost.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppGUISystem.h"

namespace AppGUIInputFuzz {

zk_uint32 Word(const std::uint8_t*& data, std::size_t& size) {
    zk_uint32 value = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value |= static_cast<zk_uint32>(*data) << (8 * i);
    return value;
}

}  // namespace AppGUIInputFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using GuiFramework::GUIKeyEvent;
    plat::win32::testing::Reset();
    ZKTest::GuiTestHeap heap;
    ZKTest::RecordingGUIHost host;
    {
        GuiFramework::TGUIObjectPtr<AppGUISystem> gui(GuiFramework::GUINew<AppGUISystem>(&host));
        if (!gui->Initialize({0, 0, 640, 480}, heap.get())) std::abort();
        // The first byte: how many key messages follow (each 12 bytes and a held-key byte).
        const zk_uint32 keys = size > 0 ? (data[0] & 15u) : 0u;
        if (size > 0) {
            ++data;
            --size;
        }
        for (zk_uint32 k = 0; k < keys && size > 0; ++k) {
            const zk_uint32 message = 0x100u + (AppGUIInputFuzz::Word(data, size) & 3u);
            const zk_uint32 wparam = AppGUIInputFuzz::Word(data, size);
            const zk_uint32 lparam = AppGUIInputFuzz::Word(data, size);
            host.held.clear();
            const zk_uint32 held = size > 0 ? *data : 0u;
            if (size > 0) {
                ++data;
                --size;
            }
            if (held & 1u) host.held.insert(16);
            if (held & 2u) host.held.insert(17);
            if (held & 4u) host.held.insert(18);
            host.keys.Push(message, wparam, lparam);
            GUIKeyEvent event;
            if (!gui->PollKeyEvent(event)) std::abort();
            if ((event.flags & ~0x3Bu) != 0 || event.repeat > 1) std::abort();
            if (message == WM_KEYDOWN || message == WM_KEYUP) {
                const bool plain = (event.virtualKey >= 0x30 && event.virtualKey <= 0x39) ||
                                   (event.virtualKey >= 0x41 && event.virtualKey <= 0x5A);
                if (event.character != (plain ? event.virtualKey : 0)) std::abort();
            } else if (message != WM_CHAR && (event.flags != 0 || event.character != 0 || event.virtualKey != 0)) {
                std::abort();
            }
        }
        // The rest is the clipboard block: all of it, or an even number of its bytes.
        const std::size_t blockBytes = size > 0 && (data[0] & 1u) ? size : size / 2 * 2;
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, blockBytes);
            if (block != nullptr) {
                if (blockBytes != 0) std::memcpy(GlobalLock(block), data, blockBytes);
                GlobalUnlock(block);
                SetClipboardData(CF_UNICODETEXT, block);
            }
            CloseClipboard();
        }
        ZKTX::ZKWString text(u"unchanged");
        if (!gui->GetClipboardText(text)) std::abort();
        const std::u16string got(text.data(), text.size());
        if (got != u"unchanged") {
            if (got.size() > AppGUISystem::kMaxClipboardUnits || got.size() * 2 > blockBytes) std::abort();
            for (const char16_t unit : got)
                if (unit == 0) std::abort();
        }
        gui->Shutdown();
    }
    return 0;
}
