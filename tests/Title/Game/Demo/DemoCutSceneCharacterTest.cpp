// The timeline's cut-scene characters over a game in play: made from a character row and a loaded
// model, animated from the scene's container, faded, mineralized, focused on and given up when
// the cut ends, and the player's double with its cut-scene equipment.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DemoSceneAnimations.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLineDispositions.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/DemoTimeLineTracks.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/Demo/MqbReader.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace DemoCutSceneCharacterTest {

using ZKTest::Bytes;
using ZKTest::ChrParamRow;

// Without a rotation the bone gets the identity quaternion, whose parts are ordered x, y, z, w.
BoneTransform Bone(float x, float y, float z, Vector4 rotation = {0, 0, 0, 1}) {
    BoneTransform bone = BoneTransform::Identity();
    bone.translation = {x, y, z, 0};
    bone.rotation = rotation;
    return bone;
}

// shiwa_A: at (0.5, 0.25, -0.75), turned 2/3 pi about z; shiwa_B at (2, -1, 0.1).
const float kTurn = 2.0943951f;
// A quaternion holds half the angle, so a turn of 2/3 pi about z gives sin(pi / 3) in z and cos(pi
// / 3) = 0.5 in w.
BoneTransform WrinkleA() { return Bone(0.5f, 0.25f, -0.75f, {0, 0, std::sin(kTurn / 2), std::cos(kTurn / 2)}); }
BoneTransform WrinkleB() { return Bone(2.0f, -1.0f, 0.1f); }

// Source and cut frames are kept equal, so frame 15 of the cut is also frame 15 of the clip's own
// material. The parent is the index of a group in the cut, and -1 means none.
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
    if (!payload.empty()) resource.params = {ZKTest::DemoPayload(payload)};
    return resource;
}

