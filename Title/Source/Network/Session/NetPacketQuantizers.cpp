/*
 * Turns floats into 8- and 16-bit packet fields by scaling, truncating through a 64-bit integer
 * and keeping the low bits; the inverse divides by the same scale, so sender and receiver must
 * agree on it. Block-relative positions combine three 1/32-unit offsets with a 16-bit yaw. The
 * current-block forms first fetch a world matrix through an installed hook, the one piece of
 * shared state here, then hand over to the forms that take a matrix.
 */
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

#include <atomic>
#include <cmath>

namespace NetPacketQuantizersDetail {

// Equal to the float 3.1415927f widened to double, so that float angle divides to exactly 1 and
// quantizes to 127 or 32767.
constexpr double kPi = 3.1415927410125732;
constexpr double kHalfPi = 1.5707963705062866;

// Truncated toward zero; 0 for NaN and for values no 64-bit integer holds (their low bits are
// meaningless anyway).
zk_int64 Truncate(double value) {
    // The negated comparison also catches NaN, for which every comparison is false. The bound lies
    // just under 2^63, beyond which the cast would be undefined.
    if (!(std::fabs(value) < 9.2e18)) return 0;
    return static_cast<zk_int64>(value);
}

zk_int8 Low8(zk_int64 value) {
    // Masking as unsigned wraps instead of saturating: 130 is 0x82 and comes out as -126.
    return static_cast<zk_int8>(static_cast<zk_uint8>(static_cast<zk_uint64>(value) & 0xFFu));
}

zk_int16 Low16(zk_int64 value) {
    return static_cast<zk_int16>(static_cast<zk_uint16>(static_cast<zk_uint64>(value) & 0xFFFFu));
}

zk_float32 FixedScale(zk_int32 bits) {
    // The mask keeps the shift count below 32, where a larger one would be undefined; 33 acts as 1
    // and -1 as 31.
    const zk_uint32 power = 1u << (static_cast<zk_uint32>(bits) & 31u);
    return static_cast<zk_float32>(static_cast<zk_int32>(power));
}

std::atomic<bool (*)(Matrix44*)> g_currentBlockWorld{nullptr};

bool CurrentBlockWorld(Matrix44* out) {
    // Loaded once, so the null test and the call use the same pointer even if another hook is
    // stored in between.
    bool (*hook)(Matrix44*) = g_currentBlockWorld.load();
    return hook != nullptr && hook(out);
}

}  // namespace NetPacketQuantizersDetail

zk_int8 NetQuantizeAngle8(zk_float32 angle) {
    using namespace NetPacketQuantizersDetail;
    // Truncation loses up to one step of pi / 127: half pi scales to 63.5, is stored as 63 and
    // comes back as about 1.5584.
    return Low8(Truncate(static_cast<double>(angle) / kPi * 127.0));
}

zk_float32 NetDequantizeAngle8(zk_int8 value) {
    return static_cast<zk_float32>(value / 127.0 * NetPacketQuantizersDetail::kPi);
}

zk_int8 NetQuantizeHalfAngle8(zk_float32 angle) {
    using namespace NetPacketQuantizersDetail;
    // Twice as fine as NetQuantizeAngle8 but for half the range: pi would scale to 254 and be
    // stored as -2.
    return Low8(Truncate(static_cast<double>(angle) / kHalfPi * 127.0));
}

zk_float32 NetDequantizeHalfAngle8(zk_int8 value) {
    return static_cast<zk_float32>(value / 127.0 * NetPacketQuantizersDetail::kHalfPi);
}

zk_int16 NetQuantizeAngle16(zk_float32 angle) {
    using namespace NetPacketQuantizersDetail;
    return Low16(Truncate(static_cast<double>(angle) / kPi * 32767.0));
}

zk_float32 NetDequantizeAngle16(zk_int16 value) {
    return static_cast<zk_float32>(value / 32767.0 * NetPacketQuantizersDetail::kPi);
}

zk_int16 NetQuantizeFixed(zk_float32 value, zk_int32 bits) {
    using namespace NetPacketQuantizersDetail;
    // With 8 bits, 1.5 is stored as 384 and returns as 1.5, while 128 scales to 32768 and wraps to
    // -32768.
    const zk_float32 scaled = value * FixedScale(bits);
    return Low16(Truncate(scaled));
}

