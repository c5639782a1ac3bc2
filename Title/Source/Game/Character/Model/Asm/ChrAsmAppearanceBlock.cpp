/*
 * Keeps a character's look as one flat byte array, so a whole record moves by a single copy and
 * fields are packed or unpacked on access. Selections and the skin variant share bytes with other
 * bits, so their setters clear and refill their own bits only. The tattoo values go through
 * GetFixed and SetFixed, which turn two little-endian bytes into hundredths and back.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"

#include <cmath>
#include <cstring>

namespace ChrAsmAppearanceBlockDetail {

constexpr zk_uint8 kDefaultLook[16] = {0x4C, 0x65, 0x80, 0x80, 0x6A, 0x55, 0x80, 0x6A,
                                       0x55, 0x80, 0x6A, 0x55, 0x80, 0x4B, 0x64, 0x80};
constexpr zk_uint8 kSkinVariantMask = 0x70;

// Bits above width must already be clear, as the callers' masks ensure. With width 3, 5 (binary
// 101) has the sign bit 4 set and gives 5 - 8 = -3, while 3 stays 3.
zk_int32 SignExtend(zk_uint32 bits, zk_uint32 width) {
    const zk_uint32 sign = 1u << (width - 1);
    return (bits & sign) != 0 ? static_cast<zk_int32>(bits) - static_cast<zk_int32>(1u << width)
                              : static_cast<zk_int32>(bits);
}

}  // namespace ChrAsmAppearanceBlockDetail

// The coefficients in bytes 16 to 145 are not touched and keep what they held.
void ChrAsmAppearanceBlock::SetDefaults(zk_uint8 sex, zk_uint8 bodyTextureMode) {
    bytes[kSexAt] = sex;
    bytes[kBodyTextureAt] = bodyTextureMode;
    // All seven low bits set read back as -1; bit 7 keeps its old value.
    bytes[kFirstSelectionAt] |= 0x7F;
    // 0x1F unpacks to third selection -1 (0xF), skin variant 1 and a clear bit 7.
    bytes[kLookAt] = 0x1F;
    bytes[kSecondSelectionAt] = 0x01;
    bytes[kSpareAt] = 0x00;
    bytes[kTattooSelectionAt] = 0xFF;
    for (zk_uint32 at = kTattooXAt; at < kTattooScaleAt; ++at) bytes[at] = 0;
    // Low byte first: 30 and 0 read as 30 / 100 = 0.30.
    bytes[kTattooScaleAt] = 30;
    bytes[kTattooScaleAt + 1] = 0;
    std::memcpy(bytes, ChrAsmAppearanceBlockDetail::kDefaultLook,
                sizeof(ChrAsmAppearanceBlockDetail::kDefaultLook));
}

void ChrAsmAppearanceBlock::CopyFrom(const zk_uint8 (&record)[kSize]) {
    std::memcpy(bytes, record, kSize);
}

void ChrAsmAppearanceBlock::CopyTo(zk_uint8 (&record)[kSize]) const {
    std::memcpy(record, bytes, kSize);
}

ChrAsmAppearanceBlock::ReadResult ChrAsmAppearanceBlock::Read(const zk_uint8* data, zk_size_t size) {
    if (data == nullptr) return ReadResult::kNoData;
    if (size < kSize) return ReadResult::kTooShort;
    std::memcpy(bytes, data, kSize);
    return ReadResult::kOk;
}

void ChrAsmAppearanceBlock::SetSkinVariant(zk_int32 variant) {
    using namespace ChrAsmAppearanceBlockDetail;
    // A variant of -1 is stored as 7, giving 0x70, and reads back as -1. Values outside -4 to 3
    // wrap: 4 reads back as -4.
    bytes[kLookAt] = static_cast<zk_uint8>((bytes[kLookAt] & ~kSkinVariantMask) | ((variant & 0x7) << 4));
}

zk_int32 ChrAsmAppearanceBlock::SkinVariantOf(zk_uint8 look) {
    return ChrAsmAppearanceBlockDetail::SignExtend((look >> 4) & 0x7, 3);
}

zk_int32 ChrAsmAppearanceBlock::GetFirstSelection() const {
    return ChrAsmAppearanceBlockDetail::SignExtend(bytes[kFirstSelectionAt] & 0x7F, 7);
}

void ChrAsmAppearanceBlock::SetFirstSelection(zk_int32 value) {
    bytes[kFirstSelectionAt] = static_cast<zk_uint8>((bytes[kFirstSelectionAt] & 0x80) | (value & 0x7F));
}

zk_int32 ChrAsmAppearanceBlock::GetThirdSelection() const {
    return ChrAsmAppearanceBlockDetail::SignExtend(bytes[kLookAt] & 0x0F, 4);
}

void ChrAsmAppearanceBlock::SetThirdSelection(zk_int32 value) {
    bytes[kLookAt] = static_cast<zk_uint8>((bytes[kLookAt] & 0xF0) | (value & 0x0F));
}

zk_float32 ChrAsmAppearanceBlock::GetFixed(zk_uint32 at) const {
    const zk_uint16 raw = GetFixedRaw(at);
    // Raw 0xFF9C is -1.00 as a rotation but 654.36 in the unsigned fields.
    const zk_int32 value = at == kTattooRotationAt ? static_cast<zk_int16>(raw) : raw;
    return static_cast<zk_float32>(value) / 100.0f;
}

void ChrAsmAppearanceBlock::SetFixed(zk_uint32 at, zk_float32 value) {
    const bool isSigned = at == kTattooRotationAt;
    const double lowest = isSigned ? -32768.0 : 0.0;
    const double highest = isSigned ? 32767.0 : 65535.0;
    double scaled = std::trunc(static_cast<double>(value) * 100.0);
    // This must precede the range tests: comparisons with NaN are false, so it would pass both and
    // reach an integer conversion that is undefined for it.
    if (std::isnan(scaled)) scaled = 0.0;
    if (scaled < lowest) scaled = lowest;
    if (scaled > highest) scaled = highest;
    // Going through a signed integer keeps negative rotations defined: -1.5 becomes -150, then
    // 0xFF6A, stored as 0x6A, 0xFF.
    const zk_uint16 raw = static_cast<zk_uint16>(static_cast<zk_int32>(scaled));
    bytes[at] = static_cast<zk_uint8>(raw & 0xFF);
    bytes[at + 1] = static_cast<zk_uint8>(raw >> 8);
}