// The fixture builds what a cut-scene character needs: a draw device, a game in play, parameter
// rows and a loaded model listed as a resource. Each test then describes its cut through
// MakeScene.
class DemoCutSceneCharacter : public GameTestSupport::GameTest {
protected:
    // The model data needs a draw device over the headless layer.
    void SetUp() override {
        plat::d3d9::testing::Reset();
        // The allocator and the device must be in place before the game starts and before the
        // loader builds the model data.
        ZKTest::UseGraphicsAllocator(ZKKR::GetDefaultHeap());
        device = ZKTest::MakeDrawDevice(ZKKR::GetDefaultHeap(), ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        loader = std::make_unique<ZKTest::FlverModelLoader>();
        model = loader->Load(Model(), "c2002");
        ASSERT_NE(model, nullptr);
        // The player-bodied rows (the resident 100 and the player 10) and one enemy-bodied row.
        const std::vector<ChrParamRow> players = {Row(100, 100), Row(10, 100)};
        const std::vector<ChrParamRow> enemies = {Row(2002, 0)};
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(players)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable(enemies)));
        for (zk_int32 id : {100, 10, 2002}) {
            characters->GetResourceList()->AddEntry(id, 1, 1, id, nullptr, 0, 0, false);
            // One loaded model serves all three ids. Setting it by hand spares the test any
            // loading, but the loader must then outlive every character that uses it.
            characters->GetResourceList()->FindEntry(id)->modelData = model;
        }
        animation = animations.animation;
        // One transform per bone in the model's order: the two bones of the rich model, then the
        // wrinkle bones appended by Model().
        animation->pose = {Bone(0, 1, 0), Bone(2, 0, 0), WrinkleA(), WrinkleB()};
        animation->weights.assign(animation->pose.size(), 1.0f);
    }
    void TearDown() override {
        // The order matters. Ending the scene lets its characters go, which needs the manager. The
        // characters must be gone before the loader drops their model, and the device leaves last.
        scene.reset();
        characters->FinalizeAll();
        characters->ClearLists();
        tables.reset();
        loader.reset();
        GameTest::TearDown();
        // The current device is unset before it is dropped, so nothing can still reach it through
        // the global setting.
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }

    // The rich model with the two wrinkle bones and dummy polygon 255 at (1, 2, 3).
    static ZKTest::FlverDescription Model() {
        ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
        // The appended bones get the indices 2 and 3. Linking 1 to 2 here and 2 to 3 below keeps
        // them in the sibling chain under bone 0.
        d.bones[1].nextSibling = 2;
        ZKTest::FlverBoneDesc a;
        a.name = u"shiwa_A";
        a.parent = 0;
        a.nextSibling = 3;
        a.translation[0] = 0.5f;
        a.translation[1] = 0.25f;
        a.translation[2] = -0.75f;
        // Place and turn repeat WrinkleA, so the model at rest agrees with the pose of the
        // animation.
        a.rotation[2] = kTurn;
        ZKTest::FlverBoneDesc b;
        b.name = u"shiwa_B";
        b.parent = 0;
        b.translation[0] = 2.0f;
        b.translation[1] = -1.0f;
        b.translation[2] = 0.1f;
        d.bones.push_back(a);
        d.bones.push_back(b);
        // The dummies of the rich model are removed, so a search for 255 can only find the one
        // added here.
        d.dummies.clear();
        ZKTest::FlverDummyDesc dummy;
        dummy.position[0] = 1;
        dummy.position[1] = 2;
        dummy.position[2] = 3;
        dummy.referenceId = 255;
        d.dummies.push_back(dummy);
        return d;
    }
    // The body value is what separates the player rows, which pass 100, from the enemy row, which
    // passes 0. The other columns are the same for every character.
    static ChrParamRow Row(zk_uint32 id, zk_int32 body) {
        ChrParamRow row(id, ZKTest::kChrMainRowSize);
        row.I32(0, 1).I32(8, body).I32(16, 2).I32(20, -1).I32(32, 4).F32(44, 400.0f);
        return row;
    }
    // A local player whose assembly holds item 777 at equipment slot 6.
    CharacterCtrl* MakeLocalPlayer() {
        // Uses id 10, which has both a row and a resource entry from SetUp. The result may be
        // null, so the caller has to check it.
        PlayerCreateRequest request;
        request.characterId = 10;
        request.chrType = 1;
        CharacterCtrl* player = characters->CreatePlayerCharacter(request);
        if (player != nullptr && player->GetAppearance() != nullptr)
            player->GetAppearance()->GetEquipSet().SetSlotItemById(6, 777, 1);
        return player;
    }

    // One cut named "cut0100" whose group 0 is a character clip (over frames 0-100) animated by
    // group 1's track, followed by the given tracks, each in its own group.
    struct Scene {
        // Resources 0 and 1 are taken by the character and the cut's animation, so a test numbers
        // its own from 2. The same holds for its tracks and groups.
        Scene(const char* character, std::vector<ZKTest::MqbResourceSpec> resources,
              std::vector<ZKTest::MqbTrackSpec> tracks, DemoSkeletalAnimationContainer* animations,
              Bytes clipParams = {}) {
            ZKTest::MqbFileSpec spec;
            spec.resources = {Resource(character, 0, 1), Resource(ZKTest::kCutAnimationResource, 1, 99)};
            for (auto& resource : resources) spec.resources.push_back(resource);
            ZKTest::MqbCutSpec cut;
            cut.name = ZKTest::kCutName;
            cut.word72 = 100;
            // The character's clip names group 1 as its parent, which is how it finds the track of
            // its animation.
            ZKTest::MqbTrackSpec placed = Clip(0, 0, 100, 1);
            if (!clipParams.empty()) placed.params = {ZKTest::DemoPayload(clipParams)};
            cut.tracks = {placed, Clip(1, 0, 100)};
            for (auto& track : tracks) cut.tracks.push_back(track);
            // Group i holds exactly track i. A parent group given to Clip is therefore also the
            // position of that track.
            for (int i = 0; i < static_cast<int>(cut.tracks.size()); ++i) cut.groups.push_back({{i}, {}, -1});
            spec.cuts = {cut};
            file = ZKTest::WriteMqb(spec);
            // The reader is opened on the bytes of the file member, which is declared before it
            // and so is destroyed after it.
            EXPECT_EQ(reader.Open(file.data(), static_cast<zk_uint32>(file.size()), ZKKR::GetDefaultHeap()),
                      MqbReader::OpenResult::kOk);
            evaluator.Init(&reader, 0, nullptr, nullptr);
            controller.Initialize(101000);
            // The context points at members of this very object, so a Scene must not be copied or
            // moved. That is why the fixture keeps it in a unique_ptr.
            context.reader = &reader;
            context.list = &list;
            context.controller = &controller;
            context.cutIndex = &cutIndex;
            context.sceneNumber = 101000;
            context.animations = animations;
        }
        ~Scene() {
            // Ending the dispositions takes the evaluator, which works through the reader, so the
            // reader's tables are released afterwards. When a test has already called EndAll, this
            // is a second call.
            list.EndAll(evaluator);
            reader.ReleaseTables();
        }
        Bytes file;
        MqbReader reader;
        MqbCutEvaluator evaluator;
        DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
        DemoTimeLineList list{ZKKR::GetDefaultHeap()};
        DemoTimeLineContext context;
        // Shared with the context by address, so a test can move to another cut after the list has
        // been built.
        zk_int32 cutIndex = 0;
    };
    Scene& MakeScene(const char* character, std::vector<ZKTest::MqbResourceSpec> resources = {},
                     std::vector<ZKTest::MqbTrackSpec> tracks = {}, Bytes clipParams = {}) {
        // The new scene is complete before the old one is destroyed by the assignment. Building
        // the list comes last, when only the new scene is left.
        scene = std::make_unique<Scene>(character, std::move(resources), std::move(tracks), &animations, clipParams);
        EXPECT_TRUE(scene->list.Build(scene->evaluator, &scene->context));
        return *scene;
    }
    // Checks the type before the cast. Null therefore means either that the group has no character
    // or that it is of another kind.
    DemoCharacterCtrl* CharacterOf(zk_int32 index) {
        CharacterCtrlBase* character = scene->list.GetCharacter(index);
        return character != nullptr && character->GetChrType() == DemoCharacterCtrl::kChrType
                   ? static_cast<DemoCharacterCtrl*>(character)
                   : nullptr;
    }

    ZKGR::ZKDrawDevice* device = nullptr;
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<ZKTest::FlverModelLoader> loader;
    AppFlverModelData* model = nullptr;
    ScriptedSkeletalAnimation* animation = nullptr;
    ZKTest::ScriptedSceneAnimations animations;
    std::unique_ptr<Scene> scene;
};

