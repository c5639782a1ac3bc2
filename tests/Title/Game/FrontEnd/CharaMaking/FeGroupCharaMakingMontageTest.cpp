// The montage: six variations of the main face over the 77 varied controls, each within its
// cell's share of the range, controls without range copied unchanged, a generator seeded once
// per page (new variations at each opening, the same ones for the same inputs), the reveal delay,
// and cancel and decide writing the face back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingPageTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingMontage.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeGroupCharaMakingMontageTest {

using FeCharaMakingPageTest::World;

// In a face vector control c sits at index 4 + c, and the four entries before the controls are
// plain face values. The tests read as far as control 92, index 96, so the size has to be at least
// 97.
constexpr zk_int32 kFace = FeCharaMakingEditIndex::kFaceVectorSize;

// Ranges on every control but 5 (none: [0, 0]); the player's face and preview 0's the same.
void Prepare(World& world) {
    for (zk_int32 control = 0; control < 93; ++control) {
        // Control 5 gets no range here, so index 9 is the one entry that must come through
        // unvaried for that reason alone.
        if (control == 5) continue;
        // Alternate the stored order of the ends.
        if (control % 2 == 0)
            world.SetRange(4 + control, -2.0f, 3.0f);
        else
            world.SetRange(4 + control, 3.0f, -2.0f);
    }
    // Each index gets its own value, for example 0.10 at index 10, so an entry copied from the
    // wrong place shows up. The player's values and preview 0 must agree, because the tests use
    // this one ramp as the base of the variations and as the face that cancel restores.
    for (zk_int32 i = 0; i < kFace; ++i) {
        world.game.playerValues[i] = 0.01f * static_cast<zk_float32>(i);
        world.Preview().SetParam(0, i, 0.01f * static_cast<zk_float32>(i));
    }
}

// Index 0 is not a cell; cell n has its vector at n + 1. The result is a copy, so a test can keep
// one opening's vector and compare it after the montage has been opened again.
std::vector<zk_float32> Vector(const FeGroupCharaMakingMontage& montage, zk_int32 index) {
    const zk_float32* v = montage.GetVector(index);
    return std::vector<zk_float32>(v, v + kFace);
}

TEST(FeGroupCharaMakingMontage, EachCellVariesTheSeventySevenControlsWithinItsShareOfTheRange) {
    World world;
    Prepare(world);
    FeGroupCharaMakingMontage& montage = *world.Pages().montage;
    // Read before Open, because the variations made there draw on this generator.
    EXPECT_EQ(montage.GetRandom().seed, 123456789u);
    montage.Open();
    const std::set<zk_int32> varied(std::begin(FeGroupCharaMakingMontage::kVariedControls),
                                    std::end(FeGroupCharaMakingMontage::kVariedControls));
    // A set drops duplicates, so this size shows that the list holds 77 different controls and not
    // just 77 entries.
    EXPECT_EQ(varied.size(), 77u);
    for (zk_int32 cell = 0; cell < FeGroupCharaMakingMontage::kCellCount; ++cell) {
        // The share grows with the cell: 0.20 for cell 0, 0.28 for cell 2 and 0.40 for cell 5.
        const zk_float32 scale = 0.20f + 0.04f * static_cast<zk_float32>(cell);
        const std::vector<zk_float32> v = Vector(montage, cell + 1);
        for (zk_int32 i = 0; i < kFace; ++i) {
            const zk_float32 base = 0.01f * static_cast<zk_float32>(i);
            // The list holds control numbers, so the index is shifted back by 4 before the lookup.
            // Index 9 is left out by hand because its control has no range.
            const bool isVaried = i >= 4 && varied.count(i - 4) != 0 && i != 4 + 5;
            if (!isVaried) {
                EXPECT_FLOAT_EQ(v[i], base) << "cell " << cell << " index " << i;
                continue;
            }
            // 3.0 is the larger distance from zero of the two ends, so cell 0 may move a value by
            // at most 0.6 and cell 5 by 1.2. The same bound holds for controls whose ends are
            // stored in reverse. The small addend absorbs float rounding.
            EXPECT_LE(std::fabs(v[i] - base), scale * 3.0f + 1e-5f) << "cell " << cell << " index " << i;
            // Cell n is shown by preview 2 + n, so the six cells use previews 2 to 7.
            EXPECT_FLOAT_EQ(world.Param(i, 2 + cell), v[i]) << "the vector holds what the candidate took";
        }
        EXPECT_FLOAT_EQ(v[4 + 5], 0.01f * (4 + 5)) << "a control with range [0, 0] is copied unchanged";
        EXPECT_FLOAT_EQ(v[4 + 25], 0.01f * (4 + 25)) << "colour controls are not varied";
        // Control 92 is the last one, so this also checks the tail of the vector.
        EXPECT_FLOAT_EQ(v[4 + 92], 0.01f * (4 + 92));
    }
    EXPECT_EQ(Vector(montage, 0), Vector(montage, 0));
    EXPECT_FLOAT_EQ(world.Param(4 + 0), montage.GetVector(1)[4]) << "the cell under the cursor is on the main preview";
    // Opening put a variation on the main preview, so cancel has to bring back every entry of the
    // ramp, not only the varied ones.
    montage.OnCancel();
    for (zk_int32 i = 0; i < kFace; ++i) EXPECT_FLOAT_EQ(world.Param(i), 0.01f * static_cast<zk_float32>(i));
}

