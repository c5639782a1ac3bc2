/*
 * The constructor looks the slide row up once and the two handlers rely on that pointer for the
 * location's whole life. Entry writes the slide into the character's target record and then counts
 * it. Exit only counts, so the last axis and values stay in the record. A null row switches both
 * handlers off.
 */
#include "Title/Source/Game/Map/Location/MapGeneralSlideLocation.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralSlideLocationDetail {
// Counts up to 255 and stays there.
void CountUp(zk_uint8& counter) {
    if (counter < 255) ++counter;
}
}  // namespace MapGeneralSlideLocationDetail

MapGeneralSlideLocation::MapGeneralSlideLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralPhantomLocation(setup) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // Leaves the row null, and nothing looks it up again later, so a location built without a map
    // manager stays inert.
    if (maps == nullptr) return;
    const ParamTable table = maps->GetParams().GetTable(MapParamContainer::kSlideFloorParam);
    const ParamRowView row = table.GetRowById(static_cast<zk_uint32>(setup.row.parameter));
    // The table comes from a file: a row too short for the values is taken as none.
    if (!row.IsEmpty() && table.GetRowBytes(row.data) >= kRowBytesRead) m_row = row.data;
}

ZKRF::ZKRuntimeClass* MapGeneralSlideLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralSlideLocation>();
}

void MapGeneralSlideLocation::OnEnter(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    ChrTargetRecord* record = characters.GetTargetRecord(characters.AsCharacter(character));
    if (m_row == nullptr || record == nullptr) return;
    record->slideAxis = GetWorldMatrix().row[2];
    const auto* bytes = static_cast<const zk_uint8*>(m_row);
    for (zk_int32 i = 0; i < kValueCount; ++i) {
        // Assembled byte by byte, so the row needs no alignment, and the copy keeps the bit
        // pattern as a float: bytes 00 00 80 3F load as 0x3F800000, which is 1.0.
        const zk_uint32 bits = ZKUT::LoadLittleEndian32(bytes + 4 * i);
        std::memcpy(&record->slideValues[i], &bits, sizeof(bits));
    }
    // Counted last, so a raised count goes with an axis and values that are already written.
    MapGeneralSlideLocationDetail::CountUp(record->slideEntries);
}

void MapGeneralSlideLocation::OnLeave(CharacterCtrlBase* character) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    ChrTargetRecord* record = characters.GetTargetRecord(characters.AsCharacter(character));
    if (m_row != nullptr && record != nullptr) MapGeneralSlideLocationDetail::CountUp(record->slideExits);
}
