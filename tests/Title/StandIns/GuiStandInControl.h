// What a test steers of the GUI stand-in: whether a root window exists and the debug GUI system
// widgets are created in. It answers while registered, which the first GetGuiStandInControl does.
#pragma once

#include "Title/Source/Game/Input/GuiStandIn.h"

struct GuiStandInState {
    bool hasGui = true;
    // The debug GUI system whose root window holds the widgets (null: none can be made).
    GuiFramework::GUISystem* system = nullptr;
};

struct GuiStandInControl final : GuiStandInAnswers, GuiStandInState {
    bool HasGui() const override { return hasGui; }
    GuiFramework::GUISystem* System() const override { return system; }
};

inline GuiStandInControl& GetGuiStandInControl() {
    static GuiStandInControl control;
    static const bool registered = (SetGuiStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetGuiStandInControl() { static_cast<GuiStandInState&>(GetGuiStandInControl()) = GuiStandInState(); }
