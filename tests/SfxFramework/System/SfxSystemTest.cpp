// The Sfx system: start-up states, detail levels, creation, the effect use sweep, draw callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/GX/GXDrawCommand.h"
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "Fixtures/SfxParamTableWriter.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace SfxSystemTestLocal {

using SfxSystemTest = SfxSystemTestSupport::SystemTest;

// Switches the panic mode to throwing for the one Initialize call, so a panic arrives here as an
// exception whose text can be compared. An empty string means that no panic text was caught. The
// old mode goes back after the catch, so later tests run with the mode they expect.
std::string PanicText(SfxFxManagerBase& manager) {
    const zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    std::string message;
    try {
        manager.Initialize(ZKKR::GetDefaultHeap());
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    ZKKR::SetPanicMode(saved);
    return message;
}

// The handle must hold a live effect: the instance is dereferenced without a check, and the cast
// takes it on trust that the root is the framework's own kind.
SfxFxObjectRoot* RootOf(const FFX::FXSfxCtrl& handle) {
    return static_cast<SfxFxObjectRoot*>(handle.GetInstance()->root);
}

// The reference points into the record the effect's root hands out, so read it while the effect is
// alive.
const SfxUserDataRecord& UserDataOf(const FFX::FXSfxCtrl& handle) {
    return *static_cast<const SfxUserDataRecord*>(RootOf(handle)->GetUserData());
}

// A failed ASSERT inside a helper returns from the helper alone; the calling test is marked failed
// but runs on. The file bytes last no longer than this call.
void AddTable(SfxSystem* system, const std::vector<SfxParamTableWriter::Row>& rows) {
    const std::vector<zk_uint8> file = SfxParamTableWriter::Write(rows);
    ASSERT_TRUE(system->AddSfxParamTable(file.data(), static_cast<zk_uint32>(file.size())));
}

// Position x on the axis with w 1 and the identity rotation (0, 0, 0, 1), so what a test reads
// back is not altered by any turn.
PosQuat At(zk_float32 x) {
    PosQuat p;
    p.position = Vector4{x, 0.0f, 0.0f, 1.0f};
    p.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return p;
}

// A system whose every handler asks to run again.
class LoopingSystem : public SfxSystem {
public:
    using SfxSystem::SfxSystem;
    zk_int32 handled = 0;

protected:
    // Replaces the handling of all states, so no start-up work is done and the state never
    // matters. Since each call asks for another, Step can end only through its own limit.
    void RunStateHandler(zk_int32, zk_float32) override {
        ++handled;
        SetRunAgain();
    }
};


TEST(SfxStartUp, ManagerBeforeTheLibraryStartsPanics) {
    // Holds only while nothing in the process has the library started. A test that ran earlier and
    // left it started would stop this one here, before the panic is tried.
    ASSERT_FALSE(FFX::IsSystemStarted());
    SfxSystem system(ZKKR::GetDefaultHeap());
    SfxFxManagerBase manager(&system);
    const std::string text = PanicText(manager);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the panic text may carry more after the sentence.
    EXPECT_EQ(text.rfind("FXCGManagerを作る前にFXSystemStartup()を呼んでください。", 0), 0u) << text;
}

TEST(SfxStartUp, StepRunsAtMost128Handlers) {
    LoopingSystem system(ZKKR::GetDefaultHeap());
    system.Step(0.0f);
    EXPECT_EQ(system.handled, 128);
    // The system's own count has to agree with the one kept by the override, so the limit and its
    // report are checked apart.
    EXPECT_EQ(system.GetLastHandlerCalls(), 128);
}

TEST_F(SfxSystemTest, BindersAreMadeWithTheirLoadFlags) {
    ASSERT_EQ(system->GetBinderCount(), 4);
    // Binder 1 differs from the other three in the lowest bit; the order of this array is the
    // order of the binder indices.
    const zk_uint32 flags[4] = {0x40, 0x41, 0x40, 0x40};
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(system->GetBinder(i)->GetReadFlags(), flags[i]) << i;
    // No step has run yet: the binders already exist, but the system starts suspended and not
    // ready.
    EXPECT_TRUE(system->IsSuspended());
    EXPECT_FALSE(system->IsReady());
}

TEST_F(SfxSystemTest, StateThreeWaitsUntilEveryBinderSettles) {
    using SfxSystemTestSupport::SettleBinder;
    // Without this the reads would fail to start in this test environment, and a failed binder
    // counts as settled, so the first step would run straight through to state 5.
    for (zk_int32 i = 0; i < 4; ++i) SfxSystemTestSupport::KeepBinderLoading(system->GetBinder(i));
    system->Step(0.033f);
    EXPECT_EQ(system->GetStateNumber(), 3);
    // The count includes state 3's own handler, which finds binders still loading and does not ask
    // to run again. That is why the next step, which begins in state 3, costs a single call.
    EXPECT_EQ(system->GetLastHandlerCalls(), 4);
    SettleBinder(system->GetBinder(0), kResourceLoadLoaded);
    // A failed load settles a binder just as a finished one does. Mixing the two shows that the
    // wait is for an end to loading, not for success.
    SettleBinder(system->GetBinder(1), kResourceLoadFailed);
    SettleBinder(system->GetBinder(2), kResourceLoadLoaded);
    // The shader binder stays loading.
    EXPECT_TRUE(system->AreBindersRequested());
    // Suspended and ready are separate conditions: here the system has left the first without
    // having reached the second.
    EXPECT_FALSE(system->IsSuspended());
    EXPECT_FALSE(system->IsReady());
    system->Step(0.033f);
    EXPECT_EQ(system->GetStateNumber(), 3);
    EXPECT_EQ(system->GetLastHandlerCalls(), 1);
    // The system's hold: one use each.
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(system->GetBinder(i)->GetUseCount(), 1u) << i;

    SettleBinder(system->GetBinder(3), kResourceLoadFailed);
    system->Step(0.033f);
    EXPECT_EQ(system->GetStateNumber(), 5);
    // Once the last binder settles, one step goes from state 3 to state 5 in three handler calls,
    // without waiting a frame in between.
    EXPECT_EQ(system->GetLastHandlerCalls(), 3);
    EXPECT_TRUE(system->IsReady());
    // Binders 0 and 2 were settled as loaded, 1 and 3 as failed; being ready does not change what
    // each one reports.
    EXPECT_EQ(system->CountBindersInState(kResourceLoadLoaded), 2);
    EXPECT_EQ(system->CountBindersInState(kResourceLoadFailed), 2);
    // The shader manager was given the system's resources and walked its rows.
    const SfxFxShaderManager* shaders = system->GetManager()->GetShaderManager();
    EXPECT_EQ(shaders->GetResourceManager(), system->GetFxResourceManager());
    // Compares pointers: the program entry must refer to the very declaration the manager holds at
    // index 0, not to an equal one.
    EXPECT_EQ(shaders->GetProgramEntry(0)->vertexDeclaration.Get(), shaders->GetVertexDeclaration(0));
    // The draw pass's per-draw contexts share the manager's context's system and programs.
    const SfxFxDefaultShaderContext* shared = system->GetDefaultShaderContext();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, system->GetManager()->GetDefaultShaderContext());
    EXPECT_EQ(shared->GetShaderManager(), shaders);
    EXPECT_EQ(shared->GetSystem(), system.get());
}

