// What a test steers and reads of the GUI stand-in: whether a root window exists, whether new
// windows are born alive, the live widgets and the last one made, the glyph widths (10 px unless
// a unit has its own), whether fonts can be used, the GUI heap (null: the system heap), the log
// of what was drawn and the debug GUI system that runs widget timers. It answers while registered, which the first GetGuiStandInControl does.
#pragma once

#include <map>
#include <ostream>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/GuiStandIn.h"

struct GuiStandInState {
    bool hasGui = true;
    bool windowsAlive = true;
    zk_int32 liveWidgets = 0;
    GuiFramework::GuiStandInWidget* lastWidget = nullptr;
    std::map<zk_wchar, zk_float32> glyphWidths;
    bool fontUsable = true;
    ZKKR::ZKAllocator* heap = nullptr;
    std::vector<GuiFramework::GuiDrawRecord> drawn;
    // The debug GUI system whose updates run widget timers (null: widgets get none).
    GuiFramework::GUISystem* timerSystem = nullptr;
};

struct GuiStandInControl final : GuiStandInAnswers, GuiStandInState {
    bool HasGui() const override { return hasGui; }
    bool WindowsBornAlive() const override { return windowsAlive; }
    void RecordWidgetCreated(GuiFramework::GuiStandInWidget* widget) override {
        ++liveWidgets;
        lastWidget = widget;
    }
    void RecordWidgetDestroyed(GuiFramework::GuiStandInWidget* widget) override {
        --liveWidgets;
        if (lastWidget == widget) lastWidget = nullptr;
    }
    zk_float32 GlyphWidth(zk_wchar unit) const override {
        const auto found = glyphWidths.find(unit);
        return found != glyphWidths.end() ? found->second : 10.0f;
    }
    bool FontUsable() const override { return fontUsable; }
    ZKKR::ZKAllocator* GuiAllocator() const override { return heap; }
    void RecordDraw(const GuiFramework::GuiDrawRecord& record) override { drawn.push_back(record); }
    GuiFramework::GUISystem* TimerSystem() const override { return timerSystem; }
};

namespace GuiFramework {
// How a failed comparison of drawing logs shows a record.
inline void PrintTo(const GuiDrawRecord& d, std::ostream* os) {
    *os << "{kind " << d.kind << " " << d.a << "," << d.b << "," << d.c << "," << d.d << " #" << std::hex << d.colour
        << std::dec << (d.blend ? " blend" : "") << " unit " << int(d.unit) << "}";
}
}  // namespace GuiFramework

inline GuiStandInControl& GetGuiStandInControl() {
    static GuiStandInControl control;
    static const bool registered = (SetGuiStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetGuiStandInControl() { static_cast<GuiStandInState&>(GetGuiStandInControl()) = GuiStandInState(); }
