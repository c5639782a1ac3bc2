/*
 * Builds a FLVER image in one growing byte buffer. WriteFlver first works out where every
 * fixed-size table starts from the record counts, reserves that space zeroed, then fills the
 * records in place. Strings, index arrays, layout members and extension blocks are appended behind
 * the tables as they come up, and their offsets are stored back into the records. The data area
 * follows, and its start and size go into the header last, when both are known. The Make functions
 * only fill descriptions, which FlverSeedImages passes through WriteFlver.
 */
#include "Fixtures/FlverWriter.h"

#include <cstring>

namespace ZKTest {

namespace FlverWriterDetail {

// The image under construction, addressed by offset and not by pointer, since appending can move
// the vector's storage. The number writers overwrite bytes that must already exist, so Grow has to
// cover them first; String, Words and Blob append at the end and return where the data starts.
struct Out {
    std::vector<std::uint8_t> bytes;
    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes.size()); }
    void Grow(std::uint32_t size) {
        // Only ever enlarges. The zero fill matters: record fields that are not written stay 0 in
        // the image.
        if (bytes.size() < size) bytes.resize(size, 0);
    }
    void U8(std::uint32_t at, std::uint8_t v) { bytes[at] = v; }
    void U16(std::uint32_t at, std::uint16_t v) {
        bytes[at] = static_cast<std::uint8_t>(v);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // Little-endian whatever the description's byteOrder says; that setting changes only the
    // header's mark, not how values are stored.
    void U32(std::uint32_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void F32(std::uint32_t at, float f) {
        std::uint32_t v;
        // Copies the bit pattern, so 1.0f is stored as the bytes 00 00 80 3F.
        std::memcpy(&v, &f, 4);
        U32(at, v);
    }
    void F32s(std::uint32_t at, const float* f, int n) {
        for (int i = 0; i < n; ++i) F32(at + 4 * i, f[i]);
    }
    // Rounds the size up to a multiple of a, which must not be 0: size 130 with a = 16 gives 145 /
    // 16 * 16 = 144.
    void Align(std::uint32_t a) { Grow((Size() + a - 1) / a * a); }
    // Appends and answers where it went.
    std::uint32_t String(const std::u16string& s) {
        // Offset 0 lies in the header, so it can stand for "no string".
        if (s.empty()) return 0;
        Align(2);
        std::uint32_t at = Size();
        // The extra unit is the terminator, left zero by Grow: "Body" takes 10 bytes.
        Grow(at + static_cast<std::uint32_t>(s.size() + 1) * 2);
        for (std::size_t i = 0; i < s.size(); ++i) U16(at + static_cast<std::uint32_t>(i) * 2, s[i]);
        return at;
    }
    std::uint32_t Words(const std::vector<std::uint32_t>& w) {
        if (w.empty()) return 0;
        Align(4);
        std::uint32_t at = Size();
        Grow(at + static_cast<std::uint32_t>(w.size()) * 4);
        for (std::size_t i = 0; i < w.size(); ++i) U32(at + static_cast<std::uint32_t>(i) * 4, w[i]);
        return at;
    }
    // Unlike String and Words, empty input yields the current end and not 0, so the caller tests
    // for empty itself.
    std::uint32_t Blob(const std::vector<std::uint8_t>& b) {
        Align(4);
        std::uint32_t at = Size();
        bytes.insert(bytes.end(), b.begin(), b.end());
        return at;
    }
};

}  // namespace FlverWriterDetail

// The record grows at 0x20009: 0x20008 still gives 16 bytes. The longer form adds the data size
// and first index.
std::uint32_t FlverFaceSetRecordSize(std::uint32_t version) { return version < 0x20009 ? 16 : 32; }
std::uint32_t FlverTextureRecordSize(std::uint32_t version) { return version < 0x20003 ? 16 : 32; }

// Indices between tables (materials, layouts, face sets, buffers) are written as given and not
// checked, so a description can also hold references that lead nowhere.
std::vector<std::uint8_t> WriteFlver(const FlverDescription& d) {
    using FlverWriterDetail::Out;
    Out o;
    const std::uint32_t faceSize = FlverFaceSetRecordSize(d.version);
    const std::uint32_t textureSize = FlverTextureRecordSize(d.version);
    // Textures and stream parameters each form one flat table over all owners, so their totals are
    // needed before the tables can be placed.
    std::uint32_t textureCount = 0;
    std::uint32_t paramCount = 0;
    for (const auto& m : d.materials) textureCount += static_cast<std::uint32_t>(m.textures.size());
    for (const auto& b : d.vertexBuffers) paramCount += static_cast<std::uint32_t>(b.streamParams.size());

    // Each table starts where the one before it ends, beginning after the 128-byte header.
    // MakeSimpleFlver at 0x20010 gives materials 128, bones and meshes 160, face sets 208, buffers
    // 240, layouts 272, textures 288 and an end of 352. An empty table shares its offset with the
    // next one.
    const std::uint32_t dummies = 128;
    const std::uint32_t materials = dummies + 64 * static_cast<std::uint32_t>(d.dummies.size());
    const std::uint32_t bones = materials + 32 * static_cast<std::uint32_t>(d.materials.size());
    const std::uint32_t meshes = bones + 128 * static_cast<std::uint32_t>(d.bones.size());
    const std::uint32_t faceSets = meshes + 48 * static_cast<std::uint32_t>(d.meshes.size());
    const std::uint32_t buffers = faceSets + faceSize * static_cast<std::uint32_t>(d.faceSets.size());
    const std::uint32_t layouts = buffers + 32 * static_cast<std::uint32_t>(d.vertexBuffers.size());
    const std::uint32_t textures = layouts + 16 * static_cast<std::uint32_t>(d.layouts.size());
    const std::uint32_t params = textures + textureSize * textureCount;
    const std::uint32_t ranges = params + 48 * paramCount;
    const std::uint32_t end = ranges + (d.useBoneRanges ? 4 * static_cast<std::uint32_t>(d.meshes.size()) : 0);
    // All tables must be reserved before the first append, or strings would land where records
    // belong.
    o.Grow(end);

    // Header.
    std::memcpy(o.bytes.data(), "FLVER\0", 6);
    o.U8(0x06, d.byteOrder);
    o.U32(0x08, d.version);
    o.U32(0x14, static_cast<std::uint32_t>(d.dummies.size()));
    o.U32(0x18, static_cast<std::uint32_t>(d.materials.size()));
    o.U32(0x1C, static_cast<std::uint32_t>(d.bones.size()));
    o.U32(0x20, static_cast<std::uint32_t>(d.meshes.size()));
    o.U32(0x24, static_cast<std::uint32_t>(d.vertexBuffers.size()));
    o.F32s(0x28, d.boundsMin, 3);
    o.F32s(0x34, d.boundsMax, 3);
    o.U32(0x40, d.count40);
    o.U32(0x44, d.count44);
    o.U8(0x48, static_cast<std::uint8_t>(d.indexBits));
    o.U8(0x49, d.wideNames);
    o.U8(0x4A, d.renderState52);
    o.U32(0x4C, d.renderState53);
    o.U32(0x50, static_cast<std::uint32_t>(d.faceSets.size()));
    o.U32(0x54, static_cast<std::uint32_t>(d.layouts.size()));
    o.U32(0x58, textureCount);
    o.U32(0x60, paramCount);
    // Decides how the mesh field at +0x14 is to be read: as a range index when 1, as a bone count
    // when 0.
    o.U32(0x64, d.useBoneRanges ? 1 : 0);

    for (std::size_t i = 0; i < d.dummies.size(); ++i) {
        const FlverDummyDesc& m = d.dummies[i];
        const std::uint32_t at = dummies + 64 * static_cast<std::uint32_t>(i);
        o.F32s(at, m.position, 3);
        o.U32(at + 0x0C, m.tag);
        o.F32s(at + 0x10, m.forward, 3);
        // The signed 16-bit fields keep their bits through the cast, so a bone of -1 is stored as
        // 0xFFFF.
        o.U16(at + 0x1C, static_cast<std::uint16_t>(m.referenceId));
        o.U16(at + 0x1E, static_cast<std::uint16_t>(m.referenceBone));
        o.F32s(at + 0x20, m.upward, 3);
        o.U16(at + 0x2C, static_cast<std::uint16_t>(m.attachBone));
        o.U8(at + 0x2E, m.boneRelative);
        o.U8(at + 0x2F, m.useUpward);
    }
    // Runs on across materials, so each material's textures are contiguous in the shared table.
    std::uint32_t textureIndex = 0;
    for (std::size_t i = 0; i < d.materials.size(); ++i) {
        const FlverMaterialDesc& m = d.materials[i];
        const std::uint32_t at = materials + 32 * static_cast<std::uint32_t>(i);
        // String runs before U32 is entered, so the buffer has finished growing when the offset is
        // stored at the record.
        o.U32(at, o.String(m.name));
        o.U32(at + 0x04, o.String(m.definitionPath));
        o.U32(at + 0x08, static_cast<std::uint32_t>(m.textures.size()));
        // Stored before the loop below advances it, so it is this material's first texture. In
        // MakeRichFlver the second material gets count 1 and first index 2.
        o.U32(at + 0x0C, textureIndex);
        if (!m.extension.empty()) o.U32(at + 0x14, o.Blob(m.extension));
        for (const FlverTextureDesc& t : m.textures) {
            const std::uint32_t tat = textures + textureSize * textureIndex++;
            o.U32(tat, o.String(t.path));
            o.U32(tat + 0x04, o.String(t.typeName));
            o.F32s(tat + 0x08, t.scale, 2);
            // In a 16-byte record +0x10 is already the start of the next record, so the value is
            // dropped for those versions.
            if (textureSize == 32) o.U16(tat + 0x10, t.value);
        }
    }
    for (std::size_t i = 0; i < d.bones.size(); ++i) {
        const FlverBoneDesc& b = d.bones[i];
        const std::uint32_t at = bones + 128 * static_cast<std::uint32_t>(i);
        o.F32s(at, b.translation, 3);
        o.U32(at + 0x0C, o.String(b.name));
        o.F32s(at + 0x10, b.rotation, 3);
        o.U16(at + 0x1C, static_cast<std::uint16_t>(b.parent));
        o.U16(at + 0x1E, static_cast<std::uint16_t>(b.firstChild));
        o.F32s(at + 0x20, b.scale, 3);
        o.U16(at + 0x2C, static_cast<std::uint16_t>(b.nextSibling));
        o.U16(at + 0x2E, static_cast<std::uint16_t>(b.fourthLink));
        o.F32s(at + 0x30, b.boxMin, 3);
        o.F32s(at + 0x40, b.boxMax, 3);
    }
    for (std::size_t i = 0; i < d.meshes.size(); ++i) {
        const FlverMeshDesc& m = d.meshes[i];
        const std::uint32_t at = meshes + 48 * static_cast<std::uint32_t>(i);
        o.U8(at, m.skinningMode);
        o.U32(at + 0x04, m.materialIndex);
        o.U32(at + 0x10, m.defaultBone);
        if (d.useBoneRanges) {
            // There is one range per mesh, in mesh order, so the range index equals the mesh
            // index.
            o.U32(at + 0x14, static_cast<std::uint32_t>(i));
            const std::uint32_t rat = ranges + 4 * static_cast<std::uint32_t>(i);
            o.U16(rat, m.rangeFirst);
            // The range runs from rangeFirst to the end of the bone array. rangeFirst must not
            // exceed the array's size, as the unsigned difference would wrap. Two bones with
            // rangeFirst 0 give the pair 0, 2.
            o.U16(rat + 2, static_cast<std::uint16_t>(m.boneIndices.size() - m.rangeFirst));
        } else {
            o.U32(at + 0x14, static_cast<std::uint32_t>(m.boneIndices.size()));
        }
        // The whole bone array is written even with ranges; rangeFirst only moves the start the
        // range names.
        o.U32(at + 0x1C, o.Words(m.boneIndices));
        o.U32(at + 0x20, static_cast<std::uint32_t>(m.faceSets.size()));
        o.U32(at + 0x24, o.Words(m.faceSets));
        o.U32(at + 0x28, static_cast<std::uint32_t>(m.vertexBuffers.size()));
        o.U32(at + 0x2C, o.Words(m.vertexBuffers));
    }
    for (std::size_t i = 0; i < d.layouts.size(); ++i) {
        const std::uint32_t at = layouts + 16 * static_cast<std::uint32_t>(i);
        o.Align(4);
        // Taken after aligning and before growing, so it is the first member's place. A layout
        // without members still gets this offset, with a count of 0.
        const std::uint32_t membersAt = o.Size();
        o.Grow(membersAt + 20 * static_cast<std::uint32_t>(d.layouts[i].size()));
        for (std::size_t j = 0; j < d.layouts[i].size(); ++j) {
            const FlverLayoutMemberDesc& m = d.layouts[i][j];
            const std::uint32_t mat = membersAt + 20 * static_cast<std::uint32_t>(j);
            o.U32(mat, m.stream);
            o.U32(mat + 4, m.offset);
            o.U32(mat + 8, m.type);
            o.U32(mat + 12, m.semantic);
            o.U32(mat + 16, m.index);
        }
        o.U32(at, static_cast<std::uint32_t>(d.layouts[i].size()));
        o.U32(at + 0x0C, membersAt);
    }

    // Data area: index data, then vertex data.
    o.Align(16);
    // Face-set and vertex-buffer offsets count from here. The start is a multiple of 16, so data
    // aligned in the image is aligned relative to it too.
    const std::uint32_t dataStart = o.Size();
    // Only 16 gives two-byte indices; every other value of indexBits gives four.
    const std::uint32_t bytesPerIndex = d.indexBits == 16 ? 2 : 4;
    // Kept per set so that later sets can share data. A set can only share with an earlier one,
    // because later entries still hold 0.
    std::vector<std::uint32_t> faceOffsets(d.faceSets.size(), 0);
    for (std::size_t i = 0; i < d.faceSets.size(); ++i) {
        const FlverFaceSetDesc& f = d.faceSets[i];
        const std::uint32_t at = faceSets + faceSize * static_cast<std::uint32_t>(i);
        std::uint32_t size = static_cast<std::uint32_t>(f.indices.size()) * bytesPerIndex;
        if (f.shareDataWith >= 0) {
            faceOffsets[i] = faceOffsets[static_cast<std::size_t>(f.shareDataWith)];
            // The stored size is that of the source's data, while the index count written below
            // stays that of this set's own list. A sharing set therefore needs indices filled in
            // to have a count.
            size = static_cast<std::uint32_t>(d.faceSets[static_cast<std::size_t>(f.shareDataWith)].indices.size()) *
                   bytesPerIndex;
        } else {
            // Three 16-bit indices take 6 bytes, so the next set starts after 2 bytes of padding.
            o.Align(4);
            faceOffsets[i] = o.Size() - dataStart;
            const std::uint32_t dat = o.Size();
            o.Grow(dat + size);
            for (std::size_t k = 0; k < f.indices.size(); ++k) {
                // Two-byte storage keeps the low 16 bits of an index.
                if (bytesPerIndex == 2)
                    o.U16(dat + 2 * static_cast<std::uint32_t>(k), static_cast<std::uint16_t>(f.indices[k]));
                else
                    o.U32(dat + 4 * static_cast<std::uint32_t>(k), f.indices[k]);
            }
        }
        o.U32(at, f.flags);
        o.U8(at + 4, f.topology);
        o.U8(at + 5, f.cullMode);
        o.U16(at + 6, f.paletteSize);
        o.U32(at + 8, static_cast<std::uint32_t>(f.indices.size()));
        o.U32(at + 0x0C, faceOffsets[i]);
        if (faceSize == 32) {
            o.U32(at + 0x10, size);
            o.U32(at + 0x14, f.firstIndex);
        }
    }
    std::uint32_t paramIndex = 0;
    for (std::size_t i = 0; i < d.vertexBuffers.size(); ++i) {
        const FlverVertexBufferDesc& b = d.vertexBuffers[i];
        const std::uint32_t at = buffers + 32 * static_cast<std::uint32_t>(i);
        // A copy, because sharing adds a bit below and the flags are written last.
        std::uint32_t flags = b.flags;
        o.U32(at + 0x04, b.layoutIndex);
        o.U32(at + 0x08, b.vertexSize);
        o.U32(at + 0x0C, b.vertexCount);
        o.U32(at + 0x10, static_cast<std::uint32_t>(b.streamParams.size()));
        o.U32(at + 0x14, paramIndex);
        for (const FlverStreamParamDesc& p : b.streamParams) {
            // Parameters are numbered on across buffers, as textures are across materials.
            const std::uint32_t pat = params + 48 * paramIndex++;
            o.U32(pat, p.kind);
            o.U32(pat + 4, p.semanticIndex);
            o.F32s(pat + 0x10, p.first, 4);
            o.F32s(pat + 0x20, p.second, 4);
        }
        // For a shared buffer the last two fields change meaning: first vertex and source buffer
        // index in place of byte size and data offset. No vertex bytes are added.
        if (b.sharedSource >= 0) {
            flags |= 0x10000000u;
            o.U32(at + 0x18, b.sharedFirstVertex);
            o.U32(at + 0x1C, static_cast<std::uint32_t>(b.sharedSource));
        } else {
            std::vector<std::uint8_t> bytes = b.data;
            if (bytes.empty()) {
                bytes.resize(static_cast<std::size_t>(b.vertexSize) * b.vertexCount);
                // Byte k of buffer i is (7k + i) mod 256, so buffer 1 starts 1, 8, 15 and equally
                // long buffers with low numbers differ from each other.
                for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + i);
            }
            o.Align(16);
            const std::uint32_t dat = o.Size();
            o.bytes.insert(o.bytes.end(), bytes.begin(), bytes.end());
            // Below 0x20008 the size field stays 0.
            if (d.version >= 0x20008) o.U32(at + 0x18, static_cast<std::uint32_t>(bytes.size()));
            o.U32(at + 0x1C, dat - dataStart);
        }
        o.U32(at, flags);
    }
    o.U32(0x0C, dataStart);
    // Covers indices, vertices and the padding between them.
    o.U32(0x10, o.Size() - dataStart);
    return o.bytes;
}

