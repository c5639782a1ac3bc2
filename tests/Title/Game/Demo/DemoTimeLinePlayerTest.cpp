/*
 * Plays small hand-written sequences through a DemoTimeLinePlayer in a running game, and tests the
 * DemoTimeLineController's bookkeeping on its own. The fixture's Open loads the scene resource,
 * feeds it a binder and hands it to the player; after that a test calls Start and then Step once
 * per frame. Step turns seconds into sequence frames, moves from cut to cut and stops after the
 * last one. The controller tests cover counted holds that hide map objects, values handed on to
 * later cuts, and the camera focus.
 */
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include <limits>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Game/Demo/DemoSceneMap.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/DemoResource.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace DemoTimeLinePlayerTest {

using ZKTest::Bytes;
constexpr zk_int32 kScene = 101000;
// Four bytes from the top: 10, 10, 0, 0, which is block m10_10_00_00. It is the same id as
// DemoSceneMap::kMapId.
constexpr zk_int32 kBlock = (10 << 24) | (10 << 16);

class DemoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitleDemoModule();
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        scene = std::make_unique<DemoResource>(ZKKR::GetDefaultHeap(), resources.get());
        extra = std::make_unique<DemoExtraResource>(resources.get());
        player = std::make_unique<DemoTimeLinePlayer>(ZKKR::GetDefaultHeap());
    }
    // Runs from user to used: the player was given pointers to scene and extra, and those two hold
    // the resource manager's. The map is left before the game manager goes, and the heaps are
    // released only after it. The clock is a member of the fixture, so the global pointer to it is
    // cleared here.
    void TearDown() override {
        player.reset();
        extra.reset();
        scene.reset();
        resources.reset();
        // After the resources: a bank resource's block lives on its heap.
        sound.reset();
        sceneMap.Leave();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }
    // Loads in the order the player needs: scene->Load makes the object, the feed gives it the
    // timeline, and only then is the scene ready for the player. The binder is a member, so its
    // bytes outlast this call. Returns the player's own answer, which is false for a refused
    // sequence.
    bool Open(const ZKTest::MqbFileSpec& spec, zk_float32 divisor = 0.0f) {
        scene->Load(kScene);
        binder = ZKTest::DemoSceneBinder(spec);
        ZKTest::FeedResource(scene->GetObject(), binder);
        return player->Load(scene.get(), extra.get(), nullptr, nullptr, kBlock, 1, 0, divisor);
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    std::unique_ptr<AppResourceManager> resources;
    std::unique_ptr<DemoResource> scene;
    std::unique_ptr<DemoExtraResource> extra;
    std::unique_ptr<DemoTimeLinePlayer> player;
    // Made only by the test that needs the bank heap; in the others it stays null and its reset
    // does nothing.
    std::unique_ptr<SoundManagerTestSupport::RunningSoundManager> sound;
    Bytes binder;
    ZKTest::DemoSceneMap sceneMap;
};

TEST_F(DemoPlayerTest, TheFrameAdvancesAtTheSequenceRateAndStopsAtTheLastCutsEnd) {
    EXPECT_FALSE(player->Load(scene.get(), extra.get(), nullptr, nullptr, kBlock, 1, 0, 0.0f));  // not ready
    ZKTest::MqbFileSpec spec = ZKTest::DemoTwoCutSpec(2);
    // Leaves the first cut alone, which ends at frame 2.
    spec.cuts.pop_back();
    ASSERT_TRUE(Open(spec, 2.0f));
    EXPECT_FALSE(player->Load(scene.get(), extra.get(), nullptr, nullptr, kBlock, 1, 0, 0.0f));  // open already
    // The divisor 2 given to Open arrives as its inverse, 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(player->GetContext().viewScale, 0.5f);
    EXPECT_EQ(player->GetCutCount(), 1);
    player->Stop();  // not playing: nothing
    player->Start(1);  // out of range
    EXPECT_FALSE(player->IsPlaying());
    player->Start(0);
    ASSERT_TRUE(player->IsPlaying());
    player->Start(0);  // playing: nothing
    // At 30 frames a second a step of 1/60 s adds half a frame. The step that arrives at 2.0 still
    // counts as played; the end is noticed by the step after it.
    for (float expected : {0.5f, 1.0f, 1.5f, 2.0f}) {
        player->Step(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(player->GetFrame(), expected);
        EXPECT_TRUE(player->SteppedThisFrame());
    }
    player->Step(1.0f / 60.0f);  // the truncated frame reached the end frame
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->SteppedThisFrame());
    player->Unload();
    EXPECT_FALSE(player->IsOpen());
    EXPECT_EQ(player->GetCutCount(), 0);
}

