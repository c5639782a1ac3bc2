/*
 * Checks stored parameter blocks, turns accepted ones into usable ones and builds new ones. Static
 * tables give each known type's record slots and constrained fields. Validate uses them to check
 * the header, the runtime tables, the records and then the fields, each step relying on bounds the
 * earlier ones proved. Load relocates the caller's storage in place and Read relocates a fresh
 * copy, both only after Validate accepts. FXBuildParamBlock neither validates nor relocates: it
 * lays out a zeroed block from summed sizes and a callback fills it, so that callback must store
 * data offsets already counted from each record.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"

#include <cstddef>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXParamBlockDetail {

// Record slots of each stored type, as the types' builders place them.
constexpr zk_uint16 kSlots3[] = {52, 60, 68, 96, 112, 120, 128, 136, 144, 152, 160, 168, 176, 184};
// A step of 8 means adjacent 8-byte records. A wider step, such as 80 to 96 here, leaves bytes (88
// to 95) that are not relocated; listing a slot there would make RelocateRecord rewrite them.
constexpr zk_uint16 kSlots20[] = {48, 56, 64, 72, 80, 96, 104, 112, 120, 128, 136, 144, 152};
constexpr zk_uint16 kSlots27[] = {56, 64, 72, 80, 88, 96, 104, 112, 120, 128};
constexpr zk_uint16 kSlots28[] = {24, 32, 40};
constexpr zk_uint16 kSlots29[] = {24, 32, 40, 48, 56, 64};
constexpr zk_uint16 kSlots30[] = {24, 32, 40, 48};
constexpr zk_uint16 kSlots40[] = {52, 60, 68, 76, 104, 112, 120, 128, 148, 164, 172};
constexpr zk_uint16 kSlots43[] = {60, 68, 76, 84, 92, 100, 108, 116, 124, 132, 140, 148, 156};
constexpr zk_uint16 kSlots66[] = {48,  56,  64,  72,  80,  88,  96,  104, 112, 120, 128, 136, 144,
                                  152, 160, 168, 176, 184, 192, 200, 208, 216, 224, 232, 240, 248};
constexpr zk_uint16 kSlots70[] = {68,  76,  84,  92,  100, 108, 116, 124, 132, 140, 148, 156, 164, 172, 180,
                                  188, 196, 204, 212, 220, 228, 236, 244, 252, 260, 268, 276, 284, 292, 300};
constexpr zk_uint16 kSlots71[] = {64,  72,  80,  88,  96,  104, 112, 120, 128, 136,
                                  152, 160, 168, 176, 184, 192, 200, 208, 216, 224};
constexpr zk_uint16 kSlots82[] = {48,  56,  64,  72,  80,  88,  96,  104, 112, 120, 128, 136,
                                  144, 152, 160, 168, 176, 184, 192, 200, 208, 216, 224};
constexpr zk_uint16 kSlots84[] = {24, 32, 40, 56};
constexpr zk_uint16 kSlots105[] = {24, 32, 40, 56, 68};
constexpr zk_uint16 kSlots107[] = {40, 48, 56, 64, 72, 80, 88};
constexpr zk_uint16 kSlots108[] = {64,  72,  80,  88,  96,  104, 112, 120, 128, 136, 144, 152, 168,
                                   176, 184, 192, 200, 208, 216, 224, 232, 240, 248, 256, 264, 272};
constexpr zk_uint16 kSlots117[] = {24, 32, 40, 48, 56, 64, 80};
// The framework's tracer particle appearance.
constexpr zk_uint16 kSlots18000[] = {88, 96, 104, 112, 120, 128, 136, 144, 152, 160};

// What relocation needs to know about one type. GetRecordSlots hands out the slots pointer itself,
// so the arrays must stay static and callers must not free them.
struct TypeTable {
    zk_int32 type;
    const zk_uint16* slots;
    zk_uint32 count;
    zk_uint32 clearedWords;  // offset of four run-time words to clear; 0 for none
};

// Takes the count from the array's own size, so the argument must be a true array, not a pointer.
#define FFX_SLOTS(array) array, sizeof(array) / sizeof(array[0])
// Types with the same record placement share one array: 30, 31, 33 and 45 all use kSlots30, so an
// edit to it changes how all four are checked and relocated.
constexpr TypeTable kTypes[] = {
    {3, FFX_SLOTS(kSlots3), 0},      {61, FFX_SLOTS(kSlots3), 0},     {20, FFX_SLOTS(kSlots20), 0},
    {59, FFX_SLOTS(kSlots20), 0},    {27, FFX_SLOTS(kSlots27), 0},    {28, FFX_SLOTS(kSlots28), 0},
    {29, FFX_SLOTS(kSlots29), 0},    {30, FFX_SLOTS(kSlots30), 0},    {31, FFX_SLOTS(kSlots30), 0},
    {32, FFX_SLOTS(kSlots29), 0},    {33, FFX_SLOTS(kSlots30), 0},    {40, FFX_SLOTS(kSlots40), 0},
    {43, FFX_SLOTS(kSlots43), 0},    {45, FFX_SLOTS(kSlots30), 0},    {55, FFX_SLOTS(kSlots28), 0},
    {66, FFX_SLOTS(kSlots66), 0},    {70, FFX_SLOTS(kSlots70), 312},  {71, FFX_SLOTS(kSlots71), 236},
    {82, FFX_SLOTS(kSlots82), 0},    {84, FFX_SLOTS(kSlots84), 0},    {105, FFX_SLOTS(kSlots105), 0},
    {107, FFX_SLOTS(kSlots107), 0},  {108, FFX_SLOTS(kSlots108), 0},  {117, FFX_SLOTS(kSlots117), 0},
    {18000, FFX_SLOTS(kSlots18000), 0},
};
#undef FFX_SLOTS

// The cluster emitters', movements', billboard and model appearances' 32-bit fields after their records:
// where the fixed part ends, and the field that selects an emission or emit type (or an
// orientation type) with the number of values it has (0: none). A stored block must hold the
// whole fixed part and a value the component can run with.
struct FieldTable {
    zk_int32 type;
    zk_uint32 fixedEnd;
    // A byte offset from the block start, which may lie before the records (56 in type 70, whose
    // slots begin at 68) or after them (48 in type 28). It must lie below fixedEnd for Validate's
    // read to stay in bounds.
    zk_uint32 selector;
    zk_uint32 selectorValues;
    zk_uint32 shapeWord;  // a billboard's vertices per particle: 4, 8, or 5 when shapeMayBeLit
    bool shapeMayBeLit;
};
// The row for type 70 reads: the fixed part ends at 356, the word at 56 must be 0 to 5, and the
// word at 308 must be 4 or 8. A type with no row, such as 82, gets no field checks and its fixed
// end comes from its slots alone.
constexpr FieldTable kFields[] = {
    {28, 52, 48, 4, 0, false},   {29, 76, 72, 4, 0, false},  {30, 68, 64, 4, 0, false},
    {31, 64, 0, 0, 0, false},    {32, 80, 76, 7, 0, false},  {33, 60, 56, 4, 0, false},
    {45, 60, 56, 4, 0, false},   {117, 88, 76, 7, 0, false}, {55, 56, 0, 0, 0, false},
    {84, 68, 0, 0, 0, false},    {105, 80, 0, 0, 0, false},  {70, 356, 56, 6, 308, false},
    {71, 280, 52, 6, 232, true},
    // The model appearances read words after their last record (the uniform-size flags).
    {3, 208, 0, 0, 0, false},    {61, 208, 0, 0, 0, false},  {108, 300, 0, 0, 0, false},
    // The particle billboard reads words up to its flags at 180; its orientation (at 40) has six
    // shapes.
    {59, 184, 40, 6, 0, false},  {20, 184, 40, 6, 0, false},
};

// A null result is an ordinary outcome here and in FindType: callers then skip the checks or
// relocation that the missing row would have described.
const FieldTable* FindFields(zk_int32 type) {
    for (const FieldTable& f : kFields)
        if (f.type == type) return &f;
    return nullptr;
}

const TypeTable* FindType(zk_int32 type) {
    for (const TypeTable& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

// Copies the word because stored bytes may have any alignment.
zk_uint32 LoadWord(const unsigned char* p) {
    zk_uint32 w;
    std::memcpy(&w, p, sizeof(w));
    return w;
}

// One stored record (data word an offset from the block start) against the block's data area
// [dataStart, size).
FXParamBlockStatus CheckRecord(const unsigned char* block, zk_uint64 size, zk_uint64 dataStart, zk_uint32 runtimeCount,
                               zk_uint32 recordOffset) {
    // recordOffset is not tested here: Validate calls this only once the fixed part and the
    // runtime table are known to lie inside the block.
    const zk_uint32 code = LoadWord(block + recordOffset);
    // Held in 64 bits so that adding key and modifier sizes to a large offset cannot wrap past the
    // size tests.
    const zk_uint64 data = LoadWord(block + recordOffset + 4);
    if (code > kCurveZero) return FXParamBlockStatus::kBadCode;
    // A zero curve has no data, so its data word is not checked; RelocateRecord overwrites it with
    // 0.
    if (code == kCurveZero) return FXParamBlockStatus::kOk;
    if (data < dataStart) return FXParamBlockStatus::kDataOutside;
    zk_uint64 base = 4;
    zk_uint64 keys = 0;
    if (code < kCurveConstant) {
        if (data + 4 > size) return FXParamBlockStatus::kDataOutside;
        const zk_int32 n = static_cast<zk_int32>(LoadWord(block + data));
        if (n < 1) return FXParamBlockStatus::kBadKeyCount;
        keys = static_cast<zk_uint64>(n);
        // Step and linear lists hold a time and a value per key, cubic lists two angles more. Code
        // 23 with 3 keys: 23 % 12 / 4 is 2, so the base is 4 + 16 * 3 = 52 bytes, and 23 % 4 is 3,
        // which adds 12 for 64 in all. The evaluator's BaseSize must agree with this.
        base = 4 + ((code % 12) / 4 == 2 ? 16 : 8) * keys;
    }
    static constexpr zk_uint64 kModifierSize[4] = {0, 8, 4, 12};
    const zk_uint64 modifier = kModifierSize[code % 4];
    if (data + base + modifier > size) return FXParamBlockStatus::kDataOutside;
    if (code % 4 >= 2) {
        // The runtime index is the last word of modifier kinds 2 and 3, at byte 60 of that 64-byte
        // example. The unsigned comparison also refuses negative indices.
        const zk_uint32 index = LoadWord(block + data + base + modifier - 4);
        if (index >= runtimeCount) return FXParamBlockStatus::kBadRuntimeIndex;
    }
    if (code >= 12 && code < 24) {
        zk_float32 period;
        std::memcpy(&period, block + data + 4 + 4 * (keys - 1), sizeof(period));
        // The period is the last key's time. The negated test refuses NaN as well; a period of 0
        // would make the evaluator's fmod return NaN.
        if (!(period > 0.0f)) return FXParamBlockStatus::kBadPeriod;
    }
    return FXParamBlockStatus::kOk;
}

// The stored record at recordOffset as a usable one: its data offset taken from the record.
void RelocateRecord(unsigned char* block, zk_uint32 recordOffset) {
    FXParamRecord* record = reinterpret_cast<FXParamRecord*>(block + recordOffset);
    if (record->type == kCurveZero) {
        record->dataOffset = 0;
        return;
    }
    // A record at 52 with data word 400 becomes 348. Validated data starts after every record and
    // the block is below 2^31 bytes, so the difference is positive and fits the signed field.
    record->dataOffset = static_cast<zk_int32>(static_cast<zk_uint32>(record->dataOffset) - recordOffset);
}

// Expanded from the same list as the enum, so a status value is the index of its text.
const char* const kStatusTexts[] = {
#define FFX_PARAM_BLOCK_STATUS_TEXT(name, text) text,
    FFX_PARAM_BLOCK_STATUSES(FFX_PARAM_BLOCK_STATUS_TEXT)
#undef FFX_PARAM_BLOCK_STATUS_TEXT
};

}  // namespace FXParamBlockDetail

const char* FXParamBlockStatusText(FXParamBlockStatus status) {
    // The cast turns a negative status into a large index, which the bound below also catches.
    const zk_uint32 i = static_cast<zk_uint32>(status);
    return i < sizeof(FXParamBlockDetail::kStatusTexts) / sizeof(FXParamBlockDetail::kStatusTexts[0])
               ? FXParamBlockDetail::kStatusTexts[i]
               : "unknown";
}

const zk_uint16* FXParamBlock::GetRecordSlots(zk_int32 type, zk_uint32* count) {
    const FXParamBlockDetail::TypeTable* t = FXParamBlockDetail::FindType(type);
    *count = t != nullptr ? t->count : 0;
    return t != nullptr ? t->slots : nullptr;
}

zk_uint32 FXParamBlock::GetKnownFixedEnd(zk_int32 type) {
    const FXParamBlockDetail::TypeTable* t = FXParamBlockDetail::FindType(type);
    if (t == nullptr) return kHeaderSize;
    // Takes the furthest end among slots, cleared words and fields. For type 70 the last slot ends
    // at 308, the cleared words at 312 + 16 = 328 and the fields at 356, so the result is 356.
    zk_uint32 end = kHeaderSize;
    for (zk_uint32 i = 0; i < t->count; ++i)
        if (t->slots[i] + 8u > end) end = t->slots[i] + 8u;
    if (t->clearedWords != 0 && t->clearedWords + 16 > end) end = t->clearedWords + 16;
    const FXParamBlockDetail::FieldTable* f = FXParamBlockDetail::FindFields(type);
    if (f != nullptr && f->fixedEnd > end) end = f->fixedEnd;
    return end;
}

FXParamBlockStatus FXParamBlock::Validate(const void* bytes, zk_uint32 bytesRead) {
    using namespace FXParamBlockDetail;
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    if (b == nullptr || bytesRead < kHeaderSize) return FXParamBlockStatus::kTooSmall;
    FXParamBlock header;
    std::memcpy(&header, b, sizeof(header));
    // The sign test is needed because the cast would turn a negative size into a large one that
    // bytesRead could equal. It also keeps accepted sizes within the range of the signed data
    // offsets.
    if (header.size < 0 || static_cast<zk_uint32>(header.size) != bytesRead) return FXParamBlockStatus::kSizeMismatch;
    const zk_uint64 size = bytesRead;
    const zk_uint64 fixedEnd = GetKnownFixedEnd(header.type);
    if (size < fixedEnd) return FXParamBlockStatus::kTooSmall;
    // The tables lie after the fixed part (relocation rewrites the records, which must not be
    // read as anything else) and are word-aligned for their accessors.
    const zk_uint64 n = header.runtimeCount;
    const zk_uint64 keys = header.runtimeKeys;
    const zk_uint64 records = header.runtimeRecords;
    // Each runtime entry takes 12 bytes, a 4-byte key and an 8-byte record, and the subtraction
    // cannot wrap because size is at least fixedEnd. The last test finds overlapping tables: with
    // fixedEnd 68 and n 2, keys at 68 to 76 and records at 76 to 92 pass. With n 0 both offsets
    // must still lie from fixedEnd to size.
    if (12 * n > size - fixedEnd || keys % 4 != 0 || records % 4 != 0 || keys < fixedEnd || records < fixedEnd ||
        keys + 4 * n > size || records + 8 * n > size || (records < keys + 4 * n && keys < records + 8 * n))
        return FXParamBlockStatus::kRuntimeTables;
    // Data follows every record, so relocating the records changes no data word.
    const zk_uint64 dataStart = records + 8 * n > fixedEnd ? records + 8 * n : fixedEnd;
    for (zk_uint64 k = 0; k < n; ++k) {
        const FXParamBlockStatus s =
            CheckRecord(b, size, dataStart, header.runtimeCount, static_cast<zk_uint32>(records + 8 * k));
        if (s != FXParamBlockStatus::kOk) return s;
    }
    zk_uint32 count = 0;
    const zk_uint16* slots = GetRecordSlots(header.type, &count);
    // The slots are inside the block because size is at least GetKnownFixedEnd, which covers them.
    // A type without a table has count 0 and skips the loop.
    for (zk_uint32 i = 0; i < count; ++i) {
        const FXParamBlockStatus s = CheckRecord(b, size, dataStart, header.runtimeCount, slots[i]);
        if (s != FXParamBlockStatus::kOk) return s;
    }
    const FieldTable* fields = FindFields(header.type);
    if (fields != nullptr && fields->selectorValues != 0 && LoadWord(b + fields->selector) >= fields->selectorValues)
        return FXParamBlockStatus::kBadField;
    if (fields != nullptr && fields->shapeWord != 0) {
        const zk_uint32 v = LoadWord(b + fields->shapeWord);
        if (v != 4 && v != 8 && !(v == 5 && fields->shapeMayBeLit)) return FXParamBlockStatus::kBadField;
    }
    return FXParamBlockStatus::kOk;
}

void FXParamBlock::Relocate(FXParamBlock* block) {
    using namespace FXParamBlockDetail;
    unsigned char* b = block->Bytes();
    block->owner = 0;
    // Relies on the runtime table bounds that Validate checked; nothing is tested again here.
    for (zk_uint32 k = 0; k < block->runtimeCount; ++k) RelocateRecord(b, block->runtimeRecords + 8 * k);
    const TypeTable* t = FindType(block->type);
    if (t == nullptr) return;
    for (zk_uint32 i = 0; i < t->count; ++i) RelocateRecord(b, t->slots[i]);
    if (t->clearedWords != 0) std::memset(b + t->clearedWords, 0, 16);
}

FXParamBlockStatus FXParamBlock::Load(FXParamBlock* block, zk_uint32 bytesRead) {
    const FXParamBlockStatus status = Validate(block, bytesRead);
    if (status != FXParamBlockStatus::kOk) return status;
    // Relocation is not idempotent (a second pass would move every offset again): it runs only
    // here, straight after the check of the bytes as read.
    Relocate(block);
    return status;
}

FXParamBlock* FXParamBlock::Read(const void* bytes, zk_uint32 bytesRead, ZKKR::ZKAllocator* allocator,
                                 FXParamBlockStatus* status) {
    // Checking before allocating means a refused block costs no allocation. Only the copy is
    // relocated, so the caller's bytes stay in stored form and can be read again.
    FXParamBlockStatus s = Validate(bytes, bytesRead);
    FXParamBlock* block = nullptr;
    if (s == FXParamBlockStatus::kOk) {
        block = static_cast<FXParamBlock*>(allocator->AllocateAligned(bytesRead, kAlignment));
        if (block == nullptr) {
            s = FXParamBlockStatus::kNoMemory;
        } else {
            std::memcpy(block, bytes, bytesRead);
            Relocate(block);
        }
    }
    if (status != nullptr) *status = s;
    return block;
}

void FXParamBlock::Free(FXParamBlock* block, ZKKR::ZKAllocator* allocator) {
    if (block != nullptr) allocator->Free(block);
}

FXParamBlock* FXBuildParamBlock(const FXParamBlockLayout& layout, ZKKR::ZKAllocator* allocator,
                                FXParamBlockWriteFunction write, void* context, const char* sourcePath, int line) {
    // With fixedSize 44, runtimeCount 2, runtimeDataSize 16 and valueDataSize 40, the keys start
    // at 68, the records at 76, the runtime data at 92 and the value data at 108, and the size is
    // 148.
    const zk_uint64 runtimeStart =
        static_cast<zk_uint64>(FXParamBlock::kHeaderSize) + layout.fixedSize + 12ull * layout.runtimeCount;
    const zk_uint64 valueStart = runtimeStart + layout.runtimeDataSize;
    const zk_uint64 size = valueStart + layout.valueDataSize;
    // The block's size field is a signed 32-bit integer, hence the limit, which also keeps the
    // 32-bit table offsets below from wrapping.
    if (size > 0x7FFFFFFFull || allocator == nullptr) return nullptr;
    auto* block = static_cast<FXParamBlock*>(allocator->AllocateAligned(static_cast<zk_size_t>(size), FXParamBlock::kAlignment));
    if (block == nullptr) return nullptr;
    // Leaves owner at 0. A slot that write skips reads as code 0, a stepped sequence, and not as
    // the zero curve, so write must fill each slot that will be evaluated.
    std::memset(block, 0, static_cast<zk_size_t>(size));
    block->type = layout.type;
    block->size = static_cast<zk_int32>(size);
    block->runtimeCount = layout.runtimeCount;
    block->runtimeKeys = FXParamBlock::kHeaderSize + layout.fixedSize;
    block->runtimeRecords = block->runtimeKeys + 4 * layout.runtimeCount;
    FXParamBlockWriter writer{block, reinterpret_cast<zk_float32*>(block->Bytes() + valueStart),
                              reinterpret_cast<zk_float32*>(block->Bytes() + runtimeStart), 0};
    // A missing callback counts as a failed one.
    if (write == nullptr || !write(&writer, context)) {
        allocator->Free(block);
        return nullptr;
    }
    // Stopping short is refused like running past: in the example above the value cursor must end
    // at byte 148.
    if (reinterpret_cast<unsigned char*>(writer.dataCursor) - block->Bytes() != static_cast<std::ptrdiff_t>(size)) {
        allocator->Free(block);
        ::ZKKR::Panic(sourcePath, line, "!!invalid parameter size!!\n");
    }
    return block;
}

}  // namespace FFX
