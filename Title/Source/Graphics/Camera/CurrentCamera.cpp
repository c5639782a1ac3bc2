/*
 * Keeps one process-wide source callback and asks it anew on every call, answering null while none
 * is registered.
 */
#include "Title/Source/Graphics/Camera/CurrentCamera.h"

namespace CurrentCameraState {
CurrentCameraSource g_source = nullptr;
}  // namespace CurrentCameraState

void SetCurrentCameraSource(CurrentCameraSource source) { CurrentCameraState::g_source = source; }

const Matrix44* GetCurrentCamera() {
    return CurrentCameraState::g_source != nullptr ? CurrentCameraState::g_source() : nullptr;
}
