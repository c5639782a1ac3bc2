// Builds the rows of a map's lighting data in memory, field by field at byte offsets: light rows
// (four-byte colours), light-node rows (three bytes and a float intensity) and fog rows. Tests and
// the fuzz corpus of the scene light records use it.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

class MapLightRowWriter {
public:
    // A zeroed row of size bytes (a light row's 68 by default).
    explicit MapLightRowWriter(zk_size_t size = 68) : m_bytes(size, 0) {}

    MapLightRowWriter& Byte(zk_size_t at, zk_uint8 value) {
        if (at < m_bytes.size()) m_bytes[at] = value;
        return *this;
    }
    MapLightRowWriter& Float(zk_size_t at, zk_float32 value) { return Raw(at, &value, sizeof(value)); }
    MapLightRowWriter& Int(zk_size_t at, zk_int32 value) { return Raw(at, &value, sizeof(value)); }
    // Two angles in degrees, as a light row keeps them.
    MapLightRowWriter& Angles(zk_size_t at, zk_float32 a, zk_float32 b) { return Float(at, a).Float(at + 4, b); }
    // A light row colour: r, g, b over 255 and w over 10.
    MapLightRowWriter& Colour(zk_size_t at, zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 w) {
        return Byte(at, r).Byte(at + 1, g).Byte(at + 2, b).Byte(at + 3, w);
    }
    // A light-node colour: r, g, b over 255 at at, the intensity float at the next 4-byte boundary.
    MapLightRowWriter& NodeColour(zk_size_t at, zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_float32 w) {
        return Byte(at, r).Byte(at + 1, g).Byte(at + 2, b).Float((at + 3 + 3) / 4 * 4, w);
    }

    const zk_uint8* Data() const { return m_bytes.data(); }
    zk_size_t Size() const { return m_bytes.size(); }
    const std::vector<zk_uint8>& Bytes() const { return m_bytes; }

private:
    MapLightRowWriter& Raw(zk_size_t at, const void* value, zk_size_t size) {
        if (at <= m_bytes.size() && m_bytes.size() - at >= size) std::memcpy(m_bytes.data() + at, value, size);
        return *this;
    }

    std::vector<zk_uint8> m_bytes;
};

}  // namespace ZKTest
