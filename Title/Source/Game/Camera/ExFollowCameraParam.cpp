/*
 * Reads camera parameter rows from raw table bytes and blends them into currentRow, the row that
 * results from each Step. Step rebuilds currentRow from fromRow and toRow, lays the lock-on
 * offsets over it and scales the result by a running impact, so the order of the three matters.
 * Requests made between steps, such as SetParamId, StartOffsetBlend and StartImpact, mainly set up
 * blend state that the next Step advances. A row that is missing or fails its checks leaves the
 * running blend untouched.
 */
#include "Title/Source/Game/Camera/ExFollowCameraParam.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRowBytes.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ExFollowParamBlenderDetail {
// One list drives both the finiteness check in IsUsable and the interpolation in StepRowBlend, so
// a float left out of it is neither checked nor blended, but switches sides like a flag.
constexpr zk_uint16 kFloatOffsets[] = {
#define CAMERA_EXFOLLOW_FLOAT_OFFSET(name, offset) offset,
    CAMERA_EXFOLLOW_FLOATS(CAMERA_EXFOLLOW_FLOAT_OFFSET)
#undef CAMERA_EXFOLLOW_FLOAT_OFFSET
};

using ZKVectorHelpers::Lerp;

using CameraRowBytes::ReadFloat;

// The blend's ease: 1 - (1 - t)^2.
zk_float32 Ease(zk_float32 elapsed, zk_float32 duration) {
    // The weight rises fast and settles gently: a quarter of the way through it is 1 - 0.75 * 0.75
    // = 0.4375. Callers return before this once elapsed passes duration.
    const zk_float32 rest = 1.0f - elapsed / duration;
    return 1.0f - rest * rest;
}
}  // namespace ExFollowParamBlenderDetail

CameraExFollowParamRow CameraExFollowParamRow::Read(const void* data) {
    const auto* bytes = static_cast<const zk_uint8*>(data);
    CameraExFollowParamRow row;
    // Words are kept as raw bits in host order, so the data must hold kWordCount * 4 bytes and
    // fields get their type only when read.
    for (zk_size_t i = 0; i < kWordCount; ++i) row.words[i] = ZKUT::LoadLittleEndian32(bytes + i * 4);
    return row;
}

bool CameraExFollowParamRow::IsUsable() const {
    if (kind() != kKind) return false;
    // A single NaN or infinity would spread through every later interpolation that starts from
    // this row, so the whole row is refused.
    for (zk_uint16 offset : ExFollowParamBlenderDetail::kFloatOffsets)
        if (!std::isfinite(GetFloat(offset))) return false;
    return true;
}

zk_float32 CameraExFollowParamRow::GetFloat(zk_size_t offset) const {
    zk_float32 value;
    // Offsets are in bytes and must be multiples of 4: offset 24 is word 6. The memcpy
    // reinterprets the bits without breaking aliasing rules.
    std::memcpy(&value, &words[offset / 4], sizeof value);
    return value;
}

void CameraExFollowParamRow::SetFloat(zk_size_t offset, zk_float32 value) {
    std::memcpy(&words[offset / 4], &value, sizeof value);
}

bool LockOnCameraOffsetRow::Read(const void* data, LockOnCameraOffsetRow* out) {
    const auto* bytes = static_cast<const zk_uint8*>(data);
    // Filled locally and copied out only when every value is finite, so a failed read leaves the
    // caller's row as it was.
    LockOnCameraOffsetRow row;
    row.duration = ExFollowParamBlenderDetail::ReadFloat(bytes, 0);
    if (!std::isfinite(row.duration)) return false;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        // The duration takes the first four bytes, so slot 2 is read from byte 12.
        row.values[i] = ExFollowParamBlenderDetail::ReadFloat(bytes, 4 + 4 * static_cast<zk_size_t>(i));
        if (!std::isfinite(row.values[i])) return false;
    }
    *out = row;
    return true;
}

bool CameraExFollowImpactRow::Read(const void* data, CameraExFollowImpactRow* out) {
    using ExFollowParamBlenderDetail::ReadFloat;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    CameraExFollowImpactRow row;
    row.fadeInTime = ReadFloat(bytes, 0);
    row.holdTime = ReadFloat(bytes, 4);
    row.fadeOutTime = ReadFloat(bytes, 8);
    row.fovPercent = ReadFloat(bytes, 12);
    row.distancePercent = ReadFloat(bytes, 16);
    row.swingCount = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 20));
    row.fovPercentSwing = ReadFloat(bytes, 24);
    row.distancePercentSwing = ReadFloat(bytes, 28);
    const zk_float32 values[] = {row.fadeInTime,      row.holdTime,        row.fadeOutTime,
                                 row.fovPercent,      row.distancePercent, row.fovPercentSwing,
                                 row.distancePercentSwing};
    for (zk_float32 value : values)
        if (!std::isfinite(value)) return false;
    *out = row;
    return true;
}

