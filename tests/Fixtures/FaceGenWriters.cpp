/*
 * Turns plain descriptions of four face-model formats into byte vectors. Small Put helpers append
 * little-endian fields to one growing buffer, so the order of the calls is the file layout. List
 * sizes become the counts in the file, but the writers don't compare lists with dimensions such as
 * vertexCount, rows or the coefficient counts; a caller must keep those in step for a valid file.
 * The seed builder writes a small file of each format, then cuts, patches or varies it.
 */
#include "Fixtures/FaceGenWriters.h"

#include <cstring>

namespace FaceGenWritersDetail {

using ZKTest::Bytes;

// Shifting makes the byte order independent of the host: 0x01020304 is written as 04 03 02 01.
void PutU32(Bytes& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
}
void PutI16(Bytes& out, zk_int16 value) {
    // Going through the unsigned type keeps the two's complement bits, so -4 is written as FC FF.
    const zk_uint16 bits = static_cast<zk_uint16>(value);
    out.push_back(static_cast<zk_uint8>(bits));
    out.push_back(static_cast<zk_uint8>(bits >> 8));
}
void PutF32(Bytes& out, float value) {
    zk_uint32 bits;
    // Copies the bit pattern rather than converting the value: 1.0f becomes 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}
void PutF32s(Bytes& out, const std::vector<float>& values) {
    for (float value : values) PutF32(out, value);
}
// The field is 8 bytes whatever the string's length, so the offsets after it hold: a shorter magic
// is padded with zeros, a longer one cut.
void PutMagic(Bytes& out, const std::string& magic) {
    for (zk_size_t i = 0; i < 8; ++i) out.push_back(i < magic.size() ? static_cast<zk_uint8>(magic[i]) : 0);
}
void PutZeros(Bytes& out, zk_size_t count) { out.insert(out.end(), count, 0); }
// Units of 1 byte (the low byte) or 2.
void PutUnits(Bytes& out, const std::u16string& text, bool wide) {
    for (char16_t unit : text) {
        out.push_back(static_cast<zk_uint8>(unit));
        if (wide) out.push_back(static_cast<zk_uint8>(unit >> 8));
    }
}
// A TRI label: length with the terminator, the units, the terminator.
void PutTriLabel(Bytes& out, const std::u16string& label, bool wide) {
    // The length counts units, not bytes: "Nose" gives 5, followed by 5 bytes when narrow and 10
    // when wide.
    PutU32(out, static_cast<zk_uint32>(label.size() + 1));
    PutUnits(out, label, wide);
    PutZeros(out, wide ? 2 : 1);
}

std::vector<float> Axis(zk_uint32 n, zk_uint32 axis, float value) {
    std::vector<float> v(n, 0.0f);
    // An axis past the end leaves all zeros but still n values, so the field keeps its size.
    if (axis < n) v[axis] = value;
    return v;
}
std::vector<float> Identity(zk_uint32 n, float value) {
    // Widening before the multiplication keeps n * n from wrapping at 32 bits.
    std::vector<float> m(static_cast<zk_size_t>(n) * n, 0.0f);
    for (zk_uint32 i = 0; i < n; ++i) m[static_cast<zk_size_t>(i) * n + i] = value;
    return m;
}
std::vector<float> Mean(zk_uint32 n, zk_uint32 group) {
    std::vector<float> v(n);
    for (zk_uint32 i = 0; i < n; ++i) v[i] = static_cast<float>(group) + static_cast<float>(i) / 10.0f;
    return v;
}

void PutDistribution(Bytes& out, const ZKTest::FaceGenCtlDistributionSpec& d, bool extra) {
    PutF32s(out, d.geometryMean);
    PutF32s(out, d.textureMean);
    PutF32s(out, d.joint);
    // An extra distribution ends after the joint matrix, so its other two matrices may stay empty.
    if (extra) return;
    PutF32s(out, d.geometry);
    PutF32s(out, d.texture);
}

// Everything up to the end of statistics section 3.
Bytes CtlThroughSection3(const ZKTest::FaceGenCtlSpec& spec) {
    Bytes out;
    PutMagic(out, spec.magic);
    PutU32(out, spec.firstIdentifier);
    PutU32(out, spec.secondIdentifier);
    for (zk_uint32 count : spec.counts) PutU32(out, count);
    // The eighth character of the magic alone selects two-byte labels. The size test comes first
    // because a shorter magic has no such character; its labels are narrow.
    const bool wide = spec.magic.size() >= 8 && spec.magic[7] == '2';
    for (const auto& list : spec.controls) {
        PutU32(out, static_cast<zk_uint32>(list.size()));
        for (const ZKTest::FaceGenCtlControlSpec& control : list) {
            PutF32s(out, control.direction);
            PutU32(out, static_cast<zk_uint32>(control.label.size()));
            PutUnits(out, control.label, wide);
        }
    }
    // Without statistics the file ends after the control lists, and FaceGenCtlSection4Offset then
    // gives the whole file size.
    if (!spec.writeStatistics) return out;
    const ZKTest::FaceGenCtlStatsSpec& stats = spec.stats;
    for (const auto& group : stats.attributes)
        for (const auto& attribute : group)
            for (const ZKTest::FaceGenCtlAttributeSpec& kind : attribute) {
                PutF32s(out, kind.direction);
                PutF32(out, kind.offset);
            }
    for (int from = 0; from < 5; ++from)
        for (int to = 0; to < 5; ++to) {
            // The diagonal takes no space in the file, so 20 of the 25 entries are written.
            if (from == to) continue;
            const ZKTest::FaceGenCtlGroupMorphSpec& morph = stats.groupMorphs[from][to];
            PutF32s(out, morph.geometry);
            PutF32s(out, morph.texture);
            PutF32(out, morph.offset);
        }
    for (const auto& group : stats.groups) PutDistribution(out, group, false);
    return out;
}

}  // namespace FaceGenWritersDetail

namespace ZKTest {

Bytes WriteFaceGenEgm(const FaceGenEgmSpec& spec) {
    using namespace FaceGenWritersDetail;
    Bytes out;
    PutMagic(out, spec.magic);
    PutU32(out, spec.vertexCount);
    PutU32(out, static_cast<zk_uint32>(spec.symmetric.size()));
    PutU32(out, static_cast<zk_uint32>(spec.asymmetric.size()));
    PutU32(out, spec.basisId);
    // Pads the header to 64 bytes: 8 of magic, four 4-byte fields and 40 zeros.
    PutZeros(out, 40);
    for (const auto* list : {&spec.symmetric, &spec.asymmetric})
        for (const FaceGenEgmModeSpec& mode : *list) {
            PutF32(out, mode.scale);
            for (zk_int16 value : mode.values) PutI16(out, value);
        }
    return out;
}

Bytes WriteFaceGenEgt(const FaceGenEgtSpec& spec) {
    using namespace FaceGenWritersDetail;
    Bytes out;
    PutMagic(out, spec.magic);
    PutU32(out, spec.rows);
    PutU32(out, spec.columns);
    PutU32(out, static_cast<zk_uint32>(spec.symmetric.size()));
    PutU32(out, static_cast<zk_uint32>(spec.asymmetric.size()));
    PutU32(out, spec.basisId);
    // One field more than EGM has, so 36 zeros reach the same 64 bytes.
    PutZeros(out, 36);
    for (const auto* list : {&spec.symmetric, &spec.asymmetric})
        for (const FaceGenEgtModeSpec& mode : *list) {
            PutF32(out, mode.scale);
            for (zk_int8 value : mode.planes) out.push_back(static_cast<zk_uint8>(value));
        }
    return out;
}

Bytes WriteFaceGenTri(const FaceGenTriSpec& spec) {
    using namespace FaceGenWritersDetail;
    Bytes out;
    PutMagic(out, spec.magic);
    PutU32(out, static_cast<zk_uint32>(spec.vertices.size()));
    PutU32(out, static_cast<zk_uint32>(spec.triangles.size()));
    PutU32(out, static_cast<zk_uint32>(spec.quads.size()));
    PutU32(out, static_cast<zk_uint32>(spec.labelledVertices.size()));
    PutU32(out, static_cast<zk_uint32>(spec.surfacePoints.size()));
    PutU32(out, static_cast<zk_uint32>(spec.texCoords.size()));
    // Bit 0 announces texture coordinates and bit 1 wide labels, so a file with both holds 3.
    PutU32(out, (spec.hasTexture ? 1u : 0u) | (spec.wideLabels ? 2u : 0u));
    PutU32(out, static_cast<zk_uint32>(spec.diffMorphs.size()));
    PutU32(out, static_cast<zk_uint32>(spec.statMorphs.size()));
    // This count sits at 8 + 9 * 4 = 44, which kFaceGenTriExtraVertexCountOffset must match if
    // fields are added or moved.
    PutU32(out, static_cast<zk_uint32>(spec.extraVertices.size()));
    PutZeros(out, 16);
    // The extra positions directly follow the base vertices, although their count comes last in
    // the header.
    for (const auto* list : {&spec.vertices, &spec.extraVertices})
        for (const auto& v : *list)
            for (float c : v) PutF32(out, c);
    for (const auto& t : spec.triangles)
        for (zk_uint32 i : t) PutU32(out, i);
    for (const auto& q : spec.quads)
        for (zk_uint32 i : q) PutU32(out, i);
    for (const FaceGenTriLabelledVertexSpec& v : spec.labelledVertices) {
        PutU32(out, v.vertexIndex);
        PutTriLabel(out, v.label, spec.wideLabels);
    }
    for (const FaceGenTriSurfacePointSpec& p : spec.surfacePoints) {
        PutU32(out, p.triangleIndex);
        for (float c : p.coordinates) PutF32(out, c);
        PutTriLabel(out, p.label, spec.wideLabels);
    }
    if (spec.hasTexture) {
        // The header count is 0 here although pairs follow, so their number can only come from the
        // vertex count. Index lists given in the description are ignored.
        if (spec.texCoords.empty()) {
            // One pair per base vertex, running 0, 0.5, 1, ...
            for (zk_size_t i = 0; i < spec.vertices.size(); ++i) {
                PutF32(out, static_cast<float>(i) * 0.5f);
                PutF32(out, 1.0f - static_cast<float>(i) * 0.5f);
            }
        } else {
            for (const auto& uv : spec.texCoords)
                for (float c : uv) PutF32(out, c);
            for (const auto& t : spec.triangleTexIndices)
                for (zk_uint32 i : t) PutU32(out, i);
            for (const auto& q : spec.quadTexIndices)
                for (zk_uint32 i : q) PutU32(out, i);
        }
    }
    for (const FaceGenTriDiffMorphSpec& morph : spec.diffMorphs) {
        PutTriLabel(out, morph.label, spec.wideLabels);
        PutF32(out, morph.scale);
        // No value count is written; it follows from the base vertices, as 4 vertices need 12
        // values.
        for (zk_int16 value : morph.values) PutI16(out, value);
    }
    for (const FaceGenTriStatMorphSpec& morph : spec.statMorphs) {
        PutTriLabel(out, morph.label, spec.wideLabels);
        // Only the indices are stored here; the positions they move to are in extraVertices.
        PutU32(out, static_cast<zk_uint32>(morph.vertexIndices.size()));
        for (zk_uint32 i : morph.vertexIndices) PutU32(out, i);
    }
    return out;
}

FaceGenCtlStatsSpec MakeFaceGenCtlStats(zk_uint32 g, zk_uint32 t, bool extra) {
    using namespace FaceGenWritersDetail;
    FaceGenCtlStatsSpec stats;
    const zk_uint32 kindCounts[2] = {g, t};
    for (zk_uint32 group = 0; group < 5; ++group) {
        for (zk_uint32 kind = 0; kind < 2; ++kind) {
            const zk_uint32 n = kindCounts[kind];
            FaceGenCtlAttributeSpec& a0 = stats.attributes[group][0][kind];
            FaceGenCtlAttributeSpec& a1 = stats.attributes[group][1][kind];
            a0.direction = Axis(n, 0, 2.0f);
            a1.direction = Axis(n, 1, 3.0f);
            // Axis gave {0, 3}; this makes it {1, 3}, so the two attribute directions are not
            // orthogonal. The test keeps an empty direction from being indexed.
            if (n > 0) a1.direction[0] = 1.0f;
            a0.offset = 10.0f * static_cast<float>(group);
            a1.offset = 10.0f * static_cast<float>(group) + 1.0f;
        }
        for (zk_uint32 to = 0; to < 5; ++to) {
            if (to == group) continue;
            FaceGenCtlGroupMorphSpec& morph = stats.groupMorphs[group][to];
            // Wraps the target group into the g coefficients: with g = 2, groups 0 to 4 use axes
            // 0, 1, 0, 1, 0. The inner choice avoids a remainder by zero.
            morph.geometry = Axis(g, to % (g != 0 ? g : 1), 1.0f);
            // A value of zero gives t zeros, which keeps the field's length.
            morph.texture = Axis(t, 0, 0.0f);
            // Opposite directions get opposite signs: 1 to 3 gives -2 and 3 to 1 gives 2.
            morph.offset = static_cast<float>(group) - static_cast<float>(to);
        }
        FaceGenCtlDistributionSpec& d = stats.groups[group];
        d.geometryMean = Mean(g, group);
        d.textureMean = Mean(t, group);
        d.joint = Identity(g + t, static_cast<float>(group + 1));
        d.geometry = Identity(g, static_cast<float>(group + 1));
        d.texture = Identity(t, static_cast<float>(group + 1));
    }
    if (extra) {
        for (zk_uint32 i = 0; i < 2; ++i) {
            FaceGenCtlDistributionSpec d;
            // Bases 7 and 8 keep these means distinct from those of groups 0 to 4.
            d.geometryMean = Mean(g, 7 + i);
            d.textureMean = Mean(t, 7 + i);
            d.joint = Identity(g + t, 0.5f);
            stats.extra.push_back(d);
        }
    }
    return stats;
}

Bytes WriteFaceGenCtl(const FaceGenCtlSpec& spec) {
    using namespace FaceGenWritersDetail;
    Bytes out = CtlThroughSection3(spec);
    if (spec.writeStatistics)
        for (const FaceGenCtlDistributionSpec& d : spec.stats.extra) PutDistribution(out, d, true);
    return out;
}

zk_size_t FaceGenCtlSection4Offset(const FaceGenCtlSpec& spec) {
    // Builds the bytes with the same function as WriteFaceGenCtl and takes their length, so the
    // offset follows any layout change.
    return FaceGenWritersDetail::CtlThroughSection3(spec).size();
}

FaceGenCtlSpec MakeSmallFaceGenCtl() {
    FaceGenCtlSpec ctl;
    ctl.counts[0] = 2;
    ctl.counts[1] = 1;
    ctl.counts[2] = 2;
    ctl.controls[0] = {{{1.0f, 0.0f}, u"Brow"}, {{0.0f, 1.0f}, u"Chin"}};
    ctl.controls[1] = {{{1.0f}, u"Tilt"}};
    // The direction has unit length, as 0.36 + 0.64 = 1, without lying on an axis.
    ctl.controls[2] = {{{0.6f, 0.8f}, u"Tone"}};
    // The two sizes must equal counts[0] and counts[2], both 2 here.
    ctl.stats = MakeFaceGenCtlStats(2, 2, true);
    return ctl;
}

std::vector<std::pair<std::string, Bytes>> FaceGenFileSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    const auto add = [&](const std::string& name, zk_uint8 kind, const Bytes& file) {
        Bytes seed{kind};
        seed.insert(seed.end(), file.begin(), file.end());
        seeds.emplace_back(name, seed);
    };

