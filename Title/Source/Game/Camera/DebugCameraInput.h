// What the debug cameras read of the player's input besides the mouse events the camera manager
// hands them: pad 0's state and the keyboard. The application's source reads the game's input
// object; a test gives a camera a scripted source. Main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppPadState;

class DebugCameraInput {
public:
    virtual ~DebugCameraInput() {}
    // Pad 0's state (the current input state); null while the game has no input object.
    virtual const AppPadState* GetPadState() const = 0;
    // Whether the virtual key is held; false without an input object.
    virtual bool IsKeyDown(zk_int32 vk) const = 0;
};

// The application's input.
const DebugCameraInput& GetApplicationDebugCameraInput();
