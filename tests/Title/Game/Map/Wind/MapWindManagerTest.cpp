// The map wind manager: the hashed grid, serial numbers and kinds of new winds, the wandering
// strength, and which winds each reactor is handed.

#include "Title/Source/Game/Map/Wind/MapWindManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/MapWindRegionSeeds.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Wind/MapAreaWindCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapWindManagerTest {

// Records what the manager hands it.
class RecordingReactor : public MapWindReactor {
public:
    // Keeps the kind and centre it is given. GetKind and GetBounds hand these straight back, so a
    // test controls where the reactor sits and which winds may reach it.
    RecordingReactor(zk_int32 reactorKind, const Vector4& at) : kind(reactorKind), centre(at) {}
    zk_int32 GetKind() const override { return kind; }
    void GetBounds(Vector4* out) const override { *out = centre; }
    bool IsEnabled() const override { return enabled; }
    void UpdateWind(MapWind* const* winds, zk_int32 count) override {
        ++updates;
        // Replaces the earlier list, so a test sees the winds of the last update and not a running
        // total. The pointers are copied without a reference, so they may be followed only while
        // something else keeps the winds alive.
        received.assign(winds, winds + count);
    }
    void UpdateWindSecondary(zk_float32) override { ++secondaries; }

    zk_int32 kind;
    Vector4 centre;
    // False lets the manager skip the reactor while nothing in its cell changes. A test sets it to
    // force an update on a quiet frame.
    bool enabled = false;
    zk_int32 updates = 0;
    zk_int32 secondaries = 0;
    std::vector<MapWind*> received;
};

// Each test gets a manager that is already initialised and draws from a fixed seed, so a failing
// run can be repeated.
class MapWindManagerTest : public ::testing::Test {
protected:
    MapWindManagerTest() : winds(&random) { winds.Init(); }

    // Makes a point wind of steady strength: equal lower and upper bounds leave the random draws
    // no room. The outer radius is set as a target, which the next Update takes over, so the wind
    // has its reach after that call and not before. The caller gets a borrowed pointer, as the
    // reference the wind starts with belongs to the manager.
    MapPointWind* Point(const Vector4& at, zk_float32 outer, zk_float32 strength = 1.0f) {
        MapPointWind* wind = winds.CreatePointWind();
        wind->SetPosition(at);
        wind->targetOuterRadius = outer;
        wind->strength.minStrength = wind->strength.maxStrength = strength;
        wind->strength.minFrequency = wind->strength.maxFrequency = 1.0f;
        return wind;
    }

    // Declared before the manager, which receives its address in the constructor. Members are
    // built in order of declaration and destroyed in reverse, so the generator outlives its user.
    XorShiftRandom random{7u};
    MapWindManager winds;
};

TEST(MapWindGrid, CellsHashIntoThirteenBucketsAndPositionsOutsideTakeTheEdgeCell) {
    MapWindManager winds;
    winds.Init();
    MapWindGrid* grid = winds.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetBucketCount(), 13);
    // Cells are 100 units wide and run from -2500 to 2500, 50 on each axis. For 150 that gives
    // (150 + 2500) / 100 = 26.5, so cell 26; 2499 gives 49.99, so cell 49. The value 2500 would
    // give 50, one past the end, and falls back to 49.
    const struct {
        Vector4 at;
        zk_int32 cell[3];
    } cases[] = {
        {{150.0f, -2500.0f, 2499.0f, 1.0f}, {26, 0, 49}},
        {{0.0f, 0.0f, 0.0f, 1.0f}, {25, 25, 25}},
        {{9000.0f, -9000.0f, 2500.0f, 1.0f}, {49, 0, 49}},
        {{-2500.5f, 1e30f, -1e30f, 1.0f}, {0, 49, 0}},
    };
    for (const auto& c : cases) {
        zk_int32 cell[3];
        // Huge inputs such as 1e30 do not fit an integer, and converting them directly is
        // undefined in C++, so the limit to 0..49 has to take effect before the conversion.
        grid->CellOf(c.at, cell);
        EXPECT_EQ(cell[0], c.cell[0]) << c.at.x;
        EXPECT_EQ(cell[1], c.cell[1]) << c.at.y;
        EXPECT_EQ(cell[2], c.cell[2]) << c.at.z;
    }
    EXPECT_EQ(MapWindGrid::BucketOf(26, 0, 49, 13), 1u);

    // A reactor outside the grid sits in the nearest edge cell, which holds its box.
    RecordingReactor far(0, Vector4{9000.0f, 0.0f, -9000.0f, 1.0f});
    winds.AddReactor(&far);
    ASSERT_NE(far.windCell, nullptr);
    EXPECT_EQ(far.windCell->x, 49);
    EXPECT_EQ(far.windCell->y, 25);
    EXPECT_EQ(far.windCell->z, 0);
    // Cell 49 begins at -2500 + 49 * 100 = 2400, and cell 0 ends at -2400. The reactor at 9000
    // therefore lies outside the box of the cell that holds it.
    EXPECT_FLOAT_EQ(far.windCell->boxMin.x, 2400.0f);
    EXPECT_FLOAT_EQ(far.windCell->boxMax.z, -2400.0f);
    EXPECT_EQ(grid->FindCell(49, 25, 0), far.windCell);
    // Taking the reactor out clears its cell pointer at once, while the emptied cell itself stays
    // in the grid until Update sweeps it.
    winds.RemoveReactor(&far);
    EXPECT_EQ(far.windCell, nullptr);
    winds.Update(0.1f);
    EXPECT_EQ(grid->GetCellCount(), 0) << "an empty cell goes on the next update";
}

