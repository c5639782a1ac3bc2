// A screen-space shadow pass: two screen-sized colour targets (A takes the resolved shadow, B is
// its partner for ping-pong work) and a recorded draw that binds A and hands the shadow maps to
// the subclass, which does the drawing. Create and Release run on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Resource/Texture.h"

class GXDrawCommandList;
class GXFilterServices;
namespace ZKGR {
class ZKTexture2D;
}

struct GXScreenSpaceShadowParams {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    zk_uint32 words[2] = {0, 0};
    // Set: the targets are half the size and the draw reads the half-size depth.
    zk_uint8 halfResolution = 0;
};

// The recorded draw: kind 0 a single shadow map, 1 the cascades; the map side, the full- and
// half-size depth textures and a further texture.
struct GXScreenSpaceShadowRecord {
    zk_uint32 kind;
    const void* shadow;
    ZKGR::ZKTexture2D* fullDepth;
    ZKGR::ZKTexture2D* halfDepth;
    ZKGR::ZKTexture2D* texture;
};

class GXScreenSpaceShadow : public GXDrawItem {
public:
    static constexpr zk_uint32 kPass = 10;

    explicit GXScreenSpaceShadow(ZKKR::ZKAllocator* allocator = nullptr, GXFilterServices* services = nullptr);
    ~GXScreenSpaceShadow() override;
    GXScreenSpaceShadow(const GXScreenSpaceShadow&) = delete;
    GXScreenSpaceShadow& operator=(const GXScreenSpaceShadow&) = delete;

    // Makes both targets (format 6, one level) at the size, halved with half resolution; false,
    // and not created, when either cannot be made.
    bool Create(const GXScreenSpaceShadowParams& params);
    void Release();
    bool IsCreated() const { return m_created != 0; }

    // Records a cascaded draw at (kPass, subKey); a null texture stands for the default texture 0.
    // False before Create or when the pass's memory ran out.
    bool RecordDraw(GXDrawCommandList* list, zk_uint32 subKey, const void* shadow, ZKGR::ZKTexture2D* fullDepth,
                    ZKGR::ZKTexture2D* halfDepth, ZKGR::ZKTexture2D* texture);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    void SetServices(GXFilterServices* services) { m_services = services; }
    GXFilterServices* GetServices() const { return m_services; }
    ZKGR::ZKTexture2D* GetTextureA() const { return m_targetA.GetTexture2D(); }
    ZKGR::ZKTexture2D* GetTextureB() const { return m_targetB.GetTexture2D(); }
    const GXScreenSpaceShadowParams& GetParams() const { return m_params; }

    // Keep-depth flags: 0 the depth-test switch, 1 the stencil switch. With both clear the pass
    // draws without a depth surface.
    zk_uint8 keepDepth[2] = {1, 0};

protected:
    // Drawing with the cascades (kind 1) and with one map (kind 0), target A bound.
    virtual void DrawCascadedRecord(GXDrawExecContext* context, const void* shadow, ZKGR::ZKTexture2D* depth,
                                    ZKGR::ZKTexture2D* texture) = 0;
    virtual void DrawSingleRecord(GXDrawExecContext* context, const void* shadow, ZKGR::ZKTexture2D* depth,
                                  ZKGR::ZKTexture2D* texture) = 0;

    GXFilterServices* m_services;
    zk_uint32 m_words[4] = {0, 0, 0, 0};
    zk_uint8 m_created = 0;
    Texture2D m_targetA{nullptr};
    GXScreenSpaceShadowParams m_params;
    Texture2D m_targetB{nullptr};
};
