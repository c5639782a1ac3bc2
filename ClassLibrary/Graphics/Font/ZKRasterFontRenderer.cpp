/*
 * Collects glyph quads as six vertices each in memory blocks and draws them in batches, when the
 * page changes, the block is full or the renderer ends. A glyph goes through PrepareFor, which
 * flushes if needed, and then TakeSixVertices, which hands out the space to fill. The write and
 * flushed indices both count within the last block, and the vertices between them are waiting to
 * be drawn.
 */
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"

namespace ZKGR {

ZKRasterFontRenderer::ZKRasterFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                           ZKKR::ZKAllocator* vertexAllocator)
    : ZKFontRenderer(device, allocator, vertexAllocator) {
    SetUpGpuObjects(ZKFontVertexBlocks::GetElements(), ZKFontVertexBlocks::kElementCount);
}

ZKRasterFontRenderer::~ZKRasterFontRenderer() { FreeBlocks(); }

// Both indices refer to the last block, so they go back to 0 with it; vertices not yet flushed are
// dropped undrawn.
void ZKRasterFontRenderer::FreeBlocks() {
    m_blocks.Free(m_vertexAllocator);
    m_writeIndex = 0;
    m_flushedIndex = 0;
}

void ZKRasterFontRenderer::Reset() { FreeBlocks(); }

void ZKRasterFontRenderer::Begin(zk_uint32 flags) {
    ZKFontRenderer::Begin(flags);
    m_firstDraw = true;
}

void ZKRasterFontRenderer::Flush() {
    // Only set 0, on the base stage; a missing texture skips the draw, the batch counts as flushed.
    if (BindPage(1) && m_blocks.last != nullptr && m_writeIndex > m_flushedIndex) {
        DrawVertices(m_blocks.LastAt(m_flushedIndex), m_writeIndex - m_flushedIndex, kStride);
    }
    m_flushedIndex = m_writeIndex;
}

// Must run before TakeSixVertices, which zeroes the indices when it adds a block and would lose
// the waiting vertices. The flush comes while m_currentPage is still the page of those vertices.
void ZKRasterFontRenderer::PrepareFor(zk_int32 page) {
    if (m_firstDraw) {
        m_currentPage = page;
        m_firstDraw = false;
    }
    const bool full = m_blocks.last != nullptr && m_writeIndex + 6 > kBlockVertices;
    if (m_writeIndex != m_flushedIndex && (page != m_currentPage || full)) Flush();
    m_currentPage = page;
}

zk_uint8* ZKRasterFontRenderer::TakeSixVertices() {
    if (m_blocks.last == nullptr || m_writeIndex + 6 > kBlockVertices) {
        if (!m_blocks.Append(m_vertexAllocator)) return nullptr;
        m_writeIndex = 0;
        m_flushedIndex = 0;
    }
    zk_uint8* out = m_blocks.LastAt(m_writeIndex);
    m_writeIndex += 6;
    return out;
}

void ZKRasterFontRenderer::FlushAtEnd() {
    if (m_writeIndex != m_flushedIndex) Flush();
    m_currentPage = -1;
}

ZKUnknownLetterFontRenderer::ZKUnknownLetterFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                                         ZKKR::ZKAllocator* vertexAllocator)
    : ZKRasterFontRenderer(device, allocator, vertexAllocator) {}

// The cast is unchecked: fontData must be a ZKUnknownLetterFontData. Every code gets the same
// texture rectangle, on page 0.
void ZKUnknownLetterFontRenderer::DrawGlyph(const ZKGlyphEntry& entry, ZKFontData* fontData, const float* offset) {
    if (fontData == nullptr) return;
    m_fontData = fontData;
    m_drewGlyph = true;
    PrepareFor(0);
    zk_uint8* out = TakeSixVertices();
    if (out == nullptr) return;
    const auto* font = static_cast<const ZKUnknownLetterFontData*>(fontData);
    WriteQuad(out, entry, offset, font->GetLeft(), font->GetTop(), font->GetRight(), font->GetBottom(), true);
}

}  // namespace ZKGR
