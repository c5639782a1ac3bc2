// The library's particle appearance actions in a running Sfx system: each of the five default
// kinds gets its appearance through the node extension with a resource block filled from the
// graphics resource manager, keeps only the references the appearance takes and gives them back
// when the effect goes; a refused appearance keeps none, and a caller that hands the manager
// itself as the source (the tracer action's way) gets the same appearance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/SfxBinderWriter.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"

namespace SfxFxParticleAppearanceActionTest {

using Entries = FXTestSupport::ParamEntries;

constexpr zk_int32 kTexture = 900001;
constexpr zk_int32 kMissing = 900002;
constexpr zk_float32 kTextureId = static_cast<zk_float32>(kTexture);

// The appearance list of a kind, its texture entries naming the binder's texture (every texture
// entry of the kind, so each reference the appearance keeps is counted).
std::unique_ptr<Entries> AppearanceList(zk_int32 kind) {
    std::unique_ptr<Entries> e;
    switch (kind) {
        case 20:
            e = std::make_unique<Entries>(15);
            e->Set(0, kTextureId).Set(3, 1).Set(9, 0);
            break;
        case 59:
            e = std::make_unique<Entries>(30);
            e->Set(0, kTextureId).Set(1, 2).Set(2, 1).Set(3, 1).Set(4, 1).Set(5, 0).Set(6, 1).Set(7, 3);
            e->Set(9, 1).Set(10, 1).Set(11, 0).Set(12, kTextureId).Set(16, 0).Set(20, 0).Set(21, 0);
            e->Set(22, 0).Set(25, 0).Set(26, 0).Set(29, 0);
            break;
        case 40:
            e = std::make_unique<Entries>(37);
            e->Set(9, 0.25f).Set(10, 1.0f).Set(11, -1).Set(12, 0).Set(5, 0).Set(4, 100).Set(2, 1);
            e->Set(3, 0).Set(13, 0).Set(14, 0).Set(35, 0).Set(36, 0);
            e->Set(0, kTextureId).Set(1, kTextureId);
            break;
        case 43:
            // Mode 0 with a second texture keeps the third; the quad shape.
            e = std::make_unique<Entries>(22);
            e->Set(0, 0).Set(1, 0).Set(2, 0).Set(19, kTextureId).Set(18, kTextureId).Set(14, kTextureId);
            break;
        default:
            e = std::make_unique<Entries>(7);
            e->Set(2, kTextureId);
            break;
    }
    return e;
}

// A running system whose binder holds the texture; the blocks the effect data would hold outlive it.
class SfxFxParticleAppearanceAction : public SfxSystemTestSupport::SystemTest {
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
        texture = system->GetFxResourceManager()->FindTexture(kTexture);
        ASSERT_NE(texture, nullptr);
    }
    void TearDown() override {
        handle = FX4CG::FXCGSfxCtrl();
        SfxSystemTestSupport::SystemTest::TearDown();
        for (void* block : blocks)
            FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), ZKKR::GetDefaultHeap());
    }

    // A fresh effect: one appearance per node.
    void NewEffect() {
        PosQuat local;
        local.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        local.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        ASSERT_TRUE(system->CreateSfx(&handle, 7, local, 0, 0, false));
        instance = handle.GetInstance();
        ASSERT_NE(instance, nullptr);
    }

    // The part block of the kind, as the effect file reader builds it through the registry.
    void* Keep(void* block) {
        if (block != nullptr) blocks.push_back(block);
        return block;
    }
    void* BuildBlock(zk_int32 kind, Entries& list) {
        return Keep(FFX::FXBuildParticleAppearanceParam(kind, list.List(), ZKKR::GetDefaultHeap()));
    }

    // Runs the library's particle appearance action id over a list holding block.
    void RunAction(zk_uint32 id, void* block) {
        FXActionTestSupport::ParamStore store;
        FFX::FXParamList* list = store.List({});
        list->partParamBlock = block;
        system->GetManager()->GetLibraryManager()->DispatchAction(instance, id, list);
        // The block is the test's, not the list's.
        list->partParamBlock = nullptr;
    }

    FX4CG::FXCGNodeExtension* Extension() const { return FX4CG::FXCGNodeExtension::Of(instance); }
    FFX::FXParticleDrawObject* Particle() const {
        FX4CG::FXCGNodeExtension* extension = Extension();
        auto* entity = extension != nullptr ? dynamic_cast<FX4CG::FXCGParticleDrawEntity*>(extension->entity) : nullptr;
        return entity != nullptr ? entity->drawer : nullptr;
    }

    // Lets the effect go and runs frames until the release list has destroyed its draw entity
    // (it lives through the frame it was released in).
    void EndEffect() {
        system->GetManager()->GetLibraryManager()->DeleteInstance(instance);
        handle = FX4CG::FXCGSfxCtrl();
        instance = nullptr;
        for (int i = 0; i < 3; ++i) {
            system->BeginFrame();
            system->Step(1.0f / 30.0f);
        }
    }

    ZKTest::HeadlessDrawDeviceScope device;
    ZKTest::Bytes image;
    std::vector<void*> blocks;
    FX4CG::FXCGSfxCtrl handle;
    FFX::FXEffectInstance* instance = nullptr;
    ZKGR::ZKTexture2D* texture = nullptr;
};

