/*
 * Computes a randomised placement for an effect node and hands the framework's cluster appearance
 * ids on to the library's shared body. PlaceAtRandomOffset gathers the inputs, twelve parameters
 * and six random draws, while RandomPlacement is plain arithmetic on them and touches neither node
 * nor generator, so equal inputs give equal placements. SfxSystem puts PlaceAtRandomOffset into
 * the action table during set-up and restores the former routine in Finalize.
 */
#include "SfxFramework/Source/System/SfxFxActionRoutines.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXClusterActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace SfxFxActionRoutines {

namespace Detail {
constexpr zk_float32 kRadiansPerDegree = 0.017453292f;

// a ⊗ b on (x, y, z, w) quaternions.
Vector4 Multiply(const Vector4& a, const Vector4& b) {
    return Vector4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                   a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v rotated by the unit quaternion q.
Vector4 Rotate(const Vector4& q, const Vector4& v) {
    // t is twice the cross product of q's vector part and v, and the result is v + w * t + q.xyz ×
    // t. That shortcut equals a rotation only for a unit q, and nothing here normalises it.
    const Vector4 t{2.0f * (q.y * v.z - q.z * v.y), 2.0f * (q.z * v.x - q.x * v.z), 2.0f * (q.x * v.y - q.y * v.x), 0.0f};
    return Vector4{v.x + q.w * t.x + (q.y * t.z - q.z * t.y), v.y + q.w * t.y + (q.z * t.x - q.x * t.z),
                   v.z + q.w * t.z + (q.x * t.y - q.y * t.x), 0.0f};
}
}  // namespace Detail

// p[0..2] are the base offsets and p[6..8] their spreads; p[3..5] are the base angles in degrees
// and p[9..11] their spreads. With p[2] = 1 and p[8] = 0.5, a draw of -1 gives offsetZ 0.5 and a
// draw of 1 gives 1.5.
PosQuat RandomPlacement(const PosQuat& current, const zk_float32 p[12], const zk_float32 r[6]) {
    const zk_float32 offsetZ = p[2] + r[0] * p[8];
    const zk_float32 offsetY = p[1] + r[1] * p[7];
    // The x offset is mirrored as a whole, base and spread together: p[0] = 2 with no spread moves
    // the node by -2.
    const zk_float32 offsetX = -(p[0] + r[2] * p[6]);
    const zk_float32 angleZ = (p[5] + r[3] * p[11]) * Detail::kRadiansPerDegree;
    // Only this spread is taken by magnitude, so a negative p[10] turns the same way as a positive
    // one for the same draw.
    const zk_float32 angleY = (p[4] + r[4] * std::fabs(p[10])) * Detail::kRadiansPerDegree;
    const zk_float32 angleX = (p[3] + r[5] * p[9]) * Detail::kRadiansPerDegree;
    PosQuat out = current;
    // The offset is given in the node's own frame, so it is turned by the current rotation before
    // it is added to the position.
    const Vector4 moved = Detail::Rotate(current.rotation, Vector4{offsetX, offsetY, offsetZ, 0.0f});
    out.position.x += moved.x;
    out.position.y += moved.y;
    out.position.z += moved.z;
    const zk_float32 sx = std::sin(angleX * 0.5f), cx = std::cos(angleX * 0.5f);
    const zk_float32 sy = std::sin(angleY * 0.5f), cy = std::cos(angleY * 0.5f);
    const zk_float32 sz = std::sin(angleZ * 0.5f), cz = std::cos(angleZ * 0.5f);
    // Half-angle product of the y, x and z turns in that order, so a vector is turned about z
    // first, then x, then y. Changing a sign here changes that order.
    const Vector4 turn{sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz};
    // The turn stands on the right, so it acts in the node's own axes, before the current
    // rotation.
    out.rotation = Detail::Multiply(current.rotation, turn);
    return out;
}

zk_int32 PlaceAtRandomOffset(FFX::FXBasicActionHandler* self, FFX::FXEffectInstance* instance,
                             FFX::FXParamList* params, void* run) {
    (void)run;
    // Tested before any draw, so a call that cannot place a node leaves the random sequence where
    // it was.
    if (instance == nullptr || self == nullptr || self->GetAdapter() == nullptr) return 0;
    zk_float32 p[12];
    for (zk_int32 i = 0; i < 12; ++i) p[i] = FFX::ReadFloatParam(params, i, instance);
    XorShiftRandom* random = FFX::GetThreadRandom();
    zk_float32 r[6];
    // Stretches the draw about zero: 0.25 becomes -0.5 and 0.5 becomes 0. The loop order fixes
    // which draw feeds which axis.
    for (zk_float32& value : r) value = 2.0f * random->GetFloat() - 1.0f;
    self->GetAdapter()->SetLocalPosQuat(instance->GetEntity(), RandomPlacement(instance->local, p, r));
    return 0;
}

bool SfxFxFallbackActionHandler(FFX::FXBasicActionHandler* self, zk_uint32 actionId, FFX::FXEffectInstance* instance,
                                FFX::FXParamList* params, void* run) {
    // Both ends belong to the range: 14999 and 15003 are refused. A null handler is refused as
    // well, even for an id in range.
    if (actionId < kFirstClusterAppearanceAction || actionId > kLastClusterAppearanceAction || self == nullptr)
        return false;
    // The list's part block names the appearance kind, so one body serves the three kinds.
    FFX::FXClusterActions::ClusterAppearance(self, instance, params, run);
    return true;
}

}  // namespace SfxFxActionRoutines
