/*
 * Draws CCM glyphs as quads of six vertices written into a chain of vertex blocks. The vertices
 * between m_flushedIndex and m_writeIndex in the last block are the pending batch. DrawGlyph
 * submits it when the page changes or the block is full, and FlushAtEnd submits the remainder.
 */
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"

namespace ZKGR {

ZKCCMFontRenderer::ZKCCMFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                     ZKKR::ZKAllocator* vertexAllocator)
    : ZKFontRenderer(device, allocator, vertexAllocator) {
    SetUpGpuObjects(ZKFontVertexBlocks::GetElements(), ZKFontVertexBlocks::kElementCount);
}

ZKCCMFontRenderer::~ZKCCMFontRenderer() { m_blocks.Free(m_vertexAllocator); }

void ZKCCMFontRenderer::Reset() {
    m_blocks.Free(m_vertexAllocator);
    // Equal indices mean nothing is pending, and their value marks the block as full, so the next
    // DrawGlyph appends a block before it writes.
    m_writeIndex = kBlockVertices;
    m_flushedIndex = kBlockVertices;
}

void ZKCCMFontRenderer::Begin(zk_uint32 flags) {
    ZKFontRenderer::Begin(flags);
    m_firstDraw = true;
}

// The indices are left to the callers, which advance m_flushedIndex only on true. With
// m_flushedIndex 12 and m_writeIndex 30, 18 vertices (three glyphs) are drawn.
bool ZKCCMFontRenderer::Flush() {
    if (m_fontData == nullptr || !BindPage(static_cast<ZKRasterFontData*>(m_fontData)->GetTextureSetCount())) {
        return false;
    }
    if (m_blocks.last != nullptr && m_writeIndex > m_flushedIndex) {
        DrawVertices(m_blocks.LastAt(m_flushedIndex), m_writeIndex - m_flushedIndex, kStride);
    }
    return true;
}

void ZKCCMFontRenderer::DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) {
    if (entry.glyph == nullptr || fontData == nullptr) return;
    m_fontData = fontData;
    m_drewGlyph = true;
    const auto& glyph = *static_cast<const ZKCCMGlyph*>(entry.glyph);
    const zk_int32 page = glyph.page;
    if (m_firstDraw) {
        m_currentPage = page;
        m_firstDraw = false;
    }
    const bool pending = m_writeIndex != m_flushedIndex;
    if (!pending) {
        m_currentPage = page;
    } else if (page != m_currentPage || m_writeIndex >= kBlockVertices) {
        // A page whose textures cannot be had keeps its batch pending.
        if (Flush()) {
            m_flushedIndex = m_writeIndex;
            m_currentPage = page;
        }
    }
    // This leaves room for a whole quad only while kBlockVertices is a multiple of 6. A failed
    // append drops the glyph but keeps the indices, so the next glyph tries again.
    if (m_writeIndex >= kBlockVertices) {
        if (!m_blocks.Append(m_vertexAllocator)) return;
        m_writeIndex = 0;
        m_flushedIndex = 0;
    }
    WriteQuad(m_blocks.LastAt(m_writeIndex), entry, offset, glyph.left, glyph.top, glyph.right, glyph.bottom, true);
    m_writeIndex += 6;
}

void ZKCCMFontRenderer::FlushAtEnd() {
    // Page -1 counts as a change: whatever is pending is drawn.
    if (m_writeIndex != m_flushedIndex && Flush()) {
        m_flushedIndex = m_writeIndex;
        m_currentPage = -1;
    }
}

}  // namespace ZKGR
