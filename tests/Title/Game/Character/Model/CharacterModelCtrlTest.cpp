/*
 * Drives a character's model controller through its fades, its binding to loaded model data, its
 * flag words, its drawing and its colour sets. The controller asks an installed game object for
 * values such as the colour id, state index, level of detail and visibility, so the tests script
 * that object and then step the controller with a time in seconds. The fade tests need no model
 * data. The binding tests load a model through a recording graphics device and follow its render
 * item into a scene layer and out again. The game object is shared state outside the controller,
 * so it has to stay installed for as long as a test depends on its answers.
 */
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FlverModelLoader.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Game/Character/Model/ChrModelLodCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

namespace CharacterModelCtrlTest {

// The game values the controller reads, as a test sets them; counts the visibility tests.
class ScriptedGame : public CharacterModelGame {
public:
    zk_int32 GetColourId(const CharacterCtrlBase*) override { return colourId; }
    zk_int32 GetModelStateIndex(const CharacterCtrlBase*) override { return stateIndex; }
    zk_int32 GetLodLevel(const CharacterCtrlBase*) override { return lodLevel; }
    // Only index 3 has an environment, so a test can tell a change of state from the null that the
    // starting index 0 gives.
    const IblCubeRecord* GetStateEnvironment(zk_int32 index) override {
        return index == 3 ? &environment : nullptr;
    }
    SGLayer* GetSceneLayer() override { return layer; }
    bool IsBoxVisible(GXDrawCommandList*, const Vector4&, const Vector4&) override {
        // Counted before the answer is given, so calls that find the box hidden count too.
        ++visibilityTests;
        return visible;
    }
    zk_int32 colourId = -1;
    zk_int32 stateIndex = 0;
    zk_int32 lodLevel = 1;
    IblCubeRecord environment;
    SGLayer* layer = nullptr;
    bool visible = true;
    zk_int32 visibilityTests = 0;
};

// Installs the game for a scope. It must be declared after the game it points to: destruction runs
// in reverse order, so the pointer is cleared before the game goes. The destructor sets null and
// does not restore an earlier game, so these scopes do not nest.
class Installed {
public:
    explicit Installed(CharacterModelGame* game) { SetCharacterModelGame(game); }
    ~Installed() { SetCharacterModelGame(nullptr); }
};

void Step(CharacterModelCtrl& model, zk_float32 dt) {
    model.Update(&dt);
}

// The fades need no model data.
class ModelFade : public ::testing::Test {
protected:
    // The alpha of 0.8 becomes the opacity a full fade in reaches, so expected opacities below are
    // 0.8 times the share shown.
    void SetUp() override { model.SetColour({1.0f, 1.0f, 1.0f, 0.8f}); }
    zk_float32 Opacity() const { return model.GetModel().colour.w; }

