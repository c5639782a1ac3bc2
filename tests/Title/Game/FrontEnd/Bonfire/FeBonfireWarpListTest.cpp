// The bonfire menu's travel lists: areas and bonfires as the bonfire event manager lists them,
// their rows and names, the refusals of undiscovered entries and the warp request.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireWarpList.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeBonfireWarpListTest {

constexpr zk_float32 kFrame = 1.0f / 30.0f;

class World : public FeBonfireMenuWorld {
public:
    World() { SetFeBonfireMenuWorld(this); }
    ~World() override { SetFeBonfireMenuWorld(nullptr); }
    // Copies as many entries as fit and returns the number written, not the number that exist, so
    // the caller can read exactly that many.
    zk_int32 ListAreas(WarpAreaEntry* entries, zk_int32 capacity) override {
        zk_int32 n = 0;
        for (const WarpAreaEntry& area : areas)
            if (n < capacity) entries[n++] = area;
        return n;
    }
    // Indexing the map adds an empty list for an area without bonfires, so such an area, like area
    // 0 of the sample, yields 0 entries.
    zk_int32 ListBonfires(zk_int32 areaId, WarpBonfireEntry* entries, zk_int32 capacity) override {
        ++bonfireListings;
        zk_int32 n = 0;
        for (const WarpBonfireEntry& bonfire : bonfires[areaId])
            if (n < capacity) entries[n++] = bonfire;
        return n;
    }
    bool HasBonfireManager() override { return manager; }
    void RequestAction(zk_int32 action, zk_int32 bonfireId) override { requests.push_back({action, bonfireId}); }

    std::vector<WarpAreaEntry> areas;
    std::map<zk_int32, std::vector<WarpBonfireEntry>> bonfires;
    std::vector<std::pair<zk_int32, zk_int32>> requests;
    bool manager = true;
    zk_int32 bonfireListings = 0;
};

// Sets the pressed bits alone, which is what deciding and cancelling are tested with.
FeMenuInput Pressed(zk_uint32 bits) {
    FeMenuInput input;
    input.pressed = bits;
    return input;
}
// Sets held and repeat but not pressed, as for a key kept down. The lists move their cursor on it;
// the wrap from the last entry to the first is tested with the pressed bit added.
FeMenuInput Repeat(zk_uint32 bits) {
    FeMenuInput input;
    input.repeat = input.held = bits;
    return input;
}

// Returns the number of the pending sound and empties the slot: a request of -1 with the largest
// 32-bit value replaces it and is played off. Calling it before a step discards the sounds of
// earlier moves, so the next reading belongs to that step.
zk_int32 TakeSound() {
    const zk_int32 number = GetPendingCommandSound().number;
    RequestCommandSound(FeCommandSE{-1, 2147483647});
    PlayPendingCommandSound();
    return number;
}

// Area 1000 is discovered and has bonfire 1001, discovered at level 4, and 1002, undiscovered at
// level 9. Area 2000 is undiscovered with one undiscovered bonfire at level 1. Area 0 is
// discovered but has no bonfires, and its name is a placeholder.
void SampleWorld(World& world) {
    world.areas = {{1000, 1, 3}, {2000, 0, 5}, {0, 1, 6}};
    world.bonfires[1000] = {{1001, 1, 4, 1}, {1002, 0, 9, 2}};
    world.bonfires[2000] = {{2001, 0, 1, 1}};
}

