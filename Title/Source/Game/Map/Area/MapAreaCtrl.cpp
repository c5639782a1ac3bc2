/*
 * Brings a map area up in numbered steps, one per call, and takes it down again in reverse,
 * creating and destroying its parts through the map manager's providers. The shared state is
 * buildStep, the number of steps begun: teardown picks its work by it, and updating and the model
 * test use it to tell whether the objects count yet. Display-group and update calls are passed on
 * to the builder parts, and a part that is absent is skipped or counts as done. The code also puts
 * stored bone poses on entities and keeps the entity table, which holds a reference to each entity
 * in it.
 */
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapAreaCtrlDetail {

constexpr zk_int32 kEnvColorEventType = 4;
// Longest bone name the pose look-up compares (longer ones match no bone).
constexpr zk_int64 kMaxBoneName = 127;

}  // namespace MapAreaCtrlDetail

MapAreaCtrl::MapAreaCtrl(ZKKR::ZKAllocator* allocatorIn, MapWorldHost* mapManagerIn)
    : allocator(allocatorIn), mapManager(mapManagerIn) {}

MapAreaCtrl::~MapAreaCtrl() {
    // Whatever the steps created goes with the area, even when nobody tore it down.
    TeardownAll();
    // Goes after the teardown, because the notices and part calls made there are handed this area
    // and its layout must still exist.
    DestroyLayout();
}

MapAreaProviders* MapAreaCtrl::GetProviders() const {
    return mapManager != nullptr ? mapManager->GetAreaProviders() : nullptr;
}

void MapAreaCtrl::Notify(MapAreaNotice notice) {
    if (MapAreaProviders* providers = GetProviders()) providers->Notify(notice, *this);
}

void MapAreaCtrl::CreatePartFor(MapAreaPart part) {
    MapAreaComponent*& slotRef = m_parts[static_cast<zk_int32>(part)];
    // A filled slot is kept, so asking twice cannot replace a live part. The slot stays null when
    // there are no providers or they return none, which is why the users of GetPart test for null.
    if (slotRef != nullptr) return;
    MapAreaProviders* providers = GetProviders();
    slotRef = providers != nullptr ? providers->CreatePart(part, *this) : nullptr;
}

void MapAreaCtrl::DestroyPartFor(MapAreaPart part) {
    MapAreaComponent*& slotRef = m_parts[static_cast<zk_int32>(part)];
    MapAreaComponent* component = slotRef;
    // The slot is emptied first, so it no longer leads to the component while that is being
    // released and destroyed.
    slotRef = nullptr;
    if (component == nullptr) return;
    if (part == MapAreaPart::LightCtrl || part == MapAreaPart::WindCtrl) component->Release();
    if (MapAreaProviders* providers = GetProviders()) providers->DestroyPart(part, component);
}

void MapAreaCtrl::DestroyLayout() {
    if (layout == nullptr) return;
    MapAreaLayout* old = layout;
    layout = nullptr;
    // The destructor is called by hand because the memory goes back to the area's allocator and
    // not to delete.
    old->~MapAreaLayout();
    if (allocator != nullptr) allocator->Free(old);
}

void MapAreaCtrl::OnEnterMap() {
    if (MapAreaComponent* wind = GetPart(MapAreaPart::WindCtrl))
        wind->SetWindFlags(kWindFlagEntered | kWindFlagInside, 0);
}

void MapAreaCtrl::OnLeaveMap() {
    if (MapAreaComponent* wind = GetPart(MapAreaPart::WindCtrl)) wind->SetWindFlags(kWindFlagEntered, kWindFlagInside);
}

void MapAreaCtrl::OnFloorChanged(MapEntity* previous, MapEntity* floor) {
    if (MapAreaComponent* statue = GetPart(MapAreaPart::StatueCtrl)) statue->OnFloorChanged(previous, floor);
}

