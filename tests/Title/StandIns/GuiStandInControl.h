// What a test steers and reads of the GUI stand-in: whether a root window exists, whether new
// edit boxes are born alive, the live boxes and the last one made, the glyph widths (10 px unless
// a unit has its own), whether fonts can be used, the GUI heap (null: the system heap) and the log
// of what was drawn. It answers while registered, which the first GetGuiStandInControl does.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/GuiStandIn.h"

struct GuiStandInState {
    bool hasGui = true;
    bool boxesAlive = true;
    zk_int32 liveBoxes = 0;
    SimpleEditBox* lastBox = nullptr;
    std::map<zk_wchar, zk_float32> glyphWidths;
    bool fontUsable = true;
    ZKKR::ZKAllocator* heap = nullptr;
    std::vector<GuiFramework::GuiDrawRecord> drawn;
};

struct GuiStandInControl final : GuiStandInAnswers, GuiStandInState {
    bool HasGui() const override { return hasGui; }
    bool BoxesBornAlive() const override { return boxesAlive; }
    void RecordBoxCreated(SimpleEditBox* box) override {
        ++liveBoxes;
        lastBox = box;
    }
    void RecordBoxDestroyed(SimpleEditBox* box) override {
        --liveBoxes;
        if (lastBox == box) lastBox = nullptr;
    }
    zk_float32 GlyphWidth(zk_wchar unit) const override {
        const auto found = glyphWidths.find(unit);
        return found != glyphWidths.end() ? found->second : 10.0f;
    }
    bool FontUsable() const override { return fontUsable; }
    ZKKR::ZKAllocator* GuiAllocator() const override { return heap; }
    void RecordDraw(const GuiFramework::GuiDrawRecord& record) override { drawn.push_back(record); }
};

inline GuiStandInControl& GetGuiStandInControl() {
    static GuiStandInControl control;
    static const bool registered = (SetGuiStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetGuiStandInControl() { static_cast<GuiStandInState&>(GetGuiStandInControl()) = GuiStandInState(); }
