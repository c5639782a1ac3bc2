/*
 * Answers the debug cameras' input queries from the game's input object, which is looked up anew
 * on every call. The source therefore holds no state and follows that object when it appears or
 * goes away.
 */
#include "Title/Source/Game/Camera/DebugCameraInput.h"

#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"

namespace DebugCameraInputDetail {
AppInput* GetInput() {
    InputServices* services = GetInputServices();
    return services != nullptr ? services->GetAppInput() : nullptr;
}

class ApplicationDebugCameraInput : public DebugCameraInput {
public:
    const AppPadState* GetPadState() const override {
        const AppInput* input = GetInput();
        // Hands out an address, not a copy, so callers should ask again instead of keeping it.
        return input != nullptr ? &input->GetPadState(0) : nullptr;
    }
    bool IsKeyDown(zk_int32 vk) const override {
        const AppInput* input = GetInput();
        return input != nullptr && input->IsKeyDown(vk);
    }
};
}  // namespace DebugCameraInputDetail

const DebugCameraInput& GetApplicationDebugCameraInput() {
    static const DebugCameraInputDetail::ApplicationDebugCameraInput source;
    return source;
}