TEST_F(DemoCutSceneCharacter, TheCharacterPlaysTheScenesAnimationFromItsFrameAndTakesTheCutsLook) {
    Scene& cut = MakeScene("c2002");
    // The level below is stored for cut 0 while the scene plays cut 1, so the character can only
    // get it by carrying over from the earlier cut.
    cut.cutIndex = 1;
    cut.controller.SetValue(2002, 0.75f, 0);  // the level a mineralization left in cut 0
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    DemoCharacterCtrl* character = CharacterOf(0);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(cut.list.GetModelKind(0), 1);
    // The number is the one in the resource name "c2002", which is also the id of the enemy row
    // and of the resource entry.
    EXPECT_EQ(cut.list.GetModelNumber(0), 2002);
    ASSERT_FALSE(animations.asked.empty());
    EXPECT_EQ(animations.asked.back(), ZKTest::kCutAnimationId);
    ASSERT_NE(character->GetPlayingId(), DemoCharacterCtrl::kNoPlay);
    // Started at 15 / 30 s; the immediate steps advance nothing.
    EXPECT_FLOAT_EQ(character->GetAnimationPlayer()->GetTime(character->GetPlayingId()), 0.5f);
    CharacterModelCtrl* look = character->GetCharacterModelCtrl();
    EXPECT_EQ(look->drawValue, DemoTimeLineSkeleton::kDrawValue);
    EXPECT_FLOAT_EQ(look->mineralization, 0.75f);
    EXPECT_EQ(look->mineralizationUpdate, 0);
    // The wrinkle bytes from the two bones: A's y, -z, x, its turn, B's y, -z, x.
    const zk_uint8 wrinkles[7] = {64, 191, 128, 170, 0, 0, 255};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(look->wrinkleWeights[i], wrinkles[i]) << i;

    // The same character later in the cut is kept, not made again.
    cut.list.UpdateAll(cut.evaluator, 16.0f);
    EXPECT_EQ(CharacterOf(0), character);
}

TEST_F(DemoCutSceneCharacter, ACharacterWhoseAnimationTheSceneLacksIsLetGo) {
    // The container now offers animation 5 only, while the cut still asks for its own id.
    animations.id = 5;
    Scene& cut = MakeScene("c2002");
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    EXPECT_EQ(cut.list.GetCharacter(0), nullptr);
    EXPECT_EQ(cut.list.GetModelNumber(0), 2002);  // not asked for again in this cut
    // The count is compared before and after the next update, which shows that the kept model
    // number stops a second attempt in this cut.
    const size_t asked = animations.asked.size();
    cut.list.UpdateAll(cut.evaluator, 16.0f);
    EXPECT_EQ(animations.asked.size(), asked);
}

