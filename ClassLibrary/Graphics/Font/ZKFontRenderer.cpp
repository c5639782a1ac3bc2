/*
 * Supplies the parts of text drawing that the renderer kinds share: device state, shaders, texture
 * binding, quad writing and the vertex block chain. Begin saves what its flags ask for, sets
 * blending, filters, scissor and shaders, and keeps the flags; End flushes through the derived
 * class's FlushAtEnd and reads the same flags to decide what to put back. BindPage takes the font
 * and page from members that the derived class must have set. SetUpGpuObjects has to succeed
 * before drawing, because DrawVertices does nothing without a vertex declaration.
 */
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

namespace ZKFontRendererDetail {
// The draw device's engine render states and values the renderers set.
constexpr zk_int32 kStateDepthTest = 6;
constexpr zk_int32 kStateDepthWrite = 8;
constexpr zk_int32 kStateAlphaBlend = 25;
constexpr zk_int32 kStateBlendOp = 27;
constexpr zk_int32 kStateSourceBlend = 29;
constexpr zk_int32 kStateDestinationBlend = 30;
constexpr zk_int32 kStateScissorTest = 54;
constexpr zk_uint32 kBlendSourceAlpha = 4;
constexpr zk_uint32 kBlendInverseSourceAlpha = 5;
constexpr zk_uint32 kBlendOpAdd = 0;
// Sampler kinds: magnification, minification, mip.
constexpr zk_int32 kFilterKinds[3] = {4, 5, 6};
// Saving and restoring both walk this table by index, so slot i of renderStates belongs to entry i
// here. A new entry also needs a larger renderStates array and both loop bounds raised.
constexpr zk_int32 kSavedStates[6] = {kStateAlphaBlend, kStateSourceBlend, kStateDestinationBlend,
                                      kStateBlendOp,    kStateDepthWrite,  kStateDepthTest};
constexpr zk_int32 kTriangleList = 3;
}  // namespace ZKFontRendererDetail

// ---- Saved state ------------------------------------------------------------------------------

void ZKFontRenderState::SaveRenderStates() {
    for (int i = 0; i < 6; ++i) renderStates[i] = device->GetRenderState(ZKFontRendererDetail::kSavedStates[i]);
}

// Needs an earlier SaveRenderStates: before the first one the array holds zeros, and those would
// be written to the device.
void ZKFontRenderState::RestoreRenderStates() {
    for (int i = 0; i < 6; ++i) device->SetRenderState(ZKFontRendererDetail::kSavedStates[i], renderStates[i]);
}

void ZKFontRenderState::SaveFilters(zk_int32 stage) {
    // The stage is stored with the values, so a SetSamplerStage call between Begin and End cannot
    // send them back to the wrong stage.
    samplerStage = stage;
    for (int i = 0; i < 3; ++i) filters[i] = device->GetSamplerState(stage, ZKFontRendererDetail::kFilterKinds[i]);
}

void ZKFontRenderState::RestoreFilters() {
    for (int i = 0; i < 3; ++i) device->SetSamplerState(samplerStage, ZKFontRendererDetail::kFilterKinds[i], filters[i]);
}

void ZKFontRenderState::SaveScissor() {
    scissorTest = device->GetRenderState(ZKFontRendererDetail::kStateScissorTest);
    // Zeroed first so that the rectangle is defined even when there is no Direct3D device to ask.
    scissorRect = RECT{};
    if (device->GetD3DDevice() != nullptr) device->GetD3DDevice()->GetScissorRect(&scissorRect);
    scissorSaved = true;
}

void ZKFontRenderState::RestoreScissor() {
    if (!scissorSaved) return;
    // Cleared at once, so a second End without a new Begin does not put the old rectangle back
    // again.
    scissorSaved = false;
    if (device->GetD3DDevice() != nullptr) device->GetD3DDevice()->SetScissorRect(&scissorRect);
    device->SetRenderState(ZKFontRendererDetail::kStateScissorTest, scissorTest);
}

// ---- Environment ------------------------------------------------------------------------------

ZKFontEnvironment& ZKFontEnvironment::Instance() {
    // Built on first use; a function-local static is initialised once under the runtime's guard.
    static ZKFontEnvironment environment;
    return environment;
}

// Looked up anew on each call, so memory must be freed on the allocator it came from, not on
// whatever this returns later.
ZKKR::ZKAllocator* ZKFontEnvironment::GetAllocator() const {
    return m_allocator != nullptr ? m_allocator : ::GetSystemHeapAllocator();
}

// ---- Renderer ---------------------------------------------------------------------------------

ZKFontRenderer::ZKFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* vertexAllocator)
    : m_device(device), m_allocator(allocator), m_vertexAllocator(vertexAllocator) {
    m_state.device = device;
    // Indices 0, 5, 10 and 15 are the diagonal, which makes the starting matrix the identity.
    for (int i = 0; i < 16; i += 5) m_matrix[i] = 1.0f;
}

ZKFontRenderer::~ZKFontRenderer() {}

