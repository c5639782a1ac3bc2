/*
 * Loads CCM font files and answers glyph look-ups from tables built at load time. Load works in
 * two passes: it checks the header, ranges and glyph table in the caller's bytes, then hands them
 * to m_file and decodes from there. Glyph records go into m_glyphs, and each code gets an entry in
 * m_entries, chained from its bucket. GetGlyph walks one such chain.
 */
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/Graphics/Font/ZKFontFile.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"

namespace ZKGR {

namespace ZKFontDataCCMDetail {
// First code, last code and the glyph index of the first code, 4 bytes each.
constexpr zk_uint32 kRangeSize = 12;
// Four floats and four 16-bit values: 4 * 4 + 4 * 2.
constexpr zk_uint32 kGlyphSize = 24;
// One bucket for each value of the 0xFFF mask used in Load and GetGlyph; the two must change
// together.
constexpr zk_uint32 kBuckets = 4096;
// Entry links are 16-bit in the format: a font holds at most this many codes.
constexpr zk_uint32 kMaxCodes = 65536;
}  // namespace ZKFontDataCCMDetail

ZKFontDataCCM::ZKFontDataCCM(ZKKR::ZKAllocator* allocator, bool copy, zk_int32 setCount)
    : ZKRasterFontData(allocator), m_file(copy, setCount) {}

ZKFontDataCCM::~ZKFontDataCCM() { Unload(); }

ZKRF::ZKRuntimeClass* ZKFontDataCCM::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKFontDataCCM>(); }

// Load also calls this when only some of the tables were allocated, so each pointer is tested,
// then cleared to keep a later call from freeing it again.
void ZKFontDataCCM::Unload() {
    m_file.Release(m_allocator);
    if (m_glyphs != nullptr) m_allocator->Free(m_glyphs);
    if (m_buckets != nullptr) m_allocator->Free(m_buckets);
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_glyphs = nullptr;
    m_glyphCount = 0;
    m_codeCount = 0;
    m_buckets = nullptr;
    m_entries = nullptr;
}

