#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"

namespace ZKGR {

namespace ZKCCMFontRendererDetail {
constexpr ZKVertexElement kElements[3] = {
    {0, 0, 2, D3DDECLUSAGE_POSITION, 0}, {0, 12, 1, D3DDECLUSAGE_TEXCOORD, 0}, {0, 20, 16, D3DDECLUSAGE_COLOR, 0}};
}  // namespace ZKCCMFontRendererDetail

ZKCCMFontRenderer::ZKCCMFontRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                     ZKKR::ZKAllocator* vertexAllocator)
    : ZKFontRenderer(device, allocator, vertexAllocator) {
    SetUpGpuObjects(ZKCCMFontRendererDetail::kElements, 3);
}

ZKCCMFontRenderer::~ZKCCMFontRenderer() { FreeBlocks(); }

void ZKCCMFontRenderer::FreeBlocks() {
    while (m_blocks != nullptr) {
        Block* next = m_blocks->next;
        m_vertexAllocator->Free(m_blocks->vertices);
        m_vertexAllocator->Free(m_blocks);
        m_blocks = next;
    }
    m_last = nullptr;
}

void ZKCCMFontRenderer::Reset() {
    FreeBlocks();
    m_writeIndex = kBlockVertices;
    m_flushedIndex = kBlockVertices;
}

void ZKCCMFontRenderer::Begin(zk_uint32 flags) {
    ZKFontRenderer::Begin(flags);
    m_firstDraw = true;
}

bool ZKCCMFontRenderer::Flush() {
    if (m_fontData == nullptr || !BindPage(static_cast<ZKRasterFontData*>(m_fontData)->GetTextureSetCount())) {
        return false;
    }
    if (m_last != nullptr && m_writeIndex > m_flushedIndex) {
        DrawVertices(m_last->vertices + static_cast<zk_size_t>(m_flushedIndex) * kStride, m_writeIndex - m_flushedIndex,
                     kStride);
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
    if (m_writeIndex >= kBlockVertices) {
        auto* block = static_cast<Block*>(m_vertexAllocator != nullptr ? m_vertexAllocator->Allocate(sizeof(Block))
                                                                       : nullptr);
        if (block == nullptr) return;
        block->vertices = static_cast<zk_uint8*>(m_vertexAllocator->AllocateAligned(kBlockVertices * kStride, 16));
        if (block->vertices == nullptr) {
            m_vertexAllocator->Free(block);
            return;
        }
        block->next = nullptr;
        if (m_last != nullptr) {
            m_last->next = block;
        } else {
            m_blocks = block;
        }
        m_last = block;
        m_writeIndex = 0;
        m_flushedIndex = 0;
    }
    WriteQuad(m_last->vertices + static_cast<zk_size_t>(m_writeIndex) * kStride, entry, offset, glyph.left, glyph.top,
              glyph.right, glyph.bottom, true);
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