TEST_F(MapWindManagerTest, NewWindsCarryTheNextSerialActiveForKindsZeroToFour) {
    MapPointWind* point = winds.CreatePointWind();
    EXPECT_EQ(point->serial, 1);
    // 0x7C00 is five bits, 0x0400 to 0x4000, one for each of the kinds 0 to 4. The remaining
    // 0x000A is the two other bits a new wind starts with.
    EXPECT_EQ(point->flags, 0x7C0A);
    // A negative lifetime means no expiry: the winds in the tests below that keep this default
    // survive repeated updates.
    EXPECT_EQ(point->lifetime, -1.0f);
    // This one reference is the manager's own. Code that wants to keep a wind past its removal has
    // to add another.
    EXPECT_EQ(point->GetRefCount(), 1);
    MapTargetDirectionalWind* directional = winds.CreateDirectionalWind();
    EXPECT_EQ(directional->serial, 2);
    EXPECT_FALSE(directional->IsGlobal());
    EXPECT_EQ(directional->areaNumber, 0);
    EXPECT_EQ(directional->rowId, 0u);

    // The counter holds the last serial given out and is raised before use, so from 0xFFFE the
    // next wind gets 0xFFFF.
    winds.SetSerialCounter(0xFFFE);
    EXPECT_EQ(winds.CreatePointWind()->serial, 0xFFFF);
    EXPECT_EQ(winds.CreatePointWind()->serial, 0) << "after 0xFFFF the wind gets 0";
    // The wrap hands out 0 but leaves the counter at 1, so the wind after it gets 2 and serial 1
    // is passed over.
    EXPECT_EQ(winds.GetSerialCounter(), 1);
    EXPECT_EQ(winds.CreatePointWind()->serial, 2);
}

TEST(MapWind, SetTypeChoosesTheKindsAndMarksThemChanged) {
    // Bit 0x0400 stands for kind 0, 0x0800 for kind 1 and 0x2000 for kind 3. Type 0 thus covers
    // kinds 0, 1 and 3 (0x2C00), types 1 to 3 cover one kind each, and a type outside 0 to 3
    // leaves the wind with no kind at all.
    const struct {
        zk_int32 type;
        zk_uint16 kinds;
    } cases[] = {{0, 0x2C00}, {1, 0x0400}, {2, 0x2000}, {3, 0x0800}, {4, 0}, {-1, 0}};
    for (const auto& c : cases) {
        MapPointWind wind;
        // Starts with all five kind bits set, so a SetType that added bits without clearing the
        // old ones would fail here. Bit 0x0008 is unrelated to kinds and has to come through
        // untouched.
        wind.flags = 0x7C08 | MapWind::kFlagKindsChanged;
        wind.SetType(c.type);
        EXPECT_EQ(wind.flags, 0x0008 | MapWind::kFlagKindsChanged | c.kinds) << c.type;
    }
}

