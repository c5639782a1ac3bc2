// Builds the rows of a map's lighting data in memory, field by field at byte offsets: light rows
// (four-byte colours), light-node rows (three bytes and a float intensity) and fog rows. Tests and
// the fuzz corpus of the scene light records use it.
#pragma once

#include <cstring>
#include <string>
#include <utility>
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

// The input of the map lighting fuzz target: chunks of four header bytes (operation, argument,
// length low byte, length high byte) and then that many bytes. Operation mod 4: 0 a light section
// and 1 a fog section (argument: the row stride), 2 a cascade section, 3 a light node (argument
// low nibble: record index + 2; bit 0x10: the chunk starts with a 4-byte lighting-data header).
inline void AppendMapLightingChunk(std::vector<zk_uint8>* out, zk_uint8 operation, zk_uint8 argument,
                                   const std::vector<zk_uint8>& bytes) {
    out->push_back(operation);
    out->push_back(argument);
    out->push_back(static_cast<zk_uint8>(bytes.size() & 0xFF));
    out->push_back(static_cast<zk_uint8>((bytes.size() >> 8) & 0xFF));
    out->insert(out->end(), bytes.begin(), bytes.end());
}

// Seeds: light rows, fog rows and light nodes as the map's lighting data holds them.
inline std::vector<std::pair<std::string, std::vector<zk_uint8>>> MapLightingSeedFiles() {
    std::vector<std::pair<std::string, std::vector<zk_uint8>>> files;
    auto concat = [](std::initializer_list<MapLightRowWriter> rows) {
        std::vector<zk_uint8> bytes;
        for (const MapLightRowWriter& row : rows) bytes.insert(bytes.end(), row.Bytes().begin(), row.Bytes().end());
        return bytes;
    };
    MapLightRowWriter light0;
    light0.Byte(0, 0).Angles(4, 45, 30).Colour(12, 255, 200, 150, 10).Colour(52, 100, 120, 140, 10).Float(64, 0.5f);
    MapLightRowWriter light11;
    light11.Byte(0, 11).Angles(28, -20, 180).Colour(56, 10, 20, 30, 40);
    MapLightRowWriter light12;
    light12.Byte(0, 12);
    MapLightRowWriter fog1(23);
    fog1.Byte(0, 1).Colour(4, 128, 128, 160, 255).Float(8, 500.0f).Float(12, 20.0f).Float(16, 0.0f).Byte(21, 80);
    MapLightRowWriter fog0(23);
    fog0.Byte(0, 0).Float(8, -1.0f);
    MapLightRowWriter node(144);
    node.NodeColour(25, 255, 240, 220, 2.0f).NodeColour(96, 90, 100, 110, 1.0f).Float(64, 0.5f).Float(68, 1.0f);
    node.Int(92, 0).NodeColour(128, 51, 51, 51, 1.5f).NodeColour(136, 128, 128, 128, 0.5f);
    MapLightRowWriter mode2(144);
    mode2.Int(92, 2).NodeColour(128, 10, 20, 30, 3.0f);
    const std::vector<zk_uint8> version2 = {2, 0, 0, 0};

    std::vector<zk_uint8> lights;
    AppendMapLightingChunk(&lights, 0, 68, concat({light0, light11, light12}));
    files.emplace_back("light-rows.bin", lights);
    std::vector<zk_uint8> fog;
    AppendMapLightingChunk(&fog, 1, 23, concat({fog1, fog0}));
    files.emplace_back("fog-rows.bin", fog);
    std::vector<zk_uint8> nodes;
    std::vector<zk_uint8> withHeader = version2;
    withHeader.insert(withHeader.end(), node.Bytes().begin(), node.Bytes().end());
    AppendMapLightingChunk(&nodes, 3, 0x10 | 2, withHeader);
    withHeader = version2;
    withHeader.insert(withHeader.end(), mode2.Bytes().begin(), mode2.Bytes().end());
    AppendMapLightingChunk(&nodes, 3, 0x10 | 5, withHeader);
    AppendMapLightingChunk(&nodes, 3, 7, std::vector<zk_uint8>(node.Bytes().begin(), node.Bytes().begin() + 112));
    files.emplace_back("light-nodes.bin", nodes);
    std::vector<zk_uint8> mixed = lights;
    mixed.insert(mixed.end(), fog.begin(), fog.end());
    AppendMapLightingChunk(&mixed, 2, 0, {1, 2, 3});
    AppendMapLightingChunk(&mixed, 0, 30, concat({light0}));
    mixed.insert(mixed.end(), nodes.begin(), nodes.end());
    files.emplace_back("mixed.bin", mixed);
    std::vector<zk_uint8> cut = nodes;
    cut.resize(cut.size() - 40);
    files.emplace_back("cut-node.bin", cut);
    return files;
}

}  // namespace ZKTest
