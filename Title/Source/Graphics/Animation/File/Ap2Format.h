// The Ap2 byte layout shared by the file holder and the cursors: field offsets, key sizes and the
// one check of an animation that every later read relies on.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"

namespace Ap2Format {

constexpr zk_uint32 kHeaderSize = 0x33;  // through the seven storage-kind bytes
constexpr zk_uint32 kObjectRecordSize = 64;
constexpr zk_uint32 kFloatEntrySize = 12;
constexpr zk_uint32 kShortEntrySize = 6;
constexpr zk_uint32 kKeyTrackHeaderSize = 12;
constexpr zk_uint32 kCameraTrackHeaderSize = 12;
constexpr zk_uint32 kCameraKeySize = 16;

// Object record fields.
constexpr zk_uint32 kObjectName = 0x00;
constexpr zk_uint32 kObjectAnimated = 0x08;
constexpr zk_uint32 kObjectRotationKeyed = 0x12;
constexpr zk_uint32 kObjectRestPosition = 0x14;
constexpr zk_uint32 kObjectRestRotation = 0x20;
constexpr zk_uint32 kObjectRestScale = 0x2C;
constexpr zk_uint32 kObjectKeyTrack = 0x38;
constexpr zk_uint32 kObjectCameraTrack = 0x3C;

// Bytes per key of formats 1 to 15 (0 for an unknown format).
constexpr zk_uint32 kKeySizes[16] = {0, 8, 16, 32, 8, 16, 8, 12, 24, 4, 8, 12, 16, 24, 8, 8};

inline zk_uint32 KeySize(zk_int32 format) { return format >= 1 && format <= 15 ? kKeySizes[format] : 0; }

struct Image {
    const zk_uint8* data;
    zk_uint32 size;
    // One past the image's last NUL (0 when it has none): a name that starts below it is
    // terminated inside the image, so every name is checked in O(1).
    zk_uint32 namesEnd;

    static Image Of(const zk_uint8* data, zk_uint32 size) {
        zk_uint32 end = size;
        while (end > 0 && data[end - 1] != 0) --end;
        return Image{data, size, end};
    }

    bool Fits(zk_uint32 offset, zk_uint64 count, zk_uint32 recordSize) const {
        return zk_uint64(offset) + count * recordSize <= size;
    }
    // An array of count records: empty, or at a non-zero offset with every record inside.
    bool ArrayFits(zk_uint32 offset, zk_uint64 count, zk_uint32 recordSize) const {
        return count == 0 || (offset != 0 && Fits(offset, count, recordSize));
    }
    zk_uint32 U32(zk_uint32 offset) const { return ZKUT::LoadLittleEndian32(data + offset); }
};

inline float LoadFloat(const zk_uint8* p) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline bool EqualsIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// Checks the animation whose header is at offset header and reads its fields: header, object
// records, value tables, every name (terminated inside the image), key track (a known format when
// it has keys, every key inside) and camera track. The object records are charged to
// objectBytesLeft, which the animations of one file share: distinct headers may name the same
// records, and the charge keeps the checks and object tables of one load within the file's size.
// O(objects).
inline bool CheckAnimation(const Image& image, zk_uint32 header, zk_uint64* objectBytesLeft, Ap2AnimationHeader* out) {
    if (!image.Fits(header, 1, kHeaderSize)) return false;
    Ap2AnimationHeader h;
    h.version = image.U32(header + 0x00);
    h.startFrame = static_cast<zk_int32>(image.U32(header + 0x04));
    h.endFrame = static_cast<zk_int32>(image.U32(header + 0x08));
    h.objectOffset = image.U32(header + 0x0C);
    h.objectCount = image.U32(header + 0x10);
    h.floatTableOffset = image.U32(header + 0x14);
    h.shortTableOffset = image.U32(header + 0x18);
    h.floatCount = image.U32(header + 0x1C);
    h.shortCount = image.U32(header + 0x20);
    std::memcpy(h.storageKinds, image.data + header + 0x2C, sizeof h.storageKinds);
    if (!image.ArrayFits(h.objectOffset, h.objectCount, kObjectRecordSize) ||
        !image.ArrayFits(h.floatTableOffset, h.floatCount, kFloatEntrySize) ||
        !image.ArrayFits(h.shortTableOffset, h.shortCount, kShortEntrySize))
        return false;
    const zk_uint64 objectBytes = zk_uint64(h.objectCount) * kObjectRecordSize;
    if (objectBytes > *objectBytesLeft) return false;
    *objectBytesLeft -= objectBytes;
    for (zk_uint32 i = 0; i < h.objectCount; ++i) {
        const zk_uint32 record = h.objectOffset + i * kObjectRecordSize;
        const zk_uint32 name = image.U32(record + kObjectName);
        if (name != 0 && name >= image.namesEnd) return false;
        const zk_uint32 track = image.U32(record + kObjectKeyTrack);
        if (track != 0) {
            if (!image.Fits(track, 1, kKeyTrackHeaderSize)) return false;
            const auto keyCount = static_cast<zk_int32>(image.U32(track + 4));
            if (keyCount >= 1) {
                const zk_uint32 keySize = KeySize(static_cast<zk_int32>(image.U32(track + 8)));
                if (keySize == 0 || !image.ArrayFits(image.U32(track), static_cast<zk_uint32>(keyCount), keySize)) return false;
            }
        }
        const zk_uint32 camera = image.U32(record + kObjectCameraTrack);
        if (camera != 0) {
            if (!image.Fits(camera, 1, kCameraTrackHeaderSize)) return false;
            const auto cameraCount = static_cast<zk_int32>(image.U32(camera + 8));
            if (cameraCount >= 1 && !image.ArrayFits(image.U32(camera + 4), static_cast<zk_uint32>(cameraCount), kCameraKeySize))
                return false;
        }
    }
    *out = h;
    return true;
}

}  // namespace Ap2Format
