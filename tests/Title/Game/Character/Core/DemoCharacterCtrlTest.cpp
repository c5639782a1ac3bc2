/*
 * Builds demo characters over a headless draw device and follows them from bare construction
 * through Initialize, the frame steps and Finalize. The DemoCharacter fixture supplies the device,
 * game world, model loader and parameter tables; DemoCharacterGround adds a loaded map area with
 * bodies a ray can hit. Tests fill a CharacterResourceEntry, initialise a character from it and
 * call UpdateAfterMotion, UpdateEffects and UpdateTransform by hand. UpdateEffects resolves the
 * ground entry and UpdateAfterMotion the navigation part, and both results are then kept. Objects
 * on the test's stack have to be detached from the world before they go.
 */
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Game/Character/Physics/DemoChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Fixtures/ChrAsmLoggingCtrl.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace DemoCharacterCtrlTest {

// Compares x, y and z only, so the w written in an expected value is not checked. The tolerance of
// 1e-5 is a few float steps at the coordinates used here, which stay around 20.
bool Near(const Vector4& a, const Vector4& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// A placement turned a quarter about y, at (10, 0, 20).
Matrix44 Placement() {
    // Points are row vectors, so (x, y, z) goes to x * row 0 + y * row 1 + z * row 2 + row 3.
    // World x is then 10 + z and world z is 20 - x, which is how the expected positions in these
    // tests are found.
    Matrix44 m;
    m.row[0] = Vector4{0, 0, -1, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{1, 0, 0, 0};
    m.row[3] = Vector4{10, 0, 20, 1};
    return m;
}

TEST(DemoCharacterRootMotion, TheDeltaIsAppliedInTheCharactersOwnFrame) {
    BoneTransform delta = BoneTransform::Identity();
    delta.translation = Vector4{0, 0, 1, 0};
    // The delta acts before the placement. Applied in world space instead, the same step would end
    // at (10, 0, 21).
    const Matrix44 moved = DemoCharacterCtrl::ApplyRootDelta(Placement(), delta);
    // One unit along the character's third axis, which points along world x.
    EXPECT_TRUE(Near(moved.row[3], {11, 0, 20, 1}));
    EXPECT_TRUE(Near(moved.row[2], Placement().row[2]));

    // A half turn about y with scale 2 on the first axis.
    BoneTransform turn = BoneTransform::Identity();
    // The quaternion is stored x, y, z, w, so (0, 1, 0, 0) is the half turn: it negates the x and
    // z axes. The first row becomes 2 * (-1, 0, 0), while the unscaled third row keeps length 1.
    turn.rotation = Vector4{0, 1, 0, 0};
    turn.scale = Vector4{2, 1, 1, 0};
    const Matrix44 turned = DemoCharacterCtrl::ApplyRootDelta(Matrix44::Identity(), turn);
    EXPECT_TRUE(Near(turned.row[0], {-2, 0, 0, 0}));
    EXPECT_TRUE(Near(turned.row[2], {0, 0, -1, 0}));
    EXPECT_TRUE(Near(turned.row[3], {0, 0, 0, 1}));
}

TEST(DemoCharacterBare, BeforeInitialisationTheCharacterAnswersFromItsOwnState) {
    CharacterResourceEntry entry;
    // The entry holds no model data and Initialize is not called, so each getter below has to cope
    // with parts that were not built.
    DemoCharacterCtrl character(nullptr, &entry, 3, 9);
    EXPECT_EQ(character.GetPlayingId(), DemoCharacterCtrl::kNoPlay);
    EXPECT_EQ(character.GetGroundGroupKey(), 255);
    EXPECT_EQ(character.GetGroundGroupEntry(), nullptr);
    EXPECT_EQ(std::u16string(character.GetName()), u"");
    EXPECT_EQ(character.GetScaleFactor(), 100.0f);
    EXPECT_FALSE(character.PlayAnimation(0, 1000, 0.0f));
    character.StopAnimation();  // nothing playing: nothing to do
    EXPECT_EQ(character.GetModel(), nullptr);
    EXPECT_EQ(character.GetAnimatedSkeleton(), nullptr);
    EXPECT_EQ(character.GetBonePose(), nullptr);
    character.SetShown(false);  // no model and no assembly: nothing to tell

    character.SetWorldMatrix(Placement());
    Vector4 centre;
    // With no model there is no dummy polygon to ask, so the centre falls back to the translation
    // of the world matrix.
    EXPECT_TRUE(Near(*character.GetCenterPosition(&centre), {10, 0, 20, 1}));
    DummyPolyMatrixQuery query;
    // The query comes back as a usable pointer even without a model; the missing polygon shows
    // only as an empty result.
    EXPECT_TRUE(character.FindDummyPoly(&query, 5)->IsEmpty());

    // A name is text, never a format.
    character.SetName(u"DemoChr_c%s%n");
    EXPECT_EQ(std::u16string(character.GetName()), u"DemoChr_c%s%n");
    // Finalize has to be harmless on a character that was not initialised, and again on one
    // already finalised.
    character.Finalize();
    character.Finalize();
}

// Fixture for characters that own a real model. It extends the handle world, so game, maps and
// characters come from the base, and adds the draw device, the model loader and parameter tables
// made on demand.
class DemoCharacter : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The model data needs a draw device over the headless layer.
    void SetUp() override {
        // Order matters: the graphics allocator is in place before the device is made, and the
        // device is current before the world is set up. TearDown undoes these steps in reverse.
        plat::d3d9::testing::Reset();
        ZKTest::UseGraphicsAllocator(ZKKR::GetDefaultHeap());
        device = ZKTest::MakeDrawDevice(ZKKR::GetDefaultHeap(), ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        HandleWorldTest::SetUp();
        ResetChrStandInControl();
        loader = std::make_unique<ZKTest::FlverModelLoader>();
    }
    void TearDown() override {
        // The table installer was built over the character manager, so it goes first, before the
        // base class takes the world down.
        tables.reset();
        loader.reset();
        ResetChrStandInControl();
        HandleWorldTest::TearDown();
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }
    AppFlverModelData* Load(const ZKTest::FlverDescription& description) {
        return loader->Load(description, "c2000");
    }
    // The rich model with one dummy polygon of the id at (1, 2, 3) in model space.
    static ZKTest::FlverDescription WithDummy(zk_int16 id) {
        // The rich model's own dummy polygons are cleared, so the id passed in is the only one
        // present. Id 5 gives a character a raised centre; the tests pass 6 for a model that lacks
        // polygon 5.
        ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
        d.dummies.clear();
        ZKTest::FlverDummyDesc dummy;
        dummy.position[0] = 1;
        dummy.position[1] = 2;
        dummy.position[2] = 3;
        dummy.referenceId = id;
        d.dummies.push_back(dummy);
        return d;
    }
    void Install(ChrParamSlot slot, const ZKTest::ChrParamRow& row) {
        // The installer is created on first use, so tests without parameters run without one.
        // Installing to the same slot again replaces the table, which the weapon test relies on. A
        // failed ASSERT here leaves only this helper, not the calling test.
        if (!tables) tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable({row})));
    }

    ZKGR::ZKDrawDevice* device = nullptr;
    std::unique_ptr<ZKTest::FlverModelLoader> loader;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(DemoCharacter, InitialisationBuildsTheComponentsAndRaisesTheCentreFromDummyPolygonFive) {
    CharacterResourceEntry entry;
    entry.id = 2000;
    entry.modelData = Load(WithDummy(5));
    ASSERT_NE(entry.modelData, nullptr);
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    // The key 7 is stored as given. Plain Initialize leaves the key at 255, which the last block
    // of this test checks.
    ASSERT_TRUE(character.InitializeWithGroundKey(Placement(), nullptr, 7));
    EXPECT_EQ(character.GetChrType(), 16);
    EXPECT_EQ(character.GetParamId(), 2000);
    EXPECT_EQ(character.GetGroundGroupKey(), 7);
    ASSERT_NE(character.GetCharacterModelCtrl(), nullptr);
    EXPECT_EQ(character.GetModel(), &character.GetCharacterModelCtrl()->GetModel());
    // The skeleton belongs to the shared model data, while the pose belongs to the character's own
    // model instance. Two characters made from one entry therefore share the first but not the
    // second.
    EXPECT_EQ(character.GetAnimatedSkeleton(), entry.modelData->GetFlver(0)->GetSkeleton());
    EXPECT_EQ(character.GetBonePose(), &character.GetModel()->GetPose());
    EXPECT_NE(character.GetAnimationPlayer(), nullptr);
    EXPECT_NE(character.GetBoneDrivers(), nullptr);
    EXPECT_NE(character.GetFullBodySfxCtrl(), nullptr);
    EXPECT_NE(character.GetCullingGroupCtrl(), nullptr);

    // (1, 2, 3) under the placement is (13, 2, 19); raised by 1.5.
    Vector4 centre;
    EXPECT_TRUE(Near(*character.GetRaisedDummyPosition(&centre), {13, 3.5f, 19, 1}));
    EXPECT_TRUE(Near(*character.GetCenterPosition(&centre), {13, 3.5f, 19, 1}));

    // No such animation: the request fails and nothing is playing.
    EXPECT_FALSE(character.PlayAnimation(0, 4321, 0.5f));
    EXPECT_EQ(character.GetPlayingId(), DemoCharacterCtrl::kNoPlay);

    // Malformed bone rules are refused whole; the character still initialises, without drivers.
    const zk_uint8 malformed[3] = {9, 9, 9};
    CharacterResourceEntry ruled;
    ruled.modelData = entry.modelData;
    ruled.boneData = malformed;
    ruled.boneDataSize = sizeof malformed;
    DemoCharacterCtrl withRules(nullptr, &ruled, 3, 1);
    ASSERT_TRUE(withRules.Initialize(Placement(), nullptr));
    EXPECT_EQ(withRules.GetBoneDrivers()->GetDriverCount(), 0u);

    // Without dummy polygon 5 the centre is the plain position.
    CharacterResourceEntry other;
    other.modelData = Load(WithDummy(6));
    DemoCharacterCtrl plain(nullptr, &other, 2, 1);
    ASSERT_TRUE(plain.Initialize(Placement(), nullptr));
    EXPECT_EQ(plain.GetGroundGroupKey(), 255);
    // The 1.5 is added only to a dummy polygon that was found: the fallback stays at y 0, not 1.5.
    EXPECT_TRUE(Near(*plain.GetRaisedDummyPosition(&centre), {10, 0, 20, 1}));
}

TEST_F(DemoCharacter, AFailedStepLeavesWhatWasBuiltForFinalize) {
    // A model that is not loaded fails at the model controller.
    CharacterResourceEntry missing;
    // A default entry carries no model data, so Initialize stops before it reaches the animation
    // player. No explicit Finalize follows; the destructor has to cope with the half-built
    // character.
    DemoCharacterCtrl character(nullptr, &missing, 1, 1);
    EXPECT_FALSE(character.Initialize(Placement(), nullptr));
    EXPECT_EQ(character.GetAnimationPlayer(), nullptr);
}

// The character's heap, refusing the animation player's block.
class NoPlayerHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    NoPlayerHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return size == sizeof(MdlAnimationPlayer) ? nullptr
                                                  : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
};

TEST_F(DemoCharacter, AFailedAnimationPlayerLeavesTheModelAndClothForFinalize) {
    // Cloth resources without cloth services: the cloth control stands but does not simulate.
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    // The test takes its own reference to both resources, because two characters are built from
    // them in turn and they have to outlive the first one.
    auto* clothData = new (heap) HavokClothData(heap);
    auto* clothSetup = new (heap) PXClothModelMappingData(heap);
    clothData->AddRef();
    clothSetup->AddRef();
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    entry.clothData = clothData;
    entry.clothSetupData = clothSetup;
    NoPlayerHeap noPlayer;
    {
        // This character allocates from the refusing heap, so the heap is declared outside the
        // block and outlives it. The checks show the build order: the model and cloth control
        // exist by the time the player fails, and the bone drivers are not reached.
        DemoCharacterCtrl character(&noPlayer, &entry, 1, 1);
        EXPECT_FALSE(character.Initialize(Placement(), nullptr));
        ASSERT_NE(character.GetCharacterModelCtrl(), nullptr);
        ASSERT_NE(character.GetClothCtrl(), nullptr);
        EXPECT_EQ(character.GetClothCtrl()->GetModel(), character.GetModel());
        EXPECT_EQ(character.GetAnimationPlayer(), nullptr);
        EXPECT_EQ(character.GetBoneDrivers(), nullptr);
        character.Finalize();
        EXPECT_EQ(character.GetCharacterModelCtrl(), nullptr);
        EXPECT_EQ(character.GetClothCtrl(), nullptr);
        character.Finalize();  // twice is safe
    }
    // With a player the cloth character initialises whole.
    DemoCharacterCtrl character(heap, &entry, 1, 1);
    EXPECT_TRUE(character.Initialize(Placement(), nullptr));
    EXPECT_NE(character.GetClothCtrl(), nullptr);
    GameFrameRecord frame;
    frame.frameTime = 0.1f;
    // The entry has cloth data but no simulation behind it, so these steps check that a cloth
    // control that does not simulate can still be driven.
    character.UpdateEffects(frame);
    character.UpdateTransform(frame);
    // Finalize comes before the references are dropped, because the character's destructor runs
    // only at the end of the scope, after both DropRef calls.
    character.Finalize();
    ZKUT::DropRef(clothData);
    ZKUT::DropRef(clothSetup);
}

// For selectors 0 to 3 the value acts as two bits: bit 0 clears the second byte and bit 1 the
// first. Selector 2, for example, gives (0, 255) and selector 3 clears both.
TEST_F(DemoCharacter, TheWeaponRowSelectsTheDisplayBytes) {
    struct Case {
        zk_uint8 selector;
        zk_uint8 first;
        zk_uint8 second;
    };
    // 4 and above leave the bytes as they were (255, 255 at construction).
    const Case cases[] = {{0, 255, 255}, {1, 255, 0}, {2, 0, 255}, {3, 0, 0}, {4, 255, 255}, {200, 255, 255}};
    CharacterResourceEntry entry;
    entry.id = 123;
    entry.modelData = Load(WithDummy(5));
    ASSERT_NE(entry.modelData, nullptr);
    // The lookup is a chain: the entry's id 123 finds the character row, its value at 0x4C names
    // weapon row 4500, and byte 0x1E of that row is the selector.
    Install(ChrParamSlot::ChrParam, ZKTest::ChrParamRow(123, ZKTest::kChrMainRowSize).I32(0x4C, 4500));
    for (const Case& c : cases) {
        Install(ChrParamSlot::ChrEquipWeaponParam, ZKTest::ChrParamRow(4500, 0x20).U8(0x1E, c.selector));
        // The bytes are set during Initialize from the table installed at that moment, so each
        // selector needs a new character whose bytes start at 255.
        DemoCharacterCtrl character(nullptr, &entry, 1, 1);
        ASSERT_TRUE(character.Initialize(Placement(), nullptr));
        const zk_uint8* display = character.GetCharacterModelCtrl()->weaponDisplay;
        EXPECT_EQ(display[0], c.first) << int(c.selector);
        EXPECT_EQ(display[1], c.second) << int(c.selector);
    }
    // A weapon row that ends its image before the selector is not read past its end.
    ZKTest::ParamTableDescription cut;
    ZKTest::ParamTableRow last;
    last.id = 4500;
    // The row holds bytes 0 to 0x1D, so the selector at 0x1E would be the first byte past it. Row
    // names are left out so that nothing follows the row in the image, and the assertion on
    // BytesFrom confirms that premise.
    last.data = ZKTest::Bytes(0x1E, 0);
    cut.rows.push_back(last);
    cut.namedRows = false;
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEquipWeaponParam, ZKTest::WriteParamTable(cut).bytes));
    ASSERT_EQ(characters->GetParamTable(ChrParamSlot::ChrEquipWeaponParam)
                  .BytesFrom(characters->GetChrEquipWeaponParam(4500)),
              0x1Eu);
    {
        DemoCharacterCtrl character(nullptr, &entry, 1, 1);
        ASSERT_TRUE(character.Initialize(Placement(), nullptr));
        EXPECT_EQ(character.GetCharacterModelCtrl()->weaponDisplay[0], 255);
        EXPECT_EQ(character.GetCharacterModelCtrl()->weaponDisplay[1], 255);
    }
    // A weapon id of 0 reads no weapon row.
    Install(ChrParamSlot::ChrParam, ZKTest::ChrParamRow(123, ZKTest::kChrMainRowSize).I32(0x4C, 0));
    // Row 0 does exist and its selector 3 would clear both bytes, so a byte still at 255 shows
    // that the row was not consulted.
    Install(ChrParamSlot::ChrEquipWeaponParam, ZKTest::ChrParamRow(0, 0x20).U8(0x1E, 3));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    EXPECT_EQ(character.GetCharacterModelCtrl()->weaponDisplay[1], 255);
}

