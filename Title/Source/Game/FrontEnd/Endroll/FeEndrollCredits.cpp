/*
 * Decodes the credits file and groups its lines into blocks for scrolling. SetText checks the
 * header and table once; RawText then reads a string by index, ReadLine strips its region tag and
 * finds its kind, and BuildBlocks joins lines of one kind and measures them. Blocks keep only line
 * numbers, so LoadBlockText reads the lines again and needs the same bytes and region that the
 * blocks were built with.
 */
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollCredits.h"

namespace FeEndrollCreditsDetail {
// The value is put together byte by byte, low byte first, so p needs no alignment: bytes 10 02 00
// 00 (hex) give 528.
zk_uint32 ReadU32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) | (static_cast<zk_uint32>(p[1]) << 8) |
           (static_cast<zk_uint32>(p[2]) << 16) | (static_cast<zk_uint32>(p[3]) << 24);
}
bool StartsWith(const std::u16string& text, const char16_t* prefix) {
    const std::u16string p(prefix);
    return text.size() >= p.size() && text.compare(0, p.size(), p) == 0;
}
// The prefixes of kinds 1-7 in the order they are compared.
struct KindRow {
    const char16_t* prefix;
    zk_int32 kind;
};
constexpr KindRow kKindRows[] = {{u"-", 1},      {u"<", 1},      {u"@havok", 2}, {u"@beast", 3},
                                 {u"@logo1", 4}, {u"@logo2", 5}, {u"@logo3", 6}, {u"@logo4", 7}};
// The position in this array is the region code. Each tag must be kRegionTagLength units long,
// because ReadLine erases exactly that many.
constexpr const char16_t* kRegionTags[] = {u"$JP$", u"$AS$", u"$NA$", u"$EU$"};
constexpr zk_size_t kRegionTagLength = 4;
}  // namespace FeEndrollCreditsDetail

bool FeEndrollCredits::SetText(const zk_uint8* bytes, zk_size_t size) {
    using namespace FeEndrollCreditsDetail;
    // The old text is forgotten before any check, so a failed call leaves no lines. On success the
    // bytes are not copied and must stay alive while lines are read.
    m_bytes = nullptr;
    m_size = 0;
    m_count = 0;
    m_tableOffset = 0;
    if (bytes == nullptr || size < 24) return false;
    const zk_uint32 count = ReadU32(bytes + 16);
    const zk_uint32 table = ReadU32(bytes + 20);
    // The table must lie inside the file with all its entries.
    if (table > size || count > (size - table) / 4) return false;
    m_bytes = bytes;
    m_size = size;
    m_count = static_cast<zk_int32>(count);
    m_tableOffset = table;
    return true;
}

std::u16string FeEndrollCredits::RawText(zk_int32 index) const {
    std::u16string text;
    if (m_bytes == nullptr || index < 0 || index >= m_count) return text;
    const zk_uint32 offset = FeEndrollCreditsDetail::ReadU32(m_bytes + m_tableOffset + 4u * index);
    if (offset == 0 || offset >= m_size) return text;
    // Up to the terminator or the end of the file, whichever comes first.
    for (zk_size_t at = offset; at + 1 < m_size; at += 2) {
        // Units are stored low byte first; the loop needs both bytes, so an odd byte at the end of
        // the file is ignored.
        const char16_t unit = static_cast<char16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

zk_int32 FeEndrollCredits::RegionTagOf(const std::u16string& text) {
    using namespace FeEndrollCreditsDetail;
    for (zk_int32 region = 0; region < 4; ++region)
        if (StartsWith(text, kRegionTags[region])) return region;
    return -1;
}

zk_int32 FeEndrollCredits::LineKind(const std::u16string& text) {
    for (const auto& row : FeEndrollCreditsDetail::kKindRows)
        if (FeEndrollCreditsDetail::StartsWith(text, row.prefix)) return row.kind;
    return 0;
}

zk_float32 FeEndrollCredits::KindX(zk_int32 kind) { return kind >= 4 && kind <= 7 ? 0.0f : 100.0f; }

zk_int32 FeEndrollCredits::KindFixedHeight(zk_int32 kind) { return kind >= 4 && kind <= 7 ? 720 : 0; }

std::u16string FeEndrollCredits::ReadLine(zk_int32 index, zk_int32 region, zk_int32* kind) const {
    std::u16string text = RawText(index);
    const zk_int32 tag = RegionTagOf(text);
    if (tag >= 0) text.erase(0, FeEndrollCreditsDetail::kRegionTagLength);
    // The kind is taken before a foreign line is emptied. For region 2, "$JP$-Staff" gives only a
    // line feed but still has kind 1, so it does not split a block of titles.
    if (kind != nullptr) *kind = LineKind(text);
    // A line for another region stays in its block as an empty line.
    if (tag >= 0 && tag != region) text.clear();
    text.push_back(u'\n');
    return text;
}

// A new block begins whenever a line's kind differs from the current kind (which starts as 1) or
// the block's text would grow past kBlockUnits; so the first block is of kind 1 and may be empty.
std::vector<FeEndrollBlock> FeEndrollCredits::BuildBlocks(zk_int32 region, Measurer& measurer) const {
    std::vector<FeEndrollBlock> blocks;
    FeEndrollBlock current;
    current.kind = 1;
    std::u16string text;
    auto finish = [&](FeEndrollBlock& block, std::u16string& blockText) {
        // Only one line feed is dropped, so blank lines at the end of a block still count towards
        // its height.
        if (!blockText.empty() && blockText.back() == u'\n') blockText.pop_back();
        const zk_int32 fixed = KindFixedHeight(block.kind);
        // An empty title or name block takes no space and is not measured; this covers the
        // starting block when the first line is of another kind.
        if (block.kind <= 1 && blockText.empty())
            block.height = 0;
        else
            block.height = fixed > 0 ? fixed : measurer.Measure(blockText, block.kind);
        if (block.height < 0) block.height = 0;
        blocks.push_back(block);
    };
    zk_int64 accumulated = 0;
    for (zk_int32 i = 0; i < m_count; ++i) {
        zk_int32 kind = 0;
        const std::u16string line = ReadLine(i, region, &kind);
        const zk_int64 length = static_cast<zk_int64>(line.size());
        // The length includes the line feed: after 180 units a line of 10 still fits, while one of
        // 11 makes 191 and opens a new block. A single line over the limit is not split; it gets a
        // block of its own.
        if (kind != current.kind || accumulated + length > kBlockUnits) {
            const zk_uint32 nextTop = current.top;
            finish(current, text);
            FeEndrollBlock next;
            next.kind = kind;
            // finish has just pushed the old block, so back() is the block directly above: top 100
            // and height 40 give 140.
            next.top = nextTop + static_cast<zk_uint32>(blocks.back().height);
            next.firstLine = i;
            next.endLine = i;
            current = next;
            text.clear();
            accumulated = 0;
        }
        text += line;
        accumulated += length;
        current.endLine = i + 1;
    }
    // The last block is still open after the loop. A text without lines therefore yields one empty
    // block.
    finish(current, text);
    return blocks;
}

std::u16string FeEndrollCredits::LoadBlockText(const FeEndrollBlock& block, zk_int32 region) {
    std::u16string text;
    for (zk_int32 i = block.firstLine; i < block.endLine; ++i) text += ReadLine(i, region);
    // Blocks of several lines stay within 190 units, so only a single long line can reach this
    // cut.
    if (text.size() > static_cast<zk_size_t>(kRingTextUnits)) {
        text.resize(kRingTextUnits);
        ++m_cutTexts;
    }
    return text;
}
