/*
 * Draws CCM2 glyphs as quads of six vertices gathered in one fixed buffer, one texture page at a
 * time. DrawGlyph adds quads and submits the batch itself when the page changes or the buffer is
 * full, and FlushAtEnd submits the rest. Flush leaves the counters alone, so its callers reset
 * m_vertexCount afterwards.
 */
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM2.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

namespace ZKCCM2FontRendererDetail {
constexpr ZKVertexElement kElements[3] = {
    {0, 0, 1, D3DDECLUSAGE_POSITION, 0}, {0, 8, 1, D3DDECLUSAGE_TEXCOORD, 0}, {0, 16, 16, D3DDECLUSAGE_COLOR, 0}};
}  // namespace ZKCCM2FontRendererDetail

ZKCCM2FontRenderer::ZKCCM2FontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                       ZKKR::ZKAllocator* vertexAllocator)
    : ZKFontRenderer(device, allocator, vertexAllocator) {
    if (!SetUpGpuObjects(ZKCCM2FontRendererDetail::kElements, 3) || m_vertexAllocator == nullptr) return;
    m_vertices = static_cast<zk_uint8*>(m_vertexAllocator->AllocateAligned(kVertexCapacity * kStride, 16));
}

ZKCCM2FontRenderer::~ZKCCM2FontRenderer() {
    if (m_vertices != nullptr) m_vertexAllocator->Free(m_vertices);
}

void ZKCCM2FontRenderer::Reset() {
    m_currentPage = -1;
    m_vertexCount = 0;
}

void ZKCCM2FontRenderer::Flush() {
    // A page whose textures cannot be had is skipped; the batch is emptied by the caller either way.
    if (BindPage(m_fontData != nullptr ? static_cast<ZKRasterFontData*>(m_fontData)->GetTextureSetCount() : 0)) {
        DrawVertices(m_vertices, m_vertexCount, kStride);
    }
}

void ZKCCM2FontRenderer::DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) {
    if (entry.glyph == nullptr || fontData == nullptr) return;
    m_fontData = fontData;
    m_drewGlyph = true;
    const auto& glyph = *static_cast<const ZKCCM2Glyph*>(entry.glyph);
    const zk_int32 page = glyph.page;
    // The test counts this glyph's six vertices, so a batch may fill the buffer exactly. Flush
    // must run before m_currentPage changes, because BindPage is given no page.
    if (page != m_currentPage || m_vertexCount + 6 > kVertexCapacity) {
        if (m_vertexCount > 0 && m_currentPage >= 0) Flush();
        m_currentPage = page;
        m_vertexCount = 0;
    }
    // Without a vertex buffer nothing is written or counted.
    if (m_vertices == nullptr) return;
    // Glyph edges are in texels and are divided by the page size taken from texture set 0: left 64
    // on a 256-wide page gives 0.25. A missing texture or a zero dimension leaves the divisor at
    // 1.
    float width = 1.0f;
    float height = 1.0f;
    ZKGfxRefPtr<ZKTexture2D> texture;
    if (static_cast<ZKRasterFontData*>(fontData)->GetTexture(page, texture, 0) && texture.Get() != nullptr) {
        if (texture->GetWidth() != 0) width = static_cast<float>(texture->GetWidth());
        if (texture->GetHeight() != 0) height = static_cast<float>(texture->GetHeight());
    }
    WriteQuad(m_vertices + static_cast<zk_size_t>(m_vertexCount) * kStride, entry, offset, glyph.left / width,
              glyph.top / height, glyph.right / width, glyph.bottom / height, false);
    m_vertexCount += 6;
}

void ZKCCM2FontRenderer::FlushAtEnd() {
    if (m_vertexCount > 0 && m_currentPage >= 0) Flush();
    m_vertexCount = 0;
    m_currentPage = -1;
}

}  // namespace ZKGR
