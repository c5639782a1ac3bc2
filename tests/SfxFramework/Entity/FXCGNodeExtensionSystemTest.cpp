/*
 * Drives whole effects through the system, instead of building nodes by hand, to show that the
 * nodes it creates carry the extension. One case draws an appearance twice and reads back the
 * group of each submission; the other hangs an effect under a moved root and reads the resulting
 * world matrix. Both start with StepToRunning and reach the node through the control handle, which
 * is emptied again before the case ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace FXCGNodeExtensionSystemTestLocal {

class NodeExtensionSystemTest : public SfxSystemTestSupport::SystemTest {};

// Keeps the group of each draw-entity submission.
class GroupPass : public FX4CG::FXCGDrawPass {
public:
    void Begin() override {}
    void* PushEntity(FX4CG::FXCGEntity*, zk_uint32, zk_uint32) override { return nullptr; }
    void End() override {}
    void PushEntityCommand(FX4CG::FXCGEntity*, zk_uint32, bool) override {}
    // Returning true reports the submission as accepted; only the group number matters here, so
    // entity, position and distance are dropped.
    bool DrawEntity(FX4CG::FXCGDrawEntity*, zk_int32 group, const Vector4*, zk_float32) override {
        groups.push_back(group);
        return true;
    }
    bool CopyData(const void*, zk_uint32) override { return true; }
    void* Allocate(zk_uint32) override { return nullptr; }
    bool IsVisible(const Vector4*) override { return true; }
    std::vector<zk_int32> groups;
};

TEST_F(NodeExtensionSystemTest, AppearancesAreMadeOnTheSystemsFactoryAndSubmittedToItsGroupZero) {
    StepToRunning();
    PosQuat local;
    local.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    local.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfx(&handle, 7, local, 0, 0, false));
    FX4CG::FXCGNodeExtension* extension = FX4CG::FXCGNodeExtension::Of(handle.GetInstance());
    ASSERT_NE(extension, nullptr);
    alignas(16) zk_uint8 parameters[64] = {};
    ASSERT_TRUE(extension->CreateParticleAppearance(parameters, 0.0f, 0));
    ASSERT_TRUE(extension->HasDrawObject());
    GroupPass pass;
    extension->Draw(&pass);
    // Routed elsewhere once (a near effect), the next frame still starts from group 0.
    extension->entity->currentGroup = 44;
    extension->Draw(&pass);
    // Both entries must be 39. Had the 44 written between the draws survived into the second one,
    // the last entry would differ.
    EXPECT_EQ(pass.groups, (std::vector<zk_int32>{39, 39}));
    handle = FX4CG::FXCGSfxCtrl();
}

TEST_F(NodeExtensionSystemTest, TheSystemsNodesCarryTheExtensionAndFollowTheRootPlacement) {
    StepToRunning();
    PosQuat local;
    local.position = Vector4{1.0f, 0.0f, 0.0f, 1.0f};
    local.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    FX4CG::FXCGSfxCtrl handle;
    ASSERT_TRUE(system->CreateSfx(&handle, 7, local, 0, 0, false));
    FFX::FXEffectInstance* node = handle.GetInstance();
    ASSERT_NE(FX4CG::FXCGNodeExtension::Of(node), nullptr);
    PosQuat placement;
    placement.position = Vector4{0.0f, 10.0f, 0.0f, 1.0f};
    placement.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    // The root keeps a bare pointer to this local, so it is set back to null below before
    // placement goes out of scope.
    static_cast<FX4CG::FXCGObjectRoot*>(node->root)->parentPlacement = &placement;
    system->Step(1.0f / 30.0f);
    // Translation sits in the w column: the local offset (1, 0, 0) under a placement at (0, 10, 0)
    // gives x 1 and y 10.
    EXPECT_FLOAT_EQ(node->world.row[0].w, 1.0f);
    EXPECT_FLOAT_EQ(node->world.row[1].w, 10.0f);
    static_cast<FX4CG::FXCGObjectRoot*>(node->root)->parentPlacement = nullptr;
    // The handle goes first, then the effects, then the system they belong to.
    handle = FX4CG::FXCGSfxCtrl();
    effects.Clear();
    system.reset();
    // Without the system the library builds its own entity again.
    EXPECT_EQ(FFX::GetEntitySize(), sizeof(FFX::FXInstanceEntity));
}

}  // namespace FXCGNodeExtensionSystemTestLocal