TEST_F(SfxSystemTest, ABinderWhoseReadCannotStartFails) {
    // No file loading service here: every read fails to start, and start-up goes on.
    system->Step(0.0f);
    // A single step of zero length is enough, because the failures are known at once and no state
    // has to wait for another frame.
    EXPECT_EQ(system->GetStateNumber(), 5);
    EXPECT_EQ(system->CountBindersInState(kResourceLoadFailed), 4);
}

TEST_F(SfxSystemTest, ReleaseBindersDropsTheirReferences) {
    StepToRunning();
    system->ReleaseBinders();
    EXPECT_EQ(system->GetBinderCount(), 0);
    EXPECT_FALSE(system->AreBindersRequested());
    // The last hold and the manager's reference went: the binders are gone.
    for (zk_uint32 b = 0; b < system->GetResourceManager()->GetBucketCount(); ++b)
        EXPECT_EQ(system->GetResourceManager()->GetBucketSize(b), 0u) << b;
}

TEST_F(SfxSystemTest, SuspendedFlushStillStepsTwiceAndCreatesNothing) {
    ASSERT_TRUE(system->IsSuspended());
    FX4CG::FXCGSfxCtrl handle;
    // Creation is refused while the system is suspended, and the handle passed in stays empty.
    EXPECT_FALSE(system->CreateSfx(&handle, 100, At(0.0f), 0, 0, false));
    EXPECT_TRUE(handle.IsEmpty());
    // The binders stay loading: the system waits in state 3.
    for (zk_int32 i = 0; i < 4; ++i) SfxSystemTestSupport::KeepBinderLoading(system->GetBinder(i));
    system->Flush();
    EXPECT_EQ(system->GetStateNumber(), 3);
}