// The warp scene (layout 2 of the bonfire binder; here every scene of the file shows it): two
// area cells, three bonfire rows, the title, the header texts and the name, label and value.
class WarpLayout {
public:
    static constexpr zk_float32 kCellSize = 40.0f;
    WarpLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeText;
        auto text = [](zk_uint32 id) { return FloTreeGroup(id, {FloTreeText(99990002)}); };
        std::vector<ZKTest::FloTreeNode> areaCells;
        // Fewer cells than the sample's three areas, so reaching the last area has to scroll. The
        // ids lie 32 apart: 99992000 and 99992032.
        for (zk_uint32 row = 0; row < 2; ++row)
            areaCells.push_back(FloTreeGroup(99992000 + 32 * row,
                                             {FloTreeGroup(99992545, {FloTreeGroup(99992544, {}), FloTreeGroup(99992546, {}),
                                                                      ZKTest::FloTreeLeaf(99992547)})}));
        std::vector<ZKTest::FloTreeNode> bonfireRows;
        // Three rows against two bonfires in the first sample area leave one row to be drawn
        // empty; five bonfires make the list scroll.
        for (zk_uint32 row = 0; row < 3; ++row)
            bonfireRows.push_back(FloTreeGroup(
                99992000 + 32 * row, {FloTreeGroup(99992544, {}), FloTreeGroup(99992546, {}), text(99992610)}));
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 103, 104, 112, 122};
        options.holdLabels = options.labels;
        options.sceneIds = {0, 2};
        auto flo = ZKTest::FloTreeSpec(
            {FloTreeGroup(99992544, {FloTreeGroup(99992544, areaCells)}), FloTreeGroup(99992545, bonfireRows),
             FloTreeGroup(99992546, {text(99992608), text(99992609), text(99992610)}),
             FloTreeGroup(99992700, {FloTreeGroup(99992705, {text(99992705)}),
                                     FloTreeGroup(99992710, {text(99992720), text(99992715)})})},
            options);
        // Each area cell's image is kCellSize square at the scene's corner.
        flo.shapes[0].quads[0].hasUV = true;
        // Makes the image 40 by 40, so a pointer at 20, 20 is on a cell and one at 160, 160 is
        // beside them all.
        flo.shapes[0].quads[0].uv[2] = kCellSize;
        flo.shapes[0].quads[0].uv[3] = kCellSize;
        bytes = ZKTest::WriteFloFile(flo);
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

