// Builds AreaParam tables (the per-map rows of the map parameter container, keyed by decimal map
// id) field by field, and loads one into a map parameter container's held AreaParam resource, as
// the file loader would have handed it over.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

class MapParamContainer;

namespace ZKTest {

struct AreaParamRowValues {
    zk_uint32 decimalMapId = 0;
    zk_uint8 floorFlag = 0;
    zk_int32 entryWords[3] = {0, 0, 0};
    zk_uint8 entryFlag = 0;
    zk_uint8 vowDisplay = 0;
    zk_int32 followCameraParamId = -1;
    zk_float32 entryValue28 = 0.0f;
    zk_float32 entryValue32 = 0.0f;
    zk_int32 entryWord36 = 0;
    // The disguise kinds' object ids (bytes 44, 48, 52), written when the row holds them.
    zk_int32 chameleonObjectIds[3] = {0, 0, 0};
    // The row's length (0: the length the container requires).
    zk_size_t size = 0;
};

Bytes AreaParamRowBytes(const AreaParamRowValues& values);
// A table of the rows (sorted by id).
Bytes WriteAreaParamTable(const std::vector<AreaParamRowValues>& rows);
// The container's AreaParam resource takes a copy of the table and reports it loaded. False when
// the container holds no AreaParam resource or the resource refuses the image.
bool InstallAreaParamTable(MapParamContainer& params, const std::vector<AreaParamRowValues>& rows);
// The same for any of the container's tables (MapParamContainer::Table) and a table image; an
// empty image leaves the table not loaded.
bool InstallMapParamTable(MapParamContainer& params, zk_int32 table, const Bytes& image);

}  // namespace ZKTest
