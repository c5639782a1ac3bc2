/*
 * Fills, unpacks and packs the 162-byte look record. CopyFrom and CopyTo mirror each other byte
 * for byte, and the skin variant lives in three bits of one block byte, which its setter and its
 * reader must slice the same way.
 */
#include "Title/Source/Game/Character/Model/ChrAsmAppearanceBlock.h"

#include <cstring>

namespace ChrAsmAppearanceBlockDetail {

constexpr zk_uint8 kDefaultLook[16] = {0x4C, 0x65, 0x80, 0x80, 0x6A, 0x55, 0x80, 0x6A,
                                       0x55, 0x80, 0x6A, 0x55, 0x80, 0x4B, 0x64, 0x80};
constexpr zk_uint8 kSkinVariantMask = 0x70;

}  // namespace ChrAsmAppearanceBlockDetail

// Bytes 16-145 and the body scale byte 153 keep what they held, as does bit 7 of byte 148.
void ChrAsmAppearanceBlock::SetDefaults(zk_uint8 sex, zk_uint8 bodyTextureMode) {
    block[kSexAt] = sex;
    block[kBodyTextureAt] = bodyTextureMode;
    block[148] |= 0x7F;
    block[kLookAt] = 0x1F;
    block[150] = 0x01;
    block[151] = 0x00;
    block[152] = 0xFF;
    for (zk_uint32 at = 154; at < kBlockSize; ++at) block[at] = 0;
    value = 30;
    std::memcpy(block, ChrAsmAppearanceBlockDetail::kDefaultLook, sizeof(ChrAsmAppearanceBlockDetail::kDefaultLook));
}

void ChrAsmAppearanceBlock::CopyFrom(const zk_uint8 (&record)[kSize]) {
    std::memcpy(block, record, kBlockSize);
    value = static_cast<zk_uint16>(record[kBlockSize] | (record[kBlockSize + 1] << 8));
}

void ChrAsmAppearanceBlock::CopyTo(zk_uint8 (&record)[kSize]) const {
    std::memcpy(record, block, kBlockSize);
    record[kBlockSize] = static_cast<zk_uint8>(value & 0xFF);
    record[kBlockSize + 1] = static_cast<zk_uint8>(value >> 8);
}

// Variant -1 turns look 0x1F into 0x7F, and SkinVariantOf reads the 7 back as 7 - 8 = -1. Only
// -4..3 survive the round trip; 4 comes back as -4.
void ChrAsmAppearanceBlock::SetSkinVariant(zk_int32 variant) {
    using namespace ChrAsmAppearanceBlockDetail;
    block[kLookAt] = static_cast<zk_uint8>((block[kLookAt] & ~kSkinVariantMask) | ((variant & 0x7) << 4));
}

zk_int32 ChrAsmAppearanceBlock::SkinVariantOf(zk_uint8 look) {
    const zk_int32 bits = (look >> 4) & 0x7;
    return bits >= 4 ? bits - 8 : bits;
}