// Reads the drawn state through the proxy and fetches its scene anew for each question. Keeping
// the scene pointer instead would leave it dangling once the list closes and lets its scene go.
class WarpScene {
public:
    explicit WarpScene(FrontendEx::FexLayoutSceneProxy* proxy) : m_proxy(proxy) {}
    FeComponentBase* At(const FrontendEx::ComponentPath& path) const {
        FeLayoutSceneLinked* scene = m_proxy->GetScene();
        return scene != nullptr ? scene->FindComponentByPath(path.GetIds(), path.GetCount()) : nullptr;
    }
    // Gives "-" when there is no scene, component or text, and an empty string for a field that
    // was cleared. The checks for emptied rows rely on that difference.
    std::u16string Text(const FrontendEx::ComponentPath& path) const {
        FeComponentBase* found = At(path);
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    zk_uint32 Label(const FrontendEx::ComponentPath& path) const {
        FeComponentBase* found = At(path);
        return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
    }
    // A missing component counts as not shown, so false alone does not prove that the part exists;
    // the same part is checked as shown in another row.
    bool Shown(const FrontendEx::ComponentPath& path) const {
        FeComponentBase* found = At(path);
        return found != nullptr && !found->IsHidden();
    }

private:
    FrontendEx::FexLayoutSceneProxy* m_proxy;
};

// Extends the path of a row's cell by one id. The tests use it with 99992544 for the part whose
// label tells discovery and 99992546 for the mark.
FrontendEx::ComponentPath AreaPart(zk_int32 row, zk_uint32 part) {
    return FrontendEx::ComponentPath::Append(FeBonfireWarpRules::GetAreaCellPath(row), part);
}

// The travel command's lists opened on the warp scene over the sample world.
struct Travel {
    Travel() {
        SampleWorld(world);
        EXPECT_TRUE(scene.AttachLayout(heap.Heap(), &layout.file, 15));
        // Stores 55 as the current bonfire, which the travel list later takes as its title. Any
        // modal job is then cleared, so that the travel job is the one that runs.
        warehouse.BuildCommandMenu(55);
        scene.ClearModalJob();
        scene.SetModalJob(warehouse.MakeTravelJob());
        // Three frames without input let the job open the lists and the scene be drawn before a
        // test begins. The sound of the opening is discarded after them, so the first one a test
        // reads is its own.
        for (int frame = 0; frame < 3; ++frame) Step(FeMenuInput{});
        TakeSound();
    }
    ~Travel() {
        // The job and its lists go while the scene still has its layout, and both happen before
        // the members are destroyed.
        scene.ClearModalJob();
        scene.Detach(heap.Heap());
    }
    // The qualified name picks the window's update that takes an input, so the test decides what
    // the player pressed in each frame.
    void Step(const FeMenuInput& input) { scene.FrontendEx::FexMenuWindow::Update(kFrame, input); }
    FeJobTest::FeDynamicHeapFixture heap;
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    WarpLayout layout;
    // Order matters from here down: members are initialised in the order they are declared, and
    // each reference below is taken from the one before it, starting with the scene.
    FeSceneTestBonfire scene;
    FeTestBonfireWarehouse& warehouse = scene.GetWarehouse();
    FeGroupTestBonfireTransitionTop& areas = warehouse.GetWarpList();
    FeGroupTestBonfireTransitionList& list = areas.GetBonfireList();
};

TEST(FeBonfireWarpList, AreasAndBonfiresAreDrawnAndNamedByWhetherTheyAreDiscovered) {
    Travel travel;
    FeGroupTestBonfireTransitionTop& areas = travel.areas;
    ASSERT_TRUE(areas.IsActiveNext());
    ASSERT_EQ(areas.GetCount(), 3);
    // Three areas but two cells: the number of cells follows the drawn scene and not the length of
    // the list.
    EXPECT_EQ(areas.GetCellCount(), 2) << "a cell button per area cell of the scene";
    // The key guide's commands: decide and cancel.
    const FrontendEx::FexCommandList* commands = areas.GetCommandList();
    ASSERT_EQ(commands->GetCount(), 2);
    EXPECT_EQ(commands->GetEntry(0).key->label.id, 10001);
    EXPECT_EQ(commands->GetEntry(0).sound.number, 0) << "the list plays its own decide sound";
    EXPECT_EQ(commands->GetEntry(1).key->label.id, 10002);
    // The colour is the label the cell is given: 112 for a discovered entry and 122 for an
    // undiscovered one, for areas and bonfires alike.
    EXPECT_EQ(areas.GetRow(0).colour, 112);
    EXPECT_TRUE(areas.GetRow(0).mark);
    EXPECT_EQ(areas.GetRow(0).iconKind, 13);
    EXPECT_EQ(areas.GetRow(0).iconId, 1000);
    EXPECT_EQ(areas.GetRow(1).colour, 122);
    EXPECT_FALSE(areas.GetRow(1).mark);
    EXPECT_FALSE(areas.GetRow(3).shown);
    // An area's name comes from category 5 and a bonfire's from 18, each under its own id. An
    // undiscovered entry of either kind is named by text 89999 of category 11 instead.
    EXPECT_EQ(areas.GetNameText().category, 5);
    EXPECT_EQ(areas.GetNameText().id, 1000);
    FeGroupTestBonfireTransitionList& list = travel.list;
    ASSERT_EQ(list.GetCount(), 2) << "the first area's bonfires";
    EXPECT_EQ(list.GetRow(1).colour, 122);
    EXPECT_EQ(list.GetRow(1).iconKind, 14);
    EXPECT_EQ(list.GetRow(1).level, 9);
    EXPECT_FALSE(list.GetRow(2).shown);
    EXPECT_EQ(list.GetNameText().category, 18);
    EXPECT_EQ(list.GetNameText().id, 1001);
    // Moving the area cursor reloads the bonfires at once.
    areas.MoveCursor(1);
    EXPECT_EQ(areas.GetNameText().category, 11);
    EXPECT_EQ(areas.GetNameText().id, 89999);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetEntry(0).bonfireId, 2001);
    EXPECT_EQ(list.GetNameText().id, 89999);
    areas.MoveCursor(2);
    // With two cells the view starts at the cursor less one: for cursor 2 the rows show areas 1
    // and 2.
    EXPECT_EQ(areas.GetTopRow(), 1) << "the view follows the cursor";
    EXPECT_EQ(areas.GetNameText().category, 0) << "area 0 shows the placeholder";
    EXPECT_EQ(areas.GetNameText().id, 0);
    areas.MoveCursor(7);
    // A move to 7 in a list of three is ignored, not clamped or wrapped, so the cursor stays at 2.
    EXPECT_EQ(areas.GetCursor(), 2) << "no cursor outside the list";
}

