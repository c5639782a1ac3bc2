// Expression node records written by hand for the tests and the fuzz target: each record is the
// words of one node body (kind, operand type, payload) and its nested operand records in stored
// order, written under the integer or the float holder's class name with any class version.
#pragma once

#include <bit>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace ZKTest {

struct FXExpressionRecord {
    bool isFloat = false;
    std::vector<zk_uint32> words;
    std::vector<FXExpressionRecord> nested;
    zk_uint32 version = 1;

    static FXExpressionRecord Int(std::vector<zk_uint32> words, std::vector<FXExpressionRecord> nested = {}) {
        return FXExpressionRecord{false, std::move(words), std::move(nested)};
    }
    static FXExpressionRecord Float(std::vector<zk_uint32> words, std::vector<FXExpressionRecord> nested = {}) {
        return FXExpressionRecord{true, std::move(words), std::move(nested)};
    }
    static zk_uint32 Bits(zk_float32 value) { return std::bit_cast<zk_uint32>(value); }
};

// The record as an archive object of holder class T (zk_int32 or zk_float32).
template <class T>
struct FXExpressionRecordWriter {
    const FXExpressionRecord* record;
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FFX::FXSerializableEvaluatable<T>::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return record->version; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        for (zk_uint32 word : record->words) ZKSZ::SerializeValue(archive, word);
        for (const FXExpressionRecord& inner : record->nested) {
            if (inner.isFloat) {
                FXExpressionRecordWriter<zk_float32> writer{&inner};
                ZKSZ::SaveObject(archive, writer);
            } else {
                FXExpressionRecordWriter<zk_int32> writer{&inner};
                ZKSZ::SaveObject(archive, writer);
            }
        }
    }
};

}  // namespace ZKTest
