// What the in-game cameras read of the player's input each frame: the right stick, the three
// button words of the current input state and the application mouse. The application's source
// reads the game's input object; a test gives a camera a scripted source. Main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct CameraInputFrame {
    // -1 to 1.
    zk_float32 rightStickX = 0.0f;
    zk_float32 rightStickY = 0.0f;
    // The held buttons' low and high words, then the low word of this frame's presses.
    zk_uint32 buttonWords[3] = {0, 0, 0};
    bool mouseInUse = false;
    bool mouseCaptured = false;
    // The frame's mouse movement.
    zk_float32 mouseX = 0.0f;
    zk_float32 mouseY = 0.0f;
};

class CameraInputSource {
public:
    virtual ~CameraInputSource() {}
    virtual void Read(CameraInputFrame* out) const = 0;
};

// The application's input (an empty frame while the game has no input object).
const CameraInputSource& GetApplicationCameraInput();

// The player's mouse sensitivity from the game options: 0.1 + setting x 0.01 x 1.9, 1.0 without
// options.
zk_float32 GetCameraMouseSensitivity();
