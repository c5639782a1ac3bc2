/*
 * Checks how worlds and layers hand their contents to an explorer and which items a world renderer
 * then draws. Explore walks a layer and calls back into the explorer, which renders the items
 * whose flags and mask match; the counting doubles note each draw, and the items also the hints
 * the command list carried at that moment. Create returns an object with no references, so a test
 * takes one with AddRef and ends with Release. Where a tester is used, the layer lets go of its
 * items before the tester is destroyed.
 */
#include <gtest/gtest.h>

#include "Fixtures/SceneGraphFixtures.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Framework/Source/Draw/SG/SGWorld.h"

namespace SGLayerTestDetail {
using SGFixtures::Box;
using SGFixtures::CountingItem;
using SGFixtures::Cube;

// A plain render object that counts its draws.
class CountingObject : public SGRenderObj {
public:
    void Render(GXDrawCommandList*) override { ++draws; }
    zk_int32 draws = 0;
};

TEST(SGLayers, WorldHoldsLayersInOrderAndReleasesThemWithItself) {
    auto* world = SGObject::Create<SGWorld>(nullptr, nullptr);
    world->AddRef();
    auto* tree = SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr, Box(-500, -100, -500, 500, 100, 500));
    auto* flat = SGObject::Create<SGLayerFlat>(nullptr, nullptr);
    flat->AddRef();  // kept by the test to watch the count
    // Null is refused and takes no slot, so three calls leave two layers.
    EXPECT_FALSE(world->AddLayer(nullptr));
    EXPECT_TRUE(world->AddLayer(tree));
    EXPECT_TRUE(world->AddLayer(flat));
    ASSERT_EQ(world->GetLayerCount(), 2u);
    EXPECT_EQ(world->GetLayer(0), tree);
    // Create starts the count at zero: one reference is the test's own, the other was taken by
    // AddLayer.
    EXPECT_EQ(flat->GetRefCount(), 2);
    struct Order : SGWorldExplorer {
        using SGWorldExplorer::SGWorldExplorer;
        void BeginLayer(SGLayer* layer) override { seen.push_back(layer); }
        std::vector<SGLayer*> seen;
    } order(1, 1);
    world->Explore(&order);
    EXPECT_EQ(order.seen, (std::vector<SGLayer*>{tree, flat}));
    // The test held the world's last reference, so this destroys it and takes one reference off
    // each layer. The tree had no other and is gone from here on; the flat layer falls from 2 to
    // 1.
    EXPECT_EQ(world->Release(), 0);
    EXPECT_EQ(flat->GetRefCount(), 1);
    EXPECT_EQ(flat->Release(), 0);
}

TEST(SGLayers, FlatLayerDrawsByFlagsAndMaskWhateverTheCameraSees) {
    auto* layer = SGObject::Create<SGLayerFlat>(nullptr, nullptr);
    layer->AddRef();
    auto* item = SGObject::Create<CountingItem>(nullptr, Cube(10000, 0, 10000, 1));  // far outside any volume
    auto* object = SGObject::Create<CountingObject>(nullptr);
    // Pass flags first, then the mask; a renderer must share a bit with both. The object keeps its
    // defaults, which answer to flag 0x1.
    item->SetFlags(0x6, 0x1);
    EXPECT_FALSE(layer->AddItem(nullptr));
    ASSERT_TRUE(layer->AddItem(item));
    ASSERT_TRUE(layer->AddObject(object));
    EXPECT_EQ(item->GetLayer(), layer);

    GXDrawCommandList list;
    SGFixtures::BoxVolume nothing(Box(0, 0, 0, 1, 1, 1));
    struct Case {
        zk_uint32 flags, mask;
        zk_int32 itemDraws, objectDraws;
    };
    // For the item, {0x4, 0x3} shares 0x4 with 0x6 and 0x1 with 0x1, so it draws. {0x2, 0x2}
    // shares a flag, but 0x1 & 0x2 is 0 and the mask alone stops it.
    const Case cases[] = {{0x2, 0x1, 1, 0}, {0x4, 0x3, 1, 0}, {0x1, 0x1, 0, 1}, {0x2, 0x2, 0, 0}, {0x7, 0xff, 1, 1}};
    for (const Case& c : cases) {
        item->draws = object->draws = 0;
        SGWorldRenderer renderer(nullptr, c.flags, c.mask, &list);
        layer->Explore(&renderer);
        EXPECT_EQ(item->draws, c.itemDraws) << c.flags << "/" << c.mask;
        EXPECT_EQ(object->draws, c.objectDraws) << c.flags << "/" << c.mask;
    }

    // A registration that says not visible hides the item from renderers that use visibility.
    SGVisbTestSystem system(nullptr);
    SGVisbTester* tester = system.CreateTester();
    item->EnableVisibilityTest(tester);
    ASSERT_NE(item->GetVisibilityEntry(), nullptr);
    tester->Test(SGFixtures::CameraView(0, 0, 0, 0));  // the item lies outside the frustum
    EXPECT_FALSE(item->GetVisibilityEntry()->IsVisible());
    item->draws = 0;
    // Visibility is not used unless asked for, so this pass draws the item although its entry says
    // not visible.
    SGWorldRenderer plain(nullptr, 0x2, 0x1, &list);
    layer->Explore(&plain);
    SGWorldRenderer culling(nullptr, 0x2, 0x1, &list);
    culling.SetUseVisibility(true);
    layer->Explore(&culling);
    // One draw from two passes: the culling one added nothing.
    EXPECT_EQ(item->draws, 1);

    EXPECT_TRUE(layer->RemoveItem(item));  // drops the layer's reference: the item is gone
    EXPECT_FALSE(layer->RemoveObject(nullptr));
    EXPECT_EQ(tester->GetEntryCount(), 0u);
    layer->Release();
    system.DestroyTester(tester);
}

