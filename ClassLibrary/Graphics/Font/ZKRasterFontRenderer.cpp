#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"

namespace ZKGR {

namespace ZKRasterFontRendererDetail {
constexpr ZKVertexElement kElements[3] = {
    {0, 0, 2, D3DDECLUSAGE_POSITION, 0}, {0, 12, 1, D3DDECLUSAGE_TEXCOORD, 0}, {0, 20, 16, D3DDECLUSAGE_COLOR, 0}};
}  // namespace ZKRasterFontRendererDetail

ZKRasterFontRenderer::ZKRasterFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                           ZKKR::ZKAllocator* vertexAllocator)
    : ZKFontRenderer(device, allocator, vertexAllocator) {
    SetUpGpuObjects(ZKRasterFontRendererDetail::kElements, 3);
}

ZKRasterFontRenderer::~ZKRasterFontRenderer() { FreeBlocks(); }

void ZKRasterFontRenderer::FreeBlocks() {
    while (m_blocks != nullptr) {
        Block* next = m_blocks->next;
        m_vertexAllocator->Free(m_blocks->vertices);
        m_vertexAllocator->Free(m_blocks);
        m_blocks = next;
    }
    m_last = nullptr;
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
    if (BindPage(1) && m_last != nullptr && m_writeIndex > m_flushedIndex) {
        DrawVertices(m_last->vertices + static_cast<zk_size_t>(m_flushedIndex) * kStride, m_writeIndex - m_flushedIndex,
                     kStride);
    }
    m_flushedIndex = m_writeIndex;
}

void ZKRasterFontRenderer::PrepareFor(zk_int32 page) {
    if (m_firstDraw) {
        m_currentPage = page;
        m_firstDraw = false;
    }
    const bool full = m_last != nullptr && m_writeIndex + 6 > m_last->capacity;
    if (m_writeIndex != m_flushedIndex && (page != m_currentPage || full)) Flush();
    m_currentPage = page;
}

zk_uint8* ZKRasterFontRenderer::TakeSixVertices() {
    if (m_last == nullptr || m_writeIndex + 6 > m_last->capacity) {
        if (m_vertexAllocator == nullptr) return nullptr;
        auto* block = static_cast<Block*>(m_vertexAllocator->Allocate(sizeof(Block)));
        if (block == nullptr) return nullptr;
        block->vertices = static_cast<zk_uint8*>(m_vertexAllocator->AllocateAligned(kBlockVertices * kStride, 16));
        if (block->vertices == nullptr) {
            m_vertexAllocator->Free(block);
            return nullptr;
        }
        block->next = nullptr;
        block->capacity = kBlockVertices;
        if (m_last != nullptr) {
            m_last->next = block;
        } else {
            m_blocks = block;
        }
        m_last = block;
        m_writeIndex = 0;
        m_flushedIndex = 0;
    }
    zk_uint8* out = m_last->vertices + static_cast<zk_size_t>(m_writeIndex) * kStride;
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