TEST_F(DemoCutSceneCharacter, AModelFadeRunsThroughItsClipAndEndsBeforeTheCharacterGoes) {
    // A fade out over frames 0-30 and a fade in over frames 50-60, both on the character.
    Scene& cut = MakeScene("c2002", {Resource("fadeOut", 2, 18, Bytes{1, 0, 0, 0}), Resource("fadeIn", 3, 18, Bytes(4, 0))},
                           {Clip(2, 0, 30, 0), Clip(3, 50, 10, 0)});
    cut.list.UpdateAll(cut.evaluator, 0.0f);  // the character is made after the fade took its step
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    DemoCharacterCtrl* character = CharacterOf(0);
    ASSERT_NE(character, nullptr);
    // The reference is still read after EndAll. That works because the character is only marked
    // for deletion there and not destroyed at once.
    const AppFlverModelCtrl& look = character->GetCharacterModelCtrl()->GetModel();
    // Frame 15 is halfway through the 30 frames of the fade out, so the opacity is 1 - 15 / 30 =
    // 0.5.
    EXPECT_FLOAT_EQ(look.colour.w, 0.5f);
    EXPECT_EQ(look.fadeSwitch, 1);
    cut.list.UpdateAll(cut.evaluator, 40.0f);
    // Frame 40 lies between the two clips. The fade out leaves the character invisible with its
    // switch off, and it stays so until the fade in starts.
    EXPECT_FLOAT_EQ(look.colour.w, 0.0f);
    EXPECT_EQ(look.fadeSwitch, 0);
    cut.list.UpdateAll(cut.evaluator, 52.5f);
    // The fade in has run 2.5 of its 10 frames: (52.5 - 50) / 10 = 0.25.
    EXPECT_FLOAT_EQ(look.colour.w, 0.25f);
    EXPECT_EQ(look.fadeSwitch, 1);

    // Ending the cut mid-clip: the fade leaves (opacity 1, switch off) while its parent still
    // has its character, and only then is the character let go.
    cut.list.EndAll(cut.evaluator);
    EXPECT_FLOAT_EQ(look.colour.w, 1.0f);
    EXPECT_EQ(look.fadeSwitch, 0);
    EXPECT_TRUE(character->IsDeleteRequested());
}

TEST_F(DemoCutSceneCharacter, AMineralizationClipSetsTheCharactersLevelAndCarriesItOn) {
    // Level 2 to 3 over frames 10-20 on the character.
    Scene& cut = MakeScene("c2002", {Resource("stone", 2, 14, Bytes{2, 0, 3, 0, 0, 0, 0, 0})}, {Clip(2, 10, 10, 0)});
    // Frame 5 comes before the clip, so the character exists by the time the mineralization takes
    // its first step.
    cut.list.UpdateAll(cut.evaluator, 5.0f);
    DemoCharacterCtrl* character = CharacterOf(0);
    ASSERT_NE(character, nullptr);
    CharacterModelCtrl* look = character->GetCharacterModelCtrl();
    // Set by hand, so that the 0 expected below must have been written by the clip's step.
    look->mineralizationUpdate = 1;
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    EXPECT_EQ(look->mineralizationUpdate, 0);
    // Halfway between frames 10 and 20 the level is 2 + (3 - 2) * 0.5 = 2.5. At frame 30 the clip
    // is over and its end level of 3 remains.
    EXPECT_FLOAT_EQ(look->mineralization, 2.5f);
    cut.list.UpdateAll(cut.evaluator, 30.0f);
    EXPECT_FLOAT_EQ(look->mineralization, 3.0f);
    // The clip ran in cut 0 and the value is asked for cut 1, so the level is passed on to the
    // cuts that follow.
    EXPECT_FLOAT_EQ(cut.controller.GetValue(2002, 1), 3.0f);
}