bool ZKFontDataCCM::Load(const void* data, zk_size_t size) {
    using namespace ZKFontDataCCMDetail;
    zk_uint32 version = 0;
    zk_uint32 fileSize = 0;
    if (!ZKFontFile::ReadHeader(data, size, version, fileSize)) return false;
    if (version < 0x10000 || version > 0x10001) return false;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    ZKUT::ZKSpanReader header(bytes, size);
    header.Seek(0x10);
    const zk_int16 rangeCount = header.ReadI16LE();
    header.Seek(0x14);
    const zk_uint32 rangeOffset = header.ReadU32LE();
    const zk_uint32 glyphOffset = header.ReadU32LE();
    const zk_uint8 pageCount = bytes[0x1E];
    if (rangeCount < 0) return false;

    // Check every range against the file and each other before building anything.
    ZKUT::ZKSpanReader ranges(bytes, fileSize);
    if (!ranges.Seek(rangeOffset)) return false;
    zk_uint64 codeCount = 0;
    zk_int64 glyphEnd = 0;  // one past the highest glyph index used
    for (zk_int32 i = 0; i < rangeCount; ++i) {
        const zk_int32 first = ranges.ReadI32LE();
        const zk_int32 last = ranges.ReadI32LE();
        const zk_int32 index = ranges.ReadI32LE();
        if (ranges.HasFailed() || last < first || index < 0) return false;
        // Computed in 64 bits, because a range over the whole 32-bit span holds 2^32 codes. The
        // limit is tested after each range, so the sum stays small.
        const zk_int64 count = static_cast<zk_int64>(last) - first + 1;
        codeCount += static_cast<zk_uint64>(count);
        if (codeCount > kMaxCodes) return false;
        // Ranges may share glyphs or leave gaps, so the highest end sets the table length, not the
        // sum of the counts: index 10 with 5 codes needs 15 records.
        if (index + count > glyphEnd) glyphEnd = index + count;
    }
    if (glyphEnd > 0 && !ZKFontFile::TableFits(glyphOffset, static_cast<zk_uint64>(glyphEnd), kGlyphSize, fileSize)) {
        return false;
    }

    // Until here a refusal leaves a font loaded earlier untouched; from here on a failure leaves
    // this one empty.
    Unload();
    if (!m_file.Take(m_allocator, bytes, fileSize, pageCount)) return false;

    // An empty table still asks for one byte, so a null pointer means only that the allocation
    // failed.
    const auto glyphCount = static_cast<zk_uint32>(glyphEnd);
    m_glyphs = static_cast<ZKCCMGlyph*>(m_allocator->Allocate(glyphCount == 0 ? 1 : glyphCount * sizeof(ZKCCMGlyph)));
    m_buckets = static_cast<zk_int32*>(m_allocator->Allocate(kBuckets * sizeof(zk_int32)));
    m_entries = static_cast<CodeEntry*>(
        m_allocator->Allocate(codeCount == 0 ? 1 : static_cast<zk_size_t>(codeCount) * sizeof(CodeEntry)));
    if (m_glyphs == nullptr || m_buckets == nullptr || m_entries == nullptr) {
        Unload();
        return false;
    }
    ZKUT::ZKSpanReader glyphs(m_file.Bytes(), m_file.Size());
    glyphs.Seek(glyphOffset);
    for (zk_uint32 i = 0; i < glyphCount; ++i) {
        ZKCCMGlyph& glyph = m_glyphs[i];
        glyph.left = glyphs.ReadF32LE();
        glyph.top = glyphs.ReadF32LE();
        glyph.right = glyphs.ReadF32LE();
        glyph.bottom = glyphs.ReadF32LE();
        glyph.bearing = glyphs.ReadI16LE();
        glyph.width = glyphs.ReadI16LE();
        glyph.advance = glyphs.ReadI16LE();
        glyph.page = glyphs.ReadI16LE();
    }
    m_glyphCount = glyphCount;

    // Last range to first and last code to first, each entry pushed at its bucket's head, so
    // every bucket lists its codes in ascending order.
    for (zk_uint32 b = 0; b < kBuckets; ++b) m_buckets[b] = -1;
    // Numbers the entries and ends as their count. It cannot pass the end of m_entries, which was
    // sized from the same ranges in the first pass.
    zk_uint32 next = 0;
    for (zk_int32 r = rangeCount - 1; r >= 0; --r) {
        const zk_uint8* range = m_file.Bytes() + rangeOffset + static_cast<zk_size_t>(r) * kRangeSize;
        ZKUT::ZKSpanReader reader(range, kRangeSize);
        const zk_int32 first = reader.ReadI32LE();
        const zk_int32 last = reader.ReadI32LE();
        const zk_int32 index = reader.ReadI32LE();
        // The 64-bit counter can step below first even when first is the lowest 32-bit value; a
        // 32-bit one would overflow there.
        for (zk_int64 code = last; code >= first; --code) {
            CodeEntry& entry = m_entries[next];
            entry.code = static_cast<zk_int32>(code);
            // A range 0x30 to 0x39 with index 5 maps code 0x32 to glyph 7.
            entry.glyphIndex = static_cast<zk_int32>(code - first + index);
            // Codes 0x0041 and 0x1041 share bucket 0x41. If two ranges hold the same code, the one
            // earlier in the file wins, because its entry is pushed later and so is met first.
            const zk_uint32 bucket = static_cast<zk_uint32>(code) & 0xFFF;
            entry.next = m_buckets[bucket];
            m_buckets[bucket] = static_cast<zk_int32>(next);
            ++next;
        }
    }
    m_codeCount = next;
    return true;
}

zk_int32 ZKFontDataCCM::GetHeight() const { return m_file.GetHeight(); }

zk_int32 ZKFontDataCCM::GetCharCodeKind() const {
    if (!m_file.IsLoaded()) return 0;
    // Any nonzero byte is reported as 1.
    return m_file.Bytes()[0x1C] != 0 ? 1 : 0;
}

zk_int32 ZKFontDataCCM::GetPageCount() const { return m_file.IsLoaded() ? m_file.Bytes()[0x1E] : 0; }

// The previous code is ignored: this font kind applies no kerning. The full code is compared
// because a chain mixes codes that agree only in their low 12 bits. The glyph record passed on
// lies in m_glyphs and is gone once the font is reloaded or destroyed.
bool ZKFontDataCCM::GetGlyph(zk_uint32 code, zk_uint32, ZKGlyphMetrics& metrics) const {
    if (!m_file.IsLoaded()) return false;
    for (zk_int32 i = m_buckets[code & 0xFFF]; i >= 0; i = m_entries[i].next) {
        if (static_cast<zk_uint32>(m_entries[i].code) != code) continue;
        const ZKCCMGlyph& glyph = m_glyphs[m_entries[i].glyphIndex];
        ZKFontFile::FillMetrics(metrics, GetHeight(), glyph.bearing, glyph.width, glyph.advance, &glyph);
        return true;
    }
    return false;
}

// The renderer must match the font kind, since ZKCCMFontRenderer casts the glyph pointer to
// ZKCCMGlyph without a check.
ZKFontRenderer* ZKFontDataCCM::CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                             ZKKR::ZKAllocator* vertexAllocator) {
    return NewFontRenderer<ZKCCMFontRenderer>(device, allocator, vertexAllocator);
}

bool ZKFontDataCCM::SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set) {
    return m_file.SetTexture(page, texture, set);
}

bool ZKFontDataCCM::GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set) const {
    return m_file.GetTexture(page, texture, set);
}

}  // namespace ZKGR