TEST_F(DemoPlayerTest, ALightClipHoldsItsTableRowsLightForTheClipAndTheBanksLoadOnTheBankHeap) {
    // The sound manager has to run before extra->Load, because the bank's data block is allocated
    // from its heap.
    sound = std::make_unique<SoundManagerTestSupport::RunningSoundManager>();
    ZKKR::ZKAllocator* bankHeap = sound->manager.GetFmodHeapAllocator();
    ASSERT_NE(bankHeap, nullptr);
    extra->SetScene(kScene, 2);
    extra->Load();
    // The bank comes after the tables in the file list, so the table count is its index.
    auto* bank = static_cast<MemoryResourceObject*>(extra->GetFile(DemoExtraResource::kTableCount));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->GetDataAllocatorOfBlock(), bankHeap);
    Bytes row(DemoExtraResource::kPointLightRowSize, 0);
    const float radius = 6.0f;
    // The light's radius is the float at byte 20 of the row; it comes back as the w of the made
    // light's position and radius.
    std::memcpy(row.data() + 20, &radius, sizeof radius);
    ZKTest::ParamTableDescription table;
    table.rows.push_back({5, row, "", {}, {}});
    Bytes tableBytes = ZKTest::WriteParamTable(table).bytes;
    ZKTest::FeedResource(static_cast<ParamFileResourceObject*>(extra->GetFile(1)), tableBytes);
    ASSERT_NE(extra->GetPointLightTable(), nullptr);

    ZKTest::MqbFileSpec spec = ZKTest::DemoTwoCutSpec();
    ZKTest::MqbResourceSpec light;
    light.name = "light";
    light.index = 2;
    light.type = 13;
    // Two little-endian words, 0 and 5. The second is the id of the table row added above.
    light.params = {ZKTest::DemoPayload({0, 0, 0, 0, 5, 0, 0, 0})};
    spec.resources.push_back(light);
    ZKTest::MqbTrackSpec clip = spec.cuts[0].tracks[0];
    clip.resourceIndex = 2;
    clip.length = 10;
    clip.sourceLength = 10;
    spec.cuts[0].tracks.push_back(clip);
    // A group lists its tracks by their place in the cut, so the 2 here must match where the clip
    // was just added.
    spec.cuts[0].groups.push_back({{2}, {}, -1});
    ASSERT_TRUE(Open(spec));
    // Hides the fixture's member of the same name from here on. Open has already run and used the
    // member.
    GXLightManager scene(ZKKR::GetDefaultHeap());
    game->GetSfxSystem()->SetSceneLights(&scene);
    player->Start(0);
    player->Step(1.0f / 30.0f);
    ASSERT_EQ(scene.GetLightCount(), 1u);
    ASSERT_EQ(scene.GetLight(0)->GetLightType(), GXLightBase::kTypePoint);
    const auto* made = static_cast<const GXPointLight*>(scene.GetLight(0));
    EXPECT_FLOAT_EQ(made->GetPositionAndRadius().w, 6.0f);
    EXPECT_EQ(made->GetRefCount(), 2);  // the scene's and the clip's
    // One frame per step: 1 + 12 = 13 frames, past the clip's end at 10.
    for (int i = 0; i < 12; ++i) player->Step(1.0f / 30.0f);
    EXPECT_EQ(scene.GetLightCount(), 0u);  // given back at the clip's end, off the scene at once
    EXPECT_EQ(game->GetSfxSystem()->GetFadingLightCount(), 0u);
    // The effect system outlives this local light manager, so it has to let go of the pointer
    // before the test returns.
    game->GetSfxSystem()->SetSceneLights(nullptr);
}

TEST_F(DemoPlayerTest, ASequenceWithoutCutsIsRefused) {
    ZKTest::MqbFileSpec spec = ZKTest::DemoTwoCutSpec();
    spec.cuts.clear();
    EXPECT_FALSE(Open(spec));
    EXPECT_FALSE(player->IsOpen());
    // So is one whose frames would never reach a cut's end.
    for (zk_float32 rate : {0.0f, -30.0f, std::numeric_limits<zk_float32>::quiet_NaN(),
                            std::numeric_limits<zk_float32>::infinity()}) {
        // With rate 0 the frame stands still, with -30 it runs backwards, and with NaN no
        // comparison against the end frame holds.
        ZKTest::MqbFileSpec still = ZKTest::DemoTwoCutSpec();
        still.frameRate = rate;
        EXPECT_FALSE(Open(still)) << rate;
        EXPECT_FALSE(player->IsOpen());
        scene->Unload();
    }
}