    CharacterCtrlBase owner{nullptr, 1, 1};
    CharacterModelCtrl model{&owner};
};

// Reversing a fade keeps the share already shown and rescales it to the new duration. After 0.5 s
// of a 2 s fade out, 1.5 / 2 = 0.75 is shown, giving 0.75 * 0.8 = 0.6. A 1 s fade in from there
// has only 0.25 s to run. Half of that brings the share to 0.875 and the opacity to 0.7.
TEST_F(ModelFade, AReversedFadeContinuesFromTheOpacityReached) {
    model.StartFade(2.0f, 1, 0);
    EXPECT_FLOAT_EQ(Opacity(), 0.8f);  // the start runs one step of 0 s
    Step(model, 0.5f);
    EXPECT_FLOAT_EQ(Opacity(), 0.6f);
    model.StartFade(1.0f, 0, 0);
    EXPECT_FLOAT_EQ(Opacity(), 0.6f);  // 0.75 x maxOpacity
    EXPECT_FLOAT_EQ(model.GetFadeRemaining(), 0.25f);
    Step(model, 0.125f);
    EXPECT_FLOAT_EQ(Opacity(), 0.7f);
    Step(model, 0.125f);
    EXPECT_FLOAT_EQ(Opacity(), 0.8f);
    EXPECT_FALSE(model.IsFading());
    EXPECT_FLOAT_EQ(model.GetModel().GetDrawParams().colourMultiplier.w, 0.8f);

    // The same direction again keeps the share left.
    model.StartFade(2.0f, 1, 0);
    Step(model, 1.0f);
    // Half of the 2 s fade out is left, so the new 4 s fade out starts with 2 s to run and the
    // opacity stays at 0.5 * 0.8 = 0.4.
    model.StartFade(4.0f, 1, 0);
    EXPECT_FLOAT_EQ(model.GetFadeRemaining(), 2.0f);
    EXPECT_FLOAT_EQ(Opacity(), 0.4f);
}

// The third argument of StartFade asks for hiding. With it set, drawing goes off as soon as the
// fade starts, in either direction, and only the end of a fade in turns it on again.
TEST_F(ModelFade, HidingWhenFadedKeepsTheModelOffUntilAFadeInEnds) {
    model.StartFade(1.0f, 0, 1);
    EXPECT_EQ(model.GetModel().drawEnabled, 0);
    Step(model, 0.5f);
    EXPECT_EQ(model.GetModel().drawEnabled, 0);
    Step(model, 0.5f);
    EXPECT_EQ(model.GetModel().drawEnabled, 1);

    model.StartFade(1.0f, 1, 1);
    EXPECT_EQ(model.GetModel().drawEnabled, 0);
    // A step longer than the fade ends it at exactly zero opacity and does not run past it.
    Step(model, 2.0f);
    EXPECT_EQ(model.GetModel().drawEnabled, 0);
    EXPECT_TRUE(model.IsInvisible());
    EXPECT_FLOAT_EQ(Opacity(), 0.0f);

    // Without hiding the model stays drawn through a fade out.
    model.StartFade(1.0f, 0, 0);
    Step(model, 1.0f);
    model.StartFade(1.0f, 1, 0);
    Step(model, 1.0f);
    EXPECT_EQ(model.GetModel().drawEnabled, 1);
}

TEST_F(ModelFade, FadesWithoutAPositiveDurationAreIgnored) {
    for (zk_float32 duration : {0.0f, -1.0f}) {
        // Hiding is asked for here as well, so an ignored fade must leave the draw switch alone as
        // much as the opacity.
        EXPECT_EQ(model.StartFade(duration, 1, 1), 0);
        EXPECT_FALSE(model.IsFading());
        EXPECT_FLOAT_EQ(Opacity(), 0.8f);
        EXPECT_EQ(model.GetModel().drawEnabled, 1);
    }
    // A negative duration is ignored, but zero is not: it still starts a parameter fade, as the
    // next test shows.
    model.StartParameterFade(-0.5f, 1);
    EXPECT_EQ(model.GetParameterRemaining(), 0.0f);
}

// Mode 0 runs the parameter from 0.0 up to 1.1, mode 1 runs it back down, and another mode, here
// 7, writes 0.0. A quarter of the way through a 1 s fade the share left is 0.75, so mode 0 gives
// 1.1 - 0.825 = 0.275 and mode 1 gives 0.825.
TEST_F(ModelFade, TheParameterFadeRunsByModeAndAZeroDurationStillSteps) {
    struct Case {
        zk_float32 duration;
        zk_int32 mode;
        zk_float32 step;
        zk_float32 expected;
    };
    // From 0.0 to 1.1.
    const Case cases[] = {
        {1.0f, 0, 0.25f, 1.1f + (0.0f - 1.1f) * 0.75f},
        {1.0f, 1, 0.25f, 0.0f + 1.1f * 0.75f},
        {1.0f, 7, 0.25f, 0.0f},
        {1.0f, 0, 2.0f, 1.1f},
        {1.0f, 1, 2.0f, 0.0f},
        // Treated as 0.001 s, with no duration to divide by.
        {0.0f, 0, 0.0001f, 1.1f},
        {0.0f, 1, 0.0001f, 0.0f},
    };
    for (const Case& c : cases) {
        CharacterModelCtrl fresh(&owner);
        // The value starts well outside the range of the fade, so a step that wrote nothing would
        // not pass for an expected 0.0.
        fresh.GetModel().parameterValue = -5.0f;
        fresh.StartParameterFade(c.duration, c.mode);
        // Time remains even for a zero duration; without it the next update would have no fade to
        // step and the end value would never be written.
        EXPECT_GT(fresh.GetParameterRemaining(), 0.0f);
        Step(fresh, c.step);
        EXPECT_FLOAT_EQ(fresh.GetModel().parameterValue, c.expected) << c.duration << " " << c.mode;
    }
    // Once done the value is left alone.
    CharacterModelCtrl done(&owner);
    done.StartParameterFade(0.0f, 0);
    Step(done, 0.1f);
    // The 0.1 s step has used up the short fade, so a value set from outside must now survive
    // later updates.
    done.GetModel().parameterValue = 9.0f;
    Step(done, 0.1f);
    EXPECT_EQ(done.GetModel().parameterValue, 9.0f);
}

TEST_F(ModelFade, TheModelStateIndexCrossFadesOnChangeOnly) {
    ScriptedGame game;
    Installed installed(&game);
    // The environment is handed over through the cube fade, so that is switched on before the
    // state index changes.
    model.GetModel().SetCubeEnvFadeEnabled(true);
    Step(model, 0.0f);
    EXPECT_EQ(model.GetModel().GetCubeEnv(), nullptr);
    // Index 0 had no environment. The change to 3 is noticed at the next update, and even a step
    // of 0 s is enough to make the new environment current.
    game.stateIndex = 3;
    Step(model, 0.0f);
    EXPECT_EQ(model.GetModel().GetCubeEnv(), &game.environment);
    // Each update hands the level of detail the owner's matrix, level and the bounds.
    EXPECT_EQ(model.GetLod().GetUpdateCount(), 2u);
    EXPECT_EQ(model.GetLod().GetWorldCentre().w, 1.0f);
    EXPECT_EQ(model.GetLod().GetLevel(), game.lodLevel);
}

// The controller over model data loaded through the recording device.
class ModelBinding : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // The loader is made after the device is up and dropped in TearDown before the device
        // goes, since the models are loaded through that device.
        loader = std::make_unique<ZKTest::FlverModelLoader>();
        game.layer = &layer;
    }
    void TearDown() override {
        loader.reset();
        GraphicsDeviceTest::TearDown();
    }
    AppFlverModelData* Load(const ZKTest::FlverDescription& description) { return loader->Load(description); }

    std::unique_ptr<ZKTest::FlverModelLoader> loader;
    SGLayerFlat layer{nullptr};
    ScriptedGame game;
    // Kept below the layer and the game so that the game is uninstalled first, while both still
    // exist.
    Installed installed{&game};
    CharacterCtrlBase owner{nullptr, 1, 1};
};

