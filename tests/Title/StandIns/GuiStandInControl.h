// What a test steers and reads of the GUI stand-in: whether a root window exists, whether new
// edit boxes are born alive, the live boxes and the last one made. It answers while registered,
// which the first GetGuiStandInControl does.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/GuiStandIn.h"

struct GuiStandInState {
    bool hasGui = true;
    bool boxesAlive = true;
    zk_int32 liveBoxes = 0;
    SimpleEditBox* lastBox = nullptr;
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
};

inline GuiStandInControl& GetGuiStandInControl() {
    static GuiStandInControl control;
    static const bool registered = (SetGuiStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetGuiStandInControl() { static_cast<GuiStandInState&>(GetGuiStandInControl()) = GuiStandInState(); }
