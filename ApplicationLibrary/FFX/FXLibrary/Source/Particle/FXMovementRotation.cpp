/*
 * Adds a small turn to the local rotation on each update, built from the time since the previous
 * update and three rates. The constructor decides once whether m_values holds finished rates or
 * mere scales for the curves, and Update reads the array according to that same flag.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementRotation.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace FFX {

namespace FXMovementRotationDetail {

// Slots follow the record's P, Q, R order, which is z, x, y and not x, y, z.
enum Axis { kZ = 0, kX = 1, kY = 2 };

}  // namespace FXMovementRotationDetail

FXMovementRotation::FXMovementRotation(const FXEffectInstance* instance, const FXExtensionRecord& record)
    : m_previousTime(instance->totalTick), m_startTime(instance->totalTick), m_flags(record.flag) {
    const FXFloatSequenceParam* rates[3] = {record.curveP, record.curveQ, record.curveR};
    const zk_float32 scales[3] = {record.scaleP, record.scaleQ, record.scaleR};
    bool allConstant = true;
    // A single varying curve sends all three through evaluation.
    for (const FXFloatSequenceParam* rate : rates) allConstant = allConstant && (rate == nullptr || rate->IsConstant(instance));
    m_precomputed = allConstant ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        if (allConstant) {
            // A constant curve of 0.02 with scale 3 is stored as the rate 0.06, and m_params stays
            // null.
            m_values[i] = rates[i] != nullptr ? rates[i]->GetValue(instance, 0.0f) * scales[i] : 0.0f;
        } else {
            m_params[i] = rates[i];
            m_values[i] = scales[i];
        }
    }
}

void FXMovementRotation::Update(PosQuat* placement, const Matrix34&, FXEffectInstance* instance) {
    using namespace FXMovementRotationDetail;
    const FXTick now = instance->totalTick;
    // A second update at the same tick gets dt 0 and so adds no turn.
    const zk_float32 dt = now - m_previousTime;
    m_previousTime = now;
    const FXTick elapsed = now - m_startTime;
    zk_float32 rate[3] = {m_values[kZ], m_values[kX], m_values[kY]};
    if (m_precomputed == 0) {
        for (Axis axis : {kZ, kY, kX}) {
            const FXFloatSequenceParam* param = m_params[axis];
            rate[axis] = param != nullptr ? param->GetValue(instance, elapsed) * m_values[axis] : 0.0f;
        }
    }
    const Vector4 q = Quaternion::FromEuler(rate[kX] * dt, rate[kY] * dt, rate[kZ] * dt);
    // Quaternion::Multiply(a, b) is the Hamilton product b × a.
    const Vector4& r = placement->rotation;
    Vector4 turned = (m_flags & 1) != 0 ? Quaternion::Multiply(r, q) : Quaternion::Multiply(q, r);
    const zk_float32 length =
        std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z + turned.w * turned.w);
    // Rescaling to unit length keeps rounding errors from building up over many updates; a zero
    // length is left alone to avoid dividing by it.
    if (length != 0.0f) turned = {turned.x / length, turned.y / length, turned.z / length, turned.w / length};
    placement->rotation = turned;
}

}  // namespace FFX