TEST_F(DemoCharacter, TheFrameStepsDriveTheModelController) {
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    CharacterModelCtrl* model = character.GetCharacterModelCtrl();
    model->SetColour({1, 1, 1, 1});
    // The fade runs from 1 to 0 over one second. Only UpdateTransform advances it: alpha is still
    // 1 after the other two steps, then one frame of 0.25 s brings it to 0.75.
    model->StartFade(1.0f, 1, 0);
    GameFrameRecord frame;
    frame.frameTime = 0.25f;
    character.UpdateAfterMotion(frame);
    character.UpdateEffects(frame);
    // Nothing plays: the world matrix stays.
    Matrix44 world;
    EXPECT_TRUE(Near(character.GetWorldMatrix(&world)->row[3], Placement().row[3]));
    EXPECT_FLOAT_EQ(model->GetModel().colour.w, 1.0f);
    character.UpdateTransform(frame);
    EXPECT_FLOAT_EQ(model->GetModel().colour.w, 0.75f);

    // The navigation component is on the entity; without a navigation graph it finds no part.
    DemoChrNaviGraphLocationComponent* navigation = character.GetNavigation();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(character.FindComponent<DemoChrNaviGraphLocationComponent>(), navigation);
    EXPECT_EQ(character.GetNaviLocationId(), -1);
    // The draw groups go through the weapon control.
    ASSERT_NE(character.GetWeaponCtrl(), nullptr);
    EXPECT_EQ(character.GetWeaponCtrl()->GetCharacter(), &character);
    // The model's own mask is the culling group's: entry 0's group alone.
    EXPECT_EQ(character.GetDrawGroups(), 1u);
    character.SetDrawGroups(0x11, 0x22);
    // The first argument fills the low 32 bits of the mask and the second the high 32 bits: 0x22
    // << 32 | 0x11 is 0x2200000011.
    EXPECT_EQ(character.GetCullingGroupCtrl()->GetMask(ChrEquipWeaponCtrl::kDrawGroupEntry), 0x2200000011ull);
    character.SetShown(false);
    // The flag is the inverse of the shown state: 1 hides the model and 0 shows it.
    EXPECT_EQ(model->drawOff, 1);
    character.SetShown(true);
    EXPECT_EQ(model->drawOff, 0);

    // Before destruction the render item leaves the scene graph.
    ASSERT_NE(model->GetRenderItem(), nullptr);
    // PreDestroy removes the render item but leaves the model controller standing, so the pointer
    // taken earlier is still good for the next check. It must not be used after Finalize, which
    // also takes the navigation component off the entity.
    character.PreDestroy();
    EXPECT_EQ(model->GetRenderItem(), nullptr);
    EXPECT_TRUE(character.IsPreDestroyed());
    character.Finalize();
    EXPECT_EQ(character.FindComponent<DemoChrNaviGraphLocationComponent>(), nullptr);
    EXPECT_EQ(character.GetNavigation(), nullptr);
}

