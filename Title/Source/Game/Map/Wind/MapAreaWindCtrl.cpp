/*
 * Turns the wind regions of an area's layout into winds in the map's wind manager and takes them
 * back when the area goes. MapAreaWindCtrl::Setup makes a MapWindCtrl for each region, which reads
 * and checks the region's data, creates the matching wind and keeps a counted reference to it.
 * Clear deletes the controls, and each destructor requests the removal of its wind before dropping
 * that reference.
 */
#include "Title/Source/Game/Map/Wind/MapAreaWindCtrl.h"

#include <cmath>

#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapAreaWindCtrlDetail {

bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const MapWindRegionData& d) {
    return std::isfinite(d.priority) && std::isfinite(d.minStrength) && std::isfinite(d.maxStrength) &&
           std::isfinite(d.minFrequency) && std::isfinite(d.maxFrequency) && std::isfinite(d.innerRadius);
}

// The trough and crest start at the minimum and maximum strength, so the wind begins with the
// region's full range.
void TakeStrength(MapWindStrength* strength, const MapWindRegionData& data) {
    strength->minStrength = strength->trough = data.minStrength;
    strength->maxStrength = strength->crest = data.maxStrength;
    strength->minFrequency = data.minFrequency;
    strength->maxFrequency = data.maxFrequency;
}

}  // namespace MapAreaWindCtrlDetail

MapWindCtrl::~MapWindCtrl() {
    if (m_wind == nullptr) return;
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    // The removal request must come before Unref, because the wind may be gone once this reference
    // is dropped. Without a wind system the request is skipped but the reference is still given
    // back.
    if (map != nullptr && map->GetWindSystem() != nullptr) m_wind->SetBit0b();
    m_wind->Unref();
    m_wind = nullptr;
}

bool MapWindCtrl::ReadRegionData(const MsbPointEntry& region, MapWindRegionData* out) {
    const MsbData* msb = region.GetData();
    if (!region.IsValid() || msb == nullptr || out == nullptr) return false;
    const zk_uint32 at = region.GetKindDataOffset();
    // An offset of 0 means the region has no wind data. The one range check covers all the reads
    // below: the last starts at byte 24 and ends at 28, which is kSize.
    if (at == 0 || !msb->Contains(at, MapWindRegionData::kSize)) return false;
    out->kind = msb->ReadU8(at);
    out->type = msb->ReadU8(at + 1);
    out->priority = msb->ReadF32(at + 4);
    out->minStrength = msb->ReadF32(at + 8);
    out->maxStrength = msb->ReadF32(at + 12);
    out->minFrequency = msb->ReadF32(at + 16);
    out->maxFrequency = msb->ReadF32(at + 20);
    out->innerRadius = msb->ReadF32(at + 24);
    return true;
}

bool MapWindCtrl::Setup(MapWindManager* winds, const MsbPointEntry& region) {
    using namespace MapAreaWindCtrlDetail;
    MapWindRegionData data;
    // A control that already has a wind keeps it; a second one would overwrite the pointer and
    // lose the reference.
    if (winds == nullptr || m_wind != nullptr || !ReadRegionData(region, &data)) return true;
    const Vector4 position = region.GetPosition();
    const zk_float32 radius = region.GetShapeValue(0);
    // All values are checked before a wind is created, so a rejected region leaves nothing behind
    // in the manager. The height below is checked before creation for the same reason.
    if (!Finite(data) || !Finite(position) || !Finite(region.GetRotation()) || !std::isfinite(radius)) return true;
    MapWind* made = nullptr;
    if (data.kind == 0 && region.GetShape() == MsbPointEntry::kSphere) {
        MapPointWind* wind = winds->CreatePointWind();
        wind->SetPosition(position);
        wind->targetOuterRadius = radius;
        wind->targetInnerRadius = data.innerRadius;
        TakeStrength(&wind->strength, data);
        made = wind;
    } else if (data.kind == 1 && region.GetShape() == MsbPointEntry::kCylinder) {
        const zk_float32 height = region.GetShapeValue(1);
        if (!std::isfinite(height)) return true;
        const Vector4 up = region.GetMatrix().row[1];
        MapTargetDirectionalWind* wind = winds->CreateDirectionalWind();
        wind->SetOrigin(position.x, position.y, position.z);
        // The direction's length carries the cylinder's height: an up axis of (0, 1, 0) and a
        // height of 20 give (0, 20, 0).
        wind->SetDirection(Vector4{up.x * height, up.y * height, up.z * height, 0.0f});
        wind->SetRadius(radius);
        wind->innerRadius = data.innerRadius;
        TakeStrength(&wind->strength, data);
        made = wind;
    } else {
        return true;
    }
    made->priority = data.priority;
    made->flags |= MapWind::kFlagKindsChanged;
    made->SetType(data.type);
    // This reference is the one the destructor gives back.
    made->AddRef();
    m_wind = made;
    return true;
}

void MapAreaWindCtrl::Setup(const MapAreaLayout* layout, MapWindManager* winds) {
    if (layout == nullptr) return;
    const zk_int32 count = layout->GetPointCount(MsbPointEntry::kWindPoint);
    for (zk_int32 i = 0; i < count; ++i) {
        auto* control = new MapWindCtrl(this);
        if (!control->Setup(winds, layout->GetPointEntry(MsbPointEntry::kWindPoint, i))) {
            delete control;
            continue;
        }
        // A region that made no wind still keeps its control, so indices follow the layout and
        // GetWind can be null.
        m_controls.push_back(control);
    }
}

void MapAreaWindCtrl::Clear() {
    std::vector<MapWindCtrl*> controls;
    // The list is emptied first, so nothing can reach a half-destroyed control through it, and a
    // second Clear finds nothing to delete.
    controls.swap(m_controls);
    for (MapWindCtrl* control : controls) delete control;
}

void MapAreaWindCtrl::SetWindFlags(zk_uint32 set, zk_uint32 clear) {
    for (MapWindCtrl* control : m_controls) {
        MapWind* wind = control->GetWind();
        if (wind == nullptr) continue;
        // Clearing wins over setting: with flags 0x1, set 0x6 and clear 0x2 the result is 0x5.
        wind->flags = static_cast<zk_uint16>((wind->flags | set) & ~clear);
    }
}
