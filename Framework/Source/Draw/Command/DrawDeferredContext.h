// The recording draw context: every IDrawContext operation becomes a packed command appended to a
// DrawCommandList, which the draw command thread (or ExecuteCommandList on the immediate context)
// replays later. A recording cache leaves out state that is already set. Nothing here touches
// the device.
//
// Recording memory comes from the draw command system's heap; a command that cannot be
// allocated is left out and counted (GetDroppedCount), and the count reaches the command system
// when the recording ends. Calls whose values do not fit the packed fields of their command are
// refused (false and a log line) rather than recorded truncated.
#pragma once

#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

// Only a pointer to this class is used here, so its full definition is not needed by files that
// include this header.
class DrawCommandSystem;

// Most cached state is held as a value with a separate valid flag. The flag is needed because null
// and zero are real settings: a null texture that was set differs from a slot about which nothing
// is known yet.
class DrawDeferredContext : public IDrawContext {
public:
    // Sizes both m_textures and m_textureValid, so a sampler number has to be below 20 before it
    // indexes either of them.
    static constexpr zk_int32 kTextureSlots = 20;
    static constexpr zk_int32 kStreamCount = 16;
    // Each render target index and the depth surface have a stack of this depth, so eight saved
    // surfaces fit and a ninth nested push has no place to go.
    static constexpr zk_int32 kPushDepth = 8;
    // Op 19's packed word: offset in 25 bits, stride in 7.
    static constexpr zk_uint32 kMaxStreamOffset = (1u << 25) - 1;
    // The executor takes the stride from the word with a shift by 25. A stride of 32 with offset
    // 4096 packs to 0x40001000, while a stride of 128 shifted by 25 would leave the 32-bit word
    // altogether and read back as 0.
    static constexpr zk_uint32 kMaxStreamStride = 127;
    // Op 31 and op 33 fields.
    static constexpr zk_uint32 kMaxDrawUPVertexCount = 0xFFFF;
    // Together with the vertex limit this bounds one draw from memory at 65535 * 255 = 16711425
    // bytes.
    static constexpr zk_uint32 kMaxDrawUPStride = 0xFF;

    // Records into a list on system's allocator. With a parent context, starts with the parent's
    // render target 0 (and its whole-surface viewport), depth surface and view.
    DrawDeferredContext(DrawCommandSystem* system, IDrawContext* parent);
    // m_builder is destroyed with the context. If the recording was never ended, the builder still
    // holds the chunks and the nested lists and frees them then.
    ~DrawDeferredContext() override;

    // Ends the recording and hands the list over (null when it could not be made or was already
    // ended). Reports the dropped count to the command system.
    DrawCommandList* EndRecording();
    // Commands left out because command memory ran out, since construction.
    zk_uint32 GetDroppedCount() const { return m_builder.GetDroppedCount(); }
    // Calls refused because a value did not fit its packed field, or a push found its stack full.
    zk_uint32 GetRefusedCount() const { return m_refused; }
    // A command appended straight through the builder bypasses the state cache. If it changes
    // state that is cached here, a later call for the old value may be left out as already set.
    DrawCommandListBuilder& GetBuilder() { return m_builder; }

