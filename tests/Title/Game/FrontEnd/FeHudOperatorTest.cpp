// The HUD operator: its scenes made from the HUD binder's items once the binder has loaded, the
// banner that hides the whole HUD until a reset, the save indicator, the fade's time settings, the
// status messages and the pending map name.
#include <gtest/gtest.h>

#include <set>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeHudOperatorTest {

using FeHudTest::FakeBinder;
using FeHudTest::FakeWorld;
using FeHudTest::RecordingScenes;
using Table = FeHudSceneTable;

// Builds an operator on fakes. The operator is declared last because it is given the addresses of
// the other members, and so it is also destroyed before them.
struct Hud {
    explicit Hud(FeManager* manager = nullptr)
        : heap(1 << 20), hud(manager, &binder, &world, &scenes, heap.get(), ZKKR::GetFallbackHeap()) {}
    // A slot without a scene counts as 0, the same as a visible one, so a test with missing scenes
    // must look at GetScene to tell the two apart.
    std::vector<zk_int32> HideCounts() const {
        std::vector<zk_int32> counts;
        for (zk_uint32 slot = 0; slot < Table::kSlotCount; ++slot) {
            const FeSceneBase* scene = hud.GetScene(static_cast<zk_int32>(slot));
            counts.push_back(scene != nullptr ? scene->GetHideCount() : 0);
        }
        return counts;
    }
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap;
    FakeBinder binder;
    FakeWorld world;
    RecordingScenes scenes;
    FeHudOperator hud;
};

TEST(FeHudOperator, TheScenesAreMadeFromTheBinderOnceItHasLoaded) {
    Hud h;
    h.hud.Load();
    // A second Load is harmless: the binder is asked once, as the load count below shows.
    h.hud.Load();
    EXPECT_EQ(h.binder.loads, 1);
    EXPECT_EQ(h.binder.loadAllocator, ZKKR::GetFallbackHeap());
    // The scenes wait for two conditions, tried here one after the other: first the binder is not
    // loaded, then it is loaded but the messages are pending.
    h.binder.loaded = false;
    h.hud.Update(0.1f);
    h.binder.loaded = true;
    h.world.messagesPending = true;
    h.hud.Update(0.1f);
    EXPECT_TRUE(h.hud.IsBusy());
    // Nothing may be built early: as long as one condition is open, no scene at all is registered
    // with the layout system.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);

    h.world.messagesPending = false;
    h.hud.Update(0.1f);
    EXPECT_FALSE(h.hud.IsBusy());
    EXPECT_EQ(h.hud.GetSceneCount(), Table::kSlotCount);
    ASSERT_NE(h.hud.GetSimpleBoard(), nullptr);
    // The extra scene is the simple board, which the operator keeps outside its slots.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), Table::kSlotCount + 1);
    for (const Table::SceneEntry& entry : Table::kScenes) {
        // The table entry marked with kNoSlot is the board and has to be looked up by its own
        // getter, since it has no slot index.
        const FeSceneBase* scene = entry.slot == Table::kNoSlot ? h.hud.GetSimpleBoard() : h.hud.GetScene(entry.slot);
        ASSERT_NE(scene, nullptr);
        const FeLayoutSceneLinked* layout = scene->GetLayoutScene();
        ASSERT_NE(layout, nullptr) << entry.slot;
        // Comparing the address of the file proves which binder item the scene came from, which
        // equal contents would not.
        EXPECT_EQ(layout->GetFile(), &h.binder.items[entry.binderItem]->file);
        EXPECT_EQ(layout->GetSceneId(), entry.sceneId);
        EXPECT_EQ(layout->GetPriority(), entry.priority);
    }
    EXPECT_EQ(h.hud.GetPlayerGroup().GetCount(), Table::kPlayerGroupSlots);
    EXPECT_EQ(h.hud.GetPlayerGroup().GetScene(4), h.hud.GetScene(Table::kEquipmentPanel));

    // Unloading takes the operator back to where it began: no scenes, the binder released once,
    // and busy again until a new load.
    h.hud.Unload();
    EXPECT_EQ(h.hud.GetSceneCount(), 0u);
    EXPECT_EQ(h.hud.GetSimpleBoard(), nullptr);
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
    EXPECT_EQ(h.binder.releases, 1);
    EXPECT_TRUE(h.hud.IsBusy());
}