zk_float32 NetDequantizeFixed(zk_int16 value, zk_int32 bits) {
    return static_cast<zk_float32>(value) / NetPacketQuantizersDetail::FixedScale(bits);
}

zk_float32 NetWrapAngle(zk_float32 angle) {
    constexpr zk_float32 kPi = 3.1415927f;
    constexpr zk_float32 kTwoPi = 2.0f * kPi;
    // The remainder of the magnitude lies in 0 to 2 pi, and the sign is put back below: 4 gives
    // about -2.283 and -4 gives 2.283. NaN or an infinite angle yields NaN, which the quantizers
    // store as 0.
    const zk_float32 r = std::fmod(std::fabs(angle), kTwoPi);
    if (angle >= 0.0f) return r >= kPi ? r - kTwoPi : r;
    return r >= kPi ? kTwoPi - r : -r;
}

zk_float32 NetYawFromDirection(const Vector4& direction) {
    return NetWrapAngle(std::atan2(direction.x, direction.z));
}

zk_float32 NetPitchFromDirection(const Vector4& direction) {
    // The square root is never negative, so the pitch stays within half a turn centred on level,
    // the range NetQuantizeHalfAngle8 maps to -127..127.
    return NetWrapAngle(std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z)));
}

zk_float32 NetDequantizeYaw16(const NetPackedPosition& packed) {
    return NetDequantizeAngle16(packed.yaw);
}

NetPackedPosition NetPackBlockPosition(const Matrix44& blockWorld, const Vector4& position, zk_float32 yaw) {
    using namespace NetPacketQuantizersDetail;
    const Vector4& origin = blockWorld.row[3];
    NetPackedPosition packed;
    // An offset of 10.5 is stored as 336 and unpacks to 10.5; an offset of 1024 gives 32768, which
    // wraps and unpacks as -1024.
    packed.x = Low16(Truncate((position.x - origin.x) * 32.0f));
    packed.y = Low16(Truncate((position.y - origin.y) * 32.0f));
    packed.z = Low16(Truncate((position.z - origin.z) * 32.0f));
    packed.yaw = NetQuantizeAngle16(yaw);
    return packed;
}

// A position is a point: w is 1 whatever the block row's w holds.
Vector4 NetUnpackBlockPosition(const Matrix44& blockWorld, const NetPackedPosition& packed, zk_float32* yaw) {
    const Vector4& origin = blockWorld.row[3];
    // 0.03125 is exactly 1/32, the inverse of the packing scale. The result is right only with the
    // same block origin that was used to pack.
    const Vector4 position{origin.x + packed.x * 0.03125f, origin.y + packed.y * 0.03125f,
                           origin.z + packed.z * 0.03125f, 1.0f};
    if (yaw != nullptr) *yaw = NetDequantizeAngle16(packed.yaw);
    return position;
}

void NetSetQuantizerGameHooks(const NetQuantizerGameHooks& hooks) {
    NetPacketQuantizersDetail::g_currentBlockWorld.store(hooks.currentBlockWorld);
}

NetPackedPosition NetPackCurrentBlockPosition(const Vector4& position, zk_float32 yaw) {
    Matrix44 world;
    // The matrix is read only after the hook has reported success, since nothing else fills it
    // here.
    if (!NetPacketQuantizersDetail::CurrentBlockWorld(&world)) return NetPackedPosition{};
    return NetPackBlockPosition(world, position, yaw);
}

Vector4 NetUnpackCurrentBlockPosition(const NetPackedPosition& packed, zk_float32* yaw) {
    Matrix44 world;
    if (!NetPacketQuantizersDetail::CurrentBlockWorld(&world)) {
        if (yaw != nullptr) *yaw = 0.0f;
        // The w of 0 tells this result from an unpacked position, whose w is 1.
        return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    return NetUnpackBlockPosition(world, packed, yaw);
}

Vector4 NetYawDirection(zk_float32 yaw) {
    Matrix44 rotation;
    MatrixRotationY(&rotation, yaw);
    return rotation.row[2];
}

Vector4 NetAnglesDirection(zk_float32 a, zk_float32 b) {
    Matrix44 rotation;
    MatrixFromEulerAngles(Vector4{a, b, 0.0f, 0.0f}, &rotation);
    return rotation.row[2];
}
