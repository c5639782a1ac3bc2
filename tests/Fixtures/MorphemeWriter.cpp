/*
 * Writes animation network definitions, clips, file name tables and bundles as little-endian
 * bytes, and builds small test inputs for them. The Make functions fill specs or whole bundles,
 * and the Write functions turn specs into bytes, mostly through Out. A definition refers to nodes,
 * tracks, events and strings by index or offset, so the order in which the writer collects them
 * decides the numbers it stores.
 */
#include "Fixtures/MorphemeWriter.h"

#include <cmath>
#include <cstring>

#include "Fixtures/Binder4Writer.h"

namespace ZKTest {

namespace MorphemeWriterDetail {

// Little-endian on any host, since integers are split by shifts and floats go through their bit
// pattern.
struct Out {
    MorphemeBytes bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    // Aligns to the start of this buffer, so a part written to a buffer of its own stays aligned
    // only if it is joined at a multiple of the alignment.
    void pad(size_t alignment) {
        while (bytes.size() % alignment != 0) u8(0);
    }
    void key(const MorphemeKey& k) {
        for (float f : k.pos) f32(f);
        for (float f : k.quat) f32(f);
    }
};

// Names packed one after another, each closed by a zero. An offset counts from the table's start:
// Root, Spine and Head get 0, 5 and 11. Equal names are stored again, not shared.
struct StringTable {
    MorphemeBytes bytes;
    uint32_t add(const std::string& s) {
        if (s.empty()) return 0xFFFFFFFFu;
        const uint32_t at = uint32_t(bytes.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return at;
    }
};

}  // namespace MorphemeWriterDetail

MorphemeBytes WriteMorphemeNetworkDef(const MorphemeNetworkSpec& spec) {
    using namespace MorphemeWriterDetail;
    StringTable strings;
    // Built first because writing it fills the string table, which comes before it in the file.
    Out body;
    body.u32(uint32_t(spec.rigs.size()));
    for (const MorphemeRigSpec& rig : spec.rigs) {
        body.u32(uint32_t(rig.bones.size()));
        for (const MorphemeBoneSpec& b : rig.bones) {
            body.u32(strings.add(b.name));
            body.u32(uint32_t(b.parent));
            body.key(b.bind);
        }
    }
    // Tracks and events laid out node after node.
    std::vector<const MorphemeTrackSpec*> tracks;
    std::vector<uint16_t> sources;
    body.u32(uint32_t(spec.nodes.size()));
    for (size_t i = 0; i < spec.nodes.size(); ++i) {
        const MorphemeNodeSpec& n = spec.nodes[i];
        if (n.type == 4) sources.push_back(uint16_t(i));
        body.u8(n.type);
        body.u8(n.loop ? 1 : 0);
        body.u16(n.flags);
        body.u16(n.parent);
        body.u16(0);
        body.u32(strings.add(n.name));
        for (float f : n.value) body.f32(f);
        body.u32(uint32_t(n.intValue));
        // First track index, taken before this node's tracks are added. In the test network nodes
        // 4, 5 and 6 store 0, 1 and 2 with counts 1, 1 and 0.
        body.u16(uint16_t(tracks.size()));
        body.u16(uint16_t(n.tracks.size()));
        for (const MorphemeTrackSpec& t : n.tracks) tracks.push_back(&t);
        body.u16(n.child[0]);
        body.u16(n.child[1]);
        body.u16(n.weightParam);
        body.u16(0);
        body.f32(n.weightMin);
        body.f32(n.weightMax);
    }
    body.u32(uint32_t(spec.messages.size()));
    for (const MorphemeMessageSpec& m : spec.messages) {
        body.u32(strings.add(m.name));
        body.u32(m.id);
    }
    body.u32(uint32_t(spec.states.size()));
    body.u16(spec.defaultState);
    body.u16(0);
    for (uint16_t s : spec.states) {
        body.u16(s);
        body.u16(0);
    }
    body.u32(uint32_t(spec.transitions.size()));
    for (const MorphemeTransitionSpec& t : spec.transitions) {
        body.u16(t.from);
        body.u16(t.to);
        body.u8(t.kind);
        body.u8(0);
        body.u16(0);
        body.u32(t.message);
        body.u16(t.param);
        body.u16(0);
        body.f32(t.threshold);
        body.f32(t.duration);
    }
    body.u32(uint32_t(tracks.size()));
    // Running total of events before the current track: tracks of two and one events store 0 and
    // 2, and the total written afterwards is 3. The event loop must visit the tracks in the same
    // order.
    uint32_t firstEvent = 0;
    for (const MorphemeTrackSpec* t : tracks) {
        body.u8(t->kind);
        body.u8(0);
        body.u16(0);
        body.u32(t->userData);
        body.u32(t->runtimeID);
        body.u32(firstEvent);
        body.u32(uint32_t(t->events.size()));
        firstEvent += uint32_t(t->events.size());
    }
    body.u32(firstEvent);
    for (const MorphemeTrackSpec* t : tracks)
        for (const MorphemeEventSpec& e : t->events) {
            body.f32(e.start);
            body.f32(e.duration);
            body.u32(e.userData);
        }
    body.u32(uint32_t(spec.sets.size()));
    body.u32(uint32_t(sources.size()));
    for (uint16_t s : sources) body.u16(s);
    // An odd number of 16-bit source indexes ends off a multiple of 4: three take 6 bytes and get
    // 2 of padding.
    body.pad(4);
    for (const MorphemeAnimSetSpec& set : spec.sets) {
        body.u32(set.rig);
        // Writes one index for each source node whatever the set holds: missing ones become 0 and
        // surplus ones are dropped.
        for (size_t s = 0; s < sources.size(); ++s) body.u32(s < set.animIndices.size() ? set.animIndices[s] : 0);
    }

    Out out;
    out.u32(0x46444E4Du);  // "MNDF"
    out.u32(1);
    out.u32(uint32_t(strings.bytes.size()));
    out.bytes.insert(out.bytes.end(), strings.bytes.begin(), strings.bytes.end());
    out.pad(4);
    out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
    return out.bytes;
}

// One rig of three bones and eight nodes. Nodes are referred to by number below, so moving one
// means changing the parents, children, weight parameter and states with it.
MorphemeNetworkSpec MakeMorphemeTestNetwork(uint16_t numSets) {
    MorphemeNetworkSpec spec;
    MorphemeRigSpec rig;
    rig.bones = {{"Root", -1, {}}, {"Spine", 0, {{0.0f, 1.0f, 0.0f}, {0, 0, 0, 1}}},
                 {"Head", 1, {{0.0f, 0.5f, 0.0f}, {0, 0, 0, 1}}}};
    spec.rigs.push_back(rig);
    spec.nodes.resize(8);
    spec.nodes[0].type = 0;
    spec.nodes[0].name = "StateMachine";
    spec.nodes[1].type = 1;
    spec.nodes[1].name = "ControlParameters|Speed";
    spec.nodes[2].type = 2;
    spec.nodes[2].name = "ControlParameters|Mode";
    spec.nodes[3].type = 3;
    spec.nodes[3].name = "ControlParameters|Target";
    const char* sourceNames[] = {"Idle", "Walk", "Run"};
    for (int i = 0; i < 3; ++i) {
        spec.nodes[4 + i].type = 4;
        spec.nodes[4 + i].name = sourceNames[i];
        spec.nodes[4 + i].parent = i == 0 ? 0 : 7;
    }
    spec.nodes[4].tracks.push_back({0, 100, 1, {{0.25f, 0.0f, 7}, {0.75f, 0.0f, 8}}});
    spec.nodes[5].tracks.push_back({1, 200, 2, {{0.2f, 0.4f, 9}}});
    MorphemeNodeSpec& blend = spec.nodes[7];
    blend.type = 5;
    blend.name = "Locomotion";
    blend.parent = 0;
    blend.flags = 1u << 3;
    blend.child[0] = 5;
    blend.child[1] = 6;
    blend.weightParam = 1;
    blend.weightMin = 0.0f;
    blend.weightMax = 1.0f;
    spec.messages = {{"Move", 1}, {"Stop", 2}};
    // The states are nodes 4 and 7. The default state and the two ends of a transition are
    // positions in this list, not node indexes.
    spec.states = {4, 7};
    spec.defaultState = 0;
    spec.transitions.push_back({0, 1, 0, 1, 0xFFFF, 0.0f, 0.2f});
    spec.transitions.push_back({1, 0, 0, 2, 0xFFFF, 0.0f, 0.2f});
    spec.transitions.push_back({1, 0, 2, 0xFFFFFFFFu, 1, -0.5f, 0.0f});
    // Each set gets its own three animations: set 1 has 3, 4 and 5 for Idle, Walk and Run. This
    // matches the 3 * numSets names of MakeMorphemeTestBundle.
    for (uint16_t s = 0; s < numSets; ++s) spec.sets.push_back({0, {3u * s, 3u * s + 1, 3u * s + 2}});
    return spec;
}

// Stacks count more blends on top of node 7: with 3, nodes 8, 9 and 10 take 7, 8 and 9 as first
// child and node 4 as second. Needs a network from MakeMorphemeTestNetwork, as it uses nodes 4 and
// 7 and the second state by number.
void NestMorphemeTestBlends(MorphemeNetworkSpec* spec, uint16_t count) {
    uint16_t below = 7;
    for (uint16_t i = 0; i < count; ++i) {
        // A copy, not a reference, since push_back below can move the nodes.
        MorphemeNodeSpec blend = spec->nodes[7];
        blend.name = "Locomotion" + std::to_string(i + 1);
        blend.child[0] = below;
        blend.child[1] = 4;
        spec->nodes[below].parent = uint16_t(spec->nodes.size());
        below = uint16_t(spec->nodes.size());
        spec->nodes.push_back(blend);
    }
    spec->states[1] = below;
}

MorphemeBytes WriteMorphemeClip(const MorphemeClipSpec& spec) {
    using namespace MorphemeWriterDetail;
    // The first channel sets the key count for all: shorter channels are filled with default keys
    // and longer ones cut. The trajectory is written at its own length and gives the count only
    // when there are no channels.
    const uint32_t keys = spec.channels.empty() ? uint32_t(spec.trajectory.size()) : uint32_t(spec.channels[0].size());
    Out out;
    out.u32(0x504C434Du);  // "MCLP"
    char name[4] = {0, 0, 0, 0};
    std::memcpy(name, spec.format.data(), spec.format.size() < 3 ? spec.format.size() : 3);
    for (char c : name) out.u8(uint8_t(c));
    out.u32(uint32_t(spec.channels.size()));
    out.u32(keys);
    out.f32(spec.sampleRate);
    out.f32(spec.duration);
    out.u32(spec.trajectory.empty() ? 0 : 1);
    out.u32(uint32_t(spec.userFloats.size()));
    for (const std::vector<MorphemeKey>& channel : spec.channels)
        for (uint32_t k = 0; k < keys; ++k) out.key(k < channel.size() ? channel[k] : MorphemeKey());
    for (const MorphemeKey& k : spec.trajectory) out.key(k);
    for (float f : spec.userFloats) out.f32(f);
    return out.bytes;
}

MorphemeClipSpec MakeMorphemeTestClip(const std::string& format, uint32_t channels, uint32_t keys, float rate,
                                      float seed) {
    MorphemeClipSpec spec;
    spec.format = format;
    spec.sampleRate = rate;
    // The time between the first and last key: 4 keys at 30 give 0.1. The test also keeps keys - 1
    // from wrapping when keys is 0.
    spec.duration = keys > 1 ? float(keys - 1) / rate : 0.0f;
    for (uint32_t c = 0; c < channels; ++c) {
        std::vector<MorphemeKey> channel;
        for (uint32_t k = 0; k < keys; ++k) {
            MorphemeKey key;
            key.pos[0] = float(c + k);
            key.pos[1] = float(2 * c);
            key.pos[2] = seed;
            // Half the turn about Y, as a quaternion takes it: key 2 of channel 1 turns 0.25
            // radians, so half is 0.125. Sine and cosine of one angle keep the quaternion at
            // length 1.
            const float half = 0.5f * (0.1f * float(k) + 0.05f * float(c));
            key.quat[1] = std::sin(half);
            key.quat[3] = std::cos(half);
            channel.push_back(key);
        }
        spec.channels.push_back(channel);
    }
    for (uint32_t k = 0; k < keys; ++k) {
        MorphemeKey key;
        key.pos[2] = float(k) / rate;
        spec.trajectory.push_back(key);
    }
    return spec;
}

MorphemeBytes WriteMorphemeFileNameTable(const std::vector<std::string>& names) {
    using namespace MorphemeWriterDetail;
    Out out;
    out.u32(0x544E464Du);  // "MFNT"
    out.u32(uint32_t(names.size()));
    // Offsets count from the table's start, past the 8-byte header and 4 bytes a name. For a.nsa,
    // an empty name and b.qsa they are 20, 26 and 27; the table ends at 33 and is padded to 36.
    uint32_t at = 8 + 4 * uint32_t(names.size());
    for (const std::string& n : names) {
        out.u32(at);
        at += uint32_t(n.size()) + 1;
    }
    for (const std::string& n : names) {
        out.bytes.insert(out.bytes.end(), n.begin(), n.end());
        out.u8(0);
    }
    out.pad(4);
    return out.bytes;
}

MorphemeBytes WriteMorphemeBundle(const std::vector<MorphemeBundleEntrySpec>& entries) {
    using namespace MorphemeWriterDetail;
    Out out;
    for (const MorphemeBundleEntrySpec& e : entries) {
        out.pad(4);
        const size_t header = out.bytes.size();
        out.u32(e.marker0);
        out.u32(e.marker1);
        out.u32(e.type);
        out.u32(e.id);
        for (uint8_t g : e.guid) out.u8(g);
        out.u32(e.sizeField >= 0 ? uint32_t(e.sizeField) : uint32_t(e.data.size()));
        out.u32(e.alignmentField >= 0 ? uint32_t(e.alignmentField) : e.alignment);
        // The field can carry any alignment, but data is placed only by a power of two; for others
        // it goes to a multiple of 4.
        const bool valid = e.alignment != 0 && (e.alignment & (e.alignment - 1)) == 0;
        const size_t alignment = valid ? e.alignment : 4;
        size_t dataAt = header + 40;
        // Rounded up from the bundle's start, not from the entry: a header at 0 ends at 40, and
        // alignment 16 puts the data at 48.
        dataAt = (dataAt + alignment - 1) / alignment * alignment;
        out.bytes.resize(dataAt, 0);
        out.bytes.insert(out.bytes.end(), e.data.begin(), e.data.end());
    }
    out.pad(4);
    return out.bytes;
}

MorphemeBytes MakeMorphemeTestBundle(uint32_t defId, uint16_t numSets) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 3u * numSets; ++i) names.push_back("anim_" + std::to_string(i) + ".nsa");
    std::vector<MorphemeBundleEntrySpec> entries(3);
    entries[0].type = 10;
    entries[0].id = defId;
    entries[0].data = WriteMorphemeNetworkDef(MakeMorphemeTestNetwork(numSets));
    entries[0].alignment = 16;
    entries[1].type = 13;
    entries[1].id = defId;
    entries[1].data = WriteMorphemeFileNameTable(names);
    entries[2].type = 3;
    entries[2].id = defId + 1;
    entries[2].data = {1, 2, 3, 4, 5, 6, 7, 8};
    entries[2].alignment = 8;
    return WriteMorphemeBundle(entries);
}

