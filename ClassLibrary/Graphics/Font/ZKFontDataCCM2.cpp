/*
 * Loads CCM2 font files and answers glyph look-ups by binary search, with kerning applied. Load
 * checks every record in the caller's bytes before it replaces the current font, then decodes the
 * records into m_glyphs. Kerning pairs are not decoded: GetGlyph reads them from the bytes held by
 * m_file, at offsets Load has checked.
 */
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM2.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/Graphics/Font/ZKFontFile.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"

namespace ZKGR {

namespace ZKFontDataCCM2Detail {
// Code, rectangle offset, four 16-bit values, pair count and pair offset: 4 + 4 + 8 + 4 + 4.
constexpr zk_uint32 kGlyphSize = 24;
constexpr zk_uint32 kRectSize = 8;
// The following character's code and a signed adjustment, 4 bytes each. GetGlyph writes this size
// as a plain 8.
constexpr zk_uint32 kPairSize = 8;
}  // namespace ZKFontDataCCM2Detail

ZKFontDataCCM2::ZKFontDataCCM2(ZKKR::ZKAllocator* allocator, bool copy, zk_int32 setCount)
    : ZKRasterFontData(allocator), m_file(copy, setCount) {}

ZKFontDataCCM2::~ZKFontDataCCM2() { Unload(); }

ZKRF::ZKRuntimeClass* ZKFontDataCCM2::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKFontDataCCM2>(); }

void ZKFontDataCCM2::Unload() {
    m_file.Release(m_allocator);
    if (m_glyphs != nullptr) m_allocator->Free(m_glyphs);
    m_glyphs = nullptr;
    m_glyphCount = 0;
}

bool ZKFontDataCCM2::Load(const void* data, zk_size_t size) {
    using namespace ZKFontDataCCM2Detail;
    zk_uint32 version = 0;
    zk_uint32 fileSize = 0;
    if (!ZKFontFile::ReadHeader(data, size, version, fileSize) || version != 0x20000) return false;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    ZKUT::ZKSpanReader header(bytes, size);
    header.Seek(0x10);
    const zk_uint32 glyphCount = header.ReadU32LE();
    const zk_uint32 extraOffset = header.ReadU32LE();
    const zk_uint32 glyphOffset = header.ReadU32LE();
    // A character-code kind outside 0-2 would stop the program when asked for: refuse the file.
    header.Seek(0x1C);
    if (header.ReadU8() > 2) return false;
    header.Seek(0x1E);
    const zk_uint16 pageCount = header.ReadU16LE();
    if (extraOffset != 0 && extraOffset > fileSize) return false;
    // Offset 0 stands for no table and is accepted only with a count of 0.
    if (glyphCount != 0 && (glyphOffset == 0 || !ZKFontFile::TableFits(glyphOffset, glyphCount, kGlyphSize, fileSize))) {
        return false;
    }
    // Every record's rectangle and kerning pairs must lie in the file.
    ZKUT::ZKSpanReader records(bytes, fileSize);
    // With no glyphs the offset has not been checked, but the loop then reads nothing.
    records.Seek(glyphOffset);
    for (zk_uint32 i = 0; i < glyphCount; ++i) {
        // Skips the code here and the page and metrics below. The steps must add up to kGlyphSize,
        // or every later record is read from the wrong place.
        records.Skip(4);
        const zk_uint32 rectOffset = records.ReadU32LE();
        records.Skip(8);
        const zk_uint32 pairCount = records.ReadU32LE();
        const zk_uint32 pairOffset = records.ReadU32LE();
        if (rectOffset != 0 && !ZKFontFile::TableFits(rectOffset, 1, kRectSize, fileSize)) return false;
        if (pairCount != 0 && (pairOffset == 0 || !ZKFontFile::TableFits(pairOffset, pairCount, kPairSize, fileSize))) {
            return false;
        }
    }

    // A file refused above leaves the earlier font in place; a failure below leaves this one
    // empty.
    Unload();
    if (!m_file.Take(m_allocator, bytes, fileSize, pageCount)) return false;
    m_glyphs = static_cast<ZKCCM2Glyph*>(m_allocator->Allocate(glyphCount == 0 ? 1 : glyphCount * sizeof(ZKCCM2Glyph)));
    if (m_glyphs == nullptr) {
        Unload();
        return false;
    }
    ZKUT::ZKSpanReader reader(m_file.Bytes(), m_file.Size());
    reader.Seek(glyphOffset);
    for (zk_uint32 i = 0; i < glyphCount; ++i) {
        ZKCCM2Glyph& glyph = m_glyphs[i];
        glyph.code = reader.ReadU32LE();
        const zk_uint32 rectOffset = reader.ReadU32LE();
        glyph.page = reader.ReadU16LE();
        glyph.bearing = reader.ReadI16LE();
        glyph.width = reader.ReadI16LE();
        glyph.advance = reader.ReadI16LE();
        glyph.kerningCount = reader.ReadU32LE();
        glyph.kerningOffset = reader.ReadU32LE();
        // The offset of a record without pairs was never checked, so it is dropped. GetGlyph
        // relies on this, as it tests only kerningOffset.
        if (glyph.kerningCount == 0) glyph.kerningOffset = 0;
        glyph.hasRect = rectOffset != 0;
        // A record without a rectangle gets zero edges, so the renderer, which does not look at
        // hasRect, still reads defined values.
        glyph.left = glyph.top = glyph.right = glyph.bottom = 0;
        if (glyph.hasRect) {
            ZKUT::ZKSpanReader rect(m_file.Bytes() + rectOffset, kRectSize);
            glyph.left = rect.ReadI16LE();
            glyph.top = rect.ReadI16LE();
            glyph.right = rect.ReadI16LE();
            glyph.bottom = rect.ReadI16LE();
        }
    }
    m_glyphCount = glyphCount;
    return true;
}

