// The application's screen-space shadow: a full-screen percentage-closer lookup of the shadow
// maps into target A, then an optional ping-pong Gaussian blur between A and B. Programs come from
// the shader group "Filter" at each draw and are let go after it; a missing program skips only
// the quad that needs it. Each draw is O(pixels) on the device, O(blur passes) here.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/Filter/GXScreenSpaceShadow.h"

class AppFlverShaderSystem;
class GXCascadedShadowScene;
class GXShadowMap;

class AppScreenSpaceShadow : public GXScreenSpaceShadow {
public:
    explicit AppScreenSpaceShadow(ZKKR::ZKAllocator* allocator = nullptr, GXFilterServices* services = nullptr);

    // Where the programs are looked up (null: the current model shader set-up).
    void SetShaderSystem(AppFlverShaderSystem* shaders) { m_shaders = shaders; }

    void DrawSingle(GXDrawExecContext* context, const GXShadowMap* map, ZKGR::ZKTexture2D* depth,
                    ZKGR::ZKTexture2D* texture);
    void DrawCascaded(GXDrawExecContext* context, const GXCascadedShadowScene* scene, ZKGR::ZKTexture2D* depth,
                      ZKGR::ZKTexture2D* texture);
    // B after an odd number of blur passes, else A.
    ZKGR::ZKTexture2D* GetResultTexture() const;

    zk_float32 blurRadius = 2.0f;
    zk_int32 pcfKernel = 1;  // 1: nine samples, else four
    zk_uint32 blurPassCount = 0;
    // The two parameter vectors of the map last drawn with.
    Vector4* GetParameterVectors() { return m_parameters; }

protected:
    void DrawCascadedRecord(GXDrawExecContext* context, const void* shadow, ZKGR::ZKTexture2D* depth,
                            ZKGR::ZKTexture2D* texture) override;
    void DrawSingleRecord(GXDrawExecContext* context, const void* shadow, ZKGR::ZKTexture2D* depth,
                          ZKGR::ZKTexture2D* texture) override;

private:
    void DrawShadowQuad(GXDrawExecContext* context, const char16_t* pixelName, ZKGR::ZKTexture2D* depth,
                        ZKGR::ZKTexture2D* shadowMap, ZKGR::ZKTexture2D* texture);
    void Blur(GXDrawExecContext* context);
    void SetViewConstants(GXDrawExecContext* context);
    AppFlverShaderSystem* Shaders() const;

    AppFlverShaderSystem* m_shaders = nullptr;
    Vector4 m_parameters[2]{};
};
