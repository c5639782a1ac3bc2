/*
 * Keeps a chain of listeners and tells them when a level of detail becomes usable or stops being
 * usable. The chain is linked through the listeners themselves, so each listener sits in at most
 * one chain and both destructors undo the links. Variant changes go through RefreshLevel, which
 * wraps the switch in a deactivate and an activate of the top loaded level. The load and unload
 * budgets are shared by all components and last until ResetBackreadBudgets refills them.
 */
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Stream/MapBackreadParts.h"

namespace MapBackreadComponentBudget {
// Units left in the current frame; a unit taken is not given back before the next reset.
zk_int32 g_loads = MapBackreadComponent::kFrameLoadBudget;
zk_int32 g_unloads = MapBackreadComponent::kFrameUnloadBudget;
}  // namespace MapBackreadComponentBudget

// RemoveListener also clears backreadChain, so a listener that has already left skips this.
MapBackreadEventListener::~MapBackreadEventListener() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

MapBackreadComponent::~MapBackreadComponent() {
    // Listeners should have left; a late one must not keep a link into a freed chain.
    while (m_listeners != nullptr) {
        MapBackreadEventListener* next = m_listeners->backreadLink;
        m_listeners->backreadLink = nullptr;
        m_listeners->backreadChain = nullptr;
        m_listeners = next;
    }
}

ZKRF::ZKRuntimeClass* MapBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapBackreadComponent>();
}

void MapBackreadComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    RefreshLevel();
}

bool MapBackreadComponent::HasListener(const MapBackreadEventListener* listener) const {
    for (const MapBackreadEventListener* at = m_listeners; at != nullptr; at = at->backreadLink)
        if (at == listener) return true;
    return false;
}

// Walks the links by address, so an empty chain and a filled one are handled alike; appending
// keeps the calls in the order of joining.
void MapBackreadComponent::AddListener(MapBackreadEventListener* listener) {
    if (listener == nullptr || HasListener(listener)) return;
    // One chain at a time: a listener moving to another component leaves its old one.
    if (listener->backreadChain != nullptr) listener->backreadChain->RemoveListener(listener);
    MapBackreadEventListener** at = &m_listeners;
    while (*at != nullptr) at = &(*at)->backreadLink;
    listener->backreadLink = nullptr;
    listener->backreadChain = this;
    *at = listener;
}

void MapBackreadComponent::RemoveListener(MapBackreadEventListener* listener) {
    if (listener == nullptr) return;
    for (MapBackreadEventListener** at = &m_listeners; *at != nullptr; at = &(*at)->backreadLink) {
        if (*at != listener) continue;
        *at = listener->backreadLink;
        listener->backreadLink = nullptr;
        listener->backreadChain = nullptr;
        return;
    }
}

void MapBackreadComponent::NotifyActivate(zk_int32 level, zk_uint8 streaming) {
    // A listener may leave the chain from its own call: take the next link first.
    for (MapBackreadEventListener* at = m_listeners; at != nullptr;) {
        MapBackreadEventListener* next = at->backreadLink;
        at->OnBackreadActivate(this, level, streaming);
        at = next;
    }
}

void MapBackreadComponent::NotifyDeactivate(zk_int32 level, zk_uint8 streaming) {
    for (MapBackreadEventListener* at = m_listeners; at != nullptr;) {
        MapBackreadEventListener* next = at->backreadLink;
        at->OnBackreadDeactivate(this, level, streaming);
        at = next;
    }
}

// Only fully loaded levels count: state 4, with level 1 still on its way, gives 0, and state 2
// gives -1.
zk_int32 MapBackreadComponent::TopLoadedLevel(zk_uint8 loadState) {
    if (loadState >= 9) return 2;
    if (loadState >= 6) return 1;
    if (loadState >= 3) return 0;
    return -1;
}

void MapBackreadComponent::RefreshLevel() {
    if (GetWantedVariant() == GetAppliedVariant()) return;
    const zk_int32 top = TopLoadedLevel(GetLoadState());
    // Listeners are called while the old variant is still applied, so they can let go of what they
    // took under it.
    if (top >= 0) NotifyDeactivate(top, 0);
    // Copies the high nibble into the low one: 0x21 (wanted 2, applied 1) becomes 0x22, after
    // which the two compare equal and further refreshes do nothing.
    variant = static_cast<zk_uint8>((variant & 0xF0) | (variant >> 4));
    if (top >= 0) NotifyActivate(top, 0);
}

void MapBackreadComponent::SetWantedVariant(zk_uint8 wanted) {
    // Bits above the low four of the argument are dropped; wanted 2 on 0x11 gives 0x21.
    variant = static_cast<zk_uint8>(((wanted & 0x0F) << 4) | (variant & 0x0F));
    RefreshLevel();
}

// Each listener gets all its levels before the next listener is called. At load state 6 that is
// level 1, then level 0; with nothing loaded the top is -1 and no call is made. The load state
// itself is left unchanged.
void MapBackreadComponent::NotifyDestroy() {
    const zk_int32 top = TopLoadedLevel(GetLoadState());
    for (MapBackreadEventListener* at = m_listeners; at != nullptr;) {
        MapBackreadEventListener* next = at->backreadLink;
        for (zk_int32 level = top; level >= 0; --level) at->OnBackreadDeactivate(this, level, 1);
        at = next;
    }
}

// Tests before taking, so the counter stops at 0 and a refused caller has to ask again later.
bool MapBackreadComponent::TryTakeLoadBudget() {
    if (MapBackreadComponentBudget::g_loads <= 0) return false;
    --MapBackreadComponentBudget::g_loads;
    return true;
}

bool MapBackreadComponent::TryTakeUnloadBudget() {
    if (MapBackreadComponentBudget::g_unloads <= 0) return false;
    --MapBackreadComponentBudget::g_unloads;
    return true;
}

zk_int32 MapBackreadComponent::GetLoadBudget() { return MapBackreadComponentBudget::g_loads; }

zk_int32 MapBackreadComponent::GetUnloadBudget() { return MapBackreadComponentBudget::g_unloads; }

// Sets the counters instead of adding to them, so units left over from one frame do not carry into
// the next.
void MapBackreadComponent::ResetBackreadBudgets() {
    MapBackreadComponentBudget::g_loads = kFrameLoadBudget;
    MapBackreadComponentBudget::g_unloads = kFrameUnloadBudget;
}

void RegisterMapBackreadComponents() {
    ZKRF::NameClass<MapPartsBackreadComponent>(ZKRF_NAMES("MapPartsBackreadComponent"));
    ZKRF::LinkBaseClass<MapPartsBackreadComponent, MapBackreadComponent>();
    ZKRF::NameClass<MapHitBackreadComponent>(ZKRF_NAMES("MapHitBackreadComponent"));
    ZKRF::LinkBaseClass<MapHitBackreadComponent, MapBackreadComponent>();
    ZKRF::NameClass<MapObjBackreadComponent>(ZKRF_NAMES("MapObjBackreadComponent"));
    ZKRF::LinkBaseClass<MapObjBackreadComponent, MapBackreadComponent>();
    ZKRF::NameClass<MapPrefabPartsBackreadComponent>(ZKRF_NAMES("MapPrefabPartsBackreadComponent"));
    // Prefab parts hang below the object component, so they reach the back-read base through it.
    ZKRF::LinkBaseClass<MapPrefabPartsBackreadComponent, MapObjBackreadComponent>();
}
