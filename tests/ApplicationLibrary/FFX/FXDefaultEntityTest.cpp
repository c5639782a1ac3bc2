/*
 * Runs an effect manager with the library's own instance entity and shows that an effect still
 * lives and dies properly when that entity declines every appearance request made here. The
 * fixture registers one definition with the adapter and then initializes the manager on that
 * adapter; the test creates an instance, questions its entity, steps frames and deletes
 * everything.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ApplicationLibrary/FFX/FXTestSupport.h"

namespace {

// The library on its own: no framework registered its entity.
class FXDefaultEntity : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // Done before the manager exists, so the instance created later gets the default entity;
        // the size check in the test relies on it.
        FFX::ResetEntityConstruction();
        definition = FXTestSupport::MakeDefinition(1, {FXTestSupport::StateSpec{{}, {{0, 0.5f}}}});
        adapter.AddDefinition(definition.get());
        manager = std::make_unique<FFX::FXManager>();
        manager->Initialize(&adapter, ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
    }
    void TearDown() override {
        // The manager goes first, while the definition and adapter it was given by raw pointer
        // still exist.
        manager->Finalize();
        manager.reset();
        definition.reset();
        EnvironmentTest::TearDown();
    }
    FXTest::FXRecordingAdapter adapter;
    FFX::FXParamList params;
    std::unique_ptr<FFX::FXObjectType> definition;
    std::unique_ptr<FFX::FXManager> manager;
};

TEST_F(FXDefaultEntity, BuildsNoAppearanceLetsInstancesGoAndStillSteps) {
    EXPECT_EQ(FFX::GetEntitySize(), sizeof(FFX::FXInstanceEntity));
    FFX::FXEffectInstance* instance =
        manager->CreateInstance(1, &params, nullptr, 0, nullptr, false, 0, 0, false, false, false, nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    FFX::FXInstanceEntity* entity = instance->GetEntity();
    alignas(16) unsigned char block[64] = {};
    EXPECT_FALSE(entity->CreateParticleAppearance(block, 0.0f, 0));
    EXPECT_FALSE(entity->CreateClusterAppearance(block, 4, 0.0f, 0));
    EXPECT_FALSE(entity->AttachClusterEmitter(block));
    EXPECT_FALSE(entity->HasDrawObject());
    EXPECT_TRUE(entity->PrepareDelete());
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        manager->EndUpdate();
        manager->Update(0);
    }
    EXPECT_GT(instance->totalTick, 0.0f);
    manager->DeleteAll();
    // The count is only required to reach zero after further frames, not directly after DeleteAll.
    for (zk_int32 frame = 0; frame < 4; ++frame) {
        manager->EndUpdate();
        manager->Update(0);
    }
    EXPECT_EQ(manager->GetInstanceCount(), 0);
}

}  // namespace
