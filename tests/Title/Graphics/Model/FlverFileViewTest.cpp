/*
 * Builds FLVER images in memory with the test writer, changes chosen fields, and checks what
 * FlverFileView reports. Init takes the bytes and their size and either accepts the image or
 * refuses it with a reason in GetError, leaving IsValid false. The refusal cases copy one good
 * image and patch it at table starts read from an accepted view of the original, so the offsets
 * hold for the copy too. Other tests read table starts, records and strings back and compare them
 * with the description that was written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Fixtures/FlverWriter.h"
#include "Title/Source/Graphics/Model/FlverFileView.h"

namespace FlverFileViewTest {

using Flver::FlverFileView;
using Flver::FlverViewError;

// Stores the low byte first, so 0x20011 becomes 11 00 02 00 whatever machine runs the test. It
// overwrites in place and never grows the image, so at + 3 must lie inside it.
void Put32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& image, std::size_t at, std::uint16_t value) {
    image[at] = static_cast<std::uint8_t>(value);
    image[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Table starts of a good image, for patching records of a copy.
FlverFileView ViewOf(const std::vector<std::uint8_t>& image) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a view, even after reporting a refusal.
    FlverFileView view;
    EXPECT_TRUE(view.Init(image.data(), image.size()));
    return view;
}

TEST(FlverFileView, BadImagesAreRefusedWithTheirReason) {
    const std::vector<std::uint8_t> good = ZKTest::WriteFlver(ZKTest::MakeRichFlver());
    const FlverFileView v = ViewOf(good);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> patch;
        FlverViewError error;
    };
    // Each patch aims at one rule, so the reason can be pinned to it. The version cases sit one
    // step outside the accepted range, 0x20000 to 0x20010. Lambdas that capture by reference read
    // table starts from v, which outlives the array.
    const Case cases[] = {
        {"big-endian mark", [](auto& i) { i[0x06] = 'B'; }, FlverViewError::BigEndian},
        {"version above 0x20010", [](auto& i) { Put32(i, 0x08, 0x20011); }, FlverViewError::BadVersion},
        {"version below 0x20000", [](auto& i) { Put32(i, 0x08, 0x1FFFF); }, FlverViewError::BadVersion},
        {"narrow names", [](auto& i) { i[0x49] = 0; }, FlverViewError::NarrowNames},
        {"index bits 0", [](auto& i) { i[0x48] = 0; }, FlverViewError::BadRecord},
        {"header cut short", [](auto& i) { i.resize(100); }, FlverViewError::TooSmall},
        {"image cut inside the data area", [](auto& i) { i.resize(i.size() - 1); }, FlverViewError::DataOutOfRange},
        {"mesh count past the image", [](auto& i) { Put32(i, 0x20, 0x05000000); }, FlverViewError::TableOutOfRange},
        {"huge bone count", [](auto& i) { Put32(i, 0x1C, 0xFFFFFFFF); }, FlverViewError::TableOutOfRange},
        {"face-set data past the end", [&](auto& i) { Put32(i, v.FaceSetTable() + 0x0C, 0x7FFFFFF0); },
         FlverViewError::DataOutOfRange},
        {"face-set size field past the end", [&](auto& i) { Put32(i, v.FaceSetTable() + 0x10, 0xFFFFFFF0); },
         FlverViewError::DataOutOfRange},
        {"vertex data past the end", [&](auto& i) { Put32(i, v.VertexBufferTable() + 0x18, 0x10000); },
         FlverViewError::DataOutOfRange},
        {"material name without terminator", [&](auto& i) { Put32(i, v.MaterialTable(), uint32_t(i.size() - 1)); },
         FlverViewError::StringOutOfRange},
        {"mesh material out of range", [&](auto& i) { Put32(i, v.MeshTable() + 0x04, 7); },
         FlverViewError::IndexOutOfRange},
        {"mesh face-set array past the end", [&](auto& i) { Put32(i, v.MeshTable() + 0x24, uint32_t(i.size() - 2)); },
         FlverViewError::ArrayOutOfRange},
        {"mesh face-set entry out of range",
         [&](auto& i) { Put32(i, i[v.MeshTable() + 0x24] | (i[v.MeshTable() + 0x25] << 8), 9); },
         FlverViewError::IndexOutOfRange},
        {"shared buffer naming itself", [&](auto& i) { Put32(i, v.VertexBufferTable() + 3 * 32 + 0x1C, 3); },
         FlverViewError::IndexOutOfRange},
        // (first vertex + count) x vertex size wraps 64 bits to 4 bytes, inside the source buffer.
        {"shared buffer range wrapping around",
         [&](auto& i) {
             const std::size_t at = v.VertexBufferTable() + 3 * 32;
             // In the fourth 32-byte record, set vertex size 0x80010001, count 0xFFFC0005 and
             // first vertex 0xFFFFFFFF. First vertex plus count is 0x1FFFC0004, already more than
             // 32 bits, and its product with the size is 2^64 + 4. A plain 64-bit product would
             // read as 4 and pass a comparison with the source's size.
             Put32(i, at + 0x08, 0x80010001u);
             Put32(i, at + 0x0C, 0xFFFC0005u);
             Put32(i, at + 0x18, 0xFFFFFFFFu);
         },
         FlverViewError::IndexOutOfRange},
        {"bone parent out of range", [&](auto& i) { Put16(i, v.BoneTable() + 128 + 0x1C, 9); },
         FlverViewError::IndexOutOfRange},
        {"topology code 4", [&](auto& i) { i[v.FaceSetTable() + 4] = 4; }, FlverViewError::BadRecord},
        {"cull code 3", [&](auto& i) { i[v.FaceSetTable() + 5] = 3; }, FlverViewError::BadRecord},
        {"texture range past the table", [&](auto& i) { Put32(i, v.MaterialTable() + 0x0C, 3); },
         FlverViewError::IndexOutOfRange},
        {"layout members past the end", [&](auto& i) { Put32(i, v.LayoutTable(), 0x1000000); },
         FlverViewError::ArrayOutOfRange},
    };
    for (const Case& c : cases) {
        // A fresh copy and a fresh view per case keep one case's damage or error code from
        // reaching the next.
        std::vector<std::uint8_t> image = good;
        c.patch(image);
        FlverFileView view;
        EXPECT_FALSE(view.Init(image.data(), image.size())) << c.what;
        // The exact reason is compared, since a patch refused by some unrelated check would
        // otherwise look like a pass.
        EXPECT_EQ(view.GetError(), c.error) << c.what;
        EXPECT_FALSE(view.IsValid()) << c.what;
    }
}

// A name ends at a 16-bit zero stepping from its own offset; a zero byte pair on the other parity
// does not end it. The image's last four bytes become 'A', 0, 0, 'B'.
TEST(FlverFileView, NamesEndOnlyAtATerminatorOfTheirOwnParity) {
    std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeRichFlver());
    const zk_uint32 material = ViewOf(image).MaterialTable();
    const std::size_t n = image.size();
    image[n - 4] = 'A';
    image[n - 3] = 0;
    image[n - 2] = 0;
    image[n - 1] = 'B';
    // Read in pairs, n - 3 starts on 0, 0 and is a complete empty name. From n - 4 the pairs are
    // 'A', 0 and 0, 'B', and neither is zero. From n - 2 the only pair is 0, 'B', and n - 1 leaves
    // a single byte, too short for a pair.
    const struct {
        std::size_t offset;
        bool accepted;
    } cases[] = {{n - 3, true}, {n - 4, false}, {n - 2, false}, {n - 1, false}};
    for (const auto& c : cases) {
        Put32(image, material, static_cast<std::uint32_t>(c.offset));
        FlverFileView view;
        EXPECT_EQ(view.Init(image.data(), image.size()), c.accepted) << n - c.offset;
        if (!c.accepted) {
            EXPECT_EQ(view.GetError(), FlverViewError::StringOutOfRange) << n - c.offset;
        }
    }
}

TEST(FlverFileView, EveryCountZeroGivesEmptyTablesAt128) {
    const std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::FlverDescription());
    FlverFileView view;
    ASSERT_TRUE(view.Init(image.data(), image.size()));
    // Tables without records take no room, so the starts all stay together at the end of the
    // 128-byte header.
    for (zk_uint32 start : {view.DummyTable(), view.MaterialTable(), view.BoneTable(), view.MeshTable(),
                            view.FaceSetTable(), view.VertexBufferTable(), view.LayoutTable(), view.TextureTable(),
                            view.StreamParamTable(), view.BoneRangeTable()})
        EXPECT_EQ(start, 128u);
    EXPECT_EQ(view.BytesPerIndex(), 2u);
}

TEST(FlverFileView, VersionRulesForFaceSetsAndVertexDataSizes) {
    // 0x20008: 16-byte face sets, data size from the buffer record (larger than size x count).
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver(0x20008);
    // Three 12-byte vertices need 36 bytes. Four extra bytes make 40, which tells a size read from
    // the record apart from one worked out as size x count.
    d.vertexBuffers[0].data.assign(3 * 12 + 4, 1);
    std::vector<std::uint8_t> image = ZKTest::WriteFlver(d);
    FlverFileView view;
    ASSERT_TRUE(view.Init(image.data(), image.size()));
    EXPECT_EQ(view.FaceSetRecordSize(), 16u);
    EXPECT_EQ(view.VertexBufferTable() - view.FaceSetTable(), 16u);
    EXPECT_EQ(view.VertexBuffer(0).dataSize, 40u);
    // A 16-byte record ends before offsets 0x10 and 0x14, where 32-byte records hold the data size
    // and first index. The size comes from the count instead, 3 x 2 = 6 bytes, and the draw starts
    // at 0.
    EXPECT_EQ(view.FaceSet(0).indexDataSize, 6u);
    EXPECT_EQ(view.FaceSet(0).firstIndex, 0u);

    // Below 0x20008 the size is vertex size x count.
    d.version = 0x20007;
    image = ZKTest::WriteFlver(d);
    ASSERT_TRUE(view.Init(image.data(), image.size()));
    EXPECT_EQ(view.VertexBuffer(0).dataSize, 36u);

    // 0x20009: 32-byte face sets with their own size and first-index fields.
    d = ZKTest::MakeSimpleFlver(0x20009);
    d.faceSets[0].indices = {0, 1, 2, 0, 1, 2};
    image = ZKTest::WriteFlver(d);
    FlverFileView nine;
    ASSERT_TRUE(nine.Init(image.data(), image.size()));
    // Draw the second half: three indices from index 3.
    Put32(image, nine.FaceSetTable() + 0x08, 3);
    // Three indices from index 3 end at 6, exactly the number stored, so this is the last start
    // that fits; 4 + 3 = 7 below does not.
    Put32(image, nine.FaceSetTable() + 0x14, 3);
    ASSERT_TRUE(nine.Init(image.data(), image.size()));
    EXPECT_EQ(nine.FaceSetRecordSize(), 32u);
    EXPECT_EQ(nine.VertexBufferTable() - nine.FaceSetTable(), 32u);
    EXPECT_EQ(nine.FaceSet(0).indexDataSize, 12u);
    EXPECT_EQ(nine.FaceSet(0).firstIndex, 3u);
    // A first index that runs the draw past its data is refused.
    Put32(image, nine.FaceSetTable() + 0x14, 4);
    EXPECT_FALSE(nine.Init(image.data(), image.size()));
}

TEST(FlverFileView, SharedBuffersKeepTheirSourceIndexAndZeroOffsetsStayZero) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    // An empty name is written as offset 0, which stands for no string: its length reads 0 rather
    // than the header bytes being taken as text.
    d.materials[0].name.clear();
    const std::vector<std::uint8_t> image = ZKTest::WriteFlver(d);
    FlverFileView view;
    ASSERT_TRUE(view.Init(image.data(), image.size()));
    const Flver::FLVER2_VERTEX_BUFFER_ST shared = view.VertexBuffer(3);
    EXPECT_NE(shared.flags & Flver::kFlverBufferShared, 0u);
    // For a shared buffer, field1C names the source buffer and field18 the first vertex taken from
    // it.
    EXPECT_EQ(shared.field1C, 1u);
    EXPECT_EQ(shared.field18, 2u);
    EXPECT_EQ(view.Material(0).nameOffset, 0u);
    EXPECT_EQ(view.StringLength(0), 0u);
    EXPECT_EQ(view.Material(0).extensionOffset, 0u);
    EXPECT_EQ(view.BytesAt(0, nullptr), nullptr);
    zk_size_t remaining = 0;
    ASSERT_NE(view.BytesAt(view.Material(1).extensionOffset, &remaining), nullptr);
    EXPECT_GE(remaining, 8u);
    // Bone names and texture paths read back.
    std::vector<zk_wchar> name(view.StringLength(view.Bone(1).nameOffset) + 1);
    view.CopyString(view.Bone(1).nameOffset, name.data());
    EXPECT_EQ(std::u16string(name.data()), u"Spine");
}

TEST(FlverFileView, TextureRecordsAndTheTablesAfterThemAgreeAtEveryVersion) {
    // At 0x20003 stepping and locating use one record size, so the stream parameters after the
    // texture table are found where they were written.
    for (std::uint32_t version : {0x20002u, 0x20003u, 0x20004u}) {
        const std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeRichFlver(version));
        FlverFileView view;
        ASSERT_TRUE(view.Init(image.data(), image.size())) << std::hex << version;
        EXPECT_EQ(view.TextureRecordSize(), version < 0x20003 ? 16u : 32u);
        // Three textures take 48 bytes at 0x20002 and 96 from 0x20003 on. If stepping and locating
        // used different sizes, the values read below would come from the wrong place.
        EXPECT_EQ(view.StreamParamTable() - view.TextureTable(), 3 * view.TextureRecordSize());
        const Flver::FLVER2_STREAM_PARAM_ST p = view.StreamParam(0);
        EXPECT_EQ(p.first[0], 2.0f) << std::hex << version;
        EXPECT_EQ(p.second[0], 0.5f) << std::hex << version;
        std::vector<zk_wchar> path(view.StringLength(view.Texture(2).pathOffset) + 1);
        view.CopyString(view.Texture(2).pathOffset, path.data());
        EXPECT_EQ(std::u16string(path.data()), u"skin_a.tga");
    }
}

TEST(FlverFileView, BoneRangesAddressTheMeshBoneArray) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    d.useBoneRanges = true;
    // The range starts at the second entry of the mesh's bone array and covers one bone, so the
    // mesh's bone 0 comes from array entry 1.
    d.meshes[1].rangeFirst = 1;
    const std::vector<std::uint8_t> image = ZKTest::WriteFlver(d);
    FlverFileView view;
    ASSERT_TRUE(view.Init(image.data(), image.size()));
    ASSERT_EQ(view.MeshBoneCount(1), 1u);
    EXPECT_EQ(view.MeshBoneIndex(1, 0), 1u);
}

}  // namespace FlverFileViewTest