MorphemeBytes WriteMorphemeBinder(const std::vector<std::pair<std::string, MorphemeBytes>>& files) {
    Binder4Writer writer;
    uint32_t id = 0;
    for (const auto& [name, bytes] : files) writer.AddEntry(name, Bytes(bytes.begin(), bytes.end()), kBinder4EntryPresent, id++);
    return writer.Build().bytes;
}

}  // namespace ZKTest

namespace ZKTest {

std::vector<std::pair<std::string, MorphemeBytes>> MorphemeAssetSeedImages() {
    // The first byte tells what the rest is: 0 a network definition, 1 a clip, 2 a file name
    // table.
    auto tagged = [](uint8_t selector, const MorphemeBytes& bytes) {
        MorphemeBytes out{selector};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    std::vector<std::pair<std::string, MorphemeBytes>> seeds;
    seeds.push_back({"definition_one_set", tagged(0, WriteMorphemeNetworkDef(MakeMorphemeTestNetwork(1)))});
    seeds.push_back({"definition_three_sets", tagged(0, WriteMorphemeNetworkDef(MakeMorphemeTestNetwork(3)))});
    MorphemeNetworkSpec nested = MakeMorphemeTestNetwork(1);
    NestMorphemeTestBlends(&nested, 3);
    seeds.push_back({"definition_nested_blends", tagged(0, WriteMorphemeNetworkDef(nested))});
    seeds.push_back({"clip_nsa", tagged(1, WriteMorphemeClip(MakeMorphemeTestClip("nsa", 3, 4, 30.0f)))});
    MorphemeClipSpec plain = MakeMorphemeTestClip("dwa", 2, 1, 60.0f);
    plain.trajectory.clear();
    plain.userFloats = {1.0f, 2.0f};
    seeds.push_back({"clip_dwa_one_key", tagged(1, WriteMorphemeClip(plain))});
    seeds.push_back({"filename_table", tagged(2, WriteMorphemeFileNameTable({"a.nsa", "", "b.qsa"}))});
    // 2^32 channels (with the trajectory) of 2^30 keys: key bytes a 64-bit size wraps to 0.
    MorphemeBytes wraps = tagged(1, WriteMorphemeClip(MakeMorphemeTestClip("nsa", 1, 1, 30.0f)));
    // Pairs of header offset and new value: channels, keys, trajectory flag, user floats. The 1
    // added below skips the selector byte. At 28 bytes a key, 2^62 keys take 7 * 2^64 bytes, which
    // is 0 in 64 bits.
    const uint32_t fields[][2] = {{8, 0xFFFFFFFFu}, {12, 0x40000000u}, {24, 1}, {28, 0}};
    for (const auto& f : fields)
        for (int b = 0; b < 4; ++b) wraps[1 + f[0] + b] = uint8_t(f[1] >> (8 * b));
    seeds.push_back({"clip_size_wraps", wraps});
    return seeds;
}

}  // namespace ZKTest
