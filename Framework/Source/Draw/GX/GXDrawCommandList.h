// The recorder of one draw pass: commands tagged with 32-bit sort keys (layer, stage, pass,
// sub-key) go into the recording thread's command buffer; the keys go to the buffer's sorted
// batches. One thread records one list at a time; every operation is O(payload).
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXDrawPass_DrawContext.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"

class GXDrawCommandBuffer;

class GXDrawCommandList {
public:
    GXDrawCommandList();
    ~GXDrawCommandList();
    GXDrawCommandList(const GXDrawCommandList&) = delete;
    GXDrawCommandList& operator=(const GXDrawCommandList&) = delete;

    // Records, at pass 0 and sub-key 0, the layer and stage, the view and the pass user value.
    void Begin(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage, const GXViewRecord* view);

    // Camera of the pass. testVolume: what the pass culls against; null means its own view volume.
    void InitCamera(IDrawContext* context, const GXTestVolume* testVolume = nullptr);
    void SetView(const GXViewRecord* view);
    void SetCameraMatrices(const Matrix44& view, const Matrix44& projection);
    const Matrix44& GetViewMatrix() const { return m_view; }
    const Matrix44& GetProjectionMatrix() const { return m_projection; }
    const Matrix44& GetViewProjectionMatrix() const { return m_viewProjection; }
    const Matrix44& GetCameraMatrix() const { return m_camera; }
    const GXViewVolume& GetViewVolume() const { return m_viewVolume; }
    const GXTestVolume* GetTestVolume() const { return m_testVolume; }
    // What the casters of a shadow pass are culled against from here on (null: the view volume).
    void SetTestVolume(const GXTestVolume* testVolume) {
        m_testVolume = testVolume != nullptr ? testVolume : &m_viewVolume;
    }
    // The colour format of the shadow map a shadow pass draws into (its map's colour-format flag).
    void SetShadowFormat(zk_uint32 format) { m_shadowFormat = format; }
    zk_uint32 GetShadowFormat() const { return m_shadowFormat; }

    // Keys.
    void SetCommandKey(zk_uint32 pass, zk_uint32 subKey);
    void SetCommandKeyByDepth(zk_uint32 pass, const Vector4& position, zk_float32 bias);
    void SetBackToFront(zk_uint32 pass, zk_uint8 value) { m_backToFront[pass & 63u] = value; }
    void CloseCommand();
    void MarkPass(zk_uint32 pass);
    zk_uint32 CurrentKey() const;
    // Null when nothing could be recorded.
    void* AppendCommand(zk_uint8 opcode, zk_uint32 payloadSize, zk_uint32 alignment);

    // Recording operations; false (and nothing recorded) when memory ran out or a value does
    // not fit its field.
    bool SetRenderState(zk_int32 index, zk_uint32 value);
    bool SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value);
    bool RecordView(const GXViewRecord& view);
    bool DrawItem(GXDrawItem* item, const zk_uint32 passRecord[2]);
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture);
    bool SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data);
    bool SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data);
    bool DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount);
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* data, zk_uint32 stride);
    void* AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride);
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                              zk_uint32 startIndex, zk_uint32 indexCount);
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                zk_uint32 stride);
    bool AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                     zk_int32 indexFormat, zk_uint32 stride, void** outIndexData,
                                     void** outVertexData);
    bool Callback(GXCommandRunner::Function function, zk_uintptr userValue);
    bool Callback2(GXCommandRunner::Function2 function, zk_uintptr a, zk_uintptr b);
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface);
    bool PopRenderTarget(zk_int32 index, zk_uint32 flag);
    bool PushDepthStencil(ZKGR::ZKSurface* surface);
    bool PopDepthStencil(zk_uint32 flag);
    bool PushRenderState(zk_int32 index);
    bool PopRenderState(zk_int32 index);
    bool SetRenderStates(const zk_uint32* pairs, zk_int32 count);
    bool SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count);
    bool Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil, const RECT* rect);
    bool ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil,
                         const RECT* rect);
    bool SetMatrices(const Matrix44& view, const Matrix44& projection);
    // The rectangle is copied; replay sets the viewport (depth range 0 to 1) and the scissor to it.
    bool SetViewportAndScissor(const RECT& rect);
    // The rectangle (or none) is copied; the resource is referenced as it is at replay.
    bool PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect);
    // The plane is copied with its index into a 32-byte record.
    bool SetClipPlane(zk_int32 index, const zk_float32* plane);
    bool SetPassUserValue(void* value);
    // A copy of the bytes in the list's data area, alive until the list is replayed; null when
    // memory ran out.
    void* CopyToData(const void* data, zk_uint64 size, zk_uint32 alignment) { return CopyData(data, size, alignment); }
    bool SetPassFlag(zk_uint8 flag);

    // The three per-item values the scene graph's renderer sets around each item's draw: node
    // wholly inside the pass's volume (uint32), a distance (float) and the visibility class
    // flag (byte). Begin gives them 0, the largest finite float and 0.
    void SetItemHints(zk_uint32 inside, zk_float32 distance, zk_uint8 visibility) {
        m_hintInside = inside;
        m_hintDistance = distance;
        m_hintVisibility = visibility;
    }
    zk_uint32 GetHintInside() const { return m_hintInside; }
    zk_float32 GetHintDistance() const { return m_hintDistance; }
    zk_uint8 GetHintVisibility() const { return m_hintVisibility; }

    // The layer and the stage (the pass type) Begin was given.
    zk_uint32 GetLayer() const { return m_layer; }
    zk_uint32 GetStage() const { return m_stage; }
    GXDrawPass_DrawContext* GetDrawContext() { return &m_passContext; }
    GXDrawCommandBuffer* GetBuffer() const { return m_buffer; }
    bool IsCommandOpen() const { return m_commandOpen != 0; }

private:
    void* CopyData(const void* data, zk_uint64 size, zk_uint32 alignment);

    // Camera block.
    IDrawContext* m_context = nullptr;
    Matrix44 m_view;
    Matrix44 m_projection;
    Matrix44 m_viewProjection;
    Matrix44 m_camera;
    zk_uint32 m_words[4] = {};
    GXViewVolume m_viewVolume;
    const GXTestVolume* m_testVolume = nullptr;
    const GXViewRecord* m_viewParam = nullptr;

    GXDrawPass_DrawContext m_passContext;
    zk_uint32 m_layer = 0;
    zk_uint32 m_stage = 0;
    zk_uint32 m_pass = 0;
    zk_uint32 m_subKey = 0;
    zk_uint8 m_commandOpen = 0;
    zk_uint8 m_keyPending = 0;
    zk_uint8 m_backToFront[64] = {};
    void* m_userValue = nullptr;
    GXDrawCommandBuffer* m_buffer = nullptr;
    zk_uint32 m_hintInside = 0;
    zk_float32 m_hintDistance = 3.4028235e38f;
    zk_uint8 m_hintVisibility = 0;
    zk_uint32 m_shadowFormat = 0;
};
