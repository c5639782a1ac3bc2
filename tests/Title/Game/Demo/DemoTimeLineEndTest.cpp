// Tracks over real cut-scene characters: a skeleton track makes and holds its character, a clip
// still running when the cut ends is left while that character is still held (whichever group comes
// first), and the camera focuses at the character's focus point.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DemoSceneAnimations.h"
#include "Fixtures/DemoSceneFixture.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Demo/DemoTimeLineBase.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/Demo/MqbReader.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

namespace DemoTimeLineEndTest {

using ZKTest::Bytes;
using ZKTest::ChrParamRow;

class DemoTrackCharacterTest : public GameTestSupport::GameTest {
protected:
    // Cut-scene characters carry models, whose data needs a draw device over the headless layer.
    void SetUp() override {
        plat::d3d9::testing::Reset();
        ZKTest::UseGraphicsAllocator(ZKKR::GetDefaultHeap());
        device = ZKTest::MakeDrawDevice(ZKKR::GetDefaultHeap(), ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        loader = std::make_unique<ZKTest::FlverModelLoader>();
        // Its first dummy polygon is the focus point (id 255) at (0, 4, 4).
        ZKTest::FlverDescription flver = ZKTest::MakeRichFlver();
        flver.dummies[0].referenceId = 255;
        flver.dummies[0].position[0] = 0.0f;
        flver.dummies[0].position[1] = 4.0f;
        flver.dummies[0].position[2] = 4.0f;
        model = loader->Load(flver, "c2002");
        ASSERT_NE(model, nullptr);
        // Character 2002: an enemy-table row of the plain kind, with its model.
        ChrParamRow row(2002, ZKTest::kChrMainRowSize);
        row.I32(0, 1).I32(8, 0).I32(16, 2).I32(20, -1).I32(32, 4).F32(44, 400.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable({})));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({row})));
        characters->GetResourceList()->AddEntry(2002, 1, 1, 2002, nullptr, 0, 0, false);
        characters->GetResourceList()->FindEntry(2002)->modelData = model;
    }
    void TearDown() override {
        characters->FinalizeAll();
        characters->ClearLists();
        tables.reset();
        loader.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }

    ZKGR::ZKDrawDevice* device = nullptr;
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<ZKTest::FlverModelLoader> loader;
    AppFlverModelData* model = nullptr;
    // A cut-scene character stays only while the scene holds its clip's animation.
    ZKTest::ScriptedSceneAnimations animations;
};