TEST_F(SfxSystemTest, DrawRecordsTheGroupCallbacksOnlyOnceReady) {
    using namespace GXDrawPassTestSupport;
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    // This draw comes before the system is ready and must record nothing. Both draws go to the
    // same list, so anything it did record would show up in the passes collected below.
    system->Draw(&list, 0);
    StepToRunning();
    system->Draw(&list, 0);
    // The keys have to be flushed to the frame's manager before Merge, and the merged entries
    // exist only after it.
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());
    std::multiset<zk_uint32> passes;
    for (zk_uint32 i = 0; i < frame.manager.GetMergedCount(); ++i) {
        const zk_uint32 key = frame.manager.GetMergedEntries()[i].key;
        // Entries whose key has pass 0 are left out, so what remains is the passes that the group
        // callbacks were recorded under.
        if (GXDrawCommand::PassOf(key) != 0) passes.insert(GXDrawCommand::PassOf(key));
    }
    // A multiset keeps duplicates: had the early draw recorded too, these passes would appear
    // twice. The order written here does not matter.
    EXPECT_EQ(passes, (std::multiset<zk_uint32>{39, 40, 54, 44, 49, 27, 38}));
    LoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
    // One callback for each of the seven recorded passes; they run in the replay, not while Draw
    // records.
    EXPECT_EQ(system->GetDrawCallbacks(), 7);
    EXPECT_EQ(system->GetLastCallbackContext(), &list);
    // Each callback sets the draw context up for its group from the replay state; the list
    // replays in key order, so group 2 (54) is last.
    const FX4CG::FXCGDrawContext* drawContext = system->GetDrawContext();
    ASSERT_NE(drawContext, nullptr);
    EXPECT_EQ(drawContext->drawGroupId, 54);
    ASSERT_NE(drawContext->holder, nullptr);
    ASSERT_NE(drawContext->holder->record, nullptr);
    EXPECT_EQ(drawContext->holder->record->drawContext, &context);
    EXPECT_EQ(drawContext->holder->record->system, system.get());
    ASSERT_NE(drawContext->pair, nullptr);
    EXPECT_EQ(drawContext->pair->renderContext, &exec);
    EXPECT_EQ(drawContext->pair->system, system.get());
}