    void Clear(zk_uint32 flags, zk_uint32 colour, zk_float32 depth, zk_uint32 stencil,
               const RECT* rect) override;
    void ClearWithVector(zk_uint32 flags, const zk_float32* colour, zk_float32 depth, zk_uint32 stencil,
                         const RECT* rect) override;
    bool DrawPrimitive(zk_int32 type, zk_uint32 startVertex, zk_uint32 vertexCount) override;
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                         zk_uint32 stride) override;
    // The draw command carries a vertex pointer that is read at replay, so vertices that are not
    // copied have to stay valid and unchanged until the list has been replayed.
    bool DrawPrimitiveUPNoCopy(zk_int32 type, zk_uint32 vertexCount, const void* vertexData,
                               zk_uint32 stride) override;
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 baseVertex, zk_uint32 minIndex, zk_uint32 maxIndex,
                              zk_uint32 startIndex, zk_uint32 indexCount) override;
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                                const void* indexData, zk_int32 indexFormat, const void* vertexData,
                                zk_uint32 stride) override;
    bool DrawIndexedPrimitiveUPNoCopy(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                      zk_uint32 indexCount, const void* indexData, zk_int32 indexFormat,
                                      const void* vertexData, zk_uint32 stride) override;
    bool AllocDrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, zk_uint32 stride,
                              void** outData) override;
    // Says only that the call is supported while recording. The allocation itself can still fail
    // when command memory runs out, so the result of AllocDrawPrimitiveUP has to be checked.
    bool CanAllocDrawPrimitiveUP() override { return true; }
    bool AllocDrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex,
                                     zk_uint32 indexCount, zk_int32 indexFormat, zk_uint32 stride,
                                     void** outIndexData, void** outVertexData) override;
    bool CanAllocDrawIndexedPrimitiveUP() override { return true; }
    bool StretchRectFromTexture(ZKGR::ZKTextureBase* texture, const RECT* sourceRect,
                                ZKGR::ZKSurface* destination, const RECT* destinationRect, zk_uint32 level,
                                zk_uint32 face, zk_int32 filter) override;
    bool StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect, ZKGR::ZKSurface* destination,
                     const RECT* destinationRect, zk_int32 filter) override;
    // Nothing is recorded, so a gamma ramp passed to a recording context has no effect at replay.
    void SetGammaRamp(const zk_uint16*, const zk_uint16*, const zk_uint16*) override {}
    void SetBlendMode(zk_int32 mode) override;
    // Replay knows two forms: a full 32-bit value as payload, and a form without payload whose
    // argument is index * 2 + value for values 0 and 1. State 7 set to 1 is argument 15.
    void SetRenderState(zk_int32 index, zk_uint32 value) override;
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override;
    void PushRenderState(zk_int32 index) override;
    void PopRenderState(zk_int32 index) override;
    // handle is a pointer to a description pointer. The replayed command carries the inner
    // pointer, so the description has to live until the replay.
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) override;
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override;
    void SetSamplerStates(zk_int32 sampler, const zk_uint32* pairs, zk_int32 count) override;
    void SetViewport(zk_int32 x, zk_int32 y, zk_int32 right, zk_int32 bottom, zk_float32 minDepth,
                     zk_float32 maxDepth) override;
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override;
    bool PopRenderTarget(zk_int32 index) override;
    bool PushDepthStencil(ZKGR::ZKSurface* surface) override;
    bool PopDepthStencil() override;
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override;
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* declaration) override;
    bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset,
                         zk_uint32 stride) override;
    bool SetIndices(ZKGR::ZKIndexBuffer* buffer) override;
    bool SetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override;
    bool SetDepthStencil(ZKGR::ZKSurface* surface) override;
    // Records nothing and returns false, so the caller can tell that no target changed. Targets
    // are set singly through SetRenderTarget.
    bool SetRenderTargets(ZKGR::ZKSurface*, ZKGR::ZKSurface*, ZKGR::ZKSurface*, ZKGR::ZKSurface*,
                          ZKGR::ZKSurface*) override {
        return false;
    }
    bool SetClipPlane(zk_int32 index, const zk_float32* plane) override;
    bool SetScissorRect(zk_int32 left, zk_int32 top, zk_int32 right, zk_int32 bottom) override;
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override;
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override;
    // Replay knows three forms: one register with its four floats inside the command, up to 15
    // registers with start and count packed in the argument, and a general form with start, count
    // and a data pointer.
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    void SetVertexShaderConstantFDirect(zk_uint32, zk_uint32, const zk_float32*) override {}
    void SetVertexShaderConstantB(zk_uint32, zk_uint32, const zk_int32*) override {}
    void SetVertexShaderConstantI(zk_uint32, zk_uint32, const zk_int32*) override {}
    void SetVertexShaderConstantIDirect(zk_uint32, zk_uint32, const zk_int32*) override {}
    void SetPixelShaderConstantFixed(zk_uint32 start, zk_uint32 count, const zk_int16* data) override;
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override;
    void SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers,
                                          const zk_float32* data) override;
    void SetPixelShaderConstantB(zk_uint32, zk_uint32, const zk_int32*) override {}
    void SetPixelShaderConstantI(zk_uint32, zk_uint32, const zk_int32*) override {}
    void SetPixelShaderConstantIDirect(zk_uint32, zk_uint32, const zk_int32*) override {}
    bool AllocVertexShaderConstants(zk_uint32 start, zk_uint32 count, zk_float32** outData) override;
    bool CanAllocVertexShaderConstants() override { return true; }
    bool IsRecording() override { return true; }
    // Begin and end share one opcode at replay; argument 0 begins the query and argument 1 ends
    // it.
    bool BeginQuery(ZKGR::ZKQuery* query) override;
    bool EndQuery(ZKGR::ZKQuery* query) override;
    bool CopyResourceRegion(ZKGR::ZKGPUResource* resource, zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d,
                            zk_uint32 e, zk_uint32 f, zk_uint32 g) override;
    bool PrepareResourceRegion(ZKGR::ZKGPUResource* resource, const RECT* rect) override;
    void SetTextStyle(const DrawTextStyle* style) override;
    void SetTextTransform(const Matrix44* transform) override;
    void ResetTextTransform() override;
    void DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text) override;
    void DrawTextTagged(const zk_float32* layoutRect, const zk_float32* position,
                        const zk_wchar* text) override;
    void FlushText() override;
    // Records the nested list's replay (which releases it) and forgets the whole state cache.
    void ExecuteCommandList(DrawCommandList* list) override;
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                     zk_float32* maxDepth) override;
    bool GetTextureRef(zk_int32 sampler, ZKGR::ZKTextureBase** inOutReference) override;
    bool GetTexture(zk_int32 sampler, ZKGR::ZKTextureBase** outTexture) override;
    ZKGR::ZKSurface* GetRenderTarget(zk_int32 index) override;
    ZKGR::ZKSurface* GetDepthStencil() override;
    // The call happens at replay, not here, so whatever userValue and data refer to has to remain
    // valid until then.
    void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) override;
    // Data chain memory that lives until the list has been replayed.
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override;
    // Scratch memory is part of the data chain, which is freed as a whole with the list. There is
    // no position to wind back to, so the mark is a constant and setting it does nothing.
    zk_uintptr GetScratchMark() override { return 1; }
    void SetScratchMark(zk_uintptr) override {}
    bool IsCommandMemoryLow(zk_int32 level) override;
    void CallWithDevice(DeviceFunction function, void* value) override;