ZKTest::MqbTrackSpec Clip(zk_int32 resource, zk_int32 start, zk_int32 length, zk_int32 parent) {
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

TEST_F(DemoTrackCharacterTest, ACharacterTrackMakesItsCharacterAndAFadeOnItEndsBeforeTheCharacterGoes) {
    // Group 0 fades in its parent, group 1's character 2002 (placed by group 2's track), over 30
    // frames; the cut ends at frame 10, while the fade still runs.
    ZKTest::MqbFileSpec spec;
    spec.version = 148;
    spec.resources = {Resource("fade", 0, 18, Bytes(4, 0)), Resource("c2002", 1, 1), Resource(ZKTest::kCutAnimationResource, 2, 99)};
    ZKTest::MqbCutSpec cutSpec;
    cutSpec.name = ZKTest::kCutName;
    cutSpec.start = 0;
    cutSpec.word72 = 100;
    cutSpec.tracks = {Clip(0, 0, 30, 1), Clip(1, 0, 100, 2), Clip(2, 0, 100, -1)};
    for (int i = 0; i < 3; ++i) cutSpec.groups.push_back({{i}, {}, -1});
    spec.cuts = {cutSpec};
    Bytes file = ZKTest::WriteMqb(spec);
    MqbReader reader;
    ASSERT_EQ(reader.Open(file.data(), static_cast<zk_uint32>(file.size()), ZKKR::GetDefaultHeap()),
              MqbReader::OpenResult::kOk);
    MqbCutEvaluator evaluator;
    evaluator.Init(&reader, 0, nullptr, nullptr);
    DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
    controller.Initialize(101000);
    DemoTimeLineList list{ZKKR::GetDefaultHeap()};
    zk_int32 cutIndex = 0;
    DemoTimeLineContext context;
    context.reader = &reader;
    context.list = &list;
    context.controller = &controller;
    context.cutIndex = &cutIndex;
    context.sceneNumber = 101000;
    context.animations = &animations;
    context.playbackFlag = 1;
    context.playbackOption = 9;

    ASSERT_TRUE(list.Build(evaluator, &context));
    list.UpdateAll(evaluator, 0.0f);
    list.UpdateAll(evaluator, 10.0f);
    ASSERT_EQ(list.GetModelKind(1), 1);
    CharacterCtrlBase* character = list.GetCharacter(1);
    ASSERT_NE(character, nullptr);
    // Made with the playback's flag and option: the option is its ground group key.
    ASSERT_NE(dynamic_cast<DemoCharacterCtrl*>(character), nullptr);
    EXPECT_EQ(static_cast<DemoCharacterCtrl*>(character)->GetGroundGroupKey(), 9);
    ASSERT_NE(character->GetCharacterModelCtrl(), nullptr);
    const AppFlverModelCtrl& drawn = character->GetCharacterModelCtrl()->GetModel();
    EXPECT_NEAR(drawn.colour.w, 10.0f / 30.0f, 1e-5f);
    EXPECT_EQ(drawn.fadeSwitch, 1);

    // The fade's end reaches the character (fully shown, switch off) before the skeleton track
    // lets the character go.
    list.EndAll(evaluator);
    EXPECT_FLOAT_EQ(drawn.colour.w, 1.0f);
    EXPECT_EQ(drawn.fadeSwitch, 0);
    EXPECT_TRUE(character->IsDeleteRequested());
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    reader.ReleaseTables();
}

TEST_F(DemoTrackCharacterTest, TheCameraFocusesAtACharactersFocusPoint) {
    // Group 0 is the camera at the origin, group 1 character 2002 placed by group 2's track; no
    // focus clip, so every measurable entry is searched.
    ZKTest::MqbFileSpec spec;
    spec.version = 148;
    spec.resources = {Resource("camera", 0, 3), Resource("c2002", 1, 1), Resource(ZKTest::kCutAnimationResource, 2, 99)};
    ZKTest::MqbCutSpec cutSpec;
    cutSpec.name = ZKTest::kCutName;
    cutSpec.start = 0;
    cutSpec.word72 = 100;
    cutSpec.tracks = {Clip(0, 0, 100, -1), Clip(1, 0, 100, 2), Clip(2, 0, 100, -1)};
    for (int i = 0; i < 3; ++i) cutSpec.groups.push_back({{i}, {}, -1});
    spec.cuts = {cutSpec};
    Bytes file = ZKTest::WriteMqb(spec);
    MqbReader reader;
    ASSERT_EQ(reader.Open(file.data(), static_cast<zk_uint32>(file.size()), ZKKR::GetDefaultHeap()),
              MqbReader::OpenResult::kOk);
    MqbCutEvaluator evaluator;
    evaluator.Init(&reader, 0, nullptr, nullptr);
    DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
    controller.Initialize(101000);
    DemoTimeLineList list{ZKKR::GetDefaultHeap()};
    zk_int32 cutIndex = 0;
    DemoTimeLineContext context;
    context.reader = &reader;
    context.list = &list;
    context.controller = &controller;
    context.cutIndex = &cutIndex;
    context.sceneNumber = 101000;
    context.animations = &animations;
    CameraManager* cameras = game->GetCameraManager();
    ASSERT_TRUE(cameras->GetIngameCamera() != nullptr || cameras->CreateOperator(CameraManager::kIngameSlot));
    const IngameCameraOperator* ingame = cameras->GetIngameCamera();
    ASSERT_NE(ingame, nullptr);

    ASSERT_TRUE(list.Build(evaluator, &context));
    list.UpdateAll(evaluator, 0.0f);  // the character is made after the camera's frame
    EXPECT_FLOAT_EQ(ingame->demo.GetFocusDistance(), 10.0f);
    list.UpdateAll(evaluator, 1.0f);
    ASSERT_NE(list.GetCharacter(1), nullptr);
    // The camera looks along a unit axis of the y-z plane: the point is 4 away along it.
    EXPECT_NEAR(ingame->demo.GetFocusDistance(), 4.0f, 1e-4f);
    list.EndAll(evaluator);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    reader.ReleaseTables();
}

TEST_F(DemoTrackCharacterTest, EffectSlotsNamedAfterTheCharacterAreMovedOntoItEveryFrame) {
    ZKTest::MqbFileSpec spec;
    spec.version = 148;
    spec.resources = {Resource("c2002", 0, 1), Resource(ZKTest::kCutAnimationResource, 1, 99)};
    ZKTest::MqbCutSpec cutSpec;
    cutSpec.name = ZKTest::kCutName;
    cutSpec.start = 0;
    cutSpec.word72 = 100;
    cutSpec.tracks = {Clip(0, 0, 100, 1), Clip(1, 0, 100, -1)};
    for (int i = 0; i < 2; ++i) cutSpec.groups.push_back({{i}, {}, -1});
    spec.cuts = {cutSpec};
    Bytes file = ZKTest::WriteMqb(spec);
    MqbReader reader;
    ASSERT_EQ(reader.Open(file.data(), static_cast<zk_uint32>(file.size()), ZKKR::GetDefaultHeap()),
              MqbReader::OpenResult::kOk);
    MqbCutEvaluator evaluator;
    evaluator.Init(&reader, 0, nullptr, nullptr);
    DemoTimeLineController controller{ZKKR::GetDefaultHeap()};
    controller.Initialize(101000);
    DemoTimeLineList list{ZKKR::GetDefaultHeap()};
    zk_int32 cutIndex = 0;
    DemoTimeLineContext context;
    context.reader = &reader;
    context.list = &list;
    context.controller = &controller;
    context.cutIndex = &cutIndex;
    context.sceneNumber = 101000;
    context.animations = &animations;
    ASSERT_TRUE(controller.StartSlotAt(5, 0xFFFF, 3, u"C2002", &context, Matrix44::Identity(), 0));

    ASSERT_TRUE(list.Build(evaluator, &context));
    list.UpdateAll(evaluator, 0.0f);  // makes the character
    ASSERT_NE(list.GetCharacter(0), nullptr);
    // A new cut begins: the slot survives only when a track of that cut touches it, and the
    // character's track does so in every frame, not only the one that made the character.
    controller.BeginCut(1);
    list.UpdateAll(evaluator, 1.0f);
    controller.ReleaseUntouched();
    EXPECT_TRUE(controller.HasSlot(u"c2002"));
    list.EndAll(evaluator);
    controller.Clear();
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    reader.ReleaseTables();
}

}  // namespace DemoTimeLineEndTest
