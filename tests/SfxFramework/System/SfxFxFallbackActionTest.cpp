// The framework's cluster appearance actions in a running Sfx system: the library's fallback hook
// that the manager installs, reached by a life-limited chaining action as effect data runs it,
// builds the cluster of kinds 15000, 15001 and 15002 with the chain's count limit and the kind's
// resources; other ids stay refused, and the hook goes when the system does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXClusterActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/SfxBinderWriter.h"
#include "SfxFramework/AppFFX/Cluster/SfxFxClusterKindTestSupport.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceBillboard.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceMultiTextureBillboard.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxActionRoutines.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"

namespace SfxFxFallbackActionTest {

using namespace SfxFxClusterKindTestSupport;

constexpr zk_int32 kTexture = 900001;

// The appearance list of a kind, every texture entry naming the binder's texture.
std::unique_ptr<FXTestSupport::ParamEntries> AppearanceList(zk_int32 kind, zk_int32* own) {
    std::unique_ptr<FXTestSupport::ParamEntries> list;
    if (kind == 15000) {
        *own = 37;
        list = std::make_unique<FXTestSupport::ParamEntries>(37 + 11);
        list->Set(4, 0.0f).Set(26, 0.0f).Set(35, -1.0f).Set(36, -1.0f);
        list->Set(1, static_cast<zk_float32>(kTexture)).Set(2, 0.0f).Put(37 + 2, ObjectEntry());
    } else if (kind == 15001) {
        *own = 49;
        list = std::make_unique<FXTestSupport::ParamEntries>(49 + 23);
        for (zk_int32 k : {5, 6, 32, 33, 34, 35, 36, 38}) list->Put(k, IntEntry(0));
        for (zk_int32 k = 1; k <= 3; ++k) list->Put(k, IntEntry(kTexture));
        for (zk_int32 k = 7; k <= 18; ++k) list->Put(k, CurveEntry(0.0f));
        for (zk_int32 k = 23; k <= 31; ++k) list->Put(k, CurveEntry(0.0f));
        list->Put(37, FloatEntry(0.5f)).Put(49 + 2, ObjectEntry());
    } else {
        *own = 13;
        list = std::make_unique<FXTestSupport::ParamEntries>(13 + 3);
        for (zk_int32 k : {3, 7, 8, 10}) list->Put(k, IntEntry(0));
        list->Put(1, IntEntry(kTexture)).Put(11, IntEntry(1)).Put(12, IntEntry(1)).Put(13 + 2, ObjectEntry());
    }
    return list;
}

// A running system whose binder holds the texture; the blocks the effect data would hold outlive it.
class SfxFxFallbackAction : public SfxSystemTestSupport::SystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        SfxSystemTestSupport::SystemTest::SetUp();
        ZKTest::SfxBinderWriter writer;
        writer.AddTexture("s900001");
        image = writer.Build();
        system->Step(0.0f);
        SfxSystemTestSupport::SettleBinder(system->GetBinder(0), kResourceLoadLoaded, &image);
        StepToRunning();
        PosQuat local;
        local.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        local.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        ASSERT_TRUE(system->CreateSfx(&handle, 7, local, 0, 0, false));
        instance = handle.GetInstance();
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        handle = FX4CG::FXCGSfxCtrl();
        SfxSystemTestSupport::SystemTest::TearDown();
        for (void* block : blocks)
            FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), ZKKR::GetDefaultHeap());
    }

    // The part block of the kind, as the effect file reader builds it through the registry.
    void* BuildBlock(zk_int32 kind) {
        zk_int32 own = 0;
        std::unique_ptr<FXTestSupport::ParamEntries> list = AppearanceList(kind, &own);
        void* block = FFX::FXBuildClusterAppearanceParam(kind, list->List(own), &common.record, ZKKR::GetDefaultHeap());
        if (block != nullptr) blocks.push_back(block);
        return block;
    }

    // Runs a life-limited chain (action 54) whose action is id over a list holding block; its run
    // record is (limit 16, rate 4, base 4).
    void RunChain(zk_uint32 id, void* block) {
        FXActionTestSupport::ParamStore store;
        FFX::FXParamList* actionList = store.List({});
        actionList->partParamBlock = block;
        FFX::FXParamList* chain = store.List(
            {store.Action(id, actionList), store.Int(0), store.Tick(0.0f),
             store.Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 4.0f}}), store.Tick(0.0f),
             store.Tick(1.0f), store.Int(16)});
        system->GetManager()->GetLibraryManager()->DispatchAction(instance, 54, chain);
        // The block is the test's, not the list's.
        actionList->partParamBlock = nullptr;
    }

    FFX::FXClusterDrawObject* Cluster() const {
        FX4CG::FXCGNodeExtension* extension = FX4CG::FXCGNodeExtension::Of(instance);
        auto* entity = extension != nullptr ? dynamic_cast<FX4CG::FXCGClusterDrawEntity*>(extension->entity) : nullptr;
        return entity != nullptr ? entity->drawer : nullptr;
    }

    ZKTest::HeadlessDrawDeviceScope device;
    ZKTest::Bytes image;
    Common common;
    std::vector<void*> blocks;
    FX4CG::FXCGSfxCtrl handle;
    FFX::FXEffectInstance* instance = nullptr;
};

