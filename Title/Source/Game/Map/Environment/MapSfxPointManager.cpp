/*
 * Starts and stops the map's placed effects by distance and group, and runs the two effects tied
 * to the floor under the observed character. Each map slot owns a MapSfxPointSet whose records are
 * sorted by group id, so a group is one index range. Switching a group only changes flags; the
 * set's next Update creates or ends the effects. Floor effects are separate: UpdateFloorEffects
 * swaps them when the floor's ids change, fades the old one out and moves both with the observer
 * or camera. All effects are held through handles, and dropping a slot's set goes through
 * RemoveSlot.
 */
#include "Title/Source/Game/Map/Environment/MapSfxPointManager.h"

#include <algorithm>

#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapSfxPointManagerDetail {

constexpr zk_int32 kEffectPointKind = MsbPointEntry::kEffectPoint;
// How the effects are made: no category, no wind, shown in every view.
constexpr zk_uint32 kCategory = 0;
constexpr zk_uint8 kWindMode = 255;
// A floor effect that is left fades out over this many seconds.
constexpr zk_float32 kFloorFadeSeconds = 1.0f;

// The effect's instance has gone (an empty handle's has).
bool HasEnded(FX4CG::FXCGSfxCtrl& handle) { return handle.GetEntity() == nullptr; }

// An empty handle is not asked to stop, and the handle is left empty, so calling this twice does
// no harm.
void Stop(FX4CG::FXCGSfxCtrl& handle) {
    if (!handle.IsEmpty()) handle.StopEffect();
    handle = FX4CG::FXCGSfxCtrl();
}

// Left squared to spare a root; whatever it is compared with must be squared too. The w components
// are ignored.
zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace MapSfxPointManagerDetail

void MapSfxPointSet::Build(const MapSfxPointSource* points, zk_int32 count) {
    Clear();
    if (points == nullptr || count <= 0) return;
    std::vector<MapSfxPointSource> sorted(points, points + count);
    // Brings each group's points together, as the index ranges in m_groups require; being stable,
    // it keeps the input order within a group.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MapSfxPointSource& a, const MapSfxPointSource& b) {
        return a.groupId < b.groupId;
    });
    const SfxSystem* system = MapSfxPointManager::FindSystem(false);
    m_records.resize(sorted.size());
    for (zk_size_t i = 0; i < sorted.size(); ++i) {
        const MapSfxPointSource& point = sorted[i];
        // A new group begins where the id changes. Sorted ids 0, 0, 4, 7, 7 give the pairs (0, 0),
        // (4, 2) and (7, 3): id and first record.
        if (m_groups.empty() || m_groups.back().groupId != point.groupId)
            m_groups.push_back({point.groupId, static_cast<zk_int32>(i)});
        Record& record = m_records[i];
        const Matrix44 matrix = MakeMsbPointMatrix(point.position, point.rotationDegrees);
        Matrix44::ToUnitQuaternion(&record.rotation, &matrix);
        record.position = {point.position.x, point.position.y, point.position.z, 1.0f};
        record.effectId = point.effectId;
        const SfxParamRecord* param = system != nullptr ? system->FindSfxParam(point.effectId) : nullptr;
        // The record stays in place with its initial draw distance and flags, so the indices in
        // m_groups still match. The lookup happens only in Build, not again in Update.
        if (param == nullptr) continue;
        const zk_float32 distance = param->GetDrawDistance();
        // Only a negative distance takes the default. A distance of 0 stays 0, and since no
        // squared distance is below 0, such a point is not started by the distance test.
        record.drawDistance = distance < 0.0f ? kDefaultDrawDistance : distance;
        // Ungrouped points start enabled; grouped ones wait for SetGroupEnabled.
        record.flags = static_cast<zk_uint8>(kValid | (IsUngrouped(point.groupId) ? kEnabled : 0));
    }
}

void MapSfxPointSet::BuildFromLayout(const MapAreaLayout& layout) {
    std::vector<MapSfxPointSource> points;
    const zk_int32 count = layout.GetPointCount(MapSfxPointManagerDetail::kEffectPointKind);
    for (zk_int32 i = 0; i < count; ++i) {
        const MsbPointEntry entry = layout.GetPointEntry(MapSfxPointManagerDetail::kEffectPointKind, i);
        if (entry.GetKind() != MapSfxPointManagerDetail::kEffectPointKind) continue;
        // The kind data holds the effect id in its first four bytes and the group id in the next
        // four, so an offset of 100 needs a buffer of at least 108 bytes. The sums are made in 64
        // bits so that a large offset cannot wrap past the check.
        const zk_uint32 data = entry.GetKindDataOffset();
        const MsbData* msb = entry.GetData();
        // The effect id and group id must lie wholly inside the layout's buffer.
        if (data == 0 || msb == nullptr || static_cast<zk_uint64>(data) + 8 > msb->GetSize()) continue;
        MapSfxPointSource point;
        point.position = entry.GetPosition();
        point.rotationDegrees = entry.GetRotation();
        point.effectId = static_cast<zk_int32>(msb->ReadU32(data));
        point.groupId = static_cast<zk_int32>(msb->ReadU32(static_cast<zk_uint64>(data) + 4));
        points.push_back(point);
    }
    // With no usable point the count is 0, and Build then just clears the set.
    Build(points.data(), static_cast<zk_int32>(points.size()));
}

