/*
 * Converts between a body's placement and eight bytes: two for the axis x and y, one for the angle
 * and the sign of the axis z, five for three 13-bit offsets and the moving flag. Decode and Encode
 * mirror each other's bit layout, so a change to one needs the same change in the other.
 * CountOfBlock is to be asked first, since Decode reads its eight bytes without any length to
 * check.
 */
#include "Title/Source/Physics/Body/PXPackedBodyState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PXPackedBodyStateDetail {
constexpr zk_float32 kPi = 3.14159265358979323846f;
constexpr zk_float32 kPositionScale = 1.0f / 512.0f;

zk_int16 AsSigned16(zk_uint32 bits) { return static_cast<zk_int16>(static_cast<zk_uint16>(bits & 0xFFFFu)); }

zk_int32 QuantizePosition(zk_float32 value) {
    const zk_float32 scaled = std::round(value * 512.0f);
    // Limits the offset to what 16 signed bits hold, -64 to just under 64 units, instead of
    // letting it wrap to the far side.
    return static_cast<zk_int32>(std::clamp(scaled, -32768.0f, 32767.0f));
}
}  // namespace PXPackedBodyStateDetail

PXPackedBodyState PXPackedBodyState::Decode(const zk_uint8* bytes, const Vector4& origin) {
    using namespace PXPackedBodyStateDetail;
    const zk_float32 ax = static_cast<zk_float32>(static_cast<zk_int8>(bytes[0])) * (1.0f / 127.0f);
    const zk_float32 ay = static_cast<zk_float32>(static_cast<zk_int8>(bytes[1])) * (1.0f / 127.0f);
    // The axis z is not stored: it follows from the unit length, and bit 0 of byte 2 gives its
    // sign. The clamp keeps the root real when rounded x and y already exceed length 1, as with
    // both bytes at 127.
    zk_float32 az = std::sqrt(std::clamp(1.0f - ax * ax - ay * ay, 0.0f, 1.0f));
    if ((bytes[2] & 1u) != 0) az = -az;
    // Seven bits hold 0 to 127, but 126 steps already make pi; the min brings 127 back to pi.
    const zk_float32 angle = std::min(static_cast<zk_float32>(bytes[2] >> 1) * (kPi / 126.0f), kPi);
    // |x|, |y| <= 128/127 keep the length away from zero whatever the radicand's clamp does.
    const zk_float32 length = std::sqrt(ax * ax + ay * ay + az * az);
    const zk_float32 s = std::sin(angle * 0.5f) / length;

    PXPackedBodyState state;
    state.rotation = Vector4{ax * s, ay * s, az * s, std::cos(angle * 0.5f)};

    // Each field is 13 bits wide and stands for the upper bits of a 16-bit offset whose low three
    // bits are zero, so the real step is 8/512 = 1/64 unit. The x field is shifted into place
    // further down, while y and z are assembled in place here.
    const zk_uint32 xField = (static_cast<zk_uint32>(bytes[3]) << 5) | (bytes[4] & 0x1Fu);
    const zk_uint32 yField = (static_cast<zk_uint32>(bytes[4] >> 5) << 13) | (static_cast<zk_uint32>(bytes[5]) << 5) |
                             (static_cast<zk_uint32>(bytes[6] & 0x3u) << 3);
    const zk_uint32 zField = (static_cast<zk_uint32>(bytes[6] >> 2) << 10) | (static_cast<zk_uint32>(bytes[7] & 0x7Fu) << 3);
    state.position = Vector4{origin.x + AsSigned16(xField << 3) * kPositionScale,
                             origin.y + AsSigned16(yField) * kPositionScale,
                             origin.z + AsSigned16(zField) * kPositionScale, 1.0f};

    const bool moving = (bytes[7] & 0x80u) != 0;
    const bool anyPositionBit = (bytes[3] | bytes[4] | bytes[5] | bytes[6] | (bytes[7] & 0x7Fu)) != 0;
    // The flag combined with an all-zero offset is a code of its own: it means asleep, not falling
    // at the origin. A moving body whose encoded offset comes out as zero therefore decodes as
    // kRestAsleep.
    state.motion = !moving ? kWakeAtRest : (anyPositionBit ? kWakeFalling : kRestAsleep);
    return state;
}

zk_int64 PXPackedBodyState::CountOfBlock(const zk_uint8* block, zk_size_t length) {
    if (block == nullptr || length < kHeaderSize) return -1;
    const zk_uint32 count = static_cast<zk_uint32>(block[kCountOffset]) |
                            (static_cast<zk_uint32>(block[kCountOffset + 1]) << 8) |
                            (static_cast<zk_uint32>(block[kCountOffset + 2]) << 16) |
                            (static_cast<zk_uint32>(block[kCountOffset + 3]) << 24);
    // Compared as a division so that a huge count cannot wrap the product.
    if ((length - kHeaderSize) / kStateSize < count) return -1;
    return static_cast<zk_int64>(count);
}

void PXPackedBodyState::Encode(zk_uint8* out, const Vector4& axis, zk_float32 angle, const Vector4& offset,
                               bool moving) {
    using namespace PXPackedBodyStateDetail;
    zk_float32 length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A zero axis is divided by 1 and stays zero; Decode then rebuilds it as the positive z axis.
    if (length == 0.0f) length = 1.0f;
    const auto axisByte = [](zk_float32 v) {
        return static_cast<zk_uint8>(static_cast<zk_int8>(std::clamp(std::round(v * 127.0f), -127.0f, 127.0f)));
    };
    out[0] = axisByte(axis.x / length);
    out[1] = axisByte(axis.y / length);
    // A quarter turn becomes 63 steps, which Decode turns back into exactly half of pi. Angles
    // outside 0 to pi are clamped, not wrapped.
    const zk_uint32 angleSteps =
        static_cast<zk_uint32>(std::clamp(std::round(angle * (126.0f / kPi)), 0.0f, 126.0f));
    out[2] = static_cast<zk_uint8>((angleSteps << 1) | (axis.z < 0.0f ? 1u : 0u));
    const zk_uint32 x = static_cast<zk_uint32>(QuantizePosition(offset.x)) & 0xFFFFu;
    const zk_uint32 y = static_cast<zk_uint32>(QuantizePosition(offset.y)) & 0xFFFFu;
    const zk_uint32 z = static_cast<zk_uint32>(QuantizePosition(offset.z)) & 0xFFFFu;
    // Dropping three bits rounds towards minus infinity: 1.01 gives 517, then field 64, which
    // decodes to 512/512 = 1.0, while -1/512 decodes to -1/64.
    const zk_uint32 xField = x >> 3;  // 13 bits
    out[3] = static_cast<zk_uint8>(xField >> 5);
    out[4] = static_cast<zk_uint8>((xField & 0x1Fu) | ((y >> 13) << 5));
    out[5] = static_cast<zk_uint8>(y >> 5);
    out[6] = static_cast<zk_uint8>(((y >> 3) & 0x3u) | ((z >> 10) << 2));
    out[7] = static_cast<zk_uint8>(((z >> 3) & 0x7Fu) | (moving ? 0x80u : 0u));
}
