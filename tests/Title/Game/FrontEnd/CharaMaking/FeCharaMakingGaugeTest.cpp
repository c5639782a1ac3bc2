// The character-making slider and colour pages: the step over the parameter's range (either way
// round, empty, clamped) with its sound, the drag fraction, the sweep of a held key, cancel
// putting back the value held at opening, and the palette grid's swatches from the palette rows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingPageTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingHorizontalGauge.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPalette.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeCharaMakingGaugeTest {

using FeCharaMakingPageTest::OpenAndSettle;
using FeCharaMakingPageTest::World;
using FeMenuTest::Repeat;

// Tests the gauge's arithmetic alone, with no page, layout or input, so a failure here points at
// the formulas and not at the gauge's state.
TEST(FeCharaMakingGaugeMath, StepsDragsAndKnobStayInsideTheRange) {
    namespace M = FeCharaMakingGaugeMath;
    // The result is computed while the table is being built; the loop afterwards merely compares,
    // and the text names the row that failed.
    struct Case {
        const char* what;
        zk_float32 got, want;
    };
    // The amount is a share of the range: 5 + 0.1 * 10 = 6, and -4 - 0.5 * 10 = -9 is stopped at
    // -5. DragFraction takes the pointer, the bar's left edge and its width: (150 - 100) / 200 =
    // 0.25. ValueAt goes the other way: -2 + 0.25 * 4 = -1.
    const Case cases[] = {
        {"a step moves by the amount times the range", M::Step(5.0f, 0.1f, 0.0f, 10.0f), 6.0f},
        {"a step past the maximum stops there", M::Step(9.5f, 0.1f, 0.0f, 10.0f), 10.0f},
        {"a step past the minimum stops there", M::Step(-4.0f, -0.5f, -5.0f, 5.0f), -5.0f},
        {"an empty range holds its minimum", M::Step(3.0f, 0.5f, 0.0f, 0.0f), 0.0f},
        {"the pointer left of the bar", M::DragFraction(10.0f, 100.0f, 200.0f), 0.0f},
        {"the pointer right of the bar", M::DragFraction(400.0f, 100.0f, 200.0f), 1.0f},
        {"the pointer inside the bar", M::DragFraction(150.0f, 100.0f, 200.0f), 0.25f},
        {"a bar without width", M::DragFraction(150.0f, 100.0f, 0.0f), 0.0f},
        {"a fraction's value", M::ValueAt(0.25f, -2.0f, 2.0f), -1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
    // Starts outside 0 to 100, so a call that returned true without writing the result would be
    // noticed.
    zk_float32 percent = -1.0f;
    EXPECT_TRUE(M::KnobPercent(2.5f, 0.0f, 10.0f, percent));
    EXPECT_FLOAT_EQ(percent, 25.0f);
    EXPECT_FALSE(M::KnobPercent(0.0f, 3.0f, 3.0f, percent)) << "an empty range leaves the bar where it is";
}

TEST(FeGroupCharaMakingHorizontalGauge, StepsOverARangeStoredEitherWayRoundAndSoundsOnlyOnAChange) {
    World world;
    FeMenuTest::SoundLog sounds;
    FeGroupCharaMakingHorizontalGauge& gauge = *world.Pages().gauge;
    constexpr zk_int32 kIndex = 4 + 7;
    // With the ends stored the wrong way round, a positive step must still raise the value and the
    // range must still be 10 wide, or the steps below would go in the opposite direction.
    world.SetRange(kIndex, 10.0f, 0.0f);  // (maximum, minimum)
    // Deliberately above the maximum, so that the saved value (15) and the clamped one (10) can be
    // told apart.
    world.Preview().SetParam(0, kIndex, 15.0f);
    gauge.SetUp(u"t", u"a", u"b", kIndex);
    EXPECT_FLOAT_EQ(world.Param(kIndex), 10.0f) << "setting up clamps the value into the range";
    EXPECT_FLOAT_EQ(gauge.GetEditParam().GetSavedValue(), 15.0f) << "the saved value is the one found";
    // Take empties the log, so each later Take sees just the sounds made since the one before it.
    sounds.Take();
    gauge.StepBy(0.25f);
    EXPECT_FLOAT_EQ(world.Param(kIndex), 10.0f);
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>{}) << "a step that stays at the maximum is silent";
    // 10 - 0.25 * 10 = 7.5: the value changes, so sound 4 is played once.
    gauge.StepBy(-0.25f);
    EXPECT_FLOAT_EQ(world.Param(kIndex), 7.5f);
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>{4});
    // The saved 15 is restored as it was found, without being clamped to the range of 0 to 10.
    gauge.OnCancel();
    EXPECT_FLOAT_EQ(world.Param(kIndex), 15.0f) << "cancel writes the saved value back";
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>{3});

    // A parameter without a range row: [0, 0], the value held at 0 whatever the step.
    constexpr zk_int32 kEmpty = 4 + 20;
    // SetRange is not called for this index; the 3 stored here has to end up at 0 through the
    // clamp.
    world.Preview().SetParam(0, kEmpty, 3.0f);
    gauge.SetUp(u"", u"", u"", kEmpty);
    gauge.StepBy(1.0f);
    EXPECT_FLOAT_EQ(world.Param(kEmpty), 0.0f);
}

