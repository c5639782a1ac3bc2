// Stand-in for: GUI system
// The debug GUI's message receiver of a window the boot scene may hold open; closing it logs to
// the game call log. Delete when the GUI system lands.
#pragma once

#include "Title/Source/Game/World/GameCallLog.h"

namespace GuiFramework {
class GUIMsgReceiver {
public:
    virtual ~GUIMsgReceiver() = default;
    // Closes the window (drops its message receiver).
    void Release() { GameCallLog::Add("GUIMsgReceiver", "Release"); }
};
}  // namespace GuiFramework
