// The staff roll on its layout: the text slots of both columns and the picture components found by
// their paths, shown with their text at their place and hidden again; measuring a block in the
// column's first slot and a picture by its fixed height or its component; slots and kinds outside
// the layout's do nothing.
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FloWriter.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Memory/Memory.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeEndrollLayoutTest {

// The same id goes into the font table and into the layout's text box. The two must match for the
// text fields to find the scripted font.
constexpr zk_uint16 kFont = 2;

// The renderer's font reader always fails, so the only font available is the scripted one added by
// hand.
bool ReadNoFont(Memory&, const zk_wchar*) { return false; }

// The application's font table with a scripted font, installed for the test.
class InstalledFont {
public:
    // The renderer is given the address of the font table, so the table has to stay declared
    // before it.
    InstalledFont() : fonts(GetSystemHeapAllocator()), renderer(&fonts, GetSystemHeapAllocator(), nullptr, ReadNoFont) {
        fonts.AddFont(kFont, ZKTest::ScriptedFont::Make());
        AppFontRenderer::Install(&renderer);
    }
    // Runs before the members are destroyed, so the installed pointer never outlives the renderer.
    ~InstalledFont() { AppFontRenderer::Install(nullptr); }
    ZKGR::ZKFontSystem fonts;
    AppFontRenderer renderer;
};

// The roll's layout: both columns' 16 slots with their text fields, and the six pictures.
struct RollLayout {
    // Needs a running layout system, since the scene is created in it and destroyed through it;
    // the tests therefore declare the system first.
    RollLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        using ZKTest::FloTreeText;
        std::vector<ZKTest::FloTreeNode> children;
        // The two columns are one unbroken run of ids: n from 0 to 15 is the left column and 16 to
        // 31 the right. For example, n = 16 gives 99992608 + 16 = 99992624, the right column's
        // slot 0.
        for (zk_uint32 n = 0; n < 32; ++n)
            children.push_back(FloTreeGroup(FeEndrollLayout::kLeftSlots + n, {FloTreeText(FeEndrollLayout::kSlotText)}));
        // Picture kinds start at 2, so kind 2 has the same id as the root it sits under and kind 7
        // has the root's id plus 5. Finding a picture therefore takes the full path, not the id
        // alone.
        for (zk_uint32 kind = 2; kind <= 7; ++kind) children.push_back(FloTreeLeaf(FeEndrollLayout::kRoot + kind - 2));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 104};
        options.textBox.fontId = kFont;
        options.textBox.right = 400;
        options.textBox.bottom = 30;
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(FeEndrollLayout::kRoot, children)}, options));
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        if (scene != nullptr) scene->Start();
        holder.SetScene(scene);
    }
    ~RollLayout() {
        // The holder lets go of the scene before it is destroyed. The layout system owns the
        // scene, so it has to be given back there.
        holder.SetScene(nullptr);
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

void ExpectAt(const FeComponentBase* component, zk_float32 x, zk_float32 y) {
    // Starts from values no caller expects, so a GetPosition that wrote nothing would fail the
    // comparison.
    zk_float32 px = -1.0f;
    zk_float32 py = -1.0f;
    component->GetPosition(px, py);
    EXPECT_FLOAT_EQ(px, x);
    EXPECT_FLOAT_EQ(py, y);
}

TEST(FeEndrollLayout, SlotsAndPicturesAreShownAtTheirPlaceAndHiddenAgain) {
    FeLayoutTestSupport::SystemOnHeap system;
    RollLayout layout;
    ASSERT_TRUE(layout.loaded);
    ASSERT_NE(layout.scene, nullptr);
    FeEndrollLayout roll(&layout.holder);

    // Left slot n is 99992608 + n, right slot n 99992624 + n; both end in the text field.
    for (zk_int32 column = 0; column < 2; ++column) {
        // The first and last slot of each column stand for the rest. Left slot 15 is 99992623 and
        // right slot 0 is 99992624, so the edge between the columns is covered.
        for (zk_int32 n : {0, 15}) {
            SCOPED_TRACE(column * 100 + n);
            FeComponentBase* slot = roll.FindSlot(column, n);
            ASSERT_NE(slot, nullptr);
            // The slot ids are written out rather than taken from kLeftSlots, so a wrong change to
            // that constant fails here.
            const zk_uint32 path[3] = {FeEndrollLayout::kRoot,
                                       (column == 0 ? 99992608u : 99992624u) + static_cast<zk_uint32>(n), 99990002u};
            EXPECT_EQ(slot, layout.scene->FindComponentByPath(path, 3));
            // The height varies with the slot, 250 for slot 0 and 235 for slot 15, so the position
            // check can tell the two apart.
            roll.ShowSlot(column, n, u"Name", 100.0f, 250.0f - n);
            FeLayoutSystem::UpdateScenes(0.0f);
            EXPECT_FALSE(slot->IsHidden());
            // Hiding is read from the text field, which FindSlot returns, but the position belongs
            // to the row, the group around that field.
            ExpectAt(roll.FindSlotRow(column, n), 100.0f, 250.0f - n);
        }
    }
    for (zk_int32 kind = 2; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        FeComponentBase* picture = roll.FindComponent(kind);
        ASSERT_NE(picture, nullptr);
        const zk_uint32 path[2] = {FeEndrollLayout::kRoot, 99992544u + static_cast<zk_uint32>(kind - 2)};
        EXPECT_EQ(picture, layout.scene->FindComponentByPath(path, 2));
        roll.ShowComponent(kind, 0.0f, -40.0f);
        FeLayoutSystem::UpdateScenes(0.0f);
        EXPECT_FALSE(picture->IsHidden());
        ExpectAt(picture, 0.0f, -40.0f);
    }

    // Slot 15 was shown in both columns, so the left one staying visible proves that the column is
    // respected.
    roll.HideSlot(1, 15);
    EXPECT_TRUE(roll.FindSlot(1, 15)->IsHidden());
    EXPECT_FALSE(roll.FindSlot(0, 15)->IsHidden()) << "only the slot named";
    roll.HideAll();
    for (zk_int32 n = 0; n < FeEndrollLayout::kSlots; ++n) {
        EXPECT_TRUE(roll.FindSlot(0, n)->IsHidden());
        EXPECT_TRUE(roll.FindSlot(1, n)->IsHidden());
    }
    for (zk_int32 kind = 2; kind <= 7; ++kind) EXPECT_TRUE(roll.FindComponent(kind)->IsHidden());

    // Outside the layout's slots and kinds: nothing found, nothing done.
    for (auto [column, n] : {std::pair{0, 16}, std::pair{0, -1}, std::pair{2, 0}, std::pair{-1, 3}}) {
        EXPECT_EQ(roll.FindSlot(column, n), nullptr);
        roll.ShowSlot(column, n, u"x", 0.0f, 0.0f);
        roll.HideSlot(column, n);
    }
    // Kinds 0 and 1 are the two text columns, which have slots and no picture, and 8 is one past
    // the last picture.
    for (zk_int32 kind : {-1, 0, 1, 8}) {
        EXPECT_EQ(roll.FindComponent(kind), nullptr);
        roll.ShowComponent(kind, 0.0f, 0.0f);
    }
    roll.PlayLabel(FeEndrollLayout::kOpenLabel);
    // The label is current straight after PlayLabel, with no scene update in between.
    EXPECT_TRUE(layout.scene->IsCurrentLabel(FeEndrollLayout::kOpenLabel));
    roll.PlayLabel(FeEndrollLayout::kCloseLabel);
    EXPECT_TRUE(layout.scene->IsCurrentLabel(FeEndrollLayout::kCloseLabel));
}

TEST(FeEndrollLayout, BlocksMeasureByTheirTextAndPicturesByTheirFixedHeight) {
    FeLayoutTestSupport::SystemOnHeap system;
    // Declared before the layout, so the font is installed before the scene is made and stays
    // until the scene is gone.
    InstalledFont font;
    RollLayout layout;
    ASSERT_NE(layout.scene, nullptr);
    FeEndrollLayout roll(&layout.holder);
    EXPECT_EQ(roll.Measure(u"", 0), 0) << "an empty block has no height";
    EXPECT_EQ(roll.Measure(u"", 1), 0);
    // For kinds 0 and 1 the kind is the column whose first slot does the measuring.
    const zk_int32 one = roll.Measure(u"Name", 0);
    const zk_int32 three = roll.Measure(u"Name\nName\nName", 0);
    EXPECT_GT(one, 0);
    EXPECT_GT(three, one) << "more lines are taller";
    // Kinds 4 to 7 are 720 high whatever the picture's component says.
    for (zk_int32 kind = 4; kind <= 7; ++kind) EXPECT_EQ(roll.Measure(u"@logo", kind), 720);
    // Kind 2 takes its height from its component. The test layout gives that leaf no particular
    // size, so the only demand is that the height isn't negative.
    EXPECT_GE(roll.Measure(u"@havok", 2), 0);

    FeEndrollLayout none(nullptr);
    EXPECT_EQ(none.Measure(u"Name", 0), 0) << "no scene: nothing measured";
    EXPECT_EQ(none.Measure(u"@logo1", 4), 720) << "a fixed height needs no scene";
    // Without a scene these calls have nothing to act on; the test only needs them to return.
    none.HideAll();
    none.PlayLabel(FeEndrollLayout::kOpenLabel);
}

}  // namespace FeEndrollLayoutTest
