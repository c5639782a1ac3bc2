// Builds the animation-network runtime's files for tests, fuzz corpora and benchmarks: network
// definitions, clips, animation file-name tables, network bundles (entry markers 24 and 6, data
// placed by its alignment) and the binders that carry them. Needs no test framework.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZKTest {

using MorphemeBytes = std::vector<uint8_t>;

struct MorphemeKey {
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float quat[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct MorphemeBoneSpec {
    std::string name;
    int32_t parent = -1;
    MorphemeKey bind;
};

struct MorphemeRigSpec {
    std::vector<MorphemeBoneSpec> bones;
};

struct MorphemeEventSpec {
    float start = 0.0f;
    float duration = 0.0f;
    uint32_t userData = 0;
};

struct MorphemeTrackSpec {
    uint8_t kind = 0;  // 0 discrete, 1 duration
    uint32_t userData = 0;
    uint32_t runtimeID = 0;
    std::vector<MorphemeEventSpec> events;
};

// Node types and transition kinds as MR's enums number them.
struct MorphemeNodeSpec {
    uint8_t type = 0;
    bool loop = true;
    uint16_t flags = 0;
    uint16_t parent = 0xFFFF;
    std::string name;  // empty: unnamed
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t intValue = 0;
    std::vector<MorphemeTrackSpec> tracks;  // animation sources
    uint16_t child[2] = {0xFFFF, 0xFFFF};   // blends
    uint16_t weightParam = 0xFFFF;
    float weightMin = 0.0f;
    float weightMax = 1.0f;
};

struct MorphemeMessageSpec {
    std::string name;
    uint32_t id = 0;
};

struct MorphemeTransitionSpec {
    uint16_t from = 0xFFFF;
    uint16_t to = 0;
    uint8_t kind = 0;
    uint32_t message = 0xFFFFFFFFu;
    uint16_t param = 0xFFFF;
    float threshold = 0.0f;
    float duration = 0.0f;
};

// A set's rig and one animation index per animation-source node, in ascending node order.
struct MorphemeAnimSetSpec {
    uint32_t rig = 0;
    std::vector<uint32_t> animIndices;
};

struct MorphemeNetworkSpec {
    std::vector<MorphemeRigSpec> rigs;
    std::vector<MorphemeNodeSpec> nodes;  // node 0 must be the state machine (type 0)
    std::vector<MorphemeMessageSpec> messages;
    std::vector<uint16_t> states;  // the node each state plays
    uint16_t defaultState = 0;
    std::vector<MorphemeTransitionSpec> transitions;
    std::vector<MorphemeAnimSetSpec> sets;
};

MorphemeBytes WriteMorphemeNetworkDef(const MorphemeNetworkSpec& spec);

// The scripted definition most tests use. Rig "Root" > "Spine" > "Head"; node 1 float parameter
// "ControlParameters|Speed" (default 0), 2 integer "ControlParameters|Mode", 3 vector
// "ControlParameters|Target"; animation sources 4 "Idle" (discrete track: user data 100, id 1,
// events at 0.25 s (7) and 0.75 s (8)), 5 "Walk" (duration track: user data 200, id 2, event
// 0.2 s for 0.4 s (9)), 6 "Run"; node 7 "Locomotion" blends Walk and Run by Speed over 0..1.
// States 0 Idle, 1 Locomotion. Messages "Move" (id 1), "Stop" (id 2). Transitions: Idle to
// Locomotion on Move and Locomotion to Idle on Stop (0.2 s cross-fades), Locomotion to Idle when
// Speed < -0.5 (no fade). Sets: `numSets` sets on rig 0 with animation indices
// (3s, 3s + 1, 3s + 2) for Idle, Walk, Run.
MorphemeNetworkSpec MakeMorphemeTestNetwork(uint16_t numSets = 1);
// Puts `count` blends over the test network's "Locomotion": each new blend mixes the one below it
// with "Idle" by Speed over 0..1, and state 1 plays the top one, so the chain is count + 1 blends
// deep.
void NestMorphemeTestBlends(MorphemeNetworkSpec* spec, uint16_t count);

struct MorphemeClipSpec {
    std::string format = "nsa";
    float sampleRate = 30.0f;
    float duration = 1.0f;
    std::vector<std::vector<MorphemeKey>> channels;  // channels[c][k]; every channel the same key count
    std::vector<MorphemeKey> trajectory;             // empty: none, else one per key
    std::vector<float> userFloats;
};

MorphemeBytes WriteMorphemeClip(const MorphemeClipSpec& spec);

// A clip of `channels` channels and `keys` keys at `rate` whose key k of channel c has position
// (c + k, 2c, seed) and a rotation of (0.1 k + 0.05 c) radians about Y; with a trajectory moving
// 1 unit along +Z per second. Duration (keys - 1) / rate.
MorphemeClipSpec MakeMorphemeTestClip(const std::string& format, uint32_t channels, uint32_t keys, float rate,
                                      float seed = 0.0f);

// An animation file-name table: the file name of each animation index.
MorphemeBytes WriteMorphemeFileNameTable(const std::vector<std::string>& names);

struct MorphemeBundleEntrySpec {
    uint32_t type = 0;
    uint32_t id = 0;
    std::array<uint8_t, 16> guid = {};
    MorphemeBytes data;
    uint32_t alignment = 4;  // places the data; written unless alignmentField is set
    // Faults: the header's fields as written.
    uint32_t marker0 = 24;
    uint32_t marker1 = 6;
    int64_t alignmentField = -1;  // -1: alignment
    int64_t sizeField = -1;       // -1: data.size()
};

// Entries in order; each header at a multiple of 4, its data at the first multiple of the
// alignment at or after the header's end (offset + 40; invalid alignments place at 4).
MorphemeBytes WriteMorphemeBundle(const std::vector<MorphemeBundleEntrySpec>& entries);

// A bundle of the test network (type 10, id `defId`), its file-name table (type 13) and one raw
// asset of type 3 (id defId + 1); names "anim_<i>.nsa" for 3 * numSets animations.
MorphemeBytes MakeMorphemeTestBundle(uint32_t defId, uint16_t numSets = 1);

// A binder (BND4, one block) of (name, bytes) files, e.g. "c0000.nmb" and "a00_0000.nsa".
MorphemeBytes WriteMorphemeBinder(const std::vector<std::pair<std::string, MorphemeBytes>>& files);

}  // namespace ZKTest

namespace ZKTest {

// Seeds of the runtime's asset fuzz target: a selector byte (0 definition, 1 clip, 2 file-name
// table) followed by the asset's bytes.
std::vector<std::pair<std::string, MorphemeBytes>> MorphemeAssetSeedImages();

}  // namespace ZKTest
