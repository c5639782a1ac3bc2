// The Sfx parameter tables: installed copies of "sfxp" files (little-endian: magic "sfxp", version
// 5, record count, offset of the first record, ready byte at 16, then 64-byte records sorted by
// effect id), searched in the order they were added. A table is refused unless every record lies
// inside the file past the 17-byte header. Look-ups are a binary search per table. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// One effect's 64-byte row, read in place in the installed copy (unaligned, little-endian).
// Offsets 19, 24 and 27 are carried unread.
struct SfxParamRecord {
    static constexpr zk_uint32 kSize = 64;
    zk_uint8 bytes[kSize];

    zk_int32 GetEffectId() const { return static_cast<zk_int32>(Word(0)); }
    // How far from the observer a map effect point shows the effect (negative: the map's default).
    zk_float32 GetDrawDistance() const { return Float(4); }
    zk_uint32 GetBaseFrameCount() const { return Word(8); }
    // 0xFFFFFFFF: the raw random number is used.
    zk_uint32 GetRandomFrameRange() const { return Word(12); }
    // Non-zero: the effect is drawn in the second view also without high quality.
    zk_uint8 GetSecondViewByte() const { return bytes[16]; }
    // What the slot controls read of the target points.
    zk_uint8 GetTargetPointsByte() const { return bytes[17]; }
    zk_uint8 GetWindFlag() const { return bytes[18]; }
    // 30 frames per second.
    zk_uint32 GetWindFrameCount() const { return Word(20); }
    zk_uint8 GetWindFadeFlag() const { return bytes[25]; }
    // Non-zero: the effect's colour controller gets a colour node.
    zk_uint8 GetAreaLightRecordFlag() const { return bytes[26]; }
    zk_uint32 GetWindValue() const { return Word(28); }
    zk_float32 GetAreaLightWeight(zk_int32 k) const { return Float(32 + 4 * static_cast<zk_uint32>(k)); }
    zk_float32 GetAreaLightStrength() const { return Float(44); }
    // (colour 0, 1, 2, 1.0).
    Vector4 GetColour() const { return Vector4{Float(48), Float(52), Float(56), 1.0f}; }
    zk_float32 GetColourScale() const { return Float(60); }

    zk_uint32 Word(zk_uint32 offset) const {
        return static_cast<zk_uint32>(bytes[offset]) | static_cast<zk_uint32>(bytes[offset + 1]) << 8 |
               static_cast<zk_uint32>(bytes[offset + 2]) << 16 | static_cast<zk_uint32>(bytes[offset + 3]) << 24;
    }
    zk_float32 Float(zk_uint32 offset) const;
};
static_assert(sizeof(SfxParamRecord) == 64, "an Sfx parameter record is 64 bytes");

class SfxParamTableList {
public:
    static constexpr zk_uint32 kHeaderSize = 17;
    static constexpr zk_int32 kVersion = 5;
    static constexpr zk_uint32 kReadyOffset = 16;

    SfxParamTableList() = default;
    SfxParamTableList(const SfxParamTableList&) = delete;
    SfxParamTableList& operator=(const SfxParamTableList&) = delete;
    ~SfxParamTableList() { Clear(); }

    // Installs a copy of the file at the end of the list. False (nothing kept) for a null or empty
    // input, a magic other than "sfxp", a version other than 5, a negative count, records that do
    // not lie inside the file past the header, or no memory.
    bool AddTable(const void* data, zk_uint32 size);
    // The record of the id in the first ready table that holds it, or null.
    const SfxParamRecord* Find(zk_int32 effectId) const;
    void Clear();
    zk_int32 GetTableCount() const;

private:
    struct Link {
        zk_uint8* copy;
        const SfxParamRecord* records;
        zk_int32 count;
        Link* next;
    };
    Link* m_head = nullptr;
};
