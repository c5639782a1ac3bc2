/*
 * Places a first-person camera at a character from two angles and a parameter row. Update looks
 * the row up again, steps the turn speeds from the stick, adds the mouse, limits the pitch and
 * ends in Place, which writes the field of view and the world matrix. Setup calls Place directly,
 * and BeginTransitionFrom reaches it through an Update of zero time. Only the angles, turn speeds
 * and smoothed mouse carry over between frames; eye and look point are worked out anew.
 */
#include "Title/Source/Game/Camera/SubjectiveCameraOperator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRowBytes.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace SubjectiveCameraOperatorDetail {
using CameraRowBytes::ReadFloat;
// A pair of 2 and 4 with t 0.25 gives 2.5; t is not clamped, so values outside 0 to 1 extrapolate.
zk_float32 Lerp(const zk_float32 (&pair)[2], zk_float32 t) { return pair[0] + (pair[1] - pair[0]) * t; }
}  // namespace SubjectiveCameraOperatorDetail

bool CameraSubjectiveParamRow::Read(const void* data, CameraSubjectiveParamRow* out) {
    using SubjectiveCameraOperatorDetail::ReadFloat;
    // The data must hold kSize bytes and not be null; Find tests for null before it calls.
    const auto* b = static_cast<const zk_uint8*>(data);
    CameraSubjectiveParamRow row;
    row.basePointMode = b[1];
    row.fov = ReadFloat(b, 4);
    row.lookOffset = {ReadFloat(b, 8), ReadFloat(b, 12), ReadFloat(b, 16), 0.0f};
    row.eyeOffset = {ReadFloat(b, 20), ReadFloat(b, 24), ReadFloat(b, 28), 0.0f};
    // Six slow and fast pairs lie 8 bytes apart from offset 32: pitchSpeed, index 3, is read at 56
    // and 60, and the last pair ends where the low margin starts at 80.
    zk_float32* pairs[] = {row.yawSpeed, row.yawAccel, row.yawDecel, row.pitchSpeed, row.pitchAccel, row.pitchDecel};
    for (zk_size_t i = 0; i < 6; ++i) {
        pairs[i][0] = ReadFloat(b, 32 + 8 * i);
        pairs[i][1] = ReadFloat(b, 36 + 8 * i);
    }
    row.pitchLowMargin = ReadFloat(b, 80);
    row.pitchHighMargin = ReadFloat(b, 84);
    row.transitionInMode = b[88] != 0 ? b[88] : 1;
    row.transitionOutMode = b[89] != 0 ? b[89] : 1;
    row.transitionInTime = ReadFloat(b, 92);
    row.transitionOutTime = ReadFloat(b, 96);
    // Checks the floats from offset 4 on. Offsets 0 and 88 hold mode bytes, whose bits could pass
    // for a float that is not finite.
    for (zk_size_t offset = 4; offset < kSize; offset += 4) {
        if (offset == 88) continue;
        if (!std::isfinite(ReadFloat(b, offset))) return false;
    }
    *out = row;
    return true;
}

bool CameraSubjectiveParamRow::Find(zk_int32 id, CameraSubjectiveParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindSubjectiveParam(id) : nullptr;
    return data != nullptr && Read(data, out);
}

bool SubjectiveCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 id) {
    if (!Initialize()) return false;
    target.Assign(character);
    rowId = id;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    CameraSubjectiveParamRow row;
    const bool found = CameraSubjectiveParamRow::Find(rowId, &row);
    // A missing row is no failure: the camera is placed with defaults. Angles given by SetAngles
    // before Setup already count here.
    Place(found ? &row : nullptr);
    return true;
}

void SubjectiveCameraOperator::Place(const CameraSubjectiveParamRow* row) {
    using namespace CameraStickRules;
    // Without a row the view record's default field of view.
    m_fieldOfView = row != nullptr ? std::max(row->fov, CameraSubjectiveParamRow::kMinimumFov)
                                   : ViewParam::s_defaultFieldOfView;
    Vector4 at = CameraBasePoint(row != nullptr ? row->basePointMode : 0, target.GetActiveCharacter());
    const Vector4 eyeOffset = row != nullptr ? row->eyeOffset : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 lookOffset = row != nullptr ? row->lookOffset : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    // The eye offset follows the yaw only, so looking up or down does not move the eye; the look
    // offset below takes both angles.
    const Vector4 turned = Turn(eyeOffset, 0.0f, yaw);
    Vector4 eye{at.x + turned.x, at.y + turned.y, at.z + turned.z, 1.0f};
    const Vector4 unclipped = eye;
    if (ClipHorizontalMove(&eye, at)) {
        // The look point shares the eye's horizontal shift, which keeps the horizontal direction
        // of view. An eye stopped at x 0.4 instead of 1.0 moves it by -0.6.
        at.x += eye.x - unclipped.x;
        at.z += eye.z - unclipped.z;
    }
    const Vector4 ahead = Turn(lookOffset, pitch, yaw);
    lookPoint = {at.x + ahead.x, at.y + ahead.y, at.z + ahead.z, 1.0f};
    m_world = LookAtWorld(eye, lookPoint);
    UpdateProjection();
}

