// Point-cloud sampling: the grid rule (faces inside, one-sample axes at the centre), the order of
// the queries, box queries through the index and without world boxes, and the receiver's
// resampling and blending.
#include "Title/Source/Game/Map/Environment/MapAreaPointCloudCtrl.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/GiFileWriter.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Navigation/MapNvmInfoComponent.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapAreaPointCloudCtrlTest {

using namespace ZKTest;

Vector4 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    return Vector4{x, y, z, 1.0f};
}

// Builds a grid spec whose samples can be told apart: red is the same throughout, and green holds
// the sample's flat index. A test can therefore read back which sample a query chose.
GiGridSpec Grid(zk_int32 kind, zk_int32 nx, zk_int32 ny, zk_int32 nz, std::array<zk_float32, 3> lo,
                std::array<zk_float32, 3> hi, zk_int16 red = 1024) {
    GiGridSpec g;
    g.name = u"grid";
    g.kind = kind;
    g.nx = nx;
    g.ny = ny;
    g.nz = nz;
    g.boxMin = lo;
    g.boxMax = hi;
    for (int k = 0; k < 3; ++k) {
        const zk_int32 n = k == 0 ? nx : k == 1 ? ny : nz;
        // Spacing puts the first and last samples on the box faces: 0 to 20 with 3 samples gives
        // 10. An axis with one sample has no interval, so it takes 1 instead of dividing by zero.
        g.spacing[k] = n > 1 ? (hi[k] - lo[k]) / static_cast<zk_float32>(n - 1) : 1.0f;
    }
    for (zk_int32 i = 0; i < nx * ny * nz; ++i)
        g.samples.push_back(GiConstantSample(red, static_cast<zk_int16>(i), 0));
    return g;
}

// A loaded data object, counted by the test.
struct Cloud {
    // Writes the grids to a byte image and loads it into a new data object on which this struct
    // holds one reference. The result goes into loaded because a fatal assertion cannot be used in
    // a constructor, so tests assert it before they use data.
    explicit Cloud(const std::vector<GiGridSpec>& grids) {
        bytes = WriteBtpb(grids);
        ZKUT::HoldRef(data, new (ZKKR::GetDefaultHeap()) GIEnginePointCloudData(nullptr));
        loaded = data->Load(bytes.data(), bytes.size());
    }
    // The destructor body runs before the members are destroyed, so bytes is still alive while the
    // reference is dropped.
    ~Cloud() { ZKUT::DropRef(data); }
    Bytes bytes;
    GIEnginePointCloudData* data = nullptr;
    bool loaded = false;
};

// Reads the second 16-bit value of a sample, low byte first, and casts it back to signed. With the
// specs from Grid this is the sample's flat index.
zk_int16 GreenOf(const zk_uint8* sample) {
    return static_cast<zk_int16>(sample[2] | sample[3] << 8);
}

TEST(PointCloudGrid, FacesAreInsideAndOneSampleAxesGiveTheBoxCentre) {
    Cloud cloud({Grid(0, 1, 3, 3, {{0, 0, 0}}, {{10, 20, 20}})});
    ASSERT_TRUE(cloud.loaded);
    const GIEnginePointCloudGrid& grid = *cloud.data->GetGrid(0);
    // Grid boxes are local and query points are in world space. With this offset the box spans x
    // 100 to 110, and the returned position includes the offset too: local centre 5 becomes 105.
    const Vector4 offset = At(100, 0, 0);
    Vector4 where{};
    struct Case {
        Vector4 p;
        zk_int32 sample;  // -1: nothing
        zk_float32 x, y, z;
    };
    // The expected indices run along y before z, as iy + 3 * iz. For (104, 16, 4), y gives 1.6 +
    // .5, cut to 2, and z gives .4 + .5, cut to 0, so the answer is sample 2.
    const Case cases[] = {
        {At(100, 0, 0), 0, 105, 0, 0},       // the minimum corner, on three faces
        {At(110, 20, 20), 8, 105, 20, 20},   // the maximum corner
        {At(110.01f, 20, 20), -1, 0, 0, 0},  // just outside
        {At(104, 14, 6), 4, 105, 10, 10},    // the nearest sample: iy 1.4 + .5, iz .6 + .5
        {At(104, 16, 4), 2, 105, 20, 0},     // iy 1.6 + .5, iz .4 + .5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const zk_uint8* sample = MapAreaPointCloudCtrl::SampleGrid(grid, c.p, offset, 0.0f, &where);
        if (c.sample < 0) {
            EXPECT_EQ(sample, nullptr);
            continue;
        }
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(GreenOf(sample), c.sample);
        EXPECT_FLOAT_EQ(where.x, c.x);
        EXPECT_FLOAT_EQ(where.y, c.y);
        EXPECT_FLOAT_EQ(where.z, c.z);
    }
    // The margin widens the box on every side; indices stay clamped.
    const zk_uint8* outside = MapAreaPointCloudCtrl::SampleGrid(grid, At(95, -4, 24), offset, 5.0f, &where);
    ASSERT_NE(outside, nullptr);
    // Locally the point is (-5, -4, 24). It lies exactly on the widened x face, which still counts
    // as inside. On y, -.4 + .5 gives 0 and on z, 2.4 + .5 gives 2, so the sample is 0 + 3 * 2 =
    // 6.
    EXPECT_EQ(GreenOf(outside), 6);
}