zk_int32 ZKFontDataCCM2::GetHeight() const { return m_file.GetHeight(); }

zk_int32 ZKFontDataCCM2::GetCharCodeKind() const {
    if (!m_file.IsLoaded()) return 0;
    const zk_uint8 kind = m_file.Bytes()[0x1C];
    // Load lets only 0 to 2 through, so the panic guards against a byte that no longer holds what
    // was checked.
    if (kind <= 2) return kind;
    ZK_PANIC("invalid char code");
}

zk_int32 ZKFontDataCCM2::GetPageCount() const {
    // Low byte first: 0x2C followed by 0x01 gives 300 pages.
    return m_file.IsLoaded() ? (m_file.Bytes()[0x1E] | (m_file.Bytes()[0x1F] << 8)) : 0;
}

// Finds the first record whose code is not below the wanted one, then tests for equality, so the
// first of several equal codes is returned. For 66 in 65, 66, 70 the bounds go from 0 and 3 to 0
// and 1, then to 1 and 1, a match. For 71, low ends at m_glyphCount, which is why the index is
// tested before the record is read.
const ZKCCM2Glyph* ZKFontDataCCM2::Find(zk_uint32 code) const {
    zk_uint32 low = 0;
    zk_uint32 high = m_glyphCount;
    while (low < high) {
        // Halving the difference avoids the overflow that low + high could cause.
        const zk_uint32 middle = low + (high - low) / 2;
        if (m_glyphs[middle].code < code) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < m_glyphCount && m_glyphs[low].code == code ? &m_glyphs[low] : nullptr;
}

bool ZKFontDataCCM2::GetGlyph(zk_uint32 code, zk_uint32 previousCode, ZKGlyphMetrics& metrics) const {
    if (!m_file.IsLoaded()) return false;
    const ZKCCM2Glyph* glyph = Find(code);
    if (glyph == nullptr) return false;
    ZKFontFile::FillMetrics(metrics, GetHeight(), glyph->bearing, glyph->width, glyph->advance, glyph);
    // The pair (previous, code) lives on the previous character's glyph.
    const ZKCCM2Glyph* previous = Find(previousCode);
    // If the previous code has no glyph or no pairs, the metrics stay as filled above.
    if (previous != nullptr && previous->kerningOffset != 0) {
        ZKUT::ZKSpanReader pairs(m_file.Bytes() + previous->kerningOffset,
                                 static_cast<zk_size_t>(previous->kerningCount) * 8);
        for (zk_uint32 i = 0; i < previous->kerningCount; ++i) {
            const zk_uint32 next = pairs.ReadU32LE();
            const zk_int32 adjustment = pairs.ReadI32LE();
            // Pairs are scanned in file order and the first match is used, so the cost grows with
            // the previous glyph's pair count.
            if (next != code) continue;
            // Bearing and advance shift together, so the glyphs after this one move with it: an
            // adjustment of -2 turns bearing 1 and advance 12 into -1 and 10. The sums are cut to
            // 16 bits.
            metrics.bearing = static_cast<zk_int16>(metrics.bearing + adjustment);
            metrics.advance = static_cast<zk_int16>(metrics.advance + adjustment);
            break;
        }
    }
    return true;
}

// ZKCCM2FontRenderer casts the glyph pointer to ZKCCM2Glyph and expects texel edges, so it cannot
// be swapped with the CCM renderer, which passes the edges on undivided.
ZKFontRenderer* ZKFontDataCCM2::CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                              ZKKR::ZKAllocator* vertexAllocator) {
    return NewFontRenderer<ZKCCM2FontRenderer>(device, allocator, vertexAllocator);
}

bool ZKFontDataCCM2::SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set) {
    return m_file.SetTexture(page, texture, set);
}

bool ZKFontDataCCM2::GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set) const {
    return m_file.GetTexture(page, texture, set);
}

}  // namespace ZKGR
