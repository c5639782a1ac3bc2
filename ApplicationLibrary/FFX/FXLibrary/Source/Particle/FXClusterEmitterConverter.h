// The conversion every cluster emitter and movement type shares: from the serialised parameter
// list of one definition to its parameter block (value records at fixed offsets, then 32-bit
// fields) and, for an emitter, the cluster's common record. A converter names the entries it
// reads; a list that does not hold them, an entry that is no value or cannot write its record, or
// a field the type cannot run with fails the conversion (null, nothing kept). O(entries); built
// once per definition.
#pragma once

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitter.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXParam;
struct FXClusterCommonParams;
struct FXParamList;

class FXClusterEmitterConverter {
public:
    static constexpr zk_int32 kMaxRecords = 8;
    static constexpr zk_int32 kMaxWords = 4;

    // required: the number of entries the list must hold (entries 1 to required - 1 are read
    // without a default); a null list or a shorter one fails.
    FXClusterEmitterConverter(const FXParamList* list, zk_int32 required);

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    const FXParamList* List() const { return m_list; }
    // The entry's value object; the conversion fails when it has none.
    FXParam* Value(zk_int32 index);
    // The value object, or fallback when the list has no such entry.
    FXParam* ValueOr(zk_int32 index, FXParam* fallback);
    zk_int32 Int(zk_int32 index);
    zk_int32 IntOr(zk_int32 index, zk_int32 fallback);
    zk_float32 Float(zk_int32 index);

    // Queues a value record at a fixed-part offset (records go in the order queued, which is the
    // order of their offsets) and a 32-bit field.
    void Record(zk_uint32 offset, FXParam* value);
    void Word(zk_uint32 offset, zk_int32 value);
    // A 32-bit float field (its bit pattern).
    void FloatWord(zk_uint32 offset, zk_float32 value);
    // Fills the common record from the list's entries (colour: the default colour without it).
    void Common(FXClusterCommonParams* common, zk_int32 width, zk_int32 height, zk_int32 depth, zk_int32 colour,
                zk_int32 square);

    // The block of type with a fixed part ending at fixedEnd, or null; a data size that does not
    // match what the records wrote stops the program with sourcePath and line.
    void* Build(zk_int32 type, zk_uint32 fixedEnd, ZKKR::ZKAllocator* allocator, const char* sourcePath, int line);

private:
    struct Slot {
        zk_uint32 offset;
        FXParam* value;
    };
    struct Field {
        zk_uint32 offset;
        zk_int32 value;
    };
    static bool WriteBlock(struct FXParamBlockWriter* writer, void* context);

    const FXParamList* m_list;
    bool m_ok;
    Slot m_records[kMaxRecords] = {};
    zk_int32 m_recordCount = 0;
    Field m_words[kMaxWords] = {};
    zk_int32 m_wordCount = 0;
    FXClusterCommonParams* m_common = nullptr;
    FXParam* m_commonValues[4] = {};
    zk_int32 m_commonSquare = 0;
};

// Memory for an emitter object on the cluster's allocator; null without an allocator or room.
void* FXAllocateEmitterMemory(ZKKR::ZKAllocator* allocator, zk_size_t size, zk_size_t alignment);

// The registered factory of emitter class T (constructed from its block and the cluster's draw
// data): null for a null block or a failed allocation.
template <class T>
void* FXCreateEmitterOf(void* block, void* owner, ZKKR::ZKAllocator* allocator) {
    if (block == nullptr || owner == nullptr) return nullptr;
    void* memory = FXAllocateEmitterMemory(allocator, sizeof(T), alignof(T));
    if (memory == nullptr) return nullptr;
    FXClusterEmitter* emitter =
        new (memory) T(static_cast<const FXParamBlock*>(block), static_cast<FXClusterDrawData*>(owner));
    return emitter;
}

}  // namespace FFX