    FaceGenEgmSpec egm;
    egm.vertexCount = 2;
    egm.basisId = 7;
    // Six values serve the 2 vertices, including the lowest 16-bit value.
    egm.symmetric.push_back({0.25f, {1000, -4, 8, 0, 1, -32768}});
    egm.asymmetric.push_back({0.5f, {2, 2, 2, -2, -2, -2}});
    const Bytes egmBytes = WriteFaceGenEgm(egm);
    add("egm-valid", 0, egmBytes);
    // Three bytes less removes the last value and half of the one before it.
    add("egm-truncated", 0, Truncated(egmBytes, egmBytes.size() - 3));
    Bytes egmHuge = egmBytes;
    // Offset 12 holds the symmetric mode count, after the magic and the vertex count.
    PatchU32(egmHuge, 12, 0xFFFFFFFFu);
    add("egm-huge-count", 0, egmHuge);

    FaceGenEgtSpec egt;
    egt.rows = 2;
    egt.columns = 3;
    egt.basisId = 9;
    // 18 bytes are 3 planes of 2 x 3.
    egt.symmetric.push_back({0.5f, std::vector<zk_int8>(18, -3)});
    const Bytes egtBytes = WriteFaceGenEgt(egt);
    add("egt-valid", 1, egtBytes);
    add("egt-truncated", 1, Truncated(egtBytes, egtBytes.size() - 5));
    Bytes egtWide = egtBytes;
    // Both dimensions become 65536, whose product is 2^32 and wraps to 0 in 32-bit arithmetic.
    PatchU32(egtWide, 8, 0x10000u);
    PatchU32(egtWide, 12, 0x10000u);
    add("egt-huge-planes", 1, egtWide);