TEST_F(DemoCharacter, TheAssemblyFollowsTheFrameStepsTheEquipmentPassAndTheShownState) {
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    DemoCharacterCtrl character(heap, &entry, 1, 1);
    // The assembly comes from the same heap the character is given, because the character takes it
    // over in Initialize and destroys it. The test must not delete it.
    auto* assembly = new (heap) ChrAsmLoggingCtrl();
    ASSERT_NE(assembly, nullptr);
    ASSERT_TRUE(character.Initialize(Placement(), assembly));
    EXPECT_EQ(character.GetAppearance(), assembly);

    // The call log is global. It is switched on after Initialize, so only calls from the frame
    // steps are recorded, and it is switched off and cleared again before the comparison so that
    // nothing leaks into another test.
    GameCallLog::Clear();
    GameCallLog::SetEnabled(true);
    GameFrameRecord frame;
    frame.frameTime = 0.5f;
    character.UpdateAfterMotion(frame);
    character.UpdateEffects(frame);
    character.UpdateTransform(frame);
    character.EquipmentPass(nullptr);
    std::vector<std::string> steps;
    // Other systems may write to the same log, so only the lines of the assembly are kept. Their
    // order is part of the check, and the number after each call is the frame time passed through.
    for (const std::string& line : GameCallLog::Lines())
        if (line.rfind("ChrAsmCtrl.", 0) == 0) steps.push_back(line);
    GameCallLog::SetEnabled(false);
    GameCallLog::Clear();
    const std::vector<std::string> expected = {"ChrAsmCtrl.Update 0.5",
                                               "ChrAsmCtrl.UpdatePose 0.5", "ChrAsmCtrl.PrepareDraw 0.5",
                                               "ChrAsmCtrl.DrawPreview"};
    EXPECT_EQ(steps, expected);

    character.SetShown(false);
    EXPECT_TRUE(assembly->GetModel()->IsHidden());
    EXPECT_EQ(character.GetCharacterModelCtrl()->drawOff, 1);
    character.SetShown(true);
    EXPECT_FALSE(assembly->GetModel()->IsHidden());
    character.Finalize();  // the assembly goes with the character
    EXPECT_EQ(character.GetAppearance(), nullptr);
}

