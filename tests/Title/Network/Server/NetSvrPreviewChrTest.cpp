/*
 * Drives the display-ghost jobs and the preview manager against a recording game that numbers its
 * characters from 1 and logs the ids it is told to remove. A started job makes its character
 * during an update, waits for loading and then marks its product ready. The manager's own update
 * takes that product and holds the slot until a release. Most checks follow who owns the character
 * at each step: the job while it builds, the product once delivered, the manager once taken.
 * Removals by a job land in `destroyed`, those by the manager in `deleted`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/RecordingPreviewChrGame.h"
#include "Title/Source/Network/Server/NetSvrDisplayGhostJobs.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"

namespace NetSvrPreviewChrTestSupport {

using ZKTest::RecordingPreviewChrGame;

// Only x and yaw vary between tests. The fixed y of 2 and z of -3 are asserted by the placement
// test, so change them together.
NetSvrSignPlacement PlacementAt(zk_float32 x, zk_float32 yaw) {
    NetSvrSignPlacement placement;
    placement.mapId = 10020000;
    placement.x = x;
    placement.y = 2.0f;
    placement.z = -3.0f;
    placement.yaw = yaw;
    placement.cellId = 77;
    return placement;
}

// Jobs are built from the heap allocator, so they go back through DestroyJob and not through plain
// delete. Resetting a JobPtr is therefore how the tests drop a job early.
struct JobDeleter {
    void operator()(INetSvrJob* job) const { DestroyJob(job); }
};
using JobPtr = std::unique_ptr<INetSvrJob, JobDeleter>;

// Jobs receive pointers to these members. Each JobPtr is a local of the test body, so it is gone
// before the game, info and product are.
class NetSvrDisplayGhostJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        info.equipment[0] = 0x5A;
        info.appearance[NetSvrCreateNetDisplayGhostJob::kDisplayFlagByte] = 1;
        info.soulLevel = 42;
        // A product must be back in the waiting state before a job uses it. Tests that run several
        // jobs on this one product repeat the reset in between.
        product.Reset(0);
    }
    // The literal 9 has no other source in the fixture, so the placement test can recognise it as
    // the character's creation byte.
    JobPtr NetJob(zk_float32 yaw = 0.0f) {
        return JobPtr(NewNetDisplayGhostJob(GetSystemHeapAllocator(), &game, PlacementAt(1.0f, yaw), 9, &info, &product));
    }

    RecordingPreviewChrGame game;
    App_PlayerCharacterInfo info;
    NetSvrPreviewChrProduct product;
};

TEST_F(NetSvrDisplayGhostJobTest, CreationWaitsForRoomAndForTheDemoToEndThenDeliversOnceLoaded) {
    struct Blocker {
        const char* what;
        void (*apply)(RecordingPreviewChrGame&);
    } blockers[] = {
        {"no character manager", [](RecordingPreviewChrGame& g) { g.characterManager = false; }},
        {"four display characters", [](RecordingPreviewChrGame& g) { g.displayCount = 4; }},
        {"no demo manager", [](RecordingPreviewChrGame& g) { g.demoManager = false; }},
        {"a demo playing", [](RecordingPreviewChrGame& g) { g.demoPlaying = true; }},
    };
    for (const Blocker& blocker : blockers) {
        SCOPED_TRACE(blocker.what);
        // A fresh game restarts the ids, so every pass can expect character 1. The job of the
        // previous pass has already been reset and no longer refers to a character.
        game = RecordingPreviewChrGame();
        product.Reset(0);
        JobPtr job = NetJob();
        ASSERT_TRUE(job->Start());
        // Applied after a successful Start, which shows that the conditions are checked in Update
        // and that a blocked job simply tries again on later frames.
        blocker.apply(game);
        for (int frame = 0; frame < 3; ++frame) job->Update(0.1f);
        EXPECT_TRUE(game.live.empty());
        EXPECT_EQ(job->GetState(), kNetSvrJobRunning);
        EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kWaiting);

        game = RecordingPreviewChrGame();
        // Three is the highest count that still leaves room: with four the job waited above, with
        // three the next update creates.
        game.displayCount = 3;
        game.loading = true;
        job->Update(0.1f);
        ASSERT_TRUE(game.IsLive(1));
        // Until its resources are loaded the character stays flagged as being created and hidden,
        // so nothing half-built is shown.
        EXPECT_TRUE(game.Get(1).beingCreated);
        EXPECT_FALSE(game.Get(1).visible);
        job->Update(0.1f);  // resources still loading
        EXPECT_EQ(job->GetState(), kNetSvrJobRunning);
        EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kWaiting);

        game.loading = false;
        job->Update(0.1f);
        EXPECT_EQ(job->GetState(), kNetSvrJobFinished);
        EXPECT_TRUE(job->GetResult().IsSuccess());
        EXPECT_FALSE(game.Get(1).beingCreated);
        EXPECT_TRUE(game.Get(1).visible);
        EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kReady);
        EXPECT_EQ(product.GetCharacter(), RecordingPreviewChrGame::Character(1));
        job.reset();
        EXPECT_TRUE(game.IsLive(1));  // delivered: no longer the job's
    }
}

TEST_F(NetSvrDisplayGhostJobTest, NetGhostIsPlacedTurnedScaledAndTakesTheCharacterData) {
    // A yaw of 90 degrees gives a quaternion about the y axis with sin(45°) in element 1 and
    // cos(45°) in element 3, both sqrt(0.5), or about 0.7071. Elements are ordered x, y, z, w.
    JobPtr job = NetJob(3.14159265f / 2.0f);
    job->Start();
    job->Update(0.1f);
    ASSERT_TRUE(game.IsLive(1));
    const RecordingPreviewChrGame::Made& made = game.Get(1);
    EXPECT_FLOAT_EQ(made.position[0], 1.0f);
    EXPECT_FLOAT_EQ(made.position[1], 2.0f);
    EXPECT_FLOAT_EQ(made.position[2], -3.0f);
    EXPECT_NEAR(made.rotation[1], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(made.rotation[3], std::sqrt(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(made.rotation[0], 0.0f);
    // The test sets no scale anywhere. The NPC record further down expects the same 1.5, so both
    // kinds of ghost have to agree.
    EXPECT_FLOAT_EQ(made.scale, 1.5f);
    EXPECT_EQ(made.creationByte, 9);
    EXPECT_EQ(made.displayFlag, 1);
    ASSERT_TRUE(made.hasPlayerData);
    EXPECT_EQ(made.playerData.soulLevel, 42);
}

// Failure shows in the product, not in the job state: the product turns failed while the job goes
// on running. Code that waits only for the job to finish would wait on, so it has to watch the
// product and cancel.
TEST_F(NetSvrDisplayGhostJobTest, UnreadableAppearanceDestroysTheCharacterAndFailsTheProductWithoutEndingTheJob) {
    game.appearanceReads = false;
    JobPtr job = NetJob();
    job->Start();
    job->Update(0.1f);
    EXPECT_EQ(game.destroyed, (std::vector<zk_uint32>{1}));
    EXPECT_TRUE(game.live.empty());
    EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kFailed);
    EXPECT_EQ(job->GetState(), kNetSvrJobRunning);
    job->Cancel();
    EXPECT_EQ(job->GetState(), kNetSvrJobCancelled);
    EXPECT_TRUE(job->GetResult().IsCancelled());
}

TEST_F(NetSvrDisplayGhostJobTest, CancelDestroysACharacterStillBeingBuiltButNotADeliveredOne) {
    game.loading = true;
    JobPtr waiting = NetJob();
    waiting->Start();
    waiting->Update(0.1f);
    ASSERT_TRUE(game.IsLive(1));
    // Cancelling in mid-build does two things: it removes the character and fails the product, so
    // whoever polls the product does not wait for a delivery that cannot come.
    waiting->Cancel();
    EXPECT_EQ(game.destroyed, (std::vector<zk_uint32>{1}));
    EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kFailed);

    game.loading = false;
    product.Reset(0);
    JobPtr delivered = NetJob();
    delivered->Start();
    // With nothing loading, two updates are enough to create the character and deliver it.
    delivered->Update(0.1f);
    delivered->Update(0.1f);
    ASSERT_EQ(product.GetState(), NetSvrPreviewChrProduct::kReady);
    // After delivery a cancel has no effect: the job stays finished with success, the product
    // stays ready and character 2 lives on. Ids are not reused, hence 2 here and 3 below.
    delivered->Cancel();
    EXPECT_EQ(delivered->GetState(), kNetSvrJobFinished);
    EXPECT_TRUE(delivered->GetResult().IsSuccess());
    EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kReady);
    EXPECT_TRUE(game.IsLive(2));

    // A job destroyed while it still builds leaves no character either.
    game.loading = true;
    product.Reset(0);
    JobPtr dropped = NetJob();
    dropped->Start();
    dropped->Update(0.1f);
    ASSERT_TRUE(game.IsLive(3));
    dropped.reset();
    EXPECT_FALSE(game.IsLive(3));
}

TEST_F(NetSvrDisplayGhostJobTest, NpcGhostComposesTheCharacterIdAndFailsForAnUnknownParameter) {
    NetSvrNpcParamParts parts;
    parts.modelId = 2310;
    parts.idLow = 0x1AB;        // only the low byte counts
    parts.idMiddle = 0x7FFF;    // 14 bits
    parts.idHigh = 0x401;       // 10 bits
    parts.furtherValue = -5;
    game.npcParams[600] = parts;

    // Parameter 601 is not in the table, so the product fails before a character is made. That is
    // why the known ghost below still receives id 1.
    JobPtr unknown(NewNpcDisplayGhostJob(GetSystemHeapAllocator(), &game, PlacementAt(4.0f, 0.0f), 601, &product));
    unknown->Start();
    unknown->Update(0.1f);
    EXPECT_TRUE(game.live.empty());
    EXPECT_EQ(product.GetState(), NetSvrPreviewChrProduct::kFailed);

    product.Reset(0);
    JobPtr known(NewNpcDisplayGhostJob(GetSystemHeapAllocator(), &game, PlacementAt(4.0f, 0.0f), 600, &product));
    known->Start();
    known->Update(0.1f);
    ASSERT_TRUE(game.IsLive(1));
    const NetSvrNpcDisplayGhostRecord& record = game.Get(1).npcRecord;
    EXPECT_EQ(record.modelId, 2310);
    // The three parts fill 32 bits as 8, 14 and 10. Masked, they are 0xAB, 0x3FFF and 0x001;
    // shifted by 0, 8 and 22 they combine to 0x7FFFAB. Without the masks the surplus bits would
    // spill into the neighbouring part.
    EXPECT_EQ(zk_uint32(record.characterId), 0xABu | (0x3FFFu << 8) | (0x001u << 22));
    EXPECT_EQ(record.furtherValue, -5);
    EXPECT_FLOAT_EQ(record.scale, 1.5f);
    EXPECT_FLOAT_EQ(record.position[0], 4.0f);
    EXPECT_FLOAT_EQ(record.rotation[3], 1.0f);
}

class NetSvrPreviewChrManagerTest : public ::testing::Test {
protected:
    // Runs the job until it ends (bounded).
    static void Run(INetSvrJob* job) {
        // A fatal assertion leaves only this helper, not the calling test, which carries on with
        // its own checks.
        ASSERT_NE(job, nullptr);
        job->Start();
        // The bound matters because a job whose product failed keeps running; without it such a
        // test would hang instead of failing.
        for (int frame = 0; frame < 8 && !job->IsFinished(); ++frame) job->Update(0.1f);
    }
    // A network preview shown: job run to delivery, the manager's update took the character.
    void ShowNetPreview() {
        JobPtr job(manager.CreateNetPreview(PlacementAt(0.0f, 0.0f), info, 0));
        Run(job.get());
        // This update turns the product from ready to taken. It comes before the local job is
        // destroyed, and tests that need an untaken character skip this helper.
        manager.Update(0.1f);
    }

    RecordingPreviewChrGame game;
    App_PlayerCharacterInfo info;
    // Declared after the game and so destroyed before it, which the destructor needs because it
    // may still delete a character through the game.
    NetSvrPreviewChrManager manager{GetSystemHeapAllocator(), &game};
};

TEST_F(NetSvrPreviewChrManagerTest, ASecondPreviewIsRefusedWhileOneIsShownAndChangesNothing) {
    EXPECT_EQ(manager.GetId(), 3);
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNoSlot);
    info.soulLevel = 7;
    ShowNetPreview();
    ASSERT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNetSlot);
    EXPECT_EQ(manager.GetSlotReference(0), 1u);
    EXPECT_EQ(manager.GetProduct(0).GetState(), NetSvrPreviewChrProduct::kTaken);
    EXPECT_EQ(manager.GetNetData().soulLevel, 7);

    EXPECT_EQ(manager.CreateNpcPreview(PlacementAt(0.0f, 0.0f), 600), nullptr);
    EXPECT_EQ(manager.CreateNetPreview(PlacementAt(0.0f, 0.0f), info, 0), nullptr);
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNetSlot);
    // The refused NPC request must leave the other slot's product as it was, still waiting.
    EXPECT_EQ(manager.GetProduct(1).GetState(), NetSvrPreviewChrProduct::kWaiting);
    EXPECT_EQ(game.live.size(), 1u);

    manager.ReleasePreview();
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNoSlot);
    EXPECT_EQ(game.deleted, (std::vector<zk_uint32>{1}));
    // The slot is claimed when the job is created, before it starts. Parameter 600 is not in the
    // table here, yet a job is returned, since the lookup happens only when the job runs.
    JobPtr npc(manager.CreateNpcPreview(PlacementAt(0.0f, 0.0f), 600));
    EXPECT_NE(npc, nullptr);
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNpcSlot);
}

TEST_F(NetSvrPreviewChrManagerTest, ReleaseJobFadesAPresentCharacterFirstAndReleasesAGoneOneAtOnce) {
    ShowNetPreview();
    JobPtr fading(manager.CreateReleaseJob());
    ASSERT_NE(fading, nullptr);
    fading->Start();
    // Start alone begins the fade. The slot stays occupied until the fade is over, so a new
    // preview cannot overlap the old one.
    EXPECT_TRUE(game.Get(1).fading);
    fading->Update(0.1f);
    fading->Update(0.1f);
    EXPECT_FALSE(fading->IsFinished());  // still drawn
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNetSlot);
    game.fadedOut = true;
    for (int frame = 0; frame < 4 && !fading->IsFinished(); ++frame) fading->Update(0.1f);
    EXPECT_TRUE(fading->IsFinished());
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNoSlot);
    EXPECT_EQ(game.deleted, (std::vector<zk_uint32>{1}));

    // The character already gone: the release alone, which makes the manager idle.
    ShowNetPreview();
    // The second preview received id 2. Erasing it stands for a character the game removed by
    // itself; the release job must still exist and succeed, or the slot would stay blocked.
    game.live.erase(2);
    JobPtr release(manager.CreateReleaseJob());
    Run(release.get());
    EXPECT_TRUE(release->GetResult().IsSuccess());
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNoSlot);
}

TEST_F(NetSvrPreviewChrManagerTest, LogoutAndDestructionRemoveADeliveredCharacterNotYetTaken) {
    JobPtr job(manager.CreateNetPreview(PlacementAt(0.0f, 0.0f), info, 0));
    Run(job.get());
    ASSERT_EQ(manager.GetProduct(0).GetState(), NetSvrPreviewChrProduct::kReady);
    manager.OnLogout();
    EXPECT_EQ(game.deleted, (std::vector<zk_uint32>{1}));
    EXPECT_EQ(manager.GetCurrentSlot(), NetSvrPreviewChrManager::kNetSlot);  // the index stays
    // Frees the slot that logout left set. Character 1 is already gone and is not deleted twice,
    // as the final list of 1 and 2 confirms.
    manager.ReleasePreview();

    {
        NetSvrPreviewChrManager owner(GetSystemHeapAllocator(), &game);
        JobPtr npc(owner.CreateNpcPreview(PlacementAt(0.0f, 0.0f), 600));
        // Added after the job was created but before it runs, which is early enough for the
        // lookup.
        game.npcParams[600] = NetSvrNpcParamParts();
        Run(npc.get());
        ASSERT_TRUE(game.IsLive(2));
    }
    EXPECT_EQ(game.deleted, (std::vector<zk_uint32>{1, 2}));
}

TEST(NetSvrPreviewChrManagerInOnlineManagerTest, IsSubManagerThreeAndRemovesItsPreviewWhenTheWorldIsLeft) {
    ZKTest::InitializedNetSvrManager online;
    ASSERT_TRUE(online.IsInitialised());
    RecordingPreviewChrGame game;
    online.SetPreviewChrGame(&game);
    NetSvrPreviewChrManager* previews = online.GetPreviewChrManager();
    ASSERT_NE(previews, nullptr);
    EXPECT_EQ(previews->GetGame(), &game);
    ASSERT_TRUE(online.Open());
    online.EnterWorld();
    JobPtr job(previews->CreateNetPreview(PlacementAt(0.0f, 0.0f), App_PlayerCharacterInfo(), 0));
    ASSERT_NE(job, nullptr);
    job->Start();
    job->Update(0.1f);
    job->Update(0.1f);
    // The test steps the job by hand, while taking the character is left to the online manager's
    // update. Without this call the reference checked next would not be set.
    online.Update(0.1f);  // the sub-managers' update takes the delivered character
    EXPECT_EQ(previews->GetSlotReference(NetSvrPreviewChrManager::kNetSlot), 1u);
    online.LeaveWorld();
    EXPECT_EQ(game.deleted, (std::vector<zk_uint32>{1}));
    online.Close();
}

}  // namespace NetSvrPreviewChrTestSupport