TEST(FeBonfireWarpList, NoBonfireManagerListsNothingAndALongListIsCutAtThirtyTwo) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    FeGroupTestBonfireTransitionTop areas;
    // This world has no areas, so loading leaves the area list and the bonfire list inside it
    // empty. The list is used here without a warehouse, scene or layout.
    areas.LoadAreas();
    EXPECT_EQ(areas.GetCount(), 0);
    EXPECT_EQ(areas.GetBonfireList().GetCount(), 0);
    std::vector<WarpBonfireEntry> many(40);
    // The ids run from 1 to 40 in order, so entry 31 with id 32 proves that the first 32 are kept
    // and the last eight dropped.
    for (zk_int32 i = 0; i < 40; ++i) many[i] = {static_cast<zk_uint16>(i + 1), 1, 1, 0};
    FeGroupTestBonfireTransitionList& list = areas.GetBonfireList();
    list.SetBonfires(many.data(), 40);
    EXPECT_EQ(list.GetCount(), 32);
    EXPECT_EQ(list.GetEntry(31).bonfireId, 32);
    // Ten rows are drawn.
    EXPECT_TRUE(list.GetRow(9).shown);
    EXPECT_FALSE(list.GetRow(10).shown);
    // A null array empties the list whatever count comes with it, and the 32 entries from before
    // do not stay behind.
    list.SetBonfires(nullptr, 5);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FeBonfireWarpList, AnUndiscoveredEntryRefusesAndADiscoveredBonfireAsksForTheWarpOnce) {
    Travel travel;
    World& world = travel.world;
    FeGroupTestBonfireTransitionTop& areas = travel.areas;
    FeGroupTestBonfireTransitionList& list = travel.list;
    // An undiscovered area refuses.
    travel.Step(Repeat(FeInputBit::kDown));
    ASSERT_EQ(areas.GetCursor(), 1);
    // Moving the cursor may leave a sound pending, so it is dropped before the press whose sound
    // is checked.
    TakeSound();
    travel.Step(Pressed(FeInputBit::kDecide));
    // Sound 100000025 marks a refusal and 2 an accepted decision. The list under the cursor stays
    // closed.
    EXPECT_EQ(TakeSound(), 100000025);
    EXPECT_FALSE(areas.IsBonfireListActive());
    // A discovered one opens its bonfires at cursor 0 with their help.
    travel.Step(Repeat(FeInputBit::kUp));
    travel.Step(Pressed(FeInputBit::kDecide));
    EXPECT_EQ(TakeSound(), 2);
    ASSERT_TRUE(areas.IsBonfireListActive());
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_EQ(areas.GetHelp()[0], 89002);
    travel.Step(FeMenuInput{});
    // The undiscovered bonfire refuses, the discovered one asks for the warp.
    travel.Step(Repeat(FeInputBit::kDown));
    EXPECT_EQ(list.GetCursor(), 1);
    EXPECT_EQ(areas.GetCursor(), 0) << "the area list under it keeps its cursor";
    TakeSound();
    travel.Step(Pressed(FeInputBit::kDecide));
    EXPECT_EQ(TakeSound(), 100000025);
    EXPECT_TRUE(world.requests.empty());
    travel.Step(Repeat(FeInputBit::kUp));
    travel.Step(Pressed(FeInputBit::kDecide));
    EXPECT_EQ(TakeSound(), 2);
    ASSERT_EQ(world.requests.size(), 1u);
    // The first number is the action, 4 for the warp, and the second the bonfire's id, not its row
    // in the list.
    EXPECT_EQ(world.requests[0], std::make_pair(4, 1001));
    EXPECT_TRUE(list.IsWarpRequested());
    EXPECT_NE(travel.scene.GetParallelJob(), nullptr) << "the waits for the bonfire event";
    // From then on the player's input goes nowhere.
    for (zk_uint32 bits : {FeInputBit::kDecide, FeInputBit::kCancel, FeInputBit::kDown}) {
        // Each press is followed by a frame without input, so the three keys arrive as separate
        // presses. A second decide would show up as a second request, and a cancel as a closed
        // list.
        travel.Step(Pressed(bits));
        travel.Step(FeMenuInput{});
    }
    EXPECT_EQ(world.requests.size(), 1u);
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_TRUE(areas.IsBonfireListActive());
    // The warp takes the menu down with the lists still open: their cells go with the scene.
    travel.scene.ClearModalJob();
    travel.scene.ClearParallelJob();
    // Counted after both jobs are cleared, so the drop measured below comes from Detach alone.
    const zk_uint32 live = travel.heap.LiveBlocks();
    // The destructor of Travel detaches the scene once more, so Detach has to cope with being
    // called twice.
    travel.scene.Detach(travel.heap.Heap());
    EXPECT_EQ(areas.GetCellCount(), 0);
    EXPECT_EQ(list.GetCellCount(), 0);
    EXPECT_LT(travel.heap.LiveBlocks(), live);
}