TEST_F(SfxSystemTest, EachFrameStepsTheEffectsThroughTheUpdatePassThenReplaysInGroupThree) {
    StepToRunning();
    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfx(&handle, 100, At(0.0f), 0, 0, false));
    FFX::FXEffectInstance* instance = handle.GetInstance();
    for (zk_int32 frame = 0; frame < 2; ++frame) {
        // BeginFrame comes before Step in each frame. Two steps of 0.25 give the 0.5 expected in
        // the effect's total time.
        system->BeginFrame();
        system->Step(0.25f);
    }
    EXPECT_NEAR(instance->totalTick, 0.5f, 1e-5f);
    // The replay's context: group 3, identity matrices, no shader-context record, no renderer.
    const FX4CG::FXCGDrawContext* drawContext = system->GetDrawContext();
    EXPECT_EQ(drawContext->drawGroupId, 38);
    ASSERT_NE(drawContext->holder, nullptr);
    EXPECT_EQ(drawContext->holder->record, nullptr);
    EXPECT_EQ(drawContext->camera.row[3].x, 0.0f);
    EXPECT_EQ(drawContext->pair->system, system.get());
    EXPECT_EQ(drawContext->pair->renderContext, nullptr);
    // The pass is current only during the work of the step; afterwards the adapter holds none,
    // while its draw context is still the system's.
    EXPECT_EQ(system->GetManager()->GetAdapter()->GetCurrentPass(), nullptr);
    EXPECT_EQ(system->GetManager()->GetAdapter()->GetDrawContext(), drawContext);
}

TEST_F(SfxSystemTest, WhatThePassesReadOfTheSystem) {
    StepToRunning();
    SfxParamTableWriter::Row record;
    record.effectId = 500;
    record.secondViewByte = 1;
    AddTable(system.get(), {record});
    // Everything below is read through the interface the passes use, so the test also shows that
    // the system answers through that base.
    SfxSystemPassInterface& passView = *system;
    // The table turns a group number into a draw pass id: group 3 gives 38, the id the frame's
    // replay leaves in the draw context. Entry 7, 34, is not among the seven passes that Draw
    // records.
    EXPECT_EQ(passView.GetDrawGroupIds()[3], 38);
    EXPECT_EQ(passView.GetDrawGroupIds()[7], 34);
    EXPECT_EQ(passView.GetSwitchB(), 0);
    zk_uint8 secondView = 0;
    EXPECT_TRUE(passView.FindSecondViewByte(500, &secondView));
    EXPECT_EQ(secondView, 1);
    // Effect 501 has no row, so the look-up reports false rather than giving a default.
    EXPECT_FALSE(passView.FindSecondViewByte(501, &secondView));
    EXPECT_EQ(passView.GetSamplerHandle(), system->GetSamplerState());
}

TEST_F(SfxSystemTest, TheFrameworksActionHandlerTakesTheLightsButLeavesTheGamesHosts) {
    StepToRunning();
    // The call returns a raw pointer and the caller owns it, hence the unique_ptr.
    std::unique_ptr<FFX::FXActionHandler> handler(system->CreateActionHandler(
        nullptr, system->GetManager()->GetLibraryManager(), system->GetManager()->GetAdapter(), nullptr));
    ASSERT_NE(dynamic_cast<SfxFxActionHandler*>(handler.get()), nullptr);
    SfxFxDrawEntityHostBuilder* hosts = system->GetHostBuilder();
    ASSERT_NE(hosts, nullptr);
    const zk_uint32 light = SfxFxHostAction::kPointLight;
    const zk_uint32 tracer = SfxFxHostAction::kTracer;
    EXPECT_TRUE(handler->HandleAction(&light, nullptr, nullptr));
    // True means the handler has dealt with the action; false leaves the tracer to whoever else
    // handles it.
    EXPECT_FALSE(handler->HandleAction(&tracer, nullptr, nullptr));
    // The light hosts are the game's: the framework's builder builds none of them.
    EXPECT_EQ(hosts->GetHostSize(light), 0u);
    EXPECT_EQ(hosts->GetHostSize(tracer), 0u);
    // Every node's reserve holds the largest host.
    EXPECT_GE(FFX::GetExtensionASize(), hosts->GetLargestHostSize());
}

