/*
 * Runs the application's effect system from Start through Tick to Stop and checks the effects,
 * hosts, sampler states, lights and sound output it hands out. Start alone does not bring up the
 * effect library: the manager appears with the first Tick, so tests that make effects step once
 * beforehand. Handles to effects are emptied before Stop. The graphics configuration, the draw
 * device and the device caps are process-wide, and the tests that set them put them back before
 * their locals go out of scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"
#include "Title/Source/Game/Sfx/RaveloSfxFlverModelRenderer.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "SfxFramework/Source/Adapter/SfxFxSoundOutput.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/StandIns/SfxEffectTestSupport.h"

namespace RaveloSfxSystemTest {

using namespace SfxEffectTestSupport;

TEST(RaveloSfxSystem, EffectsAtAMatrixAreLibraryInstancesOfTheirIdAtItsPlacement) {
    ZKTest::ScopedOneStateEffects unheldIds;
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    FX4CG::FXCGSfxCtrl held;
    // Before Start there is no manager to make an effect in, so the call fails and must leave the
    // handle as it was, empty.
    EXPECT_FALSE(effects.CreateSfxAtMatrix(&held, 5, Matrix44::Identity(), 0, 255, false)) << "not started";
    EXPECT_TRUE(held.IsEmpty());
    effects.Start(SfxSystemStartRecord{});
    EXPECT_FALSE(effects.IsEffectLibraryStarted()) << "no manager before the first step";
    effects.Tick();
    ASSERT_TRUE(effects.IsEffectLibraryStarted());
    Matrix44 at = Matrix44::Identity();
    // Row 3 is the translation. Its y of 2 is read back below from the instance's own matrix,
    // which shows that the placement reached the effect.
    at.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    // The 2 after the matrix comes back below as the category of the effect's root.
    ASSERT_TRUE(effects.CreateSfxAtMatrix(&held, 5, at, 2, 4, false));
    FFX::FXEffectInstance* first = held.GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EffectIdOf(first), 5);
    EXPECT_FLOAT_EQ(MatrixOf(first).row[3].y, 2.0f);
    EXPECT_EQ(SfxRootOf(first)->GetCategory(), 2u);
    EXPECT_TRUE(held.IsEmitting());
    // The switch byte is the callers' to check: the system makes effects regardless.
    effects.SetSwitchByte(0);
    // A null handle is allowed: the effect is made all the same, and it can then only be found
    // among the system's live effects by its id, 6.
    EXPECT_TRUE(effects.CreateSfxAtMatrix(nullptr, 6, at, 0, 255, false));
    EXPECT_EQ(LiveEffectsOf(&effects, 6), 1);
    // The handle is emptied while the system still runs, so it refers to no instance once Stop has
    // cleared them.
    held = FX4CG::FXCGSfxCtrl();
    effects.Stop();
    // Effect 6 had no handle to end it, so an empty list shows that Stop itself ends what is left.
    EXPECT_TRUE(LiveEffects(&effects).empty());
}

TEST(RaveloSfxSystem, EffectsNothingEndsFillTheManagerUntilCreationFailsWithAnEmptyHandle) {
    ZKTest::ScopedOneStateEffects unheldIds;
    // The game's effect heap size.
    ZKTest::SharedBufferHeap heap(0x440000);
    RaveloSfxSystem effects(heap.get());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    const Matrix44 at = Matrix44::Identity();
    zk_int32 made = 0;
    // One handle serves every creation, so each success replaces the instance it referred to while
    // the earlier effects live on. The limit of 100000 only keeps the loop finite should creation
    // never fail.
    FX4CG::FXCGSfxCtrl handle;
    while (made < 100000 && effects.CreateSfxAtMatrix(&handle, 7, at, 2, 4, false)) ++made;
    // At least one success is needed, or a system that could make nothing at all would pass as a
    // full one.
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 100000) << "the manager's room is bounded";
    // The failed call must clear the handle; otherwise it would still refer to the last effect
    // that was made.
    EXPECT_TRUE(handle.IsEmpty());
    // Room comes back once effects go.
    DeleteEveryEffect(&effects);
    EXPECT_TRUE(effects.CreateSfxAtMatrix(&handle, 7, at, 2, 4, false));
    handle = FX4CG::FXCGSfxCtrl();
    effects.Stop();
}

TEST(RaveloSfxSystem, TheEffectLibrarysBasicActionHandlerTakesTheEffectsActions) {
    ZKTest::ScopedOneStateEffects unheldIds;
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    FX4CG::FXCGSfxCtrl made;
    ASSERT_TRUE(effects.CreateSfxAtMatrix(&made, 6, Matrix44::Identity(), 2, 4, false));
    FFX::FXEffectInstance* effect = made.GetInstance();
    ASSERT_NE(effect, nullptr);
    // The action takes no parameters here, so an empty list is passed rather than a null one.
    FFX::FXParamList none;
    // Action 5 queues the effect for deletion.
    EXPECT_EQ(effect->GetDeleteLink(), 0u);
    effects.GetEffectManager()->DispatchAction(effect, 5, &none);
    // The dispatch only links the effect into the queue. The instance still exists, which is why
    // its link can be read here.
    EXPECT_NE(effect->GetDeleteLink(), 0u);
    made = FX4CG::FXCGSfxCtrl();
    effects.Stop();
}

TEST(RaveloSfxSystem, AnEffectIdNoBinderHoldsMakesNoEffectAndLeavesTheHandleEmpty) {
    // Removes the one-state effects that the tests above rely on, so that ids 5 and 6 have no
    // definition to be made from.
    ZKTest::RemoveOneStateEffects();
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    // With the library running, the failures below come from the unknown id and not from a system
    // that is still without a manager.
    ASSERT_TRUE(effects.IsEffectLibraryStarted());
    FX4CG::FXCGSfxCtrl held;
    EXPECT_FALSE(effects.CreateSfxAtMatrix(&held, 5, Matrix44::Identity(), 2, 4, false));
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_FALSE(effects.CreateSfxAtMatrix(nullptr, 6, Matrix44::Identity(), 0, 255, false));
    EXPECT_TRUE(LiveEffects(&effects).empty());
    effects.Stop();
}

}  // namespace RaveloSfxSystemTest

namespace RaveloSfxSystemHooksTest {

TEST(RaveloSfxSystemHooks, TheApplicationAnswersItsSizesEnvironmentAndWindModes) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    EXPECT_EQ(effects.GetDrawEntitySize(), 232);
    // The starting values differ from the expected ones, so each result must have been written by
    // the call: a and b go from 0 to 1, and c from 7 to 0.
    zk_int32 a = 0, b = 0, c = 7;
    Vector4 vector{};
    // False does not mean that the outputs were left alone: the call fills in all of the values
    // checked below and still answers false.
    EXPECT_FALSE(effects.QueryEnvironment(&a, &b, &c, &vector));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(vector.w, 1.0f);
    // The mode is not just the low bits of its argument: 0x85 answers 3, while 2 comes back
    // unchanged.
    EXPECT_EQ(RaveloSfxSystem::WindControlMode(0x85), 3);
    EXPECT_EQ(RaveloSfxSystem::WindControlMode(2), 2);
}

TEST(RaveloSfxSystemHooks, ModelAppearancesGetTheApplicationsModelRenderer) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    SfxFlverModelRenderer* renderer = effects.CreateFlverModelRenderer(heap);
    ASSERT_NE(dynamic_cast<RaveloSfxFlverModelRenderer*>(renderer), nullptr);
    EXPECT_EQ(renderer->GetAllocator(), heap);
    // The renderer sits in memory taken from the heap that was passed in, so it is destroyed by
    // hand and its memory then goes back to that same heap. A plain delete would not return it
    // there.
    renderer->~SfxFlverModelRenderer();
    heap->Free(renderer);
    // Without a heap there is nowhere to build the renderer, and the hook answers null.
    EXPECT_EQ(effects.CreateFlverModelRenderer(nullptr), nullptr);
    // The framework's own system gives the neutral renderer.
    SfxSystem plain(heap);
    renderer = plain.CreateFlverModelRenderer(heap);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(dynamic_cast<RaveloSfxFlverModelRenderer*>(renderer), nullptr);
    renderer->~SfxFlverModelRenderer();
    heap->Free(renderer);
}

TEST(RaveloSfxSystemHooks, TheApplicationsActionHandlerBuildsTheGamesHostsThroughTheSystem) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    effects.Tick();
    // The manager and its adapter are passed to the handler below, so the Tick has to come first.
    ASSERT_NE(effects.GetManager(), nullptr);
    // The handler is made by the system's own hook and owned here. It is declared after the system
    // and is therefore destroyed before it.
    std::unique_ptr<FFX::FXActionHandler> handler(effects.CreateActionHandler(
        nullptr, effects.GetEffectManager(), effects.GetManager()->GetAdapter(), nullptr));
    ASSERT_NE(dynamic_cast<RaveloSfxFxActionHandler*>(handler.get()), nullptr);
    SfxFxDrawEntityHostBuilder* hosts = effects.GetHostBuilder();
    ASSERT_NE(hosts, nullptr);
    // The other two arguments are null, so true shows that the id is one the handler takes; it
    // says nothing about a host having been built.
    for (zk_uint32 id : {SfxFxHostAction::kTracer, SfxFxHostAction::kPointLight, SfxFxHostAction::kDirectionalLight})
        EXPECT_TRUE(handler->HandleAction(&id, nullptr, nullptr)) << id;
    EXPECT_GT(hosts->GetHostSize(SfxFxHostAction::kDirectionalLight), 0u);
    EXPECT_GT(hosts->GetHostSize(SfxFxHostAction::kPointLight), 0u);
    EXPECT_GT(hosts->GetHostSize(SfxFxHostAction::kSpotLight), 0u);
    // The library's extension size has to cover the largest host the builder can make, not just
    // the three kinds measured above.
    EXPECT_GE(FFX::GetExtensionASize(), hosts->GetLargestHostSize());
    effects.Stop();
}

TEST(RaveloSfxSystemHooks, EachStepReadsTheGraphicsConfiguration) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    effects.Start(SfxSystemStartRecord{});
    GraphicsConfig config;
    // The configuration is reached through a global pointer to this local, so the pointer is
    // cleared at the end of the test, before the local is gone.
    SetCurrentGraphicsConfig(&config);
    // Each row pairs three settings with what one step must make of them. Effects quality 1, 2 and
    // 3 give a bias of 0, -5 and -10, and only 3 turns on the scene texture. Water quality counts
    // as high from 3 up, so 3 and 4 give 1 while 2 and 1 give 0. Filtering 2 and 3 select
    // themselves, while 4 is out of range and falls back to selector 0.
    struct Case {
        zk_int32 effects;
        zk_int32 water;
        zk_int32 filtering;
        zk_float32 bias;
        zk_uint8 sceneTexture;
        zk_uint8 highQuality;
        zk_int32 sampler;
    } cases[] = {{1, 3, 0, 0.0f, 0, 1, 0}, {2, 2, 2, -5.0f, 0, 0, 2}, {3, 1, 3, -10.0f, 1, 0, 3}, {3, 4, 4, -10.0f, 1, 1, 0}};
    for (const Case& k : cases) {
        config.effectsQuality = k.effects;
        config.waterSurfaceQuality = k.water;
        config.anisotropicFiltering = k.filtering;
        // The settings are read again in each step, so a change made between two steps takes
        // effect with the next one and needs no restart.
        effects.Tick();
        EXPECT_EQ(effects.GetViewRecord().distanceBias, k.bias) << k.effects;
        EXPECT_EQ(effects.GetSceneTextureByte(), k.sceneTexture) << k.effects;
        EXPECT_EQ(effects.GetViewRecord().highQuality, k.highQuality) << k.water;
        EXPECT_EQ(effects.GetSamplerSelector(), k.sampler) << k.filtering;
    }
    SetCurrentGraphicsConfig(nullptr);
}

// The four sampler states come from the sampler-state table after the framework's set-up: linear
// filtering with one sample, then anisotropic minification with at most 2, 4 and 8 samples as far
// as the device allows (16 and 2 here). The selector picks the handle GetSamplerState answers;
// Finalize lets go of all four.
TEST(RaveloSfxSystemHooks, SamplerStatesFollowTheDevicesAnisotropyAndTheSelector) {
    // The set-up goes in order: allocator, device, current device, then the table. The end of the
    // test undoes it the other way round, so the table is released while its device still exists.
    ZKTest::UseGraphicsAllocator(GetSystemHeapAllocator());
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(GetSystemHeapAllocator(), ZKTest::SmallWindowedParams());
    ASSERT_NE(device, nullptr);
    ZKGR::SetCurrentDrawDevice(device);
    SamplerStateTable table;
    ASSERT_TRUE(table.Init(GetSystemHeapAllocator()));
    // The expected counts are 2, 4 and 8, each cut to the device's limit: a limit of 16 leaves
    // them as they are, and a limit of 2 turns all three into 2.
    struct Case {
        DWORD limit;
        zk_uint32 samples[3];
    } cases[] = {{16, {2, 4, 8}}, {2, {2, 2, 2}}};
    for (const Case& k : cases) {
        // The caps must be in place before Start, because the four sampler states are made there
        // and their sample counts depend on the limit.
        D3DCAPS9 caps = plat::d3d9::testing::DefaultCaps();
        caps.MaxAnisotropy = k.limit;
        plat::d3d9::testing::SetCaps(caps);
        RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
        // The table is handed over before Start too, since the states are taken from it during the
        // start.
        effects.SetSamplerStateTable(&table);
        EXPECT_EQ(effects.GetSamplerStateCount(), 0) << "none before the start";
        effects.Start(SfxSystemStartRecord{});
        ASSERT_EQ(effects.GetSamplerStateCount(), 4) << k.limit;
        const SamplerStateDesc* plain = effects.GetSamplerStateHandle(0);
        // The plain and the anisotropic descriptions differ in this word by one bit, 0x00100000.
        EXPECT_EQ(plain->words[2], 0x252400D0u);
        // The sample count starts at bit 20 of this word, so one sample reads 0x100000 and eight
        // would read 0x800000.
        EXPECT_EQ(plain->words[3], 0x100000u);
        for (zk_int32 i = 1; i < 4; ++i) {
            const SamplerStateDesc* handle = effects.GetSamplerStateHandle(i);
            EXPECT_EQ(handle->words[2], 0x253400D0u) << "anisotropic minification";
            EXPECT_EQ(handle->words[3], k.samples[i - 1] << 20) << k.limit << " " << i;
            // The three words are combined with OR, so the result is 0 only if each of them is 0.
            EXPECT_EQ(handle->words[0] | handle->words[1] | handle->words[4], 0u);
        }
        GraphicsConfig config;
        SetCurrentGraphicsConfig(&config);
        // The values 0 and 4 come after 3, so the selector has to move back to handle 0 and cannot
        // pass just by never having changed.
        for (zk_int32 filtering : {1, 2, 3, 0, 4}) {
            config.anisotropicFiltering = filtering;
            effects.Tick();
            // GetSamplerState answers the address of a handle and not the handle itself, hence the
            // extra level of pointer.
            const auto* chosen = static_cast<const SamplerStateDesc* const*>(effects.GetSamplerState());
            EXPECT_EQ(*chosen, effects.GetSamplerStateHandle(filtering <= 3 ? filtering : 0)) << filtering;
        }
        SetCurrentGraphicsConfig(nullptr);
        effects.Finalize();
        EXPECT_EQ(effects.GetSamplerStateCount(), 0);
        // After Finalize the address can still be read, but the handle stored there is null.
        EXPECT_EQ(*static_cast<const SamplerStateDesc* const*>(effects.GetSamplerState()), nullptr);
    }
    // The four are the plain state and those with 2, 4 and 8 samples. The second pass asks only
    // for one and two samples, which the table already holds.
    EXPECT_EQ(table.GetCount(), 4) << "each description once: the limit of 2 asks for none the limit of 16 did not";
    // The caps belong to the whole process, so the defaults are put back for the tests that
    // follow.
    plat::d3d9::testing::SetCaps(plat::d3d9::testing::DefaultCaps());
    table.Release();
    // The device stops being the current one before it is dropped, so the global pointer never
    // refers to a device that is gone.
    ZKGR::SetCurrentDrawDevice(nullptr);
    ZKTest::DropDrawDevice(device);
    ZKTest::UseGraphicsAllocator(nullptr);
}

TEST(RaveloSfxSystemHooks, EffectLightsAreListedAttachedAndReleasedInTheSceneList) {
    GXLightManager scene(ZKKR::GetDefaultHeap());
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    EXPECT_EQ(effects.CreatePointLight(), nullptr) << "no scene list in the tests' graphics";
    // Lights can be made only once the system has a scene list to enter them in.
    effects.SetSceneLights(&scene);
    GXLightBase* point = effects.CreatePointLight();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetLightType(), GXLightBase::kTypePoint);
    EXPECT_EQ(point->color1.x, 0.0f);
    EXPECT_EQ(point->color2.w, 1.0f);
    GXLightBase* spot = effects.CreateSpotLight();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetLightType(), GXLightBase::kTypeSpot);
    ASSERT_EQ(scene.GetLightCount(), 2u);
    // The caller keeps a reference, as the hosts do.
    point->AddRef();
    spot->AddRef();
    // Detaching takes the light off the list and drops the list's reference, so the remaining
    // count of 1 is the reference added above. Without that one the light would not outlive the
    // call.
    effects.AttachLight(point, false);
    EXPECT_EQ(scene.GetLightCount(), 1u);
    EXPECT_EQ(point->GetRefCount(), 1);
    // Attaching again puts the same light back on the list, which brings the count of lights to 2.
    effects.AttachLight(point, true);
    EXPECT_EQ(scene.GetLightCount(), 2u);
    // Released at once, whether the fade is 0, negative or not a number.
    effects.ReleaseSpotLight(spot, 0.0f);
    EXPECT_EQ(scene.GetLightCount(), 1u);
    // No fade holds on to the spot light after a release with a time of 0, so only the test's own
    // reference is left for the Unref below.
    EXPECT_EQ(spot->GetRefCount(), 1);
    spot->Unref();
    // A null light is ignored even with a positive time, and no fade is queued for it.
    effects.ReleaseLight(nullptr, 1.0f);
    EXPECT_EQ(effects.GetFadingLightCount(), 0u);
    effects.SetSceneLights(nullptr);
}

TEST(RaveloSfxSystemHooks, AReleasedLightDimsOverItsFadeAndLeavesTheSceneWhenItEnds) {
    GXLightManager scene(ZKKR::GetDefaultHeap());
    // The pointer is declared outside the block so that the light's reference count can still be
    // read after the system has been destroyed.
    GXLightBase* light = nullptr;
    {
        RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
        effects.Start(SfxSystemStartRecord{});
        effects.SetSceneLights(&scene);
        light = effects.CreatePointLight();
        ASSERT_NE(light, nullptr);
        // This reference plays the host's part and keeps the light readable after the scene and
        // the fade have let go of it.
        light->AddRef();
        light->color1 = Vector4{2.0f, 4.0f, 6.0f, 8.0f};
        light->color2 = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
        effects.ReleaseLight(light, 0.5f);
        // The host drops its reference; the fade keeps the light alive and listed.
        EXPECT_EQ(light->GetRefCount(), 3);
        // A step dims by the time that had passed before it. With a fade of 0.5 the first step of
        // 0.25 still gives 1 - 0 / 0.5 = 1, and the second gives 1 - 0.25 / 0.5 = 0.5. A color1.y
        // of 4 thus reads 4 and then 2.
        const zk_float32 shares[] = {1.0f, 0.5f};
        for (zk_float32 share : shares) {
            effects.Step(0.25f);
            EXPECT_FLOAT_EQ(light->color1.y, 4.0f * share);
            EXPECT_FLOAT_EQ(light->color2.x, share);
            EXPECT_EQ(scene.GetLightCount(), 1u);
        }
        // The third step finds the whole 0.5 used up, so the light leaves the list and both the
        // list and the fade drop their references.
        effects.Step(0.25f);
        EXPECT_EQ(scene.GetLightCount(), 0u);
        EXPECT_EQ(effects.GetFadingLightCount(), 0u);
        EXPECT_EQ(light->GetRefCount(), 1);
        // A fade still running when the system goes ends with it.
        effects.AttachLight(light, true);
        effects.ReleaseLight(light, 10.0f);
        EXPECT_EQ(effects.GetFadingLightCount(), 1u);
        effects.Stop();
    }
    // Checked after the block, when the system has been both stopped and destroyed: the unfinished
    // fade of 10 must leave neither a listed light nor a reference behind.
    EXPECT_EQ(scene.GetLightCount(), 0u);
    EXPECT_EQ(light->GetRefCount(), 1);
    light->Unref();
}

TEST(RaveloSfxSystemHooks, TheSystemInstallsTheGamesSoundOutputWhichPlaysNothingWithoutSound) {
    // The test depends on there being no sound playback, since that is what makes StartSound
    // answer 0 below.
    ASSERT_EQ(Sound::GetSoundPlayback(), nullptr);
    {
        RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
        // The output is installed by the system's constructor, so no Start is needed to find it.
        SfxFxSoundOutput* output = SfxFxSoundOutput::GetInstalled();
        ASSERT_NE(dynamic_cast<RaveloSfxSoundOutput*>(output), nullptr);
        FFX::FXSoundActionRecord record;
        record.sound = 1000;
        // An answer of 0 means that no sound was started.
        EXPECT_EQ(output->StartSound(record, Vector4{0.0f, 0.0f, 0.0f, 1.0f}), 0u);
        // Commands for a cue that cannot be playing reach nothing.
        output->SetSoundPosition(Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 0x100000001ull);
        output->PauseSound(0x100000001ull);
        output->ResumeSound(0x100000001ull);
        output->StopSound(0x100000001ull);
    }
    // The system's destructor takes its output out again, so no pointer to it is left installed.
    EXPECT_EQ(SfxFxSoundOutput::GetInstalled(), nullptr);
}

}  // namespace RaveloSfxSystemHooksTest
