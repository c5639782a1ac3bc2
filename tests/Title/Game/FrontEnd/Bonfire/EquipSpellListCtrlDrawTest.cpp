// The spell book's slot grid in a generated layout: each cell's icon, name, shown state, colour
// and duplicate mark, the uses counter, and the slot cells found under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookLayoutTargets.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace EquipSpellListCtrlDrawTest {

using ZKTest::FloTreeGroup;
using ZKTest::FloTreeLeaf;
using ZKTest::FloTreeNode;
using ZKTest::FloTreeText;

// Builds a small layout in memory and checks the slot grid against it in two ways. In the first
// test a stub source feeds spells to EquipSpellListCtrl, whose Redraw changes the parts of a
// GridLayout scene, and the checks read those parts back by path. In the second no grid control
// exists: FeSpellBookLayoutTargets is asked which cell lies at a point of such a scene. The
// component ids in the GridLayout constructor and those in the test paths must change together.
constexpr zk_uint32 kCells = 4;
constexpr zk_float32 kSize = 40.0f;
// The pitch exceeds the cell size, so neighbouring cells do not overlap: cell 2 starts at 60 * 2 =
// 120 and its middle is at 140.
constexpr zk_float32 kPitch = 60.0f;

// Stands in for the game's spell data. A test fills slots and free directly; Equip and
// UnequipListEntry refuse and change nothing.
class Source : public FeSpellBookSource {
public:
    // An n outside 0 to kSlotCount - 1 gives a default FeSpellFacts instead of reading past the
    // array.
    FeSpellFacts GetSlotSpell(zk_int32 n) override { return n >= 0 && n < kSlotCount ? slots[n] : FeSpellFacts{}; }
    zk_int32 GetAttunedSpellCount() override {
        zk_int32 count = 0;
        // Counts filled slots without looking at slotNeed. A default FeSpellFacts has to count as
        // empty, or the slots a test leaves unset would raise the total.
        for (const FeSpellFacts& spell : slots) count += spell.IsEmpty() ? 0 : 1;
        return count;
    }
    zk_int32 GetFreeAttunementSlots() override { return free; }
    bool Equip(zk_int32, const FeSpellFacts&) override { return false; }
    bool UnequipListEntry(zk_int32) override { return false; }
    bool MeetsRequirements(const FeSpellFacts&) override { return true; }
    FeSpellFacts slots[kSlotCount];
    zk_int32 free = 1;
};

FeSpellFacts Spell(zk_int32 index, zk_int32 itemId, zk_int32 uses) {
    FeSpellFacts spell;
    spell.index = index;
    spell.itemId = itemId;
    spell.uses = uses;
    spell.slotNeed = 1;
    return spell;
}