TEST(FeBonfireWarpList, TheTravelCommandRunsTheAreaListOnTheSceneUntilItCloses) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    SampleWorld(world);
    FeSceneTestBonfire scene;
    FeTestBonfireWarehouse& warehouse = scene.GetWarehouse();
    // No layout is attached in this test, so opening, listing and cancelling are shown to work
    // with nothing drawn.
    warehouse.BuildCommandMenu(55);
    ZKUT::ZKReferencePointer<FeJob> travel = warehouse.MakeTravelJob();
    FeJobUpdateContext context;
    travel->Update(kFrame, context);
    // The first update opens the list and reports 1, which means the job is still running.
    EXPECT_EQ(travel->GetResult(), 1);
    FeGroupTestBonfireTransitionTop& areas = warehouse.GetWarpList();
    EXPECT_TRUE(areas.IsActiveNext());
    EXPECT_EQ(areas.GetCount(), 3);
    EXPECT_EQ(areas.GetTitle().id, 55);
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Pressed(FeInputBit::kCancel));
    // Cancelling closes the list, but the job learns of it only on its own next update and then
    // ends with result 2.
    travel->Update(kFrame, context);
    EXPECT_EQ(travel->GetResult(), 2);
    EXPECT_FALSE(areas.IsActiveNext());
}

TEST(FeBonfireWarpList, WithoutABonfireManagerADiscoveredBonfireAsksForNothing) {
    Travel travel;
    // Switched off after the areas were loaded, so the lists are still full and only the request
    // has to notice that the manager is gone.
    travel.world.manager = false;
    travel.Step(Pressed(FeInputBit::kDecide));
    ASSERT_TRUE(travel.areas.IsBonfireListActive());
    travel.Step(FeMenuInput{});
    TakeSound();
    travel.Step(Pressed(FeInputBit::kDecide));
    // The decision itself is accepted and sounds like any other, but no request is sent and the
    // list does not count the warp as requested, which leaves it open to input such as the cancel
    // below.
    EXPECT_EQ(TakeSound(), 2);
    EXPECT_TRUE(travel.world.requests.empty());
    EXPECT_FALSE(travel.list.IsWarpRequested());
    // Cancel closes the list and gives the area list its help back.
    travel.Step(Pressed(FeInputBit::kCancel));
    EXPECT_FALSE(travel.list.IsActiveNext());
    // The help id goes back from 89002, used while the bonfires are open, to the area list's own
    // 89001.
    EXPECT_EQ(travel.areas.GetHelp()[0], 89001);
}