TEST(MapWind, TheFirstUpdateDrawsCrestTroughAndFrequencyAndStartsAtTheCrest) {
    XorShiftRandom random(3u);
    MapPointWind wind;
    wind.strength.minStrength = wind.strength.trough = 1.0f;
    wind.strength.maxStrength = 5.0f;
    wind.strength.minFrequency = 2.0f;
    wind.strength.maxFrequency = 4.0f;
    // The strength is worked out at phase 0, the crest, and the step is added to the phase
    // afterwards. That is why the strength equals the crest although the phase already reads 0.01.
    wind.Update(0.01f, random);
    const MapWindStrength& s = wind.strength;
    EXPECT_GE(s.frequency, 2.0f);
    EXPECT_LE(s.frequency, 4.0f);
    EXPECT_GE(s.crest, 1.0f);
    EXPECT_LE(s.crest, 5.0f);
    EXPECT_GE(s.trough, 1.0f);
    EXPECT_LE(s.trough, s.crest);
    EXPECT_FALSE(s.rising);
    EXPECT_FLOAT_EQ(s.currentStrength, s.crest);
    EXPECT_FLOAT_EQ(s.phase, 0.01f);
    EXPECT_FLOAT_EQ(wind.elapsed, 0.01f);
    // At the half period the strength is at the trough, and a new crest is drawn.
    const zk_float32 trough = s.trough;
    // Jumps to half a period instead of stepping there; at a frequency of 2 that is 0.25 seconds.
    // The zero step that follows leaves the phase on that point.
    wind.strength.phase = 0.5f / s.frequency;
    wind.Update(0.0f, random);
    EXPECT_NEAR(s.currentStrength, trough, 1e-4f);
    EXPECT_TRUE(s.rising);
}

TEST(MapWind, WithBothFrequencyBoundsZeroEveryFrameDrawsAndBlowsAtItsCrest) {
    XorShiftRandom random(5u);
    MapTargetDirectionalWind wind;
    wind.strength.minStrength = 0.0f;
    wind.strength.maxStrength = 10.0f;
    std::vector<zk_float32> crests;
    // A frequency of zero has no period to divide by, so each update counts as a fresh start: it
    // draws a crest and uses it at once.
    for (zk_int32 frame = 0; frame < 4; ++frame) {
        wind.Update(0.1f, random);
        EXPECT_EQ(wind.strength.frequency, 0.0f);
        EXPECT_FLOAT_EQ(wind.strength.currentStrength, wind.strength.crest);
        crests.push_back(wind.strength.crest);
    }
    EXPECT_NE(crests[1], crests[2]) << "a new crest each frame";
}

TEST(MapWind, BadFrequenciesNeitherSpinNorLeaveThePeriod) {
    XorShiftRandom random(5u);
    // A negative pair, and two so high that a period is far shorter than a frame. At 1e9 a step of
    // 0.5 spans 500 million periods, so taking them off one by one in a loop would stall the
    // frame.
    const zk_float32 bounds[][2] = {{-4.0f, -2.0f}, {1e30f, 1e30f}, {1e9f, 1e9f}};
    for (const auto& b : bounds) {
        MapPointWind wind;
        wind.strength.maxStrength = 1.0f;
        wind.strength.minFrequency = b[0];
        wind.strength.maxFrequency = b[1];
        for (zk_int32 frame = 0; frame < 3; ++frame) wind.Update(0.5f, random);
        // Written as a range test because a NaN fails both comparisons, so it is caught as well as
        // a value out of range.
        EXPECT_TRUE(wind.strength.currentStrength >= 0.0f && wind.strength.currentStrength <= 1.0f) << b[0];
    }
}

