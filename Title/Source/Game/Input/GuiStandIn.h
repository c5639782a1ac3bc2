// Stand-in for: front end — GUI system
// The application's debug GUI as the input code finds it: the root window record through which
// the game's own widgets reach the GUI system they are created in. Whether a GUI exists and which
// system it is come from the test's answers when one is set (else a GUI without a system, in
// which no widget can be made). Delete when the application's GUI system and root window land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace GuiFramework {
class GUISystem;
}  // namespace GuiFramework

// The GUI system's root window, in which widgets are created; null while there is no GUI. Its
// system is the debug GUI whose root window holds the widgets (null: none can be made).
struct GuiRootWindow {
    GuiFramework::GUISystem* system = nullptr;
};
GuiRootWindow* GetGuiRootWindow();

// The answers a test gives in the GUI system's place (not owned; null: the defaults).
class GuiStandInAnswers {
public:
    virtual ~GuiStandInAnswers() = default;
    virtual bool HasGui() const = 0;
    // The debug GUI system widgets are created in (null: none).
    virtual GuiFramework::GUISystem* System() const = 0;
};
void SetGuiStandInAnswers(GuiStandInAnswers* answers);