TEST(FeGroupCharaMakingHorizontalGauge, AHeldKeySweepsTheRangeInOneSecondAndCancelPutsTheOpeningValueBack) {
    World world;
    FeGroupCharaMakingHorizontalGauge& gauge = *world.Pages().gauge;
    constexpr zk_int32 kIndex = 4 + 30;
    world.SetRange(kIndex, -1.0f, 1.0f);
    world.Preview().SetParam(0, kIndex, 1.0f);
    gauge.SetUp(u"", u"", u"", kIndex);
    OpenAndSettle(gauge);
    // The range is 2 wide and a full sweep takes one second, so each 0.1 second update moves 0.2:
    // five of them take 1.0 down to 0. The sum of float steps is not exact, hence the tolerance.
    for (int i = 0; i < 5; ++i) gauge.Update(0.1f, Repeat(FeInputBit::kLeft));
    EXPECT_NEAR(world.Param(kIndex), 0.0f, 1e-5f) << "half a second: half the way";
    // Six more steps would reach -1.2, so this also exercises the clamp, which lands on exactly
    // -1.
    for (int i = 0; i < 6; ++i) gauge.Update(0.1f, Repeat(FeInputBit::kLeft));
    EXPECT_FLOAT_EQ(world.Param(kIndex), -1.0f) << "and no further than the minimum";
    gauge.Update(0.1f, FeMenuTest::Press(FeInputBit::kCancel));
    EXPECT_FLOAT_EQ(world.Param(kIndex), 1.0f);
    EXPECT_FALSE(gauge.IsActiveNext());
}

// The gauge's bar: a 40-unit square at x 100 (its hit part), below the gauge's frame.
struct BarLayout {
    // Writes a small layout file in memory, attaches it and starts a scene on it. The layout
    // system has to exist already, so the test declares it first; it is then also destroyed after
    // this object.
    BarLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 103, 104, 106, 107};
        auto flo = ZKTest::FloTreeSpec({FloTreeGroup(99992555, {FloTreeGroup(99993600, {FloTreeLeaf(7)})})}, options);
        // The first quad gets a UV extent of 40 by 40, from which the bar's size comes.
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = 40.0f;
        flo.shapes[0].quads[0].uv[3] = 40.0f;
        // The tree description has no position, so the group's first key is moved afterwards,
        // wherever its lookup id occurs. The bar then spans x 100 to 140.
        for (auto& group : flo.groups)
            for (auto& part : group.parts)
                if (part.lookupId == 99993600) part.keys[0].tx = 100.0f;
        bytes = ZKTest::WriteFloFile(flo);
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        if (scene != nullptr) scene->Start();
        FeLayoutSystem::UpdateScenes(0.5f);
    }
    // The scene was created from the file member, so it goes first; after this body the members
    // follow in reverse order, the file before the bytes it was attached to.
    ~BarLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
    FeLayoutSceneLinked* scene = nullptr;
};

