// Where the shop pages put their count dialog (at the centre of the decided cell, in layout
// variant 1, for buying and selling alike) and what the buy page gives the cost panel.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShop.h"

namespace FeGroupNpcMenuShopPlacementTest {

// One id ties together the generated leaf, the key patched in SetUp and the path of the cell
// proxy, so they refer to the same part.
constexpr zk_uint32 kCell = 99992003;

// Builds a one-leaf layout in memory and hands its part to the tests as the decided cell. The byte
// buffer and the file are members so that they last until TearDown has destroyed the scene created
// from them.
class FeGroupNpcMenuShopPlacement : public FeItemTest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        ZKTest::FloTreeOptions options;
        options.labels = {103};
        auto flo = ZKTest::FloTreeSpec({ZKTest::FloTreeLeaf(kCell)}, options);
        flo.shapes[0].quads[0].hasUV = true;
        flo.shapes[0].quads[0].uv[2] = 40.0f;
        flo.shapes[0].quads[0].uv[3] = 20.0f;
        // The part is found by its id, so the patch works wherever the writer puts the leaf.
        // Different values for x and y make a swapped axis show up in the placement checks.
        for (auto& group : flo.groups)
            for (auto& part : group.parts)
                if (part.lookupId == kCell) {
                    part.keys[0].tx = 100.0f;
                    part.keys[0].ty = 200.0f;
                }
        bytes = ZKTest::WriteFloFile(flo);
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        ASSERT_NE(scene, nullptr);
        holder.SetScene(scene);
        scene->Start();
        FeLayoutSystem::UpdateScenes(0.5f);
        parts.cell = FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{kCell});
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, when the scene may still be null.
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
        ItemFixture::TearDown();
    }

    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
    ItemCellParts parts;
};

TEST_F(FeGroupNpcMenuShopPlacement, BothPagesCentreTheirCountDialogOnTheDecidedCell) {
    const FrontendEx::FexVector2 position = parts.cell.Position.Get();
    const FrontendEx::FexVector2 size = parts.cell.Size.Get();
    // With a width of zero the centre would equal the cell's own x, and the test could not tell
    // centring from plain copying.
    ASSERT_GT(size.x, 0.0f);
    inventory.AddStored(10, 7, 1000, 8);
    // The sell page answers an item without a price with a caution, so this item needs a sell
    // value to get as far as the count dialog.
    inventory.paramRows[1000].sellValue = 25;

    FeGroupNpcMenuShopSell sell;
    sell.OnItemDecided(Key(7, FeItemContent::kShopSale), parts);
    EXPECT_EQ(sell.GetCountDialog().GetLayoutVariant(), 1);
    EXPECT_FLOAT_EQ(sell.GetCountDialog().GetPlacementX(), position.x + size.x / 2);
    EXPECT_FLOAT_EQ(sell.GetCountDialog().GetPlacementY(), position.y + size.y / 2);
    sell.ClearModalJob();

    // The owner may be null here because it serves the event value of a completed purchase, and
    // this test stops at the count dialog.
    FeGroupNpcMenuShopBuy buy(FeMakeShopRecord(0, 0), nullptr);
    buy.OnItemDecided(Key(7, FeItemContent::kShopPurchase), parts);
    EXPECT_EQ(buy.GetCountDialog().GetLayoutVariant(), 1);
    EXPECT_FLOAT_EQ(buy.GetCountDialog().GetPlacementY(), position.y + size.y / 2);
    buy.ClearModalJob();
}

TEST(FeGroupNpcMenuShopBuyCost, TheCostPanelShowsTheUnitsHeldAndAnExchangesItem) {
    struct Case {
        zk_int32 exchangeItem;
        zk_int32 materialCount;
    };
    // An exchange item of 0 must give a material count of 0, while item 1300 is asked for once.
    // Count, cost and validity stay the same in both cases.
    for (const Case& c : {Case{0, 0}, Case{1300, 1}}) {
        FeShopEntryFacts line;
        line.itemId = 1000;
        line.heldCount = 4;
        line.unitPrice = 250;
        line.exchangeItemId = c.exchangeItem;
        const FeItemInfoRecord record = FeGroupNpcMenuShopBuy::GetPreviewCost(line);
        EXPECT_EQ(record.valid, 1);
        EXPECT_EQ(record.showCount, 1);
        EXPECT_EQ(record.count, 4);
        EXPECT_EQ(record.cost, 250);
        EXPECT_EQ(record.materialId, c.exchangeItem);
        EXPECT_EQ(record.materialCount, c.materialCount);
    }
    // For an unavailable line the test fixes the valid field and leaves the rest of the record
    // open.
    FeShopEntryFacts none;
    none.unavailable = true;
    EXPECT_EQ(FeGroupNpcMenuShopBuy::GetPreviewCost(none).valid, 0);
}

}  // namespace FeGroupNpcMenuShopPlacementTest
