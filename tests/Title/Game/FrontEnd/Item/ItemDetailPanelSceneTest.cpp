// The detail panel over a generated layout: the four name variants, the subtitle and the stat rows
// of the three layouts below the detail part, for an item of the scripted inventory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Item/ItemDetailPanel.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace ItemDetailPanelSceneTest {

using ZKTest::FloTreeGroup;
using ZKTest::FloTreeText;

// The same number is also the id of the second variant one level down. Parts are looked up by
// path, so the level tells the two apart.
constexpr zk_uint32 kDetail = 99992545;
constexpr zk_uint32 kCaption = 99990002;

// Makes a caption and count rows of three texts each. Row r has id 99992609 + r, so with 19 rows
// the last one is 99992627.
std::vector<ZKTest::FloTreeNode> Rows(zk_int32 count) {
    std::vector<ZKTest::FloTreeNode> rows;
    rows.push_back(FloTreeGroup(99992608, {FloTreeText(kCaption)}));
    for (zk_int32 r = 0; r < count; ++r)
        rows.push_back(FloTreeGroup(99992609 + static_cast<zk_uint32>(r),
                                    {FloTreeText(99993010), FloTreeText(99993015), FloTreeText(99993020)}));
    return rows;
}

class ItemDetailPanelScene : public FeItemTest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        // The first variant has a name and an explanation and no rows. The others have 5, 10 and
        // 19 rows, matching the stat layouts whose root ids they carry.
        std::vector<ZKTest::FloTreeNode> variants = {
            FloTreeGroup(99992544, {FloTreeGroup(99992608, {FloTreeText(kCaption)}),
                                    FloTreeGroup(99992609, {FloTreeText(kCaption)})}),
            FloTreeGroup(99992545, Rows(5)), FloTreeGroup(99992546, Rows(10)), FloTreeGroup(99992547, Rows(19))};
        ZKTest::FloTreeOptions options;
        // Holds all the labels the test compares with: 172 and 175 on the detail part and 103, 152
        // and 153 on the rows.
        options.labels = {103, 152, 153, 172, 173, 174, 175};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(kDetail, variants)}, options));
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        ASSERT_NE(scene, nullptr);
        holder.SetScene(scene);
        scene->Start();
    }
    void TearDown() override {
        // The scene is null when SetUp stopped at a failed assertion. It is destroyed here, while
        // the file and bytes it was made from still exist.
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
        ItemFixture::TearDown();
    }
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        return scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    }
    std::u16string TextAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = At(std::move(path));
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        // A missing part or a field without text gives "-", so it cannot be mistaken for a field
        // that was cleared to an empty text.
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    zk_uint32 LabelAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = At(std::move(path));
        return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
    }

    FeLayoutTestSupport::SystemOnHeap system;
    // Backs file, so it is declared first and outlives it.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

TEST_F(ItemDetailPanelScene, AWeaponShowsItsNameExplanationAndNineteenRowsThenAnEmptyEntryClearsThem) {
    inventory.AddStored(10, 7, 1000, 0);
    FeItemSlotKey key;
    key.kind = FeItemContent::kInventory;
    key.slot = 7;
    ItemDetailPanel panel(&holder);
    panel.Show(key, FeItemData());

    // 175 and marker 8 belong to the layout of category 0, so the panel found the category from
    // the slot key alone; the item data passed in is default.
    EXPECT_EQ(LabelAt({kDetail}), 175u);
    EXPECT_EQ(panel.GetMarker(), 8);
    // The name goes into all four variants, not just into the one the label 175 selects.
    for (zk_uint32 v = 0; v < 4; ++v) EXPECT_EQ(TextAt({kDetail, 99992544 + v, 99992608, kCaption}), u"Sword") << v;
    EXPECT_EQ(TextAt({kDetail, 99992544, 99992609, kCaption}), u"A sword.");
    // Every row of the weapon layout got a look; the last one (row 18) too.
    for (zk_uint32 r : {0u, 10u, 18u}) {
        // Any of the three looks will do: the test checks that the row was reached, not how its
        // value compares.
        const zk_uint32 label = LabelAt({kDetail, 99992547, 99992609 + r});
        EXPECT_TRUE(label == 103 || label == 152 || label == 153) << r << " " << label;
    }

    // A default key stands for an empty entry. The detail part goes to 172, the marker to 0, and
    // the caption stays findable but holds an empty text.
    panel.Show(FeItemSlotKey(), FeItemData());
    EXPECT_EQ(LabelAt({kDetail}), 172u);
    EXPECT_EQ(panel.GetMarker(), 0);
    EXPECT_EQ(TextAt({kDetail, 99992547, 99992608, kCaption}), u"");
}

}  // namespace ItemDetailPanelSceneTest
