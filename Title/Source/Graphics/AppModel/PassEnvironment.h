#pragma once
// The textures and switches one render pass offers the models drawn in it: shadow map, projected
// and plain shadow, reflection, scene copy, depth, auxiliary and interaction textures. Textures
// are borrowed (the pass's owner keeps them alive while the pass is replayed). A pass without an
// environment of its own uses the default one. Main thread; look-ups are O(passes registered).
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKGR {
class ZKTextureBase;
}
class GXDrawCommandList;

struct PassEnvironment {
    ZKGR::ZKTextureBase* shadowMap = nullptr;
    Vector4 shadowParams[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};

    bool projectedShadowOn = false;
    zk_float32 projectedShadowFactors[2] = {0.0f, 0.0f};
    ZKGR::ZKTextureBase* projectedShadowTexture = nullptr;

    ZKGR::ZKTextureBase* plainShadowTexture = nullptr;
    ZKGR::ZKTextureBase* reflectionTexture = nullptr;
    ZKGR::ZKTextureBase* sceneCopy = nullptr;
    ZKGR::ZKTextureBase* depthTexture = nullptr;
    ZKGR::ZKTextureBase* auxiliaryTexture = nullptr;
    bool interactionSupported = false;
    ZKGR::ZKTextureBase* interactionTexture = nullptr;
    bool receivesShadow = false;

    // Switched on, a positive product of the two factors, and a texture.
    bool IsProjectedShadowActive() const {
        return projectedShadowOn && projectedShadowFactors[0] * projectedShadowFactors[1] > 0.0f &&
               projectedShadowTexture != nullptr;
    }

    // The environment of passes that have none of their own (an empty one until set).
    static PassEnvironment* GetDefault();
    static void SetDefault(PassEnvironment* environment);
    // Gives the pass its own environment (null takes it away).
    static void SetForPass(const GXDrawCommandList* pass, PassEnvironment* environment);
    // The pass's own environment, else the default (also for a null pass).
    static PassEnvironment* ForPass(const GXDrawCommandList* pass);
};
