// The morph transfer of a face part: the vertex writes over explicit bytes, the moves it records,
// and a head part driven the way its face-generation controller drives it, with real face binders
// through the game's resource manager and jobs on the face generation manager's thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgFlverTransformer.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/AppFgVertexMoveInfo.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppFgFlverTransformerTest {

using Layout = AppFgFlverTransformer::MeshLayout;
using Bytes = ZKTest::Bytes;

// Builds a layout member with its first field at 0. The cases below show the pairs in use: type 22
// at semantic 0 is the short position, type 2 the float position, 19 at semantic 3 the normal, 19
// at semantic 10 the colour, and 21 at semantic 5 with index 1 the second texture set.
FlverLayoutMember Member(zk_uint32 offset, zk_uint32 type, zk_uint32 semantic, zk_uint32 index = 0) {
    return FlverLayoutMember{0, offset, type, semantic, index};
}

// The 16-bit word is loaded unsigned and reinterpreted as signed, so the bytes 00 D0 give 0xD000,
// which reads back as -12288.
zk_int16 ShortAt(const zk_uint8* p) { return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(p)); }

// The word's bits are copied into the float with memcpy, so the value is exact and needs neither
// an aligned pointer nor a type-punning cast.
float FloatAt(const zk_uint8* p) {
    const zk_uint32 word = ZKUT::LoadLittleEndian32(p);
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// A vertex map parsed from the writer's bytes.
std::unique_ptr<FaceGenFlv2Tri> Map(const ZKTest::F2trSpec& spec) {
    // The written bytes are local and are gone when the map is returned, so callers use the map
    // after its source has been freed. A failed parse is reported by a non-fatal check and the map
    // still comes back.
    auto map = std::make_unique<FaceGenFlv2Tri>(ZKKR::GetFallbackHeap());
    const Bytes bytes = ZKTest::WriteF2tr(spec);
    EXPECT_TRUE(map->Parse(bytes.data(), bytes.size()));
    return map;
}

// The scale puts 4.0 at 32768, one past the top of a signed short, so it is held at 32767, while
// -4.0 lands exactly on -32768. 0.0001 becomes 0.8192 and truncates to 0; -0.0001 also gives 0,
// where rounding down would give -1. NaN has no place in the range and becomes 0.
TEST(AppFgFlverTransformerMath, ShortPositionsAreTheCoordinateTimes8192TruncatedAndHeldInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, zk_int16> cases[] = {
        {0.125f, 1024},  {-1.5f, -12288}, {0.5f, 4096},    {-0.25f, -2048}, {0.0001f, 0},      {-0.0001f, 0},
        {3.9999f, 32767}, {4.0f, 32767},  {-4.0f, -32768}, {-4.5f, -32768}, {inf, 32767},      {-inf, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(AppFgFlverTransformer::ToShortPosition(value), expected) << value;
}

// A layout is accepted when position, normal and colour are present at index 0 and their bytes end
// inside the vertex. In the 16-byte cases a short position at 11 ends at 17 (three shorts), a
// float position at 6 ends at 18 and a colour at 13 ends at 17, so those three are refused. Offset
// 0x10000 is accepted because its low 16 bits are 0.
TEST(AppFgFlverTransformerMath, ALayoutNeedsPositionNormalAndColourInsideTheVertex) {
    struct Case {
        const char* what;
        std::vector<FlverLayoutMember> members;
        zk_uint32 vertexSize;
        bool found;
        bool secondUv;
    };
    const Case cases[] = {
        {"short position", {Member(0, 22, 0), Member(8, 19, 3), Member(12, 19, 10)}, 16, true, false},
        {"float position, second texture set",
         {Member(0, 2, 0), Member(12, 19, 3), Member(16, 19, 10), Member(20, 21, 5, 1)}, 24, true, true},
        {"no colour", {Member(0, 2, 0), Member(12, 19, 3)}, 16, false, false},
        {"index 1 is not the position", {Member(0, 2, 0, 1), Member(12, 19, 3), Member(16, 19, 10)}, 20, false, false},
        {"short position past the vertex", {Member(11, 22, 0), Member(0, 19, 3), Member(4, 19, 10)}, 16, false, false},
        {"float position past the vertex", {Member(6, 2, 0), Member(0, 19, 3), Member(8, 19, 10)}, 16, false, false},
        {"colour past the vertex", {Member(0, 22, 0), Member(8, 19, 3), Member(13, 19, 10)}, 16, false, false},
        {"offset high bits are not the offset", {Member(0x10000, 22, 0), Member(8, 19, 3), Member(12, 19, 10)}, 16,
         true, false},
    };
    for (const Case& c : cases) {
        // A fresh layout per case keeps one case's result out of the next. The refused cases rely
        // on it too, since they also expect secondUv to be false.
        Layout layout;
        EXPECT_EQ(AppFgFlverTransformer::ReadLayoutMembers(c.members.data(), static_cast<zk_uint32>(c.members.size()),
                                                           c.vertexSize, layout),
                  c.found)
            << c.what;
        EXPECT_EQ(layout.secondUv, c.secondUv) << c.what;
    }
    // The first member of a semantic is the one used.
    const FlverLayoutMember twice[] = {Member(4, 2, 0), Member(0, 2, 0), Member(16, 19, 3), Member(20, 19, 10)};
    Layout layout;
    // The list is deliberately out of offset order: the first position member sits at 4 and the
    // second at 0. Reading 4 shows that list order decides, not the lowest offset. 4 plus 12 bytes
    // of floats is 16, where the normal begins.
    ASSERT_TRUE(AppFgFlverTransformer::ReadLayoutMembers(twice, 4, 24, layout));
    EXPECT_EQ(layout.positionOffset, 4u);
    EXPECT_EQ(layout.colourOffset, 20u);
}

// Five vertices of 16 bytes: short position at 0, normal at 8, colour at 12.
class MorphVertexWriteTest : public ::testing::Test {
protected:
    static constexpr zk_uint32 kSize = 16;
    // Sets up the inputs of the vertex writes. secondUv, head and positionOffset keep their
    // defaults, so a test that needs the second set or the normals switches them on itself.
    void SetUp() override {
        layout.vertexSize = kSize;
        layout.vertexCount = 5;
        layout.positionType = AppFgFlverTransformer::kTypeShortPosition;
        layout.normalOffset = 8;
        layout.colourOffset = 12;
        ZKTest::F2trSpec spec;
        // One map entry per mesh vertex: vertex 0 takes FaceGen vertex 0, vertex 1 has none,
        // vertex 2 takes 1, vertex 3 names 3, which is past the three supplied, and vertex 4 takes
        // 2.
        spec.meshes = {{{0, 0xFFFF, 1, 3, 2}}};
        map = Map(spec);
        // 0x11 is the filler that Untouched looks for, so a stray write shows up as a changed
        // byte.
        bytes.assign(5 * kSize, 0x11);
        // Byte 15 is the last of the four colour bytes at offset 12, the alpha. 0xFF there marks a
        // vertex of the second texture set, so vertex 2 alone carries it.
        for (zk_uint32 v = 0; v < 5; ++v) bytes[v * kSize + 15] = 0x80;
        bytes[2 * kSize + 15] = 0xFF;
    }
    const zk_uint8* Vertex(zk_uint32 v) const { return bytes.data() + v * kSize; }
    // Checks the half-open byte range from..to of one vertex against the filler. Ranges that reach
    // byte 15 fail while the alphas are 0x80 or 0xFF, so callers stop at 12 or 15 unless they
    // refilled the bytes first.
    bool Untouched(zk_uint32 v, zk_uint32 from, zk_uint32 to) const {
        for (zk_uint32 i = from; i < to; ++i)
            if (Vertex(v)[i] != 0x11) return false;
        return true;
    }

    Layout layout;
    std::unique_ptr<FaceGenFlv2Tri> map;
    Bytes bytes;
    // Three FaceGen vertices; the map's entry 3 names none of them.
    const float positions[9] = {0.125f, -1.5f, -0.25f, 4.5f, -5.0f, 0.0f, 0.5f, -0.25f, 1.0f};
    // Four bytes per FaceGen vertex, copied as one packed normal. Mesh vertex 4 maps to FaceGen
    // vertex 2 and so takes the bytes from index 8.
    const zk_uint8 normals[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
};

// Covers the three reasons a vertex is left alone, plus the two that move. Vertex 4 maps to
// FaceGen vertex 2, so x 0.5 gives 4096 and z 1.0 gives 8192; the sign of z is kept here, because
// the writer stores positions as they are given.
TEST_F(MorphVertexWriteTest, EachVertexTakesItsMappedPositionUnlessItHasNoneOrBelongsToTheSecondSet) {
    layout.secondUv = true;
    layout.head = true;
    AppFgFlverTransformer::WriteMeshVertices(bytes.data(), bytes.size(), layout, *map, positions, normals, 3);
    EXPECT_EQ(ShortAt(Vertex(0)), 1024);
    EXPECT_EQ(ShortAt(Vertex(0) + 2), -12288);
    EXPECT_EQ(ShortAt(Vertex(0) + 4), -2048);
    EXPECT_EQ(std::memcmp(Vertex(0) + 8, normals, 4), 0) << "the head takes the packed normal";
    EXPECT_TRUE(Untouched(1, 0, 12)) << "0xFFFF keeps the vertex";
    EXPECT_TRUE(Untouched(2, 0, 12)) << "alpha 0xFF: the second set's vertex";
    EXPECT_TRUE(Untouched(3, 0, 12)) << "the entry names no vertex of the job";
    EXPECT_EQ(ShortAt(Vertex(4)), 4096);
    EXPECT_EQ(ShortAt(Vertex(4) + 4), 8192);
    EXPECT_EQ(std::memcmp(Vertex(4) + 8, normals + 8, 4), 0);
    for (zk_uint32 v = 0; v < 5; ++v) EXPECT_EQ(Vertex(v)[15], v == 2 ? 0xFF : 0x80) << "colours stay";
}

// Vertex 2 still has alpha 0xFF, but with secondUv off that no longer holds it back: it takes
// FaceGen vertex 1, whose 4.5 and -5.0 both fall outside the short range.
TEST_F(MorphVertexWriteTest, WithoutASecondSetEveryMappedVertexMovesAndOnlyTheHeadTakesNormals) {
    AppFgFlverTransformer::WriteMeshVertices(bytes.data(), bytes.size(), layout, *map, positions, normals, 3);
    EXPECT_EQ(ShortAt(Vertex(2)), 32767) << "4.5 is held at the top of the range";
    EXPECT_EQ(ShortAt(Vertex(2) + 2), -32768);
    EXPECT_EQ(ShortAt(Vertex(2) + 4), 0);
    // The range starts at 6, right after the three shorts, so this also shows that the two bytes
    // between the position and the normal are not written.
    EXPECT_TRUE(Untouched(2, 6, 12)) << "not the head: no normal";

    // Float positions; the bytes end inside vertex 4, which is not written.
    bytes.assign(5 * kSize, 0x11);
    layout.positionType = 2;
    // A float position fills bytes 0 to 11, so the normal and colour offsets are moved to 12 to
    // keep them clear of it.
    layout.normalOffset = 12;
    layout.colourOffset = 12;
    // 79 bytes are passed, one short of five whole vertices. The position of vertex 4 would still
    // fit, at bytes 64 to 75, yet the vertex is skipped as a whole: the bound is tested against
    // the full vertex size, not the member being written.
    AppFgFlverTransformer::WriteMeshVertices(bytes.data(), 4 * kSize + 15, layout, *map, positions, normals, 3);
    EXPECT_EQ(FloatAt(Vertex(0)), 0.125f);
    EXPECT_EQ(FloatAt(Vertex(0) + 4), -1.5f);
    EXPECT_EQ(FloatAt(Vertex(0) + 8), -0.25f);
    EXPECT_TRUE(Untouched(4, 0, 16));
}

// The layout claims five vertices but 48 bytes hold three, so the byte count wins: vertices 0 to 2
// get 0xFF while 3 and 4 keep 0x80. The last check shows that the other 15 bytes of a vertex are
// left as they were.
TEST_F(MorphVertexWriteTest, TheSecondCopyGivesEveryVertexAlpha0xFFWithinItsBytes) {
    AppFgFlverTransformer::SetSecondCopyAlpha(bytes.data(), 3 * kSize, layout);
    for (zk_uint32 v = 0; v < 5; ++v) EXPECT_EQ(Vertex(v)[15], v < 3 ? 0xFF : 0x80) << v;
    EXPECT_TRUE(Untouched(0, 0, 15));
}

// A move is the vertex's position relative to a recorded point, with z negated back first. Vertex
// 0 at (2, 4, -8) and point (1, 2, 3) give 2 - 1 = 1, 4 - 2 = 2 and 8 - 3 = 5. Set 1 is spread
// over two lists that are joined in order, and points and moves stay parallel arrays.
TEST(AppFgVertexMoveInfoTest, MovesAreRecordedPerSetAndSetsFiveAndAboveAreIgnored) {
    ZKTest::F2trSpec spec;
    spec.meshes = {{{0}}};
    // The last number of a point is the vertex it follows. With two positions supplied, 7 is past
    // the end and -1 is negative, so both points are dropped and neither leaves a gap in the
    // arrays.
    spec.pointSets = {{1, {{1.0f, 2.0f, 3.0f, 0}, {0.5f, 0.5f, 0.5f, 7}, {0.0f, 0.0f, 0.0f, -1}}},
                      {5, {{9.0f, 9.0f, 9.0f, 0}}},
                      {1, {{0.0f, 1.0f, 0.0f, 1}}}};
    const std::unique_ptr<FaceGenFlv2Tri> map = Map(spec);
    const float positions[6] = {2.0f, 4.0f, -8.0f, 1.0f, 1.0f, 1.0f};
    ZKTest::CountingAllocator heap;
    {
        // The inner scope ends the recorder's life before the allocator's live count is checked,
        // so storage that outlived it would be reported. Sets start out null and come into being
        // when a point is recorded for them.
        AppFgVertexMoveInfo moves(&heap);
        for (zk_uint32 s = 0; s < AppFgVertexMoveInfo::kMoveSetCount; ++s) EXPECT_EQ(moves.GetSet(s), nullptr);
        moves.RecordPoints(*map, positions, 2);
        const AppFgVertexMoveInfo::MoveSet* set = moves.GetSet(1);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(moves.GetSet(5), nullptr);
        for (zk_uint32 s : {0u, 2u, 3u, 4u}) EXPECT_EQ(moves.GetSet(s), nullptr) << s;
        // Points naming no vertex of the positions are skipped; the second list follows.
        ASSERT_EQ(set->points.size(), 2u);
        ASSERT_EQ(set->moves.size(), 2u);
        EXPECT_EQ(set->points[0].x, 1.0f);
        EXPECT_EQ(set->moves[0].x, 1.0f);
        EXPECT_EQ(set->moves[0].y, 2.0f);
        EXPECT_EQ(set->moves[0].z, 5.0f) << "-P.z - z";
        EXPECT_EQ(set->points[1].y, 1.0f);
        EXPECT_EQ(set->moves[1].y, 0.0f);
        EXPECT_EQ(set->moves[1].z, -1.0f);

        const zk_size_t capacity = set->points.capacity();
        moves.Clear();
        // Clearing empties the set but keeps the same object, so after a first recording a
        // non-null set does not mean that it holds moves; the array size has to be read as well.
        ASSERT_EQ(moves.GetSet(1), set);
        EXPECT_EQ(set->points.size(), 0u);
        EXPECT_EQ(set->moves.size(), 0u);
        EXPECT_EQ(set->points.capacity(), capacity) << "the storage stays";
    }
    EXPECT_EQ(heap.live, 0);
}

// Two textures of the same size and format on the headless device.
class MorphTextureCopyTest : public GraphicsTestSupport::GraphicsDeviceTest {};

// The copy reports its outcome rather than a plain yes or no: a missing texture on either side is
// nothing to copy, which differs from a copy that should be tried again.
TEST_F(MorphTextureCopyTest, LevelZeroOfTheCompressedTextureBecomesTheGeneratedOnes) {
    Texture2D compressed(nullptr);
    Texture2D generated(nullptr);
    ASSERT_TRUE(compressed.Create(8, 8, 0, 1));
    ASSERT_TRUE(generated.Create(8, 8, 0, 1));
    IDirect3DTexture9* source = compressed.GetTexture2D()->GetNativeTexture();
    IDirect3DTexture9* target = generated.GetTexture2D()->GetNativeTexture();
    D3DLOCKED_RECT locked{};
    ASSERT_GE(source->LockRect(0, &locked, nullptr, 0), 0);
    // Blocks are four texels high, so a level 8 texels high has 8 / 4 = 2 rows of blocks, and the
    // pitch spans one such row.
    const zk_size_t bytes = static_cast<zk_size_t>(locked.Pitch) * 2;  // two block rows
    // Because 7 is odd, the pattern takes 256 different values before it repeats, so a shifted or
    // repeated stretch would not compare equal.
    for (zk_size_t i = 0; i < bytes; ++i) static_cast<zk_uint8*>(locked.pBits)[i] = static_cast<zk_uint8>(i * 7 + 1);
    source->UnlockRect(0);

    EXPECT_EQ(AppFgFlverTransformer::CopyTextureLevel(&compressed, &generated),
              AppFgFlverTransformer::CopyResult::kCopied);
    ASSERT_GE(target->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), 0);
    for (zk_size_t i = 0; i < bytes; ++i)
        ASSERT_EQ(static_cast<const zk_uint8*>(locked.pBits)[i], static_cast<zk_uint8>(i * 7 + 1)) << i;
    target->UnlockRect(0);

    // Create is not called on this one, so there is no device texture behind the object, and the
    // copy has to notice that before it locks anything.
    Texture2D empty(nullptr);
    EXPECT_EQ(AppFgFlverTransformer::CopyTextureLevel(&empty, &generated),
              AppFgFlverTransformer::CopyResult::kNothingToCopy);
    EXPECT_EQ(AppFgFlverTransformer::CopyTextureLevel(&compressed, nullptr),
              AppFgFlverTransformer::CopyResult::kNothingToCopy);
    for (Texture2D* texture : {&compressed, &generated}) texture->Empty();
}

// ---- A head part with real face binders --------------------------------------------------

using GameTestSupport::GameTest;
using Entries = std::vector<std::pair<std::string, Bytes>>;

constexpr zk_uint32 kShortSize = 16;  // mesh 0: short position 0, normal 8, colour 12
constexpr zk_uint32 kFloatSize = 24;  // mesh 1: float position 0, normal 12, colour 16, second UV 20

// Mesh 0 (5 vertices, short positions), mesh 1 (3 vertices, float positions, a second texture set)
// and mesh 2 (2 vertices, no colour member, so never morphed), each with its own buffer.
ZKTest::FlverDescription HeadModel() {
    // Layout, buffer, face set and mesh with the same index belong together, so buffer i alone
    // decides how mesh i is morphed.
    ZKTest::FlverDescription d;
    ZKTest::FlverMaterialDesc material;
    material.name = u"Face";
    material.definitionPath = u"Face.mtd";
    d.materials.push_back(material);
    d.layouts.push_back({{0, 0, 22, 0, 0}, {0, 8, 19, 3, 0}, {0, 12, 19, 10, 0}});
    d.layouts.push_back({{0, 0, 2, 0, 0}, {0, 12, 19, 3, 0}, {0, 16, 19, 10, 0}, {0, 20, 21, 5, 1}});
    d.layouts.push_back({{0, 0, 2, 0, 0}, {0, 12, 19, 3, 0}});
    // The third size is a 12-byte float position plus a 4-byte normal, which leaves no room for a
    // colour.
    const zk_uint32 sizes[3] = {kShortSize, kFloatSize, 16};
    const zk_uint32 counts[3] = {5, 3, 2};
    for (zk_uint32 i = 0; i < 3; ++i) {
        ZKTest::FlverVertexBufferDesc buffer;
        buffer.layoutIndex = i;
        buffer.vertexSize = sizes[i];
        buffer.vertexCount = counts[i];
        buffer.data.assign(sizes[i] * counts[i], 0x11);
        d.vertexBuffers.push_back(buffer);
        ZKTest::FlverFaceSetDesc faces;
        // The indices stay at 0 and 1 so that they are valid even for mesh 2, which has two
        // vertices.
        faces.indices = {0, 1, 1};
        d.faceSets.push_back(faces);
        ZKTest::FlverMeshDesc mesh;
        mesh.faceSets = {i};
        mesh.vertexBuffers = {i};
        d.meshes.push_back(mesh);
    }
    // Colour alphas: vertex 2 of mesh 0 belongs to the second texture set.
    for (zk_uint32 v = 0; v < 5; ++v) d.vertexBuffers[0].data[v * kShortSize + 15] = v == 2 ? 0xFF : 0x80;
    // The colour of this layout starts at 16, so its alpha is byte 19. 0x80 on all three vertices
    // means that none is held back as the second set's.
    for (zk_uint32 v = 0; v < 3; ++v) d.vertexBuffers[1].data[v * kFloatSize + 19] = 0x80;
    return d;
}

// The part's FaceGen binder: its mesh, one shape mode, the vertex map and the mean image.
Entries PartFaceGenFiles() {
    // Builds inputs whose results can be worked out by hand. The order of the returned entries
    // matters: a later test replaces the vertex map by its index, 2.
    ZKTest::FaceGenTriSpec tri;
    // z is given with the opposite sign to the one expected in the vertex buffers, because the
    // geometry job negates it: 0.25 here is written as -0.25, which is -2048 as a short.
    tri.vertices = {{0.125f, -1.5f, 0.25f}, {4.5f, -5.0f, 0.0f}, {0.5f, -0.25f, -1.0f}, {1, 1, 1}};
    tri.triangles = {{0, 1, 2}, {0, 2, 3}};
    ZKTest::FaceGenEgmSpec egm;
    egm.vertexCount = 4;
    // The mode has 4 vertices times 3 coordinates, 12 deltas, all zero. Whatever coefficient the
    // face gives it, the computed shape stays that of the mesh above.
    egm.symmetric.push_back({1.0f, std::vector<zk_int16>(12, 0)});
    ZKTest::F2trSpec map;
    // Mesh 0 covers the special entries: 0xFFFF for no vertex, and 99, which is past the four
    // FaceGen vertices. Mesh 1 runs in reverse, so a writer that ignored the map would put vertex
    // 0's position in the wrong place.
    map.meshes = {{{0, 0xFFFF, 2, 99, 1}}, {{2, 1, 0}}, {{0, 1}}};
    // One point at the origin following vertex 0, so the recorded move equals that vertex's
    // coordinates once z is negated back.
    map.pointSets = {{0, {{0.0f, 0.0f, 0.0f, 0}}}};
    // Two by two pixels of three bytes each make the 12 bytes.
    const Bytes bmp = ZKTest::WriteFaceGenBmp(2, 2, Bytes(12, 100));
    return {{"FG_1001_M_FG.tri", ZKTest::WriteFaceGenTri(tri)},
            {"FG_1001_M_FG.egm", ZKTest::WriteFaceGenEgm(egm)},
            {"FG_1001_M_FG.flver2tri", ZKTest::WriteF2tr(map)},
            {"FG_1001_M_1_d.bmp", bmp}};
}

// Put over a buffer's own device buffer: its next `failures` locks fail; it counts the locks
// still held. The headless device's buffer locks nest and never fail on their own.
class FailingLockBuffer final : public IDirect3DVertexBuffer9 {
public:
    // Over buffer's device buffer; buffer holds the only reference to it.
    static FailingLockBuffer* Over(ZKGR::ZKVertexBuffer* buffer) {
        if (buffer == nullptr || buffer->GetNative() == nullptr) return nullptr;
        // The constructor takes its own reference to the inner buffer before Attach swaps the
        // pointer, so the inner buffer outlives the swap. Releasing the creation reference
        // afterwards leaves the wrapper's life to the vertex buffer; the returned pointer is
        // borrowed and good only while that buffer keeps it.
        auto* over = new FailingLockBuffer(buffer->GetNative());
        buffer->Attach(over);
        over->Release();
        return over;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The count is copied first because the member no longer exists after delete this.
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return m_inner->GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return m_inner->GetType(); }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        // A refused lock uses up one failure, does not reach the inner buffer and does not count
        // as held, so the caller must not unlock it.
        if (failures > 0) {
            --failures;
            if (data != nullptr) *data = nullptr;
            return D3DERR_INVALIDCALL;
        }
        const HRESULT result = m_inner->Lock(offset, size, data, flags);
        if (result >= 0) ++held;
        return result;
    }
    HRESULT Unlock() override {
        // Lowered without a check, so an unlock that has no matching lock drives the count below
        // zero and shows up in the tests.
        --held;
        return m_inner->Unlock();
    }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override { return m_inner->GetDesc(desc); }

    // Set by a test before a frame. A value back at 0 afterwards proves that the code under test
    // did try to lock this buffer.
    int failures = 0;
    int held = 0;

private:
    explicit FailingLockBuffer(IDirect3DVertexBuffer9* inner) : m_inner(inner) { m_inner->AddRef(); }
    ~FailingLockBuffer() override { m_inner->Release(); }

    IDirect3DVertexBuffer9* m_inner;
    ULONG m_references = 1;
};

// Runs a head part in a started game with a headless device. The fixture owns the device, the
// flver factory, one reference to the face and one to each requested binder; tests borrow those
// pointers, while their own part and transformer go out of scope before TearDown takes the device
// away.
class HeadMorphTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_NE(Start(0xFFC01FF7), nullptr);
        manager = FaceGenManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        // The counting allocator is installed before the device is made, so that buffers created
        // from here on are counted and the check at the end of TearDown can find one that was not
        // given back.
        ZKTest::UseGraphicsAllocator(&graphicsHeap);
        device = ZKTest::MakeDrawDevice(&graphicsHeap, ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        SetDrawSystem(&draw);
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        // Installed before a binder is loaded, since the head model's flver is built through the
        // installed factory.
        AppFlverResourceFactory::Install(factory.get());
        face = FaceGenParameter::Create(GetGlobalHeapAllocator());
        ASSERT_NE(face, nullptr);
        face->AddRef();
    }
    void TearDown() override {
        ZKUT::DropRef(face);
        for (AppFgResource*& resource : resources) ZKUT::DropRef(resource);
        // The installed pointer is cleared before the factory is destroyed, so the global does not
        // point at a dead object in between.
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        // The texture jobs' textures wait in the draw system's deferred list; they hold device
        // textures, so they go before the device does.
        draw.EndFrame();
        SetDrawSystem(nullptr);
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
        // Holds only after the parts, binders, deferred textures and device are gone, which is why
        // it comes this late.
        EXPECT_EQ(graphicsHeap.live, 0) << "every copied buffer went back";
        GameTest::TearDown();
    }
    // A binder requested from the game's resource manager, not yet loaded.
    AppFgResource* Request(const std::u16string& name) {
        AppFgResource* resource =
            AppFgResource::Create(GetGlobalHeapAllocator(), ZKKR::GetFallbackHeap(), ZKKR::GetDefaultHeap());
        if (resource == nullptr) return nullptr;
        resource->AddRef();
        // Stored before the load is attempted, so TearDown drops the reference even when the load
        // fails and null is returned.
        resources.push_back(resource);
        if (!resource->Load(name.c_str()) || resource->GetResourceObject() == nullptr) return nullptr;
        return resource;
    }
    // Stands in for the end of a load: it hands the binder's bytes straight to the resource
    // object. Calling it apart from Request lets a test look at the time between request and
    // arrival.
    static bool Arrive(AppFgResource* resource, const Entries& entries) {
        const Bytes bytes = ZKTest::WriteFaceBinder(entries);
        return resource->GetResourceObject()->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    AppFgResource* Loaded(const std::u16string& name, const Entries& entries) {
        AppFgResource* resource = Request(name);
        return resource != nullptr && Arrive(resource, entries) ? resource : nullptr;
    }
    static Entries Textures(const std::string& binder, const std::vector<std::string>& names) {
        std::vector<ZKTest::TpfEntrySpec> specs;
        for (const std::string& name : names) specs.push_back(ZKTest::MakeTpfEntry(name, ZKTest::kTpfType2D, 32));
        return {{binder + ".tpf", ZKTest::WriteTpf(specs)}};
    }
    // The head part: its own vertex copy, a second copy and a generated texture.
    bool MakeHead(AppFgFlver& part) {
        // The model binder carries its texture under the name FG_1001_M_1_d, the same stem as the
        // mean image in PartFaceGenFiles that the texture job is later expected to use.
        Entries model = Textures("FG_1001_M", {"FG_1001_M_1_d"});
        model.push_back({"FG_1001_M.flv", ZKTest::WriteFlver(HeadModel())});
        AppFgResource* resource = Loaded(u"FG_1001_M", model);
        AppFgResource* shared = Loaded(u"FG_1001_M_1", Textures("FG_1001_M_1", {"FG_1001_M_1_n"}));
        if (resource == nullptr || shared == nullptr) return false;
        AppFgFlverSetup setup;
        setup.modelResource = resource;
        setup.partName = u"FG_1001_M";
        setup.headResource = shared;
        // These three settings choose the paths the transformer takes: its own copy is what gets
        // morphed, the second copy gives it a second step per mesh, and the generated texture is
        // the target of the texture job's result.
        setup.ownVertexCopy = 1;
        setup.generatedTexture = 1;
        setup.secondVertexCopy = 1;
        part.Init(setup);
        // Both binders have already arrived, so a single update is enough to make the part ready.
        part.Update(0.0f);
        return part.IsReady();
    }
    // Level 0 of a DXT1 texture, every block row.
    static Bytes Level0(Texture2D* texture) {
        IDirect3DTexture9* native = texture != nullptr && texture->GetTexture2D() != nullptr
                                        ? texture->GetTexture2D()->GetNativeTexture()
                                        : nullptr;
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        // A null texture, a failed description or a failed lock gives an empty result. Tests rely
        // on this: a level that the transformer left locked would read back empty and not compare
        // equal.
        if (native == nullptr || native->GetLevelDesc(0, &desc) < 0 ||
            native->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) < 0)
            return {};
        const auto* bits = static_cast<const zk_uint8*>(locked.pBits);
        // The height is rounded up to whole blocks of four texels: 256 gives 64 rows, and a height
        // of 1 still gives one. The bytes are copied before the unlock ends the pointer's life.
        Bytes bytes(bits, bits + static_cast<zk_size_t>(locked.Pitch) * ((desc.Height + 3) / 4));
        native->UnlockRect(0);
        return bytes;
    }
    static Bytes Read(ZKGR::ZKVertexBuffer* buffer) {
        Bytes bytes(buffer != nullptr ? buffer->GetByteSize() : 0);
        void* locked = nullptr;
        // Goes through the buffer's current device buffer, including a FailingLockBuffer put over
        // it. With failures pending this read would use one up and return nothing, so tests read
        // while the count is 0.
        if (buffer == nullptr || buffer->GetNative()->Lock(0, 0, &locked, D3DLOCK_READONLY) < 0) return {};
        std::memcpy(bytes.data(), locked, bytes.size());
        buffer->GetNative()->Unlock();
        return bytes;
    }

    FaceGenManager* manager = nullptr;
    FaceGenParameter* face = nullptr;
    ZKTest::CountingAllocator graphicsHeap;
    TextureTestSupport::FakeDrawSystem draw;
    ZKGR::ZKDrawDevice* device = nullptr;
    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    // One reference is held per entry and dropped in TearDown.
    std::vector<AppFgResource*> resources;
};

// Follows one complete cycle: bind, wait for the binders, start the jobs, run them, then apply the
// results over several frames. The order is positions, second copies, geometry back to idle, and
// then the texture, so the costly writes do not share a frame.
TEST_F(HeadMorphTest, EachMeshTakesItsPositionsInOneFrameAndItsSecondCopyInTheNext) {
    AppFgFlver part(GetGlobalHeapAllocator());
    ASSERT_TRUE(MakeHead(part));
    AppFgResource* faceGen = Loaded(u"FG_1001_M_FG", PartFaceGenFiles());
    // One texture mode per TS coefficient of the face.
    ZKTest::FaceGenEgtSpec egt;
    egt.rows = 1;
    egt.columns = 1;
    egt.symmetric.assign(50, {1.0f, {1, 2, 3}});
    // Only requested, so its resource object exists but has no content until Arrive is called
    // further down.
    AppFgResource* faceWide = Request(u"FaceGen_FG");
    AppFgResource* tattoo = Loaded(u"FG_6001_M", {});
    ASSERT_TRUE(faceGen != nullptr && faceWide != nullptr && tattoo != nullptr);

    AppFgFlverTransformer transformer(manager->GetJobAllocator());
    // The part's binder, the face and the part are required. The face-wide and tattoo binders are
    // optional, as the next tests bind without them.
    EXPECT_FALSE(transformer.Bind(nullptr, faceWide, tattoo, face, &part, true));
    EXPECT_FALSE(transformer.Bind(faceGen, faceWide, tattoo, nullptr, &part, true));
    EXPECT_FALSE(transformer.Bind(faceGen, faceWide, tattoo, face, nullptr, true));
    ASSERT_TRUE(transformer.Bind(faceGen, faceWide, tattoo, face, &part, true));
    transformer.Update(0.016f);
    EXPECT_FALSE(transformer.IsStarted()) << "waits for the face-wide binder";
    ASSERT_TRUE(Arrive(faceWide, {{"FaceGen_FG.egt", ZKTest::WriteFaceGenEgt(egt)}}));
    transformer.Update(0.016f);
    ASSERT_TRUE(transformer.IsStarted());
    FaceGenGeometry* geometry = transformer.GetGeometryJob();
    FaceGenTexture* texture = transformer.GetTextureJob();
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(texture, nullptr);
    const FaceGenSam* partSet = faceGen->GetResourceObject()->GetFaceModelSet();
    EXPECT_EQ(texture->GetMeanImage(), partSet->FindMeanImage(u"FG_1001_M_1_d.bmp"));
    EXPECT_NE(texture->GetMeanImage(), nullptr);
    EXPECT_EQ(texture->GetModelSet(), faceWide->GetResourceObject()->GetFaceModelSet());
    EXPECT_EQ(texture->GetWidth(), 256u);
    // Done means that no job is under way, not that a result was applied. It is true before
    // posting as well, so a caller has to post first and wait afterwards.
    EXPECT_TRUE(transformer.IsDone()) << "nothing posted yet";

    // The controller posts both jobs; Finalize joins the thread after it ran the geometry. The
    // thread steps texture jobs only while the manager is held, so the texture's steps are taken
    // here, as the thread would take them, once the thread has gone.
    manager->PostGeometryJob(geometry);
    manager->PostTextureJob(texture);
    // Holds however far the thread has got, because results are applied by Update on this thread
    // and it has not been called since posting.
    EXPECT_FALSE(transformer.IsDone());
    manager->Finalize();
    ASSERT_EQ(geometry->GetState(), FaceGenGeometry::kComputed);
    // The limit of eight steps turns a job that never finishes into a failed check instead of an
    // endless loop.
    for (int step = 0; step < 8 && texture->GetState() != FaceGenTexture::kStateFinished; ++step) texture->Step();
    ASSERT_EQ(texture->GetState(), FaceGenTexture::kStateFinished);
    const Bytes result = Level0(texture->GetCompressedTexture());
    const Bytes generatedBefore = Level0(part.GetTexture());
    ASSERT_EQ(result.size(), generatedBefore.size());
    ASSERT_FALSE(result.empty());
    // The result must differ from the texture's present content, otherwise the equality at the end
    // would hold without a copy.
    ASSERT_NE(result, generatedBefore);

    ZKGR::ZKVertexBuffer* head = part.GetMorphTarget(0, 0);
    ZKGR::ZKVertexBuffer* floats = part.GetMorphTarget(1, 0);
    const Bytes unmorphed = Read(part.GetMorphTarget(2, 0));
    const Bytes before = Read(head);
    ASSERT_EQ(before.size(), 5 * kShortSize);

    // Frame 1: the positions of every morphed mesh; the unmorphed mesh is done at once.
    transformer.Update(0.016f);
    EXPECT_EQ(geometry->GetState(), FaceGenGeometry::kBeingApplied);
    EXPECT_TRUE(transformer.IsApplying());
    EXPECT_TRUE(transformer.IsPositionWritten(0) && transformer.IsPositionWritten(1));
    EXPECT_FALSE(transformer.IsCopyDone(0) || transformer.IsCopyDone(1));
    EXPECT_TRUE(transformer.IsPositionWritten(2) && transformer.IsCopyDone(2));
    const Bytes written = Read(head);
    const zk_uint8* v = written.data();
    EXPECT_EQ(ShortAt(v), 1024);
    EXPECT_EQ(ShortAt(v + 2), -12288);
    EXPECT_EQ(ShortAt(v + 4), -2048) << "the job negates z";
    EXPECT_EQ(std::memcmp(v + 8, geometry->GetPackedNormals(), 4), 0);
    // Vertex 1 has the entry 0xFFFF, vertex 2 has alpha 0xFF and vertex 3 names 99, so all 16
    // bytes of these three are expected to stay.
    for (zk_uint32 kept : {1u, 2u, 3u})
        EXPECT_EQ(std::memcmp(v + kept * kShortSize, before.data() + kept * kShortSize, kShortSize), 0) << kept;
    EXPECT_EQ(ShortAt(v + 4 * kShortSize), 32767);
    EXPECT_EQ(ShortAt(v + 4 * kShortSize + 2), -32768);
    const Bytes moved = Read(floats);
    // Mesh 1's map is reversed: its vertex 0 takes FaceGen vertex 2, with x 0.5 and z -1.0 negated
    // to 1.0, and its vertex 2 takes FaceGen vertex 0, whose y is -1.5.
    EXPECT_EQ(FloatAt(moved.data()), 0.5f);
    EXPECT_EQ(FloatAt(moved.data() + 8), 1.0f);
    EXPECT_EQ(FloatAt(moved.data() + 2 * kFloatSize + 4), -1.5f);
    EXPECT_EQ(Read(part.GetMorphTarget(2, 0)), unmorphed);
    EXPECT_EQ(Read(part.GetSecondTarget(0)), before) << "the second copy waits for the next frame";
    EXPECT_EQ(texture->GetState(), FaceGenTexture::kStateFinished) << "no texture in a frame of vertex writes";

    // Frame 2: the second copies, every vertex with alpha 0xFF.
    transformer.Update(0.016f);
    EXPECT_TRUE(transformer.IsCopyDone(0) && transformer.IsCopyDone(1));
    Bytes second = Read(part.GetSecondTarget(0));
    for (zk_uint32 k = 0; k < 5; ++k) {
        EXPECT_EQ(second[k * kShortSize + 15], 0xFF) << k;
        // The alpha is put back to the morphed copy's value after it was checked, so the whole
        // buffers can be compared and a difference anywhere else would show.
        second[k * kShortSize + 15] = written[k * kShortSize + 15];
    }
    EXPECT_EQ(second, written);

    // Frame 3 finds every mesh done; the texture waits for a frame of its own.
    transformer.Update(0.016f);
    EXPECT_EQ(geometry->GetState(), FaceGenGeometry::kIdle);
    EXPECT_FALSE(transformer.IsApplying());
    EXPECT_EQ(texture->GetState(), FaceGenTexture::kStateFinished);
    // The state is set by hand to reach the countdown, then returned to finished, because the copy
    // tested next starts from there.
    texture->SetState(FaceGenTexture::kStateBaked);
    transformer.Update(0.016f);
    EXPECT_EQ(texture->GetCountdown(), -1) << "a baked texture counts its frames down";
    texture->SetState(FaceGenTexture::kStateFinished);

    // The generated texture is locked elsewhere: the copy stays pending in state 7.
    IDirect3DTexture9* generated = part.GetTexture()->GetTexture2D()->GetNativeTexture();
    IDirect3DTexture9* compressed = texture->GetCompressedTexture()->GetTexture2D()->GetNativeTexture();
    D3DLOCKED_RECT held{};
    // A level that is already locked cannot be locked again, so the test's own lock makes the
    // transformer's attempt fail.
    ASSERT_EQ(generated->LockRect(0, &held, nullptr, 0), D3D_OK);
    transformer.Update(0.016f);
    generated->UnlockRect(0);
    EXPECT_EQ(texture->GetState(), FaceGenTexture::kStateCopying);
    EXPECT_TRUE(transformer.IsTextureCopyPending());
    EXPECT_FALSE(transformer.IsDone());
    EXPECT_EQ(Level0(part.GetTexture()), generatedBefore);
    // Next frame the result is locked elsewhere: tried again, and the generated texture let go.
    ASSERT_EQ(compressed->LockRect(0, &held, nullptr, D3DLOCK_READONLY), D3D_OK);
    transformer.Update(0.016f);
    compressed->UnlockRect(0);
    EXPECT_EQ(texture->GetState(), FaceGenTexture::kStateCopying);
    EXPECT_TRUE(transformer.IsTextureCopyPending());
    // Reading the texture needs a lock of its own, so this equality also proves that the failed
    // attempt unlocked the generated texture.
    EXPECT_EQ(Level0(part.GetTexture()), generatedBefore);
    // Then level 0 of the generated texture takes the job's compressed result.
    transformer.Update(0.016f);
    EXPECT_EQ(texture->GetState(), FaceGenTexture::kStateIdle);
    EXPECT_FALSE(transformer.IsTextureCopyPending());
    EXPECT_TRUE(transformer.IsDone());
    EXPECT_EQ(Level0(part.GetTexture()), result);

    // The controller records the moves, then lets the jobs go.
    AppFgVertexMoveInfo moves(GetGlobalHeapAllocator());
    // Recording reads positions from the geometry job, so it has to come before ReleaseJobs. The
    // job holds z as -0.25, and negating it back against a point at 0 gives 0.25.
    moves.Record(*faceGen->GetResourceObject()->GetVertexMap(), transformer);
    ASSERT_NE(moves.GetSet(0), nullptr);
    ASSERT_EQ(moves.GetSet(0)->moves.size(), 1u);
    EXPECT_EQ(moves.GetSet(0)->moves[0].x, 0.125f);
    EXPECT_EQ(moves.GetSet(0)->moves[0].z, 0.25f);
    transformer.ReleaseJobs();
    EXPECT_FALSE(transformer.IsStarted());
    EXPECT_EQ(transformer.GetGeometryJob(), nullptr);
    EXPECT_EQ(manager->GetLiveGeometryJobCount(), 0u);
    EXPECT_EQ(manager->GetLiveTextureJobCount(), 0u);
}

// A failed lock may cost a mesh a frame but must not lose its step, stop the other meshes or leave
// another buffer locked. The bits per mesh are what make the retry possible: a bit is set once the
// work is really done.
TEST_F(HeadMorphTest, AMeshWhoseBufferCannotBeLockedIsTriedAgainNextFrame) {
    AppFgFlver part(GetGlobalHeapAllocator());
    ASSERT_TRUE(MakeHead(part));
    AppFgResource* faceGen = Loaded(u"FG_1001_M_FG", PartFaceGenFiles());
    ASSERT_NE(faceGen, nullptr);
    AppFgFlverTransformer transformer(manager->GetJobAllocator());
    // Without a face-wide binder there is nothing left to wait for, so the first update already
    // creates the geometry job.
    ASSERT_TRUE(transformer.Bind(faceGen, nullptr, nullptr, face, &part, true));
    transformer.Update(0.016f);
    FaceGenGeometry* geometry = transformer.GetGeometryJob();
    ASSERT_NE(geometry, nullptr);
    geometry->Request();
    geometry->Run();  // the thread's step; nothing was posted to the thread
    // Both wrappers go over mesh 0's buffers; mesh 1 keeps its own and serves as the undisturbed
    // comparison.
    FailingLockBuffer* morph = FailingLockBuffer::Over(part.GetMorphTarget(0, 0));
    FailingLockBuffer* second = FailingLockBuffer::Over(part.GetSecondTarget(0));
    ASSERT_TRUE(morph != nullptr && second != nullptr);
    const Bytes before = Read(part.GetMorphTarget(0, 0));
    // Runs one update with the given number of refused locks. Requiring both counts to be 0
    // afterwards shows that the expected locks were really attempted, so a frame that skipped the
    // buffer could not pass as a handled failure.
    auto frame = [&](int morphFailures, int secondFailures) {
        morph->failures = morphFailures;
        second->failures = secondFailures;
        transformer.Update(0.016f);
        EXPECT_EQ(morph->failures, 0);
        EXPECT_EQ(second->failures, 0);
        EXPECT_EQ(morph->held, 0) << "every lock taken was let go";
        EXPECT_EQ(second->held, 0);
    };

    // Mesh 0's buffer cannot be locked: its bit stays clear; mesh 1 takes its positions.
    frame(1, 0);
    EXPECT_FALSE(transformer.IsPositionWritten(0));
    EXPECT_TRUE(transformer.IsPositionWritten(1));
    EXPECT_EQ(Read(part.GetMorphTarget(0, 0)), before);
    // The next frame writes mesh 0; its second copy cannot lock the second buffer, then the
    // morphed one (after the second buffer was locked), and is done in the frame after.
    frame(0, 0);
    EXPECT_TRUE(transformer.IsPositionWritten(0));
    // Mesh 1 finishes its copy in the frame in which mesh 0 first gets its positions, so the
    // meshes advance independently of each other.
    EXPECT_TRUE(transformer.IsCopyDone(1));
    const Bytes written = Read(part.GetMorphTarget(0, 0));
    EXPECT_EQ(ShortAt(written.data()), 1024);
    frame(0, 1);
    EXPECT_FALSE(transformer.IsCopyDone(0));
    // The second buffer is locked first here and the morphed one is then refused. The held check
    // inside frame catches a return that forgets to unlock the second buffer.
    frame(1, 0);
    EXPECT_FALSE(transformer.IsCopyDone(0));
    EXPECT_EQ(Read(part.GetSecondTarget(0)), before);
    frame(0, 0);
    EXPECT_TRUE(transformer.IsCopyDone(0));
    const Bytes copied = Read(part.GetSecondTarget(0));
    ASSERT_EQ(copied.size(), written.size());
    // Only the first 12 bytes are compared, because the alpha at byte 15 is raised to 0xFF in the
    // second copy.
    EXPECT_EQ(std::memcmp(copied.data(), written.data(), 12), 0) << "vertex 0's position and normal";
    // The last copy and the return to idle fall in different frames: a further update has to find
    // every mesh done before the job is let go.
    EXPECT_EQ(geometry->GetState(), FaceGenGeometry::kBeingApplied);
    frame(0, 0);
    EXPECT_EQ(geometry->GetState(), FaceGenGeometry::kIdle);
    EXPECT_TRUE(transformer.IsDone());
}

TEST_F(HeadMorphTest, WithoutAVertexCopyTheModelsSharedBufferIsMorphedAtEachMeshsOwnVertices) {
    // Buffer 1 holds mesh 1's two vertices inside buffer 0's data, after mesh 0's three.
    ZKTest::FlverDescription d = HeadModel();
    d.layouts.resize(1);
    d.vertexBuffers.resize(2);
    // The count drops to 3 but the data still holds five vertices, 80 bytes; vertices 3 and 4 now
    // serve as mesh 1's.
    d.vertexBuffers[0].vertexCount = 3;
    // Replaced by a fresh description so that it carries no data of its own and refers to buffer 0
    // instead.
    d.vertexBuffers[1] = ZKTest::FlverVertexBufferDesc();
    d.vertexBuffers[1].vertexSize = kShortSize;
    d.vertexBuffers[1].vertexCount = 2;
    d.vertexBuffers[1].sharedSource = 0;
    d.vertexBuffers[1].sharedFirstVertex = 3;
    d.meshes.resize(2);
    AppFgResource* model = Loaded(u"FG_2001_M", {{"FG_2001_M.flv", ZKTest::WriteFlver(d)}});
    Entries files = PartFaceGenFiles();
    ZKTest::F2trSpec map;
    map.meshes = {{{0, 1, 0xFFFF}}, {{1, 0}}};
    // Index 2 is the vertex map in PartFaceGenFiles. Mesh 1's entries are the reverse of mesh 0's
    // first two, so the two meshes leave different values at their vertices.
    files[2] = {"FG_2001_M_FG.flver2tri", ZKTest::WriteF2tr(map)};
    AppFgResource* faceGen = Loaded(u"FG_2001_M_FG", files);
    ASSERT_TRUE(model != nullptr && faceGen != nullptr);
    AppFgFlver part(GetGlobalHeapAllocator());
    AppFgFlverSetup setup;
    setup.modelResource = model;
    setup.partName = u"FG_2001_M";
    part.Init(setup);
    part.Update(0.0f);
    ASSERT_TRUE(part.IsReady());
    ZKGR::ZKVertexBuffer* shared = part.GetMorphTarget(0, 0);
    // Both meshes get the same buffer, so the write for mesh 1 has to start at its first vertex,
    // 3, which is byte 48.
    ASSERT_EQ(part.GetMorphTarget(1, 0), shared);
    const Bytes before = Read(shared);
    ASSERT_EQ(before.size(), 5 * kShortSize);

    AppFgFlverTransformer transformer(manager->GetJobAllocator());
    // The last argument says whether the part is the head. It is false here, which keeps the
    // normals at bytes 8 to 11 unchanged.
    ASSERT_TRUE(transformer.Bind(faceGen, nullptr, nullptr, face, &part, false));
    transformer.Update(0.016f);
    ASSERT_NE(transformer.GetGeometryJob(), nullptr);
    EXPECT_EQ(transformer.GetTextureJob(), nullptr) << "only with a face-wide model set";
    FaceGenGeometry* geometry = transformer.GetGeometryJob();
    geometry->Request();
    geometry->Run();  // the thread's step; nothing was posted to the thread
    transformer.Update(0.016f);
    const Bytes written = Read(shared);
    EXPECT_EQ(ShortAt(written.data()), 1024) << "mesh 0's vertex 0 takes FaceGen vertex 0";
    EXPECT_EQ(ShortAt(written.data() + kShortSize), 32767);
    EXPECT_EQ(std::memcmp(written.data() + 2 * kShortSize, before.data() + 2 * kShortSize, kShortSize), 0);
    // FaceGen vertex 1 with x 4.5 goes to buffer vertex 3, and FaceGen vertex 0 to buffer vertex
    // 4. Had mesh 1 been written from the start of the buffer, it would have overwritten mesh 0's
    // vertices 0 and 1 with the values swapped.
    EXPECT_EQ(ShortAt(written.data() + 3 * kShortSize), 32767) << "mesh 1's vertex 0, after mesh 0's";
    EXPECT_EQ(ShortAt(written.data() + 4 * kShortSize), 1024);
    EXPECT_EQ(std::memcmp(written.data() + 8, before.data() + 8, 4), 0) << "only the head takes normals";

    // No second copy: each mesh's second step is done in the next frame without a write.
    transformer.Update(0.016f);
    EXPECT_TRUE(transformer.IsCopyDone(0) && transformer.IsCopyDone(1));
    EXPECT_EQ(Read(shared), written);
    transformer.Update(0.016f);
    EXPECT_EQ(geometry->GetState(), FaceGenGeometry::kIdle);
    EXPECT_TRUE(transformer.IsDone());
}

}  // namespace AppFgFlverTransformerTest
