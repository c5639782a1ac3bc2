// The 162-byte record that carries a character's face and body look between the assembled model,
// presets and save data: a 160-byte block and a 16-bit value. The model reads three things of it:
// byte 149 (bits 4-6 the skin variant, a signed 3-bit value; bit 7 clears the face preset) and
// byte 153 (the body scale type); byte 146 is the sex.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrAsmAppearanceBlock {
    static constexpr zk_uint32 kBlockSize = 160;
    static constexpr zk_uint32 kSize = 162;
    static constexpr zk_uint32 kSexAt = 146;
    static constexpr zk_uint32 kBodyTextureAt = 147;
    static constexpr zk_uint32 kLookAt = 149;
    static constexpr zk_uint32 kBodyScaleAt = 153;
    static constexpr zk_uint8 kNoFacePresetBit = 0x80;

    zk_uint8 block[kBlockSize] = {};
    zk_uint16 value = 0;

    // The look a model starts with, for the equipped state's sex and body texture mode.
    void SetDefaults(zk_uint8 sex, zk_uint8 bodyTextureMode);
    // The 162 bytes: the block, then the value (little-endian).
    void CopyFrom(const zk_uint8 (&record)[kSize]);
    void CopyTo(zk_uint8 (&record)[kSize]) const;
    zk_int32 GetSkinVariant() const { return SkinVariantOf(block[kLookAt]); }
    // Bits 4-6 of byte 149 take the low three bits of the variant.
    void SetSkinVariant(zk_int32 variant);
    bool ClearsFacePreset() const { return (block[kLookAt] & kNoFacePresetBit) != 0; }
    static zk_int32 SkinVariantOf(zk_uint8 look);
};
