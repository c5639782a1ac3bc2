/*
 * Checks how angles, directions, fixed-point numbers and positions relative to a block are
 * squeezed into small integers and restored, and how a character becomes a signed reference
 * number. Most expectations are exact integers or bytes, so a change in scale, rounding direction
 * or field order shows up as a failure. The last quantizer cases and the character case depend on
 * process-wide hooks: each installs its fakes first, and puts default-constructed hooks back at
 * the end so later tests don't inherit them.
 */
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"

namespace NetPacketQuantizersTest {

constexpr float kPi = 3.1415927f;

// The rotation stays identity and row 3 carries the translation, so the expected offsets in the
// tests are plain coordinate differences from the block's origin.
Matrix44 BlockAt(float x, float y, float z) {
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {x, y, z, 1.0f};
    return world;
}

// Copies the raw object rather than its fields, so the comparison also pins field order, padding
// and byte order.
std::vector<std::uint8_t> BytesOf(const NetPackedPosition& packed) {
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &packed, 8);
    return bytes;
}

TEST(NetPacketQuantizers, AnglesTruncateTowardZeroAndKeepTheirLowBits) {
    // One step is pi/127, so 1.0 scales to 40.4 and is cut to 40, while -2.0 scales to -80.9 and
    // becomes -80, not -81.
    EXPECT_EQ(NetQuantizeAngle8(1.0f), 40);
    EXPECT_EQ(NetQuantizeAngle8(-2.0f), -80);
    EXPECT_EQ(NetQuantizeAngle8(kPi), 127);
    EXPECT_EQ(NetQuantizeAngle8(-kPi), -127);
    // 1.5 pi is 190, kept as its low byte: callers wrap first.
    EXPECT_EQ(NetQuantizeAngle8(1.5f * kPi), -66);
    // Half angles use twice the scale, 254/pi, because their range is only -pi/2 to pi/2: -0.5
    // gives -40.4, cut to -40.
    EXPECT_EQ(NetQuantizeHalfAngle8(-0.5f), -40);
    EXPECT_EQ(NetQuantizeAngle16(0.5f), 5215);
    EXPECT_EQ(NetQuantizeAngle16(-kPi), -32767);
    // Out of any integer's range, or not a number: 0 rather than undefined behaviour.
    EXPECT_EQ(NetQuantizeAngle16(1e30f), 0);
    EXPECT_EQ(NetQuantizeAngle8(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(NetPacketQuantizers, FixedPointScalesByTheIntegerPowerOfTwo) {
    EXPECT_EQ(NetQuantizeFixed(2.5f, 4), 40);
    // -1.99 * 8 is -15.92; cutting toward zero gives -15, which comes back below as -1.875.
    EXPECT_EQ(NetQuantizeFixed(-1.99f, 3), -15);
    // The bit count is taken mod 32.
    EXPECT_EQ(NetQuantizeFixed(2.5f, 36), 40);
    // 1 << 31 as a signed integer scales by -2^31 (and its low 16 bits are 0).
    EXPECT_EQ(NetDequantizeFixed(-16384, 31), 16384.0f / 2147483648.0f);
    EXPECT_EQ(NetDequantizeFixed(40, 4), 2.5f);
    EXPECT_EQ(NetDequantizeFixed(-15, 3), -1.875f);
}

TEST(NetPacketQuantizers, DequantisingInvertsQuantisingWithinOneStep) {
    for (float angle : {-3.0f, -1.0f, -0.01f, 0.0f, 0.7f, 2.9f}) {
        // Truncation loses less than one step, hence a tolerance of a whole step instead of the
        // half step that rounding would allow.
        EXPECT_NEAR(NetDequantizeAngle8(NetQuantizeAngle8(angle)), angle, kPi / 127) << angle;
        EXPECT_NEAR(NetDequantizeHalfAngle8(NetQuantizeHalfAngle8(angle / 2)), angle / 2, kPi / 254) << angle;
        EXPECT_NEAR(NetDequantizeAngle16(NetQuantizeAngle16(angle)), angle, kPi / 32767) << angle;
    }
    EXPECT_EQ(NetDequantizeAngle8(127), kPi);
    EXPECT_EQ(NetDequantizeAngle16(-32767), -kPi);
}

// The online layer's wrap is the packets' angle convention.
TEST(NetPacketQuantizers, WrapAngleFoldsIntoMinusPiToPi) {
    // 10 radians needs two full turns removed: 10 - 4 pi is about -2.566.
    EXPECT_FLOAT_EQ(NetWrapAngle(10.0f), -2.5663710f);
    EXPECT_EQ(NetWrapAngle(3.0f), 3.0f);
    // The two ends swap: +pi folds to -pi and -pi to +pi, so wrapping an angle that sits exactly
    // on the boundary twice returns the first value.
    EXPECT_EQ(NetWrapAngle(kPi), -kPi);
    EXPECT_EQ(NetWrapAngle(-kPi), kPi);
    EXPECT_EQ(NetWrapAngle(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(NetWrapAngle(4.0f), 4.0f - 2.0f * kPi);
}

TEST(NetPacketQuantizers, DirectionAnglesAreWrappedSoStraightBackIsMinusPi) {
    const struct {
        Vector4 direction;
        zk_float32 yaw, pitch;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f, 0.0f},
        {{1.0f, 0.0f, 0.0f, 0.0f}, kPi / 2.0f, 0.0f},
        {{0.0f, 0.0f, -1.0f, 0.0f}, -kPi, 0.0f},  // atan2 gives +pi, which wraps to -pi
        {{0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, kPi / 4.0f},
        {{0.0f, -1.0f, 0.0f, 0.0f}, 0.0f, -kPi / 2.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(NetYawFromDirection(c.direction), c.yaw) << c.direction.x << " " << c.direction.z;
        EXPECT_FLOAT_EQ(NetPitchFromDirection(c.direction), c.pitch) << c.direction.y;
    }
}

TEST(NetPacketQuantizers, BlockPositionPacksInThirtySecondsOfAUnit) {
    const Matrix44 block = BlockAt(10.0f, 0.0f, 20.0f);
    const NetPackedPosition packed = NetPackBlockPosition(block, {12.5f, -1.0f, 20.0f, 1.0f}, 0.5f);
    // Little-endian 16-bit fields x, y, z, yaw: 2.5 * 32 = 80 (0x0050), -1 * 32 = -32 (0xFFE0), 0,
    // and 0.5 radians = 5215 (0x145F).
    EXPECT_EQ(BytesOf(packed), (std::vector<std::uint8_t>{0x50, 0x00, 0xE0, 0xFF, 0x00, 0x00, 0x5F, 0x14}));

    // 0.03 units is 0.96 of a step, which truncates to 0.
    EXPECT_EQ(NetPackBlockPosition(block, {10.03f, 0.0f, 20.0f, 1.0f}, 0.0f).x, 0);
    EXPECT_EQ(NetPackBlockPosition(block, {11.0f, 0.0f, 19.0f, 1.0f}, 0.0f).x, 32);
    EXPECT_EQ(NetPackBlockPosition(block, {11.0f, 0.0f, 19.0f, 1.0f}, 0.0f).z, -32);
    // Past about 1024 units the offset wraps: 1025 units is 32800, kept as -32736.
    EXPECT_EQ(NetPackBlockPosition(block, {1035.0f, 0.0f, 20.0f, 1.0f}, 0.0f).x, -32736);
}

TEST(NetPacketQuantizers, BlockPositionUnpacksToAPointAtTheBlockOrigin) {
    const Matrix44 block = BlockAt(10.0f, 0.0f, 20.0f);
    NetPackedPosition packed;
    packed.x = 80;
    packed.y = -32;
    packed.z = 16;
    packed.yaw = 5215;
    float yaw = 0.0f;
    const Vector4 position = NetUnpackBlockPosition(block, packed, &yaw);
    EXPECT_EQ(position.x, 12.5f);
    EXPECT_EQ(position.y, -1.0f);
    EXPECT_EQ(position.z, 20.5f);
    // A point, whatever the block row's w (adding 1 to it would give 2).
    EXPECT_EQ(position.w, 1.0f);
    // The yaw was cut to a whole step when packed, so it returns close to 0.5 but not equal to it.
    EXPECT_NEAR(yaw, 0.5f, 1e-4f);
    EXPECT_EQ(NetDequantizeYaw16(packed), yaw);
}

namespace {
bool g_haveBlock = false;
// Hook standing in for the game's current block; with no block it returns false and leaves the
// output untouched.
bool CurrentBlock(Matrix44* out) {
    if (!g_haveBlock) return false;
    *out = BlockAt(100.0f, 5.0f, -50.0f);
    return true;
}
}  // namespace

TEST(NetPacketQuantizers, CurrentBlockFormsAreZeroWithoutABlock) {
    NetQuantizerGameHooks hooks;
    hooks.currentBlockWorld = &CurrentBlock;
    NetSetQuantizerGameHooks(hooks);

    g_haveBlock = false;
    EXPECT_EQ(BytesOf(NetPackCurrentBlockPosition({101.0f, 5.0f, -50.0f, 1.0f}, 1.0f)), std::vector<std::uint8_t>(8, 0));
    // Starts at a nonzero value so the check below proves the yaw is written even when there is no
    // block.
    float yaw = 9.0f;
    const Vector4 none = NetUnpackCurrentBlockPosition(NetPackedPosition{}, &yaw);
    EXPECT_EQ(none.x, 0.0f);
    // Here w is 0, unlike the 1 of an unpacked point, so a caller can tell the no-block result
    // from a real position.
    EXPECT_EQ(none.w, 0.0f);
    EXPECT_EQ(yaw, 0.0f);

    g_haveBlock = true;
    const NetPackedPosition packed = NetPackCurrentBlockPosition({101.0f, 5.0f, -50.0f, 1.0f}, 0.0f);
    EXPECT_EQ(packed.x, 32);
    // All-zero packed data means the block's own origin once a block exists, and the yaw output
    // may be null.
    const Vector4 origin = NetUnpackCurrentBlockPosition(NetPackedPosition{}, nullptr);
    EXPECT_EQ(origin.x, 100.0f);
    EXPECT_EQ(origin.y, 5.0f);
    EXPECT_EQ(origin.z, -50.0f);

    // EXPECT checks carry on after a failure, so this reset is still reached; an ASSERT above it
    // would return early and leave the fake hook installed.
    NetSetQuantizerGameHooks(NetQuantizerGameHooks{});
    g_haveBlock = false;
}

TEST(NetPacketQuantizers, DirectionsAreTheForwardAxisOfTheTurn) {
    const Vector4 quarter = NetYawDirection(kPi / 2);
    EXPECT_NEAR(quarter.x, 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.z, 0.0f, 1e-6f);
    const Vector4 ahead = NetYawDirection(0.0f);
    EXPECT_EQ(ahead.z, 1.0f);
    // With zero pitch the two-angle form must agree with the yaw-only form, for turns to either
    // side.
    for (float yaw : {-2.0f, 0.3f, 1.2f}) {
        const Vector4 a = NetAnglesDirection(0.0f, yaw);
        const Vector4 b = NetYawDirection(yaw);
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, 0.0f, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
    // Pitching down tips the forward axis off the ground plane.
    EXPECT_GT(std::fabs(NetAnglesDirection(0.5f, 0.0f).y), 0.4f);
}

namespace {
// Passed to the code under test disguised as a CharacterCtrl pointer, so only the two hooks below,
// which cast it back, may read through it.
struct FakeCharacter {
    int networkId;  // < 0: not in the player table
    unsigned handleWord;
    bool hasHandle;
};
bool PlayerId(const CharacterCtrl* character, zk_int32* id) {
    const auto* fake = reinterpret_cast<const FakeCharacter*>(character);
    if (fake->networkId < 0) return false;
    *id = fake->networkId;
    return true;
}
bool HandleWord(const CharacterCtrl* character, zk_uint32* word) {
    const auto* fake = reinterpret_cast<const FakeCharacter*>(character);
    *word = fake->handleWord;
    return fake->hasHandle;
}
}  // namespace

TEST(NetCharacterRefs, PlayersByMinusNetworkIdOthersByEntityId) {
    NetCharacterRefHooks hooks;
    hooks.playerNetworkId = &PlayerId;
    hooks.entityHandleWord = &HandleWord;
    NetSetCharacterRefHooks(hooks);
    struct Case {
        FakeCharacter character;
        zk_int32 ref;
    };
    // The first case has both a network ID and a handle, and the player table wins: -3, not the
    // 0x3456 its handle would give. The second sets every bit outside 8 to 21 to show they are
    // masked off.
    const Case cases[] = {
        {{3, 0x12345678u, true}, -3},
        // Bits 8 to 21 only.
        {{-1, 0xFFC000FFu | (0x1234u << 8), true}, 0x1234},
        {{-1, 0x00001234u, true}, 0x12},
        {{-1, 0, false}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetGetCharacterRef(reinterpret_cast<const CharacterCtrl*>(&c.character)), c.ref)
            << c.character.networkId << " " << c.character.handleWord;
    EXPECT_EQ(NetGetCharacterRef(nullptr), 0);
    NetSetCharacterRefHooks(NetCharacterRefHooks{});
    // The same player that gave -3 now gives 0, since without hooks neither lookup can answer.
    EXPECT_EQ(NetGetCharacterRef(reinterpret_cast<const CharacterCtrl*>(&cases[0].character)), 0);
}

}  // namespace NetPacketQuantizersTest