TEST(FeGroupCharaMakingHorizontalGauge, DraggingTheKnobWritesTheBarsShareSilentlyAndStopsAtTheEnds) {
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    BarLayout layout;
    ASSERT_TRUE(layout.loaded);
    // The layout is declared after the world and so is destroyed before it. The holder is set back
    // to null at the end of the test, or it would be left pointing at a destroyed scene.
    world.Pages().holder.SetScene(layout.scene);
    FeMenuTest::SoundLog sounds;
    FeGroupCharaMakingHorizontalGauge& gauge = *world.Pages().gauge;
    constexpr zk_int32 kIndex = 4 + 40;
    world.SetRange(kIndex, 0.0f, 10.0f);
    world.Preview().SetParam(0, kIndex, 5.0f);
    gauge.SetUp(u"", u"", u"", kIndex);
    OpenAndSettle(gauge);
    sounds.Take();
    constexpr zk_uint32 kClick = FeInputBit::kPointerButton1;
    // The pointer is 10 units into a 40 unit bar: (110 - 100) / 40 = 0.25, and a quarter of 0 to
    // 10 is 2.5. The press frame sets all three button masks; the drag frames after it set just
    // the third, and the drag lasts as long as that one does.
    gauge.Update(FeMenuTest::kFrame, FeMenuTest::Input(kClick, kClick, kClick, 110.0f, 10.0f));
    EXPECT_TRUE(gauge.IsDragging());
    EXPECT_FLOAT_EQ(world.Param(kIndex), 2.5f);
    // The pointer is far outside the bar, yet the drag goes on: once begun it follows the held
    // button, not the hit part.
    gauge.Update(FeMenuTest::kFrame, FeMenuTest::Input(0, 0, kClick, 500.0f, 10.0f));
    EXPECT_FLOAT_EQ(world.Param(kIndex), 10.0f) << "past the right end: the maximum";
    gauge.Update(FeMenuTest::kFrame, FeMenuTest::Input(0, 0, kClick, -50.0f, 10.0f));
    EXPECT_FLOAT_EQ(world.Param(kIndex), 0.0f) << "past the left end: the minimum";
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>{}) << "dragging writes without sound";
    gauge.Update(FeMenuTest::kFrame, FeMenuTest::Input(0, 0, 0, -50.0f, 10.0f));
    EXPECT_FALSE(gauge.IsDragging()) << "letting go ends the drag";
    // A fresh press away from the bar takes the cancel path, which undoes the whole drag and
    // returns to the 5 held at set-up.
    gauge.Update(FeMenuTest::kFrame, FeMenuTest::Input(kClick, kClick, kClick, 900.0f, 600.0f));
    EXPECT_FALSE(gauge.IsActiveNext()) << "a click elsewhere cancels";
    EXPECT_FLOAT_EQ(world.Param(kIndex), 5.0f);
    world.Pages().holder.SetScene(nullptr);
}

// A layout holding the palette grid's cell parts (all but the omitted cell indexes).
struct PaletteLayout {
    // Cells are numbered along the rows, eight to a row, while the tree nests rows inside columns,
    // so whether a part exists is decided by column + 8 * row. With 20 cells, columns 0 to 3 get
    // three rows and columns 4 to 7 get two; the full grid has 56.
    explicit PaletteLayout(zk_int32 cells) {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        std::vector<ZKTest::FloTreeNode> columns;
        for (zk_int32 column = 0; column < 8; ++column) {
            std::vector<ZKTest::FloTreeNode> rows;
            for (zk_int32 row = 0; row < 7; ++row)
                if (column + 8 * row < cells) rows.push_back(FloTreeLeaf(9010138u + static_cast<zk_uint32>(row)));
            columns.push_back(FloTreeGroup(9010145u + static_cast<zk_uint32>(column), rows));
        }
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 103, 104};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
            {FloTreeGroup(99992556, {FloTreeGroup(99992544, {FloTreeGroup(9010153, columns)})})}, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        if (scene != nullptr) scene->Start();
    }
    ~PaletteLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
    FeLayoutSceneLinked* scene = nullptr;
};

// Palette rows by id: red = id, green = 2 id, blue = 3 id; the ids listed are missing.
class TestRows : public FeCharaMakingPaletteRows {
public:
    bool GetColour(zk_int32 rowId, zk_uint8 (&rgb)[3]) const override {
        // Noted before the lookup, so rows that turn out to be missing are listed as well.
        asked.push_back(rowId);
        if (missing.count(rowId) != 0) return false;
        // The casts keep the low byte: blue wraps from row 86 on (3 * 86 = 258 gives 2). The 20
        // rows asked for here stay well below that.
        rgb[0] = static_cast<zk_uint8>(rowId);
        rgb[1] = static_cast<zk_uint8>(2 * rowId);
        rgb[2] = static_cast<zk_uint8>(3 * rowId);
        return true;
    }
    // Presence of the key is what counts; the mapped bool is not looked at.
    std::map<zk_int32, bool> missing;
    mutable std::vector<zk_int32> asked;
};