TEST(FeGroupCharaMakingMontage, TheGeneratorIsSeededOncePerPageSoRunsRepeatAndOpeningsDiffer) {
    std::vector<zk_float32> firstRun;
    std::vector<zk_float32> secondOpening;
    {
        // The inner block ends this world before the next one is built, so the later run starts
        // from a new page with its own generator. The two vectors are declared outside to survive
        // it.
        World world;
        Prepare(world);
        FeGroupCharaMakingMontage& montage = *world.Pages().montage;
        montage.Open();
        firstRun = Vector(montage, 1);
        montage.OnDecide();
        EXPECT_FLOAT_EQ(world.Param(4 + 10), firstRun[4 + 10]) << "decide keeps the focused variation";
        // Decide left the chosen variation on preview 0. Without this reset the second opening
        // would start from another face and would differ even if the generator repeated itself.
        for (zk_int32 i = 0; i < kFace; ++i) world.Preview().SetParam(0, i, 0.01f * static_cast<zk_float32>(i));
        montage.Open();
        secondOpening = Vector(montage, 1);
        montage.OnCancel();
    }
    EXPECT_NE(firstRun, secondOpening);
    World again;
    Prepare(again);
    again.Pages().montage->Open();
    // An exact comparison is right here: same ramp, same ranges and same seed must give the same
    // floats.
    EXPECT_EQ(Vector(*again.Pages().montage, 1), firstRun);
    again.Pages().montage->OnCancel();
}

TEST(FeGroupCharaMakingMontage, TheRevealTimerRunsASecondFromOpeningAndStopsAtZero) {
    World world;
    Prepare(world);
    FeGroupCharaMakingMontage& montage = *world.Pages().montage;
    montage.Open();
    EXPECT_FLOAT_EQ(montage.GetRevealTimer(), 1.0f);
    // The first update after Open only makes the page active, and with a time of 0 it takes
    // nothing off the timer.
    montage.Update(0.0f, FeMenuInput());  // active from the next frame
    // Three steps of 0.3 s leave 1.0 - 0.9 = 0.1; the next one would reach -0.2 and is held at 0.
    for (int i = 0; i < 3; ++i) montage.Update(0.3f, FeMenuInput());
    EXPECT_NEAR(montage.GetRevealTimer(), 0.1f, 1e-5f) << "candidates ready at once still wait";
    montage.Update(0.3f, FeMenuInput());
    EXPECT_FLOAT_EQ(montage.GetRevealTimer(), 0.0f);
    montage.OnCancel();
}