TEST_F(DemoPlayerTest, CutsFollowOneAnotherWithTheFrameAtEachCutsStart) {
    ASSERT_TRUE(Open(ZKTest::DemoTwoCutSpec(1)));
    player->Start(0);
    player->Step(1.0f / 30.0f);
    EXPECT_EQ(player->GetCutIndex(), 0);
    // A single step leaves cut 0 and arrives at frame 2, and the next step already finds cut 1
    // over.
    player->Step(1.0f / 30.0f);  // frame 1: the cut is over
    EXPECT_EQ(player->GetCutIndex(), 1);
    EXPECT_FLOAT_EQ(player->GetFrame(), 2.0f);
    player->Step(1.0f / 30.0f);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(DemoPlayerTest, RequirementsNameCharactersObjectsAndStreamSounds) {
    ZKTest::MqbFileSpec spec = ZKTest::DemoTwoCutSpec();
    ZKTest::MqbResourceSpec object;
    object.name = "o10_1234_0005";
    object.index = 2;
    object.type = 1;
    ZKTest::MqbResourceSpec stream;
    stream.name = "stream";
    stream.index = 3;
    stream.type = 7;
    // The first word is 0x3039 in little-endian order, the sound id 12345 expected below.
    stream.params = {ZKTest::DemoPayload({0x39, 0x30, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})};
    // Type 1 covers characters and map objects alike, told apart by the name. A lone letter
    // carries no number, so this entry must add no requirement.
    ZKTest::MqbResourceSpec shortName;
    shortName.name = "c";
    shortName.index = 4;
    shortName.type = 1;
    spec.resources.push_back(object);
    spec.resources.push_back(stream);
    spec.resources.push_back(shortName);
    // Each resource gets a copy of cut 1's first track and a group of its own, so all three are
    // used in cut 1 only.
    for (zk_int32 index : {2, 3, 4}) {
        ZKTest::MqbTrackSpec track = spec.cuts[1].tracks[0];
        track.resourceIndex = index;
        spec.cuts[1].tracks.push_back(track);
        spec.cuts[1].groups.push_back({{static_cast<int>(spec.cuts[1].tracks.size() - 1)}, {}, -1});
    }
    ASSERT_TRUE(Open(spec));
    // The cursor keeps the place between calls. Four requirements through a buffer of two need
    // repeated calls, and a return of 0 ends the loop.
    DemoRequirementCursor cursor;
    DemoRequirement entries[2];
    std::vector<DemoRequirement> all;
    for (zk_int32 n; (n = player->CollectRequirements(cursor, entries, 2)) > 0;) {
        EXPECT_LE(n, 2);
        all.insert(all.end(), entries, entries + n);
    }
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].kind, DemoRequirement::kCharacter);
    EXPECT_EQ(all[0].value, 100);
    EXPECT_EQ(all[0].cutIndex, 0);
    // The character is listed again for cut 1: entries are per cut and not merged over the
    // sequence.
    EXPECT_EQ(all[1].kind, DemoRequirement::kCharacter);
    EXPECT_EQ(all[1].cutIndex, 1);
    EXPECT_EQ(all[2].kind, DemoRequirement::kMapObject);
    // Both numbers of o10_1234_0005 go into the value, 10 * 10000 + 1234 = 101234; the last part
    // becomes the extra, 5.
    EXPECT_EQ(all[2].value, 101234);
    EXPECT_EQ(all[2].extra, 5);
    EXPECT_EQ(all[3].kind, DemoRequirement::kStreamSound);
    EXPECT_EQ(all[3].value, 12345);
}