TEST_F(DemoCharacter, TheFirstAnimationStepFindsTheNearestNavigationPartOnce) {
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    DemoChrNaviGraphLocationComponent* navigation = character.GetNavigation();
    ASSERT_NE(navigation, nullptr);
    // Makes area 9 current for the rest of the test. The component takes its area key from there,
    // and the graph added below has to carry the same area number to be searched.
    const ZKTest::WorldWithCurrentArea current(maps, 9);
    EXPECT_EQ(navigation->GetAreaKey(), NvAreaKey(9));
    // A graph of area 9 under the character's place, (10, 0, 20).
    ZKTest::NgpGridOptions options;
    options.area = 9;
    options.cellsX = options.cellsZ = 4;
    options.origin[0] = 8.0f;
    options.origin[2] = 18.0f;
    const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    NvNaviGraphData* area = NvNaviGraphData::Create(GetSystemHeapAllocator());
    // This reference is the test's own. It keeps the graph alive after the world lets go of it,
    // and the final Unref returning 0 shows that neither the world nor the character still holds
    // one.
    area->AddRef();
    ASSERT_TRUE(area->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    NvNaviGraphWorld* world = game->GetNavigationSystem()->GetGraphWorld();
    ASSERT_TRUE(world->AddGraphData(area));

    GameFrameRecord frame;
    // The graph has to be in the world before this first step, because the search happens here and
    // its result is kept.
    character.UpdateAfterMotion(frame);
    const zk_int32 found = navigation->GetCachedPart();
    // The expected part comes from running the search directly on the graph at the character's
    // position, so the test does not depend on how the grid numbers its triangles.
    EXPECT_EQ(found, NvFindNearestPart(area, Vector4{10.0f, 0.0f, 20.0f, 1.0f}, 20.0f, 0x28, nullptr));
    EXPECT_TRUE(NvIsTriangleId(found));
    EXPECT_EQ(NvAreaKeyOf(found), NvAreaKey(9));
    EXPECT_EQ(character.GetNaviLocationId(), found);
    // Later steps keep the cached part: with the graph gone a new search would find none.
    world->RemoveGraphData(area);
    // A direct search now fails, so a second search in the step below would have overwritten the
    // cached part with -1.
    EXPECT_EQ(navigation->FindNearestPart(), -1);
    character.UpdateAfterMotion(frame);
    EXPECT_EQ(navigation->GetCachedPart(), found);
    character.Finalize();
    EXPECT_EQ(area->Unref(), 0);
}

// On any entity other than a cut-scene character the component knows no place, and without a
// navigation world it finds no part, so the part index is the base's bound part alone.
TEST_F(DemoCharacter, TheNavigationComponentElsewhereReportsTheOriginAndNoArea) {
    CharacterCtrlBase* other = AddCharacter(60);
    ASSERT_NE(other, nullptr);
    const ZKTest::WorldWithCurrentArea current(maps, 9);
    DemoChrNaviGraphLocationComponent location;
    other->AddComponent(&location);
    // The values start at 5 so that the origin has to be written by the call; an untouched vector
    // would fail the checks.
    Vector4 position = {5.0f, 5.0f, 5.0f, 5.0f};
    location.GetPosition(&position);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(position.w, 1.0f);
    // Area 9 is current here too, so the -1 comes from the kind of entity the component sits on,
    // not from a missing area.
    EXPECT_EQ(location.GetAreaKey(), -1);
    EXPECT_EQ(location.FindNearestPart(), -1);
    // The component is a local variable, so it has to be off the entity before this function
    // returns: the character in slot 60 belongs to the world and outlives it.
    other->RemoveComponent(&location, false);

    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    DemoChrNaviGraphLocationComponent* navigation = character.GetNavigation();
    ASSERT_NE(navigation, nullptr);
    navigation->RefreshCachedPart();
    EXPECT_EQ(navigation->GetCachedPart(), -1);
    EXPECT_EQ(navigation->GetPartIndex(), navigation->GetLocationValue());
    character.Finalize();
}

TEST_F(DemoCharacter, APlayRequestStopsTheRunningOneAndStartsAtItsTime) {
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    // The player's source becomes two scripted animations of the model's bones.
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    // Declared after the character, the source is destroyed before it. The player still refers to
    // the source at that point unless Finalize has run, so the call at the end of the test is
    // needed.
    ScriptedAnimationContainer source(heap);
    const zk_uint32 bones = character.GetModel()->GetPose().GetBoneCount();
    for (zk_int32 id : {10, 20}) {
        auto* animation = new (heap) ScriptedSkeletalAnimation();
        // Pose and weights need one element for each bone of the model, here the identity at full
        // weight. The count is taken from the character's own pose so that it matches the skeleton
        // given to Setup.
        animation->pose.assign(bones, BoneTransform::Identity());
        animation->weights.assign(bones, 1.0f);
        animation->duration = 2.0f;
        source.Add(id, animation);
    }
    MdlAnimationPlayer* player = character.GetAnimationPlayer();
    ASSERT_TRUE(
        player->Setup(&source, entry.modelData->GetFlver(0)->GetSkeleton(), nullptr, nullptr, nullptr));

    ASSERT_TRUE(character.PlayAnimation(0, 10, 0.5f));
    // Each successful request yields a new playing id, which names the player's layer. The
    // animation id is separate: this layer plays animation 10 and the next one animation 20.
    const zk_uint32 first = character.GetPlayingId();
    ASSERT_NE(player->FindLayer(first), nullptr);
    EXPECT_FLOAT_EQ(player->GetTime(first), 0.5f);
    ASSERT_TRUE(character.PlayAnimation(0, 20, 0.0f));
    const zk_uint32 second = character.GetPlayingId();
    EXPECT_NE(second, first);
    EXPECT_EQ(player->FindLayer(first), nullptr);
    ASSERT_NE(player->FindLayer(second), nullptr);
    EXPECT_EQ(player->FindLayer(second)->animationId, 20);

    // A request that fails still stops the running one.
    EXPECT_FALSE(character.PlayAnimation(0, 30, 0.0f));
    EXPECT_EQ(player->FindLayer(second), nullptr);
    EXPECT_EQ(character.GetPlayingId(), DemoCharacterCtrl::kNoPlay);
    ASSERT_TRUE(character.PlayAnimation(0, 10, 0.0f));
    character.StopAnimation();
    EXPECT_EQ(character.GetPlayingId(), DemoCharacterCtrl::kNoPlay);
    EXPECT_FALSE(player->HasActiveLayer());
    character.Finalize();  // the player lets go of the source before it goes
}

// A local player standing on a map entity.
class StandingPlayer : public CharacterCtrlBase {
public:
    using CharacterCtrlBase::CharacterCtrlBase;
    GameEntity* GetProxyMapEntity() const override { return standsOn; }
    MapEntity* standsOn = nullptr;
};

// A cube light map that no device backs.
class LightMap : public Texture {
public:
    LightMap() : Texture(kTextureKindCube, nullptr) {}
};

// An area of the map manager's table whose light-map bank the test hands in (not owned).
class BankArea : public MapAreaCtrl {
public:
    void SetBank(MapCubeEnvLightMapBank* bank) { m_parts[static_cast<zk_int32>(MapAreaPart::CubeEnvLightMapBank)] = bank; }
    // The slot is emptied here because the base destructor runs next and would otherwise find a
    // bank that belongs to the test.
    ~BankArea() override { SetBank(nullptr); }
};

// A light-map bank built from a binder whose entries name the group ids.
struct LightMapBank {
    explicit LightMapBank(const std::vector<std::pair<zk_int32, Texture*>>& maps) {
        for (const auto& entry : maps) {
            char name[16];
            // The group id is written as four digits at the end of the name: 4 becomes
            // m10_00__0004, which is 12 characters and fits the buffer.
            std::snprintf(name, sizeof name, "m10_00__%04d", static_cast<int>(entry.first));
            const std::u16string wide(name, name + std::strlen(name));
            binder.AddTexture(wide.c_str(), entry.second);
        }
        // Setup reads the binder, so it comes after the textures have been added.
        bank.Setup(&binder);
    }
    ~LightMapBank() { binder.Clear(); }
    TextureContainer binder{ZKKR::GetDefaultHeap()};
    MapCubeEnvLightMapBank bank{ZKKR::GetDefaultHeap()};
};

// Gives map entities layout parts whose type data holds their standing group: a map piece's first
// 16-bit value, a collision part's (type 3) 24th.
class StandingLayouts {
public:
    ~StandingLayouts() {
        for (MapEntity* entity : m_entities) entity->SetLayoutPartRecord(MsbPartEntry());
    }
    bool Lay(MapEntity* entity, zk_int16 group) {
        const bool collision = entity->GetKind() == MapEntity::kKindCollision;
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"p0000B0", collision ? 3 : 0, 0, 0);
        part.typeData = ZKTest::Bytes(collision ? 0x40 : 0x0C, 0);
        // The index counts 16-bit values, so it is doubled for a byte offset: the 24th value
        // starts at byte 46, within the 0x40 bytes, and the first at byte 0. The value is stored
        // low byte first, so 55 becomes 0x37, 0x00.
        const zk_uint32 at = (collision ? kCollisionStandingGroupIndex : kPieceStandingGroupIndex) * 2;
        part.typeData[at] = static_cast<zk_uint8>(group & 0xFF);
        part.typeData[at + 1] = static_cast<zk_uint8>((group >> 8) & 0xFF);
        ZKTest::MsbLayoutSpec spec;
        spec.parts = {part};
        m_bytes.push_back(std::make_unique<ZKTest::Bytes>(ZKTest::WriteMsb(spec).bytes));
        m_layouts.push_back(std::make_unique<MsbData>(GetSystemHeapAllocator()));
        const ZKTest::Bytes& bytes = *m_bytes.back();
        // When the layout does not load, the entity keeps its old record and the caller gets
        // false.
        if (m_layouts.back()->Load(bytes.data(), static_cast<zk_uint32>(bytes.size())) != kMsbLoaded) return false;
        entity->SetLayoutPartRecord(m_layouts.back()->GetPart(0));
        m_entities.push_back(entity);
        return true;
    }

private:
    std::vector<std::unique_ptr<ZKTest::Bytes>> m_bytes;
    std::vector<std::unique_ptr<MsbData>> m_layouts;
    std::vector<MapEntity*> m_entities;
};

