// Front-end scenes: attaching to a layout scene at rest, labels, the draw-suppression count and the
// layer rule that lets only the topmost window and non-modal scenes update.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeSceneBaseTest {

using FeHudTest::LoadedLayout;
using FeHudTest::RecordingScene;

TEST(FeSceneBase, AttachRestsTheSceneAndDetachRemovesIt) {
    // Declared first so that it is destroyed last, after the layout and the scene that use it.
    FeLayoutTestSupport::SystemOnHeap system;
    LoadedLayout layout;
    ASSERT_TRUE(layout.loaded);
    RecordingScene scene;
    EXPECT_FALSE(scene.IsAtLabel(101));
    ASSERT_TRUE(scene.Attach(nullptr, &layout.file, 2, 0x11, 30));
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 1u);
    EXPECT_EQ(scene.GetLayoutScene()->GetSceneId(), 2u);
    EXPECT_EQ(scene.GetLayoutScene()->GetPriority(), 30);
    // Attach itself plays 101, which is why the scene is at that label before the test plays
    // anything.
    EXPECT_EQ(scene.played, std::vector<zk_uint32>{101});
    EXPECT_TRUE(scene.IsAtLabel(101));
    scene.PlayAnimation(102, 0);
    EXPECT_TRUE(scene.IsAtLabel(102));
    EXPECT_FALSE(scene.IsAtLabel(101));
    scene.Detach(nullptr);
    EXPECT_FALSE(scene.IsAttached());
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);

    // A missing file or scene id leaves the scene detached, and every operation a no-op.
    EXPECT_FALSE(scene.Attach(nullptr, nullptr, 0, 0, 0));
    // Id 9 is not in the layout file, so this fails although the file itself is valid.
    EXPECT_FALSE(scene.Attach(nullptr, &layout.file, 9, 0, 0));
    scene.PushHide();
    scene.PlayAnimation(102, 0);
    // A hide pushed while detached is not counted, so it cannot carry over into a later attach.
    EXPECT_EQ(scene.GetHideCount(), 0);
    EXPECT_FALSE(scene.IsAtLabel(102));
    scene.Detach(nullptr);
}

TEST(FeSceneBase, TheHideCountMayGoBelowZeroAndTheSceneStillDraws) {
    FeLayoutTestSupport::SystemOnHeap system;
    LoadedLayout layout;
    FeSceneBase scene;
    ASSERT_TRUE(scene.Attach(nullptr, &layout.file, 0, 0, 0));
    scene.PopHide();
    EXPECT_EQ(scene.GetHideCount(), -1);
    scene.PushHide();
    scene.PushHide();
    scene.PushHide();
    // The count really went to -1: -1 + 3 = 2, where a count held at zero would give 3. The layout
    // scene's suppression follows the same number.
    EXPECT_EQ(scene.GetLayoutScene()->GetDrawSuppression(), 2);
    scene.ClearHide();
    EXPECT_EQ(scene.GetHideCount(), 0);
    scene.Detach(nullptr);
}

TEST(FeSceneBase, TheTopLayerIsAtLeastOneAndCanLeaveTheTopmostWindowOut) {
    // The floor of 1 holds even for no list at all.
    EXPECT_EQ(FeSceneBase::GetTopSceneLayer(nullptr, 0, false), 1);
    RecordingScene plain, window, system;
    // The null entry checks that gaps in the list are skipped.
    FeSceneBase* scenes[] = {&plain, nullptr, &window, &system};
    EXPECT_EQ(FeSceneBase::GetTopSceneLayer(scenes, 4, false), 1);  // only non-modal scenes
    window.SetLayer(3);
    system.SetLayer(FeSceneBase::kTopmostLayer);
    EXPECT_EQ(FeSceneBase::GetTopSceneLayer(scenes, 4, false), FeSceneBase::kTopmostLayer);
    // With the topmost layer left out, the highest remaining window decides, here layer 3.
    EXPECT_EQ(FeSceneBase::GetTopSceneLayer(scenes, 4, true), 3);
}

TEST(FeSceneBase, AWindowUnderAHigherOneWaitsUntilItIsOnTopAgain) {
    RecordingScene plain, lower, upper;
    FeSceneBase* scenes[] = {&plain, &lower, &upper, nullptr};
    lower.SetLayer(2);
    upper.SetLayer(3);
    // The top layer is 3, so the window on layer 2 waits, while the scene left on its default
    // layer updates regardless.
    FeSceneBase::UpdateScenesByLayer(0.1f, scenes, 4, FeSceneBase::GetTopSceneLayer(scenes, 4, false));
    EXPECT_EQ(plain.updates, 1);
    EXPECT_EQ(lower.updates, 0);
    EXPECT_EQ(upper.updates, 1);
    upper.SetLayer(0);  // closed
    // The top layer must be worked out again after a change: it is now 2, and with the old 3 the
    // lower window would go on waiting.
    FeSceneBase::UpdateScenesByLayer(0.1f, scenes, 4, FeSceneBase::GetTopSceneLayer(scenes, 4, false));
    EXPECT_EQ(lower.updates, 1);
    // On layer 0 the closed window counts as non-modal, so it still gets its update.
    EXPECT_EQ(upper.updates, 2);
}

}  // namespace FeSceneBaseTest
