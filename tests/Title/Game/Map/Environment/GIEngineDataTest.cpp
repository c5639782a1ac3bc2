// The GI data files: version rules and record sizes, refusal of anything outside the file, the
// atlas look-ups, the file resources that hold the data, and the registered classes.
#include "Title/Source/Game/Map/Environment/GIEngineData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GiFileWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/Environment/GIEngineFileCaps.h"

namespace GIEngineDataTest {

using namespace ZKTest;

// Writes the value with its low byte first, so 0x10000000 becomes 00 00 00 10. The buffer must
// already reach four bytes past the position, since nothing is resized here.
void PutU32(Bytes& bytes, zk_size_t at, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<zk_uint8>(value >> (8 * i));
}

// The number of samples is set to nx * ny * nz, so the grid is consistent and loads. The sizes
// must not be negative, because the product is converted to an unsigned count.
GiGridSpec Grid(zk_int32 kind, zk_int32 nx, zk_int32 ny, zk_int32 nz) {
    GiGridSpec g;
    g.name = u"g";
    g.kind = kind;
    g.nx = nx;
    g.ny = ny;
    g.nz = nz;
    g.samples.assign(static_cast<zk_size_t>(nx * ny * nz), GiConstantSample(1, 2, 3));
    return g;
}

// The atlas file is accepted at version 1.0 alone, while light and point cloud files need at least
// 1.2. Versions 1.1 and 0.9 therefore load none of the three.
TEST(GIEngineData, VersionRulesAndRecordSizes) {
    struct Case {
        zk_uint32 major, minor;
        bool atlas, lightAndCloud;
    };
    const Case cases[] = {{1, 0, true, false}, {1, 1, false, false}, {1, 2, false, true},
                          {1, 7, false, true}, {2, 0, false, true},  {0, 9, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        GIEngineAtlasInfoData atlas(nullptr);
        // The file is written twice with equal content, once for its address and once for its
        // size. Both temporaries last until the end of this statement, which covers the call.
        EXPECT_EQ(atlas.Load(WriteBtab({{u"p", u"m", 1, {}}}, c.major, c.minor).data(),
                             WriteBtab({{u"p", u"m", 1, {}}}, c.major, c.minor).size()),
                  c.atlas);
        EXPECT_EQ(atlas.IsEmpty(), !c.atlas);
        const Bytes light = WriteBtl({{u"l", 0, {}, 1.0f, 9999}}, c.major, c.minor);
        GIEngineLightData lights(nullptr);
        EXPECT_EQ(lights.Load(light.data(), light.size()), c.lightAndCloud);
        if (c.lightAndCloud) {
            // The major version alone sets the stride: 1.7 still has 128-byte records and 2.0 has
            // 192-byte ones.
            EXPECT_EQ(lights.GetRecordStride(), c.major >= 2 ? 192u : 128u);
            EXPECT_EQ(lights.GetName(0), u"l");
        }
        const Bytes cloud = WriteBtpb({Grid(0, 1, 1, 1)}, c.major, c.minor);
        GIEnginePointCloudData grids(nullptr);
        EXPECT_EQ(grids.Load(cloud.data(), cloud.size()), c.lightAndCloud);
        EXPECT_EQ(grids.GetGrids().size(), c.lightAndCloud ? 1u : 0u);
    }
}

TEST(GIEngineData, NoBytesLoadNothingAndSucceed) {
    GIEngineLightData lights(nullptr);
    const Bytes light = SampleBtl();
    // Real data is loaded first, so the empty load that follows has something to clear.
    ASSERT_TRUE(lights.Load(light.data(), light.size()));
    EXPECT_EQ(lights.GetRecordCount(), 2);
    // A null pointer counts as no bytes even with a length of 10. The point cloud below takes the
    // other way in, a valid pointer with length 0.
    EXPECT_TRUE(lights.Load(nullptr, 10));
    EXPECT_TRUE(lights.IsEmpty());
    EXPECT_EQ(lights.GetRecordCount(), 0);
    GIEnginePointCloudData grids(nullptr);
    EXPECT_TRUE(grids.Load(light.data(), 0));
    EXPECT_TRUE(grids.GetGrids().empty());
}

// Every damaged file is refused whole and leaves nothing behind.
TEST(GIEngineData, RefusesAnythingOutsideTheFile) {
    struct Case {
        const char* what;
        int file;  // 0 light, 1 atlas, 2 point cloud
        std::function<void(Bytes&)> damage;
    };
    // The offsets follow the layout: the header takes 0x3C bytes, with the record count at 8 and
    // the table offset at 0x0C, and the first record starts at 0x3C. Cutting the file to 0x3B
    // bytes leaves it one short of a header. In a grid record the sample count is at 8 and nx, ny
    // and nz follow from 0x0C.
    const Case cases[] = {
        {"shorter than the header", 0, [](Bytes& b) { b.resize(0x3B); }},
        {"negative count", 0, [](Bytes& b) { PutU32(b, 8, 0xFFFFFFFFu); }},
        {"table past the end", 0, [](Bytes& b) { PutU32(b, 0x0C, static_cast<zk_uint32>(b.size())); }},
        {"count past the end", 1, [](Bytes& b) { PutU32(b, 8, 0x10000000u); }},
        {"light name outside", 0, [](Bytes& b) { PutU32(b, 0x3C + 0x10, 0x7FFFFFF0u); }},
        {"light name unterminated", 0, [](Bytes& b) { b.resize(b.size() - 2); }},
        {"part name outside", 1, [](Bytes& b) { PutU32(b, 0x3C, 0xFFFFFFFFu); }},
        {"material name outside", 1, [](Bytes& b) { PutU32(b, 0x3C + 4, static_cast<zk_uint32>(b.size())); }},
        {"grid name outside", 2, [](Bytes& b) { PutU32(b, 0x3C, 0x80000000u); }},
        {"samples outside", 2,
         [](Bytes& b) { PutU32(b, 0x3C + 0x3C, static_cast<zk_uint32>(b.size() - 0x3C - 27)); }},
        {"sample count past the end", 2, [](Bytes& b) { PutU32(b, 0x3C + 8, 0x40000000u); }},
        {"zero nx", 2, [](Bytes& b) { PutU32(b, 0x3C + 0x0C, 0); }},
        {"zero ny", 2, [](Bytes& b) { PutU32(b, 0x3C + 0x10, 0); }},
        {"negative nz", 2, [](Bytes& b) { PutU32(b, 0x3C + 0x14, 0xFFFFFFFFu); }},
        {"fewer samples than cells", 2, [](Bytes& b) { PutU32(b, 0x3C + 0x0C, 3); }},
        {"cells that wrap 64 bits", 2,
         [](Bytes& b) {
             // 2^30 * 2^30 * 16 is 2^64, which wraps to 0.
             PutU32(b, 0x3C + 0x0C, 1u << 30);
             PutU32(b, 0x3C + 0x10, 1u << 30);
             // A product that has wrapped to 0 would look like a grid that needs no samples. The
             // refusal must therefore not rest on comparing the finished 64-bit product with the
             // sample count.
             PutU32(b, 0x3C + 0x14, 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sample is made anew for each case, so the damages do not add up.
        Bytes bytes = c.file == 0 ? SampleBtl() : c.file == 1 ? SampleBtab() : SampleBtpb();
        c.damage(bytes);
        if (c.file == 0) {
            GIEngineLightData data(nullptr);
            EXPECT_FALSE(data.Load(bytes.data(), bytes.size()));
            EXPECT_TRUE(data.IsEmpty());
            // After a refusal even index 0 is out of range and has to give null.
            EXPECT_EQ(data.GetRecord(0), nullptr);
        } else if (c.file == 1) {
            GIEngineAtlasInfoData data(nullptr);
            EXPECT_FALSE(data.Load(bytes.data(), bytes.size()));
            // The undamaged sample has this part name at record 0, so -1 shows that no table was
            // kept.
            EXPECT_EQ(data.FindRecord(u"m0000B0", 0), -1);
        } else {
            GIEnginePointCloudData data(nullptr);
            EXPECT_FALSE(data.Load(bytes.data(), bytes.size()));
            EXPECT_TRUE(data.GetGrids().empty());
            EXPECT_EQ(data.GetDefaultGrid(), -1);
        }
    }
}

TEST(GIEngineData, AtlasRecordsAreFoundByExactPartNameFromAnIndex) {
    const Bytes bytes = WriteBtab({{u"m0001B0", u"mat_a", 3, {{1, 2, 3, 4}}},
                                   {u"m0002B0", u"mat_b", 4, {}},
                                   {u"m0001B0", u"mat_c", 12, {}}});
    GIEngineAtlasInfoData atlas(nullptr);
    ASSERT_TRUE(atlas.Load(bytes.data(), bytes.size()));
    // The search includes the start index: from 0 it stops at record 0, and from 1 it passes over
    // the other name and finds record 2. A start of 3 equals the record count and finds nothing.
    EXPECT_EQ(atlas.FindRecord(u"m0001B0", 0), 0);
    EXPECT_EQ(atlas.FindRecord(u"m0001B0", 1), 2);
    EXPECT_EQ(atlas.FindRecord(u"m0001B0", 3), -1);
    EXPECT_EQ(atlas.FindRecord(u"M0001B0", 0), -1) << "case-sensitive";
    EXPECT_EQ(atlas.FindRecord(u"m0001B", 0), -1) << "a prefix is not the name";
    EXPECT_TRUE(atlas.MaterialNameEquals(2, u"mat_c"));
    EXPECT_EQ(atlas.GetAtlasNumber(2), 12);
    zk_float32 placement[4];
    // The array is not initialised, so the test must stop here if the call fails, before the
    // values are read.
    ASSERT_TRUE(atlas.GetPlacement(0, placement));
    EXPECT_EQ(placement[0], 1.0f);
    EXPECT_EQ(placement[3], 4.0f);
    EXPECT_FALSE(atlas.GetPlacement(3, placement));
}

TEST(GIEngineData, ShadowPriorityLightsAreMarkedByTheirNamesPrefix) {
    const Bytes bytes =
        WriteBtl({{u"【影優先】lamp", 0, {}, 1.0f, 9999}, {u"lamp【影優先】", 1, {}, 1.0f, 9999}});
    GIEngineLightData lights(nullptr);
    ASSERT_TRUE(lights.Load(bytes.data(), bytes.size()));
    // The mark counts at the start of the name alone. The second light carries the same mark at
    // its end and is not taken.
    EXPECT_TRUE(lights.IsShadowPriority(0));
    EXPECT_FALSE(lights.IsShadowPriority(1));
    // The writer's second field, 1 for this light, sits at byte 0x14 of the record as a signed
    // 32-bit number.
    EXPECT_EQ(GIEngineReadS32(lights.GetRecord(1) + 0x14), 1);
}

TEST(GIEngineData, WorldBoxesAreIndexedByMortonCellsWithinTheWidenedBounds) {
    // Kind 3 grids carry a world box and enter the cell index, and kind 2 grids are candidates for
    // the default. The file holds boxes at 0 and 1 and default grids at 2 and 3.
    GiGridSpec box = Grid(3, 1, 1, 1);
    box.boxMin = {{0.0f, 0.0f, 0.0f}};
    box.boxMax = {{10.0f, 10.0f, 10.0f}};
    GiGridSpec other = box;
    other.boxMin = {{100.0f, 0.0f, 100.0f}};
    other.boxMax = {{110.0f, 10.0f, 110.0f}};
    const Bytes bytes = WriteBtpb({box, other, Grid(2, 1, 1, 1), Grid(2, 1, 1, 1)});
    GIEnginePointCloudData data(nullptr);
    ASSERT_TRUE(data.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(data.GetDefaultGrid(), 3) << "the last default grid wins";
    ASSERT_TRUE(data.HasBounds());
    // The boxes together span 0 to 110 in x and z and 0 to 10 in y, and the bounds add 5 on each
    // side. That gives 120 / 32 = 3.75 for a cell in x and z and 20 / 4 = 5 in y.
    EXPECT_EQ(data.GetBoundsMin()[0], -5.0f);
    EXPECT_EQ(data.GetBoundsMax()[2], 115.0f);
    EXPECT_EQ(data.GetCellSize()[1], 5.0f);
    // The key interleaves the bits, x lowest, then y, then z. For (3, 0, 1), x fills bits 0 and 3
    // and z fills bit 2, which makes 0b1101.
    EXPECT_EQ(GIEnginePointCloudData::MortonKey(1, 0, 0), 1u);
    EXPECT_EQ(GIEnginePointCloudData::MortonKey(0, 1, 0), 2u);
    EXPECT_EQ(GIEnginePointCloudData::MortonKey(3, 0, 1), 0b1101u);
    // Cells of 3.75 x 5 x 3.75: the first box spans cells 1..4 in x and z and 1..3 in y.
    EXPECT_EQ(data.FindCell(GIEnginePointCloudData::MortonKey(0, 1, 1)), nullptr);
    // In x the first box runs from (0 + 5) / 3.75 = 1.33, cell 1, to (10 + 5) / 3.75 = 4, so cell
    // 4 is included although the box just touches its edge. The samples are the two corner cells
    // and one between them.
    for (const auto& cell : {std::array<zk_uint32, 3>{1, 1, 1}, {4, 3, 4}, {2, 2, 1}}) {
        const std::vector<zk_uint16>* list =
            data.FindCell(GIEnginePointCloudData::MortonKey(cell[0], cell[1], cell[2]));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(*list, std::vector<zk_uint16>{0});
    }
    // The second box ends at (110 + 5) / 3.75 = 30.67 in x and z, which is cell 30, and at 15 / 5
    // = 3 in y.
    const std::vector<zk_uint16>* last = data.FindCell(GIEnginePointCloudData::MortonKey(30, 3, 30));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, std::vector<zk_uint16>{1});
    // Cells 0 to 31 lie in the grid, so 32 stands for a position outside it, whether above or
    // below.
    EXPECT_EQ(data.CellOf(0, 115.0f), 32) << "the bounds' maximum is the cell past the grid";
    EXPECT_EQ(data.CellOf(0, -1000.0f), 32) << "below the minimum wraps and is limited";
}

// ---- the file resources

class GiFileCaps : public ::testing::Test {
protected:
    // This runs before each test of the fixture, so the three registrations can happen more than
    // once in a process and have to allow it.
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterMapGiClasses();
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
};

TEST_F(GiFileCaps, AReadMakesTheDataObjectAndARefusedOneKeepsNone) {
    BtpbFileCap cap(u"gibnd:/m10_00_00_00/pointcloud.btpb.dcx", heap);
    Bytes bytes = SampleBtpb();
    // The resource refuses an empty read, although the data object's own Load reports success for
    // no bytes.
    EXPECT_FALSE(cap.OnFileRead(nullptr, 10));
    EXPECT_FALSE(cap.OnFileRead(bytes.data(), 0));
    EXPECT_EQ(cap.GetData(), nullptr);
    ASSERT_TRUE(cap.OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    ASSERT_NE(cap.GetData(), nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(cap.GetData()) % 16, 0u);
    // The resource holds the one reference, so dropping it frees the data.
    EXPECT_EQ(cap.GetData()->GetRefCount(), 1);
    EXPECT_EQ(cap.GetMemorySize(kResourceMemoryMain), bytes.size());
    EXPECT_EQ(cap.GetMemorySize(kResourceMemoryMain + 1), 0u);
    // A second read replaces the data; a refused one drops it.
    PutU32(bytes, 0, 0);
    EXPECT_FALSE(cap.OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_EQ(cap.GetData(), nullptr);
    // The size is reported for data that is held, so it falls back to 0 together with the refused
    // read.
    EXPECT_EQ(cap.GetMemorySize(kResourceMemoryMain), 0u);
}

TEST_F(GiFileCaps, TheLightFileCountsForNoMemoryAndReleaseDropsTheData) {
    const Bytes light = SampleBtl(), atlas = SampleBtab();
    BtlFileCap lights(u"gibnd:/m/light.btl.dcx", heap);
    BtabFileCap placements(u"gibnd:/m/atlasinfo.btab.dcx", heap);
    // OnFileRead takes a mutable pointer, and the cast is needed because the sample bytes are
    // const here.
    ASSERT_TRUE(lights.OnFileRead(const_cast<zk_uint8*>(light.data()), static_cast<zk_uint32>(light.size())));
    ASSERT_TRUE(
        placements.OnFileRead(const_cast<zk_uint8*>(atlas.data()), static_cast<zk_uint32>(atlas.size())));
    EXPECT_EQ(lights.GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_EQ(placements.GetMemorySize(kResourceMemoryMain), atlas.size());
    // A holder outside the resource keeps the data alive after the release.
    GIEngineAtlasInfoData* kept = nullptr;
    // This takes a second reference, so the release below brings the count from 2 to 1 and the
    // data stays usable.
    ZKUT::HoldRef(kept, placements.GetData());
    placements.ReleaseData();
    // Unloading drops the data just as the direct release does for the other resource.
    lights.DoUnload();
    EXPECT_EQ(placements.GetData(), nullptr);
    EXPECT_EQ(lights.GetData(), nullptr);
    ASSERT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->FindRecord(u"m0000B0", 0), 0);
    // This is the last reference. Without it the data would outlive the test and leak.
    ZKUT::DropRef(kept);
}

TEST_F(GiFileCaps, TheClassesAreRegisteredUnderTheirBases) {
    const ZKRF::ZKRuntimeClass* file = ZKRF::FindRuntimeClassByName("FileResourceObject");
    const ZKRF::ZKRuntimeClass* binder = ZKRF::FindRuntimeClassByName("BinderResourceObject");
    for (const char* name : {"BtlFileCap", "BtabFileCap", "BtpbFileCap"}) {
        const ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->GetBaseClass(), file) << name;
    }
    for (const char* name : {"GIEngineAtlasInfoDataResourceObject", "GIEngineLightBinderResourceObject",
                             "GIEnginePointCloudDataResourceObject"}) {
        const ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->GetBaseClass(), binder) << name;
    }
    BtlFileCap cap(u"gibnd:/m/light.btl.dcx", heap);
    // The comparison is by address: the object must report the very class entry that the look-up
    // by name finds.
    EXPECT_EQ(cap.GetRuntimeClass(), ZKRF::FindRuntimeClassByName("BtlFileCap"));
}

}  // namespace GIEngineDataTest