ExFollowParamBlender::ExFollowParamBlender() = default;

bool ExFollowParamBlender::FindRow(zk_int32 id, CameraExFollowParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindExFollowParam(id) : nullptr;
    // No world, no camera manager and no such row all end here, with out unchanged.
    if (data == nullptr) return false;
    const CameraExFollowParamRow row = CameraExFollowParamRow::Read(data);
    if (!row.IsUsable()) return false;
    *out = row;
    return true;
}

void ExFollowParamBlender::SetParamId(zk_int32 id) {
    // During an override the id is only remembered; EndParamOverride blends to the last one
    // recorded.
    if (overrideActive) {
        requestedParamId = id;
        return;
    }
    if (!blendActive) {
        // The negative time asks StartBlend to use the row's own blend time.
        StartBlend(id, -1.0f);
        requestedParamId = id;
        pendingParamId = -1;
    } else {
        // A running blend is not interrupted. Only the newest id waits: asking for 3 and then 4
        // during a blend goes straight to 4 once it ends.
        pendingParamId = id;
        requestedParamId = id;
    }
}

bool ExFollowParamBlender::ApplyParamOverride(zk_int32 id, zk_float32 blendTime) {
    const bool result = StartBlend(id, blendTime);
    overrideActive = true;
    return result;
}

bool ExFollowParamBlender::EndParamOverride(zk_float32 blendTime) {
    const bool result = StartBlend(requestedParamId, blendTime);
    overrideActive = false;
    return result;
}

bool ExFollowParamBlender::StartBlend(zk_int32 id, zk_float32 time) {
    // Asking again for the current target succeeds without restarting the blend, even with a
    // different time.
    if (id == blendId) return true;
    CameraExFollowParamRow row;
    if (!FindRow(id, &row)) return false;
    if (time < 0.0f) time = row.blendTime();
    // Set only after the row is found, so a failed request can be retried with the same id.
    blendId = id;
    if (time > 0.0f) {
        // Starting from the present mix rather than the old target lets an override cut into a
        // blend without a jump.
        fromRow = currentRow;
        toRow = row;
        blendElapsed = 0.0f;
        blendDuration = time;
        blendActive = true;
    } else {
        // A zero time cuts at once. toRow must change too, because the next Step copies it over
        // currentRow.
        toRow = row;
        currentRow = row;
        fromRow = currentRow;
        blendActive = false;
    }
    return true;
}

void ExFollowParamBlender::TakeRow(zk_int32 id, const CameraExFollowParamRow& row) {
    blendId = id;
    toRow = row;
    currentRow = row;
}

void ExFollowParamBlender::Step(zk_float32 dt) {
    // Runs before the row blend, so a queued id starts moving in this same step.
    if (pendingParamId != -1 && !overrideActive && !blendActive) SetParamId(pendingParamId);
    StepRowBlend(dt);
    StepOffsetBlend(dt);
    ApplyOffsets();
    StepImpact(dt);
}

void ExFollowParamBlender::StepRowBlend(zk_float32 dt) {
    using namespace ExFollowParamBlenderDetail;
    if (!blendActive) {
        // Restoring the plain row each step removes the last step's offsets and impact; otherwise
        // the impact's scaling would compound.
        currentRow = toRow;
        return;
    }
    blendElapsed += dt;
    if (blendElapsed > blendDuration) {
        fromRow = toRow;
        currentRow = toRow;
        blendActive = false;
        return;
    }
    // The eased weight reaches 0.5 after about 29% of the duration, so the switches flip well
    // before half the time has passed.
    const zk_float32 e = Ease(blendElapsed, blendDuration);
    // The bytes and switches (and the words no reader looks at) change sides half-way.
    const CameraExFollowParamRow& side = e >= 0.5f ? toRow : fromRow;
    currentRow = side;
    for (zk_uint16 offset : kFloatOffsets)
        currentRow.SetFloat(offset, Lerp(fromRow.GetFloat(offset), toRow.GetFloat(offset), e));
}

