// The records of a ".flo" layout file, decoded field by field from the little-endian image. Each
// record type keeps the address of its bytes (`record`) so that the offsets it carries can be
// resolved through FeLayoutFile, which checks them against their table's region and the file.
//
// Contract: Read decodes a record whose whole size the caller has checked; it never reads past it.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace FloRecords {

inline zk_uint16 U16(const zk_uint8* p, zk_uint32 at) { return ZKUT::LoadLittleEndian16(p + at); }
inline zk_uint32 U32(const zk_uint8* p, zk_uint32 at) { return ZKUT::LoadLittleEndian32(p + at); }
// Byte order is settled on the integer, then the bits are copied unchanged, since reading them
// through a float pointer would break aliasing rules. Bytes 00 00 80 3F become 0x3F800000, which
// is 1.0.
inline float F32(const zk_uint8* p, zk_uint32 at) {
    const zk_uint32 bits = U32(p, at);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

constexpr zk_uint32 kVersion = 0x00020000;
constexpr zk_uint32 kHeaderSize = 0x37;
// These are record sizes in the file, not sizes of the decoded structs: FloShape::Read takes 8 of
// its 16 bytes. Never replace them with sizeof.
constexpr zk_uint32 kShapeSize = 16;
constexpr zk_uint32 kQuadSize = 48;
constexpr zk_uint32 kUVRectSize = 16;
constexpr zk_uint32 kMaskRectSize = 32;
constexpr zk_uint32 kGroupSize = 48;
constexpr zk_uint32 kTableHeaderSize = 6;
constexpr zk_uint32 kLabelSize = 16;
constexpr zk_uint32 kEventSize = 32;
constexpr zk_uint32 kPartSize = 32;
constexpr zk_uint32 kKeySize = 48;
constexpr zk_uint32 kSceneSize = 32;
constexpr zk_uint32 kTextureSize = 16;
constexpr zk_uint32 kTextBoxSize = 48;

// Part kind bits.
constexpr zk_uint16 kKindImage = 1;
constexpr zk_uint16 kKindMask = 2;
constexpr zk_uint16 kKindGroup = 4;
constexpr zk_uint16 kKindText = 8;

// Key flag bits: not plain, and the two the loader sets.
constexpr zk_uint32 kKeyNotPlainMask = 0x10F;
// Bits 16 and 17 of the flags word are the low bits of record byte 0x22: 1 there reads back as
// identity, 2 as translation only.
constexpr zk_uint32 kKeyIdentity = 0x10000;
constexpr zk_uint32 kKeyTranslationOnly = 0x20000;
// Quad flag bit 0: translation only.
constexpr zk_uint16 kQuadTranslationOnly = 1;

}  // namespace FloRecords

// The fields are copies but record points into the file image, so the image must outlive any use
// of it. Offsets stay raw numbers until resolved. Read fills the members by position here and in
// the other records, so reordering members means reordering its list.
struct FloShape {
    const zk_uint8* record;
    zk_uint16 id;
    zk_uint16 quadCount;
    zk_uint32 quadOffset;
    static FloShape Read(const zk_uint8* p) {
        using namespace FloRecords;
        return {p, U16(p, 0), U16(p, 2), U32(p, 4)};
    }
};

struct FloQuad {
    const zk_uint8* record;
    // The diagonal comes first, then m10 before m01. An identity transform is stored as 0, 0, 1,
    // 1, 0, 0.
    float tx, ty, m00, m11, m10, m01;
    // In R, G, B, A order as FePackColour expects: 255, 128, 0, 255 packs to 0xFFFF8000.
    zk_uint8 colour[4];
    zk_uint32 textureOffset;
    zk_uint16 flags;
    zk_uint32 uvOffset;
    static FloQuad Read(const zk_uint8* p) {
        using namespace FloRecords;
        // Bytes 0x20 and 0x21, between the texture offset and the flags, are not decoded.
        FloQuad q{p, F32(p, 0), F32(p, 4), F32(p, 8), F32(p, 12), F32(p, 16), F32(p, 20), {p[24], p[25], p[26], p[27]},
                  U32(p, 0x1C), U16(p, 0x22), U32(p, 0x24)};
        return q;
    }
};

struct FloMaskRect {
    const zk_uint8* record;
    zk_uint16 id;
    // Height is stored before width, at 12 and 16, the reverse of the usual order.
    float left, top, height, width;
    static FloMaskRect Read(const zk_uint8* p) {
        using namespace FloRecords;
        return {p, U16(p, 0), F32(p, 4), F32(p, 8), F32(p, 12), F32(p, 16)};
    }
};

struct FloGroup {
    const zk_uint8* record;
    zk_uint16 id;
    zk_uint16 partCount;
    zk_uint32 partOffset;
    zk_uint32 frameCount;
    zk_uint32 labelTableOffset;
    zk_uint32 eventTableOffset;
    zk_uint32 thirdTableOffset;
    zk_int16 rect[4];
    static FloGroup Read(const zk_uint8* p) {
        using namespace FloRecords;
        FloGroup g{p, U16(p, 0), U16(p, 2), U32(p, 4), U32(p, 8), U32(p, 0x10), U32(p, 0x14), U32(p, 0x1C), {}};
        // The cast restores the sign of each 16-bit edge: 0xFFF6 becomes -10, where the unsigned
        // value would be 65526.
        for (zk_uint32 i = 0; i < 4; ++i) g.rect[i] = static_cast<zk_int16>(U16(p, 0x20 + 2 * i));
        return g;
    }
};

