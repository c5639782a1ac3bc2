/*
 * Checks three kinds of data file and turns the offsets inside them from file positions into
 * distances from the record that holds each one, the form Element adds to its header argument.
 * Each Rebase function drives a Walker through one layout; the Walker bounds-checks what it reads
 * and notes claimed byte ranges, names and pending rewrites. Nothing is written during the walk,
 * so nested arrays are still found by file position. Finish then compares the collected ranges
 * and, only when all passes and apply is set, patches the buffer in place. A false result leaves
 * the file unchanged.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/FMOD/LYFmodDataDefine.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKLY {

namespace LYFmodDataDefine {

// The offset counts from header, not from the file start: offset 16, index 3 and elementSize 8
// give header + 40. The caller passes its own line so that the panic points at the access.
const zk_uint8* Element(const zk_uint8* header, zk_uint32 offset, zk_uint32 count, zk_uint32 index,
                        zk_uint32 elementSize, zk_int32 line) {
    if (index >= count) {
        ZKKR::Panic("LYFmodDataDefine", line, "Invalid index(%d).Array size is (%d)", static_cast<zk_int32>(index),
                    static_cast<zk_int32>(count));
    }
    return header + offset + static_cast<zk_size_t>(index) * elementSize;
}

// Walks one file, checking as it goes, and collects the rewrites that apply only once the whole
// file passed.
class Walker {
public:
    Walker(zk_uint8* file, zk_uint32 size) : base(file), size(size) {}

    // Summed in 64 bits, so a position near the 32-bit limit cannot wrap round and pass.
    bool Has(zk_uint64 position, zk_uint64 bytes) const { return position + bytes <= size; }
    // A failed read yields 0 and clears ok for good, so callers may read on and test ok later,
    // before trusting the value.
    zk_uint32 U32(zk_uint32 position) {
        if (!Has(position, 4)) {
            ok = false;
            return 0;
        }
        return ReadU32(base + position);
    }
    zk_uint8 U8(zk_uint32 position) {
        if (!Has(position, 1)) {
            ok = false;
            return 0;
        }
        return base[position];
    }
    // A structure at a fixed place (a header or a section) that no array may share.
    void Span(zk_uint32 start, zk_uint32 bytes) {
        if (!Has(start, bytes)) {
            ok = false;
            return;
        }
        spans.emplace_back(start, start + bytes);
    }
    // An array whose offset word is at offsetAt and whose header is at header. Answers the file
    // position of its elements, 0 for an empty array or a failure.
    zk_uint32 Array(zk_uint32 header, zk_uint32 count, zk_uint32 offsetAt, zk_uint32 elementSize) {
        zk_uint32 offset = U32(offsetAt);
        if (!ok) return 0;
        // Offset 0 means no array, which is valid only with a count of 0; the word then stays 0.
        if (offset == 0) {
            if (count != 0) ok = false;
            return 0;
        }
        // 64 bits again: 0x20000000 elements of 8 bytes would wrap to 0 in 32 bits and pass the
        // bounds check.
        zk_uint64 bytes = zk_uint64(count) * elementSize;
        // Elements may not lie before their header, since the rebased offset is unsigned.
        if (offset < header || !Has(offset, bytes)) {
            ok = false;
            return 0;
        }
        if (bytes > 0) spans.emplace_back(offset, static_cast<zk_uint32>(offset + bytes));
        // An empty array with a nonzero offset is rebased too, though it claims no bytes. With
        // header 32, offset 52 becomes 20.
        rewrites.emplace_back(offsetAt, offset - header);
        return count > 0 ? offset : 0;
    }
    // A zero-terminated name whose offset word is at offsetAt, counted from holder.
    void Name(zk_uint32 holder, zk_uint32 offsetAt) {
        zk_uint32 offset = U32(offsetAt);
        if (!ok || offset == 0) return;
        // The search stops at the end of the file, so an unterminated name fails.
        const void* end = offset < holder || offset >= size ? nullptr : std::memchr(base + offset, 0, size - offset);
        if (end == nullptr) {
            ok = false;
            return;
        }
        // Names stay out of spans, so several records may share one string.
        names.emplace_back(offset, static_cast<zk_uint32>(static_cast<const zk_uint8*>(end) - base) + 1);
        rewrites.emplace_back(offsetAt, offset - holder);
    }
    // An 8-byte output record list (target, level count byte, offset of 8-byte level entries).
    void Outputs(zk_uint32 record, zk_uint32 count) {
        zk_uint32 first = Array(record, count, record + 4, 8);
        for (zk_uint32 i = 0; ok && first != 0 && i < count; ++i) {
            zk_uint32 output = first + i * 8;
            Array(output, U8(output + 2), output + 4, 8);
        }
    }
    bool Header(zk_uint32 tag, zk_uint32 headerSize) {
        Span(0, headerSize);
        return ok && U32(0) == tag && U32(4) == kVersion;
    }
    bool Finish(bool apply) {
        if (!ok) return false;
        std::sort(spans.begin(), spans.end());
        // After sorting, checking neighbours is enough to prove all ranges disjoint; touching
        // ranges pass. Disjoint ranges also keep an offset word from being rebased twice through
        // two owners.
        for (size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first < spans[i - 1].second) return false;
        }
        // A name that shares bytes with an offset word would read differently once the word is
        // rebased, and could lose the terminator it was checked with.
        std::vector<zk_uint32> words;
        words.reserve(rewrites.size());
        for (const auto& rewrite : rewrites) words.push_back(rewrite.first);
        std::sort(words.begin(), words.end());
        for (const auto& name : names) {
            // A word covers four bytes, so one starting up to 3 before the name still touches it.
            // For a name at [40, 46), a word at 37 is refused and one at 36 passes. The clamp to 0
            // avoids unsigned wrap.
            auto word = std::lower_bound(words.begin(), words.end(), name.first < 3 ? 0 : name.first - 3);
            if (word != words.end() && *word < name.second) return false;
        }
        if (!apply) return true;
        // Apply once per buffer: a second walk would take the rebased values for file positions.
        for (const auto& rewrite : rewrites) {
            zk_uint8* p = base + rewrite.first;
            p[0] = zk_uint8(rewrite.second);
            p[1] = zk_uint8(rewrite.second >> 8);
            p[2] = zk_uint8(rewrite.second >> 16);
            p[3] = zk_uint8(rewrite.second >> 24);
        }
        return true;
    }

    bool ok = true;

private:
    zk_uint8* base;
    zk_uint32 size;
    std::vector<std::pair<zk_uint32, zk_uint32>> spans;
    std::vector<std::pair<zk_uint32, zk_uint32>> rewrites;
    std::vector<std::pair<zk_uint32, zk_uint32>> names;  // [first byte, past the terminator)
};

// The section offsets at 8, 12 and 16 are only read and stay file positions; 0 means the section
// is absent.
bool RebaseRpcSettings(zk_uint8* file, zk_uint32 size, bool apply) {
    if (file == nullptr) return false;
    Walker walk(file, size);
    if (!walk.Header(kTagRpc, 20)) return false;
    zk_uint32 settings = walk.U32(8);
    if (settings != 0) {
        walk.Span(settings, 16);
        // Both counts come first, then both offsets: list 1 has its count at settings + 4 and its
        // offset at settings + 12.
        for (zk_uint32 list = 0; list < 2 && walk.ok; ++list) {
            zk_uint32 count = walk.U32(settings + list * 4);
            zk_uint32 first = walk.Array(settings, count, settings + 8 + list * 4, 20);
            for (zk_uint32 i = 0; walk.ok && first != 0 && i < count; ++i) {
                zk_uint32 record = first + i * 20;
                walk.Name(record, record + 16);
            }
        }
    }
    zk_uint32 curves = walk.U32(12);
    if (curves != 0 && walk.ok) {
        walk.Span(curves, 8);
        zk_uint32 groupCount = walk.U32(curves);
        zk_uint32 groups = walk.Array(curves, groupCount, curves + 4, 8);
        for (zk_uint32 g = 0; walk.ok && groups != 0 && g < groupCount; ++g) {
            zk_uint32 group = groups + g * 8;
            zk_uint32 curveCount = walk.U32(group);
            zk_uint32 first = walk.Array(group, curveCount, group + 4, 12);
            for (zk_uint32 c = 0; walk.ok && first != 0 && c < curveCount; ++c) {
                zk_uint32 curve = first + c * 12;
                walk.Array(curve, walk.U32(curve + 4), curve + 8, 8);
            }
        }
    }
    zk_uint32 extra = walk.U32(16);
    if (extra != 0 && walk.ok) {
        walk.Span(extra, 8);
        // Count 0 has the offset bounds-checked and rebased without claiming any elements.
        walk.Array(extra, 0, extra + 4, 0);
    }
    return walk.Finish(apply);
}

bool RebaseMixerData(zk_uint8* file, zk_uint32 size, bool apply) {
    if (file == nullptr) return false;
    Walker walk(file, size);
    if (!walk.Header(kTagMixer, 28)) return false;
    zk_uint32 nameCount = walk.U32(8);
    zk_uint32 recordCount = walk.U32(16);
    // Header 0 makes the top-level offsets keep their value; only the nested ones change.
    zk_uint32 names = walk.Array(0, nameCount, 20, 8);
    for (zk_uint32 i = 0; walk.ok && names != 0 && i < nameCount; ++i) walk.Name(names + i * 8, names + i * 8 + 4);
    zk_uint32 records = walk.Array(0, recordCount, 24, 8);
    for (zk_uint32 i = 0; walk.ok && records != 0 && i < recordCount; ++i) {
        zk_uint32 record = records + i * 8;
        walk.Outputs(record, walk.U8(record + 2));
    }
    return walk.Finish(apply);
}

bool RebaseMultiChannelData(zk_uint8* file, zk_uint32 size, bool apply) {
    if (file == nullptr) return false;
    Walker walk(file, size);
    if (!walk.Header(kTagMulti, 16)) return false;
    zk_uint32 count = walk.U32(8);
    zk_uint32 sets = walk.Array(0, count, 12, 8);
    for (zk_uint32 i = 0; walk.ok && sets != 0 && i < count; ++i) {
        zk_uint32 record = sets + i * 8;
        // Same 8-byte record shape as in the mixer file: count byte at 2, offset word at 4.
        walk.Outputs(record, walk.U8(record + 2));
    }
    return walk.Finish(apply);
}

}  // namespace LYFmodDataDefine

}  // namespace ZKLY