// Running effects are ended first, because the records hold the handles needed to reach them.
void MapSfxPointSet::Clear() {
    for (Record& record : m_records)
        if ((record.flags & kSpawned) != 0) EndRecord(record);
    m_records.clear();
    m_groups.clear();
}

void MapSfxPointSet::Spawn(Record& record) {
    Matrix44 matrix;
    MatrixFromQuaternion(&matrix, &record.rotation);
    // Row 3 is the translation; it is written after the rotation has filled the matrix.
    matrix.row[3] = record.position;
    // Without a ready system the point is tried again on a later step.
    SfxSystem* system = MapSfxPointManager::FindSystem(true);
    // Returning without kSpawned is what makes Update try again.
    if (system == nullptr) return;
    system->CreateSfxAtMatrix(&record.handle, record.effectId, matrix, MapSfxPointManagerDetail::kCategory,
                              MapSfxPointManagerDetail::kWindMode, false);
    // Set whatever becomes of the effect. One that ends by itself is not started again until the
    // record has been ended, by distance or by its group, and qualifies anew.
    record.flags = static_cast<zk_uint8>(record.flags | kSpawned);
}

void MapSfxPointSet::EndRecord(Record& record) {
    MapSfxPointManagerDetail::Stop(record.handle);
    // Only kSpawned goes; the record stays valid and enabled as it was and can start again later.
    record.flags = static_cast<zk_uint8>(record.flags & ~kSpawned);
}

void MapSfxPointSet::Update(const Vector4& observed) {
    for (Record& record : m_records) {
        if ((record.flags & kValid) == 0) continue;
        const bool spawned = (record.flags & kSpawned) != 0;
        const bool enabled = (record.flags & kEnabled) != 0;
        // These records skip the distance test, and once started they run until Clear; disabling
        // their group only prevents a start.
        if ((record.flags & kAlwaysShown) != 0) {
            if (!spawned && enabled) Spawn(record);
            continue;
        }
        const zk_float32 d2 = MapSfxPointManagerDetail::DistanceSquared(observed, record.position);
        const zk_float32 l2 = record.drawDistance * record.drawDistance;
        // Both comparisons are strict. With a draw distance of 20 the limit is 400: a squared
        // distance of 399 starts the effect, 401 ends it, and exactly 400 leaves it as it is.
        if (!spawned && enabled && d2 < l2)
            Spawn(record);
        else if (spawned && (!enabled || d2 > l2))
            EndRecord(record);
    }
}

// Only flags change here, so the effects follow on the next Update. An unknown group id does
// nothing.
void MapSfxPointSet::SetGroupEnabled(zk_int32 groupId, bool enabled) {
    for (zk_size_t g = 0; g < m_groups.size(); ++g) {
        if (m_groups[g].groupId != groupId) continue;
        // A group ends where the next begins, the last one at the end of the records. With firsts
        // 0, 2, 3 and five records, the second group is record 2 alone and the third is records 3
        // and 4.
        const zk_size_t end = g + 1 < m_groups.size() ? static_cast<zk_size_t>(m_groups[g + 1].first) : m_records.size();
        for (zk_size_t i = static_cast<zk_size_t>(m_groups[g].first); i < end; ++i)
            m_records[i].flags = static_cast<zk_uint8>(enabled ? (m_records[i].flags | kEnabled)
                                                               : (m_records[i].flags & ~kEnabled));
        return;
    }
}

SfxSystem* MapSfxPointManager::FindSystem(bool ready) { return SfxSlotCtrl::FindSystem(ready); }

MapSfxPointManager::~MapSfxPointManager() {
    RemoveAll();
    // The floor effects loop: left alone they would play on with nothing to end them.
    for (FloorSlot& slot : m_floor) {
        MapSfxPointManagerDetail::Stop(slot.current);
        MapSfxPointManagerDetail::Stop(slot.fading);
    }
}

void MapSfxPointManager::AddLayout(const MapAreaLayout& layout) {
    const zk_int32 slot = layout.GetBlockSlot();
    // An occupied slot keeps its set; RemoveSlot must come first to replace it.
    if (slot < 0 || slot >= kSlotCount || m_sets[slot] != nullptr) return;
    m_sets[slot] = new MapSfxPointSet();
    m_sets[slot]->BuildFromLayout(layout);
}

// False means a bad slot or one already taken. Null or empty points still give true: the slot then
// holds a set without records.
bool MapSfxPointManager::AddPoints(zk_int32 slot, const MapSfxPointSource* points, zk_int32 count) {
    if (slot < 0 || slot >= kSlotCount || m_sets[slot] != nullptr) return false;
    m_sets[slot] = new MapSfxPointSet();
    m_sets[slot]->Build(points, count);
    return true;
}

