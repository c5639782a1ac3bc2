// The banners: the table from a banner type to its binder and layout, the group that loads its
// binder, starts the banner layout with the shared layout 15 and closes once the banner is back at
// rest, the types that show nothing, and the HUD's scene set reaching the notices and the banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/Hud/FeGroupDirectionMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudScenes.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneDirectionMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEventMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneMapName.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneServerMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSpEffectIcon.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeSceneDirectionMessageTest {

using Group = FeGroupDirectionMessage;

TEST(FeGroupDirectionMessageTable, EachTypeHasItsBinderAndLayout) {
    // Kind 2 loads a binder of its own, chosen by the sub number, and uses layout 0 in it. Kind 1
    // takes a layout from the shared binder, under the type's own number except for type 20, which
    // uses 21. Kind 0 shows nothing and covers the gaps in the table, a negative type and 23, one
    // past the last entry.
    const struct {
        zk_int32 type, kind, sub, layout;
    } cases[] = {{2, 2, 0, 0},   {10, 2, 1, 0},  {12, 2, 2, 0},  {16, 2, 3, 0},  {17, 2, 4, 0},
                 {21, 2, 5, 0},  {20, 1, 0, 21}, {3, 1, 0, 3},   {5, 1, 0, 5},   {7, 1, 0, 7},
                 {9, 1, 0, 9},   {11, 1, 0, 11}, {13, 1, 0, 13}, {14, 1, 0, 14}, {18, 1, 0, 18},
                 {19, 1, 0, 19}, {22, 1, 0, 22}, {4, 0, 0, 0},   {6, 0, 0, 0},   {8, 0, 0, 0},
                 {15, 0, 0, 0},  {1, 0, 0, 0},   {-5, 0, 0, 0},  {23, 0, 0, 0}};
    for (const auto& c : cases) {
        const Group::Request request = Group::RequestOf(c.type);
        EXPECT_EQ(request.kind, c.kind) << c.type;
        // For a type that shows nothing the other two numbers carry no meaning, so they aren't
        // checked.
        if (c.kind == 0) continue;
        EXPECT_EQ(request.subNumber, c.sub) << c.type;
        EXPECT_EQ(request.layoutNumber, c.layout) << c.type;
    }
}

// A banner layout: 102 from frame 1, then at rest (101) from frame 11, where it stops.
ZKTest::Bytes BannerLayout() {
    ZKTest::FloFileSpec description;
    description.groups.resize(1);
    description.groups[0].frameCount = 21;
    description.groups[0].hasLabels = true;
    description.groups[0].labels = {{102, 1}, {101, 11}};
    description.groups[0].hasEvents = true;
    // The stop sits on the same frame as label 101, so the timeline halts exactly where the banner
    // counts as back at rest.
    description.groups[0].events = {{FeComponentSprite::kEventStop, 11, 0}};
    description.scenes = {{0, 0, 0, 0}};
    return ZKTest::WriteFloFile(description);
}

class FeSceneDirectionMessageFixture : public ::testing::Test {
protected:
    // Runs once, before any fixture object is built. Deliver finds binders by their runtime class,
    // so the classes must be registered by then.
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    // The binder of the number as its file's bytes arrive: count banner layouts.
    void Deliver(zk_int32 number, zk_int32 count) {
        // The binder object must already have been requested through LoadShared or Show, because
        // this looks it up by path and creates nothing. A failed assertion leaves this helper
        // alone, and the calling test runs on.
        zk_wchar path[32];
        ASSERT_TRUE(FrontendEx::FexLayoutBndResourceProxy(number).FormatPath(path, 32));
        auto* binder = static_cast<FeBindResourceFileResourceObject*>(
            resources.Find(path, ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()));
        ASSERT_NE(binder, nullptr) << number;
        std::vector<std::pair<std::string, ZKTest::Bytes>> entries;
        for (zk_int32 i = 0; i < count; ++i)
            entries.push_back({"menu\\banner" + std::to_string(i) + ".flo", layout});
        // The bytes go into a fixture member and not a local, so the pointer handed to OnFileRead
        // stays good after this function returns.
        bytes.push_back(ZKTest::WriteFrontEndBindBinder(entries));
        ASSERT_TRUE(binder->OnFileRead(bytes.back().data(), static_cast<zk_uint32>(bytes.back().size())));
        // The test plays the loader here. The state is set last, so that whoever sees the binder
        // as loaded finds its layouts in place.
        binder->SetLoadState(kResourceLoadLoaded);
    }
    void Frames(zk_int32 count) {
        // Scenes advance before the banner does, so the banner judges the label its layout has
        // reached in this same frame.
        for (zk_int32 i = 0; i < count; ++i) {
            FeLayoutSystem::UpdateScenes(1.0f / 60.0f);
            banner.Update(1.0f / 60.0f);
        }
    }
    // Null when no group is on top or when the top one is of another type, so tests assert on it
    // before use.
    Group* Running() const { return dynamic_cast<Group*>(banner.GetTopGroup()); }

