// The common operator: its scenes made from binder 99's items once the binder has loaded (with
// their fit flags and priorities, a missing item skipping its scenes), the window calls the
// front-end manager forwards, the scene flags of hiding and showing, the unload, the three binder
// layouts the menus read and the banner's serials.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/Common/FeCautionWindow.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonSelectWindow.h"
#include "Title/Source/Game/FrontEnd/Common/FeDemoTalk.h"
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonNetworkMessage.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeOperatorCommonTest {

using Op = FeOperatorCommon;

// The layout system, heap and binder are declared before the operator, which is given pointers to
// the last two. They are therefore built before it and destroyed after it.
struct Common {
    Common() : heap(1 << 20), common(nullptr, &binder, nullptr, heap.get(), ZKKR::GetFallbackHeap()) {}
    // Both calls are needed: Load only asks the binder for its items, and the scenes are made in
    // the Update that finds them loaded.
    void Made() {
        common.Load();
        common.Update(0.1f);
    }
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap;
    FeHudTest::FakeBinder binder;
    FeOperatorCommon common;
};

TEST(FeOperatorCommon, TheScenesAreMadeFromTheBinderWithTheirFitFlagsAndPriorities) {
    Common c;
    c.binder.loaded = false;
    c.common.Load();
    // A second Load while the first is still pending must not ask the binder again, so the load
    // count stays at 1.
    c.common.Load();
    EXPECT_EQ(c.binder.loads, 1);
    // An Update before the binder has loaded makes nothing and does no harm; the same call simply
    // succeeds once the items are there.
    c.common.Update(0.1f);
    EXPECT_FALSE(c.common.AreScenesCreated());
    c.binder.loaded = true;
    c.common.Update(0.1f);
    ASSERT_TRUE(c.common.AreScenesCreated());

    struct Row {
        zk_int32 slot;
        zk_uint32 item;
        zk_uint8 fit;
        zk_int32 priority;
    };
    // Several scenes can share one item: the selection, the system message and the sub-selection
    // all come from item 0, yet the system message has priority 110 where the other two have 99.
    // No row uses item 3, the list layout the menus read.
    const Row rows[] = {{Op::kCommonSelect, 0, 68, 99}, {Op::kSystemMessage, 0, 68, 110}, {Op::kSubSelect, 0, 68, 99},
                        {Op::kCaution, 1, 36, 99},      {Op::kHelp, 7, 0, 30},            {Op::kItemInfo, 2, 0, 35},
                        {Op::kNumSelect, 4, 0, 40},     {Op::kDemoTalk, 5, 0, 0},         {Op::kNetworkMessage, 6, 0, 98},
                        {Op::kServerMessage, 8, 0, 120}};
    for (const Row& row : rows) {
        const FeSceneBase* scene = c.common.GetScene(row.slot);
        ASSERT_NE(scene, nullptr) << row.slot;
        const FeLayoutSceneLinked* layout = scene->GetLayoutScene();
        ASSERT_NE(layout, nullptr) << row.slot;
        EXPECT_EQ(layout->GetFile(), &c.binder.items[row.item]->file) << row.slot;
        EXPECT_EQ(layout->GetPriority(), row.priority) << row.slot;
        EXPECT_EQ(layout->GetRoot()->GetFitFlags(), row.fit) << row.slot;
    }
    EXPECT_EQ(c.common.GetLayoutSceneCount(), 10);
    EXPECT_NE(c.common.GetSortScene(), nullptr);
    ASSERT_NE(c.common.GetScene(Op::kCursor), nullptr);
    // The cursor is a scene without a layout of its own, so code that walks the slots has to
    // expect null from GetLayoutScene.
    EXPECT_EQ(c.common.GetScene(Op::kCursor)->GetLayoutScene(), nullptr);
    // The system message window is set to keep running and the selection window is not, although
    // both are made from item 0.
    EXPECT_TRUE(c.common.GetSystemMessageWindow()->IsKeepRunning());
    EXPECT_FALSE(c.common.GetCommonSelectWindow()->IsKeepRunning());

    c.common.Unload();
    EXPECT_EQ(c.common.GetLayoutSceneCount(), 0);
    EXPECT_EQ(c.common.GetSortScene(), nullptr);
    // This count belongs to the layout system, not the operator, so it also catches a scene the
    // operator forgot without destroying it.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
    // One release answers the one load, even though Load was called twice.
    EXPECT_EQ(c.binder.releases, 1);
}

TEST(FeOperatorCommon, AMissingItemSkipsItsScenes) {
    Common c;
    c.binder.missing = {0, 3};
    c.Made();
    EXPECT_EQ(c.common.GetCommonSelectWindow(), nullptr);
    EXPECT_EQ(c.common.GetSystemMessageWindow(), nullptr);
    EXPECT_EQ(c.common.GetSortScene(), nullptr);
    // Ten less the three scenes of item 0 leaves 7. Losing item 3 takes nothing off this count, as
    // none of the ten scenes is made from it.
    EXPECT_EQ(c.common.GetLayoutSceneCount(), 7);
    // The calls answer as idle windows.
    c.common.OpenSelectWindow(FeCommonSelectRequest{});
    // The request is dropped, and the close counts as finished, so a caller that waits for the
    // window to close doesn't wait forever.
    EXPECT_EQ(c.common.GetSelectState(), FeWindowState::kIdle);
    EXPECT_TRUE(c.common.IsSelectCloseFinished());
}

TEST(FeOperatorCommon, WindowCallsReachTheirWindowsAtTheirLayers) {
    Common c;
    c.Made();
    FeCommonSelectRequest request;
    request.messageText = u"Quit?";
    request.layer = 7;
    c.common.OpenSelectWindow(request);
    EXPECT_EQ(c.common.GetSelectState(), FeCommonSelectWindow::kOpening);
    EXPECT_EQ(c.common.GetTopLayer(false), 7);
    c.common.CloseSelectWindow();
    // A close from code leaves its own result, kByCode, which stays readable until
    // ClearSelectResult sets it back to 0.
    EXPECT_EQ(c.common.GetSelectResult(), FeCommonSelectWindow::kByCode);
    EXPECT_EQ(c.common.GetSelectAnswerState(), 2);
    c.common.ClearSelectResult();
    EXPECT_EQ(c.common.GetSelectResult(), 0);

    c.common.OpenSystemMessageWindow(request);
    // The request still carries layer 7 from the selection above; the system message ignores it
    // and takes the topmost layer.
    EXPECT_EQ(c.common.GetSystemMessageWindow()->GetLayer(), FeSceneBase::kTopmostLayer);
    EXPECT_EQ(c.common.GetTopLayer(true), 1);
    c.common.CloseSystemMessageWindow();
    // Closing gives the layer back at once: it reads 0 with no Update in between.
    EXPECT_EQ(c.common.GetSystemMessageWindow()->GetLayer(), 0);
    EXPECT_TRUE(FeWindowState::IsClosed(c.common.GetSystemMessageState()));

    c.common.OpenCautionWindow(u"Careful.", u"OK", 9);
    // The caution window is already waiting right after the call and finished right after its
    // close. The subtitle below differs: its close only starts, leaving it in kClosing.
    EXPECT_EQ(c.common.GetCautionState(), FeCautionWindow::kWaiting);
    EXPECT_EQ(c.common.GetCautionWindow()->GetLayer(), 9);
    c.common.CloseCautionWindow();
    EXPECT_EQ(c.common.GetCautionState(), FeCautionWindow::kFinished);

    c.common.ShowDemoTalk(0, 1, 2.0f);
    EXPECT_FALSE(c.common.IsDemoTalkIdle());
    c.common.CloseDemoTalk();
    EXPECT_EQ(c.common.GetDemoTalk()->GetState(), FeDemoTalk::kClosing);
}

TEST(FeOperatorCommon, TheSceneFlagsHideTheSelectionCautionAndSubtitleOnly) {
    Common c;
    c.Made();
    // The extra bit 0x1 goes along with the three flags, and the system message must still keep a
    // hide count of 0.
    c.common.HideScenes(Op::kFlagCommonSelect | Op::kFlagCaution | Op::kFlagDemoTalk | 0x1);
    for (zk_int32 slot : {Op::kCommonSelect, Op::kCaution, Op::kDemoTalk})
        EXPECT_EQ(c.common.GetScene(slot)->GetHideCount(), 1) << slot;
    EXPECT_EQ(c.common.GetScene(Op::kSystemMessage)->GetHideCount(), 0);
    c.common.ShowScenes(Op::kFlagCaution);
    EXPECT_EQ(c.common.GetScene(Op::kCaution)->GetHideCount(), 0);
    // The selection is hidden again with no show in between. The one RefreshScenes that follows
    // must still bring its count to 0, as it does for the subtitle, which was hidden once.
    c.common.HideScenes(Op::kFlagCommonSelect);
    c.common.RefreshScenes();
    EXPECT_EQ(c.common.GetScene(Op::kCommonSelect)->GetHideCount(), 0);
    EXPECT_EQ(c.common.GetScene(Op::kDemoTalk)->GetHideCount(), 0);
}

}  // namespace FeOperatorCommonTest

