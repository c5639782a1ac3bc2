/*
 * Drives the cut-scene time line tracks from cut files built in memory. Specs of resources and
 * clips are written to bytes, opened by a reader, evaluated for one cut and built into a list with
 * one entry per group. The tests then step the list, or a single track, to chosen frames and check
 * what reached the camera, fade, filters, map objects, effects and sounds. Build comes before the
 * updates, and EndAll gives back what the clips took. Static helpers of the tracks are also called
 * directly, without a cut. Clip times are in frames, 30 to the second.
 */
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Source/Game/Demo/DemoTimeLineBase.h"

#include <gtest/gtest.h>

#include "Title/Game/Map/Environment/MapFilterOverrides.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/DemoSceneAnimations.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/RecordingFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Game/Demo/DemoSceneMap.h"
#include "Title/Source/Game/Demo/DemoEntityUtil.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLineDispositions.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/DemoTimeLineTracks.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/Demo/MqbReader.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Animation/MapDemoComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/World/Manager/ScreenFade.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"

namespace DemoTimeLineTracksTest {

using ZKTest::Bytes;

// A disposition that tells what its clips do.
class RecordingDisposition : public DemoTimeLineDispositionBase {
public:
    using DemoTimeLineDispositionBase::DemoTimeLineDispositionBase;
    // One line per callback, with the clip told by its start frame, so a test compares the whole
    // order of calls at once.
    std::vector<std::string> calls;
    // The local frame of the transform sample handed over at each entry. It shows at which frame a
    // clip was sampled, not when the update came.
    std::vector<float> sampledAt;

    void OnClipEnter(const MqbTrack* clip, const MqbResource*, const MqbTransformSample& sample) override {
        calls.push_back("enter " + std::to_string(clip->StartFrame()));
        sampledAt.push_back(sample.localFrame);
    }
    void OnClipLeave(const MqbTrack* clip, const MqbResource*) override {
        calls.push_back("leave " + std::to_string(clip->StartFrame()));
    }
    void OnClipUpdate(zk_float32, const MqbTrack* clip, const MqbResource*, const MqbTransformSample&) override {
        calls.push_back("update " + std::to_string(clip->StartFrame()));
    }
};

// The source range equals the range in the cut, so a clip starting at frame 10 is sampled at local
// frame 10. The parent is a group number, with -1 for none. The one default key is there for tests
// to overwrite when they place the clip.
ZKTest::MqbTrackSpec Clip(zk_int32 resource, zk_int32 start, zk_int32 length, zk_int32 parent = -1) {
    ZKTest::MqbTrackSpec track;
    track.resourceIndex = resource;
    track.start = start;
    track.length = length;
    track.sourceStart = start;
    track.sourceLength = length;
    track.parentGroup = parent;
    track.transformKeys = {ZKTest::MqbKeySpec()};
    return track;
}

ZKTest::MqbResourceSpec Resource(const char* name, zk_int32 index, zk_int32 type, Bytes payload = {}) {
    ZKTest::MqbResourceSpec resource;
    resource.name = name;
    resource.index = index;
    resource.type = type;
    // An empty payload leaves out the parameter altogether, so such a resource has no data rather
    // than data of zero length.
    if (!payload.empty()) resource.params = {ZKTest::DemoPayload(payload)};
    return resource;
}

// One cut of the tracks, each in its own group, over an opened reader.
struct OneCut {
    explicit OneCut(std::vector<ZKTest::MqbResourceSpec> resources, std::vector<ZKTest::MqbTrackSpec> tracks,
                    zk_uint32 version = 148, const char* cutName = nullptr) {
        ZKTest::MqbFileSpec spec;
        spec.version = version;
        spec.resources = std::move(resources);
        ZKTest::MqbCutSpec cut;
        if (cutName != nullptr) cut.name = cutName;
        cut.start = 0;
        cut.word72 = 100;
        cut.tracks = std::move(tracks);
        // Track i is the only one of group i, so the parent number given to Clip and the index
        // given to the list's Get are both simply the position of the track.
        for (int i = 0; i < static_cast<int>(cut.tracks.size()); ++i) cut.groups.push_back({{i}, {}, -1});
        spec.cuts = {cut};
        file = ZKTest::WriteMqb(spec);
        // Checked with EXPECT because the fatal ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(reader.Open(file.data(), static_cast<zk_uint32>(file.size()), ZKKR::GetDefaultHeap()),
                  MqbReader::OpenResult::kOk);
        evaluator.Init(&reader, 0, nullptr, nullptr);
        controller.Initialize(101000);
        // The context points at members of this struct, so it is valid only while the struct stays
        // where it was built.
        context.reader = &reader;
        context.list = &list;
        context.controller = &controller;
        context.cutIndex = &cutIndex;
        context.sceneNumber = 101000;
    }
    ~OneCut() {
        // The clips are ended through the evaluator, which works on the reader's tables, so the
        // tables go last. Tests that have already called EndAll come through here a second time.
        list.EndAll(evaluator);
        reader.ReleaseTables();
    }
    Bytes file;
    MqbReader reader;
    MqbCutEvaluator evaluator;
    DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
    DemoTimeLineList list{ZKKR::GetDefaultHeap()};
    DemoTimeLineContext context;
    zk_int32 cutIndex = 0;
};