// Runs one step per call and returns true from the call that runs the last one onwards. Call it
// until then; further calls do nothing.
bool MapAreaCtrl::BuildStep() {
    if (buildStep >= kBuildStepCount) return true;
    // The counter moves on before the work, so code called from a step already sees the next
    // number. TeardownStep relies on this offset: what step 2 created is undone in its case 3.
    const zk_int8 step = buildStep++;
    MapAreaComponent* part = nullptr;
    switch (step) {
        case 0:
            Notify(MapAreaNotice::SnapDataBegin);
            stepZeroByte = 0;
            Notify(MapAreaNotice::EventBeginLoading);
            CreatePartFor(MapAreaPart::MultiPlayZoneCtrl);
            CreatePartFor(MapAreaPart::WhiteDoorCtrl);
            CreatePartFor(MapAreaPart::StatueCtrl);
            CreatePartFor(MapAreaPart::SvrEventTreasureBoxCtrl);
            CreatePartFor(MapAreaPart::DebriCtrl);
            CreatePartFor(MapAreaPart::EntityFactory);
            Notify(MapAreaNotice::NaviGraphAdded);
            CreatePartFor(MapAreaPart::NaviMeshBuilder);
            if ((part = GetPart(MapAreaPart::NaviMeshBuilder)) != nullptr) part->Start();
            CreatePartFor(MapAreaPart::BreakobjCtrl);
            CreatePartFor(MapAreaPart::FilterCtrl);
            Notify(MapAreaNotice::TextureRegistered);
            break;
        case 1:
            CreatePartFor(MapAreaPart::HitBuilder);
            if ((part = GetPart(MapAreaPart::HitBuilder)) != nullptr) part->Start();
            break;
        case 2:
            CreatePartFor(MapAreaPart::PieceBuilder);
            if ((part = GetPart(MapAreaPart::PieceBuilder)) != nullptr) part->Start();
            break;
        case 3:
            CreatePartFor(MapAreaPart::ObjectBuilder);
            // Sub-step 0 runs here, and the default case runs the rest: step 4 gives sub-step 1,
            // step 10 gives sub-step 7.
            if ((part = GetPart(MapAreaPart::ObjectBuilder)) != nullptr) part->RunSubStep(0);
            break;
        // Comes after the object builder's last sub-step in step 10. From here on buildStep is at
        // least 12, the value UpdateArea and AreModelsReady wait for before they include the
        // objects.
        case 11:
            Notify(MapAreaNotice::StateActRestored);
            Notify(MapAreaNotice::ItemStatesApplied);
            break;
        case 12:
            CreatePartFor(MapAreaPart::LightCtrl);
            CreatePartFor(MapAreaPart::WindCtrl);
            Notify(MapAreaNotice::WindsAdded);
            CreatePartFor(MapAreaPart::PointCloudCtrl);
            Notify(MapAreaNotice::EventPointsAdded);
            Notify(MapAreaNotice::GeneratorsAdded);
            Notify(MapAreaNotice::FilterSoundSfxAdded);
            CreatePartFor(MapAreaPart::CubeEnvLightMapBank);
            Notify(MapAreaNotice::ChameleonAdded);
            Notify(MapAreaNotice::OldTreasureBoxesReset);
            break;
        case 13:
            // The area's parts are all there: the event commands may switch them from now on.
            record.Collect(*this);
            Notify(MapAreaNotice::EventFinishedLoading);
            break;
        default:
            // Steps 4-10: the object builder's sub-steps 1-7.
            if ((part = GetPart(MapAreaPart::ObjectBuilder)) != nullptr) part->RunSubStep(step - 3);
            break;
    }
    return buildStep > kBuildStepCount - 1;
}

// Wraps BuildStep and, on the call that completes the build, reads the area's environment colour
// from the layout and sends it to the providers.
bool MapAreaCtrl::BuildStepWithColor() {
    using namespace MapAreaCtrlDetail;
    // Remembered before the step, so that the colour is read and sent once and not on each later
    // call.
    const bool wasDone = buildStep >= kBuildStepCount;
    const bool done = BuildStep();
    if (done && !wasDone) {
        const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
        if (msb != nullptr && layout->GetEventCount(kEnvColorEventType) > 0) {
            const zk_uint32 at = layout->GetEvent(kEnvColorEventType, 0).GetTypeDataOffset();
            // Offset 0 means the event has no type data, and the four colour bytes must lie inside
            // the file. Otherwise envColor keeps its value, which is still sent below.
            if (at != 0 && msb->Contains(at, 4)) {
                const zk_uint32 r = msb->ReadU8(at), g = msb->ReadU8(at + 1), b = msb->ReadU8(at + 2),
                                a = msb->ReadU8(at + 3);
                // The file stores r, g, b, a, and the result is packed with alpha on top: bytes 10
                // 20 30 FF (hex) become 0xFF102030.
                envColor = a << 24 | r << 16 | g << 8 | b;
            }
        }
        if (MapAreaProviders* providers = GetProviders()) providers->SetEnvironmentColor(envColor);
    }
    // Handed over on every call, also while the build is still running; TeardownAll sets it back
    // to null.
    prefabSet = m_preparedPrefabSet;
    return done;
}