// With a ground key the lookup goes from the local player to the map entity it stands on, from
// there to the area of that entity's block slot, and then to the key in the area's bank. A break
// anywhere in the chain leaves the entry null, and the next UpdateEffects tries again.
TEST_F(DemoCharacter, AGroundKeyIsLookedUpInThePlayersBlockUntilItResolves) {
    LightMap kept, later;
    LightMapBank without({{3, &kept}});
    LightMapBank with({{4, &kept}});
    LightMapBank changed({{4, &later}});
    BankArea area;
    ZKTest::SetMapAreaCtrl(maps, 12, &area);
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.InitializeWithGroundKey(Placement(), nullptr, 4));
    GameFrameRecord frame;
    // The bank already holds key 4 here, so the null result can come only from the missing player.
    area.SetBank(&with.bank);
    character.UpdateEffects(frame);  // no local player: nothing to look in
    EXPECT_EQ(character.GetGroundGroupEntry(), nullptr);

    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    auto* player =
        NewGameObject<StandingPlayer>(heap, "StandingPlayer", heap, 0u, characters->GetNextSerial());
    ASSERT_NE(player, nullptr);
    player->SetChrType(0);
    ASSERT_TRUE(characters->RegisterPlayerSlot(player, characters->FindFreePlayerSlot()));
    ASSERT_EQ(characters->GetPlayer(0), player);
    MapEntity ground;
    ground.SetBlockSlot(12);
    player->standsOn = &ground;
    area.SetBank(&without.bank);
    character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), nullptr) << "the key is missing from the block's bank";
    area.SetBank(&with.bank);
    character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), &kept);
    // This bank has another texture under the same key 4, so a repeated lookup would give that
    // texture instead of the first one.
    area.SetBank(&changed.bank);
    character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), &kept) << "never looked up again once known";
    // The ground entity and the area are local variables while the world outlives them, so the
    // player and the map manager have to let go of both before the test returns.
    player->standsOn = nullptr;
    RemoveCharacter(player);
    ZKTest::SetMapAreaCtrl(maps, 12, nullptr);
}

