// The game's debug manager: the debug manager's behaviour unchanged.
#pragma once

#include "Title/Source/Graphics/Draw/DebugManager.h"

class AppDebugManager : public DebugManager {
public:
    AppDebugManager() = default;
    ~AppDebugManager() override = default;
};