TEST(MapWind, AFadeInGrowsTheRadiiAndStrengthToTheirTargets) {
    XorShiftRandom random(9u);
    MapPointWind wind;
    wind.strength.minStrength = wind.strength.maxStrength = wind.strength.trough = 2.0f;
    wind.targetOuterRadius = 10.0f;
    wind.targetInnerRadius = 4.0f;
    wind.fadeTime = 0.5f;
    // Half of the 0.5 second fade passes, so the radii go from 0 to half their targets, and the
    // strength of 2 is scaled to 1.
    wind.Update(0.25f, random);
    EXPECT_FLOAT_EQ(wind.GetOuterRadius(), 5.0f);
    EXPECT_FLOAT_EQ(wind.innerRadius, 2.0f);
    EXPECT_FLOAT_EQ(wind.strength.currentStrength, 1.0f);
    EXPECT_FLOAT_EQ(wind.fadeTime, 0.25f);
    // The fraction is taken of the time still left, and applied to the distance still to go: 0.125
    // / 0.25 is a half, so 5 + (10 - 5) / 2 = 7.5. The last step uses up all the time left and
    // lands exactly on the targets.
    wind.Update(0.125f, random);
    EXPECT_FLOAT_EQ(wind.GetOuterRadius(), 7.5f);
    wind.Update(0.125f, random);
    EXPECT_FLOAT_EQ(wind.GetOuterRadius(), 10.0f);
    EXPECT_FLOAT_EQ(wind.innerRadius, 4.0f);
    EXPECT_EQ(wind.fadeTime, 0.0f);

    // Without a target inner radius the fade still runs by its elapsed fraction.
    MapPointWind flat;
    // The target inner radius stays unset here, so progress cannot be read from a ratio of inner
    // radii, which would be zero over zero. It has to come from time: 0.25 of 1 second gives 8 *
    // 0.25 = 2.
    flat.targetOuterRadius = 8.0f;
    flat.fadeTime = 1.0f;
    flat.Update(0.25f, random);
    EXPECT_FLOAT_EQ(flat.GetOuterRadius(), 2.0f);
}

