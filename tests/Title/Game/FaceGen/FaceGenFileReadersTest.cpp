/*
 * Feeds face-generation files built in memory to the EGM, EGT, TRI and CTL readers and checks both
 * the parsed data and the ways a read can fail. Each test fills a spec, has a fixture writer turn
 * it into bytes, then often cuts those bytes short or patches a count before reading them. Failed
 * reads are checked for what they leave behind, since the output keeps what was read up to the
 * failure. The allocation tests swap in a small heap through SetFaceGenAllocator, a global setting
 * that they set back to null while that heap still exists.
 */
#include "Title/Source/Game/FaceGen/FaceGenFileReaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/FaceGenWriters.h"
#include "Title/Source/Game/FaceGen/FaceGenBufferReader.h"

namespace {

using ZKTest::Bytes;

// The string takes its length from the list and not from a terminator, so a terminator kept by
// mistake would make a comparison with a literal fail. Wide works the same way.
std::string Narrow(const FaceGenLabel& label) { return std::string(label.narrow.begin(), label.narrow.end()); }
std::u16string Wide(const FaceGenLabel& label) { return std::u16string(label.wide.begin(), label.wide.end()); }

// Two vertices take six stored values per mode, x, y and z for each vertex in turn. The asymmetric
// mode holds both ends of the 16-bit range, to show that the scaling is done in floating point.
ZKTest::FaceGenEgmSpec TwoVertexEgm() {
    ZKTest::FaceGenEgmSpec spec;
    spec.vertexCount = 2;
    spec.basisId = 77;
    spec.symmetric.push_back({0.25f, {1000, -4, 8, 0, 1, 2}});
    spec.asymmetric.push_back({0.5f, {-32768, 2, 0, 0, 0, 32767}});
    return spec;
}

// Position 5 is the first zero of the version in "FREGM002". A byte up to '0' (0x30) passes there
// under a signed comparison, so 0x90, which is -112, passes while 0x31 does not. The letters get
// no such leeway: a zero byte at position 3 or a lower-case 'f' at position 0 is refused.
TEST(FaceGenBufferReaderTest, TheVersionDigitAcceptsZeroAndAnyByteBelowIt) {
    struct Case {
        zk_size_t position;
        zk_uint8 byte;
        bool opens;
    } cases[] = {
        {5, 0x28, true}, {5, '0', true}, {5, 0x00, true}, {5, 0x90, true},  // 0x90 is negative as a signed byte
        {5, 0x31, false}, {3, 0x00, false}, {7, '3', false}, {0, 'f', false},
    };
    for (const Case& c : cases) {
        // An empty spec has no modes, so the read succeeds as soon as the header is accepted and
        // the result depends on the patched byte alone.
        Bytes file = ZKTest::WriteFaceGenEgm({});
        file[c.position] = c.byte;
        zk_uint32 basis = 0;
        FaceGenList<FaceGenEgmMode> symmetric, asymmetric;
        EXPECT_EQ(ReadEgmFile(file.data(), file.size(), basis, symmetric, asymmetric), c.opens)
            << "byte " << c.position << " = " << int(c.byte);
    }
}

TEST(FaceGenBufferReaderTest, ReadsStayInsideTheBlockAndCloseDetaches) {
    const Bytes file = {'F', 'R', 'E', 'G', 'M', '0', '0', '2', 1, 2, 3};
    FaceGenBufferReader reader("FREGM002");
    EXPECT_FALSE(reader.Read(nullptr, 1, 0)) << "no block attached";
    // Seven bytes cannot hold the eight of the magic.
    EXPECT_FALSE(reader.Open(file.data(), 7));
    // Opening consumes the magic, which leaves the three bytes 1, 2, 3 for the reads below.
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    zk_uint8 out[4] = {9, 9, 9, 9};
    // Two times two asks for four bytes with three left. The refusal must also leave the position
    // alone, or the next two reads would not find their bytes.
    EXPECT_FALSE(reader.Read(out, 2, 2));
    EXPECT_EQ(out[0], 9) << "a failed read copies nothing";
    // This skips the byte 1, which is why the next read starts with 2 and ends exactly at the end
    // of the block.
    EXPECT_TRUE(reader.Read(nullptr, 1, 1)) << "a null destination still advances";
    EXPECT_TRUE(reader.Read(out, 1, 2));
    EXPECT_EQ(out[0], 2);
    EXPECT_TRUE(reader.AtEnd());
    // 2^62 times 4 is 2^64, which wraps to 0 in 64 bits. Zero bytes would fit even at the end of
    // the block, so the overflow has to be caught before the product is compared with what is
    // left.
    EXPECT_FALSE(reader.Read(out, 0x4000000000000000ull, 4)) << "a byte count that overflows is refused";
    reader.Close();
    // Even a read of zero bytes fails once no block is attached, the same answer as before the
    // first Open.
    EXPECT_FALSE(reader.Read(nullptr, 0, 0));
}

TEST(FaceGenEgmReaderTest, ModesAreTheStoredValuesTimesTheScale) {
    const Bytes file = ZKTest::WriteFaceGenEgm(TwoVertexEgm());
    FaceGenEgmData data;
    ASSERT_TRUE(ReadEgmFile(file.data(), file.size(), data));
    EXPECT_EQ(data.basisId, 77u);
    ASSERT_EQ(data.symmetricModes.size(), 1u);
    ASSERT_EQ(data.asymmetricModes.size(), 1u);
    ASSERT_EQ(data.symmetricModes[0].offsets.size(), 2u);
    // Stored 1000 times 0.25 is 250, and the second vertex's z is 2 times 0.25. The asymmetric
    // mode uses its own scale: -32768 times 0.5 is -16384.
    EXPECT_FLOAT_EQ(data.symmetricModes[0].offsets[0].x, 250.0f);
    EXPECT_FLOAT_EQ(data.symmetricModes[0].offsets[0].y, -1.0f);
    EXPECT_FLOAT_EQ(data.symmetricModes[0].offsets[1].z, 0.5f);
    EXPECT_FLOAT_EQ(data.asymmetricModes[0].offsets[0].x, -16384.0f);
    EXPECT_FLOAT_EQ(data.asymmetricModes[0].offsets[1].z, 16383.5f);
}

TEST(FaceGenEgmReaderTest, NoModesSucceedsWhateverFollowsTheHeader) {
    ZKTest::FaceGenEgmSpec spec;
    // The vertex count sizes nothing by itself: with zero modes, 1000 vertices need no bytes, and
    // the three stray bytes after the header are ignored.
    spec.vertexCount = 1000;
    spec.basisId = 5;
    Bytes file = ZKTest::WriteFaceGenEgm(spec);
    file.insert(file.end(), {1, 2, 3});
    FaceGenEgmData data;
    EXPECT_TRUE(ReadEgmFile(file.data(), file.size(), data));
    EXPECT_EQ(data.basisId, 5u);
    EXPECT_TRUE(data.symmetricModes.empty());
    EXPECT_TRUE(data.asymmetricModes.empty());
}

// The same output object goes through the first two reads. A size of 63 ends one byte inside the
// 64-byte header; the next read gets the whole header but lacks the last byte of the asymmetric
// mode.
TEST(FaceGenEgmReaderTest, ShortHeadersTruncatedBodiesAndImpossibleCountsFail) {
    const Bytes file = ZKTest::WriteFaceGenEgm(TwoVertexEgm());
    FaceGenEgmData data;
    EXPECT_FALSE(ReadEgmFile(file.data(), 63, data));
    EXPECT_FALSE(ReadEgmFile(file.data(), file.size() - 1, data));
    EXPECT_EQ(data.basisId, 77u) << "what was read before the failure stays";
    EXPECT_TRUE(data.asymmetricModes.empty()) << "modes whose bytes are not all there are not sized";

    // The count has to be weighed against the bytes present before a list is sized from it,
    // otherwise a patched header could ask for billions of modes.
    Bytes huge = file;
    ZKTest::PatchU32(huge, 12, 0xFFFFFFFFu);  // S
    FaceGenEgmData refused;
    EXPECT_FALSE(ReadEgmFile(huge.data(), huge.size(), refused));
    EXPECT_TRUE(refused.symmetricModes.empty()) << "a count that cannot fit sizes nothing";
    // 2^30 vertices at six bytes each come to over six billion bytes per mode, more than 32 bits
    // can count, so the size has to be worked out in a wider type.
    Bytes wide = file;
    ZKTest::PatchU32(wide, 8, 0x40000000u);  // V
    EXPECT_FALSE(ReadEgmFile(wide.data(), wide.size(), refused));
    EXPECT_FALSE(ReadEgmFile(nullptr, 100, refused));
}

// A plane has 2 x 3 = 6 bytes and a mode three planes, 18 bytes in all. Byte i holds i - 9, so an
// element's value tells its place: plane 1, element 5 is byte 11 and reads 2.
TEST(FaceGenEgtReaderTest, ModesHoldThreePlanesOfSignedBytes) {
    ZKTest::FaceGenEgtSpec spec;
    spec.rows = 2;
    spec.columns = 3;
    spec.basisId = 12;
    std::vector<zk_int8> planes(18);
    for (int i = 0; i < 18; ++i) planes[i] = static_cast<zk_int8>(i - 9);
    spec.symmetric.push_back({0.5f, planes});
    spec.asymmetric.push_back({2.0f, std::vector<zk_int8>(18, 127)});
    const Bytes file = ZKTest::WriteFaceGenEgt(spec);
    FaceGenEgtData data;
    ASSERT_TRUE(ReadEgtFile(file.data(), file.size(), data));
    EXPECT_EQ(data.basisId, 12u);
    ASSERT_EQ(data.symmetricModes.size(), 1u);
    const FaceGenEgtMode& mode = data.symmetricModes[0];
    EXPECT_EQ(mode.rows, 2u);
    EXPECT_EQ(mode.columns, 3u);
    EXPECT_EQ(mode.rowGap, 0u);
    // The scale is kept beside the bytes and not multiplied in, unlike in an EGM mode. That is why
    // the asymmetric plane still reads 127 although its scale is 2.
    EXPECT_FLOAT_EQ(mode.scale, 0.5f);
    ASSERT_NE(mode.GetPlane(2), nullptr);
    EXPECT_EQ(mode.GetPlane(0)[0], -9);
    EXPECT_EQ(mode.GetPlane(1)[5], 2);
    EXPECT_EQ(mode.GetPlane(2)[5], 8);
    EXPECT_EQ(mode.GetPlane(3), nullptr);
    ASSERT_EQ(data.asymmetricModes.size(), 1u);
    EXPECT_EQ(data.asymmetricModes[0].GetPlane(2)[0], 127);

    EXPECT_FALSE(ReadEgtFile(file.data(), file.size() - 1, data));
    // Rows times columns comes close to 2^64 here, and the three planes push it past 64 bits, so a
    // plain product cannot be relied on to show that the mode does not fit.
    Bytes huge = file;
    ZKTest::PatchU32(huge, 8, 0xFFFFFFFFu);   // rows
    ZKTest::PatchU32(huge, 12, 0xFFFFFFFFu);  // columns
    FaceGenEgtData refused;
    EXPECT_FALSE(ReadEgtFile(huge.data(), huge.size(), refused));
    EXPECT_TRUE(refused.symmetricModes.empty());
}

// The counts depend on each other. The stat morphs name 2 + 1 vertices, exactly the three extra
// ones, and the diff morph has 12 values for the four base vertices. There are three texture
// coordinates, fewer than the base vertices, so the faces need texture indices of their own.
// Change one list and the others have to follow.
ZKTest::FaceGenTriSpec SquareTri() {
    ZKTest::FaceGenTriSpec spec;
    spec.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    spec.extraVertices = {{0, 0, 1}, {1, 0, 1}, {5, 5, 5}};
    spec.triangles = {{0, 1, 2}};
    spec.quads = {{0, 1, 3, 2}};
    spec.labelledVertices = {{1, u"Nose"}, {2, u""}};
    spec.surfacePoints = {{0, {0.25f, 0.5f, 0.25f}, u"Cheek"}};
    spec.hasTexture = true;
    spec.texCoords = {{0, 0}, {1, 0}, {0, 1}};
    spec.triangleTexIndices = {{0, 1, 2}};
    spec.quadTexIndices = {{0, 1, 2, 1}};
    spec.diffMorphs = {{u"Smile", 0.5f, {2, 4, 6, 0, 0, 0, 0, 0, 0, -2, -4, -6}}};
    spec.statMorphs = {{u"Blink", {0, 1}}, {u"Brow", {3}}};
    return spec;
}

TEST(FaceGenTriReaderTest, ReadsTheMeshLabelsTexturesAndMorphs) {
    for (bool wide : {false, true}) {
        ZKTest::FaceGenTriSpec spec = SquareTri();
        spec.wideLabels = wide;
        const Bytes file = ZKTest::WriteFaceGenTri(spec);
        FaceGenTriData data;
        ASSERT_TRUE(ReadTriFile(file.data(), file.size(), data)) << wide;
        // The extra vertices follow the four base vertices in one list, so the third extra one,
        // (5, 5, 5), is at index 6.
        ASSERT_EQ(data.vertices.size(), 7u);
        EXPECT_FLOAT_EQ(data.vertices[6].x, 5.0f);
        ASSERT_EQ(data.triangles.size(), 1u);
        EXPECT_EQ(data.triangles[0].indices[2], 2u);
        ASSERT_EQ(data.quads.size(), 1u);
        EXPECT_EQ(data.quads[0].indices[2], 3u);
        ASSERT_EQ(data.labelledVertices.size(), 2u);
        EXPECT_EQ(data.labelledVertices[0].vertexIndex, 1u);
        EXPECT_EQ(data.labelledVertices[0].label.isWide, wide ? 1 : 0);
        if (wide) {
            EXPECT_EQ(Wide(data.labelledVertices[0].label), u"Nose") << "the terminator is not kept";
            EXPECT_TRUE(data.labelledVertices[0].label.narrow.empty());
        } else {
            EXPECT_EQ(Narrow(data.labelledVertices[0].label), "Nose");
            EXPECT_TRUE(data.labelledVertices[0].label.wide.empty());
        }
        // L = 1: an empty label that still consumed its one character, so what follows reads.
        EXPECT_TRUE(data.labelledVertices[1].label.narrow.empty() && data.labelledVertices[1].label.wide.empty());
        ASSERT_EQ(data.surfacePoints.size(), 1u);
        EXPECT_FLOAT_EQ(data.surfacePoints[0].coordinates[1], 0.5f);
        ASSERT_EQ(data.textureCoordinates.size(), 3u);
        EXPECT_FLOAT_EQ(data.textureCoordinates[1].u, 1.0f);
        ASSERT_EQ(data.quadTextureIndices.size(), 1u);
        EXPECT_EQ(data.quadTextureIndices[0].indices[3], 1u);
        ASSERT_EQ(data.diffMorphs.size(), 1u);
        ASSERT_EQ(data.diffMorphs[0].offsets.size(), 4u) << "one offset per base vertex";
        // The last stored value is -6, times the morph's scale of 0.5.
        EXPECT_FLOAT_EQ(data.diffMorphs[0].offsets[3].z, -3.0f);
        ASSERT_EQ(data.statMorphs.size(), 2u);
        // Each stat morph starts where the one before it ended: the first at 4, just past the base
        // vertices, the second at 4 + 2 = 6 because "Blink" uses two.
        EXPECT_EQ(data.statMorphs[0].baseIndex, 4u);
        EXPECT_EQ(data.statMorphs[1].baseIndex, 6u);
        EXPECT_EQ(data.statMorphs[1].vertexIndices[0], 3u);
    }
}

TEST(FaceGenTriReaderTest, TexturesWithoutCoordinateCountTakeOnePairPerVertex) {
    ZKTest::FaceGenTriSpec spec = SquareTri();
    spec.texCoords.clear();
    spec.triangleTexIndices.clear();
    spec.quadTexIndices.clear();
    const Bytes file = ZKTest::WriteFaceGenTri(spec);
    FaceGenTriData data;
    ASSERT_TRUE(ReadTriFile(file.data(), file.size(), data));
    // One pair for each of the four base vertices; the three extra ones get none.
    ASSERT_EQ(data.textureCoordinates.size(), 4u);
    EXPECT_FLOAT_EQ(data.textureCoordinates[3].u, 1.5f);
    EXPECT_TRUE(data.triangleTextureIndices.empty());
    EXPECT_TRUE(data.quadTextureIndices.empty());
    // The morphs come after the texture data, so reading one shows that the reader stepped over
    // the right number of bytes.
    EXPECT_EQ(data.diffMorphs.size(), 1u);
}

// M is the number of stat morphs and K the number of extra vertices. The vertices named by all
// morphs together have to add up to K, so a leftover vertex is as much an error as a missing one.
TEST(FaceGenTriReaderTest, StatMorphsMustUseUpTheExtraVertices) {
    ZKTest::FaceGenTriSpec spec = SquareTri();
    spec.statMorphs.clear();
    spec.extraVertices.clear();
    const Bytes none = ZKTest::WriteFaceGenTri(spec);
    FaceGenTriData data;
    EXPECT_TRUE(ReadTriFile(none.data(), none.size(), data)) << "M = 0 with K = 0";

    spec.extraVertices = {{1, 1, 1}};
    const Bytes unused = ZKTest::WriteFaceGenTri(spec);
    FaceGenTriData failed;
    EXPECT_FALSE(ReadTriFile(unused.data(), unused.size(), failed)) << "M = 0 with K = 1";
    EXPECT_EQ(failed.diffMorphs.size(), 1u) << "everything before the check was read";

    // The header now states two extra vertices, while the body is still written for three and the
    // morphs still name three.
    Bytes overused = ZKTest::WriteFaceGenTri(SquareTri());
    ZKTest::PatchU32(overused, ZKTest::kFaceGenTriExtraVertexCountOffset, 2);
    EXPECT_FALSE(ReadTriFile(overused.data(), overused.size(), failed));
}

TEST(FaceGenTriReaderTest, TruncationsAndImpossibleCountsFail) {
    const Bytes file = ZKTest::WriteFaceGenTri(SquareTri());
    // The cuts fall after the magic alone, one byte before the end of the header, right after it,
    // inside the body and on the last byte. Each needs a fresh output, so that nothing carries
    // over from the cut before.
    for (zk_size_t size : {zk_size_t{8}, zk_size_t{63}, zk_size_t{64}, zk_size_t{100}, file.size() - 1}) {
        FaceGenTriData data;
        EXPECT_FALSE(ReadTriFile(file.data(), size, data)) << size;
    }
    for (zk_size_t offset : {8, 12, 16, 20, 24, 28, 36, 40, 44}) {
        Bytes huge = file;
        ZKTest::PatchU32(huge, offset, 0x7FFFFFFFu);
        FaceGenTriData data;
        EXPECT_FALSE(ReadTriFile(huge.data(), huge.size(), data)) << offset;
        // Empty lists show that the counts are weighed against the file size together, before the
        // first list is sized, even when the bad count belongs to a later list.
        EXPECT_TRUE(data.vertices.empty() && data.labelledVertices.empty()) << offset;
    }
}

// Cut inside a surface point, after a labelled vertex whose long label leaves the header's least
// sizes met: the coordinates and labels are read whole, so a cut one keeps nothing of its bytes.
TEST(FaceGenTriReaderTest, ACutListOrLabelKeepsNoneOfItsBytes) {
    ZKTest::FaceGenTriSpec spec;
    spec.labelledVertices = {{0, u"LongLabelHere"}};
    // The file has no vertices and no triangles, yet the complete read below succeeds with vertex
    // 0 and triangle 7: the reader stores such indices without checking their range.
    spec.surfacePoints = {{7, {1.0f, 2.0f, 3.0f}, u"P"}};
    const Bytes file = ZKTest::WriteFaceGenTri(spec);
    // Header 64, labelled vertex 4 + 4 + 14, surface point 4 + 12 + 4 + 2.
    ASSERT_EQ(file.size(), 108u);
    struct Case {
        zk_size_t size;
        float coordinate0;
    };
    // The surface point starts at byte 86, its coordinates at 90 and its label at 106. A cut at 98
    // leaves two whole coordinates in the file, yet all stay 0. A cut at 107 leaves the "P"
    // without its terminator, so the coordinates are kept and the label stays empty.
    for (const Case& c : {Case{98, 0.0f}, Case{107, 1.0f}}) {
        FaceGenTriData data;
        EXPECT_FALSE(ReadTriFile(file.data(), c.size, data)) << c.size;
        EXPECT_EQ(Narrow(data.labelledVertices[0].label), "LongLabelHere") << c.size;
        ASSERT_EQ(data.surfacePoints.size(), 1u);
        const FaceGenTriSurfacePoint& point = data.surfacePoints[0];
        EXPECT_EQ(point.triangleIndex, 7u) << c.size;
        EXPECT_EQ(point.coordinates[0], c.coordinate0) << c.size;
        // Coordinate 1 is twice coordinate 0 in the spec, and the same relation holds for zeros,
        // so one expected value serves both cuts.
        EXPECT_EQ(point.coordinates[1], c.coordinate0 * 2) << c.size;
        EXPECT_TRUE(point.label.narrow.empty() && point.label.wide.empty()) << c.size;
    }
    FaceGenTriData whole;
    ASSERT_TRUE(ReadTriFile(file.data(), file.size(), whole));
    EXPECT_EQ(whole.surfacePoints[0].coordinates[2], 3.0f);
    EXPECT_EQ(Narrow(whole.surfacePoints[0].label), "P");
}

// A direction is as long as its list's count: 2, 1 and 3 values, while list 3 has neither
// coefficients nor controls. The statistics are built for the same 2 geometry and 3 texture
// values. Both identifiers are non-zero, which the controls need to be usable.
ZKTest::FaceGenCtlSpec SmallCtl() {
    ZKTest::FaceGenCtlSpec spec;
    spec.firstIdentifier = 0x11;
    spec.secondIdentifier = 0x22;
    spec.counts[0] = 2;
    spec.counts[1] = 1;
    spec.counts[2] = 3;
    spec.controls[0] = {{{1.0f, 2.0f}, u"Brow"}, {{0.0f, 1.0f}, u"Chin"}};
    spec.controls[1] = {{{4.0f}, u"Tilt"}};
    spec.controls[2] = {{{0.0f, 0.6f, 0.8f}, u"Tone"}};
    spec.stats = ZKTest::MakeFaceGenCtlStats(2, 3, true);
    return spec;
}

TEST(FaceGenCtlReaderTest, ReadsControlsStatisticsAndTheirDerivedValues) {
    const ZKTest::FaceGenCtlSpec spec = SmallCtl();
    const Bytes file = ZKTest::WriteFaceGenCtl(spec);
    FaceGenCtlData data;
    ASSERT_TRUE(ReadCtlFile(file.data(), file.size(), data));
    EXPECT_TRUE(data.AreStatisticsUsable());
    EXPECT_EQ(data.firstIdentifier, 0x11u);
    EXPECT_EQ(data.counts[2], 3u);
    ASSERT_EQ(data.controls[0].size(), 2u);
    EXPECT_EQ(data.controls[0][0].direction.rows, 1u);
    EXPECT_EQ(data.controls[0][0].direction.columns, 2u);
    EXPECT_FLOAT_EQ(data.controls[0][0].direction.At(0, 1), 2.0f);
    EXPECT_EQ(Narrow(data.controls[0][1].label), "Chin") << "a CTL label keeps all its characters";
    EXPECT_FLOAT_EQ(data.controls[1][0].direction.values[0], 4.0f);
    EXPECT_FLOAT_EQ(data.controls[2][0].direction.values[2], 0.8f);
    EXPECT_TRUE(data.controls[3].empty());

    const FaceGenCtlStats& stats = data.stats;
    const FaceGenAttributeControl& a0 = stats.attributes[3][0][1];
    EXPECT_EQ(a0.direction.columns, 3u);
    // The derived value is one over the squared length: 1 / (2 x 2) here, and 1 / (1 + 9) for (1,
    // 3, 0) below.
    EXPECT_FLOAT_EQ(a0.inverseSquaredNorm, 0.25f);  // 2 along the first axis
    EXPECT_FLOAT_EQ(a0.offset, 30.0f);
    EXPECT_FLOAT_EQ(stats.attributes[3][1][1].inverseSquaredNorm, 0.1f);  // (1, 3, 0)
    EXPECT_FLOAT_EQ(stats.attributes[3][1][1].offset, 31.0f);
    EXPECT_FLOAT_EQ(stats.groupMorphs[0][1].inverseSquaredNorm, 1.0f);
    EXPECT_FLOAT_EQ(stats.groupMorphs[4][2].offset, 2.0f);
    EXPECT_EQ(stats.groupMorphs[2][2].geometryDirection.GetCount(), 0u) << "the diagonal stays empty";

    // Attribute 0 is (2, 0), attribute 1 (1, 3): the unit pair is (1, 0), (0, 1).
    const FaceGenMatrix* unit = stats.orthonormal[1][0];
    // The second vector first loses its part along the first: (1, 3) - 1 x (1, 0) = (0, 3), which
    // scales to (0, 1). Attribute 0 goes first and keeps its direction.
    EXPECT_FLOAT_EQ(unit[0].values[0], 1.0f);
    EXPECT_FLOAT_EQ(unit[0].values[1], 0.0f);
    EXPECT_FLOAT_EQ(unit[1].values[0], 0.0f);
    EXPECT_FLOAT_EQ(unit[1].values[1], 1.0f);
    // Gram [[4, 2], [2, 10]] has determinant 36.
    const float* inverse = stats.inverseGram[1][0];
    // The Gram entries are the dot products 2 x 2 = 4, 2 x 1 = 2 and 1 + 9 = 10, and 4 x 10 - 2 x
    // 2 = 36. Inverting swaps the diagonal, so 10 comes first and 4 last, and negates the other
    // two.
    EXPECT_FLOAT_EQ(inverse[0], 10.0f / 36.0f);
    EXPECT_FLOAT_EQ(inverse[1], -2.0f / 36.0f);
    EXPECT_FLOAT_EQ(inverse[2], -2.0f / 36.0f);
    EXPECT_FLOAT_EQ(inverse[3], 4.0f / 36.0f);

    // Means are stored as columns, 2 x 1, whereas control directions are rows, 1 x 2.
    EXPECT_EQ(stats.groups[2].geometryMean.rows, 2u);
    EXPECT_EQ(stats.groups[2].geometryMean.columns, 1u);
    EXPECT_FLOAT_EQ(stats.groups[2].textureMean.values[2], 2.2f);
    // The joint matrix covers geometry and texture together, 2 + 3 = 5 on a side.
    EXPECT_EQ(stats.groups[2].jointMatrix.rows, 5u);
    EXPECT_FLOAT_EQ(stats.groups[2].textureMatrix.At(1, 1), 3.0f);
    EXPECT_EQ(stats.extra[1].jointMatrix.columns, 5u);
    EXPECT_FLOAT_EQ(stats.extra[1].geometryMean.values[1], 8.1f);
}

// Group 0 has a zero direction, group 1 two parallel ones: the Gram matrix [[4, 8], [8, 16]] has
// determinant 64 - 64 = 0. A division by either zero would spread infinities or NaN into later
// calculations, so the derived values become 0 and the read still succeeds.
TEST(FaceGenCtlReaderTest, DegenerateAttributeDirectionsDeriveZerosNotInfinities) {
    ZKTest::FaceGenCtlSpec spec = SmallCtl();
    spec.stats.attributes[0][0][0].direction = {0.0f, 0.0f};  // zero length
    spec.stats.attributes[0][1][0].direction = {1.0f, 1.0f};
    spec.stats.attributes[1][0][0].direction = {2.0f, 0.0f};
    spec.stats.attributes[1][1][0].direction = {4.0f, 0.0f};  // along attribute 0
    spec.stats.groupMorphs[0][1].geometry = {0.0f, 0.0f};
    const Bytes file = ZKTest::WriteFaceGenCtl(spec);
    FaceGenCtlData data;
    ASSERT_TRUE(ReadCtlFile(file.data(), file.size(), data));
    const FaceGenCtlStats& stats = data.stats;
    EXPECT_EQ(stats.attributes[0][0][0].inverseSquaredNorm, 0.0f);
    EXPECT_EQ(stats.groupMorphs[0][1].inverseSquaredNorm, 0.0f);
    EXPECT_EQ(stats.orthonormal[0][0][0].values[0], 0.0f);
    EXPECT_FLOAT_EQ(stats.orthonormal[0][0][1].values[1], 0.70710677f) << "attribute 1 alone is still a unit";
    EXPECT_FLOAT_EQ(stats.orthonormal[1][0][0].values[0], 1.0f);
    // Taking the part along (1, 0) out of (4, 0) leaves nothing to scale to unit length.
    EXPECT_EQ(stats.orthonormal[1][0][1].values[0], 0.0f);
    for (int group : {0, 1})
        for (float value : stats.inverseGram[group][0]) EXPECT_EQ(value, 0.0f) << group;
}

TEST(FaceGenCtlReaderTest, TheMagicSetsTheLabelWidth) {
    ZKTest::FaceGenCtlSpec spec = SmallCtl();
    // This magic makes the labels wide, where the spec's default gives narrow ones. The reader has
    // to settle this before the first label, because the width decides how many bytes each
    // character takes.
    spec.magic = "FRCTL002";
    const Bytes wide = ZKTest::WriteFaceGenCtl(spec);
    FaceGenCtlData data;
    ASSERT_TRUE(ReadCtlFile(wide.data(), wide.size(), data));
    EXPECT_EQ(data.controls[1][0].label.isWide, 1);
    EXPECT_EQ(Wide(data.controls[1][0].label), u"Tilt");
    EXPECT_TRUE(data.controls[1][0].label.narrow.empty());

    spec.magic = "FRCTL003";
    const Bytes later = ZKTest::WriteFaceGenCtl(spec);
    FaceGenCtlData refused;
    EXPECT_FALSE(ReadCtlFile(later.data(), later.size(), refused));
}

TEST(FaceGenCtlReaderTest, SectionFourIsOptionalAndADamagedOneLeavesTheStatisticsUnusable) {
    ZKTest::FaceGenCtlSpec spec = SmallCtl();
    const Bytes whole = ZKTest::WriteFaceGenCtl(spec);
    const zk_size_t section4 = ZKTest::FaceGenCtlSection4Offset(spec);

    FaceGenCtlData without;
    // The block ends exactly where section 4 would begin. Having no bytes left there counts as a
    // complete file, and the extra distributions stay empty.
    ASSERT_TRUE(ReadCtlFile(whole.data(), section4, without));
    EXPECT_TRUE(without.AreStatisticsUsable()) << "a file ending after section 3 is whole";
    EXPECT_EQ(without.stats.extra[0].geometryMean.GetCount(), 0u);

    // Cut inside the second extra distribution's joint matrix.
    FaceGenCtlData damaged;
    // The last four bytes are missing, yet the read answers true, so a caller has to ask
    // AreStatisticsUsable before it relies on the statistics.
    ASSERT_TRUE(ReadCtlFile(whole.data(), whole.size() - 4, damaged));
    EXPECT_TRUE(damaged.AreControlsUsable());
    EXPECT_FALSE(damaged.AreStatisticsUsable());
    EXPECT_EQ(damaged.stats.extra[1].jointMatrix.rows, 0u) << "the matrix being read is emptied";
    EXPECT_EQ(damaged.stats.extra[1].geometryMean.rows, 2u);

    // Damage before section 4 fails the whole read. Size 31 cuts the last of the four counts, and
    // the last size is one byte short of the end of section 3.
    for (zk_size_t size : {zk_size_t{31}, zk_size_t{40}, section4 - 1}) {
        FaceGenCtlData data;
        EXPECT_FALSE(ReadCtlFile(whole.data(), size, data)) << size;
    }
}

TEST(FaceGenCtlReaderTest, ControlsNeedBothIdentifiersAndImpossibleCountsAreRefused) {
    ZKTest::FaceGenCtlSpec spec = SmallCtl();
    // A zero identifier does not fail the read. It turns off the controls, and the statistics with
    // them, although their data was read in full.
    spec.firstIdentifier = 0;
    const Bytes file = ZKTest::WriteFaceGenCtl(spec);
    FaceGenCtlData data;
    ASSERT_TRUE(ReadCtlFile(file.data(), file.size(), data));
    EXPECT_FALSE(data.AreControlsUsable());
    EXPECT_FALSE(data.AreStatisticsUsable());

    for (zk_size_t offset : {16, 24, 32}) {  // GS, TS, the GS control count
        Bytes huge = ZKTest::WriteFaceGenCtl(SmallCtl());
        ZKTest::PatchU32(huge, offset, 0x7FFFFFFFu);
        FaceGenCtlData refused;
        EXPECT_FALSE(ReadCtlFile(huge.data(), huge.size(), refused)) << offset;
    }
}

// Lists the face-generation allocator cannot hold fail the read; nothing stops.
TEST(FaceGenReaderAllocationTest, AFullFaceGenerationHeapFailsTheRead) {
    ZKTest::FaceGenEgmSpec egm;
    // One mode of 2000 offsets, each three floats, needs 24000 bytes, more than the whole 16 KB
    // heap.
    egm.vertexCount = 2000;
    egm.symmetric.assign(4, {1.0f, std::vector<zk_int16>(6000, 3)});
    const Bytes egmFile = ZKTest::WriteFaceGenEgm(egm);
    ZKTest::FaceGenCtlSpec ctl = SmallCtl();
    ctl.controls[0].assign(2000, {{1.0f, 2.0f}, u"Brow"});
    const Bytes ctlFile = ZKTest::WriteFaceGenCtl(ctl);

    ZKTest::BufferHeap heap(16 * 1024, 5103);
    // The inner scope ends before the allocator is set back, so the partly filled lists are
    // released while their heap is still in place.
    SetFaceGenAllocator(heap.get());
    {
        FaceGenEgmData egmData;
        EXPECT_FALSE(ReadEgmFile(egmFile.data(), egmFile.size(), egmData));
        FaceGenCtlData ctlData;
        EXPECT_FALSE(ReadCtlFile(ctlFile.data(), ctlFile.size(), ctlData));
    }
    SetFaceGenAllocator(nullptr);
    FaceGenEgmData egmData;
    EXPECT_TRUE(ReadEgmFile(egmFile.data(), egmFile.size(), egmData)) << "the same file on a larger heap";
}

// A symmetric mode whose list the heap cannot hold fails the read before the asymmetric modes:
// EGM has sized its asymmetric list by then, EGT sizes it only after the symmetric modes.
TEST(FaceGenReaderAllocationTest, ASymmetricModeThatFailsLeavesOnlyTheEgtAsymmetricListEmpty) {
    ZKTest::FaceGenEgmSpec egm;
    // The heap has 4 KB: enough for a list of one mode, but not for 1000 offsets (12000 bytes) or
    // three planes of 64 x 64 (12288 bytes).
    egm.vertexCount = 1000;
    egm.symmetric.push_back({1.0f, std::vector<zk_int16>(3000, 1)});
    egm.asymmetric.push_back({1.0f, std::vector<zk_int16>(3000, 2)});
    const Bytes egmFile = ZKTest::WriteFaceGenEgm(egm);
    ZKTest::FaceGenEgtSpec egt;
    egt.rows = 64;
    egt.columns = 64;
    egt.symmetric.push_back({1.0f, std::vector<zk_int8>(3 * 64 * 64, 1)});
    egt.asymmetric.push_back({1.0f, std::vector<zk_int8>(3 * 64 * 64, 2)});
    const Bytes egtFile = ZKTest::WriteFaceGenEgt(egt);

    ZKTest::BufferHeap heap(4 * 1024, 5105);
    SetFaceGenAllocator(heap.get());
    {
        FaceGenEgmData egmData;
        EXPECT_FALSE(ReadEgmFile(egmFile.data(), egmFile.size(), egmData));
        // The size is 1 although the mode failed, because the list of modes is sized before the
        // modes are filled. A non-empty list is therefore no sign of a complete read.
        EXPECT_EQ(egmData.symmetricModes.size(), 1u);
        EXPECT_EQ(egmData.asymmetricModes.size(), 1u);
        FaceGenEgtData egtData;
        EXPECT_FALSE(ReadEgtFile(egtFile.data(), egtFile.size(), egtData));
        EXPECT_EQ(egtData.symmetricModes.size(), 1u);
        EXPECT_TRUE(egtData.asymmetricModes.empty());
    }
    SetFaceGenAllocator(nullptr);
    FaceGenEgtData egtData;
    ASSERT_TRUE(ReadEgtFile(egtFile.data(), egtFile.size(), egtData)) << "the same file on a larger heap";
    ASSERT_EQ(egtData.asymmetricModes.size(), 1u);
    EXPECT_EQ(egtData.asymmetricModes[0].GetPlane(2)[0], 2);
}

}  // namespace