// Labels and events carry no offsets to resolve, so they keep no record address.
struct FloLabel {
    zk_uint32 id;
    zk_uint16 startFrame;
    static FloLabel Read(const zk_uint8* p) { return {FloRecords::U32(p, 0), FloRecords::U16(p, 4)}; }
};

struct FloEvent {
    zk_uint32 type;
    zk_uint16 frame;
    zk_int32 value;
    static FloEvent Read(const zk_uint8* p) {
        return {FloRecords::U32(p, 0), FloRecords::U16(p, 4), static_cast<zk_int32>(FloRecords::U32(p, 8))};
    }
};

struct FloPart {
    const zk_uint8* record;
    zk_uint16 elementId;
    zk_uint16 keyCount;
    zk_uint32 keyOffset;
    zk_uint16 depth;
    zk_uint16 kind;
    // The end frame comes first in the file, at 0x0C, and the start frame follows at 0x0E.
    zk_uint16 endFrame;
    zk_uint16 startFrame;
    zk_uint16 clipDepth;
    zk_uint32 lookupId;
    static FloPart Read(const zk_uint8* p) {
        using namespace FloRecords;
        return {p, U16(p, 0), U16(p, 2), U32(p, 4), U16(p, 8), U16(p, 0x0A), U16(p, 0x0C), U16(p, 0x0E), U16(p, 0x10),
                U32(p, 0x14)};
    }
};

// One key's transform, colours and flags. With flags 0x00010103, BlendMode gives 3, HasColourPair
// is true and kKeyIdentity is set.
struct FloKey {
    const zk_uint8* record;
    float values[6];  // tx, ty, m00, m11, m10, m01
    zk_uint8 multiply[4];
    zk_uint8 add[4];
    zk_uint32 flags;  // byte 0x20 (low 4 bits: blend mode), byte 0x21 (bit 0: colour pair), loader bits
    zk_uint16 frame;
    zk_uint8 BlendMode() const { return static_cast<zk_uint8>(flags & 0x0F); }
    bool HasColourPair() const { return (flags & 0x100) != 0; }
    // Taken from the multiply colour's fourth byte, at 0x1B; the add colour's fourth byte plays no
    // part.
    zk_uint8 Alpha() const { return multiply[3]; }
    static FloKey Read(const zk_uint8* p) {
        using namespace FloRecords;
        // The transform starts empty here, and the loop below fills it from the six floats at 0 to
        // 20.
        FloKey k{p, {}, {p[0x18], p[0x19], p[0x1A], p[0x1B]}, {p[0x1C], p[0x1D], p[0x1E], p[0x1F]}, U32(p, 0x20),
                 U16(p, 0x24)};
        for (zk_uint32 i = 0; i < 6; ++i) k.values[i] = F32(p, 4 * i);
        return k;
    }
};

struct FloScene {
    const zk_uint8* record;
    zk_uint32 id;
    zk_uint32 groupOffset;
    float x, y;
    static FloScene Read(const zk_uint8* p) {
        using namespace FloRecords;
        // The word at offset 4 is skipped, so the group offset is read from 8.
        return {p, U32(p, 0), U32(p, 8), F32(p, 0x0C), F32(p, 0x10)};
    }
};

struct FloTexture {
    const zk_uint8* record;
    zk_uint32 nameOffset;
    zk_uint16 width, height;
    static FloTexture Read(const zk_uint8* p) {
        using namespace FloRecords;
        return {p, U32(p, 0), U16(p, 0x0A), U16(p, 0x0C)};
    }
};

struct FloTextBox {
    const zk_uint8* record;
    zk_uint16 id;
    zk_uint16 lookupId;
    zk_uint16 fontId;
    zk_uint16 flags;  // draw flags
    zk_uint16 size;
    // Signed, and ordered top, bottom, left, right, unlike FeRect's left, top, right, bottom. Copy
    // them by name, not by position.
    zk_int16 top, bottom, left, right;
    zk_uint8 colour[4];  // R, G, B, A
    zk_uint8 letterSpacing;
    zk_uint8 lineSpacing;
    zk_uint32 textOffset;
    static FloTextBox Read(const zk_uint8* p) {
        using namespace FloRecords;
        return {p,
                U16(p, 0),
                U16(p, 2),
                U16(p, 4),
                U16(p, 6),
                U16(p, 8),
                static_cast<zk_int16>(U16(p, 0x0A)),
                static_cast<zk_int16>(U16(p, 0x0C)),
                static_cast<zk_int16>(U16(p, 0x0E)),
                static_cast<zk_int16>(U16(p, 0x10)),
                {p[0x12], p[0x13], p[0x14], p[0x15]},
                p[0x16],
                p[0x17],
                U32(p, 0x18)};
    }
};
