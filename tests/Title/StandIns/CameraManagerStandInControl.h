// What a test reads and steers of the camera manager stand-in: it hears the manager while registered,
// which the first GetCameraManagerStandInControl does; ResetCameraManagerStandInControl empties it.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Camera/CameraManagerStandIn.h"

struct CameraManagerStandInState {
    // Each on-screen test; a point is on screen when it lies within 0.001 of one of pointsOnScreen.
    std::vector<CameraManagerStandIn::ScreenRectCall> screenRectCalls;
    std::vector<Vector4> pointsOnScreen;
    // The last turn (pitch, yaw in radians) and the last shift.
    zk_float32 turnPitch = 0.0f;
    zk_float32 turnYaw = 0.0f;
    Vector4 lastShift{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<zk_int32> fallEventFlags;
    std::vector<CameraManagerStandIn::CharacterCameraCall> characterCameraCalls;
};

struct CameraManagerStandInControl final : CameraManagerStandInRecord, CameraManagerStandInState {
    bool IsInScreenRect(const CameraManagerStandIn::ScreenRectCall& call) override {
        screenRectCalls.push_back(call);
        for (const Vector4& shown : pointsOnScreen) {
            const zk_float32 x = shown.x - call.point.x;
            const zk_float32 y = shown.y - call.point.y;
            const zk_float32 z = shown.z - call.point.z;
            if (x * x + y * y + z * z <= 0.001f * 0.001f) return true;
        }
        return false;
    }
    void RecordTurn(zk_float32 pitch, zk_float32 yaw) override {
        turnPitch = pitch;
        turnYaw = yaw;
    }
    void RecordShift(const Vector4& shift) override { lastShift = shift; }
    void RecordFallEvent(zk_int32 flag) override { fallEventFlags.push_back(flag); }
    void RecordCharacterCamera(const CameraManagerStandIn::CharacterCameraCall& call) override {
        characterCameraCalls.push_back(call);
    }
};

inline CameraManagerStandInControl& GetCameraManagerStandInControl() {
    static CameraManagerStandInControl control;
    static const bool registered = (SetCameraManagerStandInRecord(&control), true);
    (void)registered;
    return control;
}
inline CameraManagerStandInControl& ResetCameraManagerStandInControl() {
    CameraManagerStandInControl& control = GetCameraManagerStandInControl();
    static_cast<CameraManagerStandInState&>(control) = CameraManagerStandInState();
    return control;
}
