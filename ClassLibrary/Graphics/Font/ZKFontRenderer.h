// Font renderers turn positioned glyph entries into textured, coloured quads and draw them
// through the draw device, one draw call per run of glyphs on the same texture page (or per full
// buffer). Between Begin and End a renderer receives glyphs of one font only. No locks: one
// drawing thread at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class ZKDrawDevice;
class ZKFontData;
class ZKVertexShader;
class ZKPixelShader;
class ZKVertexDeclaration;

// One positioned glyph of a glyph vector. Corners: 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right.
struct ZKGlyphEntry {
    float x[4];
    float y[4];
    zk_uint32 code;
    zk_int32 fontId;     // key in the font table; -1 is the fallback font
    zk_uint32 colour;    // alpha in the top byte
    const void* glyph;   // the font's glyph record
};

// Begin flags.
enum ZKFontRendererFlags : zk_uint32 {
    kFontKeepVertexShader = 0x01,
    kFontKeepPixelShader = 0x02,
    kFontKeepBlendStates = 0x04,
    kFontKeepSamplerFilters = 0x08,
    kFontKeepScissor = 0x10,
    kFontRestoreRenderStates = 0x20,
    kFontRestoreSamplerFilters = 0x40,
    kFontRestoreScissor = 0x80,
};

// The device state a renderer saves at Begin and puts back at End, as the flags ask.
struct ZKFontRenderState {
    ZKDrawDevice* device = nullptr;
    zk_int32 samplerFilter = 2;
    zk_uint32 renderStates[6] = {};  // alpha blend, source blend, destination blend, blend op, depth write, depth test
    zk_int32 samplerStage = 0;
    zk_uint32 filters[3] = {};  // magnification, minification, mip
    zk_uint32 scissorTest = 0;
    RECT scissorRect = {};
    bool scissorSaved = false;  // End puts the scissor back only when Begin saved it

    void SaveRenderStates();
    void RestoreRenderStates();
    void SaveFilters(zk_int32 stage);
    void RestoreFilters();
    void SaveScissor();
    void RestoreScissor();
};

// Process-wide text settings: the text classes' allocator and the compiled font shader code that
// the draw system loads at start-up.
class ZKFontEnvironment {
public:
    static ZKFontEnvironment& Instance();

    // The system heap's allocator until SetAllocator.
    ZKKR::ZKAllocator* GetAllocator() const;
    void SetAllocator(ZKKR::ZKAllocator* allocator) { m_allocator = allocator; }
    const void* GetVertexShaderCode() const { return m_vertexCode; }
    zk_uint32 GetVertexShaderCodeSize() const { return m_vertexCodeSize; }
    void SetVertexShaderCode(const void* code, zk_uint32 size) {
        m_vertexCode = code;
        m_vertexCodeSize = size;
    }
    const void* GetPixelShaderCode() const { return m_pixelCode; }
    zk_uint32 GetPixelShaderCodeSize() const { return m_pixelCodeSize; }
    void SetPixelShaderCode(const void* code, zk_uint32 size) {
        m_pixelCode = code;
        m_pixelCodeSize = size;
    }

private:
    ZKFontEnvironment() = default;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    const void* m_vertexCode = nullptr;
    zk_uint32 m_vertexCodeSize = 0;
    const void* m_pixelCode = nullptr;
    zk_uint32 m_pixelCodeSize = 0;
};

class ZKFontRenderer {
public:
    ZKFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator);
    virtual ~ZKFontRenderer();
    ZKFontRenderer(const ZKFontRenderer&) = delete;
    ZKFontRenderer& operator=(const ZKFontRenderer&) = delete;

    virtual void Begin(zk_uint32 flags);
    virtual void End();
    // Adds entry, moved by offset (two floats), to the batch; flushes first when needed.
    virtual void DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) = 0;
    virtual void SetMatrix(const float* matrix);
    virtual void SetMatrixRegister(zk_int32 reg) { m_matrixRegister = reg; }
    virtual zk_int32 GetMatrixRegister() const { return m_matrixRegister; }
    virtual void SetSamplerStage(zk_int32 stage) { m_samplerStage = stage; }
    virtual zk_int32 GetSamplerStage() const { return m_samplerStage; }
    virtual void SetSamplerFilter(zk_int32 filter) { m_samplerFilter = filter; }
    virtual zk_int32 GetSamplerFilter() const { return m_samplerFilter; }
    // The caller owns the rectangle; null for none.
    virtual void SetScissorRect(const RECT* rect) { m_scissorRect = rect; }
    virtual const RECT* GetScissorRect() const { return m_scissorRect; }
    virtual void Reset() = 0;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // Whether the GPU objects were made (a renderer without them draws nothing).
    bool IsReady() const { return m_declaration.Get() != nullptr; }