TEST(PointCloudCtrl, StaticGridsComeFirstThenTheDefaultGrid) {
    Cloud cloud({Grid(2, 2, 2, 2, {{-100, -100, -100}}, {{100, 100, 100}}, 10),
                 Grid(0, 2, 2, 2, {{0, 0, 0}}, {{10, 10, 10}}, 20),
                 Grid(0, 2, 2, 2, {{0, 0, 0}}, {{20, 20, 20}}, 30)});
    ASSERT_TRUE(cloud.loaded);
    MapAreaPointCloudCtrl ctrl;
    ASSERT_TRUE(ctrl.Attach(cloud.data, At(0, 0, 0), nullptr));
    // The list holds file indices of the kind 0 grids. The kind 2 grid is left out although it
    // comes first in the file.
    EXPECT_EQ(ctrl.GetStaticGrids(), (std::vector<zk_uint16>{1, 2}));
    const GIEnginePointCloudGrid* grid = nullptr;
    // This point lies in all three boxes, so the answer depends on the query order alone.
    ASSERT_NE(ctrl.FindSample(At(5, 5, 5), -1, nullptr, &grid), nullptr);
    EXPECT_EQ(grid, cloud.data->GetGrid(1)) << "the first static grid in file order";
    // The controller was built without a navigation mesh source, so polygon 7 cannot lead to a
    // mesh grid and the search goes on as it does with -1.
    ASSERT_NE(ctrl.FindSample(At(15, 15, 15), 7, nullptr, &grid), nullptr);
    EXPECT_EQ(grid, cloud.data->GetGrid(2));
    ASSERT_NE(ctrl.FindSample(At(50, 50, 50), 7, nullptr, &grid), nullptr);
    EXPECT_EQ(grid->kind, GIEnginePointCloudGrid::kDefault);
    EXPECT_EQ(ctrl.FindSample(At(500, 0, 0), -1, nullptr, &grid), nullptr);
    ctrl.Detach();
    // The one reference left is the test's own, which shows that Detach gave back what Attach
    // took.
    EXPECT_EQ(cloud.data->GetRefCount(), 1);
    EXPECT_EQ(ctrl.FindSample(At(5, 5, 5), -1, nullptr, &grid), nullptr);
}