    // The banner comes last because it is destroyed first, while the heaps, the layout system and
    // the resources it works with still exist.
    FeLayoutTestSupport::SystemOnHeap system;
    FeJobTest::FeDynamicHeapFixture heaps;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    ZKTest::Bytes layout = BannerLayout();
    std::vector<ZKTest::Bytes> bytes;
    FeSceneDirectionMessage banner{&resources};
};

TEST_F(FeSceneDirectionMessageFixture, ASharedLayoutBannerStartsWithLayoutFifteenAndClosesBackAtRest) {
    banner.LoadShared();
    // 23 layouts give the indices 0 to 22, up to the highest shared layout in the table. They have
    // the same bytes, so the checks below compare file pointers to tell layout 21 from layout 15.
    Deliver(12, 23);
    banner.Show(20);
    EXPECT_TRUE(banner.IsShown());
    Frames(3);
    Group* group = Running();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsStarted());
    ASSERT_NE(group->GetBannerScene(), nullptr);
    EXPECT_EQ(group->GetBannerScene()->GetFile(), banner.GetShared().GetLayout(21));
    ASSERT_NE(group->GetSecondScene(), nullptr);
    EXPECT_EQ(group->GetSecondScene()->GetFile(), banner.GetShared().GetLayout(15));
    EXPECT_TRUE(group->GetBannerScene()->IsCurrentLabel(102));

    // 40 frames are two thirds of a second, time for the layout to reach its stop and for the
    // group to close. The group is destroyed in here, so the pointer taken above must not be used
    // afterwards.
    Frames(40);
    EXPECT_FALSE(banner.IsShown()) << "closed once the banner rests at 101";
    EXPECT_EQ(banner.GetGroupCount(), 0);
    EXPECT_EQ(heaps.LiveBlocks(), 0u) << "the group and its scenes are gone";
}

TEST_F(FeSceneDirectionMessageFixture, AnOwnBinderBannerLoadsItsBinderFirstAndATypeWithoutOneShowsNothing) {
    // Types 4 and 1 are of the kind that shows nothing, so no group may appear.
    banner.Show(4);
    banner.Show(1);
    EXPECT_FALSE(banner.IsShown());

    // Type 10 has sub number 1, which leads to binder 51. LoadShared isn't called in this test, so
    // the start must not wait for the shared binder.
    banner.Show(10);
    Frames(3);
    Group* group = Running();
    ASSERT_NE(group, nullptr);
    // A group exists from the request on but starts once its binder is loaded. Being on top and
    // being started are separate states, and the banner's scenes are there only in the second.
    EXPECT_FALSE(group->IsStarted()) << "binder 51 is still loading";
    Deliver(51, 1);
    // One frame after the delivery is enough for the group to notice the loaded state and build
    // its scene.
    Frames(1);
    ASSERT_TRUE(group->IsStarted());
    ASSERT_NE(group->GetBannerScene(), nullptr);
    EXPECT_TRUE(banner.IsShown());

    // Closing every banner disposes of it at once.
    banner.CloseAll();
    // No frame runs between the call and these checks, so the group must be gone when CloseAll
    // returns, without waiting for its layout to rest.
    EXPECT_FALSE(banner.IsShown());
    EXPECT_EQ(banner.GetGroupCount(), 0);
}