std::vector<FlverLayoutMemberDesc> FlverPositionLayout(std::uint32_t stream) {
    FlverLayoutMemberDesc m;
    m.stream = stream;
    return {m};
}

// The buffer keeps the defaults of layout 0 and 12 bytes a vertex, so its 3 vertices become 36
// pattern bytes.
FlverDescription MakeSimpleFlver(std::uint32_t version) {
    FlverDescription d;
    d.version = version;
    FlverMaterialDesc m;
    m.name = u"Body";
    m.definitionPath = u"N:\\Model\\Body.mtd";
    m.textures.push_back({u"body_a.tga", u"g_Diffuse", {1, 1}, 1});
    m.textures.push_back({u"body_n.tga", u"g_Bumpmap", {2, 2}, 0x0501});
    d.materials.push_back(m);
    d.layouts.push_back(FlverPositionLayout());
    FlverVertexBufferDesc b;
    b.vertexCount = 3;
    d.vertexBuffers.push_back(b);
    FlverFaceSetDesc f;
    f.indices = {0, 1, 2};
    d.faceSets.push_back(f);
    FlverMeshDesc mesh;
    mesh.faceSets = {0};
    mesh.vertexBuffers = {0};
    d.meshes.push_back(mesh);
    return d;
}

FlverDescription MakeRichFlver(std::uint32_t version) {
    // Entry 0 of the material, layout, buffer, face-set and mesh tables is the simple model's, so
    // what is added here starts at index 1.
    FlverDescription d = MakeSimpleFlver(version);
    d.renderState52 = 1;
    d.renderState53 = 0x1234;
    FlverBoneDesc root;
    root.name = u"Root";
    root.translation[1] = 1;
    // The links must agree both ways: the root names bone 1 as its first child, and that bone
    // names 0 as its parent.
    root.firstChild = 1;
    FlverBoneDesc child;
    child.name = u"Spine";
    child.parent = 0;
    child.translation[0] = 2;
    // A quarter turn about z.
    child.rotation[2] = 1.5707963267948966f;
    d.bones = {root, child};
    FlverMaterialDesc second;
    second.name = u"Skin";
    second.definitionPath = u"Skin.mtd";
    second.textures.push_back({u"skin_a.tga", u"g_Diffuse", {1, 1}, 0});
    second.extension = {1, 0, 0, 0, 8, 0, 0, 0};
    d.materials.push_back(second);
    // Layout 1: normals on stream 1.
    FlverLayoutMemberDesc normal;
    // Stream 1 matches the stream number in the flags of the normals buffer below.
    normal.stream = 1;
    normal.type = 2;
    normal.semantic = 3;
    d.layouts.push_back({normal});
    FlverVertexBufferDesc positions;
    positions.flags = 0;
    positions.vertexCount = 4;
    positions.streamParams.push_back({0, 0, {2, 2, 2, 1}, {0.5f, 0, 0, 0}});
    positions.streamParams.push_back({5, 0, {0.5f, 0.5f, 1, 1}, {0, 0, 0, 0}});
    FlverVertexBufferDesc normals;
    normals.flags = 1;
    normals.layoutIndex = 1;
    normals.vertexCount = 4;
    d.vertexBuffers.push_back(positions);  // 1
    d.vertexBuffers.push_back(normals);    // 2
    FlverVertexBufferDesc shared;
    // Refers to vertices 2 and 3 of the four in buffer 1. Neither mesh lists this buffer.
    shared.sharedSource = 1;
    shared.sharedFirstVertex = 2;
    shared.vertexCount = 2;
    d.vertexBuffers.push_back(shared);  // 3
    FlverFaceSetDesc level0;
    level0.indices = {0, 1, 2, 2, 1, 3};
    level0.paletteSize = 1;
    FlverFaceSetDesc level1;
    // Bits 24-27 hold 1 and bit 31 is set: level 1 in the flagged group.
    level1.flags = 0x81000000u;
    level1.indices = {0, 1, 2};
    level1.topology = 1;
    level1.cullMode = 2;
    d.faceSets.push_back(level0);  // 1
    d.faceSets.push_back(level1);  // 2
    FlverMeshDesc skinned;
    skinned.skinningMode = 1;
    skinned.materialIndex = 1;
    // Positions in the bone table: the root and its child.
    skinned.boneIndices = {0, 1};
    skinned.faceSets = {1, 2};
    skinned.vertexBuffers = {1, 2};
    d.meshes.push_back(skinned);
    FlverDummyDesc plain;
    plain.position[0] = 3;
    plain.referenceId = 100;
    FlverDummyDesc relative;
    relative.position[0] = 1;
    relative.referenceId = 101;
    relative.referenceBone = 1;
    relative.attachBone = 1;
    relative.boneRelative = 1;
    d.dummies = {plain, relative};
    return d;
}