// The clip covers frames 10 to 11 and the updates land on 9.5 and 12, so no update falls inside
// it. The second update has to make all three calls by itself.
TEST(DemoClipSchedule, AClipPassedBetweenTwoUpdatesIsEnteredUpdatedOnceAndLeft) {
    OneCut cut({Resource("fx", 0, 12)}, {Clip(0, 10, 1)});
    RecordingDisposition track(&cut.context, ZKKR::GetDefaultHeap(), 12, 0);
    ASSERT_TRUE(track.Begin(cut.evaluator, 0, nullptr));
    // Begin enters no clip; the first one is entered by an update.
    EXPECT_EQ(track.GetActiveClip(), -1);
    track.Update(cut.evaluator, 9.5f);
    EXPECT_TRUE(track.calls.empty());
    track.Update(cut.evaluator, 12.0f);
    EXPECT_EQ(track.calls, (std::vector<std::string>{"enter 10", "update 10", "leave 10"}));
    ASSERT_EQ(track.sampledAt.size(), 1u);
    // The sample is taken at the clip's first frame, not at frame 12 where the update landed.
    EXPECT_FLOAT_EQ(track.sampledAt[0], 10.0f);
    track.End(cut.evaluator);
}

TEST(DemoClipSchedule, AnEmptyClipIsNeverEnteredAndTheEarlierOfTwoOverlappingClipsWins) {
    ZKTest::MqbFileSpec spec;
    spec.resources = {Resource("fx", 0, 12)};
    ZKTest::MqbCutSpec c;
    c.word72 = 100;
    c.tracks = {Clip(0, 5, 0), Clip(0, 10, 20), Clip(0, 15, 20)};
    // All three clips share one group, which OneCut cannot make, so the file is put together by
    // hand here.
    c.groups = {{{0, 1, 2}, {}, -1}};
    spec.cuts = {c};
    Bytes file = ZKTest::WriteMqb(spec);
    MqbReader reader;
    ASSERT_EQ(reader.Open(file.data(), static_cast<zk_uint32>(file.size()), ZKKR::GetDefaultHeap()),
              MqbReader::OpenResult::kOk);
    MqbCutEvaluator evaluator;
    evaluator.Init(&reader, 0, nullptr, nullptr);
    DemoTimeLineContext context;
    context.reader = &reader;
    RecordingDisposition track(&context, ZKKR::GetDefaultHeap(), 12, 0);
    ASSERT_TRUE(track.Begin(evaluator, 0, nullptr));
    // Frames 4 to 6 pass the empty clip without a call. Frame 16 lies in both clips, 10 to 30 and
    // 15 to 35, and enters the earlier one, which frame 29 updates again. Frame 31 leaves it, then
    // enters and updates the later one, and frame 40 leaves that.
    for (float f : {4.0f, 5.0f, 6.0f, 16.0f, 29.0f, 31.0f, 40.0f}) track.Update(evaluator, f);
    EXPECT_EQ(track.calls, (std::vector<std::string>{"enter 10", "update 10", "update 10", "leave 10", "enter 15",
                                                     "update 15", "leave 15"}));
    track.End(evaluator);
    reader.ReleaseTables();
}

TEST(DemoTimeLineList, BeforeVersion130TheListIsEmpty) {
    OneCut cut({Resource("camera", 0, 3)}, {Clip(0, 0, 100)}, 129);
    // An older file is not an error: Build succeeds and simply makes no tracks, though the cut has
    // a camera clip.
    EXPECT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    EXPECT_EQ(cut.list.GetCount(), 0);
    // When called once more, Build either refuses or leaves the list not marked as built.
    EXPECT_FALSE(cut.list.Build(cut.evaluator, &cut.context) && cut.list.IsBuilt());
}

TEST(DemoTimeLineList, EachGroupGetsTheClassOfItsFirstUsableTrack) {
    OneCut cut({Resource("unknown", 0, 99), Resource("c0100", 1, 1), Resource("fade", 2, 12),
                Resource("dummy", 3, 265)},
               {Clip(0, 0, 100), Clip(1, 0, 100), Clip(2, 0, 100), Clip(3, 0, 0)});
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    // Groups without a usable track keep a null entry, so a list index stays the same as the group
    // number and callers have to check for null.
    ASSERT_EQ(cut.list.GetCount(), 4);
    EXPECT_EQ(cut.list.Get(0), nullptr);  // a type outside the table
    ASSERT_NE(cut.list.Get(1), nullptr);
    EXPECT_EQ(cut.list.Get(1)->GetResourceType(), 1);
    ASSERT_NE(cut.list.Get(2), nullptr);
    EXPECT_EQ(cut.list.Get(2)->GetResourceType(), 12);
    EXPECT_EQ(cut.list.Get(3), nullptr);  // its only track is empty
    // The result is the position in the list, with -1 for a resource that no track uses.
    EXPECT_EQ(cut.list.FindByResourceIndex(2), 2);
    EXPECT_EQ(cut.list.FindByResourceIndex(7), -1);
    EXPECT_EQ(cut.list.GetModelNumber(0), -1);
    cut.list.EndAll(cut.evaluator);
    // After EndAll the list counts as not built.
    EXPECT_FALSE(cut.list.IsBuilt());
}

