/*
 * Builds view records and derives matrices from them on demand. InitDefault fills a record from
 * the process-wide defaults and the screen size, SetCubeFace can then turn it towards a cube face,
 * and the getters compute view and projection from the current fields at each call, caching
 * nothing. ToRecord and FromRecord carry the same values to and from a struct with another field
 * order.
 */
#include "Title/Source/Graphics/Camera/ViewParam.h"

#include <cmath>

#include "Framework/Source/Draw/System/DrawSystem.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ViewParamDetail {
zk_uint32 g_screenWidth = 1280;
zk_uint32 g_screenHeight = 720;

using ZKVectorHelpers::Cross;
}  // namespace ViewParamDetail

Matrix44 CameraIdentityMatrix() { return Matrix44::Identity(); }

// The pair is stored even while a draw system runs, but GetDrawScreenSize reads it only when none
// does.
void SetDrawScreenSize(zk_uint32 width, zk_uint32 height) {
    ViewParamDetail::g_screenWidth = width;
    ViewParamDetail::g_screenHeight = height;
}

void GetDrawScreenSize(zk_uint32* width, zk_uint32* height) {
    // The running draw system's screen (the letterbox in full screen); the size set here before
    // one runs and in tests without one.
    if (const DrawSystem* system = DrawSystem::GetCurrent()) {
        *width = static_cast<zk_uint32>(system->GetScreenWidth());
        *height = static_cast<zk_uint32>(system->GetScreenHeight());
        return;
    }
    *width = ViewParamDetail::g_screenWidth;
    *height = ViewParamDetail::g_screenHeight;
}

// In radians, about 55 degrees. InitDefault copies the three defaults, so a change reaches only
// views initialised later.
zk_float32 ViewParam::s_defaultFieldOfView = 0.9599311f;
zk_float32 ViewParam::s_defaultNear = 0.1f;
zk_float32 ViewParam::s_defaultFar = 5000.0f;

void ViewParam::InitDefault() {
    world = CameraIdentityMatrix();
    focusPoint = {0, 0, 0, 0};
    fieldOfView = s_defaultFieldOfView;
    nearDistance = s_defaultNear;
    farDistance = s_defaultFar;
    GetDrawScreenSize(&width, &height);
    aspect = 0.0f;
    lodOverride = 0.0f;
    lodMultiplier = 1.0f;
    halfTexel = 0;
    trailing = 0.0f;
}

void ViewParam::SetCubeFace(zk_int32 face, const Vector4& position) {
    static const Vector4 kForward[6] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0},
                                        {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    static const Vector4 kUp[6] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0},
                                   {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};
    // Only the angle and the world matrix change here; a square face also needs aspect 1, or 0
    // with equal width and height.
    fieldOfView = 1.5707964f;
    if (face >= 0 && face < 6) {
        // Up cross forward gives the side axis of a left-handed frame: for face 4, (0, 1, 0) x (0,
        // 0, 1) = (1, 0, 0).
        world.row[0] = ViewParamDetail::Cross(kUp[face], kForward[face]);
        world.row[1] = kUp[face];
        world.row[2] = kForward[face];
    } else {
        world.row[0] = world.row[1] = world.row[2] = {0, 0, 0, 0};
    }
    world.row[3] = {position.x, position.y, position.z, 1.0f};
}

zk_float32 ViewParam::GetEffectiveAspect() const {
    if (aspect != 0.0f) return aspect;
    return height == 0 ? 0.0f : static_cast<zk_float32>(width) / static_cast<zk_float32>(height);
}

Matrix44 ViewParam::GetViewMatrix() const { return Matrix44::Inverse(&world); }

Matrix44 ViewParam::GetProjectionMatrix() const {
    Matrix44 projection = MakePerspectiveProjection(fieldOfView, GetEffectiveAspect(), nearDistance, farDistance);
    if (halfTexel != 0 && width != 0 && height != 0) {
        Matrix44 shift = CameraIdentityMatrix();
        // The product adds row 3 times clip w, so the offset comes out of the perspective divide
        // as a constant: at 1280x720 about -0.00039 in x and 0.00069 in y.
        shift.row[3] = {-0.5f / static_cast<zk_float32>(width), 0.5f / static_cast<zk_float32>(height), 0, 1};
        projection = projection.Multiply(&shift);
    }
    return projection;
}

Matrix44 ViewParam::GetViewProjectionMatrix() const {
    const Matrix44 view = GetViewMatrix();
    const Matrix44 projection = GetProjectionMatrix();
    return view.Multiply(&projection);
}

void ViewParam::ToRecord(CameraViewRecord* record) const {
    // Copied field by field because aspect sits elsewhere in the record; a new field has to be
    // added here and in FromRecord.
    record->world = world;
    record->focusPoint = focusPoint;
    record->fieldOfView = fieldOfView;
    record->nearDistance = nearDistance;
    record->farDistance = farDistance;
    record->aspect = aspect;
    record->width = width;
    record->height = height;
    record->lodOverride = lodOverride;
    record->lodMultiplier = lodMultiplier;
    record->halfTexel = halfTexel;
    record->trailing = trailing;
}

void ViewParam::FromRecord(const CameraViewRecord& record) {
    world = record.world;
    focusPoint = record.focusPoint;
    fieldOfView = record.fieldOfView;
    nearDistance = record.nearDistance;
    farDistance = record.farDistance;
    aspect = record.aspect;
    width = record.width;
    height = record.height;
    lodOverride = record.lodOverride;
    lodMultiplier = record.lodMultiplier;
    halfTexel = record.halfTexel;
    trailing = record.trailing;
}

SixteenByNineFit FitSixteenByNine(zk_uint32 width, zk_uint32 height) {
    const zk_float32 w = static_cast<zk_float32>(width);
    const zk_float32 h = static_cast<zk_float32>(height);
    SixteenByNineFit fit{};
    // A display taller than 16:9 keeps its width: 1280x1024 compares 113.8 with 80 and gives
    // 1280x720 with offsetY 152. Otherwise the height stays: 2560x1080 gives 1920x1080 with
    // offsetX 320. The offset not set remains 0 from the initialiser.
    if (h / 9.0f > w / 16.0f) {
        fit.width = width;
        fit.height = static_cast<zk_uint32>(w / 16.0f * 9.0f);
        fit.offsetY = (height - fit.height) >> 1;
    } else {
        fit.width = static_cast<zk_uint32>(h / 9.0f * 16.0f);
        fit.height = height;
        fit.offsetX = (width - fit.width) >> 1;
    }
    return fit;
}
