// Window-manager scripts: top-level windows and children made in layers with frames, pass-through
// and no-activate bits, let go, closed (also inside their own press and move handlers, which run
// further script steps), captured and released, activated, focused and owned; screen changes;
// pointer paths with buttons and wheel, frames of time, draws and navigation commands. After every
// step the stacking order may hold only top-level windows, and at the end everything must be freed.
#include <cstdint>
#include <cstdlib>

#include "Fixtures/GuiRecordingWidget.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIWindowManager.h"

namespace WindowManagerScriptFuzz {

using namespace GuiFramework;
using ZKTest::GuiRecordingWidget;

// Slot numbers come from script bytes taken modulo this count, so no byte can index outside the
// slots array.
constexpr int kSlots = 8;
constexpr zk_uint32 kStyles[8] = {0,
                                  GUIWS_CAPTION | GUIWS_THICKFRAME | GUIWS_CLOSEBOX | GUIWS_MINIMIZEBOX,
                                  GUIWS_THINFRAME | GUIWS_BORDER,
                                  GUIWS_PASSTHROUGH,
                                  GUIWS_NOACTIVATE | GUIWS_VSCROLL | GUIWS_HSCROLL,
                                  GUIWS_TOPMOST | GUIWS_SIZEBOX | GUIWS_HSCROLL,
                                  GUIWS_BACK | GUIWS_GROUPBOX | GUIWS_CAPTION,
                                  GUIWS_BOTTOMMOST | GUIWS_FIXEDWIDTH | GUIWS_THICKFRAME};

// State shared by the top-level loop and the widgets' handlers. Both advance the same `at`, so a
// step run inside a handler uses up bytes the outer loop then no longer sees. Widgets keep a raw
// pointer to it in hookContext, so it must outlive the last message sent to them.
struct Run {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    ZKTest::ScriptedGUISystem* system;
    TGUIObjectPtr<GuiRecordingWidget> slots[kSlots];
    // Zero only while a step comes from the main loop; Step uses this to keep Update and Draw from
    // being re-entered by a handler.
    int depth;