TEST(DemoTimeLineSkeleton, KindsComeFromTheNames) {
    EXPECT_EQ(DemoTimeLineSkeleton::KindOfNames(u"c0100", u"c0100"), 1);
    EXPECT_EQ(DemoTimeLineSkeleton::KindOfNames(u"o10_1234_0000", u"o10_1234_0000"), 2);
    // The d part of the second name wins over the first name: both an o name and a c name give 3
    // with d0001, while c0100 with a0001 stays 1.
    EXPECT_EQ(DemoTimeLineSkeleton::KindOfNames(u"o10_1234_0000", u"scn\\cut0100_d0001.hkx"), 3);
    EXPECT_EQ(DemoTimeLineSkeleton::KindOfNames(u"c0100", u"d0001"), 3);
    EXPECT_EQ(DemoTimeLineSkeleton::KindOfNames(u"c0100", u"cut0100_a0001"), 1);
    struct Case {
        float value;
        int byte;
    };
    // Values are clamped to 0 to 1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.1
    // gives 25.5 and so 26, and 7 ends at 255.
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 255}, Case{0.5f, 128}, Case{-3.0f, 0}, Case{7.0f, 255},
                          Case{0.1f, 26}})
        EXPECT_EQ(DemoTimeLineSkeleton::WrinkleByte(c.value), c.byte) << c.value;
    // Clamping by comparison can let a NaN through, and converting one to an integer is undefined
    // in C++, so it has its own result of 0.
    EXPECT_EQ(DemoTimeLineSkeleton::WrinkleByte(std::nanf("")), 0);
}

// ---- Over a game in play: the camera, fades, filters, objects and talk.

class DemoTrackGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        // The scene map was entered on the game's map manager, so it leaves while that manager
        // still exists. This also runs after tests that did not enter it.
        sceneMap.Leave();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
        AppLog::SetEnabled(true);
    }
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    ZKTest::DemoSceneMap sceneMap;
    // The front end's common operator, for the cut-scene subtitles.
    FeCommonTest::CommonOnlyFactory frontEnd;
};

TEST_F(DemoTrackGameTest, TheCameraTrackHoldsACutSceneRequestAndSendsItsFrame) {
    ZKTest::MqbTrackSpec camera = Clip(0, 0, 100);
    camera.transformKeys[0].f[1] = 3.0f;  // x
    camera.transformKeys[0].f[10] = 0.25f;  // rotation x
    OneCut cut({Resource("camera", 0, 3)}, {camera});
    cut.context.viewScale = 0.5f;
    // Makes the in-game camera when the game has none yet, since the track's request and frame are
    // read back from it.
    ASSERT_TRUE(game->GetCameraManager()->GetIngameCamera() != nullptr ||
                game->GetCameraManager()->CreateOperator(CameraManager::kIngameSlot));
    // No UpdateAll follows before the checks: building the list is enough to place the request and
    // send the first frame.
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    auto* track = static_cast<DemoTimeLineCamera*>(cut.list.Get(0));
    ASSERT_NE(track, nullptr);
    EXPECT_NE(track->GetRequestId(), 0);
    const IngameCameraOperator* ingame = game->GetCameraManager()->GetIngameCamera();
    ASSERT_NE(ingame, nullptr);
    // The frame message reaches the in-game camera's cut-scene camera.
    EXPECT_FLOAT_EQ(ingame->demo.GetEye().w, 1.0f);
    EXPECT_FLOAT_EQ(ingame->demo.GetFocusDistance(), DemoTimeLineCamera::kDefaultFocus);
    // A quarter turn is added to the clip's x rotation, so 0.25 arrives as about 1.82.
    EXPECT_NEAR(ingame->demo.GetAngles()[0], 0.25f + 1.5707963f, 1e-5f);
    const size_t requests = ingame->GetRequests().size();
    EXPECT_GT(requests, 0u);
    // Ending the list takes the request back, which shows as fewer requests on the camera.
    cut.list.EndAll(cut.evaluator);
    EXPECT_LT(ingame->GetRequests().size(), requests);
}

TEST_F(DemoTrackGameTest, FadesFiltersFocusAndObjectsActForTheirClips) {
    Bytes fade(12, 0);
    fade[8] = 1;
    // The first number is the filter kind and the second the value expected on top of the stack.
    // Kind 4 is Bloom in the track's name table.
    Bytes filter = {4, 0, 0, 0, 7, 0, 0, 0};
    // The same value with kind 6, one past the last named kind.
    Bytes badFilter = {6, 0, 0, 0, 7, 0, 0, 0};
    Bytes object = {0xD2, 0x04, 0, 0, 5, 0, 1, 0};  // 1234/5, shown during the clip
    // A clip of ten frames with group 0 as its parent, so the blend can be read off in tenths.
    ZKTest::MqbTrackSpec focus = Clip(5, 0, 10, 0);
    OneCut cut({Resource("fade", 0, 12, fade), Resource("shortFade", 1, 12, Bytes(8, 1)),
                Resource("filter", 2, 8, filter), Resource("filter6", 3, 8, badFilter),
                Resource("object", 4, 10, object), Resource("focus", 5, 16)},
               {Clip(0, 0, 45), Clip(1, 0, 45), Clip(2, 0, 30), Clip(3, 0, 30), Clip(4, 0, 20), focus});
    MapManager* map = game->GetMapManager();
    ZKTest::MapFilterOverrides filters(map);
    ASSERT_TRUE(sceneMap.Enter(map, {u"o1234_0005"}));
    cut.controller.Hold(1234, 5);  // the scene's object table hides it
    ASSERT_FALSE(sceneMap.IsShown(0));
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    // The first update at frame 0 enters all the clips, since each of them starts there.
    cut.list.UpdateAll(cut.evaluator, 0.0f);
    // A 45-frame clip toward black: 1.5 s; the 8-byte fade payload does nothing.
    EXPECT_FLOAT_EQ(game->GetFade()->target, 1.0f);
    EXPECT_FLOAT_EQ(game->GetFade()->remaining, 1.5f);
    // The filter's override is let go at once and set again over the clip (kind 6 names nothing).
    EXPECT_EQ(filters.Depth("Bloom"), 0);
    EXPECT_EQ(filters.Top("Bloom"), 7);
    // The clip of 30 frames gives the override a time of one second.
    EXPECT_FLOAT_EQ(filters.Time("Bloom"), 1.0f);
    EXPECT_TRUE(sceneMap.IsShown(0));
    EXPECT_EQ(cut.controller.GetFocus().current, 0);
    cut.list.UpdateAll(cut.evaluator, 5.0f);
    // Five of the ten frames have passed, hence one half.
    EXPECT_FLOAT_EQ(cut.controller.GetFocus().blend, 0.5f);
    cut.list.UpdateAll(cut.evaluator, 25.0f);
    EXPECT_FALSE(sceneMap.IsShown(0));  // hidden again at the clip's end
    // Frame 25 is past the focus clip's end at 10, and the blend stays at 1 instead of falling
    // back.
    EXPECT_FLOAT_EQ(cut.controller.GetFocus().blend, 1.0f);
}