TEST_F(ModelBinding, InitialisationPlacesTheModelInTheSceneGraph) {
    CharacterModelCtrl model(&owner);
    // Model data that holds no loaded model is refused, and no render item is left behind by the
    // failed attempt.
    AppFlverModelData unloaded(nullptr);
    EXPECT_FALSE(model.Initialize(&unloaded, Matrix44::Identity()));
    EXPECT_EQ(model.GetRenderItem(), nullptr);

    AppFlverModelData* data = Load(ZKTest::MakeRichFlver());
    ASSERT_NE(data, nullptr);
    // The colour is set before Initialize, and its alpha of 0.5 is still the maximum opacity once
    // the model is bound.
    model.SetColour({1.0f, 1.0f, 1.0f, 0.5f});
    Matrix44 placement = Matrix44::Identity();
    placement.row[3] = Vector4{4.0f, 0.0f, -2.0f, 1.0f};
    ASSERT_TRUE(model.Initialize(data, placement));
    EXPECT_EQ(model.GetMaxOpacity(), 0.5f);
    EXPECT_EQ(model.GetModel().GetWorldMatrix().row[3].x, 4.0f);
    // This raw pointer is used again after the controller has let go of the item, which is why the
    // test takes a reference of its own further down.
    TSGRenderItem<CharacterModelCtrl>* item = model.GetRenderItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOwner(), &model);
    EXPECT_EQ(item->GetRefCount(), 2);  // the controller's and the layer's
    EXPECT_EQ(item->GetLayer(), &layer);
    // A new item starts with the four low pass bits set (15) and bit 3 alone in its draw mask (8).
    EXPECT_EQ(item->GetPassFlags(), 15u);
    EXPECT_EQ(item->GetDrawMask(), 8u);
    EXPECT_FALSE(item->GetBounds().IsEmpty());
    // The level of detail is set up on the box's centre and follows the owner's matrix (the
    // base character's identity), its level and the model's bounds.
    ChrModelLodCtrl& lod = model.GetLod();
    EXPECT_EQ(lod.GetOwner(), &owner);
    const AppModelBox& local = model.GetModel().GetLocalBox();
    EXPECT_FLOAT_EQ(lod.GetCentre().y, (local.minimum.y + local.maximum.y) * 0.5f);
    // The level is read from the game during an update, so changing it here has no effect until
    // the call below. With an identity owner matrix the world centre must equal the local one.
    game.lodLevel = 2;
    const zk_float32 dt = 0.0f;
    model.Update(&dt);
    EXPECT_EQ(lod.GetLevel(), 2);
    EXPECT_FLOAT_EQ(lod.GetWorldCentre().y, lod.GetCentre().y);
    EXPECT_FALSE(lod.GetBounds().IsEmpty());

    // The item leaves the layer with the controller.
    item->AddRef();
    // Letting go clears the item's owner and its layer, so a holder of another reference can no
    // longer reach the controller through it. The reference added above keeps the item alive for
    // these reads.
    model.ReleaseRenderItem();
    EXPECT_EQ(model.GetRenderItem(), nullptr);
    EXPECT_EQ(item->GetOwner(), nullptr);
    EXPECT_EQ(item->GetLayer(), nullptr);
    // Zero shows that this was the last reference: the controller and the layer have both given up
    // theirs.
    EXPECT_EQ(item->Release(), 0);
    model.ReleaseRenderItem();  // twice is harmless
    // Release goes further than dropping the render item: it also unbinds the model data and
    // clears the owner from the level of detail.
    model.Release();
    EXPECT_EQ(model.GetModel().GetModelData(), nullptr);
    EXPECT_EQ(lod.GetOwner(), nullptr);
}

