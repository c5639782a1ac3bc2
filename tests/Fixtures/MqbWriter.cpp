/*
 * Serialises a timeline description into the bytes of an MQB file, in either byte order and with
 * one- or two-byte names, and supplies a sample description that covers many of the format's
 * variants. WriteMqb emits header, parameters, resources and cuts in one forward pass through a
 * shared Out buffer. Offsets to data that comes later are written as zero and patched once the
 * target's position is known. Track offsets are collected on the way because the group lists,
 * written after all cuts, refer to them. Counts are written ahead of the records they describe, so
 * both must follow the same conditions.
 */
#include "Fixtures/MqbWriter.h"

#include <cstring>

namespace ZKTest {

namespace MqbWriterDetail {

// Growing byte buffer that applies the file's byte order to each number, so the code above it
// never has to. Offsets are taken from Size() and count from the start of the file, since the
// header is the first thing put in `bytes`.
class Out {
public:
    Out(bool big, bool singleByte) : m_big(big), m_singleByte(singleByte) {}
    Bytes bytes;
    zk_size_t Size() const { return bytes.size(); }
    void U8(zk_uint8 v) { bytes.push_back(v); }
    void U16(zk_uint16 v) {
        if (m_big) {
            U8(static_cast<zk_uint8>(v >> 8));
            U8(static_cast<zk_uint8>(v));
        } else {
            U8(static_cast<zk_uint8>(v));
            U8(static_cast<zk_uint8>(v >> 8));
        }
    }
    void U32(zk_uint32 v) {
        const zk_size_t at = bytes.size();
        bytes.resize(at + 4);
        Patch(at, v);
    }
    void S32(zk_int32 v) { U32(static_cast<zk_uint32>(v)); }
    void F32(float f) {
        zk_uint32 v;
        // Copies the bit pattern, so the float gets the same byte ordering as an integer word.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void U64(zk_uint64 v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<zk_uint8>(m_big ? v >> (56 - 8 * i) : v >> (8 * i)));
    }
    void Zeros(zk_size_t n) { bytes.insert(bytes.end(), n, 0); }
    // Overwrites four bytes that must already exist; it never grows the buffer. 0x01020304 becomes
    // 01 02 03 04 in a big-endian file and 04 03 02 01 otherwise.
    void Patch(zk_size_t at, zk_uint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<zk_uint8>(m_big ? v >> (24 - 8 * i) : v >> (8 * i));
    }
    // A name takes 64 bytes in both text modes, 64 single bytes or 32 two-byte units, so the
    // fields after it keep their offsets. Longer names are cut to 63 or 31 characters, which
    // leaves room for a terminating zero.
    void Name(const std::string& name) {
        if (m_singleByte) {
            for (zk_size_t i = 0; i < 64; ++i) U8(i < name.size() && i < 63 ? static_cast<zk_uint8>(name[i]) : 0);
        } else {
            for (zk_size_t i = 0; i < 32; ++i)
                U16(i < name.size() && i < 31 ? static_cast<zk_uint16>(static_cast<zk_uint8>(name[i])) : 0);
        }
    }
    // Strings are two-byte units in both text modes, with a terminator and no padding.
    void String(const std::u16string& s) {
        for (char16_t c : s) U16(static_cast<zk_uint16>(c));
        U16(0);
    }
    bool SingleByte() const { return m_singleByte; }

private:
    bool m_big;
    bool m_singleByte;
};

// Each parameter is a 96-byte record (name 64, type 4, zeros 4, value slot 8, zeros 16), directly
// followed by its payload if the type is 10 or 11. Payloads aren't padded, so a 5-byte one leaves
// the next record at an odd distance.
void Params(Out& out, const std::vector<MqbParamSpec>& params) {
    for (const MqbParamSpec& p : params) {
        out.Name(p.name);
        out.S32(p.type);
        out.Zeros(4);
        const zk_size_t value = out.Size();
        if (p.type >= 1 && p.type <= 3) {
            out.U8(static_cast<zk_uint8>(p.value));
        } else if (p.type == 4 || p.type == 5) {
            out.U16(static_cast<zk_uint16>(p.value));
        } else if (p.type == 9) {
            out.U64(p.value);
        } else if (p.type == 10 || p.type == 11) {
            // The length counts bytes, not characters: u"abc" gives 6. In single-byte files type
            // 10 takes its bytes from `raw` instead of `text`, and the payload branch below has to
            // make the same choice.
            const bool text = p.type == 10 && !out.SingleByte();
            out.U32(static_cast<zk_uint32>(text ? 2 * p.text.size() : p.raw.size()));
        } else {
            out.U32(static_cast<zk_uint32>(p.value));
        }
        // Fills the slot to eight bytes whatever the value's width, so a two-byte value is
        // followed by six zeros. The value sits at the slot's start in both byte orders.
        out.Zeros(8 - (out.Size() - value));
        out.Zeros(16);
        if (p.type == 10 && !out.SingleByte()) {
            for (char16_t c : p.text) out.U16(static_cast<zk_uint16>(c));
        } else if (p.type == 10 || p.type == 11) {
            out.bytes.insert(out.bytes.end(), p.raw.begin(), p.raw.end());
        }
    }
}

void Channel(Out& out, const MqbNoiseChannelSpec& c) {
    out.U32(c.flags);
    for (float f : {c.start, c.end, c.seed, c.frequency, c.roughness, c.fadeIn, c.fadeOut}) out.F32(f);
    for (float f : c.amplitude) out.F32(f);
}

void NoiseKeys(Out& out, const MqbNoiseChannelSpec& c) {
    for (const MqbNoiseKeySpec& k : c.keys) {
        out.F32(k.time);
        for (float f : k.amplitude) out.F32(f);
        for (float f : k.in) out.F32(f);
        for (float f : k.out) out.F32(f);
    }
}

void Keys(Out& out, const std::vector<MqbKeySpec>& keys, zk_uint32 version) {
    // Before version 145 the entries of `f` from index 19 on are dropped.
    const int floats = version >= 145 ? 28 : 19;
    for (const MqbKeySpec& k : keys)
        for (int i = 0; i < floats; ++i) out.F32(k.f[i]);
}

// Writes the 32-byte block header, then the noise channel records, then all keys. Flag 0x20
// selects the form with several channels per kind. Without it, kinds 2 and 3 are ignored, and
// kinds 0 and 1 should hold at most one channel each, since the header counts only the first one's
// keys.
void KeyBlock(Out& out, const MqbTrackSpec& t, zk_uint32 version) {
    const bool multi = (t.flags & 0x20) != 0;
    out.U32(t.flags);
    out.S32(static_cast<zk_int32>(t.transformKeys.size()));
    out.S32(static_cast<zk_int32>(t.floatKeys.size()));
    for (int k = 0; k < 2; ++k)
        out.S32(!multi && !t.channels[k].empty() ? static_cast<zk_int32>(t.channels[k][0].keys.size()) : 0);
    out.S32(static_cast<zk_int32>(t.targetKeys.size()));
    out.Zeros(8);
    const bool has[2] = {(t.flags & 0x02) != 0, (t.flags & 0x04) != 0};
    if (!multi) {
        for (int k = 0; k < 2; ++k)
            if (has[k] && !t.channels[k].empty()) Channel(out, t.channels[k][0]);
    } else {
        // In this form the header's noise counts are zero and the real ones follow here. The
        // sample's `body` track gives counts 2, 0, 1, 2, then two channel records, two key counts,
        // three channel records and three key counts. Kinds 0 and 1 need their flag bit for
        // records, while their key counts are written regardless.
        for (int k = 0; k < 4; ++k) out.S32(static_cast<zk_int32>(t.channels[k].size()));
        for (int k = 0; k < 2; ++k)
            if (has[k])
                for (const auto& c : t.channels[k]) Channel(out, c);
        for (int k = 0; k < 2; ++k)
            for (const auto& c : t.channels[k]) out.S32(static_cast<zk_int32>(c.keys.size()));
        for (int k = 2; k < 4; ++k)
            for (const auto& c : t.channels[k]) Channel(out, c);
        for (int k = 2; k < 4; ++k)
            for (const auto& c : t.channels[k]) out.S32(static_cast<zk_int32>(c.keys.size()));
    }
    Keys(out, t.transformKeys, version);
    for (const MqbFloatKeySpec& k : t.floatKeys)
        for (float f : {k.time, k.value, k.in, k.out}) out.F32(f);
    for (int k = 0; k < 2; ++k) {
        // Which keys are stored depends on the form: with 0x20 a clear flag bit leaves the kind's
        // keys out, without it only an empty channel list does.
        if (multi ? !has[k] : t.channels[k].empty()) continue;
        if (!multi && !has[k]) {
            NoiseKeys(out, t.channels[k][0]);  // the count word still counts them
            continue;
        }
        for (const auto& c : t.channels[k]) NoiseKeys(out, c);
    }
    Keys(out, t.targetKeys, version);
    if (multi)
        for (int k = 2; k < 4; ++k)
            for (const auto& c : t.channels[k]) NoiseKeys(out, c);
}

}  // namespace MqbWriterDetail

Bytes WriteMqb(const MqbFileSpec& spec) {
    using namespace MqbWriterDetail;
    Out out(spec.bigEndian, spec.singleByteText);
    // These eight bytes are put in singly, so the byte-order mark at 4 and the text mark at 5 can
    // be read before the order of the wider fields is known.
    out.bytes = {'M', 'Q', 'B', ' ', static_cast<zk_uint8>(spec.bigEndian ? 1 : 0),
                 static_cast<zk_uint8>(spec.singleByteText ? 1 : 0), spec.byte6, 0};
    out.U32(spec.version);
    out.U32(20);
    // Remembers where the string table's offset goes; the word stays zero if no table is written.
    const zk_size_t stringField = out.Size();
    out.U32(0);
    out.Name(spec.name);
    out.F32(spec.frameRate);
    out.S32(static_cast<zk_int32>(spec.resources.size()));
    out.S32(static_cast<zk_int32>(spec.cuts.size()));
    out.S32(static_cast<zk_int32>(spec.params.size()));
    out.Zeros(16);
    Params(out, spec.params);
    for (const MqbResourceSpec& r : spec.resources) {
        out.Name(r.name);
        out.S32(r.id);
        out.S32(r.index);
        out.S32(r.type);
        out.S32(static_cast<zk_int32>(r.params.size()));
        Params(out, r.params);
    }
    // Position of each cut's group-table word, and the file offset of each track by cut and index.
    // Both are filled in cut order, so the group pass can look them up with the same index.
    std::vector<zk_size_t> groupFields;
    std::vector<std::vector<zk_uint32>> trackOffsets;
    for (const MqbCutSpec& c : spec.cuts) {
        out.Name(c.name);
        out.S32(static_cast<zk_int32>(c.tracks.size()));
        out.S32(c.start);
        out.S32(c.word72);
        out.S32(static_cast<zk_int32>(c.params.size()));
        out.S32(static_cast<zk_int32>(c.groups.size()));
        groupFields.push_back(out.Size());
        out.U32(0);
        out.Zeros(8);
        Params(out, c.params);
        trackOffsets.emplace_back();
        for (const MqbTrackSpec& t : c.tracks) {
            trackOffsets.back().push_back(static_cast<zk_uint32>(out.Size()));
            for (zk_int32 w : {t.word0, t.resourceIndex, t.priority, t.start, t.length, t.sourceStart, t.sourceLength,
                               t.word28, t.endMode})
                out.S32(w);
            out.S32(static_cast<zk_int32>(t.params.size()));
            out.S32(t.parentGroup);
            out.Zeros(4);
            Params(out, t.params);
            KeyBlock(out, t, spec.version);
        }
    }
    // Group tables, then each cut's lists one after another, then the groups' parameters.
    for (zk_size_t ci = 0; ci < spec.cuts.size(); ++ci) {
        const MqbCutSpec& c = spec.cuts[ci];
        if (c.groups.empty()) continue;
        const zk_size_t table = out.Size();
        out.Patch(groupFields[ci], static_cast<zk_uint32>(table));
        // Reserves 20 bytes per group first, because the offsets stored in the table are known
        // only after the lists and parameters have been placed.
        out.Zeros(20 * c.groups.size());
        std::vector<zk_size_t> lists, params;
        std::vector<bool> listed(c.tracks.size(), false);
        for (const MqbGroupSpec& g : c.groups) {
            lists.push_back(out.Size());
            for (int t : g.tracks) {
                // Group entries are indices into this cut's tracks and aren't range-checked, so
                // each must be below the cut's track count.
                out.U32(trackOffsets[ci][static_cast<zk_size_t>(t)]);
                listed[static_cast<zk_size_t>(t)] = true;
            }
        }
        // The format's lists hold as many entries as the cut has tracks (the byte-order
        // conversion walks that many words from group 0's list): tracks no group lists follow the
        // last list, outside every group's count.
        for (zk_size_t t = 0; t < c.tracks.size(); ++t)
            if (!listed[t]) out.U32(trackOffsets[ci][t]);
        for (const MqbGroupSpec& g : c.groups) {
            params.push_back(out.Size());
            Params(out, g.params);
        }
        // In the sample's first cut, the lists start at table + 60: group 0 takes one word, and
        // the empty group 1 gets the same list offset as group 2, table + 64, with a count of 0.
        for (zk_size_t g = 0; g < c.groups.size(); ++g) {
            const zk_size_t at = table + 20 * g;
            out.Patch(at, static_cast<zk_uint32>(lists[g]));
            out.Patch(at + 4, static_cast<zk_uint32>(c.groups[g].tracks.size()));
            out.Patch(at + 8, static_cast<zk_uint32>(params[g]));
            out.Patch(at + 12, static_cast<zk_uint32>(c.groups[g].params.size()));
            out.Patch(at + 16, static_cast<zk_uint32>(c.groups[g].next));
        }
    }
    if (spec.stringTable && spec.version >= 144) {
        const zk_size_t table = out.Size();
        out.Patch(stringField, static_cast<zk_uint32>(table));
        // One offset word per resource, then the trailing string, then the resources' strings. An
        // empty string keeps offset 0: in the sample "cam" and "obj" get offsets, and the resource
        // between them doesn't.
        out.Zeros(4 * spec.resources.size());
        out.String(spec.trailingString);
        for (zk_size_t r = 0; r < spec.resources.size(); ++r) {
            if (spec.resources[r].string.empty()) continue;
            out.Patch(table + 4 * r, static_cast<zk_uint32>(out.Size()));
            out.String(spec.resources[r].string);
        }
    }
    return out.bytes;
}

MqbFileSpec SampleMqbSpec(zk_uint32 version, bool bigEndian, bool singleByteText) {
    MqbFileSpec spec;
    spec.version = version;
    spec.bigEndian = bigEndian;
    spec.singleByteText = singleByteText;
    spec.stringTable = version >= 144;
    MqbParamSpec byte{"flag", 1, 7, {}, {}};
    MqbParamSpec half{"short", 4, 0x1234, {}, {}};
    MqbParamSpec word{"int", 6, 0x01020304, {}, {}};
    float f = 2.5f;
    zk_uint32 fbits;
    // Parameter values are held as integers, so the float is passed as its bits; 2.5 is
    // 0x40200000.
    std::memcpy(&fbits, &f, 4);
    MqbParamSpec real{"float", 8, fbits, {}, {}};
    MqbParamSpec wide{"long", 9, 0x0102030405060708ull, {}, {}};
    // Holds both forms of the payload, each 6 bytes long, so the file keeps its layout when only
    // the text mode changes.
    MqbParamSpec text{"text", 10, 0, u"abc", Bytes{'a', 'b', 'c', 'd', 'e', 'f'}};
    MqbParamSpec raw{"raw", 11, 0, {}, Bytes{1, 2, 3, 4, 5}};
    MqbParamSpec other{"other", 20, 0xAABBCCDD, {}, {}};
    spec.params = {byte, text};
    spec.resources = {{"camera", -1, 0, 3, {word, real}, u"cam"},
                      {"c1000", 1000, 1, 1, {half, wide, raw}, u""},
                      {"o2000", 2000, 2, 265, {other}, u"obj"}};
    MqbCutSpec cut;
    cut.name = "cut0";
    cut.start = 0;
    cut.params = {word};
    MqbTrackSpec camera;
    camera.resourceIndex = 0;
    // Single-channel form with both noise kinds flagged, in contrast to `body` below, which sets
    // 0x20 and leaves kind 1 empty.
    camera.flags = 0x01 | 0x02 | 0x04;
    MqbKeySpec k0, k1;
    k0.f[0] = 0;
    k0.f[1] = 1;
    k0.f[10] = 0.25f;
    k0.f[13] = 0.5f;
    k1.f[0] = 50;
    k1.f[1] = 5;
    k1.f[10] = -0.25f;
    k1.f[11] = 0.75f;
    camera.transformKeys = {k0, k1};
    MqbKeySpec t0;
    t0.f[3] = 10;
    camera.targetKeys = {t0};
    camera.floatKeys = {{0, 1, 0, 0}, {50, 2, 0, 0}};
    MqbNoiseChannelSpec shake;
    shake.amplitude[0] = 0.1f;
    shake.keys = {MqbNoiseKeySpec{10, {1, 1, 1}, {}, {}}};
    camera.channels[0] = {shake};
    camera.channels[1] = {shake};
    camera.params = {real};
    MqbTrackSpec body;
    body.resourceIndex = 1;
    body.parentGroup = 0;
    body.flags = 0x20 | 0x02 | 0x08;
    body.transformKeys = {k0};
    body.channels[0] = {shake, shake};
    body.channels[2] = {shake};
    body.channels[3] = {shake, shake};
    MqbTrackSpec prop;
    prop.resourceIndex = 2;
    prop.start = 10;
    prop.length = 50;
    prop.transformKeys = {k1, k0};
    prop.params = {text, raw};
    cut.tracks = {camera, body, prop};
    // Covers a group with parameters, an empty group and one with two tracks, linked 0 to 1 to 2
    // by `next`, with -1 in the last.
    cut.groups = {{{2}, {byte}, 1}, {{}, {}, 2}, {{0, 1}, {}, -1}};
    if (version < 130) {  // no track groups yet
        cut.groups.clear();
        // The cut holds copies of the tracks, so the change has to be made in cut.tracks; setting
        // body.parentGroup here would have no effect on the file.
        cut.tracks[1].parentGroup = -1;
    }
    MqbCutSpec second;
    second.name = "cut1";
    second.start = 100;
    MqbTrackSpec moving = camera;
    moving.start = 100;
    // This cut has no groups, so its group-table word stays zero.
    second.tracks = {moving};
    spec.cuts = {cut, second};
    return spec;
}

}  // namespace ZKTest