template <class T>
bool Is(FFX::FXParticleAppearance* a) {
    return dynamic_cast<T*>(a) != nullptr;
}

TEST_F(SfxFxParticleAppearanceAction, EachDefaultKindGetsItsResourcesFromTheGraphicsResourceManager) {
    // uses: the texture references the appearance keeps (the look-up's own go back).
    struct Case {
        zk_int32 kind;
        bool (*isKind)(FFX::FXParticleAppearance*);
        zk_int32 uses;
    };
    const Case cases[] = {
        {20, &Is<SfxFxParticleBillboard>, 1},  {59, &Is<SfxFxParticleBillboard>, 2},
        {40, &Is<SfxFxParticleTracer>, 2},     {43, &Is<SfxFxParticleDistortion>, 3},
        {107, &Is<SfxFxParticleRadialBlur>, 1},
    };
    const zk_int32 references = texture->GetRefCount();
    for (const Case& c : cases) {
        NewEffect();
        std::unique_ptr<Entries> list = AppearanceList(c.kind);
        void* block = BuildBlock(c.kind, *list);
        ASSERT_NE(block, nullptr) << c.kind;
        RunAction(static_cast<zk_uint32>(c.kind), block);
        EXPECT_EQ(texture->GetRefCount(), references + c.uses) << c.kind;
        FFX::FXParticleDrawObject* particle = Particle();
        ASSERT_NE(particle, nullptr) << c.kind;
        EXPECT_TRUE(c.isKind(particle->GetAppearance())) << c.kind;
        EXPECT_EQ(Extension()->appearanceData, block) << c.kind;
        EndEffect();
        EXPECT_EQ(texture->GetRefCount(), references) << c.kind;
    }
}

TEST_F(SfxFxParticleAppearanceAction, ARefusedAppearanceKeepsNoReference) {
    // The tracer's second texture is found and its first is not: the creator refuses, and the
    // reference the look-up took for the second goes back.
    NewEffect();
    std::unique_ptr<Entries> list = AppearanceList(40);
    list->Set(0, static_cast<zk_float32>(kMissing));
    void* block = BuildBlock(40, *list);
    ASSERT_NE(block, nullptr);
    const zk_int32 references = texture->GetRefCount();
    RunAction(40, block);
    EXPECT_EQ(texture->GetRefCount(), references);
    FFX::FXParticleDrawObject* particle = Particle();
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->GetAppearance(), nullptr);
    EXPECT_EQ(Extension()->appearanceData, nullptr);
    // Asked again directly, the answer is the same refusal.
    EXPECT_FALSE(Extension()->SetParticleData(block, nullptr));
    EXPECT_EQ(texture->GetRefCount(), references);
}

TEST_F(SfxFxParticleAppearanceAction, TheManagerAsTheSourceMakesTheSameAppearance) {
    // The tracer action hands the graphics resource manager where the table's actions hand the
    // draw context: the block is filled the same way, and a second call replaces the appearance
    // without keeping the first one's references.
    NewEffect();
    std::unique_ptr<Entries> list = AppearanceList(40);
    void* block = BuildBlock(40, *list);
    ASSERT_NE(block, nullptr);
    const zk_int32 references = texture->GetRefCount();
    FX4CG::FXCGNodeExtension* extension = Extension();
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->CreateParticleAppearance(block, instance->totalTick, 0));
    auto* link = system->GetManager()->GetAdapter();
    ASSERT_NE(link, nullptr);
    FFX::FXGraphicsResourceManager* manager = link->GetGraphicsResourceManager();
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(extension->SetParticleData(block, manager)) << i;
        EXPECT_EQ(texture->GetRefCount(), references + 2) << i;
        EXPECT_TRUE(Is<SfxFxParticleTracer>(Particle()->GetAppearance())) << i;
    }
    EndEffect();
    EXPECT_EQ(texture->GetRefCount(), references);
}

}  // namespace SfxFxParticleAppearanceActionTest
