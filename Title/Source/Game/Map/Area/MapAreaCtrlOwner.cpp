/*
 * Drives one map area from nothing to built and back through a small state machine stepped once
 * per update. Each update lets the file and prefab sets progress first, then takes at most one
 * state transition from their reported states and the wanted flag, then updates the area itself.
 * The sets are only told whether they are wanted and are polled for the result, so loading never
 * blocks here. Files are held from before the layout is made until after layout and prefabs are
 * gone. Teardown() bypasses the states and drops everything at once.
 */
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Online/NetParamRecordFlags.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace MapAreaCtrlOwnerDetail {

MapAreaCtrlOwner* CreatePlain(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) {
    // The block comes from the same allocator the owner stores, because DeleteSelf frees it there.
    // The allocator must not be null.
    void* block = allocator->AllocateAligned(sizeof(MapAreaCtrlOwner), alignof(MapAreaCtrlOwner));
    return block != nullptr ? new (block) MapAreaCtrlOwner(allocator, manager) : nullptr;
}

MapAreaCtrlOwnerFactory g_factory = nullptr;

// Byte 2 of the online parameter record while the game is online, else 0.
zk_uint8 CurrentNetMode() {
    const NetParamRecordFlags* flags = NetGetParamRecordFlags();
    // Gives 1 only when a record exists, the game is online and record flag 1 is set.
    return flags != nullptr && flags->IsOnline() && flags->IsRecordFlagSet(1) ? 1 : 0;
}

}  // namespace MapAreaCtrlOwnerDetail

MapAreaCtrlOwner::MapAreaCtrlOwner(ZKKR::ZKAllocator* allocatorIn, MapWorldHost* manager)
    : MapAreaCtrl(allocatorIn, manager) {
    envColor = kInitialEnvColor;
}

MapAreaCtrlOwner::~MapAreaCtrlOwner() {
    // Must run here, while the set pointers and the base's parts still exist.
    Teardown();
}

void MapAreaCtrlOwner::DeleteSelf() {
    // Copied first, since the member can't be read once the destructor has run.
    ZKKR::ZKAllocator* from = allocator;
    this->~MapAreaCtrlOwner();
    from->Free(this);
}

bool MapAreaCtrlOwner::Setup(zk_int32 mapIdIn, zk_int32 slotIn) {
    // Makes repeated calls possible. The request and force flags survive it, so an area still
    // requested starts loading again on the next state step.
    Teardown();
    mapId = mapIdIn;
    slot = slotIn;
    MapAreaProviders* providers = GetProviders();
    // The id and slot are stored before this call because the provider receives the owner itself.
    m_resourceSet = providers != nullptr ? providers->CreateFileSet(*this) : nullptr;
    return true;
}

void MapAreaCtrlOwner::Teardown() {
    // Only a building or built area has steps to undo; for any other the walk ends at once.
    TeardownAll();
    DestroyLayout();
    DestroyPrefabSet();
    if (m_resourceSet != nullptr) {
        // The member is cleared before the set is destroyed, so nothing reached from DeleteSelf
        // finds a dying set through the owner.
        MapAreaFileSetLink* set = m_resourceSet;
        m_resourceSet = nullptr;
        set->DeleteSelf();
    }
    m_fileKeep = false;
    m_prefabKeep = false;
    m_ownerState = kStateIdle;
}

void MapAreaCtrlOwner::DestroyPrefabSet() {
    // Both are borrowed pointers to the owned set and must go before it does.
    prefabSet = nullptr;
    m_preparedPrefabSet = nullptr;
    if (m_ownedPrefabSet == nullptr) return;
    MapAreaPrefabSetLink* set = m_ownedPrefabSet;
    m_ownedPrefabSet = nullptr;
    set->DeleteSelf();
}

void MapAreaCtrlOwner::Update(zk_float32 frame) {
    if (m_resourceSet != nullptr) m_resourceSet->Update();
    if (m_ownedPrefabSet != nullptr) m_ownedPrefabSet->Update();
    StepOwnerState();
    UpdateArea(frame);
}

bool MapAreaCtrlOwner::IsSettled() const {
    // An area the listener keeps refusing stays in kStateWaiting and so counts as unsettled.
    return (m_ownerState == kStateIdle || m_ownerState == kStateBuilt) && AreBuildersSettled();
}

void MapAreaCtrlOwner::KeepFiles(bool keep) {
    // Remembered even without a set, because FileSetState answers from it then.
    m_fileKeep = keep;
    if (m_resourceSet != nullptr) m_resourceSet->SetWanted(keep);
}

void MapAreaCtrlOwner::KeepPrefabs(bool keep) {
    m_prefabKeep = keep;
    if (m_ownedPrefabSet != nullptr) m_ownedPrefabSet->SetWanted(keep);
}

zk_uint8 MapAreaCtrlOwner::FileSetState() const {
    if (m_resourceSet != nullptr) return m_resourceSet->GetState();
    return m_fileKeep ? MapAreaFileSetLink::kStateHeld : MapAreaFileSetLink::kStateIdle;
}

zk_uint8 MapAreaCtrlOwner::PrefabSetState() const {
    if (m_ownedPrefabSet != nullptr) return m_ownedPrefabSet->GetState();
    return m_prefabKeep ? MapAreaPrefabSetLink::kStateReady : MapAreaPrefabSetLink::kStateIdle;
}

bool MapAreaCtrlOwner::MustWaitToLoad() const {
    const MapAreaProviders* providers = GetProviders();
    if (providers != nullptr && providers->IsLoadGateBusy()) return true;
    // The other areas that are past idle right now; this one is idle while it asks.
    const MapWorld* world = mapManager != nullptr ? mapManager->GetWorld() : nullptr;
    // With one other area busy this one may start, making two; with two busy it stays idle.
    // Without a host or world there is no such limit.
    return world != nullptr && world->CountBusyAreas() > 1;
}

