/*
 * Builds small binders of face files in memory, opens them with a BinderMemoryReader and checks
 * what FaceGenSam::Load makes of them. The set sorts the entries into four lists, and two sources
 * of memory are involved: the allocator passed to its constructor and the one installed through
 * SetFaceGenAllocator. A test that measures or depends on the second one installs it before Load,
 * and the fixture removes it again at the end. Entries that are unreadable, empty, cut short or of
 * an unknown kind are mixed with good ones to pin down which of them still take a place in a list.
 */
#include "Title/Source/Game/FaceGen/FaceGenSam.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FaceGenWriters.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"

namespace {

using ZKTest::Bytes;

Bytes SmallTri() {
    ZKTest::FaceGenTriSpec spec;
    spec.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    spec.triangles = {{0, 1, 2}};
    return ZKTest::WriteFaceGenTri(spec);
}

// The basis id comes back as basisId in the parsed record, so a test can tell which entry ended up
// at which index. Three vertices with three components each need the nine values.
Bytes SmallEgm(zk_uint32 basisId) {
    ZKTest::FaceGenEgmSpec spec;
    spec.vertexCount = 3;
    spec.basisId = basisId;
    spec.symmetric.push_back({1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    return ZKTest::WriteFaceGenEgm(spec);
}

// One row of two texels in three colour planes gives the six values.
Bytes SmallEgt() {
    ZKTest::FaceGenEgtSpec spec;
    spec.rows = 1;
    spec.columns = 2;
    spec.symmetric.push_back({1.0f, {1, 2, 3, 4, 5, 6}});
    return ZKTest::WriteFaceGenEgt(spec);
}

class FaceGenSamTest : public ::testing::Test {
protected:
    // Two separate heaps let a test measure what the set takes from each allocator on its own.
    FaceGenSamTest() : m_setHeap(1 << 20, 5101), m_faceGenHeap(1 << 20, 5102) {}
    // The installed allocator belongs to m_faceGenHeap. The destructor body runs before the
    // members are destroyed, so the global pointer is cleared while the heap still exists.
    ~FaceGenSamTest() override { SetFaceGenAllocator(nullptr); }

    // Opens the reader on a binder of the entries.
    void OpenBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
        ZKTest::Binder4Writer writer;
        for (const auto& [name, bytes] : entries) writer.AddEntry(name, bytes);
        // The bytes go into a member because the reader is given a bare pointer to them; a local
        // image would be gone before the test calls Load.
        m_image = writer.Build().bytes;
        // A fatal assertion in a helper leaves just the helper. The calling test goes on to its
        // own ASSERT on Load.
        ASSERT_TRUE(m_binder.Open(m_image.data(), static_cast<zk_uint32>(m_image.size())));
    }

    ZKTest::BufferHeap m_setHeap;
    ZKTest::BufferHeap m_faceGenHeap;
    Bytes m_image;
    // Declared after m_image, so the reader is destroyed before the bytes it was opened on.
    BinderMemoryReader m_binder{nullptr};
};

TEST_F(FaceGenSamTest, EntriesAreSortedByExtensionInAnyCaseAndKeepBinderOrder) {
    SetFaceGenAllocator(m_faceGenHeap.get());
    OpenBinder({{"face\\head.TRI", SmallTri()},
                {"face\\head.egm", SmallEgm(1)},
                {"face\\notes.txt", {1, 2, 3}},
                {"face\\Mean.BMP", {0x42, 0x4D}},
                {"face\\broken.Egm", {'F', 'R', 'E', 'G'}},
                {"face\\skin.egt", SmallEgt()},
                {"face\\mean.bmp", {0x42, 0x4D}},
                {"face\\tri", SmallTri()}});
    FaceGenSam sam(m_setHeap.get());
    ASSERT_TRUE(sam.Load(m_binder));
    // Six of the eight entries reach a list. The .txt entry has no list, and "face\\tri" ends in
    // the right letters but has no extension.
    ASSERT_EQ(sam.GetTriCount(), 1u);
    ASSERT_EQ(sam.GetEgmCount(), 2u);
    ASSERT_EQ(sam.GetMeanImageCount(), 2u);
    ASSERT_EQ(sam.GetEgtCount(), 1u);

    EXPECT_EQ(sam.GetTri(0)->GetName(), ZKTX::ZKWString(u"face\\head.TRI"));
    ASSERT_NE(sam.GetTri(0)->GetData(), nullptr);
    EXPECT_EQ(sam.GetTri(0)->GetData()->vertices.size(), 3u);
    EXPECT_EQ(sam.GetEgm(0)->GetData()->basisId, 1u);
    // A file that does not parse stays in its list with what its reader filled.
    EXPECT_EQ(sam.GetEgm(1)->GetName(), ZKTX::ZKWString(u"face\\broken.Egm"));
    ASSERT_NE(sam.GetEgm(1)->GetData(), nullptr);
    EXPECT_TRUE(sam.GetEgm(1)->GetData()->symmetricModes.empty());
    ASSERT_NE(sam.GetEgt(0)->GetData(), nullptr);
    EXPECT_EQ(sam.GetEgt(0)->GetData()->symmetricModes.size(), 1u);
    // Two bytes are too few for a bitmap header, yet the entry still has an image object, just as
    // broken.Egm keeps its record.
    EXPECT_NE(sam.GetMeanImage(1)->GetImage(), nullptr);
}

TEST_F(FaceGenSamTest, MeanImagesAreFoundByNameIgnoringCaseFirstInBinderOrder) {
    OpenBinder({{"face\\Mean.BMP", {0x42, 0x4D}}, {"face\\other.bmp", {0x42}}, {"FACE\\mean.bmp", {0x42, 0x4D}}});
    FaceGenSam sam(m_setHeap.get());
    EXPECT_EQ(sam.FindMeanImage(u"face\\mean.bmp"), nullptr) << "an empty set finds nothing";
    ASSERT_TRUE(sam.Load(m_binder));
    // Entries 0 and 2 differ in case alone, so both match this name; the lower index wins.
    EXPECT_EQ(sam.FindMeanImage(u"face\\MEAN.bmp"), sam.GetMeanImage(0));
    EXPECT_EQ(sam.FindMeanImage(u"face\\OTHER.BMP"), sam.GetMeanImage(1));
    // The extension is part of the name that is compared.
    EXPECT_EQ(sam.FindMeanImage(u"face\\mean"), nullptr);
}

TEST_F(FaceGenSamTest, MemoryUsedCountsBothAllocatorsOnceEachAndDestructionGivesItBack) {
    const std::vector<std::pair<std::string, Bytes>> entries = {
        {"a.tri", SmallTri()}, {"a.egm", SmallEgm(2)}, {"a.egt", SmallEgt()}};
    // The first round uses two heaps, the second puts both roles on the set heap. A sum that
    // simply asked both allocators would count the shared heap twice in the second round.
    for (bool shared : {false, true}) {
        SetFaceGenAllocator(shared ? m_setHeap.get() : m_faceGenHeap.get());
        OpenBinder(entries);
        // Read after the binder is opened, so that the drops below come from the set and not from
        // building the binder.
        const zk_uint32 setFree = m_setHeap->GetFreeSize();
        const zk_uint32 faceGenFree = m_faceGenHeap->GetFreeSize();
        {
            FaceGenSam sam(m_setHeap.get());
            ASSERT_TRUE(sam.Load(m_binder));
            const zk_uint32 setDrop = setFree - m_setHeap->GetFreeSize();
            const zk_uint32 faceGenDrop = faceGenFree - m_faceGenHeap->GetFreeSize();
            EXPECT_GT(setDrop, 0u);
            EXPECT_EQ(faceGenDrop > 0, !shared);
            EXPECT_EQ(sam.GetMemoryUsed(), setDrop + faceGenDrop) << shared;
        }
        EXPECT_EQ(m_setHeap->GetFreeSize(), setFree) << "every entry and record is given back";
        EXPECT_EQ(m_faceGenHeap->GetFreeSize(), faceGenFree);
    }
}

// A heap of 4096 bytes cannot take 64 entries, so Load stops on the way and returns false. The
// entries added before that stay reachable, and the destructor has to cope with the half-filled
// set.
TEST_F(FaceGenSamTest, ASetHeapThatRunsOutEndsTheLoadAndKeepsWhatWasAdded) {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (int i = 0; i < 64; ++i) entries.push_back({"part" + std::to_string(i) + ".egm", SmallEgm(i)});
    OpenBinder(entries);
    ZKTest::BufferHeap small(4096, 5104);
    const zk_uint32 free = small->GetFreeSize();
    {
        FaceGenSam sam(small.get());
        EXPECT_FALSE(sam.Load(m_binder));
        EXPECT_LT(sam.GetEgmCount(), 64u);
        // How many entries fit depends on the heap's own overhead and may even be none, so the
        // name is checked just when there is one.
        if (sam.GetEgmCount() > 0) {
            EXPECT_EQ(sam.GetEgm(0)->GetName(), ZKTX::ZKWString(u"part0.egm"));
        }
    }
    EXPECT_EQ(small->GetFreeSize(), free);
}

TEST_F(FaceGenSamTest, EntriesThatCannotBeReadOrInflateShortAreListedWithoutARecord) {
    SetFaceGenAllocator(m_faceGenHeap.get());
    ZKTest::Binder4Writer writer;
    writer.AddEntry("short.egm", SmallEgm(1), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed);
    writer.AddEntry("broken.egm", SmallEgm(2), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed);
    writer.AddEntry("packed.egm", SmallEgm(3), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed);
    writer.AddEntry("empty.tri", {});
    ZKTest::Binder4File file = writer.Build();
    // Turns the order of the AddEntry calls into the record's position in the file, which the
    // writer may choose differently. It returns ~0u when no record belongs to the entry.
    const auto recordOf = [&](zk_uint32 added) {
        for (zk_uint32 r = 0; r < file.recordOrder.size(); ++r)
            if (file.recordOrder[r] == added) return r;
        return ~0u;
    };
    // The binder states 100 bytes more than the stream inflates to: the block's tail is never
    // written, so nothing of it may be parsed.
    const zk_uint32 shortRecord = recordOf(0);
    // Records start at byte 64 and this field lies 16 bytes into its record, so record 2 has it at
    // 64 + 2 x entrySize + 16.
    const zk_size_t uncompressedField = 64 + zk_size_t(shortRecord) * file.entrySize + 16;
    ZKTest::PatchU32(file.bytes, uncompressedField, static_cast<zk_uint32>(SmallEgm(1).size() + 100));
    // Stored bytes that are no deflate stream inflate to nothing.
    const zk_uint32 brokenRecord = recordOf(1);
    // The fill covers exactly the stored size of this entry, so the data of its neighbours stays
    // intact.
    std::fill_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.dataOffsets[brokenRecord]),
                file.stored[brokenRecord].size(), zk_uint8{0xFF});
    m_image = file.bytes;
    ASSERT_TRUE(m_binder.Open(m_image.data(), static_cast<zk_uint32>(m_image.size())));

