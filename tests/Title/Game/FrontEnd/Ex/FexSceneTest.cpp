// Toolkit scenes (the input reader feeds the window) and tab buttons (a tab without a label makes
// no button).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/Ex/FexTextTab.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

namespace FexSceneTest {

using FeMenuTest::ActionBit;
using FeMenuTest::kFrame;
using FeMenuTest::SetActions;

// Records the pressed bits of each frame it takes input in.
class Group : public FeGroupBase {
public:
    // Adds one entry for each frame in which it is called, including a 0 for an empty input, so
    // the list also shows how many frames it was served.
    void HandleInput(zk_float32, bool, const FeMenuInput& input) override { pressed.push_back(input.pressed); }
    std::vector<zk_uint32> pressed;
};

TEST(FexScene, ItsReaderFeedsTheWindowAFreshInputEachFrameAndWithoutOneTheWindowGetsNone) {
    FeManager manager;
    AppPadState state;
    // The manager is given the address of the pad state, so later changes to the local are seen
    // without setting it again.
    manager.SetCurrentInputState(&state);
    FeWarehouseBase reader(&manager);
    FrontendEx::FexScene scene(&reader);
    EXPECT_EQ(scene.GetWindowOwner(), nullptr);
    EXPECT_EQ(scene.GetScene(), nullptr);  // the scene part holds no layout scene yet
    Group group;
    ASSERT_TRUE(scene.PushGroup(&group));
    // The scene has no window owner, so a group pushed on it has no parent.
    EXPECT_EQ(group.GetParent(), nullptr);
    scene.Update(kFrame);  // the group becomes active
    // Action bit 16 of the pad state arrives in the menu input as 0x100.
    SetActions(state, ActionBit(16), ActionBit(16), ActionBit(16));  // decide
    scene.Update(kFrame);
    SetActions(state, 0, 0, 0);
    scene.Update(kFrame);
    // With no reader the scene still updates its window, but with an empty input, so the press set
    // below is not seen.
    scene.SetInputReader(nullptr);
    SetActions(state, ActionBit(16), ActionBit(16), ActionBit(16));
    scene.Update(kFrame);
    // Four updates but three entries: the activation frame records nothing, then come the press,
    // the release and the frame without a reader.
    EXPECT_EQ(group.pressed, (std::vector<zk_uint32>{0x100, 0, 0}));
}

TEST(FexTextTab, ALabelledTabMakesAHiddenFlashingButtonForItsGroupAndAnUnlabelledOneNothing) {
    FeJobTest::FeDynamicHeapFixture heaps;
    ZKTest::MessageTexts texts;
    // Only text 40 exists in category 7; 41 and 42 are not set, which does not matter because the
    // label alone decides whether the tab has a button.
    texts.Set(7, 40, u"Items");
    Group tabGroup;
    const FrontendEx::SceneObjProxy scene;  // resolves nothing: the proxies' operations do nothing
    const FrontendEx::ComponentPath caption{1};
    const FrontendEx::ComponentPath second{1, 2};
    const FrontendEx::FexTextTab labelled(caption, second, &tabGroup, FeTextId{7, 40}, FeTextId{7, 41},
                                          FeTextId{7, 42});
    EXPECT_TRUE(labelled.HasLabel());
    EXPECT_EQ(labelled.GetExtraText2().id, 42);
    // Counted before the button is made, so the later checks show both that destroying it returns
    // its memory and that unlabelled tabs take none.
    const zk_uint32 before = heaps.LiveBlocks();
    // The tab's index becomes both the button's id and its column, with the row fixed at 0: index
    // 3 gives id 3 at column 3, row 0.
    FeObjectButtonEx* button = FrontendEx::FexTabButtonSource::CreateButton(heaps.Heap(), scene, 3, labelled);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetId(), 3);
    EXPECT_EQ(button->GetColumn(), 3u);
    EXPECT_EQ(button->GetRow(), 0u);
    EXPECT_EQ(button->GetLinkedGroup(), &tabGroup);
    EXPECT_EQ(button->GetState(), FeObjectBase::kStateHidden);
    EXPECT_EQ(button->GetButtonFlags(), FeObjectButtonEx::kFlagDeniedPress);
    // The button is handed back to the heap it was made from.
    FeObjectBase::Destroy(heaps.Heap(), button);
    EXPECT_EQ(heaps.LiveBlocks(), before);
    // An id that is set but has no text, as {7, 99}, counts as no label just like {0, 0}. In both
    // cases CreateButton returns null, so callers must expect it.
    for (const FeTextId label : {FeTextId{0, 0}, FeTextId{7, 99}}) {  // no text; a missing text
        SCOPED_TRACE(label.id);
        const FrontendEx::FexTextTab unlabelled(caption, second, &tabGroup, label, FeTextId{}, FeTextId{});
        EXPECT_FALSE(unlabelled.HasLabel());
        EXPECT_EQ(FrontendEx::FexTabButtonSource::CreateButton(heaps.Heap(), scene, 0, unlabelled), nullptr);
        EXPECT_EQ(heaps.LiveBlocks(), before);
    }
}

}  // namespace FexSceneTest
