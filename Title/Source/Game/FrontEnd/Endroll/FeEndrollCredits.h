// The credits text of the staff roll: a message file read by string index in table order (its
// string count at byte 16, the offset table at the offset stored at byte 20), its lines with their
// kinds and region tags, and the blocks the roll scrolls. The bytes are borrowed and every read is
// bounded by their size: a bad count, table or offset gives empty lines, never a read past the end.
//
// Contract: main thread only. ReadLine is O(line length); BuildBlocks is O(total text).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One block of consecutive lines of one kind: its height and top in pixels (the top is the sum of
// the heights of all earlier blocks), its lines [firstLine, endLine).
struct FeEndrollBlock {
    zk_int32 kind = 0;
    zk_int32 height = 0;
    zk_uint32 top = 0;
    zk_int32 firstLine = 0;
    zk_int32 endLine = 0;
};

class FeEndrollCredits {
public:
    // Kinds: 0 a name line, 1 a title line ("-" or "<"), 2-3 the two middleware pages, 4-7 the
    // four logo pages.
    static constexpr zk_int32 kKindCount = 8;
    // A block holds at most this many units of text, line feeds included.
    static constexpr zk_int32 kBlockUnits = 190;
    // A ring entry holds at most this many units; longer block texts are cut.
    static constexpr zk_int32 kRingTextUnits = 191;

    // Height of a block text of a kind (the text without its last line feed).
    class Measurer {
    public:
        virtual ~Measurer() = default;
        virtual zk_int32 Measure(const std::u16string& text, zk_int32 kind) = 0;
    };

    // False (and no lines) when the bytes cannot hold the header or the table.
    bool SetText(const zk_uint8* bytes, zk_size_t size);
    zk_int32 GetCount() const { return m_count; }

    // The region code of a region tag at the text's start ("$JP$" 0, "$AS$" 1, "$NA$" 2,
    // "$EU$" 3), or -1.
    static zk_int32 RegionTagOf(const std::u16string& text);
    // The kind of a line by its prefix.
    static zk_int32 LineKind(const std::u16string& text);
    // The x of a kind's placement row and its fixed height (0: measured or the component's).
    static zk_float32 KindX(zk_int32 kind);
    static zk_int32 KindFixedHeight(zk_int32 kind);

    // Line i followed by a line feed: empty past the count or for offset 0; a line tagged for a
    // region other than the one given is empty; a matching tag is removed. The kind is that of the
    // text after the tag.
    std::u16string ReadLine(zk_int32 index, zk_int32 region, zk_int32* kind = nullptr) const;

    // The blocks of the whole text (see the block rules in the .cpp).
    std::vector<FeEndrollBlock> BuildBlocks(zk_int32 region, Measurer& measurer) const;
    // The block's lines joined, cut at kRingTextUnits units (each cut counted).
    std::u16string LoadBlockText(const FeEndrollBlock& block, zk_int32 region);
    zk_int32 GetCutTexts() const { return m_cutTexts; }

private:
    std::u16string RawText(zk_int32 index) const;

    const zk_uint8* m_bytes = nullptr;
    zk_size_t m_size = 0;
    zk_int32 m_count = 0;
    zk_uint32 m_tableOffset = 0;
    zk_int32 m_cutTexts = 0;
};