// All buffers use the single layout 0. A count of 0 or less leaves a description with that layout
// alone.
FlverDescription MakeManyMeshFlver(int meshCount) {
    FlverDescription d;
    d.layouts.push_back(FlverPositionLayout());
    for (int i = 0; i < meshCount; ++i) {
        FlverMaterialDesc m;
        // Names repeat after 26 materials: numbers 0 and 26 are both "Ma".
        m.name = u"M" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        m.definitionPath = u"Rigid.mtd";
        m.textures.push_back({u"tex.tga", u"g_Diffuse", {1, 1}, 0});
        d.materials.push_back(m);
        FlverVertexBufferDesc b;
        b.vertexCount = 64;
        d.vertexBuffers.push_back(b);
        FlverFaceSetDesc f;
        // Runs 0 to 63 and then 0 to 31, so all 96 indices stay within the 64 vertices.
        for (std::uint32_t k = 0; k < 96; ++k) f.indices.push_back(k % 64);
        d.faceSets.push_back(f);
        FlverMeshDesc mesh;
        mesh.materialIndex = static_cast<std::uint16_t>(i);
        mesh.faceSets = {static_cast<std::uint32_t>(i)};
        mesh.vertexBuffers = {static_cast<std::uint32_t>(i)};
        d.meshes.push_back(mesh);
    }
    return d;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FlverSeedImages() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    seeds.emplace_back("simple", WriteFlver(MakeSimpleFlver()));
    // The three versions straddle the face-set threshold: 0x20008 writes 16-byte records, the
    // others 32-byte ones. Texture records are 32 bytes in all three.
    seeds.emplace_back("rich_20010", WriteFlver(MakeRichFlver(0x20010)));
    seeds.emplace_back("rich_20009", WriteFlver(MakeRichFlver(0x20009)));
    seeds.emplace_back("rich_20008", WriteFlver(MakeRichFlver(0x20008)));
    FlverDescription ranges = MakeRichFlver();
    ranges.useBoneRanges = true;
    ranges.indexBits = 32;
    seeds.emplace_back("ranges_32bit", WriteFlver(ranges));
    // Comes out as the 128-byte header alone, with a data size of 0.
    seeds.emplace_back("empty", WriteFlver(FlverDescription()));
    return seeds;
}

}  // namespace ZKTest