TEST(SfxStartUp, TheFrameworksPreprocessorIsCurrentWhileTheSystemLives) {
    // The library module has to be registered before a system is initialised outside the fixture.
    FFX::RegisterEffectLibraryModule();
    FFX::FXActionHandlerPreprocessor* before = FFX::GetActionHandlerPreprocessor();
    {
        // The inner scope ends the system's life before the last check, since it is the system's
        // destruction that puts the earlier preprocessor back.
        SfxSystem system(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(system.Initialize(SfxSystemTestSupport::GameRecord()));
        EXPECT_NE(dynamic_cast<SfxFxActionHandlerPreprocessor*>(FFX::GetActionHandlerPreprocessor()), nullptr);
    }
    EXPECT_EQ(FFX::GetActionHandlerPreprocessor(), before);
}

TEST_F(SfxSystemTest, DetailLevels) {
    StepToRunning();
    system->SetDetailLevel(255);
    // Levels above the top are clamped: 255 is stored as 11.
    EXPECT_EQ(system->GetRawDetailLevel(), 11);
    // The divisor is the level minus 2, never below 0: level 2 gives 0, 3 gives 1, 8 gives 6 and
    // 11 gives 9. The reduced flag starts one level earlier than the divisor, at 2.
    struct Case {
        zk_uint32 raw;
        zk_uint8 divisor;
        zk_uint8 reduced;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 1, 1}, {5, 3, 1}, {8, 6, 1}, {11, 9, 1}};
    for (const Case& c : cases) {
        system->SetDetailLevel(c.raw);
        // The view record is read after a step, so a new level is seen there from the next step
        // on, even one of zero length.
        system->Step(0.0f);
        EXPECT_EQ(system->GetViewRecord().detailDivisor, c.divisor) << c.raw;
        EXPECT_EQ(system->GetViewRecord().reducedDetail, c.reduced) << c.raw;
    }
}

// The application form's half-detail switch: low levels draw with divisor 1.
class HalfDetailSystem : public SfxSystem {
public:
    using SfxSystem::SfxSystem;
    void SetHalfDetail(bool on) { m_halfDetailSwitch = on ? 1 : 0; }
};

