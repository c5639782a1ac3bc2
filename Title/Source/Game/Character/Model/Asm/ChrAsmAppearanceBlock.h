// The 162-byte record that carries a character's face and body look between the assembled model,
// its generated face, presets, save data and peers: five colour vectors (bytes 0-15), the packed
// face coefficients (16-145), the sex (146), the display variant (147), the first selection
// (148, signed 7-bit), the third selection, skin variant and use-this-block bit (149), the second
// selection, a spare value, the tattoo selection and the body scale type (150-153), and four
// fixed-point tattoo values (x, y, rotation, scale; the value times 100, little-endian).
//
// Plain data; reading outside bytes costs one size check and one copy.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrAsmAppearanceBlock {
    static constexpr zk_uint32 kSize = 162;
    static constexpr zk_uint32 kColourBytes = 16;
    static constexpr zk_uint32 kCoefficientsAt = 16;
    static constexpr zk_uint32 kCoefficientCount = 130;
    static constexpr zk_uint32 kSexAt = 146;
    static constexpr zk_uint32 kBodyTextureAt = 147;
    static constexpr zk_uint32 kFirstSelectionAt = 148;
    static constexpr zk_uint32 kLookAt = 149;
    static constexpr zk_uint32 kSecondSelectionAt = 150;
    static constexpr zk_uint32 kSpareAt = 151;
    static constexpr zk_uint32 kTattooSelectionAt = 152;
    static constexpr zk_uint32 kBodyScaleAt = 153;
    // The fixed-point tattoo values: x, y and scale unsigned, the rotation signed.
    static constexpr zk_uint32 kTattooXAt = 154;
    static constexpr zk_uint32 kTattooYAt = 156;
    static constexpr zk_uint32 kTattooRotationAt = 158;
    static constexpr zk_uint32 kTattooScaleAt = 160;
    static constexpr zk_uint8 kNoFacePresetBit = 0x80;

    enum class ReadResult { kOk, kNoData, kTooShort };

    zk_uint8 bytes[kSize] = {};

    // The look a model starts with, for the equipped state's sex and body texture mode.
    void SetDefaults(zk_uint8 sex, zk_uint8 bodyTextureMode);
    void CopyFrom(const zk_uint8 (&record)[kSize]);
    void CopyTo(zk_uint8 (&record)[kSize]) const;
    // A block from save data or a peer: the first 162 bytes of data; fewer is refused and the
    // block is left as it was.
    ReadResult Read(const zk_uint8* data, zk_size_t size);

    zk_int32 GetSkinVariant() const { return SkinVariantOf(bytes[kLookAt]); }
    // Bits 4-6 of byte 149 take the low three bits of the variant.
    void SetSkinVariant(zk_int32 variant);
    // Bit 7 of byte 149: the block is used even when a face preset is set.
    bool ClearsFacePreset() const { return (bytes[kLookAt] & kNoFacePresetBit) != 0; }
    static zk_int32 SkinVariantOf(zk_uint8 look);
    // Bits 0-6 of byte 148 as a signed 7-bit value; bit 7 is kept on writing.
    zk_int32 GetFirstSelection() const;
    void SetFirstSelection(zk_int32 value);
    // Bits 0-3 of byte 149 as a signed 4-bit value; bits 4-7 are kept on writing.
    zk_int32 GetThirdSelection() const;
    void SetThirdSelection(zk_int32 value);
    // A fixed-point value divided by 100.
    zk_float32 GetFixed(zk_uint32 at) const;
    // The value times 100 truncated toward zero, held to the field's range (a value that is no
    // number is stored as 0).
    void SetFixed(zk_uint32 at, zk_float32 value);
    zk_uint16 GetFixedRaw(zk_uint32 at) const {
        return static_cast<zk_uint16>(bytes[at] | (bytes[at + 1] << 8));
    }
};
