/*
 * Runs a SignPreviewCache with a working job runner, state chart and preview manager over scripted
 * signs, players and characters. A request for a server sign starts a job that fetches the owner's
 * character; the job's result goes through the sink to OwnerManager and from there to the cache,
 * and the preview manager shows the character. Time passes only through explicit updates, mostly
 * by Frames, so a test can stop between stages and change the scripted state.
 */
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingPreviewChrGame.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"
#include "Title/Source/Network/Server/SignPreviewCache.h"

namespace SignPreviewCacheTestSupport {

using ZKTest::RecordingPreviewChrGame;

// Signs by handle; handles of origin 2 (server) or 3 (character) as the test makes them.
struct SignWorld : INetSvrSignPreviewGame, INetSvrSummonSignGame {
    // visible and valid are separate on purpose: clearing valid makes ReadSign fail while FindSign
    // still finds the sign, and clearing visible affects IsVisible alone. generatorEntry is read
    // just for signs of origin 3.
    struct Sign {
        bool visible = true;
        bool valid = true;
        zk_uint32 origin = 2;
        NetSvrSummonSignInfo info;
        zk_uint32 generatorEntry = 0;
    };
    std::map<zk_uint32, Sign> signs;
    std::map<zk_uint32, zk_int32> generatorParams;
    std::vector<zk_uint32> endedPreviews;

    // Adding a handle again updates the same sign and leaves its visible and valid flags as they
    // were. The returned reference stays good when more signs are added, since std::map does not
    // move its elements.
    Sign& Add(zk_uint32 handle, zk_uint32 signId, zk_uint32 owner, zk_uint32 origin = 2) {
        Sign& sign = signs[handle];
        sign.origin = origin;
        sign.info.handle = handle;
        sign.info.firstValue = signId;
        sign.info.secondValue = owner;
        sign.info.placement.x = zk_float32(signId);
        return sign;
    }
    // The low four bits carry the type, and it must be 1: 0x11 and 0x21 pass, 0x32 does not.
    bool IsSummonSignType(zk_uint32 handle) override { return (handle & 0xF) == 1; }
    // The count comes before the lookup because operator[] on a map inserts a missing key, and
    // FindSign would then report a sign that was never added.
    zk_uint32 GetSignOrigin(zk_uint32 handle) override { return signs.count(handle) ? signs[handle].origin : 0; }
    bool FindSign(zk_uint32 handle) override { return signs.count(handle) != 0; }
    bool IsVisible(zk_uint32 handle) override { return signs.count(handle) && signs[handle].visible; }
    bool GetGeneratorParamId(zk_uint32 entry, zk_int32& paramId) override {
        if (!generatorParams.count(entry)) return false;
        paramId = generatorParams[entry];
        return true;
    }
    void EndPreview(zk_uint32 handle) override { endedPreviews.push_back(handle); }
    // The sign records.
    bool ReadSign(zk_uint32 handle, NetSvrSummonSignInfo& out) override {
        // Origin 3 is refused here and is the one origin ReadCharacterSign accepts, so a sign can
        // be read through one of the two functions, never both.
        if (!signs.count(handle) || !signs[handle].valid || signs[handle].origin == 3) return false;
        out = signs[handle].info;
        return true;
    }
    bool ReadCharacterSign(zk_uint32 handle, NetSvrCharacterSignInfo& out) override {
        if (!signs.count(handle) || signs[handle].origin != 3) return false;
        out.placement = signs[handle].info.placement;
        out.generatorEntry = signs[handle].generatorEntry;
        return true;
    }
};

// The game server's character read: the owner's id, 100 + it, and a character whose soul level is
// the owner's id. Finishes when the test lets it (at once unless held).
struct ScriptedPlayers : NetSvrPlayerInterface {
    ScriptedPlayers() : NetSvrPlayerInterface(nullptr) {}
    struct FetchJob : NetJob::WaitUntilJob {
        FetchJob(ScriptedPlayers* players, zk_uint32 owner, NetSvrLoginPlayerCharacter* out)
            : players(players), owner(owner), out(out) {}
        // This check also does the work: the poll that finds hold cleared fills the destination
        // and ends the job. The destination must therefore stay alive until the job has finished,
        // not just until it was created.
        bool IsConditionMet() override {
            if (players->hold) return false;
            out->words[0] = owner;
            out->words[1] = 100 + owner;
            out->info.soulLevel = zk_uint16(owner);
            return true;
        }
        bool IsFailed() override { return false; }
        ScriptedPlayers* players;
        zk_uint32 owner;
        NetSvrLoginPlayerCharacter* out;
    };
    INetSvrJob* GetLoginPlayerCharacter(zk_uint32 playerId, NetSvrLoginPlayerCharacter* destination) override {
        // Noted when the job is created, so a fetch that is still held already counts.
        fetched.push_back(playerId);
        return new (NetSvrAllocateJobBlock(sizeof(FetchJob))) FetchJob(this, playerId, destination);
    }
    bool hold = false;
    std::vector<zk_uint32> fetched;
};

// The summon-sign manager's part: runner key 2, results to the cache.
struct OwnerManager : AbstractNetSvrSubManager {
    SignPreviewCache* cache = nullptr;
    zk_int32 GetId() override { return 2; }
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override { cache->OnJobFinished(kind, result); }
};

struct ToOwner : INetSvrJobResultSink {
    OwnerManager* owner = nullptr;
    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override {
        // Results for another owner id are dropped. The owner pointer has to be set before the
        // runner delivers its first result, which SetUp takes care of.
        if (ownerId == owner->GetId()) owner->OnJobFinished(kind, result);
    }
};

class SignPreviewCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart.BeginActivity(6);
        chart.CompleteActivity(6);  // logged in, alone
        sink.owner = &owner;
        // The cache takes the owner in its constructor and the owner needs the cache in return, so
        // this half of the link can be made only after both members exist.
        owner.cache = &cache;
        AbstractNetSvrSubManager::SetServices(&runner, &chart);
        NetSvrSummonSignUtil::SetGame(&signs);
    }
    void TearDown() override {
        // The cache is reset first, and the runner then gets one update of zero time while the
        // services and the sign game are still installed. Only after that are the global pointers
        // to the fixture's members cleared.
        cache.Reset();
        runner.Update(0.0f);
        AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
        NetSvrSummonSignUtil::SetGame(nullptr);
    }
    // One frame of the manager: the runner, the preview manager, the cache.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The runner goes first, so a result it delivers in this frame is there for the
            // preview manager and the cache in the same frame.
            runner.Update(0.1f);
            previews.Update(0.1f);
            cache.Update();
        }
    }
    // The soul level of the shown preview character (-1: none shown).
    zk_int32 ShownOwner() {
        // ScriptedPlayers writes the owner's id as the soul level, so the level tells whose
        // character is shown. A current NPC slot or a character that no longer lives gives -1 too.
        const zk_uint32 reference = previews.GetSlotReference(NetSvrPreviewChrManager::kNetSlot);
        if (previews.GetCurrentSlot() != NetSvrPreviewChrManager::kNetSlot || !characters.IsLive(reference)) return -1;
        return characters.Get(reference).playerData.soulLevel;
    }

    NetSvrStateChartManager chart;
    ToOwner sink;
    NetSvrJobRunner runner{GetSystemHeapAllocator(), &chart, &sink};
    OwnerManager owner;
    RecordingPreviewChrGame characters;
    NetSvrPreviewChrManager previews{GetSystemHeapAllocator(), &characters};
    ScriptedPlayers players;
    SignWorld signs;
    SignPreviewCache cache{&owner, &previews, &players, &signs};
};

