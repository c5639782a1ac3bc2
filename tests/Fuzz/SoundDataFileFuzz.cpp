// Feeds arbitrary bytes to the checks and rebasing of the sound library's three data files (RPC
// settings, mixers, multichannel levels) and, for an accepted RPC file, to the RPC table. An
// accepted file is walked through its rebased offsets: every element, level and name must lie
// inside the input, which sits in a buffer of exactly its size.
//
// Layout: byte 0 picks the file kind (mod 3); the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/FMOD/LYFmodDataDefine.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SoundDataFileFuzz {

using namespace ZKLY::LYFmodDataDefine;

// The exact byte range of the file under test, as two raw pointers into the caller's vector, so
// that vector must not grow or move while a Bounds is in use.
struct Bounds {
    const zk_uint8* begin;
    const zk_uint8* end;
    // Aborts unless all the bytes from p on lie in the range. The space left is compared with the
    // size, so no pointer past the end is formed: in a 20-byte file, p at 16 leaves 4, and a check
    // for 8 aborts.
    void Check(const zk_uint8* p, std::size_t bytes) const {
        if (p < begin || p > end || static_cast<std::size_t>(end - p) < bytes) std::abort();
    }
    // The offset counts from the holding record, not from the file start, and 0 means no name.
    // Check has to come first: it proves p is before the end, so the length given to memchr cannot
    // wrap.
    void Name(const zk_uint8* holder, zk_uint32 offset) const {
        if (offset == 0) return;
        const zk_uint8* p = holder + offset;
        Check(p, 1);
        if (std::memchr(p, 0, static_cast<std::size_t>(end - p)) == nullptr) std::abort();
    }
};

// Shared by mixer records and level sets, which both keep a one-byte count at 2 and an offset at
// 4. The caller must have checked the record's 8 bytes.
void WalkOutputs(const Bounds& b, const zk_uint8* record) {
    zk_uint32 count = record[2];
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* output = Element(record, ReadU32(record + 4), count, i, 8, kLineOutputs);
        b.Check(output, 8);
        zk_uint32 levels = output[2];
        for (zk_uint32 j = 0; j < levels; ++j) b.Check(Element(output, ReadU32(output + 4), levels, j, 8, kLineLevels), 8);
    }
}

// Reads the header words unchecked, so it may run only once RebaseRpcSettings has accepted the
// file. A section offset of 0 means the section is absent.
void WalkRpc(const Bounds& b, const zk_uint8* file) {
    if (ReadU32(file + 8) != 0) {
        const zk_uint8* section = file + ReadU32(file + 8);
        b.Check(section, 16);
        for (int list = 0; list < 2; ++list) {
            // The section holds two counts, then two offsets: list 1 takes its count from byte 4
            // and its offset from byte 12.
            zk_uint32 count = ReadU32(section + list * 4);
            for (zk_uint32 i = 0; i < count; ++i) {
                const zk_uint8* record = Element(section, ReadU32(section + 8 + list * 4), count, i, 20, kLineSettings);
                b.Check(record, 20);
                b.Name(record, ReadU32(record + 16));
            }
        }
    }
    if (ReadU32(file + 12) != 0) {
        const zk_uint8* section = file + ReadU32(file + 12);
        b.Check(section, 8);
        zk_uint32 groups = ReadU32(section);
        for (zk_uint32 g = 0; g < groups; ++g) {
            const zk_uint8* group = Element(section, ReadU32(section + 4), groups, g, 8, kLineCurveGroups);
            b.Check(group, 8);
            zk_uint32 curves = ReadU32(group);
            for (zk_uint32 c = 0; c < curves; ++c) {
                const zk_uint8* curve = Element(group, ReadU32(group + 4), curves, c, 12, kLineCurves);
                b.Check(curve, 12);
                zk_uint32 points = ReadU32(curve + 4);
                for (zk_uint32 p = 0; p < points; ++p) b.Check(Element(curve, ReadU32(curve + 8), points, p, 8, kLinePoints), 8);
                // The result is dropped; the call is made for its reads. A curve with no points
                // gets here too.
                ZKLY::LYRpcTable::Evaluate(curve, 0.5f);
            }
        }
    }
}

}  // namespace SoundDataFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SoundDataFileFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    // 0 is RPC settings, 1 mixers, 2 multichannel levels; a first byte of 5 gives 2.
    const int kind = data[0] % 3;
    std::vector<zk_uint8> file(data + 1, data + size);
    const zk_uint32 length = static_cast<zk_uint32>(file.size());
    Bounds b{file.data(), file.data() + file.size()};
    if (kind == 0) {
        if (RebaseRpcSettings(file.data(), length)) WalkRpc(b, file.data());
        // The table takes a heap block: its slack past the input is zeroed.
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        void* block = heap->Allocate(size);
        if (block != nullptr) {
            // Zeroing must precede the copy, as it covers the whole block.
            std::memset(block, 0, heap->GetBlockSize(block));
            // Copied from the raw input because the rebasing works in place on the vector. This
            // runs for refused files as well.
            std::memcpy(block, data + 1, size - 1);
            ZKLY::LYRpcTable table;
            table.Load(block);
            table.FindId("a");
            table.SetValue(0, 1.0f);
        }
    } else if (kind == 1) {
        if (RebaseMixerData(file.data(), length)) {
            const zk_uint8* f = file.data();
            zk_uint32 names = ReadU32(f + 8);
            for (zk_uint32 i = 0; i < names; ++i) {
                const zk_uint8* entry = Element(f, ReadU32(f + 20), names, i, 8, kLineMixerNames);
                b.Check(entry, 8);
                b.Name(entry, ReadU32(entry + 4));
            }
            zk_uint32 records = ReadU32(f + 16);
            for (zk_uint32 i = 0; i < records; ++i) {
                const zk_uint8* record = Element(f, ReadU32(f + 24), records, i, 8, kLineMixerRecords);
                b.Check(record, 8);
                WalkOutputs(b, record);
            }
        }
    } else if (RebaseMultiChannelData(file.data(), length)) {
        const zk_uint8* f = file.data();
        zk_uint32 sets = ReadU32(f + 8);
        for (zk_uint32 i = 0; i < sets; ++i) {
            // The set is checked before WalkOutputs reads its count and offset.
            const zk_uint8* record = Element(f, ReadU32(f + 12), sets, i, 8, kLineLevelSets);
            b.Check(record, 8);
            WalkOutputs(b, record);
        }
    }
    return 0;
}