    // At the end of the data the byte keeps its former value, so a caller that ignores the result
    // must initialise it first.
    bool Next(std::uint8_t& byte) {
        if (at >= size) return false;
        byte = data[at++];
        return true;
    }
    GuiRecordingWidget* Slot(std::uint8_t byte) { return slots[byte % kSlots].Get(); }
    void Step();
    void Check() const;
};

void InsideHandler(GuiRecordingWidget&, void* context) {
    Run& run = *static_cast<Run*>(context);
    // Lets at most four handler steps nest, which bounds the stack when a step sends a message
    // that triggers another hook.
    if (run.depth > 3) return;
    ++run.depth;
    run.Step();
    --run.depth;
}

void CloseInsideHandler(GuiRecordingWidget& self, void* context) {
    // Closing comes first, so the nested step runs while the handler of an already closed widget
    // is still on the stack.
    self.Close();
    InsideHandler(self, context);
}

void Run::Check() const {
    const GUIWindowManager* manager = system->GetWindowManager();
    if (manager == nullptr) return;
    for (const TGUIObjectPtr<GUIWindowBase>& w : manager->GetZOrder())
        if (!w || !w->IsTopLevel()) std::abort();
}

// Bits of the operand bytes are reused for several choices at once. When bytes run out in the
// middle of an operation, it returns without reaching Check.
void Run::Step() {
    std::uint8_t op, a, b;
    if (!Next(op) || !Next(a)) return;
    GUIWindowManager* manager = system->GetWindowManager();
    switch (op % 11) {
        case 0:
        case 1: {
            if (!Next(b)) return;
            GUIWindowBase* parent = op % 11 == 0 ? system->GetRootWindow() : Slot(b >> 3);
            // An empty parent slot or an occupied target slot makes this a no-op, so a held widget
            // is never overwritten.
            if (parent == nullptr || slots[a % kSlots]) break;
            TGUIObjectPtr<GuiRecordingWidget> w = GUINew<GuiRecordingWidget>("f", nullptr);
            if (!w) std::abort();
            // With operation 1, a = 0x95 and b = 0x1A, slot 5 gets a child of slot 3 at (80, 120),
            // 36 units square, with kStyles[2], hooked on the button press without closing itself.
            const zk_int16 x = static_cast<zk_int16>((a & 0x70) * 5), y = static_cast<zk_int16>((b & 0x07) * 60);
            const zk_int16 size = static_cast<zk_int16>(20 + (b & 0xF0));
            const zk_uint32 style = kStyles[b & 7] | (op % 11 == 0 ? GUIWS_TOPLEVEL : 0u);
            w->Create(parent, GUIWindowCreateInfo{{x, y, static_cast<zk_int16>(x + size), static_cast<zk_int16>(y + size)}, style, 0});
            w->hookKind = (a & 0x80) ? GUIMSG_LBUTTONDOWN : GUIMSG_MOUSEMOVE;
            w->hook = (a & 0x08) ? &CloseInsideHandler : &InsideHandler;
            w->hookContext = this;
            slots[a % kSlots] = w;
            break;
        }
        // Drops only the script's reference; the window is not closed here.
        case 2: slots[a % kSlots].Reset(); break;
        case 3:
            if (GuiRecordingWidget* w = Slot(a)) w->Close();
            break;
        case 4:
            if (GuiRecordingWidget* w = Slot(a)) {
                if (a & 0x80)
                    system->FocusWindow(w);
                else
                    system->ActivateWindow(w);
            }
            break;
        case 5:
            if (GuiRecordingWidget* w = Slot(a)) {
                if (a & 0x80)
                    system->ReleaseCapture(w);
                else
                    system->SetCapture(w, (a >> 3) & 3);
            }
            break;
        case 6:
            if (!Next(b) || manager == nullptr) return;
            // Sizes run from 32 x 32 to 1052 x 797, so the screen is never empty.
            manager->SetScreenRect(TGUI_RECT<zk_int32>{0, 0, 32 + a * 4, 32 + b * 3});
            break;
        case 7: {
            if (!Next(b)) return;
            // This byte is optional: without it there are no buttons, no wheel and no elapsed
            // time. For 0x5D the flags are 5, the wheel is 1 and the time is 0.2.
            std::uint8_t c = 0;
            Next(c);
            system->pointer.x = a * 4 - 20;
            system->pointer.y = b * 3 - 20;
            system->pointer.flags = c & 7;
            system->pointer.wheel = static_cast<zk_int16>((c & 0x18) == 0x18 ? 1 : 0);
            if (depth == 0) system->Update(static_cast<zk_float32>(c >> 5) * 0.1f);
            break;
        }
        case 8:
            if (!Next(b)) return;
            // Both slots may be the same, so a window can be offered as its own owner.
            if (GuiRecordingWidget* w = Slot(a)) system->SetWindowOwner(w, (b & 0x80) ? nullptr : Slot(b));
            break;
        case 9:
            if (depth == 0) {
                ZKTest::RecordingRender render;
                system->Draw(&render);
            }
            break;
        case 10: {
            if (manager == nullptr) break;
            if (a & 0x80)
                manager->BeginKeyboardNavigation();
            else if (a & 0x40)
                manager->EndKeyboardNavigation();
            // For a = 0xB6 navigation begins, the command is 14 with offsets -40 and 30, and slot
            // 5 is then minimised with 0 and starts its fade-out close.
            const GUICommand command{static_cast<zk_uint8>(a % 21), (a & 1) ? 40 : -40, (a & 2) ? 30 : -30};
            manager->ProcessNavigationInput(&command, 1);
            if (GuiRecordingWidget* w = Slot(a >> 2)) {
                if (a & 0x20) w->Minimize(a & 1);
                if (a & 0x10) w->StartFadeOutClose();
            }
            break;
        }
    }
    Check();
}

}  // namespace WindowManagerScriptFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace WindowManagerScriptFuzz;
    ZKTest::GuiTestHeap heap;
    const zk_uint32 blocksAtStart = heap.BlockCount();
    {
        TGUIObjectPtr<ZKTest::ScriptedGUISystem> system = GUINew<ZKTest::ScriptedGUISystem>();
        if (!system || !system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600})) std::abort();
        Run run{data, size, 0, system.Get(), {}, 0};
        // The limit counts top-level steps only; steps run by handlers are not included.
        for (int steps = 0; run.at < size && steps < 512; ++steps) run.Step();
        system->Update(0.1f);
        system->Shutdown();
        // These references must go before the blocks are counted, or widgets still held would look
        // like leaks.
        for (TGUIObjectPtr<GuiRecordingWidget>& slot : run.slots) slot.Reset();
    }
    if (heap.BlockCount() != blocksAtStart) std::abort();
    return 0;
}