bool ZKFontRenderer::SetUpGpuObjects(const void* elements, zk_uint32 count) {
    if (m_device == nullptr) return false;
    ZKKR::ZKAllocator* graphics = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    const ZKFontEnvironment& environment = ZKFontEnvironment::Instance();
    // No code set means no shader object and no failure; Begin then leaves the device's current
    // shader alone.
    if (environment.GetVertexShaderCode() != nullptr) {
        auto* shader = NewGfxObject<ZKVertexShader>(graphics, m_device, graphics);
        if (shader == nullptr) return false;
        m_vertexShader.Reset(shader);
        if (!shader->CreateFromByteCode(environment.GetVertexShaderCode(), nullptr,
                                        environment.GetVertexShaderCodeSize())) {
            m_vertexShader.Reset(nullptr);
            return false;
        }
    }
    if (environment.GetPixelShaderCode() != nullptr) {
        auto* shader = NewGfxObject<ZKPixelShader>(graphics, m_device, graphics);
        if (shader == nullptr) return false;
        m_pixelShader.Reset(shader);
        if (!shader->CreateFromByteCode(environment.GetPixelShaderCode(), nullptr,
                                        environment.GetPixelShaderCodeSize())) {
            m_pixelShader.Reset(nullptr);
            return false;
        }
    }
    auto* declaration = NewGfxObject<ZKVertexDeclaration>(graphics, m_device, graphics);
    if (declaration == nullptr) return false;
    // A local holder keeps the declaration until Create succeeds. m_declaration is set last and is
    // what IsReady tests, so a failed first set-up does not look ready.
    ZKGfxRefPtr<ZKVertexDeclaration> holder(declaration);
    if (!declaration->Create(static_cast<const ZKVertexElement*>(elements), count)) return false;
    m_declaration = holder;
    return true;
}

void ZKFontRenderer::SetMatrix(const float* matrix) { std::memcpy(m_matrix, matrix, sizeof(m_matrix)); }

void ZKFontRenderer::Begin(zk_uint32 flags) {
    using namespace ZKFontRendererDetail;
    if (m_device != nullptr) {
        // A keep flag outranks its restore flag. Flags 0x20 save the six states and then change
        // them; 0x24 neither saves nor changes them, and End makes the same test.
        if ((flags & kFontKeepBlendStates) == 0) {
            if ((flags & kFontRestoreRenderStates) != 0) m_state.SaveRenderStates();
            m_device->SetRenderState(kStateAlphaBlend, 1);
            m_device->SetRenderState(kStateSourceBlend, kBlendSourceAlpha);
            m_device->SetRenderState(kStateDestinationBlend, kBlendInverseSourceAlpha);
            m_device->SetRenderState(kStateBlendOp, kBlendOpAdd);
            m_device->SetRenderState(kStateDepthWrite, 0);
            m_device->SetRenderState(kStateDepthTest, 0);
        }
        if ((flags & kFontKeepSamplerFilters) == 0) {
            if ((flags & kFontRestoreSamplerFilters) != 0) m_state.SaveFilters(m_samplerStage);
            for (zk_int32 kind : kFilterKinds) {
                m_device->SetSamplerState(m_samplerStage, kind, static_cast<zk_uint32>(m_samplerFilter));
            }
        }
        m_state.scissorSaved = false;
        if ((flags & kFontKeepScissor) == 0 && m_scissorRect != nullptr) {
            if ((flags & kFontRestoreScissor) != 0) m_state.SaveScissor();
            if (m_device->GetD3DDevice() != nullptr) m_device->GetD3DDevice()->SetScissorRect(m_scissorRect);
            m_device->SetRenderState(kStateScissorTest, 1);
        }
        if ((flags & kFontKeepVertexShader) == 0 && m_vertexShader.Get() != nullptr) {
            m_device->SetVertexShader(m_vertexShader.Get());
            if (m_device->GetD3DDevice() != nullptr) {
                // Four registers of four floats hold the 16 matrix values. SetMatrix itself only
                // stores them, so a matrix set after this point waits for the next Begin.
                m_device->GetD3DDevice()->SetVertexShaderConstantF(static_cast<UINT>(m_matrixRegister), m_matrix, 4);
            }
        }
        if ((flags & kFontKeepPixelShader) == 0 && m_pixelShader.Get() != nullptr) {
            m_device->SetPixelShader(m_pixelShader.Get());
        }
    }
    m_flags = flags;
    m_currentPage = -1;
}

void ZKFontRenderer::End() {
    if (m_drewGlyph) {
        // Flushing comes first, while the shaders are still bound and m_fontData still names the
        // font whose pages BindPage needs.
        FlushAtEnd();
        if (m_device != nullptr) {
            if ((m_flags & kFontKeepVertexShader) == 0 && m_vertexShader.Get() != nullptr) {
                m_device->SetVertexShader(nullptr);
            }
            if ((m_flags & kFontKeepPixelShader) == 0 && m_pixelShader.Get() != nullptr) {
                m_device->SetPixelShader(nullptr);
            }
        }
        m_fontData = nullptr;
        m_drewGlyph = false;
    }
    if (m_device == nullptr) return;
    // Outside the glyph test above, because Begin changes these states even when no glyph follows.
    if ((m_flags & kFontRestoreRenderStates) != 0 && (m_flags & kFontKeepBlendStates) == 0) {
        m_state.RestoreRenderStates();
    }
    if ((m_flags & kFontRestoreSamplerFilters) != 0 && (m_flags & kFontKeepSamplerFilters) == 0) {
        m_state.RestoreFilters();
    }
    // The rectangle may have changed since Begin; what Begin saved decides what is put back.
    m_state.RestoreScissor();
}

