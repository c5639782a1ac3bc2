#include "Title/Source/Game/Event/EventWarpRequest.h"

#include "Title/Source/Game/Event/EventBonfireManager.h"

namespace EventWarpRequestDetail {

// The one warp that enters a map specially: event point 300020 of "m10_04_00_00".
constexpr zk_int32 kSpecialEntryMapId = MapWorldHooks::MakeMapId(10, 4, 0, 0);
constexpr zk_int32 kSpecialEntryPointId = 300020;
// The map entry that always returns to its event point, and the two bonfires without which a
// return goes to the default map.
constexpr zk_int32 kReturnPointMapId = MapWorldHooks::MakeMapId(20, 21, 0, 0);
constexpr zk_int32 kReturnPointId = 1700000;
constexpr zk_int32 kReturnBonfireA = 4650;
constexpr zk_int32 kReturnBonfireB = 2650;
constexpr zk_int32 kReturnReason = 5;
constexpr zk_uint8 kLoadMode = 3;

EventWarpRecord Make(zk_int32 kind, zk_int32 mapId, zk_int32 reason) {
    EventWarpRecord record = EventWarpRecord::MakeDefault();
    record.request.placementKind = kind;
    record.request.transitionType = reason;
    record.request.mapId = mapId;
    record.request.areaByte = kLoadMode;
    return record;
}

}  // namespace EventWarpRequestDetail

EventWarpRecord EventWarpRecord::MakeDefault() {
    EventWarpRecord record;
    record.request.placementKind = -1;
    record.request.transitionType = -1;
    record.request.mapId = -1;
    record.request.cameraMode = -1;
    record.request.cutSceneId = 0;
    record.request.areaByte = 0;
    return record;
}

EventWarpRecord EventWarpRecord::MakeMapDefault(zk_int32 mapId, zk_int32 reason) {
    return EventWarpRequestDetail::Make(2, mapId, reason);
}

EventWarpRecord EventWarpRecord::MakePointWarp(zk_int32 mapId, zk_int32 pointId, zk_int32 reason) {
    using namespace EventWarpRequestDetail;
    EventWarpRecord record = Make(4, mapId, reason);
    record.request.SetPointId(pointId);
    if (mapId == kSpecialEntryMapId && pointId == kSpecialEntryPointId) record.specialEntryMark = 1;
    return record;
}

EventWarpRecord EventWarpRecord::MakeBonfireWarp(const EventBonfireManager& bonfires, zk_int32 bonfireId,
                                                 zk_int32 reason) {
    EventWarpRecord record = EventWarpRequestDetail::Make(3, bonfires.GetBonfireMap(bonfireId), reason);
    record.request.SetPointId(bonfireId);
    return record;
}

// The special entry (m20_21_00_00, mode 1, 1700000) always returns to its point. Any other entry
// returns to the default map unless bonfire 4650 or 2650 is lit; then mode 0 returns to the
// bonfire of the value, mode 1 to the event point of the value and mode 2 to the map's default
// place. Without a bonfire manager the empty record.
EventWarpRecord EventWarpRecord::MakeReturnWarp(const EventBonfireManager* bonfires, zk_int32 mapId, zk_int32 mode,
                                                zk_int32 value) {
    using namespace EventWarpRequestDetail;
    if (bonfires == nullptr) return MakeDefault();
    if (mapId == kReturnPointMapId && mode == 1 && value == kReturnPointId)
        return MakePointWarp(mapId, value, kReturnReason);
    if (!bonfires->IsLit(kReturnBonfireA) && !bonfires->IsLit(kReturnBonfireB))
        return MakeMapDefault(kDefaultEntryMapId, kReturnReason);
    switch (mode) {
        case 0:
            return MakeBonfireWarp(*bonfires, value, kReturnReason);
        case 1:
            return MakePointWarp(mapId, value, kReturnReason);
        case 2:
            return MakeMapDefault(mapId, kReturnReason);
        default:
            return MakeDefault();
    }
}