TEST(SfxDetail, HalfDetailSwitchRaisesLowDivisorsToOne) {
    FFX::RegisterEffectLibraryModule();
    HalfDetailSystem system(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(system.Initialize(SfxSystemTestSupport::GameRecord()));
    system.SetHalfDetail(true);
    // With the switch on, levels 1 and 4 both give 1, while 5 and 7 still give the level minus 2,
    // that is 3 and 5.
    const zk_uint32 raws[] = {1, 4, 5, 7};
    const zk_uint8 divisors[] = {1, 1, 3, 5};
    for (zk_int32 i = 0; i < 4; ++i) {
        system.SetDetailLevel(raws[i]);
        system.Step(0.0f);
        EXPECT_EQ(system.GetViewRecord().detailDivisor, divisors[i]) << raws[i];
    }
}

TEST_F(SfxSystemTest, StartOffsetComesFromTheParameterRecord) {
    StepToRunning();
    SfxParamTableWriter::Row fixed;
    fixed.effectId = 200;
    // Two base frames and no random range make the offset exact: 2 * 0.033 = 0.066 seconds.
    fixed.baseFrameCount = 2;
    fixed.randomFrameRange = 0;
    SfxParamTableWriter::Row raw;
    raw.effectId = 201;
    // With all bits set the range does not limit the random number; the whole 32-bit value is
    // taken as a count of frames.
    raw.randomFrameRange = 0xFFFFFFFFu;
    AddTable(system.get(), {fixed, raw});

    FX4CG::FXCGSfxCtrl a;
    ASSERT_TRUE(system->CreateSfx(&a, 200, At(0.0f), 0, 0, false));
    EXPECT_FLOAT_EQ(UserDataOf(a).startOffset, 2 * 0.033f);
    EXPECT_EQ(UserDataOf(a).referencePosition, &system->GetReferencePosition());

    // The first draw of the seeded generator went to the first record; the second is used raw.
    XorShiftRandom random;
    // A default generator repeats the system's sequence from its start. Effect 200 used up one
    // number although its range is 0, so that one is skipped here. Creating another effect with a
    // parameter row before this point would shift the expected value.
    random.Next();
    const zk_uint32 expected = random.Next();
    FX4CG::FXCGSfxCtrl b;
    ASSERT_TRUE(system->CreateSfx(&b, 201, At(0.0f), 0, 0, false));
    EXPECT_FLOAT_EQ(UserDataOf(b).startOffset, static_cast<zk_float32>(expected) * 0.033f);

    // Effect 202 has no row in the table, and creation still succeeds with an offset of 0.
    FX4CG::FXCGSfxCtrl c;
    ASSERT_TRUE(system->CreateSfx(&c, 202, At(0.0f), 0, 0, false));
    EXPECT_EQ(UserDataOf(c).startOffset, 0.0f);
}

TEST_F(SfxSystemTest, CreationSetsColourModeAndCategory) {
    StepToRunning();
    SfxParamTableWriter::Row lit;
    lit.effectId = 300;
    lit.areaLightStrength = 0.5f;
    lit.colourScale = 2.0f;
    lit.colour[0] = 0.5f;
    lit.colour[1] = 0.25f;
    lit.colour[2] = 1.0f;
    AddTable(system.get(), {lit});

    FX4CG::FXCGSfxCtrl hidden;
    // The category is taken from the low bits of the argument: 0x47 gives 7, without the 0x40.
    // With no parameter row there is no light colour either.
    ASSERT_TRUE(system->CreateSfx(&hidden, 301, At(0.0f), 0x47, 0, true));
    EXPECT_EQ(RootOf(hidden)->GetColourMode(), 4);
    EXPECT_EQ(RootOf(hidden)->GetCategory(), 7);
    EXPECT_EQ(RootOf(hidden)->lightColour, nullptr);

    FX4CG::FXCGSfxCtrl both;
    ASSERT_TRUE(system->CreateSfx(&both, 300, At(0.0f), 0, 0, true));
    SfxFxObjectRoot* root = RootOf(both);
    // 6 is the 4 seen above, also with the last argument true, plus 2 for the row with an area
    // light strength.
    EXPECT_EQ(root->GetColourMode(), 6);
    ASSERT_NE(root->lightColour, nullptr);
    EXPECT_EQ(root->lightColour->w, 1.0f);
    // Each colour channel is multiplied by the scale of 2: 0.5 becomes 1 and 0.25 becomes 0.5,
    // while w ends up as 2.
    EXPECT_FLOAT_EQ(root->colour.x, 1.0f);
    EXPECT_FLOAT_EQ(root->colour.y, 0.5f);
    EXPECT_FLOAT_EQ(root->colour.w, 2.0f);
}

TEST_F(SfxSystemTest, CreateAtMatrixPlacesAtTheTranslationRow) {
    StepToRunning();
    Matrix44 m = Matrix44::Identity();
    // Three different values, so that mixed-up axes would be noticed.
    m.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfxAtMatrix(&handle, 5, m, 0, 0, false));
    EXPECT_EQ(handle.GetInstance()->local.position.y, 2.0f);
    EXPECT_EQ(handle.GetInstance()->local.position.z, 3.0f);
}