TEST_F(ModelBinding, TheInGameCharactersControllerBindsLoadedModelDataAndStandsWithout) {
    // Without model data: not bound, no render item, no model object, pose or draw data to read,
    // and the placement is kept for the character's reads.
    CharacterModelCtrl bare(&owner);
    Matrix44 placed = Matrix44::Identity();
    placed.row[3] = {2.0f, 0.0f, 3.0f, 1.0f};
    // Initialize returns false for null data yet has already stored the placement, so a caller
    // that gets false can still read the world matrix.
    EXPECT_FALSE(bare.Initialize(nullptr, placed));
    EXPECT_EQ(bare.GetWorldMatrix().row[3].z, 3.0f);
    EXPECT_EQ(bare.GetRenderItem(), nullptr);
    EXPECT_EQ(bare.GetBoundModel(), nullptr);
    EXPECT_EQ(bare.GetPoseBuffer(), nullptr);
    EXPECT_EQ(bare.GetDrawModel(), nullptr);

    // Bound: the character reads the controller's own model, its pose and its draw data.
    CharacterModelCtrl bound(&owner);
    ASSERT_TRUE(bound.Initialize(Load(ZKTest::MakeRichFlver()), Matrix44::Identity()));
    ASSERT_NE(bound.GetRenderItem(), nullptr);
    EXPECT_EQ(bound.GetRenderItem()->GetLayer(), &layer);
    AppFlverModelCtrl& own = bound.CharacterModelCtrl::GetModel();
    EXPECT_EQ(bound.GetBoundModel(), &own);
    EXPECT_EQ(bound.GetPoseBuffer(), &own.GetPose());
    EXPECT_EQ(bound.GetDrawModel(), &own);
    DummyPolyMatrixQuery query;
    // MakeRichFlver is called afresh here and for the count below, so the test depends on it
    // describing the same dummy polygons each time.
    const zk_int32 dummyId = ZKTest::MakeRichFlver().dummies.at(0).referenceId;
    EXPECT_TRUE(bound.FindDummyPoly(query, dummyId, Matrix44::Identity()));
    EXPECT_TRUE(bound.GetDummyPoly(query, 0, Matrix44::Identity()));
    ModelDummyPolyAllCollector collected(ZKKR::GetDefaultHeap());
    // An id of -1 collects the dummy polygons of every id, which is why the count must equal the
    // whole list.
    bound.CollectDummyPolys(-1, &collected, Matrix44::Identity());
    EXPECT_EQ(collected.GetCount(), ZKTest::MakeRichFlver().dummies.size());
    bound.ReleaseRenderItem();
    EXPECT_EQ(bound.GetRenderItem(), nullptr);
}

// Bit 1 (value 2) is the visible bit. Hiding takes it out of the words handed on for drawing: 7
// becomes 5, and 15 becomes 13, while 13 has the bit clear already and does not change. The word
// set by the caller is stored apart from the one in use, so the bit can come back when the model
// shows again.
TEST_F(ModelBinding, AFadedOutModelClearsTheVisibleBitOfBothFlagWords) {
    CharacterModelCtrl model(&owner);
    ASSERT_TRUE(model.Initialize(Load(ZKTest::MakeRichFlver()), Matrix44::Identity()));
    model.SetModelFlags(13);
    model.SetRenderItemFlags(7);
    EXPECT_EQ(model.GetModel().ownerDrawFlags, 13u);
    EXPECT_EQ(model.GetModel().ownerDrawMask, 8u);
    model.StartFade(1.0f, 1, 0);
    // The limit is 0.01 and includes that value, so a model counts as hidden slightly before its
    // opacity reaches zero.
    Step(model, 0.98f);
    EXPECT_FALSE(model.IsHidden());  // 0.02 left
    Step(model, 0.01f);
    EXPECT_TRUE(model.IsHidden());  // 0.01: at the threshold
    EXPECT_EQ(model.GetRenderItem()->GetPassFlags(), 5u);
    EXPECT_EQ(model.GetModel().ownerDrawFlags, 13u);  // bit 1 was clear already
    EXPECT_EQ(model.GetRenderItemFlags(), 7);         // the stored word keeps its bits
    // The fade in starts from the 0.01 still shown, so 0.5 s later about half is visible and the
    // full 7 is back on the item.
    model.StartFade(1.0f, 0, 0);
    Step(model, 0.5f);
    EXPECT_FALSE(model.IsHidden());
    EXPECT_EQ(model.GetRenderItem()->GetPassFlags(), 7u);

    model.SetModelFlags(15);
    // About half is shown at this point, so this 0.5 s fade out has only about 0.25 s to run and
    // the step below ends it.
    model.StartFade(0.5f, 1, 0);
    Step(model, 0.5f);
    EXPECT_EQ(model.GetModel().ownerDrawFlags, 13u);
}