TEST(FeGroupCharaMakingPaletteGrid, CellCTakesPaletteRowCPlusOneAndTheFirstMissingPartEndsTheGrid) {
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    PaletteLayout layout(20);
    ASSERT_TRUE(layout.loaded);
    world.Pages().holder.SetScene(layout.scene);
    FeGroupCharaMakingPalette& palette = *world.Pages().palette;
    FeGroupCharaMakingPaletteGrid& grid = palette.GetGrid();
    TestRows rows;
    // Row 6 belongs to cell 5. It lies inside the grid on purpose, to show that a missing row does
    // not end the grid as a missing part does.
    rows.missing[6] = true;
    grid.SetPaletteRows(&rows);
    // Two different methods: SetUp names the page and its three channel parameters, while Setup
    // takes the allocator and is paired with the Teardown at the end.
    palette.SetUp(u"", 4 + 86, 4 + 87, 4 + 88);
    palette.Setup(world.warehouse->GetAllocator(), nullptr);
    EXPECT_EQ(grid.GetListItemCount(), 20) << "cells 0-19 exist, cell 20 does not";
    EXPECT_EQ(rows.asked.front(), 1);
    EXPECT_EQ(rows.asked.back(), 20);

    // Written after the set-up and before the grid opens, so the cancel below shows that the grid
    // saves its colour on opening.
    world.Preview().SetParam(0, 4 + 86, 9.0f);
    world.Preview().SetParam(0, 4 + 87, 8.0f);
    world.Preview().SetParam(0, 4 + 88, 7.0f);
    OpenAndSettle(grid);
    EXPECT_FLOAT_EQ(world.Param(4 + 87), 2.0f) << "opening shows the cell under the cursor: row 1";
    // Cell 9 takes row 10, which this table colours (10, 20, 30).
    EXPECT_TRUE(grid.ApplyCell(9));
    EXPECT_FLOAT_EQ(world.Param(4 + 86), 10.0f);
    EXPECT_FLOAT_EQ(world.Param(4 + 87), 20.0f);
    EXPECT_FLOAT_EQ(world.Param(4 + 88), 30.0f);
    EXPECT_FALSE(grid.ApplyCell(5)) << "row 6 is missing: the colour stays";
    EXPECT_FLOAT_EQ(world.Param(4 + 86), 10.0f);
    EXPECT_FALSE(grid.ApplyCell(20)) << "past the grid's cells";
    // Row 4 gives (4, 8, 12), so the cancel has a change to undo.
    grid.ApplyCell(3);
    grid.OnCancel();
    EXPECT_FLOAT_EQ(world.Param(4 + 86), 9.0f) << "the colour held when the grid opened";
    EXPECT_FLOAT_EQ(world.Param(4 + 88), 7.0f);
    world.Pages().holder.SetScene(nullptr);
    palette.Teardown(world.warehouse->GetAllocator());
}

TEST(FeGroupCharaMakingPalette, CancellingWithAChildOpenClosesItAndPutsBackTheColourHeldAtSetUp) {
    World world;
    FeGroupCharaMakingPalette& palette = *world.Pages().palette;
    for (zk_int32 k = 0; k < 3; ++k) {
        // Each channel starts at a different value (100, 101, 102), so channels restored in the
        // wrong order would fail.
        world.SetRange(4 + 24 + k, 0.0f, 255.0f);
        world.Preview().SetParam(0, 4 + 24 + k, 100.0f + static_cast<zk_float32>(k));
    }
    palette.SetUp(u"title", 4 + 24, 4 + 25, 4 + 26);
    EXPECT_EQ(std::u16string(palette.GetTitle().c_str()), u"title");
    OpenAndSettle(palette);
    FeGroupCharaMakingColorGauge& gauge = palette.GetColorGauge();
    gauge.Open();
    EXPECT_TRUE(palette.IsChildActive());
    // The parameters change behind the open gauge's back; it shows the new values once
    // RereadChannels has fetched them.
    for (zk_int32 k = 0; k < 3; ++k) world.Preview().SetParam(0, 4 + 24 + k, 7.0f);
    gauge.RereadChannels();
    EXPECT_FLOAT_EQ(gauge.GetChannelValue(1), 7.0f);
    // Cancel is sent to the palette, not to the open child. The one call has to close both and
    // restore the colour from the palette's own SetUp.
    palette.OnCancel();
    EXPECT_FALSE(gauge.IsActiveNext());
    EXPECT_FALSE(palette.IsActiveNext());
    for (zk_int32 k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(world.Param(4 + 24 + k), 100.0f + static_cast<zk_float32>(k));
}

}  // namespace FeCharaMakingGaugeTest
