// Fields of bullet and damage parameter rows read by byte offset, little-endian. The tables are
// refused when their rows are shorter than the bytes read (CheckedParamTable), so every offset
// given here lies inside the row. O(1).
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace BulletRow {

// No bound or null check is made: the row must exist and the offset must lie within it.
inline zk_uint8 Byte(const void* row, zk_uint32 offset) {
    return static_cast<const zk_uint8*>(row)[offset];
}
// The four bytes keep their bit pattern, so FF FF FF FF reads as -1.
inline zk_int32 Int(const void* row, zk_uint32 offset) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset));
}
// The bits are copied instead of casting the row pointer to a float pointer, so the field needs no
// alignment and no aliasing rule is broken.
inline zk_float32 Float(const void* row, zk_uint32 offset) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bullet rows.
enum : zk_uint32 {
    kFlyingEffect = 0,
    kOriginKind = 4,
    kAimKind = 5,
    kNetworkKind = 6,
    kOffsetY = 8,
    kOffsetX = 12,
    kOffsetZ = 16,
    kBaseAngle1 = 20,
    kBaseAngle2 = 24,
    kPitchLimit = 28,
    kYawLimit = 32,
    kSpread1 = 36,
    kSpread2 = 40,
    kPredictHeight = 44,
    kPredictHorizontal = 45,
    kBulletsPerShot = 46,
    kShots = 47,
    kBulletStep1 = 48,
    kBulletStep2 = 52,
    kShotInterval = 56,
    kShotStep1 = 60,
    kShotStep2 = 64,
    kFirstCounterWrap = 68,
    kSecondCounterWrap = 69,
    kLaunchEveryBullet = 70,
    kLaunchEveryShot = 71,
    kLifeTime = 72,
    kLeadTime = 76,
    // Offsets 177 and 178, the next two entries, are also read as kHitKindA and kHitKindB of
    // BulletShotMotionRow, so a layout change must reach both lists.
    kPassCharacter = 176,
    kPassClass2 = 177,
    kPassClass1And5 = 178,
    kPassObject = 179,
    kLaunchEffect = 180,
    kEndAtOnce = 184,
    kImpactY = 186,
    kImpactXZ = 187,
    kImpactEffect = 188,
    kImpactUpright = 209,
    kOnePerOwner = 210,
    kChildren = 212,
    kChildOnImpact = 236,
    kChildAtEnd = 237,
    kChildNearTarget = 238,
    kChildPeriodic = 239,
    kNearDistance = 240,
    kNearAngle1 = 244,
    kNearAngle2 = 248,
    kChildDelay = 252,
    kDecal = 256,
    kStruckReaction = 262,
    kBounceAngles = 264,
    kSecondImpactEffect = 276,
    kBounceRanges = 280,
    kBounceSpeed = 292,
    kChildInterval = 296,
};

// Damage rows.
enum : zk_uint32 {
    // These offsets count from the start of a different row: 12 is kOffsetX in a bullet row. The
    // enums are unscoped, so the compiler does not catch a mix-up.
    kDamageValues = 12,
    kDamageKinds = 25,
    kAttachmentPart = 48,
    kAttachmentBaseIndex = 49,
    kShapeKind = 51,
    // BulletShotMotion.cpp keeps its own constants for this offset and for 116 and 120; they must
    // change together.
    kRadius = 52,
    kCapsuleLength = 56,
    kRehitInterval = 60,
    kDamageFlags = 64,
    // Listed out of order: it lies before kDamageValues in the row.
    kGroupId = 8,
    kKeptValue = 80,
    kTrailEffect = 84,
    kDamageFlags2 = 101,
    kFinalSize = 116,
    kPhantomTime = 120,
};

}  // namespace BulletRow