TEST_F(FeSceneDirectionMessageFixture, ABannerWhoseBinderNeverComesClosesWhenItsLoadGivesUp) {
    banner.Show(2);
    Frames(3);
    ASSERT_NE(Running(), nullptr);
    // The load's waiting time in frames at 60 a second, plus two seconds of margin. The loop ends
    // early once the banner closes, and the limit keeps a banner that never closes from hanging
    // the test.
    const zk_int32 limit =
        static_cast<zk_int32>(FrontendEx::FexLayoutBndResourceProxy::kDefaultLoadWaitSeconds * 60) + 120;
    for (zk_int32 i = 0; i < limit && banner.IsShown(); ++i) Frames(1);
    EXPECT_FALSE(banner.IsShown());
}

// The HUD with the game's scene set: each notice and bad-status slot gets its scene and the HUD's
// requests reach them.
TEST(FeHudScenesNotices, TheSlotsGetTheirScenesAndTheHudsRequestsReachThem) {
    FeLayoutTestSupport::SystemOnHeap system;
    FeHudTest::FakeBinder binder;
    FeHudScenes scenes(FeHudScenes::Sources{});
    FeHudOperator hud(nullptr, &binder, nullptr, &scenes, system.heap.get(), system.heap.get());
    // The operator takes the scene set in its constructor and the set needs the operator in
    // return, so this second link can be made only once both exist.
    scenes.SetHud(&hud);
    hud.Load();
    // The scenes are made during an update after Load, so one has to run before the getters below
    // can return anything.
    hud.Update(1.0f / 60.0f);
    ASSERT_TRUE(hud.AreScenesCreated());
    EXPECT_NE(scenes.GetAdoptionItem(), nullptr);
    EXPECT_NE(scenes.GetMapName(), nullptr);
    EXPECT_NE(scenes.GetEventMessage(0), nullptr);
    EXPECT_NE(scenes.GetEventMessage(1), nullptr);
    EXPECT_NE(scenes.GetEventMessage(0), scenes.GetEventMessage(1));
    // There are two event message slots, and an index past them gives null instead of reading
    // beyond the table.
    EXPECT_EQ(scenes.GetEventMessage(2), nullptr);
    EXPECT_NE(scenes.GetServerMessage(), nullptr);
    EXPECT_NE(scenes.GetToleranceGauge(), nullptr);
    EXPECT_NE(scenes.GetSpecialEffectIcons(), nullptr);

    hud.ShowMapName(100200);
    EXPECT_EQ(scenes.GetMapName()->GetRequestedId(), 100200);
    // The request is recorded at once, but no update has run since, so no name counts as shown yet
    // and the value is still -1.
    EXPECT_EQ(hud.GetShownMapName(), -1);
    FeAdoptionItemList list;
    list.count = 1;
    list.kind = 3;
    list.displayTime = 6.0f;
    EXPECT_FALSE(hud.IsItemGetShown());
    // The list goes in through the scene set while the answer is read from the operator, which
    // checks that both look at the same scene.
    scenes.ShowAdoptionItem(list);
    EXPECT_TRUE(hud.IsItemGetShown());
    hud.CloseAllWindows();
    EXPECT_FALSE(hud.IsItemGetShown());
    hud.ShowEventMessage(u"Hello");
    EXPECT_FALSE(scenes.GetEventMessage(0)->IsClosed());
    // A message takes the first slot and must leave the second closed.
    EXPECT_TRUE(scenes.GetEventMessage(1)->IsClosed());
    hud.CloseEventMessage();
    // Closing moves the scene to label 104 right away, without an update.
    EXPECT_TRUE(scenes.GetEventMessage(0)->IsAtLabel(104));
    hud.Unload();
}

}  // namespace FeSceneDirectionMessageTest