TEST(SGLayers, WorldRendererSetsHintsAroundEachItemAndPutsThemBack) {
    auto* tree = SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr, Box(-500, -100, -500, 500, 100, 500));
    tree->AddRef();
    auto* inside = SGObject::Create<CountingItem>(nullptr, Cube(-400, 0, -400, 1));
    tree->AddItem(inside);
    GXDrawCommandList list;
    struct Case {
        SGBox region;
        zk_uint32 inside;
    };
    // A region holding the whole tree: the node lies wholly inside. One cutting the root's box:
    // the node crosses.
    const Case cases[] = {{Box(-1000, -1000, -1000, 1000, 1000, 1000), 1u}, {Box(-400, -1, -400, 0, 1, 0), 0u}};
    for (const Case& c : cases) {
        SGFixtures::BoxVolume volume(c.region);
        // Odd values go in first, so the checks after the walk can tell that the renderer wrote to
        // the list. It leaves fixed defaults behind (0, the largest float, 0), not these earlier
        // values.
        list.SetItemHints(7, 1.0f, 7);
        struct Renderer : SGWorldRenderer {
            // The constructor used here takes no volume, so the inherited member is set directly,
            // before Explore judges nodes by it.
            Renderer(GXDrawCommandList* l, const GXTestVolume* v) : SGWorldRenderer(nullptr, 1, 1, l) { m_volume = v; }
        } renderer(&list, &volume);
        inside->draws = 0;
        tree->Explore(&renderer);
        ASSERT_EQ(inside->draws, 1);
        // The second region covers -400 to 0 on x and the root reaches past both edges, so the
        // hint is 0. The item, at -401 to -399, still overlaps the region and is drawn.
        EXPECT_EQ(inside->hintInside, c.inside);
        EXPECT_EQ(inside->hintDistance, 3.4028235e38f);
        EXPECT_EQ(inside->hintVisibility, 0);  // no tester: class 2
        EXPECT_EQ(list.GetHintInside(), 0u);
        EXPECT_EQ(list.GetHintDistance(), 3.4028235e38f);
        EXPECT_EQ(list.GetHintVisibility(), 0);
    }
    tree->Release();
}

TEST(SGLayers, WorldRendererFlagsItemsOfVisibleClassOneNodes) {
    auto* tree = SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr, Box(-500, -100, -500, 500, 100, 500));
    tree->AddRef();
    SGVisbTestSystem system(nullptr);
    SGVisbTester* tester = system.CreateTester();
    tree->GetQuadTree().AttachTester(tester);
    auto* item = SGObject::Create<CountingItem>(nullptr, Cube(0, 0, 50, 1));
    ASSERT_TRUE(tree->AddItem(item));
    // Without a query-box shader every frame resets: the root becomes a probe (7), class 1.
    tester->BeginFrame();
    tester->Test(SGFixtures::CameraView(0, 0, 0, 0));
    ASSERT_EQ(tester->GetRootNode()->GetVisibilityClass(), 1);
    GXDrawCommandList list;
    SGFixtures::BoxVolume volume(Box(-1000, -1000, -1000, 1000, 1000, 1000));
    struct Case {
        zk_int32 rootState;
        bool useVisibility;
        zk_uint8 hint;
    };
    // Class 1 only while visibility is used; an open root (3) is class 2.
    for (const Case& c : {Case{7, true, 1}, Case{7, false, 0}, Case{3, true, 0}}) {
        // Forcing the state after the one Test call lets each row choose its class; another frame
        // would set the state anew.
        tester->GetRootNode()->SetState(c.rootState);
        struct Renderer : SGWorldRenderer {
            Renderer(GXDrawCommandList* l, const GXTestVolume* v) : SGWorldRenderer(nullptr, 1, 1, l) { m_volume = v; }
        } renderer(&list, &volume);
        renderer.SetUseVisibility(c.useVisibility);
        item->draws = 0;
        tree->Explore(&renderer);
        ASSERT_EQ(item->draws, 1);
        // The class changes the hint, not whether the item is drawn: each row draws it once.
        EXPECT_EQ(item->hintVisibility, c.hint) << c.rootState << " " << c.useVisibility;
        EXPECT_EQ(list.GetHintVisibility(), 0);
    }
    tree->Release();  // the tree goes before the tester that owns its test nodes
    system.DestroyTester(tester);
}

}  // namespace SGLayerTestDetail