TEST(FeBonfireWarpList, EachOpeningReloadsTheAreasAndStartsAtTheFirst) {
    Travel travel;
    travel.Step(Repeat(FeInputBit::kDown));
    travel.Step(Repeat(FeInputBit::kDown));
    ASSERT_EQ(travel.areas.GetCursor(), 2);
    ASSERT_EQ(travel.areas.GetTopRow(), 1);
    travel.Step(Pressed(FeInputBit::kCancel));
    ASSERT_FALSE(travel.areas.IsActiveNext());
    // Drops the last area while the menu is closed. The count of 2 after the next opening can then
    // only come from reading the world again.
    travel.world.areas.pop_back();
    travel.scene.ClearModalJob();
    travel.scene.SetModalJob(travel.warehouse.MakeTravelJob());
    for (int frame = 0; frame < 2; ++frame) travel.Step(FeMenuInput{});
    ASSERT_TRUE(travel.areas.IsActiveNext());
    // Of the earlier visit, which ended at cursor 2 with the view at 1, nothing is left: the
    // count, cursor and view are all set anew.
    EXPECT_EQ(travel.areas.GetCount(), 2);
    EXPECT_EQ(travel.areas.GetCursor(), 0);
    EXPECT_EQ(travel.areas.GetTopRow(), 0);
    EXPECT_EQ(travel.list.GetEntry(0).bonfireId, 1001) << "the first area's bonfires";
}

TEST(FeBonfireWarpList, ALongBonfireListScrollsUnderTheRowsAndAFreshPressWrapsToTheTop) {
    Travel travel;
    std::vector<WarpBonfireEntry> many(5);
    // Ids 3001 to 3005 with levels 10 to 14, so a row's level tells which bonfire it shows.
    for (zk_int32 i = 0; i < 5; ++i) many[i] = {static_cast<zk_uint16>(3001 + i), 1, static_cast<zk_uint8>(10 + i), 0};
    travel.world.bonfires[1000] = many;
    // The lists were filled when Travel opened them, so the longer list reaches them only through
    // this reload.
    travel.areas.RefreshAreas();
    travel.Step(Pressed(FeInputBit::kDecide));
    travel.Step(FeMenuInput{});
    FeGroupTestBonfireTransitionList& list = travel.list;
    ASSERT_TRUE(list.IsActiveNext());
    ASSERT_EQ(list.GetCellCount(), 3);
    for (int i = 0; i < 4; ++i) travel.Step(Repeat(FeInputBit::kDown));
    EXPECT_EQ(list.GetCursor(), 4);
    // Four moves reach the last of five entries. With three rows the scroll is 4 - 3 + 1 = 2, so
    // rows 0 to 2 show entries 2 to 4, with levels 12 to 14.
    EXPECT_EQ(list.GetRowScroll(), 2);
    EXPECT_EQ(list.GetRow(0).level, 12) << "row 0 shows the third bonfire";
    EXPECT_EQ(list.GetRow(2).level, 14);
    EXPECT_FALSE(list.GetRow(3).shown);
    EXPECT_EQ(list.GetNameText().id, 3005);
    const WarpScene drawn(&travel.warehouse.GetWarpScene());
    EXPECT_EQ(drawn.Text(FeBonfireWarpRules::GetBonfireLevelPath(0)), u"12");
    FeMenuInput fresh = Repeat(FeInputBit::kDown);
    // The pressed bit beside the repeat makes this a new press and not a key still held down, and
    // it takes the cursor from the last entry back to the first.
    fresh.pressed = FeInputBit::kDown;
    travel.Step(fresh);
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_EQ(drawn.Text(FeBonfireWarpRules::GetBonfireLevelPath(0)), u"10");
}