// Box queries look at the kind 3 grids. The three grids have different red values, so the colour
// query at the end also shows which grid it read.
TEST(PointCloudCtrl, BoxQueriesUseTheIndexThenTheMarginThenTheDefaultGrid) {
    Cloud cloud({Grid(3, 2, 2, 2, {{0, 0, 0}}, {{10, 10, 10}}, 100),
                 Grid(3, 2, 2, 2, {{50, 0, 50}}, {{60, 10, 60}}, 200),
                 Grid(2, 2, 2, 2, {{-1000, -1000, -1000}}, {{1000, 1000, 1000}}, 300)});
    ASSERT_TRUE(cloud.loaded);
    MapAreaPointCloudCtrl ctrl;
    ctrl.Attach(cloud.data, At(1000, 0, 0), nullptr);
    const GIEnginePointCloudGrid* grid = nullptr;
    ASSERT_NE(ctrl.FindBoxSample(At(1005, 5, 5), nullptr, &grid), nullptr);
    EXPECT_EQ(grid, cloud.data->GetGrid(0));
    ASSERT_NE(ctrl.FindBoxSample(At(1055, 5, 55), nullptr, &grid), nullptr);
    EXPECT_EQ(grid, cloud.data->GetGrid(1));
    // Within 5 of the second box, in a cell the box reaches: the widened pass finds it.
    ASSERT_NE(ctrl.FindBoxSample(At(1060.5f, 5, 55), nullptr, &grid), nullptr);
    EXPECT_EQ(grid, cloud.data->GetGrid(1));
    // Locally this is (30, 5, 30), 20 away from both boxes on x and z. That is beyond the margin
    // of 5, so only the default grid is left.
    ASSERT_NE(ctrl.FindBoxSample(At(1030, 5, 30), nullptr, &grid), nullptr);
    EXPECT_EQ(grid, cloud.data->GetGrid(2));
    // The first box has red 100 in each sample, stored in units of 1/1024, and the colour is that
    // value scaled by kY0.
    const Vector4 ambient = ctrl.FindAmbientColor(At(1005, 5, 5));
    EXPECT_FLOAT_EQ(ambient.x, 100 * PointCloudLightSample::kY0 / 1024.0f);
    EXPECT_EQ(ambient.w, 1.0f);
}

TEST(PointCloudCtrl, WithoutWorldBoxesEveryBoxQueryGoesToTheDefaultGrid) {
    Cloud cloud({Grid(0, 2, 2, 2, {{0, 0, 0}}, {{10, 10, 10}}),
                 Grid(2, 2, 2, 2, {{-50, -50, -50}}, {{50, 50, 50}}, 7)});
    ASSERT_TRUE(cloud.loaded);
    EXPECT_FALSE(cloud.data->HasBounds());
    EXPECT_EQ(cloud.data->GetCellListCount(), 0u);
    MapAreaPointCloudCtrl ctrl;
    ctrl.Attach(cloud.data, At(0, 0, 0), nullptr);
    // The first and last points are also inside the static grid, which shows that box queries pass
    // over kind 0 grids.
    for (const Vector4& p : {At(5, 5, 5), At(-40, 0, 40), At(0, 0, 0)}) {
        const GIEnginePointCloudGrid* grid = nullptr;
        ASSERT_NE(ctrl.FindBoxSample(p, nullptr, &grid), nullptr);
        EXPECT_EQ(grid, cloud.data->GetGrid(1));
    }
    // The point is outside the default box as well, so nothing answers. Both output pointers may
    // be null.
    EXPECT_EQ(ctrl.FindBoxSample(At(60, 0, 0), nullptr, nullptr), nullptr);
    // With no sample to read, the colour falls back to 1 rather than to black.
    const Vector4 none = ctrl.FindAmbientColor(At(60, 0, 0));
    EXPECT_EQ(none.x, 1.0f);
    EXPECT_EQ(none.z, 1.0f);
}

// A navigation mesh of two triangles whose entity holds a column grid of three levels per
// triangle.
struct NaviMesh : PointCloudNaviMeshSource {
    // Answers for two triangles, 10 apart on x, whatever the key. The key is recorded before the
    // range check, so it is kept for refused triangles too, and the outputs are written only on
    // success.
    bool GetTriangle(zk_int32 meshKey, zk_int32 triangle, const MapEntity** entity, zk_int32* count,
                     Vector4 (&vertices)[3]) const override {
        asked = meshKey;
        if (triangle < 0 || triangle >= 2) return false;
        *entity = mesh;
        *count = triangles;
        const zk_float32 x = 10.0f * static_cast<zk_float32>(triangle);
        vertices[0] = At(x, 0, 0);
        vertices[1] = At(x + 3, 3, 0);
        vertices[2] = At(x, 0, 3);
        return true;
    }
    MapEntity* mesh = nullptr;
    // The count reported to the controller, kept apart from the fixed range check in GetTriangle.
    // A test can thus report a wrong count while the triangle itself is still found.
    zk_int32 triangles = 2;
    mutable zk_int32 asked = 0;
};

