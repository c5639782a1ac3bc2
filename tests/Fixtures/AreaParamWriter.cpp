/*
 * Turns row values into fixed-layout bytes, packs the rows into a table image and hands that image
 * to a held map parameter resource as if a file read had just finished. Row bytes pass through
 * WriteAreaParamTable into WriteParamTable, and the image then reaches the resource in
 * InstallMapParamTable, which takes images for the other tables too.
 */
#include "Fixtures/AreaParamWriter.h"

#include <cstring>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/MapParamContainer.h"

namespace ZKTest {

namespace AreaParamWriterDetail {
// A field whose end lies past the row is skipped, so a row shortened by values.size lacks its tail
// fields instead of being written out of bounds.
template <typename T>
void Put(Bytes& bytes, ParamRowField<T> field, T value) {
    if (field.End() <= bytes.size()) std::memcpy(bytes.data() + field.offset, &value, sizeof(T));
}
}  // namespace AreaParamWriterDetail

Bytes AreaParamRowBytes(const AreaParamRowValues& values) {
    using AreaParamWriterDetail::Put;
    Bytes bytes(values.size != 0 ? values.size : AreaParamRow::kRowSize, 0);
    Put(bytes, AreaParamRow::kFloorFlag, values.floorFlag);
    for (zk_int32 i = 0; i < AreaParamRow::kEntryWordCount; ++i)
        Put(bytes, AreaParamRow::kEntryWords.At(static_cast<zk_uint32>(i)), values.entryWords[i]);
    Put(bytes, AreaParamRow::kEntryFlag, values.entryFlag);
    Put(bytes, AreaParamRow::kVowDisplay, values.vowDisplay);
    Put(bytes, AreaParamRow::kFollowCameraParamId, values.followCameraParamId);
    Put(bytes, AreaParamRow::kEntryValue28, values.entryValue28);
    Put(bytes, AreaParamRow::kEntryValue32, values.entryValue32);
    Put(bytes, AreaParamRow::kEntryWord36, values.entryWord36);
    for (zk_size_t i = 0; i < 3; ++i) {
        // Whole words only: a row of 50 bytes takes the word at 44 and leaves out those at 48 and
        // 52.
        const zk_size_t at = 44 + 4 * i;
        if (at + 4 <= bytes.size()) std::memcpy(&bytes[at], &values.chameleonObjectIds[i], 4);
    }
    return bytes;
}

Bytes WriteAreaParamTable(const std::vector<AreaParamRowValues>& rows) {
    ParamTableDescription description;
    description.namedRows = false;
    for (const AreaParamRowValues& values : rows) {
        ParamTableRow row;
        row.id = values.decimalMapId;
        row.data = AreaParamRowBytes(values);
        description.rows.push_back(row);
    }
    return WriteParamTable(description).bytes;
}

bool InstallAreaParamTable(MapParamContainer& params, const std::vector<AreaParamRowValues>& rows) {
    return InstallMapParamTable(params, MapParamContainer::kAreaParam, WriteAreaParamTable(rows));
}

bool InstallMapParamTable(MapParamContainer& params, zk_int32 table, const Bytes& image) {
    ParamFileResourceObject* file = params.GetResource(table);
    if (file == nullptr) return false;
    file->SetCopy(true);
    // An empty image stands for a failed load, and the call still returns true.
    if (image.empty()) {
        file->ReleaseData();
        file->SetLoadState(kResourceLoadFailed);
        return true;
    }
    // This local buffer dies on return, which is why copy mode is set before the read.
    Bytes bytes = image;
    if (!file->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()))) return false;
    file->SetLoadState(kResourceLoadLoaded);
    return true;
}

}  // namespace ZKTest