// A map object of the scene's block: its one level streams in a model without meshes, on which
// the cut-scene component plays the scene's animation; counted by the test.
struct SceneObject {
    // Reports level 0 as ready at once and ignores requests for other levels, so the object has
    // its model without streaming over several frames.
    class Backread : public MapBackreadComponent {
    public:
        const void* GetModelResource(zk_int32 level) const override { return level <= 0 ? model : nullptr; }
        void SetWantedLevel(zk_int32 request) override { (void)request; }
        bool IsReady(zk_int32 level) const override { return level <= 0; }
        bool IsSettled() const override { return true; }
        AppFlverModelData* model = nullptr;
    };

    // The map takes the object as the one of its first name.
    explicit SceneObject(ZKTest::DemoSceneMap& map) : entity(ZKKR::GetDefaultHeap(), MapEntity::kKindObject) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        ZKTest::FlverDescription description;
        ZKTest::FlverBoneDesc root;
        root.name = u"Root";
        description.bones = {root};
        // The test's own reference, so the object is not freed when a track gives its reference
        // back. A count of 1 at the end means no track holds it.
        entity.AddReference();
        auto* backread = new (heap) Backread();
        backread->model = loader.Load(description, "o1234");
        modelComponent = new (heap) MapModelComponent();
        demo = new (heap) MapDemoComponent();
        effects = new (heap) MapSfxSlotComponent();
        GameEntityComponent* components[] = {backread, modelComponent, demo, effects};
        for (GameEntityComponent* c : components) entity.AddComponent(c);
        // The count has to match the number of components in the array above.
        entity.SetComponents(components, 4);
        // The components are initialised before the activation of level 0 is announced, and the
        // model is fetched after that.
        modelComponent->Initialize();
        demo->Initialize();
        backread->NotifyActivate(0, 1);
        model = entity.GetModel();
        // The map's own placement at x -5 is what a track has to restore, and it differs from the
        // places the clips ask for.
        Matrix44 own = Matrix44::Identity();
        own.row[3] = {-5.0f, 0.0f, 0.0f, 1.0f};
        entity.SetMatrix(own);
        // Hidden with its area's groups until a cut-scene takes it.
        effects->SetEffectsActive(false);
        // Handed to the map last, when the model, the placement and the hidden effects are all
        // set.
        map.Adopt(entity, 0);
    }
    // Declared before the entity and so destroyed after it, as the entity's model data was loaded
    // through it.
    ZKTest::FlverModelLoader loader;
    MapEntity entity;
    MapModelComponent* modelComponent = nullptr;
    AppFlverModelCtrl* model = nullptr;
    MapDemoComponent* demo = nullptr;
    MapSfxSlotComponent* effects = nullptr;
};