TEST_F(DemoPlayerTest, HoldsAreCountedAndObjectsAreFoundByTheirShortThenLongName) {
    // 1234 has an object of the long name only, 4321 one of each name.
    ASSERT_TRUE(sceneMap.Enter(game->GetMapManager(), {u"o00_1234_0005", u"o4321_0005", u"o00_4321_0005"}));
    DemoTimeLineController controller(ZKKR::GetDefaultHeap());
    controller.Initialize(kScene);
    // Two holds on the same object need two releases: the count goes 2, 1, 0, and the object shows
    // again only at 0.
    controller.Hold(1234, 5);
    controller.Hold(1234, 5);
    EXPECT_FALSE(sceneMap.IsShown(0));
    controller.Release(1234, 5);
    EXPECT_FALSE(sceneMap.IsShown(0));
    EXPECT_EQ(controller.GetHoldCount(1234, 5), 1);
    controller.Release(1234, 5);
    EXPECT_TRUE(sceneMap.IsShown(0));
    EXPECT_EQ(controller.GetHoldCount(1234, 5), 0);
    // The short name wins when it exists.
    controller.Hold(4321, 5);
    EXPECT_FALSE(sceneMap.IsShown(1));
    EXPECT_TRUE(sceneMap.IsShown(2));
    // A byte count stays at its top instead of wrapping to "not held".
    for (int i = 0; i < 300; ++i) controller.Hold(4321, 5);
    EXPECT_EQ(controller.GetHoldCount(4321, 5), 255);
    controller.Release(4321, 5);
    EXPECT_FALSE(sceneMap.IsShown(1));
    // Clear frees every record and shows what is still held, also by the records made up front.
    for (zk_int32 n = 1; n <= 5; ++n) controller.Hold(n, 0);
    controller.Clear();
    EXPECT_EQ(controller.GetHolds(), nullptr);
    EXPECT_TRUE(sceneMap.IsShown(1));
}

TEST(DemoTimeLineController, InitializeMakesFourHoldRecordsThatAreReused) {
    DemoTimeLineController controller(ZKKR::GetDefaultHeap());
    controller.Initialize(1);
    // Walks the whole list, so free records waiting for reuse are counted along with those in use.
    auto count = [&controller] {
        zk_int32 n = 0;
        for (const DemoTimeLineController::HoldRecord* r = controller.GetHolds(); r != nullptr; r = r->next) ++n;
        return n;
    };
    EXPECT_EQ(count(), 4);
    // No map is entered in this test; a hold takes its record even when there is no object to
    // hide. The four holds fill the four records, and the fifth needs a new one.
    for (zk_int32 n = 1; n <= 4; ++n) controller.Hold(n, 0);
    EXPECT_EQ(count(), 4);
    controller.Hold(5, 0);
    EXPECT_EQ(count(), 5);
    // Released, a pre-created record stays for reuse and the one made on demand goes.
    for (zk_int32 n = 1; n <= 5; ++n) controller.Release(n, 0);
    EXPECT_EQ(count(), 4);
}

TEST(DemoTimeLineController, AValueSetInACutIsReadFromTheNextCutOn) {
    DemoTimeLineController controller(ZKKR::GetDefaultHeap());
    controller.Initialize(1);
    // The last argument is the cut. A value is seen only by cuts after the one that set it, so cut
    // 0 still reads 0.
    controller.SetValue(7, 0.25f, 0);
    EXPECT_FLOAT_EQ(controller.GetValue(7, 0), 0.0f);
    EXPECT_FLOAT_EQ(controller.GetValue(7, 1), 0.25f);
    EXPECT_FLOAT_EQ(controller.GetValue(7, 5), 0.25f);
    controller.SetValue(7, 0.5f, 0);  // same cut: the same record
    // Cut 2 now has a value of its own but still reads cut 0's 0.5; from cut 3 on the newest
    // earlier one, 0.75, is read. An id never set, such as 8, reads 0.
    controller.SetValue(7, 0.75f, 2);
    EXPECT_FLOAT_EQ(controller.GetValue(7, 2), 0.5f);
    EXPECT_FLOAT_EQ(controller.GetValue(7, 3), 0.75f);
    EXPECT_FLOAT_EQ(controller.GetValue(8, 3), 0.0f);
    // Setting a focus moves the current one to previous; -1 stands for no focus.
    controller.SetFocus(3);
    controller.SetFocus(4);
    EXPECT_EQ(controller.GetFocus().current, 4);
    EXPECT_EQ(controller.GetFocus().previous, 3);
    controller.ResetFocus();
    EXPECT_EQ(controller.GetFocus().current, -1);
}

TEST(DemoTimeLinePlayer, ACameraFloatIsScaledFromTheFilesWidthToTheScreens) {
    // Both pairs give the same factor, 720 / 1280 = 36 / 64 = 0.5625.
    EXPECT_FLOAT_EQ(DemoTimeLinePlayer::ScaleCameraFloat(1280.0f), 720.0f);
    EXPECT_FLOAT_EQ(DemoTimeLinePlayer::ScaleCameraFloat(64.0f), 36.0f);
}

}  // namespace DemoTimeLinePlayerTest
