// A field of a parameter row: its value type and its byte offset in the row. The rows of the
// parameter tables are little-endian records; a row type lists its fields once (DamageRowFields.h,
// ChrParamRowFields.h) and its readers take them through ReadRow, so a field is named in one
// place and read the same way everywhere.
//
// ReadRow does not check the row's length: a table is only kept when its rows hold every field
// its readers take (the owner of the table checks that when it loads it).
#pragma once

#include <cstring>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

template <typename T>
struct ParamRowField {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "row fields are 8, 16 or 32 bits");
    zk_uint32 offset;

    // Entry i of an array of such fields that starts at this one.
    constexpr ParamRowField At(zk_uint32 i) const {
        return ParamRowField{offset + i * static_cast<zk_uint32>(sizeof(T))};
    }
    // The first byte after the field.
    constexpr zk_uint32 End() const { return offset + static_cast<zk_uint32>(sizeof(T)); }
};

template <typename T>
T ReadRow(const void* row, ParamRowField<T> field) {
    const zk_uint8* at = static_cast<const zk_uint8*>(row) + field.offset;
    if constexpr (sizeof(T) == 1) {
        return static_cast<T>(*at);
    } else if constexpr (std::is_floating_point_v<T>) {
        const zk_uint32 bits = ZKUT::LoadLittleEndian32(at);
        T value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    } else if constexpr (sizeof(T) == 2) {
        return static_cast<T>(ZKUT::LoadLittleEndian16(at));
    } else {
        return static_cast<T>(ZKUT::LoadLittleEndian32(at));
    }
}