// Set i goes to stage m_samplerStage + i: with base 2 and setCount 2, stages 2 and 3 are used.
// m_fontData must be a ZKRasterFontData, since the cast is unchecked. When a texture is missing,
// the stages before it have already been rebound.
bool ZKFontRenderer::BindPage(zk_int32 setCount) {
    auto* raster = static_cast<ZKRasterFontData*>(m_fontData);
    if (raster == nullptr || m_device == nullptr) return false;
    for (zk_int32 set = 0; set < setCount; ++set) {
        ZKGfxRefPtr<ZKTexture2D> texture;
        if (!raster->GetTexture(m_currentPage, texture, set) || texture.Get() == nullptr) return false;
        m_device->SetTexture(m_samplerStage + set, texture.Get());
    }
    return true;
}

// count is in vertices, so one glyph is 6. stride must match the layout that was given to
// SetUpGpuObjects.
void ZKFontRenderer::DrawVertices(const zk_uint8* vertices, zk_uint32 count, zk_uint32 stride) {
    if (m_device == nullptr || vertices == nullptr || count == 0 || m_declaration.Get() == nullptr) return;
    m_device->SetVertexDeclaration(m_declaration.Get());
    m_device->DrawPrimitiveFromMemory(ZKFontRendererDetail::kTriangleList, count, vertices, stride);
}

// A vertex is 4 floats plus the colour (20 bytes), or 5 floats plus the colour (24 bytes) with
// threeD, so out needs room for 120 or 144 bytes.
void ZKFontRenderer::WriteQuad(zk_uint8* out, const ZKGlyphEntry& entry, const float* offset, float left, float top,
                               float right, float bottom, bool threeD) {
    // Triangles 0-1-2 and 2-1-3 share the edge 1-2 and wind the same way on an upright quad.
    static constexpr int kCorners[6] = {0, 1, 2, 2, 1, 3};
    const float dx = offset != nullptr ? offset[0] : 0.0f;
    const float dy = offset != nullptr ? offset[1] : 0.0f;
    for (int corner : kCorners) {
        float values[5];
        int n = 0;
        values[n++] = entry.x[corner] + dx;
        values[n++] = entry.y[corner] + dy;
        if (threeD) values[n++] = 0.0f;
        values[n++] = (corner == 1 || corner == 3) ? right : left;
        values[n++] = (corner == 2 || corner == 3) ? bottom : top;
        std::memcpy(out, values, sizeof(float) * n);
        out += sizeof(float) * n;
        std::memcpy(out, &entry.colour, 4);
        out += 4;
    }
}

const void* ZKFontVertexBlocks::GetElements() {
    // Offsets 0, 12 and 20 follow from three position floats and two texture floats; the 4-byte
    // colour ends at 24, which is kStride. The layout must match what WriteQuad writes with
    // threeD.
    static constexpr ZKVertexElement kElements[kElementCount] = {
        {0, 0, 2, D3DDECLUSAGE_POSITION, 0}, {0, 12, 1, D3DDECLUSAGE_TEXCOORD, 0}, {0, 20, 16, D3DDECLUSAGE_COLOR, 0}};
    return kElements;
}

// The vertices take 6144 * 24 = 147456 bytes, exactly 1024 quads, so whole quads fill a block with
// nothing left over. The block is linked only after both allocations succeed.
bool ZKFontVertexBlocks::Append(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return false;
    auto* block = static_cast<Block*>(allocator->Allocate(sizeof(Block)));
    if (block == nullptr) return false;
    block->vertices = static_cast<zk_uint8*>(allocator->AllocateAligned(kBlockVertices * kStride, 16));
    if (block->vertices == nullptr) {
        allocator->Free(block);
        return false;
    }
    block->next = nullptr;
    if (last != nullptr) {
        last->next = block;
    } else {
        first = block;
    }
    last = block;
    return true;
}

void ZKFontVertexBlocks::Free(ZKKR::ZKAllocator* allocator) {
    while (first != nullptr) {
        // Read before the block is freed. last is cleared after the loop so that the next Append
        // starts a new chain.
        Block* next = first->next;
        allocator->Free(first->vertices);
        allocator->Free(first);
        first = next;
    }
    last = nullptr;
}

void DeleteFontRenderer(ZKFontRenderer* renderer) {
    if (renderer == nullptr) return;
    // Fetched before the destructor runs, since the pointer is a member of the object being
    // destroyed.
    ZKKR::ZKAllocator* allocator = renderer->GetAllocator();
    renderer->~ZKFontRenderer();
    allocator->Free(renderer);
}

}  // namespace ZKGR