// Four slot cells in a row (cell i at x = 60 i) and the uses label and counter.
class GridLayout {
public:
    // Cell i has id 99992545 + i and three children: 99992544, whose label is read as the colour;
    // 99992545, with the icon, mark 1 and the name text; and 99992546, the duplicate mark. The
    // same ids recur at several depths, so a part is known only by its whole path.
    GridLayout() {
        std::vector<FloTreeNode> cells;
        for (zk_uint32 i = 0; i < kCells; ++i)
            cells.push_back(FloTreeGroup(
                99992545 + i,
                {FloTreeGroup(99992544),
                 FloTreeGroup(99992545, {FloTreeGroup(99992544, {FloTreeGroup(99992544, {FloTreeLeaf(99992544),
                                                                                        FloTreeLeaf(99992545)})}),
                                         FloTreeGroup(99992608, {FloTreeText(99990002)})}),
                 FloTreeLeaf(99992546)}));
        ZKTest::FloTreeOptions options;
        // Colours are checked through a part's current label, so the two expected values, 112 and
        // 122, have to be among these.
        options.labels = {103, 112, 122};
        auto flo = ZKTest::FloTreeSpec(
            {FloTreeGroup(99992544, {FloTreeGroup(99992544, {FloTreeGroup(99992544, cells)})}),
             FloTreeGroup(99992545, {FloTreeGroup(99992545, {FloTreeGroup(99992616, {FloTreeText(99990002)}),
                                                             FloTreeGroup(99992615, {FloTreeText(99990002)})})})},
            options);
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = kSize;
        flo.shapes[0].quads[0].uv[3] = kSize;
        // Only the cells' own group holds a part of id 99992548 (the fourth cell).
        for (auto& group : flo.groups) {
            // Ids 99992545 and 99992546 also occur inside each cell. Without this test the
            // duplicate mark, 99992546, would be moved 60 to the right within its cell.
            bool cellRow = false;
            for (const auto& part : group.parts) cellRow = cellRow || part.lookupId == 99992545 + kCells - 1;
            if (!cellRow) continue;
            for (auto& part : group.parts)
                if (part.lookupId >= 99992545 && part.lookupId < 99992545 + kCells)
                    part.keys[0].tx = kPitch * static_cast<zk_float32>(part.lookupId - 99992545);
        }
        bytes = ZKTest::WriteFloFile(flo);
        // bytes is a member declared before file, so the buffer is destroyed after the file
        // attached to it. gtest's fatal assertions cannot be used in a constructor, hence EXPECT
        // here and the null check before Start.
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        EXPECT_NE(scene, nullptr);
        holder.SetScene(scene);
        if (scene != nullptr) scene->Start();
    }
    // Runs before the members are destroyed, so the scene goes while file and bytes still exist.
    ~GridLayout() {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    // Needs a created scene. The path gives one id per level, from the top of the scene down.
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        return scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    }
    // rest starts below the cell: i = 2 with {99992546} becomes {99992544, 99992544, 99992544,
    // 99992547, 99992546}.
    FeComponentBase* CellPart(zk_uint32 i, std::vector<zk_uint32> rest) const {
        std::vector<zk_uint32> path = {99992544, 99992544, 99992544, 99992545 + i};
        path.insert(path.end(), rest.begin(), rest.end());
        return At(path);
    }
    // Takes either a text field or a composite whose first child is one. A missing component,
    // field or text gives "-", which keeps it apart from the empty name expected in a cell without
    // a spell.
    std::u16string TextOf(FeComponentBase* found) const {
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

class EquipSpellListCtrlDraw : public FeItemTest::ItemFixture {
protected:
    // As a fixture member it outlives the GridLayout local to a test body, whose destructor still
    // calls FeLayoutSystem.
    FeLayoutTestSupport::SystemOnHeap system;
};

TEST_F(EquipSpellListCtrlDraw, CellsShowTheirSpellUsableSlotsColoursCopiesAndTheUses) {
    inventory.AddStored(800, 20, 1000, 9);
    inventory.AddStored(800, 21, 1000, 9);
    Source source;
    source.slots[0] = Spell(20, 1000, 3);
    source.slots[1] = Spell(21, 1000, 4);
    source.free = 1;  // two attuned and one free: three usable slots
    EquipSpellListCtrl grid(&source);
    grid.Refresh();
    GridLayout layout;

    // Index 22 and 5 uses differ from both slots while item id 1000 is the same, so the expected
    // duplicate marks cannot depend on index or uses. With the cursor on slot 0, its 3 uses are
    // left out and the counter shows 5 + 4 = 9.
    const FeSpellFacts highlighted = Spell(22, 1000, 5);
    grid.Redraw(&layout.holder, &highlighted);
    struct Cell {
        zk_uint32 i;
        bool icon;
        std::u16string name;
        bool shown;
        zk_uint32 colour;
        bool duplicate;
    };
    // With three usable slots, cell 2 is shown but empty, and cell 3 is the first past the end:
    // hidden, with label 122 instead of 112.
    const Cell cells[] = {{0, true, u"Sword", true, 112, true},
                          {1, true, u"Sword", true, 112, true},
                          {2, false, u"", true, 112, false},
                          {3, false, u"", false, 122, false}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.i);
        // Stops the test when the cell's icon is missing, since the next line dereferences it.
        ASSERT_NE(layout.CellPart(c.i, {99992545, 99992544, 99992544, 99992544}), nullptr);
        EXPECT_EQ(!layout.CellPart(c.i, {99992545, 99992544, 99992544, 99992544})->IsHidden(), c.icon);
        EXPECT_TRUE(layout.CellPart(c.i, {99992545, 99992544, 99992544, 99992545})->IsHidden()) << "mark 1";
        EXPECT_EQ(layout.TextOf(layout.CellPart(c.i, {99992545, 99992608, 99990002})), c.name);
        EXPECT_EQ(!layout.CellPart(c.i, {99992545, 99992544})->IsHidden(), c.shown);
        EXPECT_EQ(layout.CellPart(c.i, {99992544})->GetCurrentLabel(nullptr), c.colour);
        EXPECT_EQ(!layout.CellPart(c.i, {99992546})->IsHidden(), c.duplicate);
    }
    // The highlighted spell's own uses and those of the copy outside the cursor's slot (which the
    // highlighted spell would replace).
    EXPECT_EQ(layout.TextOf(layout.At({99992545, 99992545, 99992615, 99990002})), u"9");

    // Without a highlighted spell nothing is a copy, and the cursor's spell is the reference.
    grid.Redraw(&layout.holder, nullptr);
    // The earlier redraw showed this mark on cell 0, so this also checks that a later redraw hides
    // it again.
    EXPECT_TRUE(layout.CellPart(0, {99992546})->IsHidden());
    EXPECT_EQ(layout.TextOf(layout.At({99992545, 99992545, 99992615, 99990002})), u"10");
    grid.Redraw(nullptr, nullptr);  // no scene: nothing to do
}

TEST_F(EquipSpellListCtrlDraw, ThePointerFindsTheSlotCellUnderIt) {
    GridLayout layout;
    FeLayoutSystem::UpdateScenes(0.5f);
    FeSpellBookLayoutTargets targets(nullptr, &layout.holder);
    // The middle of cell 2: x = 60 * 2 + 20 = 140, y = 20.
    EXPECT_EQ(targets.HitSlotCell(kPitch * 2 + kSize / 2, kSize / 2), 2);
    EXPECT_EQ(targets.HitSlotCell(kSize / 2, kSize / 2), 0);
    // x = 300 lies well past the last cell, which starts at 60 * 3 = 180, and y = 300 lies below
    // the row.
    EXPECT_EQ(targets.HitSlotCell(kPitch * 5, 300.0f), -1);
    EXPECT_EQ(targets.HitListCell(kSize / 2, kSize / 2), -1) << "no list";
    // Without a scene holder even the origin gives -1, not cell 0.
    EXPECT_EQ(FeSpellBookLayoutTargets(nullptr, nullptr).HitSlotCell(0.0f, 0.0f), -1);
}

}  // namespace EquipSpellListCtrlDrawTest