void SubjectiveCameraOperator::Update(zk_float32 dt) {
    using namespace CameraStickRules;
    using SubjectiveCameraOperatorDetail::Lerp;
    CameraSubjectiveParamRow row;
    const bool found = CameraSubjectiveParamRow::Find(rowId, &row);
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const CameraSettings settings = cameras != nullptr ? cameras->GetSettings() : CameraSettings();
    const zk_float32 s = static_cast<zk_float32>(settings.speed) / 100.0f;
    CameraInputFrame input;
    GetApplicationCameraInput().Read(&input);
    const zk_float32 h = input.rightStickX * (settings.reverseHorizontal ? -1.0f : 1.0f);
    // A positive pitch looks down, so the stick's y is negated unless reversed, while the mouse's
    // y below is negated only when reversed.
    const zk_float32 v = input.rightStickY * (settings.reverseVertical ? 1.0f : -1.0f);
    if (found) {
        yawSpeed = StepSpeed(yawSpeed, Lerp(row.yawSpeed, s) * h, h, Lerp(row.yawAccel, s), Lerp(row.yawDecel, s), dt);
        pitchSpeed =
            StepSpeed(pitchSpeed, Lerp(row.pitchSpeed, s) * v, v, Lerp(row.pitchAccel, s), Lerp(row.pitchDecel, s), dt);
    } else {
        yawSpeed = pitchSpeed = 0.0f;
    }
    if (input.mouseInUse && input.mouseCaptured) {
        zk_float32 x = 0.0f, y = 0.0f;
        // Either axis above 0.1 lets both through; otherwise zero goes in and the smoothed value
        // runs out by halves.
        if (std::fabs(input.mouseX) > 0.1f || std::fabs(input.mouseY) > 0.1f) {
            x = input.mouseX * 0.017453292f;
            y = input.mouseY * 0.017453292f;
        }
        // A move of 10 is 0.1745 rad and enters as 0.0873, then 0.0436 and so on, so the smoothing
        // spreads it over frames without losing any.
        mouseSmoothed = {(mouseSmoothed.x + x) * 0.5f, (mouseSmoothed.y + y) * 0.5f, mouseSmoothed.z * 0.5f,
                         mouseSmoothed.w * 0.5f};
    } else {
        // Cleared so that no leftover movement turns the camera when the mouse is captured again.
        mouseSmoothed = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    yaw = Wrap(yaw + yawSpeed * dt);
    pitch = Wrap(pitch + pitchSpeed * dt);
    const zk_float32 sensitivity = GetCameraMouseSensitivity();
    yaw = Wrap(yaw + mouseSmoothed.x * 0.24f * sensitivity * (settings.reverseHorizontal ? -1.0f : 1.0f));
    pitch = Wrap(pitch + mouseSmoothed.y * 0.24f * sensitivity * (settings.reverseVertical ? -1.0f : 1.0f));
    // Comes after both stick and mouse, so neither can carry the pitch past the limits into Place.
    ClampPitch(&pitch, &pitchSpeed, found ? row.pitchLowMargin : 0.0f, found ? row.pitchHighMargin : 0.0f);
    Place(found ? &row : nullptr);
}

void SubjectiveCameraOperator::BeginTransitionFrom(CameraOperator* previous) {
    if (previous != nullptr) {
        const Vector4& f = previous->m_world.row[2];
        // A forward axis of (1, 0, 0) gives a yaw of pi/2. One pointing straight up or down has no
        // heading, so the old yaw stays.
        if (f.x != 0.0f || f.z != 0.0f) yaw = std::atan2(f.x, f.z);
        if (f.y != 0.0f || f.x != 0.0f || f.z != 0.0f) pitch = -std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z));
    }
    yawSpeed = pitchSpeed = 0.0f;
    mouseSmoothed = {0.0f, 0.0f, 0.0f, 0.0f};
    // With zero time the stick cannot move the angles just taken over, but the pitch limits and
    // the wall check still apply.
    Update(0.0f);
}

void SubjectiveCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    *state = CameraRowDefaultState<CameraSubjectiveParamRow>(rowId, 0.2f);
}