// The result of Draw tells whether the model's box is visible, not whether it was drawn: with
// drawOff set it still returns true. The visibility test runs on each call, switched off or not,
// which is why three calls count three tests.
TEST_F(ModelBinding, TheRenderItemDrawsOnlyAVisibleModelThatIsSwitchedOn) {
    CharacterModelCtrl model(&owner);
    ASSERT_TRUE(model.Initialize(Load(ZKTest::MakeRichFlver()), Matrix44::Identity()));
    EXPECT_TRUE(model.Draw(static_cast<GXDrawCommandList*>(nullptr)));
    model.drawOff = 1;
    EXPECT_TRUE(model.Draw(static_cast<GXDrawCommandList*>(nullptr)));
    game.visible = false;
    model.drawOff = 0;
    EXPECT_FALSE(model.Draw(static_cast<GXDrawCommandList*>(nullptr)));
    EXPECT_EQ(game.visibilityTests, 3);
    // The render item calls back while it knows the controller.
    model.GetRenderItem()->Render(nullptr);
    // The fourth test can only have come through the render item, which shows that its Render
    // reaches the controller.
    EXPECT_EQ(game.visibilityTests, 4);
}

class ModelColourSet : public EntityHandleTestSupport::HandleWorldTest {};

// A row holds 16 entries of 12 bytes, 192 in all, so entry 5 starts at byte 60. An entry is three
// runs of four bytes, and colour i takes byte i of each run beneath a fixed top byte of 0xFF.
// Colour 0 joins 0x10, 0x20 and 0x30 into 0xFF102030.
TEST_F(ModelColourSet, AnEntryGivesFourPackedColours) {
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    ZKTest::ChrParamRow row(77, 192);
    for (zk_uint32 i = 0; i < 4; ++i) {
        row.U8(5 * 12 + i, static_cast<zk_uint8>(0x10 + i));
        row.U8(5 * 12 + 4 + i, static_cast<zk_uint8>(0x20 + i));
        row.U8(5 * 12 + 8 + i, static_cast<zk_uint8>(0x30 + i));
    }
    ASSERT_TRUE(tables.Install(ChrParamSlot::EnemyColorParam, ZKTest::WriteChrParamTable({row})));
    ScriptedGame game;
    Installed installed(&game);
    CharacterCtrlBase owner(nullptr, 1, 1);
    CharacterModelCtrl model(&owner);
    // A new model's colours are all ones, so any write by a call that should be refused would show
    // up against this.
    const std::vector<zk_uint32> untouched(4, 0xFFFFFFFFu);
    // Copies the four colours anew on each call, so every comparison sees the state after the
    // latest SetColourSet.
    auto colours = [&] {
        return std::vector<zk_uint32>(model.GetModel().colourSet, model.GetModel().colourSet + 4);
    };

    model.SetColourSet(5);  // no colour id: no row
    EXPECT_EQ(colours(), untouched);
    game.colourId = 77;
    // 16 is one past the last entry and -1 lies below the first; both leave the colours as they
    // were although a row now exists.
    model.SetColourSet(16);
    model.SetColourSet(-1);
    EXPECT_EQ(colours(), untouched);
    model.SetColourSet(5);
    EXPECT_EQ(colours(), (std::vector<zk_uint32>{0xFF102030u, 0xFF112131u, 0xFF122232u, 0xFF132333u}));
    model.SetColourSet(15);  // the last entry, all zero here
    EXPECT_EQ(colours(), (std::vector<zk_uint32>(4, 0xFF000000u)));
}

}  // namespace CharacterModelCtrlTest