// The count limit the chain's run record gives the block.
zk_int32 ExpectedCapacity(const void* block) {
    zk_float32 f[3];
    std::memcpy(f, static_cast<const zk_uint8*>(block) + 24, sizeof(f));
    return FFX::FXClusterActions::ComputeClusterCountLimit(FFX::FXRunRecord{16, 4.0f, 4}, f[0], f[1], f[2]);
}

TEST_F(SfxFxFallbackAction, AChainedFrameworkKindMakesAClusterWithThatAppearance) {
    EXPECT_EQ(FFX::GetFallbackActionHandler(), &SfxFxActionRoutines::SfxFxFallbackActionHandler);
    ZKGR::ZKTexture2D* texture = system->GetFxResourceManager()->FindTexture(kTexture);
    ASSERT_NE(texture, nullptr);
    // uses: the texture references the appearance keeps (the look-up's own go back).
    struct Case {
        zk_int32 kind;
        bool (*isKind)(FFX::FXClusterAppearance*);
        zk_int32 uses;
    };
    const Case cases[] = {
        {15000,
         [](FFX::FXClusterAppearance* a) { return dynamic_cast<SfxFxClusterAppearance_Billboard*>(a) != nullptr; },
         1},
        {15001,
         [](FFX::FXClusterAppearance* a) {
             return dynamic_cast<SfxFxClusterAppearance_MultiTextureBillboard*>(a) != nullptr;
         },
         3},
        {15002,
         [](FFX::FXClusterAppearance* a) { return dynamic_cast<SfxFxClusterAppearance_PointSprite*>(a) != nullptr; },
         1},
    };
    for (const Case& c : cases) {
        // One cluster per node: each kind gets a fresh effect.
        if (c.kind != 15000) {
            PosQuat local;
            local.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            local.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            ASSERT_TRUE(system->CreateSfx(&handle, 7, local, 0, 0, false));
            instance = handle.GetInstance();
        }
        void* block = BuildBlock(c.kind);
        ASSERT_NE(block, nullptr) << c.kind;
        const zk_int32 references = texture->GetRefCount();
        RunChain(static_cast<zk_uint32>(c.kind), block);
        EXPECT_EQ(texture->GetRefCount(), references + c.uses) << c.kind;
        FFX::FXClusterDrawObject* cluster = Cluster();
        ASSERT_NE(cluster, nullptr) << c.kind;
        EXPECT_TRUE(c.isKind(cluster->GetAppearance())) << c.kind;
        EXPECT_EQ(cluster->GetAppearance()->GetBlock(), block) << c.kind;
        EXPECT_GT(cluster->GetData()->capacity, 0) << c.kind;
        EXPECT_EQ(cluster->GetData()->capacity, ExpectedCapacity(block)) << c.kind;
    }
}

TEST_F(SfxFxFallbackAction, IdsTheFrameworkDoesNotKnowAreStillRefused) {
    void* block = BuildBlock(15000);
    ASSERT_NE(block, nullptr);
    for (zk_uint32 id : {14999u, 15003u, 18000u}) {
        RunChain(id, block);
        EXPECT_EQ(Cluster(), nullptr) << id;
        EXPECT_FALSE(SfxFxActionRoutines::SfxFxFallbackActionHandler(nullptr, id, instance, nullptr, nullptr)) << id;
    }
    // The table dispatch never asks the hook: the kind alone, outside a chain, makes nothing.
    FXActionTestSupport::ParamStore store;
    FFX::FXParamList* list = store.List({});
    list->partParamBlock = block;
    system->GetManager()->GetLibraryManager()->DispatchAction(instance, 15000, list);
    list->partParamBlock = nullptr;
    EXPECT_EQ(Cluster(), nullptr);
}

TEST_F(SfxFxFallbackAction, AKindWhoseTextureIsMissingMakesNoAppearance) {
    zk_int32 own = 0;
    std::unique_ptr<FXTestSupport::ParamEntries> list = AppearanceList(15000, &own);
    // The bump texture is found and the first is not: the creator refuses, and the reference the
    // look-up took for the bump texture goes back.
    list->Set(1, 900002.0f).Set(2, static_cast<zk_float32>(kTexture));
    void* block = FFX::FXBuildClusterAppearanceParam(15000, list->List(own), &common.record, ZKKR::GetDefaultHeap());
    ASSERT_NE(block, nullptr);
    blocks.push_back(block);
    ZKGR::ZKTexture2D* texture = system->GetFxResourceManager()->FindTexture(kTexture);
    ASSERT_NE(texture, nullptr);
    const zk_int32 references = texture->GetRefCount();
    RunChain(15000, block);
    EXPECT_EQ(texture->GetRefCount(), references);
    FFX::FXClusterDrawObject* cluster = Cluster();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->GetAppearance(), nullptr);
}

class SfxFxFallbackActionHook : public SfxSystemTestSupport::SystemTest {};

TEST_F(SfxFxFallbackActionHook, TheSystemGivesTheHookBackWhenItGoes) {
    EXPECT_EQ(FFX::GetFallbackActionHandler(), nullptr);
    StepToRunning();
    EXPECT_EQ(FFX::GetFallbackActionHandler(), &SfxFxActionRoutines::SfxFxFallbackActionHandler);
    effects.Clear();
    system.reset();
    EXPECT_EQ(FFX::GetFallbackActionHandler(), nullptr);
}

}  // namespace SfxFxFallbackActionTest