TEST(FeBonfireWarpList, TheListsWriteTheirRowsTitleHelpAndTextsOnTheWarpScene) {
    using namespace FeBonfireWarpRules;
    FeJobTest::FeDynamicHeapFixture heap;
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    SampleWorld(world);
    ZKTest::MessageTexts texts;
    texts.Set(5, 1000, u"Ash Lake");
    texts.Set(18, 55, u"Shrine");
    texts.Set(18, 1001, u"Depths");
    // Help 89001 is drawn with 89901 below it, and 89002 with 89902. All of these, the name for
    // undiscovered entries and the level label are in category 11.
    for (const auto& [id, text] : std::map<zk_int32, std::u16string>{{89999, u"???"},
                                                                   {89001, u"Areas"},
                                                                   {89901, u"Pick an area"},
                                                                   {89002, u"Bonfires"},
                                                                   {89902, u"Pick a bonfire"},
                                                                   {80100, u"Level"}})
        texts.Set(11, id, text);
    WarpLayout layout;
    FeSceneTestBonfire scene;
    ASSERT_TRUE(scene.AttachLayout(heap.Heap(), &layout.file, 15));
    FeTestBonfireWarehouse& warehouse = scene.GetWarehouse();
    warehouse.BuildCommandMenu(55);
    scene.ClearModalJob();
    scene.SetModalJob(warehouse.MakeTravelJob());
    for (int frame = 0; frame < 3; ++frame) scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    FeGroupTestBonfireTransitionTop& areas = warehouse.GetWarpList();
    ASSERT_TRUE(areas.IsActiveNext());
    const WarpScene drawn(&warehouse.GetWarpScene());
    ASSERT_NE(warehouse.GetWarpScene().GetScene(), nullptr);
    EXPECT_EQ(warehouse.GetWarpScene().GetScene()->GetSceneId(), 2u);

    EXPECT_EQ(drawn.Text(GetTitlePath()), u"Shrine");
    EXPECT_EQ(drawn.Text(GetHeaderPath(0)), u"Areas");
    EXPECT_EQ(drawn.Text(GetHeaderPath(1)), u"Pick an area");
    EXPECT_EQ(drawn.Label(AreaPart(0, 99992544)), 112u);
    EXPECT_TRUE(drawn.Shown(AreaPart(0, 99992546)));
    EXPECT_EQ(drawn.Label(AreaPart(1, 99992544)), 122u);
    EXPECT_FALSE(drawn.Shown(AreaPart(1, 99992546)));
    EXPECT_EQ(drawn.Text(GetTextPath(0)), u"Ash Lake");
    // An area fills only the name; the label and value fields are written empty. They get their
    // texts once a bonfire is selected in the open list.
    EXPECT_EQ(drawn.Text(GetTextPath(1)), u"");
    EXPECT_EQ(drawn.Text(GetTextPath(2)), u"");
    // The first area's bonfires: rows by discovery with their levels, the third row empty.
    EXPECT_EQ(drawn.Label(GetBonfireRowPath(0)), 112u);
    EXPECT_EQ(drawn.Text(GetBonfireLevelPath(0)), u"4");
    EXPECT_EQ(drawn.Label(GetBonfireRowPath(1)), 122u);
    EXPECT_EQ(drawn.Text(GetBonfireLevelPath(1)), u"9");
    EXPECT_TRUE(drawn.Shown(GetBonfireMarkPath(1)));
    // The area has two bonfires, so the third row has to be cleared in its text and its mark, or
    // it would keep whatever the layout showed there.
    EXPECT_EQ(drawn.Text(GetBonfireLevelPath(2)), u"");
    EXPECT_FALSE(drawn.Shown(GetBonfireMarkPath(2)));

    // Moving down names the undiscovered area and redraws its bonfires at once.
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Repeat(FeInputBit::kDown));
    EXPECT_EQ(drawn.Text(GetTextPath(0)), u"???");
    EXPECT_EQ(drawn.Label(GetBonfireRowPath(0)), 122u);
    EXPECT_EQ(drawn.Text(GetBonfireLevelPath(0)), u"1");
    // This area has a single bonfire, so the 9 drawn in the second row a moment ago must be gone.
    EXPECT_EQ(drawn.Text(GetBonfireLevelPath(1)), u"");
    // The third area scrolls the two rows: row 0 shows the second area, row 1 the third.
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Repeat(FeInputBit::kDown));
    EXPECT_EQ(areas.GetTopRow(), 1);
    EXPECT_EQ(drawn.Label(AreaPart(0, 99992544)), 122u);
    // Row 1 now carries the third area, which is discovered, so its label changes from 122 to 112
    // although the cell is the same.
    EXPECT_EQ(drawn.Label(AreaPart(1, 99992544)), 112u);
    EXPECT_TRUE(drawn.Shown(AreaPart(1, 99992546)));

    // Back on the first area, deciding opens its bonfires: their help, the bonfire's texts.
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Repeat(FeInputBit::kUp));
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Repeat(FeInputBit::kUp));
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Pressed(FeInputBit::kDecide));
    for (int frame = 0; frame < 2; ++frame) scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    ASSERT_TRUE(areas.IsBonfireListActive());
    EXPECT_EQ(drawn.Text(GetHeaderPath(0)), u"Bonfires");
    EXPECT_EQ(drawn.Text(GetHeaderPath(1)), u"Pick a bonfire");
    EXPECT_EQ(drawn.Text(GetTextPath(0)), u"Depths");
    EXPECT_EQ(drawn.Text(GetTextPath(1)), u"Level");
    EXPECT_EQ(drawn.Text(GetTextPath(2)), u"4");
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Pressed(FeInputBit::kCancel));
    EXPECT_EQ(drawn.Text(GetHeaderPath(0)), u"Areas");
    // A click on an area cell puts the cursor on the area it shows, and on the cursor's cell it
    // decides it. (The fixture's cells overlap at the corner: the first row answers.)
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Repeat(FeInputBit::kDown));
    // The cursor is on the second area with the view still at the top, so row 0 shows the first
    // area and a click there has to move the cursor.
    ASSERT_EQ(areas.GetCursor(), 1);
    FeLayoutSystem::UpdateScenes(0.5f);  // the cells' places
    FeMenuInput click = Pressed(FrontendEx::FexGridControl::kClickBit);
    click.pointerX = click.pointerY = WarpLayout::kCellSize / 2;
    // Both cells cover the point 20, 20, and the search gives the first row that matches. The
    // answer is the row on the screen, not the index of the area.
    EXPECT_EQ(areas.HitAreaRow(click.pointerX, click.pointerY), 0);
    scene.FrontendEx::FexMenuWindow::Update(kFrame, click);
    // One click did both steps: the cursor moved from 1 to 0, and the area was decided in the same
    // update.
    EXPECT_EQ(areas.GetCursor(), 0);
    EXPECT_EQ(drawn.Text(GetBonfireLevelPath(0)), u"4") << "the first area's bonfires again";
    EXPECT_TRUE(areas.IsBonfireListActive()) << "the click on its cell decided the area";
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Pressed(FeInputBit::kCancel));
    ASSERT_FALSE(areas.IsBonfireListActive());
    // A click beside the cells leaves the list, which lets its scene go.
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    click.pointerX = click.pointerY = WarpLayout::kCellSize * 4;
    // The point 160, 160 lies outside the 40 by 40 cells, and -1 means that no row was hit.
    EXPECT_EQ(areas.HitAreaRow(click.pointerX, click.pointerY), -1);
    scene.FrontendEx::FexMenuWindow::Update(kFrame, click);
    EXPECT_FALSE(areas.IsActiveNext());
    // The scene is given up as soon as the list closes, before the finished job is cleared below.
    EXPECT_FALSE(warehouse.GetWarpScene().HasScene());
    EXPECT_EQ(areas.GetCellCount(), 0) << "the cells go with the scene";
    scene.ClearModalJob();
    scene.Detach(heap.Heap());
}

}  // namespace FeBonfireWarpListTest
