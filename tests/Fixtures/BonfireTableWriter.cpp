/*
 * Packs bonfire rows into a parameter table image and writes single bonfires into a save block.
 * Each row is laid out by offset in a zeroed buffer, and WriteParamTable then builds the table
 * from all of them. The save block writer is independent of this and changes the caller's memory
 * in place.
 */
#include "Fixtures/BonfireTableWriter.h"

#include <cstring>
#include <utility>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

Bytes WriteBonfireTable(const std::vector<BonfireRowSpec>& rows) {
    ParamTableDescription description;
    description.namedRows = false;
    for (const BonfireRowSpec& spec : rows) {
        ParamTableRow row;
        row.id = spec.id;
        row.data.assign(48, 0);
        zk_uint8* at = row.data.data();
        const zk_int32 words[][2] = {{0, spec.decimalMap},  {4, spec.group},   {16, spec.cameraLow},
                                     {20, spec.cameraHigh}, {28, spec.action2Value}, {36, spec.flag},
                                     {40, spec.boundA},     {44, spec.boundB}};
        for (const auto& word : words) ZKUT::StoreLittleEndian32(at + word[0], static_cast<zk_uint32>(word[1]));
        const std::pair<zk_size_t, zk_float32> floats[] = {{8, spec.restRadius}, {12, spec.restHeight}, {24, spec.zoneWeight}};
        for (const auto& [offset, value] : floats) {
            // Copies the float's bit pattern; a cast to zk_uint32 would convert the value instead,
            // turning 0.5 into 0.
            zk_uint32 bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            ZKUT::StoreLittleEndian32(at + offset, bits);
        }
        at[32] = spec.marks[0];
        at[33] = spec.marks[1];
        at[34] = spec.marks[2];
        at[35] = spec.order;
        description.rows.push_back(row);
    }
    return WriteParamTable(description).bytes;
}

// The four arrays hold 256 slots each, so k must be 0 to 255: k = 256 would put its id on the
// first lit byte (5528 + 512 = 6040). For k = 3 the writes start at 5534, 6043, 6299 and 6576.
void PutSavedBonfire(zk_uint8* block, zk_int32 k, zk_uint16 id, bool lit, zk_uint8 level, zk_uint64 mask) {
    const zk_size_t at = static_cast<zk_size_t>(k);
    ZKUT::StoreLittleEndian16(block + 5528 + 2 * at, id);
    block[6040 + at] = lit ? 1 : 0;
    block[6296 + at] = level;
    ZKUT::StoreLittleEndian64(block + 6552 + 8 * at, mask);
}

}  // namespace ZKTest
