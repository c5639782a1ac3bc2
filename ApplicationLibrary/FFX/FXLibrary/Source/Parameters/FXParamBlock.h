// The compiled parameter block of one emitter, movement or appearance: a 24-byte header, the
// type's fixed part of scalars and record slots, then the runtime keys, the runtime records, the
// runtime data and the value data, all in one 16-byte aligned allocation. The two table words are
// offsets from the block's first byte (read through the accessors); each record's data word is an
// offset from the record. Immutable once built or loaded, so any number of threads may read it.
#pragma once

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

// Why a stored block was refused.
#define FFX_PARAM_BLOCK_STATUSES(X)                                                      \
    X(kOk, "accepted")                                                                    \
    X(kSizeMismatch, "the size word differs from the bytes read")                         \
    X(kTooSmall, "the block does not hold its header and its type's fixed part")          \
    X(kRuntimeTables, "the runtime tables lie outside the block or overlap its records")  \
    X(kBadCode, "a record's code is not 0 to 28")                                         \
    X(kBadKeyCount, "a sequence has no keys")                                             \
    X(kDataOutside, "a record's data lies outside the block's data area")                 \
    X(kBadRuntimeIndex, "a runtime index is not below the runtime count")                 \
    X(kBadPeriod, "a cyclic sequence's period is not above 0")                            \
    X(kNoMemory, "the block could not be allocated")                                      \
    X(kBadField, "a field holds a value its type cannot run with")

enum class FXParamBlockStatus : zk_int32 {
#define FFX_PARAM_BLOCK_STATUS_ENUM(name, text) name,
    FFX_PARAM_BLOCK_STATUSES(FFX_PARAM_BLOCK_STATUS_ENUM)
#undef FFX_PARAM_BLOCK_STATUS_ENUM
};
const char* FXParamBlockStatusText(FXParamBlockStatus status);

struct FXParamBlock {
    static constexpr zk_uint32 kHeaderSize = 24;
    static constexpr zk_size_t kAlignment = 16;

    zk_int32 type;
    zk_int32 size;
    zk_uint32 runtimeCount;
    zk_uint32 runtimeKeys;     // offset of runtimeCount 32-bit keys
    zk_uint32 runtimeRecords;  // offset of runtimeCount records
    zk_uint32 owner;

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }
    // The 32-bit field of the fixed part at the byte offset (a converter's plain values).
    zk_int32 WordAt(zk_uint32 offset) const {
        zk_int32 word;
        std::memcpy(&word, Bytes() + offset, sizeof word);
        return word;
    }
    zk_float32 FloatAt(zk_uint32 offset) const {
        zk_float32 value;
        std::memcpy(&value, Bytes() + offset, sizeof value);
        return value;
    }
    zk_uint32* RuntimeKeys() { return reinterpret_cast<zk_uint32*>(Bytes() + runtimeKeys); }
    const zk_uint32* RuntimeKeys() const { return reinterpret_cast<const zk_uint32*>(Bytes() + runtimeKeys); }
    FXParamRecord* RuntimeRecords() { return reinterpret_cast<FXParamRecord*>(Bytes() + runtimeRecords); }
    const FXParamRecord* RuntimeRecords() const {
        return reinterpret_cast<const FXParamRecord*>(Bytes() + runtimeRecords);
    }
    // The record slot at a fixed-part offset.
    FXParamRecord* RecordAt(zk_uint32 offset) { return reinterpret_cast<FXParamRecord*>(Bytes() + offset); }
    const FXParamRecord* RecordAt(zk_uint32 offset) const {
        return reinterpret_cast<const FXParamRecord*>(Bytes() + offset);
    }

    // The record slot offsets of a stored type, in relocation order (null and 0 for a type without
    // a table: only its header and runtime records are known).
    static const zk_uint16* GetRecordSlots(zk_int32 type, zk_uint32* count);
    // Bytes from the block start to the end of the known fixed part, records and fields (the
    // header alone for an unknown type).
    static zk_uint32 GetKnownFixedEnd(zk_int32 type);

    // Checks bytesRead bytes of a stored block (table and data words as offsets from its first
    // byte): the size, the runtime tables, and every record it relocates. A block that passes can
    // be relocated and evaluated without further checks.
    static FXParamBlockStatus Validate(const void* bytes, zk_uint32 bytesRead);
    // Checks a stored block that was read into block storage and turns it into a usable block in
    // place: each relocated record's data word becomes an offset from the record, the run-time
    // words of types 70 and 71 are cleared and owner is 0. A refused block is left as read.
    static FXParamBlockStatus Load(FXParamBlock* block, zk_uint32 bytesRead);
    // Load of a copy of bytes in a new block on allocator; null (status says why) when refused.
    static FXParamBlock* Read(const void* bytes, zk_uint32 bytesRead, ZKKR::ZKAllocator* allocator,
                              FXParamBlockStatus* status);
    // Frees a block made on allocator by Read or a builder (null does nothing).
    static void Free(FXParamBlock* block, ZKKR::ZKAllocator* allocator);

private:
    static void Relocate(FXParamBlock* block);
};
static_assert(sizeof(FXParamBlock) == FXParamBlock::kHeaderSize, "the block header is 24 bytes");

// What a builder writes through: the block and its three cursors.
struct FXParamBlockWriter {
    FXParamBlock* block;
    zk_float32* dataCursor;
    zk_float32* runtimeCursor;
    zk_int32 runtimeIndex;
    FXParamRecord* Slot(zk_uint32 offset) { return block->RecordAt(offset); }
};

// The sizes a builder sums before it allocates.
struct FXParamBlockLayout {
    zk_int32 type;
    zk_uint32 fixedSize;        // bytes of the fixed part after the header
    zk_uint32 runtimeCount;
    zk_uint32 runtimeDataSize;  // data of the runtime records
    zk_uint32 valueDataSize;    // data of the fixed part's records
};

typedef bool (*FXParamBlockWriteFunction)(FXParamBlockWriter* writer, void* context);

// Allocates the block on allocator (zero-filled, 16-byte aligned), writes the header, runs write
// with the cursors at the start of the runtime and value data areas; null when the allocation or
// write fails (the block is freed). A data cursor that does not end exactly at the block's end is
// a builder fault: the program stops with sourcePath and line.
FXParamBlock* FXBuildParamBlock(const FXParamBlockLayout& layout, ZKKR::ZKAllocator* allocator,
                                FXParamBlockWriteFunction write, void* context, const char* sourcePath, int line);

}  // namespace FFX
