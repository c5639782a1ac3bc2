// Hands arbitrary bytes to the event results: byte 0 is the local player's mode, byte 1 the
// length of the "param:/ResultEventParam.param" row that follows (any length: short rows count as
// absent), then records of a type and five words (24 bytes each, any values) go through the
// queue, and the queue is stepped with frame times from the bytes. The queue never holds more than
// 8, takes nothing once closed, and every chain ends within its frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/Result/EventResult.h"

namespace ResultEventParamFuzzDetail {

class Results : public EventResult {
public:
    Results(zk_uint8 mode, const std::uint8_t* row, std::size_t rowSize)
        : EventResult(mode, ZKKR::GetDefaultHeap()), m_row(row), m_rowSize(rowSize) {}

protected:
    // Every id finds the row: the mode's own, or the fallback when it is too short.
    bool ReadResultRow(zk_int32 id, ResultRow* out) const override {
        (void)id;
        return ParseRow(m_row, m_rowSize, out);
    }
    bool ReadModeRow(zk_uint8 mode, ModeRow* out) const override {
        out->role = static_cast<zk_uint8>(mode % 4);
        out->byte8 = mode & 1;
        out->waitTime = 0.5f;
        return true;
    }

private:
    const std::uint8_t* m_row;
    std::size_t m_rowSize;
};

}  // namespace ResultEventParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const zk_uint8 mode = data[0];
    std::size_t rowSize = data[1];
    if (rowSize > size - 2) rowSize = size - 2;
    ResultEventParamFuzzDetail::Results results(mode, data + 2, rowSize);
    EventResult::ResultRow row;
    if (EventResult::ParseRow(data + 2, rowSize, &row) != (rowSize >= EventResult::kRowSize)) std::abort();
    std::size_t at = 2 + rowSize;
    zk_int32 frames = 0;
    while (at + 24 <= size && frames < 64) {
        EventResultBase::RESULT_INFO record;
        record.type = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + at));
        record.word1 = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + at + 4));
        record.word2 = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + at + 8));
        record.word3 = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + at + 12));
        record.word4 = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + at + 16));
        // Waits stay short, so every chain can end within the frames below.
        const zk_uint32 seconds = ZKUT::LoadLittleEndian32(data + at + 20);
        std::memcpy(&record.word5, &seconds, sizeof(seconds));
        if (record.word5 > 2.0f) record.word5 = 2.0f;
        at += 24;
        const zk_int32 before = results.GetQueuedCount();
        const bool closed = results.IsClosing();
        results.AddRecord(record);
        const zk_int32 after = results.GetQueuedCount();
        if (after > EventResultBase::kQueueSize || (closed && after != before)) std::abort();
        results.Update(0.25f);
        ++frames;
    }
    // Everything queued plays out: at most 8 chains of a few seconds each.
    for (zk_int32 i = 0; i < 2000 && !results.IsStopped() && results.GetQueuedCount() != 0; ++i) results.Update(0.25f);
    if (!results.IsStopped() && results.GetQueuedCount() != 0) std::abort();
    return 0;
}
