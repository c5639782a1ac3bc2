#include <gtest/gtest.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace FXCGNodeExtensionSystemTestLocal {

class NodeExtensionSystemTest : public SfxSystemTestSupport::SystemTest {};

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
    static_cast<FX4CG::FXCGObjectRoot*>(node->root)->parentPlacement = &placement;
    system->Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(node->world.row[0].w, 1.0f);
    EXPECT_FLOAT_EQ(node->world.row[1].w, 10.0f);
    static_cast<FX4CG::FXCGObjectRoot*>(node->root)->parentPlacement = nullptr;
    handle = FX4CG::FXCGSfxCtrl();
    effects.Clear();
    system.reset();
    // Without the system the library builds its own entity again.
    EXPECT_EQ(FFX::GetEntitySize(), sizeof(FFX::FXInstanceEntity));
}

}  // namespace FXCGNodeExtensionSystemTestLocal