TEST_F(DemoTrackGameTest, AMapObjectIsTakenForItsClipsWithItsAnimationAndBlurAndGivenBackAtTheEnd) {
    ZKTest::MqbTrackSpec placed = Clip(0, 0, 100, 2);  // animated by group 2's track
    placed.transformKeys[0].f[1] = 3.0f;  // x
    // Both parents point at groups: the object's clip at group 2 with the animation, the blur clip
    // at group 0 with the object.
    OneCut cut({Resource("o10_1234_0000", 0, 1), Resource("blur", 1, 17), Resource(ZKTest::kCutAnimationResource, 2, 99)},
               {placed, Clip(1, 0, 30, 0), Clip(2, 0, 100)}, 148, ZKTest::kCutName);
    ZKTest::ScriptedSceneAnimations animations;
    cut.context.animations = &animations;
    RegisterTitleWorldModule();
    // The map has to be entered before the object is built, because the object's constructor puts
    // itself in the place of the first name.
    ASSERT_TRUE(sceneMap.Enter(game->GetMapManager(), {u"o10_1234_0000"}));
    SceneObject object(sceneMap);
    ASSERT_NE(object.model, nullptr);
    cut.context.mapId = DemoManager::SceneBlockId(101000);
    // The clip's position is relative to the scene's map block. Converting the block's zero point
    // gives the offset to add to the clip's x of 3.
    const Vector4 origin = ToWorldPosition(cut.context.mapId, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    object.model->motionBlur = 1;  // the map's own setting, given back at the end
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    EXPECT_EQ(cut.list.GetModelKind(0), 2);
    EXPECT_EQ(cut.list.GetMapObject(0), &object.entity);
    // The number joins both parts of the name o10_1234_0000: 10 times 10000 plus 1234.
    EXPECT_EQ(cut.list.GetModelNumber(0), 101234);
    EXPECT_FLOAT_EQ(object.entity.GetMatrix().row[3].x, origin.x + 3.0f);  // in world space
    EXPECT_TRUE(object.effects->AreEffectsActive());
    // The scene's animation of the clip plays on the object from the clip's frame.
    ASSERT_FALSE(animations.asked.empty());
    EXPECT_EQ(animations.asked.back(), ZKTest::kCutAnimationId);
    ASSERT_NE(object.demo->GetPlayer(), nullptr);
    const MdlAnimationPlayer::Layer* layer = object.demo->GetPlayer()->FindLayer(object.demo->GetPlayHandle());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->animationId, ZKTest::kCutAnimationId);
    // The list was moved to frame 15, which is half a second into the animation.
    EXPECT_FLOAT_EQ(object.demo->GetPlayer()->GetTime(object.demo->GetPlayHandle()), 0.5f);
    auto* blur = static_cast<DemoTimeLineMotionBlur*>(cut.list.Get(1));
    ASSERT_NE(blur, nullptr);
    EXPECT_TRUE(blur->IsOn());
    EXPECT_EQ(object.model->motionBlur, 1);
    EXPECT_TRUE(object.model->ArePreviousBonesRequested());
    cut.list.UpdateAll(cut.evaluator, 40.0f);  // the blur clip is over
    EXPECT_FALSE(blur->IsOn());
    // When the blur clip ends, the setting goes to 0 and not to the map's own 1. That comes back
    // only when the whole track ends.
    EXPECT_EQ(object.model->motionBlur, 0);
    // Ending gives everything back: the placement, the blur setting, the animation player and the
    // reference.
    cut.list.EndAll(cut.evaluator);
    EXPECT_FLOAT_EQ(object.entity.GetMatrix().row[3].x, -5.0f);
    EXPECT_EQ(object.demo->GetPlayer(), nullptr);
    EXPECT_EQ(object.model->motionBlur, 1);
    EXPECT_EQ(object.entity.GetReferenceCount(), 1);
}

TEST_F(DemoTrackGameTest, AMapObjectWithoutItsAnimationStaysWhereTheMapPutIt) {
    OneCut cut({Resource("o10_1234_0000", 0, 1), Resource(ZKTest::kCutAnimationResource, 1, 99)},
               {Clip(0, 0, 100, 1), Clip(1, 0, 100)}, 148, ZKTest::kCutName);
    ZKTest::ScriptedSceneAnimations animations;
    // The lookup answers with an id other than the one asked for the clip.
    animations.id = 5;  // the scene has no animation of the clip's name
    cut.context.animations = &animations;
    RegisterTitleWorldModule();
    ASSERT_TRUE(sceneMap.Enter(game->GetMapManager(), {u"o10_1234_0000"}));
    SceneObject object(sceneMap);
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    cut.list.UpdateAll(cut.evaluator, 1.0f);
    // Shows that the animation was looked for, so the object was left alone because of the missing
    // animation and not because the track did nothing.
    EXPECT_FALSE(animations.asked.empty());
    EXPECT_EQ(cut.list.GetMapObject(0), nullptr);
    EXPECT_EQ(object.demo->GetPlayer(), nullptr);
    EXPECT_FALSE(object.effects->AreEffectsActive());
    EXPECT_FLOAT_EQ(object.entity.GetMatrix().row[3].x, -5.0f);
    EXPECT_EQ(object.entity.GetReferenceCount(), 1);
}

TEST_F(DemoTrackGameTest, ATalkClipOnAMapObjectPlaysNothing) {
    Bytes line = {3, 0, 0, 0};
    OneCut cut({Resource("o10_1234_0000", 0, 1), Resource("talk", 1, 11, line)},
               {Clip(0, 0, 100), Clip(1, 0, 30, 0)});
    // The recording front end is installed so that a subtitle request would be seen. The empty
    // call list below means none was made.
    ASSERT_TRUE(frontEnd.Install(game->GetFeManager()));
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    cut.list.UpdateAll(cut.evaluator, 1.0f);
    EXPECT_TRUE(game->GetFeManager()->IsDemoTalkIdle());
    EXPECT_TRUE(frontEnd.common->calls.empty());
}

