// Writes map filter parameter files ("filt", versions 0 to 2) for tests, fuzz corpora and the sample
// data set. Sections follow the header in this order, each at its own base: group index, group
// records, field index, field records, values, per-value keys (versions 1 and 2), the set table,
// the declared-key table and its keys (version 2). Offsets inside a section are relative to its
// base, so a reader that ignores a base reads the wrong bytes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct FilterParamField {
    std::string name;
    zk_uint8 typeCode = 9;
    // The packed values (the type code's width each); the count is the number of values.
    Bytes values;
    zk_uint8 count = 0;
    // Versions 1 and 2: one key per value (missing ones are written as the value's index).
    std::vector<zk_int32> keys;
};

struct FilterParamGroup {
    std::string name;
    std::vector<FilterParamField> fields;
    // Version 2: written as a declared-key entry when set.
    bool declares = false;
    std::vector<zk_int32> declaredKeys{};
};

struct FilterParamDescription {
    zk_int32 version = 2;
    std::vector<FilterParamGroup> groups;
    // Each record: the set id and then one byte per group.
    std::vector<Bytes> sets;
    // Fault: a magic other than "filt".
    std::string magic = "filt";
};

// A field of values of T packed as they lie in memory (little-endian); vectors pass 16-byte records.
template <class T>
FilterParamField MakeFilterField(const std::string& name, zk_uint8 typeCode, const std::vector<T>& values,
                                 std::vector<zk_int32> keys = {}) {
    FilterParamField field;
    field.name = name;
    field.typeCode = typeCode;
    field.count = static_cast<zk_uint8>(values.size());
    field.values.resize(values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(field.values.data(), values.data(), field.values.size());
    field.keys = std::move(keys);
    return field;
}

Bytes WriteFilterParam(const FilterParamDescription& description);

// Header word offsets, for tests that damage a file.
constexpr zk_size_t kFilterGroupCountAt = 0x0C;
constexpr zk_size_t kFilterSetCountAt = 0x10;
constexpr zk_size_t kFilterGroupIndexAt = 0x14;
constexpr zk_size_t kFilterValueBaseAt = 0x24;

}  // namespace ZKTest