void ExFollowParamBlender::StepOffsetBlend(zk_float32 dt) {
    using namespace ExFollowParamBlenderDetail;
    if (!offsetBlendActive) return;
    offsetElapsed += dt;
    if (offsetElapsed > offsetTo.duration) {
        // Zero slots stay zero here, which hands those fields back to the row.
        offsetFrom = offsetTo;
        offsetCurrent = offsetTo;
        offsetBlendActive = false;
        return;
    }
    const zk_float32 e = Ease(offsetElapsed, offsetTo.duration);
    for (zk_int32 i = 0; i < LockOnCameraOffsetRow::kSlotCount; ++i) {
        zk_float32 f = offsetFrom.values[i];
        zk_float32 t = offsetTo.values[i];
        if (f == 0.0f && t == 0.0f) {
            offsetCurrent.values[i] = 0.0f;
            continue;
        }
        // A zero side means "the row's own value", so blend from or to that.
        const zk_float32 field = currentRow.GetFloat(LockOnCameraOffsetRow::kTargetOffsets[i]);
        if (f == 0.0f) f = field;
        if (t == 0.0f) t = field;
        zk_float32 r = Lerp(f, t, e);
        // An exact 0 would read as "no override" and let the row's value jump in.
        if (r == 0.0f && ((f < 0.0f && t > 0.0f) || (f > 0.0f && t < 0.0f))) r = t * 0.0001f;
        offsetCurrent.values[i] = r;
    }
}

void ExFollowParamBlender::ApplyOffsets() {
    for (zk_int32 i = 0; i < LockOnCameraOffsetRow::kSlotCount; ++i)
        if (offsetCurrent.values[i] != 0.0f)
            currentRow.SetFloat(LockOnCameraOffsetRow::kTargetOffsets[i], offsetCurrent.values[i]);
}

void ExFollowParamBlender::StepImpact(zk_float32 dt) {
    using namespace ExFollowParamBlenderDetail;
    if (!impactActive) return;
    const CameraExFollowImpactRow& row = impactRow;
    impactElapsed += dt;
    const zk_float32 elapsed = impactElapsed;
    // Nothing needs undoing at the end, as StepRowBlend has already rebuilt currentRow unscaled.
    if (elapsed > row.fadeInTime + row.holdTime + row.fadeOutTime) {
        impactActive = false;
        return;
    }
    zk_float32 t = 1.0f;
    zk_float32 s = 0.0f;
    if (elapsed < row.fadeInTime && row.fadeInTime > 0.001f) {
        t = elapsed / row.fadeInTime;
    } else if (elapsed > row.fadeInTime + row.holdTime) {
        // The threshold avoids dividing by a zero or tiny fade time.
        t = row.fadeOutTime < 0.001f ? 0.0f : 1.0f - (elapsed - row.fadeInTime - row.holdTime) / row.fadeOutTime;
    } else if (row.holdTime > 0.001f && row.swingCount != 0) {
        // A hold of 1 s with swingCount 2 gives five segments of 0.2 s. At 0.45 s into the hold u
        // is 2.25, an even segment, so s is 0.75.
        const zk_float32 segment = row.holdTime / (2.0f * static_cast<zk_float32>(row.swingCount) + 1.0f);
        const zk_float32 u = (elapsed - row.fadeInTime) / segment;
        const zk_float32 whole = std::floor(u);
        // Even segments swing (starting at the swing percentages), odd ones rest.
        s = std::fmod(whole, 2.0f) == 0.0f ? 1.0f - (u - whole) : 0.0f;
    }
    const zk_float32 p = Lerp(100.0f, row.fovPercent, t);
    const zk_float32 q = Lerp(100.0f, row.distancePercent, t);
    // Percentages multiply whatever the offsets left in the row, and 100 changes nothing. A fov of
    // 50 with fovPercent 80, half faded in and not swinging, becomes 50 * 90 * 0.01 = 45.
    currentRow.SetFloat(4, currentRow.fov() * Lerp(p, row.fovPercentSwing, s) * 0.01f);
    currentRow.SetFloat(24, currentRow.distance() * Lerp(q, row.distancePercentSwing, s) * 0.01f);
}

void ExFollowParamBlender::StartOffsetBlend(const LockOnCameraOffsetRow& row, zk_int32 id) {
    offsetTo = row;
    offsetId = id;
    // offsetCurrent holds the values now in effect, so a new lock-on row can replace one that is
    // still blending without a jump.
    offsetFrom = offsetCurrent;
    offsetPresent = true;
    offsetElapsed = 0.0f;
    offsetBlendActive = true;
}

void ExFollowParamBlender::EndOffsets() {
    offsetTo = LockOnCameraOffsetRow();
    // The release takes a fixed 3 seconds, whatever duration the ended row had.
    offsetTo.duration = 3.0f;
    offsetPresent = false;
    offsetFrom = offsetCurrent;
    offsetElapsed = 0.0f;
    offsetBlendActive = true;
}

void ExFollowParamBlender::StartImpact(const CameraExFollowImpactRow& row) {
    impactRow = row;
    impactActive = true;
    impactElapsed = 0.0f;
}