void MapAreaCtrlOwner::CreateLayoutAndPrefabs() {
    // Reset first, so that without a resource set no tables of an earlier load remain.
    view = MapAreaResourceView{};
    if (m_resourceSet != nullptr) m_resourceSet->GetView(&view);
    // The event points are made from the area's event-location and intrusion tables.
    locationTable = view.eventLocation;
    intrusionTable = view.intrudePointParam;
    netMode = MapAreaCtrlOwnerDetail::CurrentNetMode();
    if (layout == nullptr && allocator != nullptr) {
        void* block = allocator->AllocateAligned(sizeof(MapAreaLayout), alignof(MapAreaLayout));
        if (block != nullptr) {
            layout = new (block) MapAreaLayout(allocator, this);
            // A failed load does not stop the walk: the area goes on without a layout.
            if (!layout->Load(view.layout)) DestroyLayout();
        }
    }
    MapAreaProviders* providers = GetProviders();
    if (m_ownedPrefabSet == nullptr && providers != nullptr) m_ownedPrefabSet = providers->CreatePrefabSet(*this);
    // When collecting fails the set is dropped, and PrefabSetState then reports ready as soon as
    // prefabs are wanted, so the area still reaches the build.
    if (m_ownedPrefabSet != nullptr && !m_ownedPrefabSet->Collect(layout)) DestroyPrefabSet();
    // Has to follow the collect check, so that it takes null rather than a destroyed set.
    m_preparedPrefabSet = m_ownedPrefabSet;
    KeepPrefabs(true);
}

void MapAreaCtrlOwner::StepOwnerState() {
    // Forcing overrides a withdrawn request; clearing the force falls back to the request.
    m_wanted = m_forceWanted != 0 ? 1 : m_requested;
    const bool wanted = m_wanted != 0;
    switch (m_ownerState) {
        case kStateIdle:
            // The limits are checked only here, so an area that has left idle is not held back by
            // them later.
            if (!wanted || MustWaitToLoad()) {
                KeepFiles(false);
            } else {
                KeepFiles(true);
                m_ownerState = kStateLoadingFiles;
            }
            break;
        case kStateLoadingFiles:
            // A load once begun runs until the files are held, even if the area is no longer
            // wanted; only then is it released. Prefab preparation below works the same way. With
            // no sets, no listener and nothing to wait for, a wanted area passes states 0 to 3 in
            // four updates and runs its first build step in the fifth.
            if (FileSetState() != MapAreaFileSetLink::kStateHeld) {
                KeepFiles(true);
            } else if (wanted) {
                CreateLayoutAndPrefabs();
                KeepFiles(true);
                m_ownerState = kStatePreparing;
            } else {
                KeepFiles(false);
                m_ownerState = kStateReleasingFiles;
            }
            break;
        case kStatePreparing:
            KeepFiles(true);
            if (PrefabSetState() != MapAreaPrefabSetLink::kStateReady) {
                KeepPrefabs(true);
            } else {
                KeepPrefabs(wanted);
                m_ownerState = wanted ? kStateWaiting : kStateReleasingPrefabs;
            }
            break;
        case kStateWaiting:
            KeepFiles(true);
            KeepPrefabs(wanted);
            if (!wanted) {
                m_ownerState = kStateReleasingPrefabs;
            } else if (m_listener == nullptr || m_listener->MayBuild(*this)) {
                m_ownerState = kStateBuilding;
            }
            break;
        case kStateBuilding:
            if (wanted) {
                const bool done = BuildStepWithColor();
                KeepFiles(true);
                KeepPrefabs(true);
                if (done) m_ownerState = kStateBuilt;
            } else {
                // Building takes one step per update, but an abandoned build is undone completely
                // in this one.
                TeardownAll();
                KeepFiles(true);
                KeepPrefabs(false);
                m_ownerState = kStateReleasingPrefabs;
            }
            break;
        case kStateBuilt:
            if (wanted) {
                KeepFiles(true);
                KeepPrefabs(true);
            } else {
                TeardownAll();
                // The listener is told only when a finished area is taken down from this state,
                // not for an abandoned build or a direct Teardown().
                if (m_listener != nullptr) m_listener->OnTornDown(*this);
                KeepFiles(true);
                KeepPrefabs(false);
                m_ownerState = kStateReleasingPrefabs;
            }
            break;
        case kStateReleasingPrefabs:
            // The wanted flag is not looked at while releasing: an area wanted again goes on down
            // to idle and loads afresh from there.
            if (PrefabSetState() != MapAreaPrefabSetLink::kStateIdle) {
                KeepFiles(true);
                KeepPrefabs(false);
            } else {
                // Layout and prefab set go only once the prefabs are idle, and the files are let
                // go after both.
                DestroyLayout();
                DestroyPrefabSet();
                KeepFiles(false);
                m_ownerState = kStateReleasingFiles;
            }
            break;
        default:
            // Handles kStateReleasingFiles; the area becomes idle only when the file set reports
            // idle.
            if (FileSetState() != MapAreaFileSetLink::kStateIdle) {
                KeepFiles(false);
            } else {
                m_ownerState = kStateIdle;
            }
            break;
    }
}

MapAreaCtrlOwner* CreateMapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) {
    using namespace MapAreaCtrlOwnerDetail;
    return (g_factory != nullptr ? g_factory : &CreatePlain)(allocator, manager);
}

void SetMapAreaCtrlOwnerFactory(MapAreaCtrlOwnerFactory factory) {
    // Affects only owners made afterwards; existing ones are still destroyed through their own
    // virtual DeleteSelf.
    MapAreaCtrlOwnerDetail::g_factory = factory;
}