void MapSfxPointManager::RemoveSlot(zk_int32 slot) {
    if (slot < 0 || slot >= kSlotCount || m_sets[slot] == nullptr) return;
    delete m_sets[slot];
    // Null marks the slot as free for AddLayout and AddPoints, and Update passes over it.
    m_sets[slot] = nullptr;
}

void MapSfxPointManager::RemoveAll() {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) RemoveSlot(slot);
}

void MapSfxPointManager::Update(const Vector4& observed) {
    for (MapSfxPointSet* set : m_sets)
        if (set != nullptr) set->Update(observed);
}

void MapSfxPointManager::SetGroup(zk_int32 slot, zk_int32 groupId, bool enabled) {
    // Group 0 is refused, so points with that id cannot be switched through the manager.
    if (slot < 0 || slot >= kSlotCount || groupId == 0 || m_sets[slot] == nullptr) return;
    m_sets[slot]->SetGroupEnabled(groupId, enabled);
}

// Mode 0 follows the observed position without rotation, mode 1 takes the whole camera matrix, and
// mode 2 sits at the camera and faces its target. With other modes the effect stays where it was
// last placed.
void MapSfxPointManager::PlaceFloorEffect(FX4CG::FXCGSfxCtrl& handle, zk_int32 mode, const MapSfxFloorState& floor) {
    if (handle.IsEmpty()) return;
    Matrix44 matrix = Matrix44::Identity();
    if (mode == 0) {
        matrix.row[3] = {floor.observed.x, floor.observed.y, floor.observed.z, 1.0f};
    } else if (mode == 1) {
        matrix = floor.camera;
    } else if (mode == 2) {
        const Vector4 eye = floor.camera.row[3];
        // The height difference is dropped to keep the effect level: eye (0, 5, 0) and target (3,
        // 1, 4) give the direction (3, 0, 4).
        Vector4 direction{floor.cameraTarget.x - eye.x, 0.0f, floor.cameraTarget.z - eye.z, 0.0f};
        Matrix44::FromPositionDirection(&matrix, &eye, &direction);
    } else {
        return;
    }
    PosQuat placement;
    placement.FromMatrix(&placement, &matrix);
    handle.SetPosQuat(placement);
}

// True only when the floor value changed, and only then is floorValueOut written. Without a ready
// system nothing is recorded, so the change is still noticed on a later call.
bool MapSfxPointManager::UpdateFloorEffects(const MapSfxFloorState& floor, zk_int32* floorValueOut) {
    SfxSystem* system = FindSystem(true);
    if (system == nullptr) return false;
    bool changed = false;
    if (floor.hasFloor) {
        Matrix44 placement = Matrix44::Identity();
        placement.row[3] = {floor.observed.x, floor.observed.y, floor.observed.z, 1.0f};
        for (zk_int32 i = 0; i < 2; ++i) {
            FloorSlot& slot = m_floor[i];
            // Only the id is compared; a new mode is taken up together with a new id.
            if (floor.effectIds[i] == slot.currentId) continue;
            // A fade still running from an earlier change plays out by itself.
            slot.fading = slot.current;
            slot.previousId = slot.currentId;
            // The fading effect keeps the mode it was started with, so it goes on moving as before
            // while the new one may follow another mode.
            slot.previousMode = slot.currentMode;
            if (!slot.fading.IsEmpty()) slot.fading.ScheduleEnd(0.0f, MapSfxPointManagerDetail::kFloorFadeSeconds);
            // Emptied before anything is created, so that an id of 0, meaning no effect, leaves no
            // handle to the old one.
            slot.current = FX4CG::FXCGSfxCtrl();
            slot.currentId = floor.effectIds[i];
            slot.currentMode = floor.modes[i];
            if (slot.currentId != 0)
                system->CreateSfxAtMatrix(&slot.current, slot.currentId, placement, MapSfxPointManagerDetail::kCategory,
                                          MapSfxPointManagerDetail::kWindMode, false);
        }
        if (floor.floorValue != m_lastFloorValue) {
            m_lastFloorValue = floor.floorValue;
            // A value of 0 is reported as -1; others pass unchanged, while m_lastFloorValue keeps
            // the raw value for the next comparison.
            if (floorValueOut != nullptr) *floorValueOut = floor.floorValue == 0 ? -1 : floor.floorValue;
            changed = true;
        }
        for (FloorSlot& slot : m_floor) {
            if (slot.currentId == 0 && slot.previousId == 0) continue;
            if (MapSfxPointManagerDetail::HasEnded(slot.current) && MapSfxPointManagerDetail::HasEnded(slot.fading)) {
                // Forgetting the ids lets an effect that has ended start again: if the floor still
                // asks for the same id, the next call sees it differ from 0 and creates it.
                slot.currentId = 0;
                slot.previousId = 0;
                slot.current = FX4CG::FXCGSfxCtrl();
                slot.fading = FX4CG::FXCGSfxCtrl();
            }
        }
    }
    // Outside the floor test, so running effects keep following while there is no floor, and last,
    // so one created above is placed in the same call.
    for (FloorSlot& slot : m_floor) {
        PlaceFloorEffect(slot.current, slot.currentMode, floor);
        PlaceFloorEffect(slot.fading, slot.previousMode, floor);
    }
    return changed;
}
