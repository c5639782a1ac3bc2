/*
 * Builds sound parameter files as flat byte images whose parts refer to each other by offsets from
 * the start of the file. Each writer reserves a fixed header, appends tables and their data behind
 * it, and patches the offset words once the positions are known. Mixer and multi-channel records
 * share one output layout, written by WriteOutputs. ToHeapBlock then copies a finished image into
 * a block from the default heap.
 */
#include "Fixtures/SoundDataFileWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SoundDataFileWriter {

namespace SoundDataFileWriterDetail {

// A growing image: Reserve and Text append, while the other writers only fill bytes that were
// reserved before. They do not extend the data, so reserving must come first.
struct Bytes {
    std::vector<uint8_t> data;
    uint32_t Size() const { return static_cast<uint32_t>(data.size()); }
    // The result is an offset and not a pointer, since later growth may move the storage. Zero
    // filling means that fields nobody sets, such as the offset of an empty list, read as 0.
    uint32_t Reserve(uint32_t n) {
        uint32_t at = Size();
        data.resize(data.size() + n, 0);
        return at;
    }
    void U8(uint32_t at, uint8_t v) { data[at] = v; }
    void U16(uint32_t at, uint16_t v) {
        data[at] = uint8_t(v);
        data[at + 1] = uint8_t(v >> 8);
    }
    void U32(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = uint8_t(v >> (8 * i));
    }
    void F32(uint32_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(at, bits);
    }
    uint32_t Text(const std::string& text) {
        // The extra byte keeps its zero from Reserve and ends the string.
        uint32_t at = Reserve(static_cast<uint32_t>(text.size() + 1));
        std::memcpy(data.data() + at, text.data(), text.size());
        return at;
    }
};

// Output records at the end, then each output's levels; the record's offset word is patched.
void WriteOutputs(Bytes& b, uint32_t record, const std::vector<Output>& outputs) {
    b.U8(record + 2, static_cast<uint8_t>(outputs.size()));
    if (outputs.empty()) return;
    // All output records are reserved together, before any levels, so that they stay contiguous
    // and can be indexed in steps of 8. With two outputs and the image 36 bytes long, the records
    // land at 36 and 44 and the first output's levels start at 52.
    uint32_t first = b.Reserve(static_cast<uint32_t>(outputs.size() * 8));
    b.U32(record + 4, first);
    for (size_t i = 0; i < outputs.size(); ++i) {
        uint32_t output = first + static_cast<uint32_t>(i * 8);
        b.U16(output, outputs[i].target);
        b.U8(output + 2, static_cast<uint8_t>(outputs[i].levels.size()));
        if (outputs[i].levels.empty()) continue;
        uint32_t levels = b.Reserve(static_cast<uint32_t>(outputs[i].levels.size() * 8));
        b.U32(output + 4, levels);
        for (size_t j = 0; j < outputs[i].levels.size(); ++j) {
            const Level& l = outputs[i].levels[j];
            uint32_t at = levels + static_cast<uint32_t>(j * 8);
            b.U8(at, l.input);
            b.U8(at + 1, l.speaker);
            b.U8(at + 2, l.source);
            b.U8(at + 3, l.curve);
            b.F32(at + 4, l.level);
        }
    }
}

}  // namespace SoundDataFileWriterDetail