TEST(FeHudOperator, AMissingBinderItemSkipsItsScenes) {
    Hud h;
    // Several table entries can share one binder item, so taking away these three items removes
    // eight scenes.
    h.binder.missing = {0, 14, 10};
    // No Load comes first: with this fake binder a single update, even of zero length, is enough
    // to make the scenes.
    h.hud.Update(0.0f);
    std::set<zk_int32> absent;
    for (zk_int32 slot = 0; slot < static_cast<zk_int32>(Table::kSlotCount); ++slot) {
        if (h.hud.GetScene(slot) == nullptr) absent.insert(slot);
    }
    EXPECT_EQ(absent, (std::set<zk_int32>{Table::kHpGauge, Table::kNetKeyword, Table::kVoiceChatIcon, Table::kTalk,
                                           Table::kTalkBackdrop, Table::kBossGauge0, Table::kBossGauge1,
                                           Table::kBossGauge2}));
    EXPECT_EQ(h.hud.GetPlayerGroup().GetCount(), 3u);  // soul, equipment panel, special-effect icons
    // Missing items are accepted as final, and the operator does not stay busy waiting for them.
    EXPECT_FALSE(h.hud.IsBusy());
    h.hud.HideScenes(0xFFFFFFFF);  // absent slots are skipped
    h.hud.ShowDirectionMessage(3);
    // One hide comes from the call with all flags set and one from banner 3. Hides are counted and
    // stack up.
    EXPECT_EQ(h.hud.GetScene(Table::kSoul)->GetHideCount(), 2);
}

TEST(FeHudOperator, BannerThreeHidesEverySceneOnceUntilTheReset) {
    FeMenuTest::SoundLog log;
    // The log must really be receiving the sounds, or the check for silence further down would
    // pass without meaning anything.
    ASSERT_TRUE(log.IsHeld());
    Hud h;
    h.hud.Update(0.0f);
    h.hud.ShowDirectionMessage(3);
    h.hud.ShowDirectionMessage(3);  // hides nothing more
    EXPECT_TRUE(h.hud.IsHiddenByBanner());
    // Each slot stands at 1 after two calls, so a single reset is enough to bring the scenes back.
    EXPECT_EQ(h.HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 1));
    // The banner itself is passed on both times; only the hiding is limited to once.
    EXPECT_EQ(h.scenes.banners, (std::vector<zk_int32>{3, 3}));
    // Banner 3 makes no sound, whereas 2 and 17 below each play the banner sound.
    EXPECT_TRUE(log.Take().empty());
    h.hud.ShowDirectionMessage(2);
    h.hud.ShowDirectionMessage(17);
    EXPECT_EQ(log.Take(), (std::vector<zk_int32>{FeHudOperator::kBannerSound, FeHudOperator::kBannerSound}));

    // An ordinary update must not lift the hiding, so the counts are checked once without a reset
    // request.
    h.hud.Update(0.1f);
    EXPECT_EQ(h.HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 1));
    // The request is only noted here; the next update carries it out and clears it.
    h.hud.RequestReset();
    h.world.wake = true;  // so that the fade keeps the group shown
    h.hud.Update(0.1f);
    EXPECT_FALSE(h.hud.IsResetRequested());
    EXPECT_FALSE(h.hud.IsHiddenByBanner());
    EXPECT_EQ(h.HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 0));
    EXPECT_EQ(h.scenes.resets, 1);
    // Shown at once; the wake's 102 leaves a scene at 103 as it is.
    EXPECT_TRUE(h.hud.GetScene(Table::kHpGauge)->IsAtLabel(FeSceneBase::kLabelShown));
    // The reset has also cleared the mark that kept banner 3 from hiding twice, so this call
    // raises the counts from 0 to 1 again.
    h.hud.ShowDirectionMessage(3);  // hides again after the reset
    EXPECT_EQ(h.HideCounts(), std::vector<zk_int32>(Table::kSlotCount, 1));
}

// Five seconds shown plus five fading give a timer of 10. The steps leave 5.25, 5.0, 0.25 and 0.
// Quarter seconds are exact in binary, so the comparison at exactly 5.0 is not blurred by
// rounding.
TEST(FeHudOperator, WithoutAManagerTheFadeTakesFiveSecondsEach) {
    Hud h;
    h.hud.Update(0.0f);
    h.world.wake = true;
    h.hud.Update(0.0f);
    // The wake has to be switched off, because otherwise each update would restart the timer.
    h.world.wake = false;
    h.hud.Update(4.75f);
    EXPECT_EQ(h.hud.GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelAppear);
    h.hud.Update(0.25f);
    EXPECT_EQ(h.hud.GetPlayerGroup().GetLastLabel(), FeHudFade::kLabelFading);
    h.hud.Update(4.75f);
    EXPECT_EQ(h.hud.GetPlayerGroup().GetLastLabel(), FeHudFade::kLabelFading);
    h.hud.Update(0.25f);
    EXPECT_EQ(h.hud.GetPlayerGroup().GetLastLabel(), FeSceneBase::kLabelDisappear);
}