private:
    // The last source recorded for one stream. With valid false the other fields mean nothing, and
    // the next SetStreamSource has to be recorded whatever its values are.
    struct StreamRecord {
        ZKGR::ZKVertexBuffer* buffer;
        zk_uint32 offset;
        zk_uint32 stride;
        bool valid;
    };
    // Entries 0 to count - 1 are in use and the newest is saved[count - 1]. A count of 0 means
    // there is nothing to pop.
    struct TargetStack {
        ZKGR::ZKSurface* saved[kPushDepth];
        zk_int32 count;
    };

    // ok is separate from the result because the builder returns null both for a failure and for a
    // command that has no payload.
    void* Append(zk_uint32 opcode, zk_uint32 argument, zk_uint32 payloadSize, zk_uint32 alignment, bool* ok);
    bool AppendEmpty(zk_uint32 opcode, zk_uint32 argument);
    // Replay reads such a payload back as a pointer value, so the object itself is not part of the
    // list and has to outlive the replay.
    bool AppendPointer(zk_uint32 opcode, zk_uint32 argument, const void* pointer);
    void RecordRenderState(zk_int32 index, zk_uint32 value);
    // The replayed sampler state command has no sampler number and acts on the sampler selected
    // last, so a select command has to come first whenever the sampler differs from
    // m_currentSampler.
    void RecordSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value);
    bool RecordSetRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface);
    bool RecordSetDepthStencil(ZKGR::ZKSurface* surface);
    void RecordWholeSurfaceViewport(ZKGR::ZKSurface* surface);
    void RecordWholeSurfaceScissor(ZKGR::ZKSurface* surface);
    bool RecordDrawUP(zk_int32 type, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride);
    bool RecordDrawIndexedUP(zk_int32 type, zk_uint32 minVertex, zk_uint32 maxVertex, zk_uint32 indexCount,
                             const void* indexData, zk_int32 indexFormat, const void* vertexData,
                             zk_uint32 stride);
    bool RecordText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text,
                    bool tagged);
    void ForgetAfterDrawFromMemory();
    // Commands inside a nested list are not seen by this context, so after one is replayed the
    // device state is unknown here. Forgetting the cache makes the next setting of a state be
    // recorded again.
    void ResetCache();
    bool Refuse(const char* what);

    // Holds the command and data chains while recording; ending the recording moves them into the
    // list.
    DrawCommandListBuilder m_builder;
    DrawCommandSystem* m_system;
    zk_int32 m_viewport[4] = {};
    zk_float32 m_viewportDepth[2] = {};
    // The zeroed arrays above could pass for a real viewport, so this flag tells whether they hold
    // one.
    bool m_hasViewport = false;
    ZKGR::ZKSurface* m_targets[4] = {};
    ZKGR::ZKSurface* m_depth = nullptr;
    TargetStack m_targetStacks[4] = {};
    TargetStack m_depthStack = {};
    ZKGR::ZKTextureBase* m_textures[kTextureSlots] = {};
    // Needed beside m_textures because null is a valid texture to set, and replay has an opcode of
    // its own for it.
    bool m_textureValid[kTextureSlots] = {};
    ZKGR::ZKVertexDeclaration* m_declaration = nullptr;
    bool m_declarationValid = false;
    ZKGR::ZKIndexBuffer* m_indices = nullptr;
    bool m_indicesValid = false;
    ZKGR::ZKPixelShader* m_pixelShader = nullptr;
    bool m_pixelShaderValid = false;
    ZKGR::ZKVertexShader* m_vertexShader = nullptr;
    bool m_vertexShaderValid = false;
    StreamRecord m_streams[kStreamCount] = {};
    const SamplerStateDesc* m_samplerDescs[DrawContextEnums::kSamplerCount] = {};
    // -1 matches no sampler number, so the first sampler state finds a difference and selects its
    // sampler.
    zk_int32 m_currentSampler = -1;
    zk_uint32 m_renderStates[DrawContextEnums::kRenderStateCount] = {};
    // Zero is an ordinary render state value, so the zeroed table above cannot show by itself
    // which entries are known.
    bool m_renderStateValid[DrawContextEnums::kRenderStateCount] = {};
    zk_uint32 m_samplerStates[DrawContextEnums::kSamplerCount][DrawContextEnums::kSamplerStateCount] = {};
    // One word for each sampler instead of a bool for each state, with one bit per state: state 5
    // is mask 32. This holds while kSamplerStateCount is at most 32.
    zk_uint32 m_samplerValid[DrawContextEnums::kSamplerCount] = {};
    zk_uint32 m_refused = 0;
    bool m_ended = false;
};
