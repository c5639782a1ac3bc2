#include <gtest/gtest.h>

#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"

namespace FaceGenFlv2TriTest {

ZKTest::F2trSpec TwoMeshes(zk_uint16 version) {
    ZKTest::F2trSpec spec;
    spec.version = version;
    spec.meshes = {{{4, 0xFFFF, 2}}, {{9}}};
    spec.pointSets = {{3, {{1.0f, 2.0f, 3.0f, 17}, {-1.0f, 0.5f, 0.0f, 5}}}};
    return spec;
}

TEST(FaceGenFlv2TriTest, ReadsBothTablesFromVersion2) {
    ZKTest::CappedAllocator heap;
    const ZKTest::Bytes file = ZKTest::WriteF2tr(TwoMeshes(2));
    FaceGenFlv2Tri map(&heap);
    ASSERT_TRUE(map.Parse(file.data(), file.size()));
    EXPECT_EQ(map.GetVersion(), 2);
    EXPECT_EQ(map.GetMeshCount(), 2u);
    EXPECT_EQ(map.GetMeshVertexCount(0), 3u);
    EXPECT_EQ(map.GetIndex(0, 0), 4);
    EXPECT_EQ(map.GetIndex(0, 1), FaceGenFlv2Tri::kNoVertex);
    EXPECT_EQ(map.GetIndex(1, 0), 9);
    // Beyond a mesh or the table: no counterpart.
    EXPECT_EQ(map.GetIndex(0, 3), FaceGenFlv2Tri::kNoVertex);
    EXPECT_EQ(map.GetIndex(2, 0), FaceGenFlv2Tri::kNoVertex);
    ASSERT_EQ(map.GetPointSetCount(), 1u);
    EXPECT_EQ(map.GetMoveSet(0), 3);
    FaceGenFlv2Tri::Point point{};
    ASSERT_TRUE(map.GetPoint(0, 1, point));
    EXPECT_EQ(point.x, -1.0f);
    EXPECT_EQ(point.y, 0.5f);
    EXPECT_EQ(point.vertex, 5);
    EXPECT_FALSE(map.GetPoint(0, 2, point));
    EXPECT_FALSE(map.GetPoint(1, 0, point));

    // Version 1 has no table 2, whatever the count field holds.
    ZKTest::Bytes v1 = ZKTest::WriteF2tr(TwoMeshes(1));
    v1[16] = 5;
    ASSERT_TRUE(map.Parse(v1.data(), v1.size()));
    EXPECT_EQ(map.GetPointSetCount(), 0u);
    EXPECT_EQ(map.GetIndex(0, 2), 2);
}

TEST(FaceGenFlv2TriTest, RefusesHeadersAndOffsetsOutsideTheFile) {
    ZKTest::CappedAllocator heap;
    const ZKTest::Bytes good = ZKTest::WriteF2tr(TwoMeshes(2));
    auto patched = [&](zk_size_t at, zk_uint8 value) {
        ZKTest::Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const zk_size_t table2 = 20 + 12 * 2;
    const ZKTest::Bytes cases[] = {
        ZKTest::Bytes(good.begin(), good.begin() + 19),
        patched(0, 'X'),
        patched(4, 1),
        patched(12, 0x40),              // table 1 past the end
        patched(16, 0x40),              // table 2 past the end
        patched(20 + 4 + 3, 0x10),      // mesh 0's index list far away
        patched(20 + 8, 0xFF),          // mesh 0 longer than the file
        patched(table2 + 8, 0xFF),      // the point set longer than the file
        ZKTest::Bytes(good.begin(), good.end() - 1),  // last point cut
    };
    for (const ZKTest::Bytes& bytes : cases) {
        FaceGenFlv2Tri map(&heap);
        EXPECT_FALSE(map.Parse(bytes.data(), bytes.size()));
        EXPECT_FALSE(map.IsLoaded());
        EXPECT_EQ(map.GetMeshCount(), 0u);
    }
    // The first word of each table entry is never read: pointing far outside the file fails
    // nothing, and the lookups answer as before.
    ZKTest::Bytes unread = good;
    for (zk_size_t at : {zk_size_t(20), zk_size_t(20 + 12), table2}) {
        for (zk_size_t i = 0; i < 4; ++i) unread[at + i] = 0xFF;
    }
    FaceGenFlv2Tri map(&heap);
    ASSERT_TRUE(map.Parse(unread.data(), unread.size()));
    EXPECT_EQ(map.GetIndex(1, 0), 9);
    EXPECT_EQ(map.GetPointCount(0), 2u);
}

TEST(FaceGenFlv2TriTest, LoadTakesTheFirstVertexMapEntryOfAnyCase) {
    ZKTest::CappedAllocator heap;
    ZKTest::F2trSpec second = TwoMeshes(2);
    second.meshes[0].indices[0] = 77;
    const ZKTest::Bytes binder = ZKTest::WriteFaceBinder({{"face.flv", {1, 2, 3}},
                                                          {"face.FLVER2TRI", ZKTest::WriteF2tr(TwoMeshes(2))},
                                                          {"other.flver2tri", ZKTest::WriteF2tr(second)}});
    BinderMemoryReader reader(&heap);
    ASSERT_TRUE(reader.Open(binder.data(), static_cast<zk_uint32>(binder.size())));
    FaceGenFlv2Tri map(&heap);
    ASSERT_TRUE(map.Load(reader));
    EXPECT_EQ(map.GetIndex(0, 0), 4);

    const ZKTest::Bytes without = ZKTest::WriteFaceBinder({{"face.flv", {1}}, {"face.flver", {1}}});
    ASSERT_TRUE(reader.Open(without.data(), static_cast<zk_uint32>(without.size())));
    EXPECT_FALSE(map.Load(reader));

    const ZKTest::Bytes broken = ZKTest::WriteFaceBinder({{"a.flver2tri", {'F', '2', 'T', 'R'}}});
    ASSERT_TRUE(reader.Open(broken.data(), static_cast<zk_uint32>(broken.size())));
    EXPECT_FALSE(map.Load(reader));
    EXPECT_FALSE(map.IsLoaded());

    // A deflated map parses; one stated longer than it inflates is not parsed at all, though its
    // tables would lie inside the stated size.
    const ZKTest::Bytes packed = ZKTest::WriteFaceBinderWithShortEntry({{"a.flver2tri", ZKTest::WriteF2tr(TwoMeshes(2))}}, 1);
    ASSERT_TRUE(reader.Open(packed.data(), static_cast<zk_uint32>(packed.size())));
    EXPECT_TRUE(map.Load(reader));
    const ZKTest::Bytes cut = ZKTest::WriteFaceBinderWithShortEntry({{"a.flver2tri", ZKTest::WriteF2tr(TwoMeshes(2))}}, 0);
    ASSERT_TRUE(reader.Open(cut.data(), static_cast<zk_uint32>(cut.size())));
    EXPECT_FALSE(map.Load(reader));
    EXPECT_FALSE(map.IsLoaded());
}

}  // namespace FaceGenFlv2TriTest
