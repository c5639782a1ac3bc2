/*
 * Gathers one frame of camera input from the game's input object and turns the mouse option into a
 * factor. Both jobs walk a chain of pointers that may be null and fall back to a neutral result
 * where it breaks.
 */
#include "Title/Source/Game/Camera/CameraInput.h"

#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace CameraInputDetail {
class ApplicationCameraInput : public CameraInputSource {
public:
    // The caller's frame is reset first, so old values do not survive the early return.
    void Read(CameraInputFrame* out) const override {
        *out = CameraInputFrame();
        InputServices* services = GetInputServices();
        AppInput* input = services != nullptr ? services->GetAppInput() : nullptr;
        if (input == nullptr) return;
        const AppPadState& state = input->GetCurrentInputState();
        out->rightStickX = state.floats[2];
        out->rightStickY = state.floats[3];
        out->buttonWords[0] = static_cast<zk_uint32>(state.buttons);
        // The held mask is split in two: bit 35 lands in this word as bit 3.
        out->buttonWords[1] = static_cast<zk_uint32>(state.buttons >> 32);
        out->buttonWords[2] = static_cast<zk_uint32>(state.pressed);
        const AppMouse& mouse = input->GetMouse();
        // A locked mouse reports no movement; it is not the game's while locked.
        out->mouseInUse = true;
        out->mouseCaptured = mouse.lockCount == 0;
        out->mouseX = mouse.movementX;
        out->mouseY = mouse.movementY;
    }
};
}  // namespace CameraInputDetail

const CameraInputSource& GetApplicationCameraInput() {
    // Built on the first call and kept for the program's life; it holds no state of its own.
    static const CameraInputDetail::ApplicationCameraInput source;
    return source;
}

zk_float32 GetCameraMouseSensitivity() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr;
    if (options == nullptr) return 1.0f;
    // Linear in the setting: 0 gives 0.1 and 50 gives 1.05.
    return 0.1f + static_cast<zk_float32>(options->GetMouseSensitivity()) * 0.01f * 1.9f;
}