    FaceGenSam sam(m_setHeap.get());
    ASSERT_TRUE(sam.Load(m_binder));
    ASSERT_EQ(sam.GetEgmCount(), 3u);
    ASSERT_EQ(sam.GetTriCount(), 1u);
    // Entries that fail to read still take their index, but with neither data nor name. That keeps
    // packed.egm at index 2, which the basis id 3 below confirms.
    for (zk_size_t index : {0, 1}) {
        EXPECT_EQ(sam.GetEgm(index)->GetData(), nullptr) << index;
        EXPECT_TRUE(sam.GetEgm(index)->GetName().empty()) << index;
    }
    EXPECT_EQ(sam.GetTri(0)->GetData(), nullptr) << "an empty entry reads nothing";
    ASSERT_NE(sam.GetEgm(2)->GetData(), nullptr) << "a sound compressed entry parses";
    EXPECT_EQ(sam.GetEgm(2)->GetData()->basisId, 3u);
    EXPECT_EQ(sam.GetEgm(2)->GetName(), ZKTX::ZKWString(u"packed.egm"));
}

// A binder without entries counts as a successful load, not as a failure.
TEST_F(FaceGenSamTest, AnEmptyBinderLoadsAnEmptySet) {
    OpenBinder({});
    FaceGenSam sam(m_setHeap.get());
    EXPECT_TRUE(sam.Load(m_binder));
    EXPECT_EQ(sam.GetTriCount() + sam.GetEgmCount() + sam.GetMeanImageCount() + sam.GetEgtCount(), 0u);
}

TEST(FaceGenCoefficientsTest, TheFourVectorsHaveTheirFixedSizesAndNoGroupYet) {
    const FaceGenCoefficients set;
    EXPECT_EQ(set.currentGroup, 5u);
    EXPECT_EQ(set.ctlData, nullptr);
    // The vectors are single columns, so the element count equals the rows: 50 x 1 = 50. The
    // fourth one is 0 x 0, not 0 x 1.
    const zk_uint32 rows[4] = {50, 30, 50, 0};
    const zk_uint32 columns[4] = {1, 1, 1, 0};
    for (int list = 0; list < 4; ++list) {
        EXPECT_EQ(set.coefficients[list].rows, rows[list]);
        EXPECT_EQ(set.coefficients[list].columns, columns[list]);
        EXPECT_EQ(set.coefficients[list].GetCount(), rows[list]);
    }
    EXPECT_FLOAT_EQ(set.coefficients[0].At(49, 0), 0.0f);
}

}  // namespace