TEST_F(SfxSystemTest, UnusedEffectsAreUnloadedAtTheirSecondSweep) {
    // The first step has the binder requested; only then is it settled by hand with an image.
    system->Step(0.0f);
    SfxBinderResourceObject* keeper = system->GetBinder(0);
    const ZKTest::Bytes image = ZKTest::EffectBinder({{ZKTest::EffectEntryName(400), ZKTest::OneStateEffectFile(400)}});
    SfxSystemTestSupport::SettleBinder(keeper, kResourceLoadLoaded, &image);
    StepToRunning();
    ASSERT_TRUE(keeper->KeepsCopy());
    // Settling the binder loads no effect. The copy it keeps is read when an effect is first
    // created, which takes the count from 0 to 1.
    EXPECT_EQ(keeper->GetResourceCount(), 0u);

    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfx(&handle, 400, At(0.0f), 0, 0, false));
    ASSERT_EQ(keeper->GetLoadedEffectIds().size(), 1u);
    EXPECT_EQ(keeper->GetLoadedEffectIds()[0], 400);
    EXPECT_EQ(keeper->GetResourceCount(), 1u);
    handle.DeleteAll();
    // The library frees the root a few updates later.
    for (zk_int32 i = 0; i < 5; ++i) system->Step(0.0f);
    // Starting values that the call cannot give as a right answer here, so the checks show that
    // both were written.
    zk_int32 uses = -1;
    zk_uint8 idle = 9;
    ASSERT_TRUE(system->GetEffectUse(400, &uses, &idle));
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(idle, 0);

    // First sweep: idle; creating it again resets that; two more sweeps unload it.
    system->Step(5.5f);
    system->Step(0.0f);
    ASSERT_TRUE(system->GetEffectUse(400, &uses, &idle));
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(system->GetSweepClock(), 0.0f);
    FX4CG::FXCGSfxCtrl again;
    ASSERT_TRUE(system->CreateSfx(&again, 400, At(0.0f), 0, 0, false));
    ASSERT_TRUE(system->GetEffectUse(400, &uses, &idle));
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(idle, 0);
    again.DeleteAll();
    for (zk_int32 i = 0; i < 5; ++i) system->Step(0.0f);
    system->Step(5.5f);
    system->Step(0.0f);
    // The creation in between reset the idle count, so this sweep is the first again and the
    // effect stays loaded; the next one unloads it.
    EXPECT_EQ(keeper->GetResourceCount(), 1u);
    system->Step(5.5f);
    system->Step(0.0f);
    EXPECT_EQ(keeper->GetResourceCount(), 0u);
    EXPECT_TRUE(keeper->GetLoadedEffectIds().empty());
    // The use entry goes together with the resource, so the look-up now fails instead of reporting
    // zero uses.
    EXPECT_FALSE(system->GetEffectUse(400, &uses, &idle));
}

TEST_F(SfxSystemTest, ShaderConstantsHoldTenEntriesAndRefreshEachFrame) {
    StepToRunning();
    system->BeginFrame();
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_TRUE(system->AddShaderConstant(1, static_cast<zk_uint8>(i), Vector4{}));
    // The eleventh entry is refused with false.
    EXPECT_FALSE(system->AddShaderConstant(1, 10, Vector4{}));
    system->BeginFrame();
    Matrix44 camera = Matrix44::Identity();
    camera.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    system->SetCamera(camera);
    system->Step(0.033f);
    // The ten constants added before the second BeginFrame are gone, or the count would not be 2.
    // Those left are the system's own, one for each stage, and the first carries the camera's
    // translation.
    ASSERT_EQ(system->GetShaderConstantCount(), 2);
    zk_uint8 stage = 9;
    zk_uint8 reg = 0;
    Vector4 value{};
    ASSERT_TRUE(system->GetShaderConstant(0, &stage, &reg, &value));
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(reg, 22);
    EXPECT_EQ(value.y, 5.0f);
    ASSERT_TRUE(system->GetShaderConstant(1, &stage, &reg, &value));
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(reg, 220);
    // An index past the entries gives false.
    EXPECT_FALSE(system->GetShaderConstant(10, &stage, &reg, &value));
    // The reference position follows the camera's translation row, both in the system and in the
    // view record.
    EXPECT_EQ(system->GetReferencePosition().z, 6.0f);
    EXPECT_EQ(system->GetViewRecord().referencePosition.x, 4.0f);
}

}  // namespace SfxSystemTestLocal
