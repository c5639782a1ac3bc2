/*
 * Holds laid-out text as growable arrays of glyph entries and draws them, handing an entry to the
 * renderer of the font its id names. Drawing walks the entries in order, finds the font in the
 * table, takes the font's cached renderer or makes one, and keeps it open while the id stays the
 * same. Begin stores the settings Draw uses and resets the font renderers; End closes the one left
 * open. The renderer only borrows the font table and reads it again in its destructor, so the
 * table must outlive it.
 */
#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"

#include <cfloat>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"

namespace ZKGR {

// ---- Glyph vector -----------------------------------------------------------------------------

ZKGlyphVector::ZKGlyphVector(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ZKGlyphVector::~ZKGlyphVector() {
    if (m_entries != nullptr) m_allocator->Free(m_entries);
}

// For vectors made by Create, whose memory came from the allocator rather than from new. The
// allocator is read first because the member is gone once the destructor has run.
void ZKGlyphVector::DeleteSelf() {
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~ZKGlyphVector();
    allocator->Free(this);
}

ZKGlyphVector* ZKGlyphVector::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(ZKGlyphVector));
    return memory != nullptr ? new (memory) ZKGlyphVector(allocator) : nullptr;
}

// Grows to exactly count entries and never shrinks. The limit keeps the byte size below 2^31. The
// old block is freed only after the copy, so pointers taken from GetEntries end with a growth.
bool ZKGlyphVector::Reserve(zk_uint32 count) {
    if (count <= m_capacity) return true;
    if (m_allocator == nullptr || count > 0x7FFFFFFFu / sizeof(ZKGlyphEntry)) return false;
    auto* entries = static_cast<ZKGlyphEntry*>(m_allocator->Allocate(count * sizeof(ZKGlyphEntry)));
    if (entries == nullptr) return false;
    if (m_count != 0) std::memcpy(entries, m_entries, m_count * sizeof(ZKGlyphEntry));
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = entries;
    m_capacity = count;
    return true;
}

bool ZKGlyphVector::AddEntry(const ZKGlyphEntry& entry) {
    // Capacity goes 0, 16, 32, 64; after a Reserve of 10 the next growth gives 20.
    if (m_count == m_capacity && !Reserve(m_capacity < 8 ? 16 : m_capacity * 2)) return false;
    m_entries[m_count++] = entry;
    return true;
}

// Entries are stored relative to their vector's origin, so the difference of the origins keeps
// them in place: x 5 under origin 100 becomes 65 under origin 40, and both mean 105.
bool ZKGlyphVector::AppendMoved(const ZKGlyphVector& other, float dx, float dy, bool recolour, zk_uint32 colour) {
    if (other.m_count == 0) return true;
    // other may be this vector: copy its count before growing.
    const zk_uint32 count = other.m_count;
    // The first test catches a 32-bit sum that wraps. Reserving everything here means the loop
    // cannot fail halfway, and when other is this vector its m_entries is already the new block.
    if (m_count + count < m_count || !Reserve(m_count + count)) return false;
    const float moveX = other.m_origin[0] - m_origin[0] + dx;
    const float moveY = other.m_origin[1] - m_origin[1] + dy;
    for (zk_uint32 i = 0; i < count; ++i) {
        ZKGlyphEntry entry = other.m_entries[i];
        if (moveX != 0.0f || moveY != 0.0f) {
            for (int c = 0; c < 4; ++c) {
                entry.x[c] += moveX;
                entry.y[c] += moveY;
            }
        }
        if (recolour) entry.colour = colour;
        m_entries[m_count++] = entry;
    }
    return true;
}

bool ZKGlyphVector::Append(const ZKGlyphVector& other) { return AppendMoved(other, 0.0f, 0.0f, false, 0); }

bool ZKGlyphVector::AppendOffset(const ZKGlyphVector& other, float dx, float dy) {
    return AppendMoved(other, dx, dy, false, 0);
}

bool ZKGlyphVector::AppendRecoloured(const ZKGlyphVector& other, float dx, float dy, zk_uint32 colour) {
    return AppendMoved(other, dx, dy, true, colour);
}

