// Writes cut-scene timeline files (MQB) from a description: either byte order, UTF-16 or
// single-byte text, any version, single- and multi-channel key blocks, track groups and their
// chains, every parameter type and the resource string table. Records are laid out as the format
// packs them; group tables, track lists, group parameters and strings follow the last cut.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct MqbParamSpec {
    std::string name;
    zk_int32 type = 6;
    zk_uint64 value = 0;   // by type: one byte, 16, 32 or 64 bits (float bits for type 8)
    std::u16string text;   // type 10 in a UTF-16 file
    Bytes raw;             // type 11, or type 10 in a single-byte file
};

// time, translation, its in and out tangents, rotation (or quaternion x, y, z, w), its tangents,
// scale and its tangents: the 28 floats of the key; files before version 145 keep the first 19.
struct MqbKeySpec {
    float f[28] = {};
    MqbKeySpec() {
        f[19] = f[20] = f[21] = 1.0f;
    }
};

struct MqbFloatKeySpec {
    float time = 0, value = 0, in = 0, out = 0;
};

struct MqbNoiseKeySpec {
    float time = 0;
    float amplitude[3] = {}, in[3] = {}, out[3] = {};
};

struct MqbNoiseChannelSpec {
    zk_uint32 flags = 1;
    float start = 0, end = 100, seed = 0, frequency = 1, roughness = 0.5f, fadeIn = 0, fadeOut = 0;
    float amplitude[3] = {};
    std::vector<MqbNoiseKeySpec> keys;
};

struct MqbTrackSpec {
    zk_int32 word0 = 0, resourceIndex = 0, priority = 0, start = 0, length = 100, sourceStart = 0,
             sourceLength = 100, word28 = 0, endMode = 0, parentGroup = -1;
    std::vector<MqbParamSpec> params;
    zk_uint32 flags = 0;  // key-block flags; 0x20 picks the multi-channel layout
    std::vector<MqbKeySpec> transformKeys, targetKeys;
    std::vector<MqbFloatKeySpec> floatKeys;
    // Single-channel layout: at most one channel of kinds 0 and 1.
    std::vector<MqbNoiseChannelSpec> channels[4];
};

struct MqbGroupSpec {
    std::vector<int> tracks;  // indexes into the cut's tracks
    std::vector<MqbParamSpec> params;
    zk_int32 next = -1;
};

struct MqbCutSpec {
    std::string name = "cut";
    zk_int32 start = 0, word72 = 0;
    std::vector<MqbParamSpec> params;
    std::vector<MqbTrackSpec> tracks;
    std::vector<MqbGroupSpec> groups;
};

struct MqbResourceSpec {
    std::string name;
    zk_int32 id = -1, index = 0, type = 0;
    std::vector<MqbParamSpec> params;
    std::u16string string;  // its string-table entry; empty: none
};

struct MqbFileSpec {
    zk_uint32 version = 148;
    bool bigEndian = false;
    bool singleByteText = false;
    zk_uint8 byte6 = 0;
    std::string name = "sequence";
    float frameRate = 30.0f;
    std::vector<MqbParamSpec> params;
    std::vector<MqbResourceSpec> resources;
    std::vector<MqbCutSpec> cuts;
    bool stringTable = false;  // version 144 and later
    std::u16string trailingString = u"end";
};

Bytes WriteMqb(const MqbFileSpec& spec);

// A small file that uses every part of the format: three resources, two cuts with groups and a
// chain, every parameter type, single- and multi-channel noise, target keys.
MqbFileSpec SampleMqbSpec(zk_uint32 version, bool bigEndian, bool singleByteText);

}  // namespace ZKTest