// A map entity of a loaded area and fixed spheres of it in the physics world; the area's bank
// holds a light map for every entity's standing group.
class DemoCharacterGround : public DemoCharacter {
protected:
    // The base SetUp comes first because it creates the physics world and the map manager used
    // below.
    void SetUp() override {
        DemoCharacter::SetUp();
        bodies.SetWorld(game->GetPhysicsWorld());
        area.buildStep = GameEntityHandle::kAreaLoadedState;
        area.entityTable = &table;
        area.SetBank(&bank.bank);
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        // The area's first entity has a handle with nothing above its low ten bits; the ground is
        // its third.
        MapEntity* entities[3] = {&first, &second, &ground};
        // Each index is also the entity's position in the area's table, and its handle is built
        // from it. Entity 0 in area slot 0 therefore has a handle with nothing but its low ten
        // bits.
        for (zk_int16 i = 0; i < 3; ++i) {
            entities[i]->SetPartType(1);
            entities[i]->SetAreaSlot(0);
            entities[i]->SetIndex(i);
            table.entries.push_back(entities[i]);
        }
        // A map hit is the map-hit table's second entry.
        hit.SetPartType(2);
        hit.SetAreaSlot(0);
        hit.SetIndex(1);
        hits.entries = {&first, &hit};
        area.mapHitTable = &hits;
        unlisted.SetPartType(1);
        unlisted.SetAreaSlot(0);
        unlisted.SetIndex(5);  // beyond the area's table: no handle
        ASSERT_TRUE(layouts.Lay(&hit, 55));
        ASSERT_TRUE(layouts.Lay(&ground, 33));
        // The first and the unlisted entity get groups that the bank does know, 11 and 44. When a
        // ray on them resolves nothing, the cause is the handle and not a missing light map. The
        // second entity is left without a layout on purpose.
        ASSERT_TRUE(layouts.Lay(&first, 11));
        ASSERT_TRUE(layouts.Lay(&unlisted, 44));
    }
    void TearDown() override {
        // The spheres leave the physics world before the base class takes it down, and the area, a
        // member of this fixture, is taken out of the map manager for the same reason.
        ClearBodies();
        if (maps) ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        DemoCharacter::TearDown();
    }
    void AddBody(MapEntity* entity, const Vector4& centreAndRadius, bool seen = true) {
        // The sphere is packed as its centre in x, y, z and its radius in w. With seen set to
        // false it goes on a layer that the ground ray's filter does not meet.
        ASSERT_TRUE(bodies.Add(entity, centreAndRadius, DemoCharacterCtrl::kGroundRayFilter, seen));
    }
    void ClearBodies() { bodies.Clear(); }