TEST_F(SignPreviewCacheTest, ElevenSignsInTurnKeepTheTenMostRecentOwners) {
    for (zk_uint32 i = 1; i <= 11; ++i) {
        // The shifted number keeps the handles apart and the low bits at type 1: sign 1 is 0x11
        // and sign 11 is 0xB1. Sign ids run from 501 to 511 and owners from 41 to 51.
        const zk_uint32 handle = (i << 4) | 1;
        signs.Add(handle, 500 + i, 40 + i);
        ASSERT_TRUE(cache.RequestPreview(handle)) << i;
        Frames(4);
        EXPECT_EQ(ShownOwner(), zk_int32(40 + i)) << i;
        EXPECT_TRUE(cache.IsPreviewReady(handle)) << i;
    }
    EXPECT_EQ(players.fetched.size(), 11u);
    // The eleventh owner pushed out the oldest entry, sign 501. Entry 0 is now the oldest kept,
    // 502, and entry 9 the newest, whose second word is 100 + 51 = 151.
    ASSERT_EQ(cache.GetEntryCount(), 10);
    EXPECT_EQ(cache.GetEntry(0).signId, 502u);
    EXPECT_EQ(cache.GetEntry(9).signId, 511u);
    EXPECT_EQ(cache.GetEntry(9).words[1], 151u);

    // A kept owner is shown again without a fetch; the first one is fetched again.
    ASSERT_TRUE(cache.RequestPreview((5 << 4) | 1));
    Frames(4);
    EXPECT_EQ(ShownOwner(), 45);
    EXPECT_EQ(players.fetched.size(), 11u);
    // Owner 41 lost its entry to the eleventh sign, so this request needs a twelfth fetch, unlike
    // owner 45 just before.
    ASSERT_TRUE(cache.RequestPreview((1 << 4) | 1));
    Frames(4);
    EXPECT_EQ(players.fetched.size(), 12u);
    EXPECT_EQ(players.fetched.back(), 41u);
    EXPECT_EQ(ShownOwner(), 41);
}