TEST_F(DemoTrackGameTest, EffectAndSoundClipsPlayForTheirClipsAndWrongLengthsDoNothing) {
    // The effect id is stored low byte first: 0x3039 is 12345.
    Bytes effect = {0x39, 0x30, 0, 0};
    Bytes sound(12, 0);
    sound[0] = 77;
    Bytes stream(12, 0);
    stream[4] = 2;
    ZKTest::MqbTrackSpec fx = Clip(0, 0, 10);
    fx.params = {ZKTest::DemoPayload({0xFF, 0xFF, 0, 0})};
    ZKTest::MqbTrackSpec fxBad = Clip(1, 0, 10);
    // Three bytes instead of four. The resource is the same as that of the clip before, so the
    // length alone keeps this one from playing.
    fxBad.params = {ZKTest::DemoPayload({0xFF, 0xFF, 0})};
    OneCut cut({Resource("fx", 0, 15, effect), Resource("fxBad", 1, 15, effect), Resource("voice", 2, 7, sound),
                Resource("stream", 3, 7, stream)},
               {fx, fxBad, Clip(2, 0, 10), Clip(3, 0, 10)});
    using Library = SoundPlaybackTestSupport::SoundLibrary;
    SoundPlaybackTestSupport::ScopedSoundLibrary library;
    ASSERT_TRUE(library.Start(false));
    library.Freeze();
    Library::TakeCueCommands();
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    cut.list.UpdateAll(cut.evaluator, 1.0f);
    auto* effects = static_cast<DemoTimeLineSfx*>(cut.list.Get(0));
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->CountSlots(), 1);
    ASSERT_NE(effects->GetNewestSlot(), nullptr);
    EXPECT_EQ(effects->GetNewestSlot()->GetEffectId(), 12345);
    EXPECT_EQ(static_cast<DemoTimeLineSfx*>(cut.list.Get(1))->CountSlots(), 0);
    // Without a parent the sound plays unpositioned; the stream kind plays no sound of its own.
    const std::vector<zk_uint32> cues = Library::LiveCues();
    // Two sound clips are running but only one cue is live.
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(Library::Cue(cues[0]).name, "c000000077");
    // Frame 20 is past the end of the clips at 10, so they are left in this update.
    cut.list.UpdateAll(cut.evaluator, 20.0f);
    EXPECT_FALSE(static_cast<DemoTimeLineSound*>(cut.list.Get(2))->IsActive());
    // The sound stops at its clip's end.
    EXPECT_EQ(Library::TakeCueCommands(), (std::vector<Library::CueCommand>{{0, cues[0]}, {1, cues[0]}}));
}

TEST_F(DemoTrackGameTest, ABlackOutClipOnAParentRequestsItsSlotForTheClipAndMovesItsLayer) {
    // Builds the eight bytes of a clip: the depth as a float in the first four, then the mode.
    auto payload = [](zk_uint8 mode) {
        Bytes bytes(8, 0);
        const float value = 0.75f;
        std::memcpy(bytes.data(), &value, sizeof(value));
        bytes[4] = mode;
        return bytes;
    };
    ZKTest::MqbTrackSpec held = Clip(1, 0, 30, 0);
    held.transformKeys[0].f[1] = 4.0f;     // x
    held.transformKeys[0].f[10] = -0.1f;   // rotation x
    held.transformKeys[0].f[11] = -0.2f;   // rotation y
    held.transformKeys[0].f[12] = 0.5f;    // rotation z
    // Each of the last three clips breaks one condition: mode 6 is out of range, the next has no
    // parent, and the last has four bytes instead of eight.
    OneCut cut({Resource("dummy", 0, 265), Resource("blackOut", 1, 20, payload(2)),
                Resource("mode6", 2, 20, payload(6)), Resource("unparented", 3, 20, payload(2)),
                Resource("short", 4, 20, Bytes(4, 2))},
               {Clip(0, 0, 100), held, Clip(2, 0, 30, 0), Clip(3, 0, 30), Clip(4, 0, 30, 0)});
    AppBlackOutFilter filter(ZKKR::GetDefaultHeap(), nullptr);
    // The override is static and shared by all tests, so it has to be cleared before this local
    // filter is destroyed.
    DemoTimeLineBlackOut::OverrideFilter() = &filter;
    cut.context.rootScale = {2.0f, 3.0f, 1.0f, 1.0f};
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    cut.list.UpdateAll(cut.evaluator, 0.0f);
    // Only the parented mode-2 clip asks: slot 1, block A's second layer.
    EXPECT_EQ(filter.GetRequestCount(), 1);
    EXPECT_TRUE(filter.IsActive());
    const AppBlackOutLayers& block = filter.GetBlock(0);
    EXPECT_FLOAT_EQ(block.depthRange[1], 0.75f);
    EXPECT_FLOAT_EQ(block.first[1].row[3].x, 4.0f);
    // The root scale of 2 does not enter the layer's matrix. It is handed over in the vector
    // checked below.
    EXPECT_FLOAT_EQ(block.first[1].row[0].x, 1.0f);
    // Rotation x and y are both negative here, so the angle is half a turn minus the z rotation of
    // 0.5.
    EXPECT_NEAR(block.angle[1], 3.14159265f - 0.5f, 1e-5f);
    cut.list.UpdateAll(cut.evaluator, 10.0f);
    EXPECT_FLOAT_EQ(block.second[1].row[3].x, 4.0f);
    // With a root scale of 2 by 3, the vector carries 2 in x and z and 3 in w.
    EXPECT_FLOAT_EQ(block.vector[1].x, 2.0f);
    EXPECT_FLOAT_EQ(block.vector[1].z, 2.0f);
    EXPECT_FLOAT_EQ(block.vector[1].w, 3.0f);
    cut.list.UpdateAll(cut.evaluator, 40.0f);
    EXPECT_EQ(filter.GetRequestCount(), 0);  // given back at the clip's end
    DemoTimeLineBlackOut::OverrideFilter() = nullptr;
}