    LightMap hitMap, groundMap, firstMap, unlistedMap;
    LightMapBank bank{{{55, &hitMap}, {33, &groundMap}, {11, &firstMap}, {44, &unlistedMap}}};
    BankArea area;
    MapEntityTable table;
    MapEntityTable hits;
    MapEntity hit{nullptr, MapEntity::kKindCollision};
    MapEntity first;
    MapEntity second;
    MapEntity ground;
    MapEntity unlisted;
    // Members are destroyed in reverse order, so the layouts, declared after the entities, reset
    // the records while the entities still exist.
    StandingLayouts layouts;
    MapBodyTestSupport::MapBodies bodies;
};

TEST_F(DemoCharacterGround, TheRayRunsThreeUnitsDownFromTheRaisedDummyOrThePositionUntilItMeetsTheMap) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    struct Case {
        bool dummy;
        bool seen;
        MapEntity* entity;
        Vector4 sphere;
        const Texture* entry;
        const char* what;
    };
    // Dummy polygon 5 lies at (13, 2, 19): the ray runs from y 3.5 to 0.5 there; without it from
    // the position (10, 0, 20) to y -3.
    const Case cases[] = {
        {true, true, &ground, {13, 2.5f, 19, 0.2f}, &groundMap, "above the dummy, below the raised origin"},
        {true, false, &ground, {13, 2.5f, 19, 0.2f}, nullptr, "on a layer the ray's filter does not see"},
        {true, true, &ground, {13, 0.7f, 19, 0.1f}, &groundMap, "near the ray's end"},
        {true, true, &ground, {13, 0.2f, 19, 0.2f}, nullptr, "past the ray's end"},
        {true, true, &ground, {13, 4.0f, 19, 0.2f}, nullptr, "above the origin"},
        {true, true, &ground, {10, 2.5f, 20, 0.2f}, nullptr, "below the position, not the dummy"},
        {true, true, &hit, {13, 2.5f, 19, 0.2f}, &hitMap, "a map hit"},
        {true, true, &unlisted, {13, 2.5f, 19, 0.2f}, nullptr, "an entity without a handle"},
        {true, true, &first, {13, 2.5f, 19, 0.2f}, nullptr, "a handle with only its low ten bits"},
        {true, true, &second, {13, 2.5f, 19, 0.2f}, nullptr, "an entity that names no standing group"},
        {false, true, &ground, {10, -2.0f, 20, 0.2f}, &groundMap, "below the position"},
        {false, true, &ground, {10, -3.5f, 20, 0.2f}, nullptr, "past the end below the position"},
        {false, true, &ground, {13, -1.0f, 19, 0.2f}, nullptr, "off the position's line"},
    };
    CharacterResourceEntry withDummy;
    withDummy.modelData = Load(WithDummy(5));
    CharacterResourceEntry without;
    without.modelData = Load(WithDummy(6));
    GameFrameRecord frame;
    for (const Case& c : cases) {
        ClearBodies();
        AddBody(c.entity, c.sphere, c.seen);
        // A resolved entry is kept for the character's life, so each case needs a new character.
        // Initialize leaves the key at 255, and the entry is then sought by the ray instead of
        // through the player's block.
        DemoCharacterCtrl character(nullptr, c.dummy ? &withDummy : &without, 1, 1);
        ASSERT_TRUE(character.Initialize(Placement(), nullptr));
        character.UpdateEffects(frame);
        EXPECT_EQ(character.GetGroundGroupEntry(), c.entry) << c.what;
    }

    // A miss is cast again the next frame; once resolved the ray is not cast again, so a floor
    // that later lies under the character changes nothing.
    ClearBodies();
    DemoCharacterCtrl character(nullptr, &withDummy, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    character.UpdateEffects(frame);
    character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), nullptr);
    AddBody(&ground, {13, 1.0f, 19, 0.2f});
    character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), &groundMap);
    ClearBodies();
    // The map hit would resolve to another texture, so an unchanged entry shows that no second ray
    // was used.
    AddBody(&hit, {13, 1.0f, 19, 0.2f});
    character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), &groundMap);
}

TEST_F(DemoCharacter, WithNothingBelowTheGroundEntryStaysUnresolved) {
    CharacterResourceEntry entry;
    entry.modelData = Load(WithDummy(5));
    DemoCharacterCtrl character(nullptr, &entry, 1, 1);
    ASSERT_TRUE(character.Initialize(Placement(), nullptr));
    GameFrameRecord frame;
    // Several frames with neither bodies nor a ground key: each repeated miss has to leave the
    // entry null.
    for (int i = 0; i < 3; ++i) character.UpdateEffects(frame);
    EXPECT_EQ(character.GetGroundGroupEntry(), nullptr);
}

}  // namespace DemoCharacterCtrlTest