protected:
    // Makes the shaders from the environment's code and the declaration of the kind.
    bool SetUpGpuObjects(const void* elements, zk_uint32 count);
    // Called by End while a glyph was drawn since Begin.
    virtual void FlushAtEnd() = 0;
    // Binds the textures of the current page (sets 0 to setCount - 1 on stages base + i); false
    // when one cannot be had.
    bool BindPage(zk_int32 setCount);
    // Draws count vertices of the kind's stride as a triangle list.
    void DrawVertices(const zk_uint8* vertices, zk_uint32 count, zk_uint32 stride);
    // Six vertices, corners 0, 1, 2, 2, 1, 3, moved by offset; with threeD a z of 0 follows x and y.
    static void WriteQuad(zk_uint8* out, const ZKGlyphEntry& entry, const float* offset, float left, float top,
                          float right, float bottom, bool threeD);

    ZKDrawDevice* m_device;
    ZKGfxRefPtr<ZKVertexShader> m_vertexShader;
    ZKGfxRefPtr<ZKPixelShader> m_pixelShader;
    ZKGfxRefPtr<ZKVertexDeclaration> m_declaration;
    zk_int32 m_samplerStage = 0;
    zk_int32 m_samplerFilter = 2;
    const RECT* m_scissorRect = nullptr;
    float m_matrix[16] = {};
    zk_int32 m_matrixRegister = 0;
    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_vertexAllocator;
    zk_uint32 m_flags = 0;
    zk_int32 m_currentPage = -1;
    ZKFontData* m_fontData = nullptr;
    bool m_drewGlyph = false;
    ZKFontRenderState m_state;
};

// Makes a renderer of type T on allocator; null when the allocation fails.
template <class T>
T* NewFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator);

// Destroys a renderer made by NewFontRenderer (or a font data's CreateRenderer).
void DeleteFontRenderer(ZKFontRenderer* renderer);

// The vertex blocks of the CCM and raster renderers: 6144 vertices of 24 bytes (3D position,
// texture coordinates, colour) each, chained; quads are written into the last block.
struct ZKFontVertexBlocks {
    static constexpr zk_uint32 kBlockVertices = 6144;
    static constexpr zk_uint32 kStride = 24;
    static constexpr zk_uint32 kElementCount = 3;
    // The vertex declaration's elements of this layout.
    static const void* GetElements();

    struct Block {
        Block* next;
        zk_uint8* vertices;
    };
    Block* first = nullptr;
    Block* last = nullptr;

    // Chains a new last block; false (nothing changed) when allocator is null or fails.
    bool Append(ZKKR::ZKAllocator* allocator);
    // Frees every block on allocator (where Append took them).
    void Free(ZKKR::ZKAllocator* allocator);
    // Vertex index of the last block.
    zk_uint8* LastAt(zk_uint32 index) const { return last->vertices + static_cast<zk_size_t>(index) * kStride; }
};

// CCM2: one 1024-vertex buffer of 20-byte vertices (2D position, texture coordinates, colour).
class ZKCCM2FontRenderer : public ZKFontRenderer {
public:
    static constexpr zk_uint32 kVertexCapacity = 1024;
    static constexpr zk_uint32 kStride = 20;
    ZKCCM2FontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator);
    ~ZKCCM2FontRenderer() override;
    void DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) override;
    void Reset() override;

protected:
    void FlushAtEnd() override;

private:
    void Flush();
    zk_uint8* m_vertices = nullptr;
    zk_uint32 m_vertexCount = 0;
};

// CCM: blocks of 6144 vertices of 24 bytes (3D position, texture coordinates, colour); indices
// 6144 mean the block is full.
class ZKCCMFontRenderer : public ZKFontRenderer {
public:
    static constexpr zk_uint32 kBlockVertices = ZKFontVertexBlocks::kBlockVertices;
    static constexpr zk_uint32 kStride = ZKFontVertexBlocks::kStride;
    ZKCCMFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator);
    ~ZKCCMFontRenderer() override;
    void Begin(zk_uint32 flags) override;
    void DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) override;
    void Reset() override;

protected:
    void FlushAtEnd() override;

private:
    // False when a page texture could not be had (the batch stays pending).
    bool Flush();
    ZKFontVertexBlocks m_blocks;
    zk_uint32 m_writeIndex = kBlockVertices;
    zk_uint32 m_flushedIndex = kBlockVertices;
    bool m_firstDraw = true;
};

// A font drawn from one texture page of set 0 (the fallback font's base).
class ZKRasterFontRenderer : public ZKFontRenderer {
public:
    static constexpr zk_uint32 kBlockVertices = ZKFontVertexBlocks::kBlockVertices;
    static constexpr zk_uint32 kStride = ZKFontVertexBlocks::kStride;
    ZKRasterFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator);
    ~ZKRasterFontRenderer() override;
    void Begin(zk_uint32 flags) override;
    void Reset() override;

protected:
    void FlushAtEnd() override;
    // Flushes when the page changes (or the block is full) and something is pending.
    void PrepareFor(zk_int32 page);
    // Room for 6 vertices in the last block; null when a block could not be had.
    zk_uint8* TakeSixVertices();
    void Flush();
    void FreeBlocks();
    ZKFontVertexBlocks m_blocks;
    zk_uint32 m_writeIndex = 0;
    zk_uint32 m_flushedIndex = 0;
    bool m_firstDraw = true;
};

class ZKUnknownLetterFontRenderer : public ZKRasterFontRenderer {
public:
    ZKUnknownLetterFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                ZKKR::ZKAllocator* vertexAllocator);
    void DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) override;
};

}  // namespace ZKGR

#include "ClassLibrary/Graphics/Font/ZKFontRenderer.inl"