namespace FeOperatorCommonTest {

TEST(FeOperatorCommon, LayoutItemsAndTheBannerAnswerOnlyOnceTheScenesExist) {
    Common c;
    c.common.Load();
    EXPECT_EQ(c.common.GetLayoutItem(), nullptr);
    // With no scenes there is no banner to take the text, and the call returns 0.
    EXPECT_EQ(c.common.ShowNetworkMessage(u"Joined."), 0);
    c.common.Update(0.1f);
    EXPECT_EQ(c.common.GetLayoutItem(), &c.binder.items[3]->file);
    EXPECT_EQ(c.common.GetCommandListLayout(), &c.binder.items[3]->file);
    // Items 2 and 5 are the ones the item info and subtitle scenes are made from, so these getters
    // hand out files that are also in use by the operator's own scenes.
    EXPECT_EQ(c.common.GetLayoutValue8(), &c.binder.items[2]->file);
    EXPECT_EQ(c.common.GetLayoutValue20(), &c.binder.items[5]->file);

    // The last serial is set through a static call, so it isn't tied to one banner. From 65533 the
    // next message gets 65534 and the one after wraps to 0; 65535 is not handed out.
    FeSceneCommonNetworkMessage::SetLastSerial(65533);
    EXPECT_EQ(c.common.ShowNetworkMessage(u"Joined."), 65534);
    EXPECT_EQ(c.common.ShowNetworkMessage(u"Left."), 0);
    c.common.UpdateNetworkMessage(0);
    const FeSceneCommonNetworkMessage* banner = c.common.GetNetworkMessage();
    ASSERT_EQ(banner->GetCount(), 2);
    EXPECT_FALSE(banner->IsDone(0));
    // Serial 1 was not given to a message here, and an unknown serial counts as done, while 0,
    // still in the queue, does not.
    EXPECT_TRUE(banner->IsDone(1));

    c.common.Unload();
    EXPECT_EQ(c.common.GetLayoutValue8(), nullptr);
    Common few;
    // With only item 5 missing, the getter for item 3 still answers: each lookup depends on its
    // own item, not on the whole set being there.
    few.binder.missing = {5};
    few.Made();
    EXPECT_NE(few.common.GetLayoutItem(), nullptr);
    EXPECT_EQ(few.common.GetLayoutValue20(), nullptr);
}

}  // namespace FeOperatorCommonTest
