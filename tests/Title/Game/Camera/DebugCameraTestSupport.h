// The pad and keyboard of the debug cameras as a test scripts them.
#pragma once

#include <set>

#include "Title/Source/Game/Camera/DebugCameraInput.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace DebugCameraTestSupport {

class ScriptedDebugInput : public DebugCameraInput {
public:
    const AppPadState* GetPadState() const override { return &pad; }
    bool IsKeyDown(zk_int32 vk) const override { return keys.count(vk) != 0; }

    AppPadState pad;
    std::set<zk_int32> keys;
};

}  // namespace DebugCameraTestSupport