TEST_F(SignPreviewCacheTest, ASecondRequestDuringAFetchIsIgnoredAndTheFirstSignIsShown) {
    signs.Add(0x11, 501, 41);
    signs.Add(0x21, 502, 42);
    players.hold = true;
    ASSERT_TRUE(cache.RequestPreview(0x11));
    Frames(2);
    // The refused request must not replace the current sign or queue a fetch: once the hold ends,
    // 41 is still the sole owner fetched.
    EXPECT_FALSE(cache.RequestPreview(0x21));
    EXPECT_EQ(cache.GetCurrentSign(), 0x11u);
    players.hold = false;
    Frames(4);
    EXPECT_EQ(players.fetched, (std::vector<zk_uint32>{41}));
    EXPECT_EQ(ShownOwner(), 41);
    EXPECT_FALSE(cache.IsPreviewReady(0x21));
}

TEST_F(SignPreviewCacheTest, AnOwnerChangeUnderTheSameSignIdIsNotReady) {
    signs.Add(0x11, 501, 41);
    ASSERT_TRUE(cache.RequestPreview(0x11));
    Frames(4);
    App_PlayerCharacterInfo copy;
    ASSERT_TRUE(cache.CopyPreview(0x11, copy));
    EXPECT_EQ(copy.soulLevel, 41);

    // The sign id stays 501 while the owner goes from 41 to 99. A match on the sign id alone would
    // hand out the wrong player's character.
    signs.signs[0x11].info.secondValue = 99;
    EXPECT_FALSE(cache.IsPreviewReady(0x11));
    EXPECT_FALSE(cache.CopyPreview(0x11, copy));
    // The owner is put back to 41, so the entry would match again; the sign that can no longer be
    // read is now the one thing that keeps the preview from being ready.
    signs.signs[0x11].valid = false;
    signs.signs[0x11].info.secondValue = 41;
    EXPECT_FALSE(cache.IsPreviewReady(0x11));
}

TEST_F(SignPreviewCacheTest, TurningAwayRemovesThePreviewAtTheNextUpdate) {
    signs.Add(0x11, 501, 41);
    ASSERT_TRUE(cache.RequestPreview(0x11));
    Frames(4);
    ASSERT_EQ(ShownOwner(), 41);
    signs.signs[0x11].visible = false;
    // Only the cache is updated, not a whole frame, so the checks see the fade-out job before the
    // runner has had a chance to move it on.
    cache.Update();
    EXPECT_EQ(cache.GetCurrentSign(), 0u);
    EXPECT_TRUE(owner.IsJobRunning(SignPreviewCache::kDisplayJob));  // the fade-out
    characters.fadedOut = true;
    Frames(3);
    EXPECT_EQ(previews.GetCurrentSlot(), NetSvrPreviewChrManager::kNoSlot);
    // 1 is the reference of the first character made. It must be deleted exactly once.
    EXPECT_EQ(characters.deleted, (std::vector<zk_uint32>{1}));
    EXPECT_TRUE(characters.live.empty());
}

TEST_F(SignPreviewCacheTest, StoppingWhileThePreviewIsStillMadeLeavesNoCharacter) {
    signs.Add(0x11, 501, 41);
    characters.loading = true;
    ASSERT_TRUE(cache.RequestPreview(0x11));
    Frames(4);
    // The character already exists although it is still loading, so stopping has something to
    // remove. loading stays true to the end, which means the removal cannot depend on the loading
    // being done.
    ASSERT_TRUE(characters.IsLive(1));
    cache.StopPreview(0x11);
    Frames(3);
    EXPECT_TRUE(characters.live.empty());
    EXPECT_EQ(previews.GetCurrentSlot(), NetSvrPreviewChrManager::kNoSlot);
}

TEST_F(SignPreviewCacheTest, ACharacterSignIsPreviewedFromItsGeneratorEntryWithoutAFetch) {
    SignWorld::Sign& sign = signs.Add(0x31, 0, 0, 3);
    // The path to the character is entry 0x4000123, then parameter id 600, then the NPC parameters
    // under 600. The sign's own id and owner are zero and lead to no player.
    sign.generatorEntry = 0x4000123;
    signs.generatorParams[0x4000123] = 600;
    characters.npcParams[600] = NetSvrNpcParamParts();
    ASSERT_TRUE(cache.RequestPreview(0x31));
    Frames(3);
    EXPECT_TRUE(players.fetched.empty());
    EXPECT_EQ(previews.GetCurrentSlot(), NetSvrPreviewChrManager::kNpcSlot);
    EXPECT_EQ(signs.endedPreviews, (std::vector<zk_uint32>{0x31}));
    // Ready stays false for a character sign even while its preview holds the NPC slot.
    EXPECT_FALSE(cache.IsPreviewReady(0x31));

    // Not a summon-sign type, or not in the world: ignored.
    EXPECT_FALSE(cache.RequestPreview(0x32));
    // 0x41 has the right type bits but was never added, whereas 0x32 already fails on its low four
    // bits.
    EXPECT_FALSE(cache.RequestPreview(0x41));
}

}  // namespace SignPreviewCacheTestSupport
