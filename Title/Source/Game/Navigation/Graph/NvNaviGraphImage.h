// Field reads and writes on a loaded NGP image (little-endian, any alignment), shared by the graph
// data and its part and gate views. Callers have checked that the field lies inside the image.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace NvNaviGraphImage {

inline zk_int16 I16(const zk_uint8* p) { return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(p)); }
inline zk_uint16 U16(const zk_uint8* p) { return ZKUT::LoadLittleEndian16(p); }
inline zk_int32 I32(const zk_uint8* p) { return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(p)); }
inline zk_uint32 U32(const zk_uint8* p) { return ZKUT::LoadLittleEndian32(p); }
inline zk_float32 F32(const zk_uint8* p) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(p);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void StoreF32(zk_uint8* p, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    ZKUT::StoreLittleEndian32(p, bits);
}
// Three floats as a point or direction with the given w.
inline Vector4 Point(const zk_uint8* p, zk_float32 w) { return Vector4{F32(p), F32(p + 4), F32(p + 8), w}; }
inline void AddPoint(zk_uint8* p, const Vector4& offset) {
    StoreF32(p, F32(p) + offset.x);
    StoreF32(p + 4, F32(p + 4) + offset.y);
    StoreF32(p + 8, F32(p + 8) + offset.z);
}

}  // namespace NvNaviGraphImage
