// The NPC menus' cost panel over a generated layout: the opening and closing animations, and the
// two cost lines written with their look into the label and value parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuInfo.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcItemSelectMenuComponent.h"

namespace FeGroupNpcMenuInfoTest {

using ZKTest::FloTreeGroup;
using ZKTest::FloTreeText;
using Info = FeGroupNpcMenuInfo;

// Runs the cost panel on a real layout scene that SetUp writes, attaches and starts for each test.
// The tree is root, panel, then four line parts, each with two text fields, one per look. The
// tests drive the panel directly or through the menu component, then look parts up by id path and
// compare their text and current label. Labels 102 and 104 are the panel's opening and closing;
// 103 and 152 are the two looks of a line.
class FeGroupNpcMenuInfoScene : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<ZKTest::FloTreeNode> lines;
        // The four parts get the same two fields, so a text written into the wrong look can be
        // told from one that was not written.
        for (zk_uint32 part : {Info::kCurrencyLabel, Info::kCurrencyValue, Info::kMaterialLabel, Info::kMaterialValue})
            lines.push_back(FloTreeGroup(part, {FloTreeText(99993010), FloTreeText(99993015)}));
        ZKTest::FloTreeOptions options;
        // The labels the tests expect to be played must exist in the generated file.
        options.labels = {102, 103, 104, 152};
        bytes = ZKTest::WriteFloFile(
            ZKTest::FloTreeSpec({FloTreeGroup(Info::kRoot, {FloTreeGroup(Info::kPanel, lines)})}, options));
        // The file is attached to the bytes held by the fixture, so bytes must not be changed
        // while the scene lives.
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        ASSERT_NE(scene, nullptr);
        holder.SetScene(scene);
        scene->Start();
        // The currency's name is looked up by category 12 and id 20201, so without this entry the
        // label part could not read "Souls".
        texts.Set(12, 20201, u"Souls");
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed, and then scene may still be null.
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    // The path lists part ids from the root down.
    FeComponentBase* At(std::vector<zk_uint32> path) const {
        return scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    }
    std::u16string TextAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = At(std::move(path));
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        // "-" stands for no field or no text at all, so a field that exists but is empty gives ""
        // and the two cases stay apart.
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    // Gives 0 for a part that is not found, which matches none of the labels expected here.
    zk_uint32 LabelAt(std::vector<zk_uint32> path) const {
        FeComponentBase* found = At(std::move(path));
        return found != nullptr ? found->GetCurrentLabel(nullptr) : 0;
    }

    // Declared first, so it is built before the file and the holder and destroyed after them.
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::MessageTexts texts;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

TEST_F(FeGroupNpcMenuInfoScene, OpeningAndClosingPlayThePanelsAnimations) {
    Info info(&holder);
    info.OnOpen();
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel}), 102u);
    info.OnClose();
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel}), 104u);
}

TEST_F(FeGroupNpcMenuInfoScene, EachLineWritesItsTextsInItsLookOnBothParts) {
    // Animation and look part are left at their defaults, which the checks below show to be 103
    // and 99993010.
    FeCostLine currency;
    currency.label = {12, 20201};
    currency.value[0] = u'9';
    currency.value[1] = u'0';
    FeCostLine material;
    // The second look needs both values: 152 is the label played on the line's parts, 99993015 the
    // field that takes the text.
    material.animation = 152;
    material.lookPart = 99993015;
    material.value[0] = u'1';
    material.value[1] = u'/';
    material.value[2] = u'0';
    Info info(&holder);
    info.SetCostLines(currency, material);
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kCurrencyLabel, 99993010}), u"Souls");
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kCurrencyValue, 99993010}), u"90");
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel, Info::kCurrencyLabel}), 103u);
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel, Info::kMaterialLabel}), 152u);
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel, Info::kMaterialValue}), 152u);
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kMaterialValue, 99993015}), u"1/0");
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kMaterialValue, 99993010}), u"") << "the other look stays empty";
    // Without a scene nothing is written and nothing fails.
    Info detached(nullptr);
    // A null holder is allowed: each call must return without touching a scene.
    detached.OnOpen();
    detached.SetCostLines(currency, material);
}

TEST_F(FeGroupNpcMenuInfoScene, TheNpcMenusComponentOpensThePanelAndShowsTheRecordsLines) {
    NpcItemSelectMenuComponent component(&holder);
    component.OpenInfo();
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel}), 102u);
    FeItemInfoRecord record;
    // With valid and showCount set, the count itself becomes the value text: 4 gives "4".
    record.valid = 1;
    record.showCount = 1;
    record.count = 4;
    component.ShowInfoRecord(record);
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kCurrencyLabel, 99993010}), u"Souls");
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kCurrencyValue, 99993010}), u"4");
    // The same lines again (every frame) leave the parts alone; other lines are written.
    const zk_uint32 labelPath[] = {Info::kRoot, Info::kPanel, Info::kCurrencyLabel};
    // Plays 152 by hand as a marker. If the same record were written again, the label part would
    // go back to 103.
    scene->FindComponentByPath(labelPath, 3)->PlayLabel(152, false, 0.0f);
    component.ShowInfoRecord(record);
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel, Info::kCurrencyLabel}), 152u);
    record.count = 5;
    // Only the value differs, yet the label part is back at 103 too: a change rewrites the whole
    // line.
    component.ShowInfoRecord(record);
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel, Info::kCurrencyLabel}), 103u);
    EXPECT_EQ(TextAt({Info::kRoot, Info::kPanel, Info::kCurrencyValue, 99993010}), u"5");
    component.CloseInfo();
    EXPECT_EQ(LabelAt({Info::kRoot, Info::kPanel}), 104u);
    // The tab's category sets the status panel's mode.
    component.ShowCategory(2, 0);
    EXPECT_EQ(component.GetStatus().GetMode(), 3) << "rings";
    EXPECT_EQ(component.GetStatus().GetPage(), 1) << "leaving the no-item mode moves one page up";
    // Relies on the call before it: the status panel stands at page 1 and returns to page 0 with
    // the no-item mode.
    component.ShowCategory(FeItemSelectBaseMenu::kNoCategory, 1);
    EXPECT_EQ(component.GetStatus().GetMode(), FeGroupNpcMenuStatus::kModeNoItem);
    EXPECT_EQ(component.GetStatus().GetPage(), 0);
    // The NPC item menus carry this component.
    FeGroupNpcMenuRepair menu;
    // GetComponent is cast down at run time, so a menu carrying another kind of component gives
    // null here.
    EXPECT_NE(dynamic_cast<NpcItemSelectMenuComponent*>(menu.GetComponent()), nullptr);
}

}  // namespace FeGroupNpcMenuInfoTest
