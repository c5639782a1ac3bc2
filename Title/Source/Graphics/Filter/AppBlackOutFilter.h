// The cut-scene black-out: three filter textures (800001-800003) in four moving layers, tinted by
// two colours, faded in when the first request arrives and out, over half a second each, once every
// request has been released. Cut-scene tracks push and release requests and place the layers.
//
// Contract: requests, layers, tints and Update run on the main thread; Record copies the layers,
// tints, fade value, scales and the three textures into the frame, so the replay never reads the
// filter while the next frame updates it. One full-screen strip per frame while active.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
class ZKVertexDeclaration;
}  // namespace ZKGR

// Two layers of one tint group.
struct AppBlackOutLayers {
    Matrix44 first[2];   // where the request placed each layer
    Matrix44 second[2];  // where the layer is now
    zk_float32 depthRange[2];
    zk_float32 angle[2];  // radians
    Vector4 vector[2];
    Vector4 tint;
    zk_float32 strength;
};

// What the replay reads.
struct AppBlackOutCommand {
    ZKGR::ZKSurface* target;  // handed by the pass; the strip draws into the pass's target
    zk_float32 aspect;        // width / height
    AppBlackOutLayers blocks[2];
    Matrix44 reference;
    Vector4 referenceVector;
    zk_float32 fadeValue;
    zk_float32 movementScale;
    zk_float32 zoomScale;
    zk_float32 layerSize;
    ZKGR::ZKTexture2D* textures[3];  // 800001, 800002, 800003
};

// The strip's vertex: A0 and A1 in texture coordinate 0, B0 and B1 in texture coordinate 1.
struct AppBlackOutVertex {
    zk_float32 x, y, z, w;
    zk_float32 uv[4][2];
};
static_assert(sizeof(AppBlackOutVertex) == 48, "the strip's stride is 48 bytes");

class AppBlackOutFilter : public GXFilterBase {
public:
    static constexpr const zk_wchar* kVertexProgram = u"BlackOut_Vs.vpo";
    static constexpr const zk_wchar* kPixelProgram = u"BlackOut_Ps.fpo";
    static constexpr zk_int32 kTextureIds[3] = {800001, 800002, 800003};
    static constexpr zk_float32 kFadeSeconds = 0.5f;

    // services: programs and the filter manager's textures (null: nothing drawn).
    AppBlackOutFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services);
    ~AppBlackOutFilter() override;
    AppBlackOutFilter(const AppBlackOutFilter&) = delete;
    AppBlackOutFilter& operator=(const AppBlackOutFilter&) = delete;

    // The vertex declaration.
    bool CreateResources();
    void ReleaseResources();

    // Slots 0-3: first matrix and depth range of A0, A1, B0, B1; 4: the reference matrix. Counts
    // the request and starts fading in when the filter was inactive.
    void PushRequest(zk_int32 slot, const Matrix44& matrix, zk_float32 depthRange);
    // Slots 0-3: second matrix, vector and angle of A0, A1, B0, B1; 4: the reference matrix; 5: the
    // reference vector.
    void SetLayer(zk_int32 slot, const Matrix44& matrix, zk_float32 angle, const Vector4& vector);
    // One request fewer; fades out once none is left.
    void ReleaseRequest();
    // No requests, inactive at once.
    void Reset();
    void SetTints(zk_uint8 redA, zk_uint8 greenA, zk_uint8 blueA, zk_float32 strengthA, zk_uint8 redB,
                  zk_uint8 greenB, zk_uint8 blueB, zk_float32 strengthB, zk_float32 movementScale,
                  zk_float32 zoomScale, zk_float32 layerSize);
    void Update(zk_float32 frameTime);
    // One draw under (key, subKey) while active; false when inactive or out of memory.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKSurface* target,
                zk_float32 aspect);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The four corners of the strip and the layer weights (A0, A1, B0, B1) for a recorded block:
    // 1 - (reference z - layer z) / depth range, and 1 for a layer whose depth range is 0.
    static void MakeVertices(const AppBlackOutCommand& command, AppBlackOutVertex out[4], zk_float32 weights[4]);

    const AppBlackOutLayers& GetBlock(zk_int32 index) const { return m_blocks[index]; }
    const Matrix44& GetReference() const { return m_reference; }
    const Vector4& GetReferenceVector() const { return m_referenceVector; }
    zk_int32 GetRequestCount() const { return m_requests; }
    zk_float32 GetFadeTimer() const { return m_fadeTimer; }
    zk_float32 GetFadeValue() const { return m_fadeValue; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsActive() const { return m_active; }
    zk_float32 GetMovementScale() const { return m_movementScale; }
    zk_float32 GetZoomScale() const { return m_zoomScale; }
    zk_float32 GetLayerSize() const { return m_layerSize; }
    ZKGR::ZKVertexDeclaration* GetVertexDeclaration() const { return m_declaration.Get(); }

private:
    ZKKR::ZKAllocator* m_allocator;
    GXFilterServices* m_services;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declaration;
    AppBlackOutLayers m_blocks[2];
    Matrix44 m_reference;
    Vector4 m_referenceVector{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 m_requests = 0;
    zk_float32 m_fadeTimer = 0.0f;
    zk_float32 m_fadeValue = 0.0f;
    bool m_fadingIn = false;
    bool m_active = false;
    zk_float32 m_movementScale = 1.0f;
    zk_float32 m_zoomScale = 1.0f;
    zk_float32 m_layerSize = 0.8f;
};