TEST(DemoTimeLineBlackOut, OnlyModesOneToFiveCountAndTheAngleTurnsWhenXAndYAreNegative) {
    // Pairs of the mode byte and the expected result. Values from 1 to 5 pass unchanged and the
    // others become 0.
    const zk_uint8 modes[][2] = {{0, 0}, {1, 1}, {5, 5}, {6, 0}, {255, 0}};
    for (const auto& m : modes) {
        zk_uint8 payload[8] = {0, 0, 0, 0, m[0], 0, 0, 0};
        EXPECT_EQ(DemoTimeLineBlackOut::Mode(payload), m[1]) << int(m[0]);
    }
    MqbTransformSample sample;
    sample.rotation = {-1.0f, 0.5f, 0.25f, 0.0f};
    // Only x is negative, so z is used as it is. The next check makes y negative too and gets half
    // a turn minus 0.25.
    EXPECT_FLOAT_EQ(DemoTimeLineBlackOut::Angle(sample), 0.25f);
    sample.rotation.y = -0.5f;
    EXPECT_FLOAT_EQ(DemoTimeLineBlackOut::Angle(sample), 3.14159265f - 0.25f);
}

// A character whose full-body effects are recorded.
class BodyEffectCharacter : public CharacterCtrlBase {
public:
    BodyEffectCharacter() : CharacterCtrlBase(nullptr, 0, 1) {}
    ChrFullBodySfxCtrl* GetFullBodySfxCtrl() const override { return &body; }
    // Mutable because the getter is const but has to hand out a pointer through which calls are
    // recorded.
    mutable ZKTest::RecordingFullBodySfxCtrl body;
};

class FadingCharacter : public CharacterCtrlBase {
public:
    // The model controller is given its owning character, and as a member it lives exactly as long
    // as that character.
    FadingCharacter() : CharacterCtrlBase(nullptr, 0, 1), model(this) {}
    CharacterModelCtrl* GetCharacterModelCtrl() const override { return &model; }
    mutable CharacterModelCtrl model;
};

TEST(DemoTimeLineModelFade, TheModelTakesTheOpacityAndItsFadeSwitch) {
    FadingCharacter character;
    DemoTimeLineModelFade::Fade(&character, 0.25f, true);
    EXPECT_FLOAT_EQ(character.model.GetModel().colour.w, 0.25f);
    EXPECT_EQ(character.model.GetModel().fadeSwitch, 1);
    DemoTimeLineModelFade::Fade(&character, 1.0f, false);
    EXPECT_FLOAT_EQ(character.model.GetModel().colour.w, 1.0f);
    EXPECT_EQ(character.model.GetModel().fadeSwitch, 0);
    // A missing character is accepted, so a clip whose character cannot be found does not crash.
    DemoTimeLineModelFade::Fade(nullptr, 0.0f, true);
}

TEST(DemoTimeLineEntireBodySfx, TheEffectRunsInBodySlotPlusSixAndStopsThere) {
    BodyEffectCharacter character;
    const zk_uint8 payload[8] = {0x39, 0x30, 0, 0, 250, 0, 0, 0};  // effect 12345, slot 250
    DemoTimeLineEntireBodySfx::Apply(&character, payload, true);
    DemoTimeLineEntireBodySfx::Apply(&character, payload, false);
    // Without a payload or without a character nothing may happen. The single entry in each record
    // below belongs to the first two calls.
    DemoTimeLineEntireBodySfx::Apply(&character, nullptr, true);
    DemoTimeLineEntireBodySfx::Apply(nullptr, payload, true);
    ASSERT_EQ(character.body.startedKinds, std::vector<zk_int32>{0});  // 250 + 6 as a byte
    EXPECT_EQ(character.body.startedEffects, std::vector<zk_int32>{12345});
    EXPECT_EQ(character.body.stoppedKinds, std::vector<zk_int32>{0});
}

// Copies the bytes instead of writing through a float pointer, which would break the alignment and
// aliasing rules for a byte array. The caller has to leave room for four bytes after the offset.
void PutF32(Bytes& row, zk_size_t at, float v) { std::memcpy(row.data() + at, &v, sizeof v); }

