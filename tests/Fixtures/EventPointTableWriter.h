// Writes the tables the event points read: an area's event point table (each row its position
// floats at 0, 4 and 8 and its type at byte 43, padded to its length), the intrusion table (set id
// at 0, priority word at 4) and the appearance table (inner and outer radius at 0 and 4).
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

struct EventPointRowSpec {
    zk_uint32 id = 0;
    zk_uint8 type = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // Degrees about x, y and z; the shape (0 a point) with its sizes; the kind parameter.
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 shape = 0;
    zk_float32 size[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 parameter = 0;
    // The group byte (42), which callers filter points by.
    zk_uint8 group = 0;
    // The bytes the row owns (44 holds the type; shorter rows are faults).
    zk_size_t length = 48;
};

inline void StoreFloat(Bytes& bytes, zk_size_t at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if (at + 4 <= bytes.size()) ZKUT::StoreLittleEndian32(bytes.data() + at, bits);
}

inline Bytes WriteEventPointTable(const std::vector<EventPointRowSpec>& rows) {
    ParamTableDescription description;
    description.namedRows = false;
    for (const EventPointRowSpec& spec : rows) {
        ParamTableRow row;
        row.id = spec.id;
        row.data.assign(spec.length, 0);
        for (int i = 0; i < 3; ++i) {
            StoreFloat(row.data, static_cast<zk_size_t>(4 * i), spec.position[i]);
            StoreFloat(row.data, static_cast<zk_size_t>(12 + 4 * i), spec.rotation[i]);
            StoreFloat(row.data, static_cast<zk_size_t>(28 + 4 * i), spec.size[i]);
        }
        if (spec.length > 24) row.data[24] = spec.shape;
        if (spec.length > 42) row.data[42] = spec.group;
        if (spec.length > 43) row.data[43] = spec.type;
        if (spec.length >= 48)
            ZKUT::StoreLittleEndian32(row.data.data() + 44, static_cast<zk_uint32>(spec.parameter));
        description.rows.push_back(row);
    }
    return WriteParamTable(description).bytes;
}

struct IntrusionRowSpec {
    zk_uint32 id = 0;
    zk_int32 setId = 0;
    zk_uint32 priority = 0;
};

inline Bytes WriteIntrusionTable(const std::vector<IntrusionRowSpec>& rows) {
    ParamTableDescription description;
    description.namedRows = false;
    for (const IntrusionRowSpec& spec : rows) {
        ParamTableRow row;
        row.id = spec.id;
        row.data.assign(8, 0);
        ZKUT::StoreLittleEndian32(row.data.data(), static_cast<zk_uint32>(spec.setId));
        ZKUT::StoreLittleEndian32(row.data.data() + 4, spec.priority);
        description.rows.push_back(row);
    }
    return WriteParamTable(description).bytes;
}

inline Bytes WriteAppearanceTable(zk_uint32 setId, zk_float32 r1, zk_float32 r2) {
    ParamTableDescription description;
    description.namedRows = false;
    ParamTableRow row;
    row.id = setId;
    row.data.assign(8, 0);
    StoreFloat(row.data, 0, r1);
    StoreFloat(row.data, 4, r2);
    description.rows.push_back(row);
    return WriteParamTable(description).bytes;
}

}  // namespace ZKTest
