// Reading the camera rows' fields: little-endian floats and three-float vectors at byte offsets of
// a row the caller has checked for size. O(1); any thread.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace CameraRowBytes {
inline zk_float32 ReadFloat(const zk_uint8* bytes, zk_size_t offset) {
    const zk_uint32 word = ZKUT::LoadLittleEndian32(bytes + offset);
    zk_float32 value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
// x, y and z from three floats; w 0.
inline Vector4 ReadVector(const zk_uint8* bytes, zk_size_t offset) {
    return {ReadFloat(bytes, offset), ReadFloat(bytes, offset + 4), ReadFloat(bytes, offset + 8), 0.0f};
}
}  // namespace CameraRowBytes
