// The conversion the billboard cluster appearances share: from an appearance's serialised
// parameter list and the cluster's common record to its parameter block. The caller queues value
// records (plain, one element of a colour, or written with the range of a partner entry), 32-bit
// fields and the life spread bounds, then builds; any entry that is missing, has the wrong kind
// or cannot write its record makes the result null with nothing kept. O(entries), once per
// definition.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXParam;
struct FXParamList;
struct FXParamBlock;

class FXBillboardParamWriter {
public:
    static constexpr zk_int32 kMaxRecords = 48;
    static constexpr zk_int32 kMaxWords = 24;
    static constexpr zk_int32 kMaxRadians = 8;
    static constexpr zk_int32 kMaxReserved = 8;

    // required: the entries the list must hold; a null list or a shorter one fails.
    FXBillboardParamWriter(const FXParamList* list, zk_int32 required);

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    zk_int32 Count() const { return m_count; }
    // The entry's value object; the conversion fails when it has none.
    FXParam* Value(zk_int32 index);
    zk_int32 Int(zk_int32 index);
    zk_float32 Float(zk_int32 index);
    zk_float32 FloatOr(zk_int32 index, zk_float32 fallback);

    // Queues a record at a fixed-part offset; records are written in the order queued.
    void Record(zk_uint32 offset, FXParam* value, zk_int32 component = 0);
    // value's record carrying range's random range (range must be a sequence).
    void Partner(zk_uint32 offset, FXParam* range, FXParam* value, zk_int32 component = 0);
    // value's record scaled by a random factor in [lo, hi] (none when lo equals hi).
    void Ranged(zk_uint32 offset, FXParam* value, zk_float32 lo, zk_float32 hi);
    // Room in the runtime area for value's runtime curves, which no record of this block writes
    // (a layout that sizes every entry whatever it writes).
    void ReserveRuntime(FXParam* value);
    // The record at offset is turned from degrees to radians once written.
    void Radians(zk_uint32 offset);
    void Word(zk_uint32 offset, zk_int32 value);
    void FloatWord(zk_uint32 offset, zk_float32 value);
    // The life spread fields at 24, 28 and 32 from the lower and upper bound of range.
    void SpreadBounds(FXParam* range);

    // The block of type with its fixed part ending at fixedEnd, or null; a data size that does not
    // match what the records wrote stops the program with sourcePath and line.
    FXParamBlock* Build(zk_int32 type, zk_uint32 fixedEnd, ZKKR::ZKAllocator* allocator, const char* sourcePath,
                        int line);

private:
    struct Slot {
        zk_uint32 offset;
        FXParam* value;
        FXParam* partner;  // null for a plain write
        zk_int32 component;
        bool ranged;
        zk_float32 lo;
        zk_float32 hi;
    };
    struct Field {
        zk_uint32 offset;
        zk_uint32 bits;
    };
    static bool WriteBlock(struct FXParamBlockWriter* writer, void* context);
    zk_uint32 DataSize(const Slot& s) const;

    FXParam* const* m_entries;
    zk_int32 m_count;
    bool m_ok;
    Slot m_records[kMaxRecords] = {};
    zk_int32 m_recordCount = 0;
    Field m_words[kMaxWords] = {};
    zk_int32 m_wordCount = 0;
    FXParam* m_reserved[kMaxReserved] = {};
    zk_int32 m_reservedCount = 0;
    zk_uint32 m_radians[kMaxRadians] = {};
    zk_int32 m_radianCount = 0;
};

}  // namespace FFX