TEST_F(DemoCutSceneCharacter, TheCameraFocusesOnTheCharactersDummyPolygon255) {
    // Group 2: the camera at (0, 0, -4), unturned.
    ZKTest::MqbTrackSpec camera = Clip(2, 0, 100);
    // Element 3 of the key is moved to -4, which places the camera. The measured offset to the
    // dummy polygon therefore has z + 4 in it.
    camera.transformKeys[0].f[3] = -4.0f;
    ASSERT_TRUE(game->GetCameraManager()->GetIngameCamera() != nullptr ||
                game->GetCameraManager()->CreateOperator(CameraManager::kIngameSlot));
    Scene& cut = MakeScene("c2002", {Resource("camera", 2, 3)}, {camera});
    const IngameCameraOperator* ingame = game->GetCameraManager()->GetIngameCamera();
    // The camera's first step (in Begin) found nothing to measure.
    EXPECT_FLOAT_EQ(ingame->demo.GetFocusDistance(), DemoTimeLineCamera::kDefaultFocus);
    cut.list.UpdateAll(cut.evaluator, 15.0f);  // the character (group 0) is made before the camera steps
    DemoCharacterCtrl* character = CharacterOf(0);
    ASSERT_NE(character, nullptr);
    DummyPolyMatrixQuery query;
    // An empty query would leave no usable position, and the expected distance below would then
    // mean nothing.
    ASSERT_FALSE(character->FindDummyPoly(&query, 255)->IsEmpty());
    const Vector4 q = query.GetPosition();
    Matrix44 view;
    // Even an unturned camera key looks along a direction that is turned a quarter about x, so the
    // expected forward axis is row 2 of that rotation.
    MatrixFromEulerAngles({1.5707963f, 0.0f, 0.0f, 0.0f}, &view);
    const Vector4 f = view.row[2];
    const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    // The focus is the distance along the view direction, not the straight distance: the offset
    // from camera to dummy is projected on the forward axis, and its sign is dropped.
    const float expected = std::fabs((f.x * q.x + f.y * q.y + f.z * (q.z + 4.0f)) / length);
    // If the expected value happened to equal the default, the last check would pass without any
    // measuring.
    EXPECT_NE(expected, DemoTimeLineCamera::kDefaultFocus);
    EXPECT_NEAR(ingame->demo.GetFocusDistance(), expected, 1e-4f);
}

TEST_F(DemoCutSceneCharacter, ThePlayersDoubleWearsTheCutScenesItemAndThePlayerKeepsItsOwn) {
    // The double is made from the local player, so the player must exist before the scene is
    // updated.
    CharacterCtrl* player = MakeLocalPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetAppearance(), nullptr);
    EquipSet& worn = player->GetAppearance()->GetEquipSet();
    struct Case {
        // The first two bytes select the outcome: 0, 2 puts item B in slot 1, and 1, 1 puts item A
        // in slot 0.
        Bytes params;
        zk_int32 slot;
        zk_int32 item;
    };
    const Case cases[] = {
        {{0, 2, 0, 0}, 1, DemoTimeLineSkeleton::kPlayerItemB},
        {{1, 1, 0, 0}, 0, DemoTimeLineSkeleton::kPlayerItemA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Read anew for each case, before the scene is made, so any trace the double leaves on the
        // player's own equipment is noticed.
        const zk_int32 before = worn.GetMirrorId(c.slot);
        Scene& cut = MakeScene("c0100", {}, {}, c.params);
        cut.list.UpdateAll(cut.evaluator, 15.0f);
        DemoCharacterCtrl* twin = CharacterOf(0);
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(twin->GetAppearance(), nullptr);
        // The live player keeps what it wears.
        EXPECT_EQ(worn.GetMirrorId(c.slot), before);
        // The double copies what the player wears, the cut-scene's item with it.
        EXPECT_EQ(twin->GetAppearance()->GetEquipSet().GetMirrorId(6), 777);
        EXPECT_EQ(twin->GetAppearance()->GetEquipSet().GetMirrorId(c.slot), c.item);
        // With either of these parameter sets the double shows its weapon, unlike the set 2, 1 at
        // the end of the test.
        EXPECT_EQ(twin->GetCharacterModelCtrl()->weaponDisplay[0], 255);
        cut.list.EndAll(cut.evaluator);
        EXPECT_EQ(worn.GetMirrorId(c.slot), before);
        // EndAll only asks for the double's deletion. Handling the requests here keeps the double
        // of one case from living on into the next.
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }

    // Parameters 2, 1: no equipment change, and the double shows no weapon.
    Scene& cut = MakeScene("c0100", {}, {}, Bytes{2, 1, 0, 0});
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    DemoCharacterCtrl* twin = CharacterOf(0);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetCharacterModelCtrl()->weaponDisplay[0], 0);
    EXPECT_EQ(twin->GetCharacterModelCtrl()->weaponDisplay[1], 0);
}

TEST_F(DemoCutSceneCharacter, WithoutALocalPlayerThereIsNoDouble) {
    Scene& cut = MakeScene("c0100", {}, {}, Bytes{0, 2, 0, 0});
    cut.list.UpdateAll(cut.evaluator, 15.0f);
    EXPECT_EQ(cut.list.GetCharacter(0), nullptr);
    // The number from the name "c0100" is recorded even though no character could be made, as with
    // a character whose animation is not found.
    EXPECT_EQ(cut.list.GetModelNumber(0), 100);
}

}  // namespace DemoCutSceneCharacterTest