TEST(MapWind, ReachAndStrengthFallOffAndTheOuterRadiusIsOutside) {
    MapPointWind point;
    // The fourth component of a point wind's position is its current outer radius, here 5. Code
    // that writes the whole vector therefore changes the reach too.
    point.position = Vector4{0.0f, 0.0f, 0.0f, 5.0f};
    point.innerRadius = 1.0f;
    point.strength.currentStrength = 8.0f;
    EXPECT_TRUE(point.Contains(Vector4{4.99f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(point.Contains(Vector4{0.0f, 5.0f, 0.0f, 1.0f}));
    // Full strength holds up to the inner radius, then falls in a straight line to zero at the
    // outer one: 8 * (5 - 3) / (5 - 1) = 4.
    EXPECT_FLOAT_EQ(point.GetStrengthAt(Vector4{0.0f, 3.0f, 0.0f, 1.0f}), 4.0f);
    const Vector4 away = point.GetDirectionTo(Vector4{0.0f, 0.0f, -2.0f, 1.0f});
    EXPECT_FLOAT_EQ(away.z, -1.0f);
    // At the exact centre there is no direction to normalise, so the result is zero instead of a
    // division by zero.
    EXPECT_EQ(point.GetDirectionTo(Vector4{0.0f, 0.0f, 0.0f, 1.0f}).z, 0.0f);
    Vector4 low, high;
    point.GetBounds(&low, &high);
    EXPECT_FLOAT_EQ(low.x, -5.0f);
    EXPECT_FLOAT_EQ(high.y, 5.0f);

    MapTargetDirectionalWind segment;
    // The direction is not a unit vector: its length is the length of the segment. With radius 2
    // the reach is everything closer than 2 to the line from y = 0 to y = 10.
    segment.SetDirection(Vector4{0.0f, 10.0f, 0.0f, 0.0f});
    segment.SetRadius(2.0f);
    EXPECT_TRUE(segment.Contains(Vector4{1.0f, 5.0f, 0.0f, 1.0f}));
    // y = 12 is exactly 2 beyond the end, and the radius itself counts as outside. The bounds
    // still extend that far, from -2 to 12.
    EXPECT_FALSE(segment.Contains(Vector4{0.0f, 12.0f, 0.0f, 1.0f}));
    segment.GetBounds(&low, &high);
    EXPECT_FLOAT_EQ(low.y, -2.0f);
    EXPECT_FLOAT_EQ(high.y, 12.0f);
    // The global flag bypasses the segment test, so a point far past the end is now inside.
    segment.windFlags = MapTargetDirectionalWind::kFlagGlobal;
    EXPECT_TRUE(segment.Contains(Vector4{0.0f, 500.0f, 0.0f, 1.0f}));
}

TEST_F(MapWindManagerTest, AReactorGetsTheWindsOfItsKindThatContainItByPriority) {
    RecordingReactor cloth(0, Vector4{10.0f, 0.0f, 0.0f, 1.0f});
    RecordingReactor model(1, Vector4{20.0f, 0.0f, 0.0f, 1.0f});
    RecordingReactor edge(0, Vector4{30.0f, 0.0f, 0.0f, 1.0f});
    winds.AddReactor(&cloth);
    winds.AddReactor(&model);
    winds.AddReactor(&edge);
    EXPECT_EQ(cloth.windCell, model.windCell) << "one cell";
    MapPointWind* low = Point(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 30.0f);
    MapPointWind* high = Point(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 30.0f);
    high->priority = 2.0f;
    // Spans x from 5 to 25, so it contains both cloth and model. Type 3 covers kind 1, which
    // leaves model as the one to receive it; low with type 1 is the reverse case for kind 0.
    MapPointWind* modelsOnly = Point(Vector4{15.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
    modelsOnly->SetType(3);
    low->SetType(1);
    winds.Update(0.1f);
    EXPECT_EQ(cloth.received, (std::vector<MapWind*>{high, low}));
    EXPECT_EQ(model.received, (std::vector<MapWind*>{high, modelsOnly}));
    EXPECT_TRUE(edge.received.empty()) << "exactly on the outer radius";
    // An empty list is still delivered, which is how a reactor learns that no wind reaches it any
    // more.
    EXPECT_EQ(edge.updates, 1);
    EXPECT_EQ(cloth.secondaries, 1);
    EXPECT_EQ(high->flags & (MapWind::kFlagMoved | MapWind::kFlagKindsChanged), 0);

    // Nothing changed: the cell is not evaluated again, unless a reactor is enabled.
    winds.Update(0.1f);
    EXPECT_EQ(cloth.updates, 1);
    // Enabling one reactor updates that one alone; cloth shares the cell and its count stays at 1.
    model.enabled = true;
    winds.Update(0.1f);
    EXPECT_EQ(model.updates, 2);
    EXPECT_EQ(cloth.updates, 1);
    model.enabled = false;

    // An inactive wind reaches no one.
    high->flags = static_cast<zk_uint16>(high->flags & ~MapWind::kFlagActive);
    high->flags |= MapWind::kFlagKindsChanged;
    winds.Update(0.1f);
    EXPECT_EQ(cloth.received, (std::vector<MapWind*>{low}));
    // The reactors are locals and go before the fixture's manager, which was given their
    // addresses, so they are taken out first.
    winds.RemoveReactor(&cloth);
    winds.RemoveReactor(&model);
    winds.RemoveReactor(&edge);
}

TEST_F(MapWindManagerTest, LargeWindsJoinTheLargeListAndMovingWindsChangeCells) {
    // A box from -200 to 200 covers several cells on each axis, so the wind goes on the grid's
    // shared list and into no cell. The small wind spans 10 to 90 and fits in cell 25.
    MapPointWind* big = Point(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 200.0f);
    MapPointWind* small = Point(Vector4{50.0f, 50.0f, 50.0f, 1.0f}, 40.0f);
    winds.Update(0.1f);
    EXPECT_NE(big->flags & MapWind::kFlagLarge, 0);
    EXPECT_TRUE(big->cells.empty());
    ASSERT_EQ(winds.GetGrid()->GetLargeWinds().size(), 1u);
    EXPECT_EQ(small->flags & MapWind::kFlagLarge, 0);
    ASSERT_EQ(small->cells.size(), 1u);
    EXPECT_EQ(small->cells[0]->x, 25);

    RecordingReactor far(0, Vector4{1040.0f, 1040.0f, 1040.0f, 1.0f});
    winds.AddReactor(&far);
    big->SetPosition(1000.0f, 1000.0f, 1000.0f);
    // Its box is now 1010 to 1090, which is cell 35: (1010 + 2500) / 100 = 35.1. The reactor at
    // 1040 is in the same cell, about 17 units from the small wind and 69 from the big one.
    small->SetPosition(1050.0f, 1050.0f, 1050.0f);
    winds.Update(0.1f);
    EXPECT_EQ(far.received, (std::vector<MapWind*>{big, small}));
    EXPECT_EQ(small->cells[0]->x, 35);

    // A large wind that goes leaves every cell's list.
    big->SetBit0b();
    winds.Update(0.1f);
    EXPECT_TRUE(winds.GetGrid()->GetLargeWinds().empty());
    EXPECT_EQ(far.received, (std::vector<MapWind*>{small}));
    winds.RemoveReactor(&far);
}

TEST_F(MapWindManagerTest, AnExpiredPointWindGoesOnTheNextUpdate) {
    RecordingReactor reactor(0, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    winds.AddReactor(&reactor);
    MapPointWind* wind = Point(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
    // Keeps the wind readable after the manager lets go of it; the checks on its flags and count
    // below depend on this.
    wind->AddRef();
    wind->lifetime = 0.15f;
    winds.Update(0.1f);
    EXPECT_EQ(reactor.received.size(), 1u);
    // The time used reaches 0.2, past the lifetime of 0.15. This update marks the wind, and the
    // next one takes it out, so removal lags expiry by one frame.
    winds.Update(0.1f);
    EXPECT_NE(wind->flags & MapWind::kFlagRemove, 0);
    EXPECT_EQ(reactor.received.size(), 1u) << "still listed the frame it runs out";
    winds.Update(0.1f);
    EXPECT_TRUE(winds.GetPointWinds().empty());
    EXPECT_TRUE(reactor.received.empty());
    EXPECT_EQ(wind->GetRefCount(), 1) << "the owner's reference stays";
    wind->Unref();
    winds.RemoveReactor(&reactor);
}

TEST_F(MapWindManagerTest, TableWindsReachEveryKindEverywhereUntilTheirAreaGoes) {
    auto row = [](zk_uint32 id, zk_float32 priority) {
        ZKTest::ParamTableRow r;
        r.id = id;
        // Eight floats in row order: direction x, y, z, then lower and upper strength, lower and
        // upper frequency, and priority.
        const zk_float32 values[8] = {1.0f, 0.0f, 0.0f, 2.0f, 3.0f, 0.5f, 1.0f, priority};
        r.data.resize(sizeof(values));
        std::memcpy(r.data.data(), values, sizeof(values));
        return r;
    };
    ZKTest::ParamTableDescription description;
    description.rows = {row(1, 1.0f), row(2, 2.0f), row(0x7FFF, 3.0f), row(0x8000, 4.0f)};
    const ZKTest::ParamTableFile file = ZKTest::WriteParamTable(description);
    const ParamTable table(file.bytes.data(), file.bytes.size());
    EXPECT_EQ(winds.AddAreaWinds(3, table), 2) << "rows from 0x7FFF make no wind";
    ASSERT_EQ(winds.GetDirectionalWinds().size(), 2u);
    const MapTargetDirectionalWind* first = winds.GetDirectionalWinds()[0];
    EXPECT_TRUE(first->IsGlobal());
    EXPECT_EQ(first->areaNumber, 3);
    EXPECT_EQ(first->rowId, 1u);
    EXPECT_FLOAT_EQ(first->direction.x, 1.0f);
    // A table wind starts with its trough at the lower strength and its crest at the upper one,
    // before any random draw.
    EXPECT_FLOAT_EQ(first->strength.trough, 2.0f);
    EXPECT_FLOAT_EQ(first->strength.crest, 3.0f);
    EXPECT_FLOAT_EQ(first->strength.maxFrequency, 1.0f);
    EXPECT_EQ(first->flags & MapWind::kKindBits, 0x7C00);

    std::vector<RecordingReactor> reactors;
    // The vector is filled before any reactor is registered. Growing it moves the elements, which
    // would leave the manager with stale addresses. Kind 5 has no bit among the five, so even a
    // global wind passes it by.
    for (zk_int32 kind = 0; kind < 6; ++kind)
        reactors.emplace_back(kind, Vector4{-2400.0f + 900.0f * kind, 7000.0f, 0.0f, 1.0f});
    for (RecordingReactor& reactor : reactors) winds.AddReactor(&reactor);
    winds.Update(0.1f);
    for (zk_int32 kind = 0; kind < 5; ++kind) EXPECT_EQ(reactors[kind].received.size(), 2u) << kind;
    EXPECT_TRUE(reactors[5].received.empty());
    EXPECT_EQ(reactors[0].received[0], winds.GetDirectionalWinds()[1]) << "the higher priority first";

    // Area 4 added no winds, so nothing changes. The area number decides what goes, and for area 3
    // the winds are then dropped by the Update after the request.
    winds.RemoveAreaWinds(4);
    winds.Update(0.1f);
    EXPECT_EQ(winds.GetDirectionalWinds().size(), 2u);
    winds.RemoveAreaWinds(3);
    winds.Update(0.1f);
    EXPECT_TRUE(winds.GetDirectionalWinds().empty());
    EXPECT_TRUE(reactors[0].received.empty()) << "every cell drops a wind that goes";
    for (RecordingReactor& reactor : reactors) winds.RemoveReactor(&reactor);

    // Short rows and tables without a size make no wind.
    ZKTest::ParamTableDescription shortRows;
    shortRows.rows = {row(5, 1.0f)};
    // 20 bytes cut the row off after five of its eight floats, so it is refused as a whole instead
    // of being read past its end.
    shortRows.rows[0].data.resize(20);
    const ZKTest::ParamTableFile shortFile = ZKTest::WriteParamTable(shortRows);
    EXPECT_EQ(winds.AddAreaWinds(1, ParamTable(shortFile.bytes.data(), shortFile.bytes.size())), 0);
    EXPECT_EQ(winds.AddAreaWinds(1, ParamTable(file.bytes.data())), 0);
    EXPECT_EQ(winds.AddAreaWinds(1, ParamTable()), 0);
}

class WindGameTest : public GameTestSupport::GameTest {};

// In the running game the map manager owns a wind manager, and an area's winds step adds the
// global winds of its direction table under the area number (the map id's top byte).
TEST_F(WindGameTest, TheMapsWindManagerTakesAnAreasTableWindsAndDropsThemAtTeardown) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    MapWindManager* winds = maps->GetWindSystem();
    ASSERT_NE(winds, nullptr);
    ASSERT_NE(winds->GetGrid(), nullptr);
    ZKTest::ParamTableDescription description;
    ZKTest::ParamTableRow row;
    row.id = 4;
    row.data.assign(MapWindManager::kDirParamRowSize, 0);
    description.rows = {row};
    const ZKTest::ParamTableFile file = ZKTest::WriteParamTable(description);
    MapAreaCtrl area(GetGlobalHeapAllocator(), nullptr);
    // The top byte, 0x0C, is the area number 12 expected on the new wind.
    area.mapId = 0x0C010000;
    area.view.mapTargetDirParam = ParamTable(file.bytes.data(), file.bytes.size());
    MapAreaProviders* providers = MapAreaGameProviders::Get();
    // The running game may already hold winds, so the checks compare with this count instead of a
    // fixed one.
    const size_t before = winds->GetDirectionalWinds().size();
    providers->Notify(MapAreaNotice::WindsAdded, area);
    ASSERT_EQ(winds->GetDirectionalWinds().size(), before + 1);
    EXPECT_EQ(winds->GetDirectionalWinds().back()->areaNumber, 12);
    EXPECT_EQ(winds->GetDirectionalWinds().back()->rowId, 4u);
    providers->Notify(MapAreaNotice::WindsRemoved, area);
    // The notice just marks the wind. It stays in the list until the manager's next update, so
    // back() still refers to it here.
    EXPECT_NE(winds->GetDirectionalWinds().back()->flags & MapWind::kFlagRemove, 0);
    area.view.mapTargetDirParam = ParamTable();
}

// A layout's wind regions: a point region that is a sphere and a directional one that is a
// cylinder make winds; other pairings, missing data and values that are not finite make none but
// keep their control.
TEST_F(WindGameTest, AnAreasWindRegionsMakeTheirWindsAndReleaseThemWithTheControl) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapWindManager* winds = game->GetMapManager()->GetWindSystem();
    ASSERT_NE(winds, nullptr);
    using ZKTest::MsbPoint;
    const zk_int8 kWind = static_cast<zk_int8>(MsbPointEntry::kWindPoint);
    // Read back below as priority 3, trough 1, crest 2, upper frequency bound 0.75 and target
    // inner radius 4, with 0.5 between the strengths and the upper frequency bound.
    const std::vector<zk_float32> values = {3.0f, 1.0f, 2.0f, 0.5f, 0.75f, 4.0f};
    ZKTest::MsbLayoutSpec spec;
    ZKTest::MsbPointSpec sphere = MsbPoint(u"ball", kWind, MsbPointEntry::kSphere, 0, {10.0f});
    sphere.position[0] = 5.0f;
    // The first argument picks the wind, 0 for point and 1 for directional; the second is the type
    // passed on to the kind bits.
    sphere.kindData = ZKTest::MapWindRegionData(0, 1, values);
    // Radius 2 and height 6. The height becomes the length of the wind's direction, and the
    // rotation turns it.
    ZKTest::MsbPointSpec cylinder = MsbPoint(u"gust", kWind, MsbPointEntry::kCylinder, 1, {2.0f, 6.0f});
    cylinder.rotation[2] = 90.0f;
    cylinder.kindData = ZKTest::MapWindRegionData(1, 0, values);
    ZKTest::MsbPointSpec mismatched = MsbPoint(u"odd", kWind, MsbPointEntry::kCylinder, 2, {2.0f, 6.0f});
    mismatched.kindData = ZKTest::MapWindRegionData(0, 0, values);
    ZKTest::MsbPointSpec bare = MsbPoint(u"bare", kWind, MsbPointEntry::kSphere, 3, {1.0f});
    ZKTest::MsbPointSpec notFinite = MsbPoint(u"nan", kWind, MsbPointEntry::kSphere, 4, {1.0f});
    notFinite.kindData = ZKTest::MapWindRegionData(0, 0, {std::numeric_limits<zk_float32>::quiet_NaN()});
    spec.points = {sphere, cylinder, mismatched, bare, notFinite};
    const ZKTest::Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    MsbData msb{ZKKR::GetDefaultHeap()};
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area(GetGlobalHeapAllocator(), nullptr);
    MapAreaLayout layout{ZKKR::GetDefaultHeap(), &area};
    ASSERT_TRUE(layout.Load(&msb));

    const size_t points = winds->GetPointWinds().size(), directionals = winds->GetDirectionalWinds().size();
    auto* control = new MapAreaWindCtrl();
    control->Setup(&layout, winds);
    // All five regions get a control, so indices match the order of the layout's regions. Callers
    // have to expect a null wind from the last three.
    ASSERT_EQ(control->GetCount(), 5);
    ASSERT_EQ(winds->GetPointWinds().size(), points + 1);
    ASSERT_EQ(winds->GetDirectionalWinds().size(), directionals + 1);
    for (zk_int32 i = 2; i < 5; ++i) EXPECT_EQ(control->GetControl(i)->GetWind(), nullptr) << i;

    const auto* point = static_cast<const MapPointWind*>(control->GetControl(0)->GetWind());
    ASSERT_EQ(point, winds->GetPointWinds().back());
    EXPECT_FLOAT_EQ(point->position.x, 5.0f);
    EXPECT_FLOAT_EQ(point->targetOuterRadius, 10.0f);
    EXPECT_FLOAT_EQ(point->targetInnerRadius, 4.0f);
    EXPECT_FLOAT_EQ(point->priority, 3.0f);
    EXPECT_FLOAT_EQ(point->strength.trough, 1.0f);
    EXPECT_FLOAT_EQ(point->strength.crest, 2.0f);
    EXPECT_FLOAT_EQ(point->strength.maxFrequency, 0.75f);
    // Type 1 reaches kind 0 only.
    EXPECT_TRUE(point->Reaches(0));
    EXPECT_FALSE(point->Reaches(1));
    // The cylinder's up axis, turned 90 degrees about z, points along -x (or +x) for its height.
    const auto* along = static_cast<const MapTargetDirectionalWind*>(control->GetControl(1)->GetWind());
    ASSERT_EQ(along, winds->GetDirectionalWinds().back());
    EXPECT_NEAR(std::fabs(along->direction.x), 6.0f, 1e-4f);
    EXPECT_NEAR(along->direction.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(along->radius, 2.0f);
    EXPECT_TRUE(along->Reaches(1) && along->Reaches(3));

    // Leaving the map clears flag 8 and sets 4 on every region wind; entering sets both.
    control->SetWindFlags(4 | 8, 0);
    EXPECT_EQ(point->flags & 0xC, 0xC);
    control->SetWindFlags(4, 8);
    EXPECT_EQ(along->flags & 0xC, 0x4);
    EXPECT_EQ(point->flags & MapWind::kFlagRemove, 0);
    // Releasing the control asks the manager to drop both winds, which it does on its update.
    control->Release();
    EXPECT_EQ(control->GetCount(), 0);
    EXPECT_NE(point->flags & MapWind::kFlagRemove, 0);
    EXPECT_NE(along->flags & MapWind::kFlagRemove, 0);
    // A step of zero time still sweeps out marked winds, so removal does not depend on time
    // passing.
    winds->Update(0.0f);
    EXPECT_EQ(winds->GetPointWinds().size(), points);
    EXPECT_EQ(winds->GetDirectionalWinds().size(), directionals);
    delete control;
}

}  // namespace MapWindManagerTest