TEST(DemoTimeLineLight, LightsTakeTheirRowsAndSitAtTheOffsetInTheClipsUnscaledFrame) {
    MqbTransformSample sample;
    sample.position = {10.0f, 0.0f, 0.0f, 1.0f};
    sample.rotation = {0.0f, 0.3f, 0.0f, 0.0f};
    // An uneven scale, so a result that wrongly took it in would differ from the expected one.
    sample.scale = {2.0f, 3.0f, 4.0f, 0.0f};
    Bytes point(41, 0);
    PutF32(point, 0, 1.0f);  // one along the frame's first row
    for (zk_uint8 b : {12, 13, 14, 15}) point[b] = 255;
    // 51 of 255 is 0.2, the colour part of the second light colour. The 10 set next is its
    // strength.
    point[16] = 51;
    point[19] = 10;
    PutF32(point, 20, 5.0f);
    PutF32(point, 28, 2.0f);
    // The two periods are in frames: 30 and 45 come out as 1.0 and 1.5 seconds.
    point[32] = 30;
    point[34] = 45;
    PutF32(point, 36, 3.0f);
    point[40] = 1;
    Matrix44 r;
    // The expected frame has a quarter turn added to the sample's y rotation, 0.3 plus 1.5707963,
    // and is built without the scale.
    MatrixFromEulerAngles({0.0f, 0.3f + 1.5707963f, 0.0f, 0.0f}, &r);
    GXPointLight light(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    DemoTimeLineLight::SetUpPoint(light, point.data(), sample);
    const Vector4& at = light.GetPositionAndRadius();
    // The offset of 1 moves the light by exactly one row length. With the scale of 2 taken in, it
    // would have moved by two.
    EXPECT_NEAR(at.x, 10.0f + r.row[0].x, 1e-5f);
    EXPECT_NEAR(at.z, r.row[0].z, 1e-5f);
    EXPECT_FLOAT_EQ(at.w, 5.0f);                        // the radius
    EXPECT_FLOAT_EQ(light.color1.x, 25.5f);             // 1 times 255 / 255 x 25.5
    EXPECT_NEAR(light.color2.x, 0.2f, 1e-6f);           // 0.2 times 10 / 255 x 25.5
    EXPECT_EQ(light.castsShadow, 1);
    EXPECT_FLOAT_EQ(light.flicker.factorEnds, 2.0f);    // before the periods
    EXPECT_FLOAT_EQ(light.flicker.periodMin, 1.0f);
    EXPECT_FLOAT_EQ(light.flicker.periodMax, 1.5f);
    EXPECT_FLOAT_EQ(light.flicker.factorMid, 3.0f);     // after them

    Bytes spot(53, 0);
    PutF32(spot, 24, 2.0f);  // distance
    PutF32(spot, 28, 2.0f);  // w1
    PutF32(spot, 32, 4.0f);  // w2
    spot[52] = 1;
    GXSpotLight cone;
    DemoTimeLineLight::SetUpSpot(cone, spot.data(), sample);
    EXPECT_FLOAT_EQ(cone.GetFar(), 2.0f);
    // The full angle is twice the arc tangent of half the width over the distance. A width of 4 at
    // distance 2 gives 2 atan(1), a right angle.
    EXPECT_NEAR(cone.GetAngleA(), 1.5707963f, 1e-5f);           // from w2
    EXPECT_NEAR(cone.GetAngleB(), 2.0f * std::atan(0.5f), 1e-5f);  // from w1
    EXPECT_EQ(cone.castsShadow, 1);
    for (int i = 0; i < 3; ++i) {  // a pure rotation whatever the scale
        const Vector4& row = cone.GetMatrix().row[i];
        EXPECT_NEAR(row.x * row.x + row.y * row.y + row.z * row.z, 1.0f, 1e-5f) << i;
    }
    // The spot row has no offset, so the light sits at the clip's own position.
    EXPECT_FLOAT_EQ(cone.GetMatrix().row[3].x, 10.0f);
    // A distance of zero must not lead to a division of zero by zero, which would be NaN.
    EXPECT_FLOAT_EQ(DemoTimeLineLight::ConeAngle(0.0f, 0.0f), 0.0f);
    EXPECT_FALSE(std::isnan(DemoTimeLineLight::ConeAngle(1.0f, 0.0f)));
}

TEST_F(DemoTrackGameTest, ALightClipWithoutItsTablesMakesNoLight) {
    GXLightManager scene(ZKKR::GetDefaultHeap());
    // The effect system gets a pointer to this local light manager, so it is set back to null
    // before the test returns.
    game->GetSfxSystem()->SetSceneLights(&scene);
    OneCut cut({Resource("light", 0, 13, {0, 0, 0, 0, 1, 0, 0, 0})}, {Clip(0, 0, 10)});
    ASSERT_TRUE(cut.list.Build(cut.evaluator, &cut.context));
    cut.list.UpdateAll(cut.evaluator, 1.0f);
    auto* light = static_cast<DemoTimeLineLight*>(cut.list.Get(0));
    // The track itself exists and its clip is running. Only the light is missing.
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetPointLight(), nullptr);
    EXPECT_EQ(scene.GetLightCount(), 0u);
    game->GetSfxSystem()->SetSceneLights(nullptr);
}

TEST(DemoTimeLineFilter, KindsNameTheirFilters) {
    // The position in this array is the kind number that a filter clip stores.
    const char16_t* names[] = {u"カラーグレーディング", u"LensSimulation", u"カスケードシャドウ", u"フォグ", u"Bloom", u"平行ライト"};
    // Turned into a string first, since comparing the two pointers would compare addresses and not
    // text.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::u16string(DemoTimeLineFilter::KindName(k)), names[k]) << k;
    EXPECT_EQ(DemoTimeLineFilter::KindName(6), nullptr);
    EXPECT_EQ(DemoTimeLineFilter::KindName(-1), nullptr);
}

TEST(DemoTimeLineMineralization, LevelsRunFromStartToEnd) {
    // The end level falls back to 2, and the byte 255 adds a full level: 2 plus 255 / 255 gives 3
    // at the end, and halfway there is 2.5.
    const zk_uint8 payload[8] = {2, 0, 0xFF, 0xFF, 0, 255, 0, 0};  // end -1: the start level
    EXPECT_FLOAT_EQ(DemoTimeLineMetamorMineralization::Level(payload, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(DemoTimeLineMetamorMineralization::Level(payload, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(DemoTimeLineMetamorMineralization::Level(payload, 0.5f), 2.5f);
}

}  // namespace DemoTimeLineTracksTest