// Undoes the latest step and returns true once nothing is left. It works from a half-finished
// build too, since the case is chosen by the number of steps begun.
bool MapAreaCtrl::TeardownStep() {
    if (buildStep < 1) return true;
    switch (buildStep) {
        case 14:
            record.Clear();
            Notify(MapAreaNotice::EventLeaving);
            break;
        // Mirrors step 12 from its end. WindsRemoved is sent while the wind part still exists,
        // just as WindsAdded was sent after its creation.
        case 13:
            Notify(MapAreaNotice::ChameleonRemoved);
            DestroyPartFor(MapAreaPart::CubeEnvLightMapBank);
            Notify(MapAreaNotice::FilterSoundSfxRemoved);
            Notify(MapAreaNotice::GeneratorsRemoved);
            Notify(MapAreaNotice::EventPointsRemoved);
            DestroyPartFor(MapAreaPart::PointCloudCtrl);
            Notify(MapAreaNotice::WindsRemoved);
            DestroyPartFor(MapAreaPart::WindCtrl);
            DestroyPartFor(MapAreaPart::LightCtrl);
            break;
        case 3:
            DestroyPartFor(MapAreaPart::PieceBuilder);
            break;
        case 2:
            DestroyPartFor(MapAreaPart::HitBuilder);
            break;
        case 1:
            Notify(MapAreaNotice::TextureUnregistered);
            DestroyPartFor(MapAreaPart::BreakobjCtrl);
            DestroyPartFor(MapAreaPart::FilterCtrl);
            // Destroyed before NaviGraphRemoved, because step 0 created it after NaviGraphAdded.
            DestroyPartFor(MapAreaPart::NaviMeshBuilder);
            Notify(MapAreaNotice::NaviGraphRemoved);
            DestroyPartFor(MapAreaPart::EntityFactory);
            DestroyPartFor(MapAreaPart::DebriCtrl);
            DestroyPartFor(MapAreaPart::SvrEventTreasureBoxCtrl);
            DestroyPartFor(MapAreaPart::StatueCtrl);
            DestroyPartFor(MapAreaPart::WhiteDoorCtrl);
            DestroyPartFor(MapAreaPart::MultiPlayZoneCtrl);
            Notify(MapAreaNotice::EventGone);
            Notify(MapAreaNotice::SnapDataDropped);
            break;
        default:
            // 4-12: the map objects go in one step (12 first stores their states).
            if (buildStep == 12) Notify(MapAreaNotice::StateActStored);
            DestroyPartFor(MapAreaPart::ObjectBuilder);
            Notify(MapAreaNotice::StateActBlockReleased);
            // Skips the remaining object steps: an area stopped at 8 is set to 4, the decrement
            // below makes it 3, and the next call removes the piece builder. Without this the
            // object case would run again for each number down to 4.
            buildStep = 4;
            break;
    }
    --buildStep;
    return buildStep < 1;
}

bool MapAreaCtrl::TeardownAll() {
    // Ends because each call lowers buildStep by at least one. An area that was never built, or is
    // already down, leaves at the first call.
    while (!TeardownStep()) {
    }
    prefabSet = nullptr;
    return true;
}

void MapAreaCtrl::ApplyEnvironment() {
    if (MapAreaProviders* providers = GetProviders()) providers->SetEnvironmentColor(envColor);
    if (layout != nullptr) layout->ApplyEnvironment();
    if (MapAreaComponent* light = GetPart(MapAreaPart::LightCtrl)) light->ApplyEnvironment();
}

// The hit builder is updated twice, with phase 0 before the pieces and objects and phase 1 after
// them, so its second pass sees their results for this frame.
void MapAreaCtrl::UpdateArea(zk_float32 frame) {
    MapAreaComponent* hit = GetPart(MapAreaPart::HitBuilder);
    if (hit != nullptr) hit->Update(frame, 0);
    if (MapAreaComponent* piece = GetPart(MapAreaPart::PieceBuilder)) piece->Update(frame, 0);
    // Objects wait until step 11 has sent the notices for their restored states; before that they
    // may be only partly built.
    if (MapAreaComponent* object = GetPart(MapAreaPart::ObjectBuilder); object != nullptr && buildStep > 11)
        object->Update(frame, 0);
    if (hit != nullptr) hit->Update(frame, 1);
    static constexpr MapAreaPart kLater[] = {MapAreaPart::LightCtrl, MapAreaPart::FilterCtrl,
                                             MapAreaPart::WhiteDoorCtrl, MapAreaPart::DebriCtrl};
    for (MapAreaPart later : kLater)
        if (MapAreaComponent* component = GetPart(later)) component->Update(frame, 0);
}