TEST(FeHudOperator, TheSaveIndicatorShowsWhileSavingAndHidesAfterLeaving) {
    Hud h;
    h.hud.Update(0.0f);
    FeSceneBase* board = h.hud.GetSimpleBoard();
    // The repeated idle update shows that the hide is applied once and not added again each frame.
    h.hud.Update(0.0f);
    EXPECT_EQ(board->GetHideCount(), 1);  // idle: hidden
    h.world.saving = true;
    h.hud.Update(0.0f);
    EXPECT_EQ(board->GetHideCount(), 0);
    EXPECT_TRUE(board->IsAtLabel(FeSceneBase::kLabelAppear));
    h.world.saving = false;
    // The end of saving starts the leaving animation. The board must not be hidden yet, or the
    // animation would never be seen.
    h.hud.Update(0.0f);
    EXPECT_TRUE(board->IsAtLabel(FeSceneBase::kLabelDisappear));
    EXPECT_EQ(board->GetHideCount(), 0);  // still leaving
    // Stopping the layout scene by hand stands for the animation reaching its end; only then does
    // the next update hide the board.
    board->GetLayoutScene()->Stop();
    h.hud.Update(0.0f);
    EXPECT_EQ(board->GetHideCount(), 1);
}

TEST(FeHudOperator, StatusMessagesGoToTheSecondEventMessageForTwoSeconds) {
    Hud h;
    // This first update makes the scenes, so that the status message set afterwards has somewhere
    // to go.
    h.hud.Update(0.1f);
    h.world.status = {{1, u"poisoned", 0}};
    h.hud.Update(0.5f);
    EXPECT_EQ(h.scenes.statusTexts, std::vector<std::u16string>{u"poisoned"});
    EXPECT_EQ(h.scenes.statusSeconds, 2.0f);
    // The status is gone from the world at once, yet its text stays up for its full time: 0.5 +
    // 1.0 = 1.5 is too early to close, and 2.5 is past the two seconds.
    h.world.status.clear();
    h.hud.Update(1.0f);
    EXPECT_EQ(h.scenes.statusCloses, 0);
    h.hud.Update(1.0f);
    EXPECT_EQ(h.scenes.statusCloses, 1);
}

TEST(FeHudOperator, AMapNameAskedBeforeTheScenesWaitsForThem) {
    Hud h;
    // There is no scene to show the name yet, so the operator stores the number until the update
    // that makes the scenes.
    h.hud.ShowMapName(1200);
    EXPECT_EQ(h.hud.GetPendingMapName(), 1200);
    EXPECT_TRUE(h.scenes.mapNames.empty());
    h.hud.Update(0.0f);
    EXPECT_EQ(h.scenes.mapNames, std::vector<zk_int32>{1200});
    // -1 means that no name is waiting; without this reset the name would be shown again on a
    // later update.
    EXPECT_EQ(h.hud.GetPendingMapName(), -1);
    // With the scenes in place the call goes through directly, with no update in between.
    h.hud.ShowMapName(7);
    EXPECT_EQ(h.scenes.mapNames, (std::vector<zk_int32>{1200, 7}));
}

TEST(FeHudOperator, TheTopLayerIsThatOfItsScenes) {
    Hud h;
    // The answer is 1 both with no scenes and with freshly made ones, so callers need no special
    // case before the load.
    EXPECT_EQ(h.hud.GetTopLayer(false), 1);
    h.hud.Update(0.0f);
    EXPECT_EQ(h.hud.GetTopLayer(false), 1);
    h.hud.GetScene(Table::kPlayerMessageWindow)->SetLayer(4);
    h.hud.GetScene(Table::kSummonSignWindow)->SetLayer(FeSceneBase::kTopmostLayer);
    EXPECT_EQ(h.hud.GetTopLayer(false), FeSceneBase::kTopmostLayer);
    // Passing true leaves out scenes on the topmost layer, so the window at layer 4 gives the
    // answer instead.
    EXPECT_EQ(h.hud.GetTopLayer(true), 4);
}

}  // namespace FeHudOperatorTest