TEST(PointCloudCtrl, ANavigationMeshGridGivesTheLevelAboveTheTrianglesCentroid) {
    GiGridSpec column;
    column.name = u"n0000B0";
    column.kind = GIEnginePointCloudGrid::kNaviMesh;
    column.ny = 3;
    column.spacing = {{1.0f, 2.0f, 1.0f}};
    // Six samples at three levels make two columns, one per triangle. Triangle 1 owns samples 3 to
    // 5, hence the level + 3 expected below.
    for (zk_int16 i = 0; i < 6; ++i) column.samples.push_back(GiConstantSample(1, i, 0));
    Cloud cloud({column, Grid(2, 1, 1, 1, {{-100, -100, -100}}, {{100, 100, 100}}, 77)});
    ASSERT_TRUE(cloud.loaded);
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MapEntity entity(heap, MapEntity::kKindNavMesh);
    auto* info = new (heap) MapNvmInfoComponent();
    entity.AddComponent(info);
    ASSERT_TRUE(entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
    GameEntityComponent* components[] = {info};
    ASSERT_TRUE(entity.SetComponents(components, 1));
    // This link takes the query from the entity that the mesh source returns to the grid holding
    // its samples.
    info->pointCloudRecord = cloud.data->GetGrid(0);
    NaviMesh meshes;
    meshes.mesh = &entity;
    // The controller keeps using the source, so meshes is declared first and is destroyed after
    // it.
    MapAreaPointCloudCtrl ctrl(&meshes);
    ctrl.Attach(cloud.data, At(0, 0, 0), nullptr);
    // Triangle 1's centroid is (11, 1, 1); levels sit 2 apart, level n counts above n * 2 + 1 + 1.
    struct Case {
        zk_float32 y;
        zk_int32 level;
    };
    // Level 1 starts above 4 and level 2 above 6, so 4.5 gives level 1 at height 1 + 2 * 2 = 5.
    // Heights below the first level or far above the last take the nearest end of the column.
    for (const Case& c : {Case{0.0f, 0}, Case{2.0f, 0}, Case{4.5f, 1}, Case{6.5f, 2}, Case{100.0f, 2}}) {
        SCOPED_TRACE(c.y);
        Vector4 where{};
        const GIEnginePointCloudGrid* grid = nullptr;
        const zk_uint8* sample = ctrl.FindSample(At(11, c.y, 1), 0x0A000001, &where, &grid);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(grid, cloud.data->GetGrid(0));
        EXPECT_EQ(GreenOf(sample), c.level + 3);
        EXPECT_FLOAT_EQ(where.y, 1.0f + 2.0f * static_cast<zk_float32>(c.level + 1));
        EXPECT_FLOAT_EQ(where.x, 11.0f);
    }
    // The polygon number carries both parts: 0x0A000001 with its low 17 bits set is the mesh key
    // 0x0A01FFFF, and its low part selects triangle 1.
    EXPECT_EQ(meshes.asked, 0x0A01FFFF) << "the mesh is looked up with the low 17 bits set";
    // A triangle count that does not match the grid's columns, or a triangle past them: the
    // default grid answers.
    const GIEnginePointCloudGrid* grid = nullptr;
    meshes.triangles = 3;
    ASSERT_NE(ctrl.FindSample(At(11, 5, 1), 1, nullptr, &grid), nullptr);
    EXPECT_EQ(grid->kind, GIEnginePointCloudGrid::kDefault);
    meshes.triangles = 2;
    // Here the count matches again, but GetTriangle refuses triangle 2, so the fallback is reached
    // by the other path.
    ASSERT_NE(ctrl.FindSample(At(11, 5, 1), 2, nullptr, &grid), nullptr);
    EXPECT_EQ(grid->kind, GIEnginePointCloudGrid::kDefault);
    ctrl.Detach();
    // The test set this link by hand, so it clears it while both the component and the grid still
    // exist.
    info->pointCloudRecord = nullptr;
}

TEST(PointCloudLightSample, DecodesTheFirstOrderTermsPerChannel) {
    std::array<zk_int16, 14> s{};
    // Each value is different, from 64 to 896, so a term read from the wrong place gives a wrong
    // result.
    for (int i = 0; i < 14; ++i) s[i] = static_cast<zk_int16>((i + 1) * 64);
    GiGridSpec g = Grid(0, 1, 1, 1, {{0, 0, 0}}, {{1, 1, 1}});
    // Replaces the generated sample. The list must keep exactly one entry to match the 1 by 1 by 1
    // grid.
    g.samples = {s};
    Cloud cloud({g});
    const PointCloudLightSample d = PointCloudLightSample::Decode(cloud.data->GetGrid(0)->GetSample(0));
    const zk_float32 y1 = PointCloudLightSample::kY1 / 1024.0f, y0 = PointCloudLightSample::kY0 / 1024.0f;
    // The linear terms are not stored in row order: row 1 takes values 10, 4 and 7. The last
    // column holds the constant term, scaled by kY0 instead of kY1.
    EXPECT_FLOAT_EQ(d.rows[1][0], s[10] * y1);
    EXPECT_FLOAT_EQ(d.rows[1][1], s[4] * y1);
    EXPECT_FLOAT_EQ(d.rows[1][2], s[7] * y1);
    EXPECT_FLOAT_EQ(d.rows[2][3], s[2] * y0);
    EXPECT_FLOAT_EQ(d.scalar, s[12] / 1024.0f);
}

// ---- the receiver

struct Areas : PointCloudSampleAreas {
    std::vector<const MapAreaPointCloudCtrl*> ctrls;
    zk_int32 GetAreaCount() const override { return static_cast<zk_int32>(ctrls.size()); }
    const MapAreaPointCloudCtrl* GetPointCloudCtrl(zk_int32 i) const override {
        return ctrls[static_cast<zk_size_t>(i)];
    }
};

class Receiver : public ::testing::Test {
protected:
    void Use(Cloud& cloud) {
        ctrl.Attach(cloud.data, At(0, 0, 0), nullptr);
        // The null entry comes first, so the receiver has to step over an area without a
        // controller before it finds the real one.
        areas.ctrls = {nullptr, &ctrl};
        receiver.Init();
        receiver.Bind(this, 0x12345u, At(0, 0, 0), &areas);
    }
    // Frames of dt standing at p until the timer has passed a second; answers the samples taken.
    zk_uint32 StandStill(zk_int32 polygon, int frames = 30, zk_float32 dt = 0.1f) {
        const zk_uint32 before = receiver.sampleCount;
        for (int i = 0; i < frames; ++i) receiver.Update(dt, At(1, 1, 1), polygon);
        return receiver.sampleCount - before;
    }
    // Members are destroyed in reverse order, so the receiver goes before the areas and the
    // controller it was bound to. The controller outlives the Cloud local to a test, which is why
    // the tests detach it at their end.
    MapAreaPointCloudCtrl ctrl;
    Areas areas;
    PointCloudLightReceiver receiver;
};

TEST_F(Receiver, StandingStillResamplesOnlyFromADefaultGridWithAPolygon) {
    struct Case {
        zk_int32 kind;
        zk_int32 polygon;
        bool resamples;
    };
    // Only the first case meets both conditions. The second has no polygon, and the third is
    // answered by a static grid.
    const Case cases[] = {{2, 5, true}, {2, -1, false}, {0, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.polygon);
        Cloud cloud({Grid(c.kind, 2, 2, 2, {{-10, -10, -10}}, {{10, 10, 10}})});
        Use(cloud);
        receiver.Update(0.1f, At(1, 1, 1), c.polygon);
        // The first update after binding takes a sample in each case. The count is 1 again on
        // every pass, so Use also resets the receiver's count.
        EXPECT_EQ(receiver.sampleCount, 1u);
        EXPECT_GE(receiver.resampleTimer, 0.0f);
        EXPECT_LT(receiver.resampleTimer, 1.0f);
        EXPECT_EQ(receiver.fromDefault, c.kind == 2);
        // Within the first second: no sample; after it, one per second or none at all.
        EXPECT_EQ(StandStill(c.polygon, 1), 0u);
        const zk_uint32 taken = StandStill(c.polygon, 30);
        if (c.resamples) {
            // Thirty frames of 0.1 cover about three seconds. The range leaves room for where the
            // timer started and for the part of a frame by which it passes each second.
            EXPECT_GE(taken, 2u);
            EXPECT_LE(taken, 3u);
        } else {
            EXPECT_EQ(taken, 0u);
        }
        ctrl.Detach();
    }
}

TEST_F(Receiver, TheStartTimerRepeatsForTheSameOwnerAndDiffersBetweenOwners) {
    Cloud cloud({Grid(2, 2, 2, 2, {{-10, -10, -10}}, {{10, 10, 10}})});
    Use(cloud);
    // A zero time step leaves the timer at its start value, so the values can be compared exactly.
    receiver.Update(0.0f, At(1, 1, 1), -1);
    const zk_float32 first = receiver.resampleTimer;
    receiver.Bind(this, 0x12345u, At(0, 0, 0), &areas);
    receiver.Update(0.0f, At(1, 1, 1), -1);
    EXPECT_EQ(receiver.resampleTimer, first);
    receiver.Bind(this, 0x12346u, At(0, 0, 0), &areas);
    receiver.Update(0.0f, At(1, 1, 1), -1);
    EXPECT_NE(receiver.resampleTimer, first);
    ctrl.Detach();
}

// The blend lasts one second. Static grids are not resampled while standing still, so each update
// moves to a new position to get a sample.
TEST_F(Receiver, MovingBlendsLinearlyToANewSampleAndAnEqualOneDoesNotRestartTheBlend) {
    // Two static grids side by side with different lighting, and a third equal to the second.
    Cloud cloud({Grid(0, 1, 1, 1, {{-10, -10, -10}}, {{0, 10, 10}}, 1024),
                 Grid(0, 1, 1, 1, {{0.5f, -10, -10}}, {{10, 10, 10}}, 2048),
                 Grid(0, 1, 1, 1, {{10.5f, -10, -10}}, {{20, 10, 10}}, 2048)});
    Use(cloud);
    receiver.Update(0.1f, At(-5, 0, 0), -1);
    ASSERT_TRUE(receiver.hasSample);
    const zk_float32 from = receiver.current.rows[0][3];
    receiver.Update(0.25f, At(5, 0, 0), -1);
    EXPECT_FLOAT_EQ(receiver.blendTimeLeft, 0.75f);
    // The target is twice the first value, so a quarter of the way gives 1 + .25 = 1.25 times it.
    // The first sample itself was taken over at once, without a blend.
    EXPECT_FLOAT_EQ(receiver.current.rows[0][3], from * 1.25f);
    // The equal sample of the third grid: the blend goes on.
    receiver.Update(0.25f, At(15, 0, 0), -1);
    // A restarted blend would show .75 left here instead of .5.
    EXPECT_FLOAT_EQ(receiver.blendTimeLeft, 0.5f);
    EXPECT_FLOAT_EQ(receiver.current.rows[0][3], from * 1.5f);
    receiver.Update(0.6f, At(15.5f, 0, 0), -1);
    // The step of .6 is longer than the .5 left, so the time stops at exactly 0 and the lighting
    // lands on the target without passing it.
    EXPECT_EQ(receiver.blendTimeLeft, 0.0f);
    EXPECT_FLOAT_EQ(receiver.current.rows[0][3], from * 2.0f);
    PointCloudLightSample applied;
    EXPECT_TRUE(receiver.Apply(&applied));
    EXPECT_EQ(applied, receiver.current);
    // Nowhere to sample: the lighting is let go; unbound, nothing more happens.
    receiver.Update(0.1f, At(500, 0, 0), -1);
    EXPECT_FALSE(receiver.Apply(&applied));
    receiver.Unbind();
    const zk_uint32 count = receiver.sampleCount;
    // This point is inside the first grid, so only the missing binding can keep the count
    // unchanged.
    receiver.Update(0.1f, At(-5, 0, 0), -1);
    EXPECT_EQ(receiver.sampleCount, count);
    ctrl.Detach();
}

}  // namespace MapAreaPointCloudCtrlTest
