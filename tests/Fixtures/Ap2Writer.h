// Writes Ap2 keyframe animation files (".ani") for tests, fuzz corpora and the sample data set:
// single files (the animation header at the start) and multi files (count, offset of a table of
// header offsets). Each animation is laid out as header (0x34 bytes), object records (64 bytes),
// names, key track headers and keys in the object's format, camera tracks, then the float (12-byte)
// and short (6-byte) value tables. Unused bytes are zero.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

constexpr zk_uint32 kAp2Version = 0x20100910;

// Value indices are -1 when absent; the writer stores each in the width of the key format
// (truncated). packedRotation serves formats 11 to 15.
struct Ap2KeyDescription {
    zk_int32 frame = 0;
    zk_int32 p = -1, pi = -1, po = -1;
    zk_int32 r = -1, ri = -1, ro = -1;
    zk_int32 s = -1;
    zk_uint32 packedRotation = 0;
};

struct Ap2ObjectDescription {
    std::string name;
    bool hasName = true;
    zk_uint16 animated = 1;
    zk_uint16 rotationKeyed = 0xFFFF;
    std::array<float, 3> restPosition{0.0f, 0.0f, 0.0f};
    std::array<float, 3> restRotation{0.0f, 0.0f, 0.0f};  // Euler angles, radians
    std::array<float, 3> restScale{1.0f, 1.0f, 1.0f};
    bool hasKeyTrack = true;
    zk_int32 keyFormat = 8;
    std::vector<Ap2KeyDescription> keys;
    bool hasCameraTrack = false;
    std::vector<zk_int32> cameraFrames;
};

struct Ap2AnimationDescription {
    zk_uint32 version = kAp2Version;
    zk_int32 startFrame = 0;
    zk_int32 endFrame = 30;
    std::vector<std::array<float, 3>> floatValues;
    std::vector<std::array<zk_int16, 3>> shortValues;
    // Per component (position, its in- and out-tangents, rotation, its tangents, scale): 0 float
    // table, 1 short table.
    std::array<zk_uint8, 7> storageKinds{0, 0, 0, 0, 0, 0, 0};
    std::vector<Ap2ObjectDescription> objects;
};

// The size of one key of a format (0 for an unknown one).
zk_uint32 Ap2KeySize(zk_int32 format);
// One key in a format's layout.
Bytes EncodeAp2Key(zk_int32 format, const Ap2KeyDescription& key);

Bytes WriteAp2Single(const Ap2AnimationDescription& animation);
// A multi file; zeroEntries adds that many zero offsets to the table after the animations.
Bytes WriteAp2Multi(const std::vector<Ap2AnimationDescription>& animations, zk_uint32 zeroEntries = 0);
// A multi file of headers copies of one animation's header, all naming its one set of object
// records, names, tracks and tables (copy h ends at endFrame + h), each copy named by
// entriesPerHeader consecutive table entries.
Bytes WriteAp2SharedHeaders(const Ap2AnimationDescription& animation, zk_uint32 headers, zk_uint32 entriesPerHeader);

// An animation of the given objects with keys at frames 0 and endFrame: a "Master" object moving
// forward by 3 units and turning about y, a "Root" object and two "adjust_marker0x" objects, all in
// key format 8 with float values.
Ap2AnimationDescription MakeAp2Sample(zk_int32 endFrame = 30);
// One animation per key format 1 to 15, one object "Bone" with two keys, values in both tables.
std::vector<Ap2AnimationDescription> MakeAp2EveryFormat();

std::vector<std::pair<std::string, Bytes>> Ap2SeedImages();

}  // namespace ZKTest