void ZKGlyphVector::GetBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    minX = FLT_MAX;
    minY = FLT_MAX;
    maxX = -FLT_MAX;
    maxY = -FLT_MAX;
    // The limits start inverted, so the first corner replaces all four. -FLT_MAX is needed for the
    // maxima: FLT_MIN is a tiny positive number and would hide negative coordinates.
    for (zk_uint32 i = 0; i < m_count; ++i) {
        for (int c = 0; c < 4; ++c) {
            const float x = m_entries[i].x[c];
            const float y = m_entries[i].y[c];
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
}

// ---- Font table -------------------------------------------------------------------------------

bool ZKFontTable::Add(zk_int32 id, ZKFontData* font) {
    // Refused before AddRef, so a failed Add leaves the font's count as it was.
    if (font == nullptr || m_fonts.count(id) != 0) return false;
    font->AddRef();
    m_fonts.emplace(id, font);
    return true;
}

bool ZKFontTable::Remove(zk_int32 id) {
    auto found = m_fonts.find(id);
    if (found == m_fonts.end()) return false;
    ZKFontData* font = found->second;
    // Taken out of the map before Unref, which may destroy the font: the table never holds a
    // pointer to a font it has already let go.
    m_fonts.erase(found);
    font->Unref();
    return true;
}

ZKFontData* ZKFontTable::Find(zk_int32 id) const {
    auto found = m_fonts.find(id);
    return found != m_fonts.end() ? found->second : nullptr;
}

// Goes through Remove so that the table's reference on each font is given up. The map is ordered
// by id, so fonts 3, -1 and 0 leave as -1, 0, 3.
void ZKFontTable::Clear() {
    while (!m_fonts.empty()) Remove(m_fonts.begin()->first);
}

// ---- Glyph-vector renderer --------------------------------------------------------------------

ZKGlyphVectorRenderer::ZKGlyphVectorRenderer(const ZKFontTable* fontTable, ZKDrawDevice* device,
                                             ZKKR::ZKAllocator* allocator)
    : m_fontTable(fontTable), m_device(device), m_allocator(allocator) {
    // Steps of 5 hit indices 0, 5, 10 and 15, the diagonal of a 4x4 matrix: identity until
    // SetMatrix.
    for (int i = 0; i < 16; i += 5) m_matrix[i] = 1.0f;
}

ZKGlyphVectorRenderer::~ZKGlyphVectorRenderer() {
    for (zk_int32 i = m_ownedCount - 1; i >= 0; --i) {
        ZKFontRenderer* renderer = m_owned[i];
        // Fonts still in the table must not point at a destroyed renderer.
        if (m_fontTable != nullptr) {
            for (const auto& [id, font] : m_fontTable->GetFonts()) {
                if (font->GetRenderer() == renderer) font->SetRenderer(nullptr);
            }
        }
        DeleteFontRenderer(renderer);
    }
    if (m_owned != nullptr) m_ownedAllocator->Free(m_owned);
}

// Affects only font renderers made from now on; those already cached by their fonts are neither
// rebuilt nor told of the new device.
void ZKGlyphVectorRenderer::SetDevice(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) {
    m_device = device;
    m_allocator = allocator;
}

// A renderer the font already carries is returned even if it was made elsewhere, and is then not
// entered in m_owned, so it is not destroyed here.
ZKFontRenderer* ZKGlyphVectorRenderer::GetRenderer(ZKFontData* fontData) {
    if (fontData == nullptr) return nullptr;
    if (fontData->GetRenderer() != nullptr) return fontData->GetRenderer();
    if (m_device == nullptr || m_allocator == nullptr) return nullptr;
    // The slot is secured before the renderer is made. In the other order a failed allocation
    // would leave a new renderer that nobody owns.
    if (m_ownedCount == m_ownedCapacity) {
        const zk_int32 capacity = m_ownedCapacity == 0 ? 8 : m_ownedCapacity * 2;
        auto* owned = static_cast<ZKFontRenderer**>(m_allocator->Allocate(capacity * sizeof(ZKFontRenderer*)));
        if (owned == nullptr) return nullptr;
        if (m_ownedCount != 0) std::memcpy(owned, m_owned, m_ownedCount * sizeof(ZKFontRenderer*));
        if (m_owned != nullptr) m_ownedAllocator->Free(m_owned);
        m_owned = owned;
        m_ownedAllocator = m_allocator;
        m_ownedCapacity = capacity;
    }
    ZKFontRenderer* renderer = fontData->CreateRenderer(m_device, m_allocator, m_allocator);
    if (renderer == nullptr) return nullptr;
    fontData->SetRenderer(renderer);
    m_owned[m_ownedCount++] = renderer;
    return renderer;
}

void ZKGlyphVectorRenderer::ReleaseRenderer(ZKFontData* fontData) {
    if (fontData == nullptr) return;
    // An open font is ended first: a later Draw of its id must not reach the departing font.
    if (m_currentFont == fontData) End();
    ZKFontRenderer* renderer = fontData->GetRenderer();
    if (renderer == nullptr) return;
    // Only a renderer listed in m_owned is destroyed; for one made elsewhere the loop finds
    // nothing and the font keeps its pointer.
    for (zk_int32 i = 0; i < m_ownedCount; ++i) {
        if (m_owned[i] != renderer) continue;
        if (m_currentRenderer == renderer) End();
        // The ranges overlap, hence memmove. Closing the gap keeps the order of creation, which
        // the destructor relies on: with 4 renderers and i = 1, 2 pointers move down.
        std::memmove(m_owned + i, m_owned + i + 1, (m_ownedCount - i - 1) * sizeof(ZKFontRenderer*));
        --m_ownedCount;
        fontData->SetRenderer(nullptr);
        DeleteFontRenderer(renderer);
        return;
    }
}

void ZKGlyphVectorRenderer::SetMatrix(const float* matrix) {
    std::memcpy(m_matrix, matrix, sizeof(m_matrix));
    if (m_fontTable == nullptr) return;
    // A font whose renderer cannot be had is passed over: stopping there would leave every later
    // font drawing with the previous matrix.
    for (const auto& [id, font] : m_fontTable->GetFonts()) {
        if (ZKFontRenderer* renderer = GetRenderer(font)) renderer->SetMatrix(m_matrix);
    }
}

// Keeps the scissorRect pointer, not a copy, so the rectangle must live until the last Draw of the
// batch. A renderer still open is forgotten without being ended, so call End before the next
// Begin.
void ZKGlyphVectorRenderer::Begin(zk_uint32 flags, zk_int32 samplerFilter, const RECT* scissorRect) {
    m_flags = flags;
    m_samplerFilter = samplerFilter;
    m_scissorRect = scissorRect;
    m_currentId = -1;
    m_currentFont = nullptr;
    m_currentRenderer = nullptr;
    if (m_fontTable == nullptr) return;
    for (const auto& [id, font] : m_fontTable->GetFonts()) {
        // Reset drops what is left of the last batch; raster renderers free their vertex blocks in
        // it.
        if (ZKFontRenderer* renderer = GetRenderer(font)) renderer->Reset();
    }
}

// May be called with nothing open, as Open and DrawImmediate do.
void ZKGlyphVectorRenderer::End() {
    if (m_currentRenderer != nullptr) m_currentRenderer->End();
    m_currentRenderer = nullptr;
    m_currentFont = nullptr;
    m_currentId = -1;
}

bool ZKGlyphVectorRenderer::Open(zk_int32 id, zk_uint32 flags, zk_int32 samplerFilter, const RECT* scissorRect) {
    ZKFontData* font = m_fontTable != nullptr ? m_fontTable->Find(id) : nullptr;
    if (font == nullptr) return false;
    // Comes after the font check: a missing font leaves the previous renderer open, while a font
    // without a renderer leaves none open.
    End();
    ZKFontRenderer* renderer = GetRenderer(font);
    if (renderer == nullptr) return false;
    renderer->SetSamplerFilter(samplerFilter);
    renderer->SetScissorRect(scissorRect);
    renderer->Begin(flags);
    m_currentId = id;
    m_currentFont = font;
    m_currentRenderer = renderer;
    return true;
}

// Neighbouring entries of one font share a single Begin: ids 1, 1, 2, 1 open three times. The
// settings are applied only on opening, so an entry that continues an open font is drawn with the
// earlier ones.
void ZKGlyphVectorRenderer::DrawEntries(const ZKGlyphVector& glyphVector, zk_uint32 flags, zk_int32 samplerFilter,
                                        const RECT* scissorRect) {
    const float* origin = glyphVector.GetOrigin();
    for (zk_uint32 i = 0; i < glyphVector.GetCount(); ++i) {
        const ZKGlyphEntry& entry = glyphVector.GetEntry(i);
        // -1 stands both for no font and for the fallback font: an open renderer decides.
        const bool sameOpen = entry.fontId == m_currentId && m_currentRenderer != nullptr;
        if (!sameOpen && !Open(entry.fontId, flags, samplerFilter, scissorRect)) return;
        m_currentRenderer->DrawGlyph(entry, m_currentFont, origin);
    }
}

void ZKGlyphVectorRenderer::Draw(const ZKGlyphVector& glyphVector) {
    DrawEntries(glyphVector, m_flags, m_samplerFilter, m_scissorRect);
}

void ZKGlyphVectorRenderer::DrawImmediate(const ZKGlyphVector& glyphVector, zk_uint32 flags, zk_int32 samplerFilter,
                                          const RECT* scissorRect) {
    // Without this End, a first entry in the font already open would ignore the settings passed
    // here. The stored Begin settings stay untouched for later Draw calls.
    End();
    DrawEntries(glyphVector, flags, samplerFilter, scissorRect);
    End();
}

}  // namespace ZKGR