// Six cells in three columns, each with its image part (below a holder of the same id) and its
// waiting part.
struct MontageLayout {
    MontageLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        std::vector<ZKTest::FloTreeNode> cells;
        for (zk_uint32 cell = 0; cell < 6; ++cell)
            cells.push_back(FloTreeGroup(CellId(cell), {FloTreeGroup(99992544, {FloTreeLeaf(99992544)}),
                                                        FloTreeLeaf(99992545)}));
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 103, 104, 110, 111, 183, 184};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(cells, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        if (scene != nullptr) scene->Start();
    }
    // The scene goes first, while the file and the bytes it was created from still exist, since
    // members are destroyed after this body.
    ~MontageLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    // Rows are 32 ids apart and columns 1: cell 2 is 99992002, cell 3 starts the second row at
    // 99992032 and cell 5 is 99992034.
    static zk_uint32 CellId(zk_uint32 cell) { return 99992000u + 32u * (cell / 3) + cell % 3; }
    // Whether the cell's part (image or waiting) is shown.
    bool Shown(zk_uint32 cell, bool image) const {
        // The image lies one level deeper than the waiting part, so its path repeats the id: cell,
        // holder, image.
        std::vector<zk_uint32> path = {CellId(cell), image ? 99992544u : 99992545u};
        if (image) path.push_back(99992544u);
        FeComponentBase* part = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
        // A part that is not found counts as not shown, so only a true result proves that the path
        // exists.
        return part != nullptr && !part->IsHidden();
    }
    // Attach gets a pointer into this buffer. Being declared before the file, the buffer is
    // destroyed after it.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
    FeLayoutSceneLinked* scene = nullptr;
};

TEST(FeGroupCharaMakingMontage, CellsShowTheirWaitingPartForASecondEvenWithTheCandidatesReady) {
    // Declared first so that it is there when the layout creates its scene and still there when
    // the layout destroys it.
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    Prepare(world);
    MontageLayout layout;
    ASSERT_TRUE(layout.loaded);
    world.Pages().holder.SetScene(layout.scene);
    static int image = 0;
    // Slot 4 belongs to cell 2. Any address that is not null will do as its texture.
    world.game.textures[world.Slot(4)] = &image;
    FeGroupCharaMakingMontage& montage = *world.Pages().montage;
    montage.Open();
    EXPECT_EQ(montage.GetCellCount(), 6);
    for (zk_uint32 cell = 0; cell < 6; ++cell) {
        EXPECT_TRUE(layout.Shown(cell, false)) << cell;
        EXPECT_FALSE(layout.Shown(cell, true)) << cell;
    }
    montage.Update(0.0f, FeMenuInput());
    // The timer is at 0.4 after this step and stops at 0 in the next 0.6 s step, so only the delay
    // hides the ready candidate here.
    montage.Update(0.6f, FeMenuInput());
    EXPECT_TRUE(layout.Shown(2, false)) << "0.6 s in";
    montage.Update(0.6f, FeMenuInput());
    EXPECT_FALSE(layout.Shown(2, false)) << "1.2 s in, candidate 4 ready";
    EXPECT_TRUE(layout.Shown(2, true));
    // Slot 5 belongs to cell 3. The timer has already run out, so the waiting part can only come
    // back because the candidate is not loaded.
    world.game.loaded[world.Slot(5)] = false;
    montage.Update(0.1f, FeMenuInput());
    EXPECT_TRUE(layout.Shown(3, false)) << "candidate 5 not ready";
    montage.OnCancel();
    // The layout was declared after the world and is destroyed before it, so the holder must let
    // go of the scene first.
    world.Pages().holder.SetScene(nullptr);
}

}  // namespace FeGroupCharaMakingMontageTest