bool MapAreaCtrl::AreBuildersSettled() const {
    for (MapAreaPart part : {MapAreaPart::HitBuilder, MapAreaPart::PieceBuilder, MapAreaPart::ObjectBuilder})
        if (const MapAreaComponent* builder = GetPart(part); builder != nullptr && !builder->IsSettled()) return false;
    return true;
}

bool MapAreaCtrl::AreModelsReady() const {
    const MapAreaComponent* piece = GetPart(MapAreaPart::PieceBuilder);
    if (piece != nullptr && !piece->IsReady()) return false;
    const MapAreaComponent* object = GetPart(MapAreaPart::ObjectBuilder);
    // Objects do not count until step 11 has run, so true during a build speaks for the pieces
    // alone.
    return buildStep <= 11 || object == nullptr || object->IsReady();
}

bool MapAreaCtrl::TestHitGroups(MapEntity* entity, zk_int32 value, zk_int32 flag) {
    MapAreaComponent* hit = GetPart(MapAreaPart::HitBuilder);
    // Without a hit builder the answer is true, as in ApplyHitGroups, ApplyPieceGroups and
    // ApplyObjectGroups.
    return hit == nullptr || hit->TestHitGroups(entity, value, flag);
}

void MapAreaCtrl::UpdateHitGroups(MapEntity* entity, zk_int32 value, zk_int32 flag) {
    if (MapAreaComponent* hit = GetPart(MapAreaPart::HitBuilder)) hit->UpdateHitGroups(entity, value, flag);
}

bool MapAreaCtrl::ApplyHitGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag) {
    MapAreaComponent* hit = GetPart(MapAreaPart::HitBuilder);
    return hit == nullptr || hit->ApplyGroups(floor, floorArea, playerFlag);
}

bool MapAreaCtrl::ApplyPieceGroups() {
    MapAreaComponent* piece = GetPart(MapAreaPart::PieceBuilder);
    return piece == nullptr || piece->ApplyGroups(nullptr, -1, 0);
}

bool MapAreaCtrl::ApplyObjectGroups() {
    MapAreaComponent* object = GetPart(MapAreaPart::ObjectBuilder);
    return object == nullptr || object->ApplyGroups(nullptr, -1, 0);
}

void MapAreaCtrl::CollectHitGroups(const MapGroupMask& navigation, MapGroupMask* masks) {
    if (MapAreaComponent* hit = GetPart(MapAreaPart::HitBuilder)) hit->CollectGroups(navigation, masks);
}

void MapAreaCtrl::GetGeneratorData(const ParamTable** generator, const ParamTable** regist,
                                   const ParamTable** location, const void** fourth) const {
    // Each output is optional. The pointers lead into the area's own view, so they must not be
    // used after the area is gone.
    if (generator != nullptr) *generator = &view.generatorParam;
    if (regist != nullptr) *regist = &view.generatorRegistParam;
    if (location != nullptr) *location = &view.generatorLocation;
    if (fourth != nullptr) *fourth = nullptr;
}

const void* MapAreaCtrl::FindInstanceRow(zk_uint32 id) const {
    const ParamRowView row = view.mapObjectInstanceParam.GetRowById(id);
    return row.IsEmpty() ? nullptr : row.data;
}

const void* MapAreaCtrl::FindTreasureBoxRow(zk_uint32 id) const {
    const ParamRowView row = view.treasureBoxParam.GetRowById(id);
    return row.IsEmpty() ? nullptr : row.data;
}

// Collects pointers to the tables in the area's view; the record must not outlive the area.
MapAreaEventRecord MapAreaCtrl::GetEventRecord() const {
    MapAreaEventRecord record;
    record.eventParam = &view.eventParam;
    record.npcTalkParam = &view.npcTalkParam;
    record.eventLocation = &view.eventLocation;
    record.intrudePointParam = &view.intrudePointParam;
    record.talkScript = view.talkScript;
    record.eventScript = view.eventScript;
    return record;
}