    FaceGenTriSpec tri;
    tri.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    tri.extraVertices = {{0, 0, 1}};
    tri.triangles = {{0, 1, 2}};
    tri.quads = {{0, 1, 3, 2}};
    tri.labelledVertices = {{1, u"Nose"}};
    tri.surfacePoints = {{0, {0.25f, 0.25f, 0.5f}, u"Cheek"}};
    tri.hasTexture = true;
    tri.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    tri.triangleTexIndices = {{0, 1, 2}};
    tri.quadTexIndices = {{0, 1, 3, 2}};
    tri.diffMorphs = {{u"Smile", 0.01f, std::vector<zk_int16>(12, 100)}};
    tri.statMorphs = {{u"Blink", {3}}};
    const Bytes triBytes = WriteFaceGenTri(tri);
    add("tri-valid", 2, triBytes);
    add("tri-truncated", 2, Truncated(triBytes, triBytes.size() - 2));
    tri.wideLabels = true;
    // With hasTexture still set, an empty list selects the pairs made per vertex.
    tri.texCoords.clear();
    add("tri-wide-vertex-uv", 2, WriteFaceGenTri(tri));

    FaceGenCtlSpec ctl = MakeSmallFaceGenCtl();
    const Bytes ctlBytes = WriteFaceGenCtl(ctl);
    add("ctl-valid", 3, ctlBytes);
    add("ctl-short-section4", 3, Truncated(ctlBytes, ctlBytes.size() - 4));
    // The header takes 32 bytes, the list count 4 and "Brow" 16; the 8-byte direction of "Chin"
    // ends at 60, so the cut falls just before its label length.
    add("ctl-truncated-controls", 3, Truncated(ctlBytes, 60));
    ctl.magic = "FRCTL002";
    // Without extra distributions the file ends after section 3.
    ctl.stats.extra.clear();
    add("ctl-wide", 3, WriteFaceGenCtl(ctl));
    return seeds;
}

}  // namespace ZKTest
