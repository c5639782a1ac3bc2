// Camera parameter rows for tests and fuzz corpora: "CameraActionParam" rows (anchor byte at 1,
// field of view at 4, target offset at 8-16, camera offset at 20-28) and the tables holding them.
#pragma once

#include <cstring>
#include <vector>

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

constexpr zk_uint32 kCameraActionRowSize = 32;

struct CameraActionRowValues {
    zk_uint8 anchor = 0;
    zk_float32 fieldOfView = 0.9f;
    zk_float32 target[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 camera[3] = {0.0f, 0.0f, 0.0f};
};

// size: the bytes the row owns (shorter rows are what readers must refuse).
inline ParamTableRow CameraActionRow(zk_uint32 id, const CameraActionRowValues& values,
                                     zk_uint32 size = kCameraActionRowSize) {
    Bytes data(kCameraActionRowSize, 0);
    data[1] = values.anchor;
    std::memcpy(data.data() + 4, &values.fieldOfView, 4);
    std::memcpy(data.data() + 8, values.target, 12);
    std::memcpy(data.data() + 20, values.camera, 12);
    data.resize(size);
    ParamTableRow row;
    row.id = id;
    row.data = data;
    return row;
}

inline Bytes CameraParamTable(std::vector<ParamTableRow> rows, bool namedRows = true) {
    ParamTableDescription description;
    description.rows = std::move(rows);
    description.namedRows = namedRows;
    return WriteParamTable(description).bytes;
}

}  // namespace ZKTest