// The header words at 8, 12 and 16 hold the offsets of the settings section, the curve section and
// a closing block. Both sections start with a count, but the table offset sits at +8 in the
// settings section and at +4 in the curve section.
std::vector<uint8_t> WriteRpcSettings(const std::vector<Setting>& settings,
                                      const std::vector<std::vector<Curve>>& groups) {
    SoundDataFileWriterDetail::Bytes b;
    b.Reserve(20);
    b.U32(0, 0x4C594652u);
    b.U32(4, 0x00010000u);
    uint32_t section = b.Reserve(16);
    b.U32(8, section);
    b.U32(section, static_cast<uint32_t>(settings.size()));
    if (!settings.empty()) {
        uint32_t first = b.Reserve(static_cast<uint32_t>(settings.size() * 20));
        b.U32(section + 8, first);
        for (size_t i = 0; i < settings.size(); ++i) {
            uint32_t record = first + static_cast<uint32_t>(i * 20);
            b.F32(record + 4, settings[i].defaultValue);
            b.F32(record + 8, settings[i].minimum);
            b.F32(record + 12, settings[i].maximum);
            // The text is appended behind the whole settings table, so the 20-byte records stay
            // adjacent; record is an offset and remains valid after this growth.
            uint32_t name = b.Text(settings[i].name);
            b.U32(record + 16, name);
        }
    }
    // Nothing is aligned: one setting named "ab" has its record at 36 and its text at 56, which
    // puts this section at 59.
    uint32_t curves = b.Reserve(8);
    b.U32(12, curves);
    b.U32(curves, static_cast<uint32_t>(groups.size()));
    if (!groups.empty()) {
        uint32_t firstGroup = b.Reserve(static_cast<uint32_t>(groups.size() * 8));
        b.U32(curves + 4, firstGroup);
        for (size_t g = 0; g < groups.size(); ++g) {
            uint32_t group = firstGroup + static_cast<uint32_t>(g * 8);
            b.U32(group, static_cast<uint32_t>(groups[g].size()));
            // An empty group keeps its slot with count and offset 0, so the groups after it keep
            // their index.
            if (groups[g].empty()) continue;
            uint32_t first = b.Reserve(static_cast<uint32_t>(groups[g].size() * 12));
            b.U32(group + 4, first);
            for (size_t c = 0; c < groups[g].size(); ++c) {
                const Curve& curve = groups[g][c];
                uint32_t record = first + static_cast<uint32_t>(c * 12);
                b.U16(record, curve.id);
                b.U8(record + 3, curve.kind);
                b.U32(record + 4, static_cast<uint32_t>(curve.points.size()));
                if (curve.points.empty()) continue;
                uint32_t points = b.Reserve(static_cast<uint32_t>(curve.points.size() * 8));
                b.U32(record + 8, points);
                for (size_t p = 0; p < curve.points.size(); ++p) {
                    b.F32(points + static_cast<uint32_t>(p * 8), curve.points[p].first);
                    b.F32(points + static_cast<uint32_t>(p * 8) + 4, curve.points[p].second);
                }
            }
        }
    }
    uint32_t extra = b.Reserve(16);
    b.U32(16, extra);
    // This word points at the block's own last 8 bytes, which stay zero.
    b.U32(extra + 4, extra + 8);
    return b.data;
}

std::vector<uint8_t> WriteMixerData(const std::vector<MixerName>& names, const std::vector<MixerRecord>& records) {
    SoundDataFileWriterDetail::Bytes b;
    b.Reserve(28);
    b.U32(0, 0x4C59464Du);
    b.U32(4, 0x00010000u);
    b.U32(8, static_cast<uint32_t>(names.size()));
    b.U32(16, static_cast<uint32_t>(records.size()));
    // An empty table leaves its count and offset at 0. Otherwise the names and their texts come
    // before the records: a single name "ab" has its entry at 28 and its text at 36, so the
    // records begin at 39.
    if (!names.empty()) {
        uint32_t first = b.Reserve(static_cast<uint32_t>(names.size() * 8));
        b.U32(20, first);
        for (size_t i = 0; i < names.size(); ++i) {
            uint32_t entry = first + static_cast<uint32_t>(i * 8);
            b.U16(entry, names[i].id);
            b.U8(entry + 3, names[i].create);
            uint32_t text = b.Text(names[i].event);
            b.U32(entry + 4, text);
        }
    }
    if (!records.empty()) {
        uint32_t first = b.Reserve(static_cast<uint32_t>(records.size() * 8));
        b.U32(24, first);
        for (size_t i = 0; i < records.size(); ++i) {
            uint32_t record = first + static_cast<uint32_t>(i * 8);
            b.U16(record, records[i].id);
            // The id fills bytes 0 and 1 of the record; WriteOutputs adds the output count at 2
            // and the offset at 4.
            SoundDataFileWriterDetail::WriteOutputs(b, record, records[i].outputs);
        }
    }
    return b.data;
}

std::vector<uint8_t> WriteMultiChannelData(const std::vector<LevelSet>& sets) {
    SoundDataFileWriterDetail::Bytes b;
    b.Reserve(16);
    b.U32(0, 0x4C594643u);
    b.U32(4, 0x00010000u);
    b.U32(8, static_cast<uint32_t>(sets.size()));
    if (!sets.empty()) {
        // The full record table is reserved before the loop because WriteOutputs appends to the
        // image for each set that has outputs.
        uint32_t first = b.Reserve(static_cast<uint32_t>(sets.size() * 8));
        b.U32(12, first);
        for (size_t i = 0; i < sets.size(); ++i) {
            uint32_t record = first + static_cast<uint32_t>(i * 8);
            b.U16(record, sets[i].id);
            SoundDataFileWriterDetail::WriteOutputs(b, record, sets[i].outputs);
        }
    }
    return b.data;
}

// Returns a block that nothing here frees, so it passes to the caller, or null when the allocation
// fails. Empty input still requests one byte and yields a zeroed block.
void* ToHeapBlock(const std::vector<uint8_t>& bytes) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    void* block = heap->Allocate(bytes.empty() ? 1 : bytes.size());
    if (block == nullptr) return nullptr;
    // The loaders see the whole block: its slack past the file reads as zeros.
    std::memset(block, 0, heap->GetBlockSize(block));
    // The copy has to follow the clearing, which covers the whole block and would otherwise wipe
    // the file's bytes.
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

}  // namespace SoundDataFileWriter