// Puts the pose stored in the layout on an entity's model. It finds the entity's index among the
// layout's parts, then the pose entry naming that index, then matches the bones by name. Returns
// whether a pose entry exists.
bool MapAreaCtrl::Modify(MapEntity* entity, MapPoseTarget* pose) {
    using MapAreaCtrlDetail::kMaxBoneName;
    const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
    const MsbPartEntry* record = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
    zk_int32 partIndex = -1;
    // The part is recognised by its file offset, which means something only within the same data,
    // so a record from another layout must not match.
    if (msb != nullptr && record != nullptr && record->GetData() == msb) {
        for (zk_int32 i = 0, n = msb->GetEntryCount(kMsbParts); i < n; ++i)
            if (msb->GetEntryOffset(kMsbParts, i) == record->GetOffset()) {
                partIndex = i;
                break;
            }
    }
    // Done before the early returns, so a target without a stored pose ends in its rest pose and
    // keeps nothing from an earlier one. Bones the entry leaves out stay at rest too.
    if (pose != nullptr) pose->ResetToRestPose();
    if (msb == nullptr || partIndex < 0) return false;
    MsbPartsPoseEntry entry;
    for (zk_int32 i = 0, n = msb->GetEntryCount(kMsbPartsPoses); i < n; ++i) {
        const MsbPartsPoseEntry candidate = msb->GetPartsPose(i);
        if (candidate.IsValid() && candidate.GetPartIndex() == partIndex) {
            entry = candidate;
            break;
        }
    }
    if (!entry.IsValid()) return false;
    const zk_int32 nameCount = msb->GetEntryCount(kMsbBoneNames);
    // With a null pose the loop is skipped and the result is still true, so the call can also just
    // ask whether a pose exists.
    for (zk_int32 b = 0, n = entry.GetBoneCount(); pose != nullptr && b < n; ++b) {
        MsbBonePose bone;
        // A bad bone is passed over by itself; the others are still applied.
        if (!entry.GetBone(b, &bone) || bone.nameIndex < 0 || bone.nameIndex >= nameCount) continue;
        const zk_uint32 at = msb->GetBoneName(bone.nameIndex);
        const zk_int64 length = at != 0 ? msb->GetStringLength(at) : -1;
        if (length < 0 || length > kMaxBoneName) continue;
        // Zero-filled and one longer than the limit, so even a 127-character name ends in a zero.
        zk_wchar name[kMaxBoneName + 1] = {};
        // Characters are two bytes wide in the file: character 5 is read at byte 10 of the name.
        for (zk_int64 c = 0; c < length; ++c) name[c] = msb->ReadChar(at + static_cast<zk_uint64>(c) * 2);
        const zk_int32 target = pose->FindBone(name);
        if (target >= 0) pose->SetLocalPose(target, bone.translation, bone.rotation, bone.scale);
    }
    return true;
}

// Appends the entity and takes a reference, held until Clear. A null entity still uses up an
// index, so later entries keep positions that match the source order of the calls.
zk_int32 MapEntityTable::Add(MapEntity* entity) {
    const zk_int32 index = GetCount();
    entries.push_back(entity);
    if (entity != nullptr) {
        entity->AddReference();
        entity->SetIndex(static_cast<zk_int16>(index));
    }
    return index;
}

bool MapEntityTable::ApplyDisplayGroups(const MapGroupMask& visible, MapGroupMask* applied, zk_uint8* reapply) {
    // Nothing to do when the mask is unchanged and the last pass left no entity pending.
    if (visible == *applied && *reapply == 0) return true;
    *applied = visible;
    bool allLoaded = true;
    for (MapEntity* entity : entries) {
        if (entity == nullptr) continue;
        if (entity->GetDisplayGroups().Meets(visible)) {
            entity->SetPartState(2);
            // State 2 was requested but the entity still tests 0. The pass then sets reapply to 1,
            // so the next call goes through the table again even with the same mask, until all
            // visible entities pass.
            if (entity->TestPartState(-1) == 0) allLoaded = false;
        } else {
            entity->SetPartState(1);
        }
    }
    *reapply = allLoaded ? 0 : 1;
    return allLoaded;
}

void MapEntityTable::Clear() {
    std::vector<MapEntity*> dropped;
    // The table is emptied before the references are released, so code run by a release finds no
    // entity that is on its way out.
    dropped.swap(entries);
    for (MapEntity* entity : dropped) GameObject::ReleaseReference(entity);
}
