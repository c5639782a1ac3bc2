/*
 * Drives a collision part between no shape, its base shape (level 0) and its high shape (level 1).
 * SetWantedLevel writes the wanted state into the high nibble, and Update moves the load state in
 * the low nibble towards it, one step per call. The component loads nothing itself: it puts wants
 * on two loaders, polls whether their shapes are attached and tells its listeners about the
 * change. Two flags record which wants are held, so holding and releasing can be repeated freely.
 */
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"

#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitNames.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"

// Takes back both wants, so neither loader goes on counting a destroyed component.
MapHitBackreadComponent::~MapHitBackreadComponent() {
    ReleaseHigh();
    ReleaseBase();
}

ZKRF::ZKRuntimeClass* MapHitBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitBackreadComponent>();
}

bool MapHitBackreadComponent::Initialize() {
    // The name is parsed only while the number is unknown; a later call keeps the earlier decision
    // and just sets the loaders up again.
    if (m_levelNumber == kLevelUnknown) {
        const MapEntity* entity = MapEntity::CastFrom(GetOwner());
        const MsbPartEntry* part = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
        // Only the first six characters count; a longer name is cut, a short one reads as 100.
        zk_wchar name[MapHitNames::kPathCapacity] = {};
        if (part == nullptr || !part->CopyName(name, MapHitNames::kPathCapacity)) name[0] = 0;
        m_levelNumber = MapHitNames::ParseLevelNumber(name);
        // Decided once, before any want is held, so the base never changes under a held want.
        if (m_levelNumber != 0 && m_levelNumber != MapHitNames::kNoLevelNumber && m_levelNumber != kLevelUnknown)
            m_flags = static_cast<zk_uint8>(m_flags | kBaseIsHigh);
    }
    if (m_low != nullptr) m_low->SetUnregisterOnRelease(true);
    if (m_high != nullptr) m_high->SetUnregisterOnRelease(true);
    return true;
}

MapHitPhysicsComponent* MapHitBackreadComponent::FindPhysics() const {
    GameEntity* owner = GetOwner();
    return owner != nullptr ? owner->FindComponent<MapHitPhysicsComponent>() : nullptr;
}

// For a loader that is going away: its want is forgotten without calling RemoveWant. The flags are
// cleared first, while the pointers still stand, because Base() has to match the loader for its
// flag to go.
void MapHitBackreadComponent::ForgetLoader(const MapAreaHitLoader* loader) {
    if (loader == nullptr) return;
    if (loader == Base()) m_flags = static_cast<zk_uint8>(m_flags & ~kHoldsBase);
    if (loader == m_high) m_flags = static_cast<zk_uint8>(m_flags & ~kHoldsHigh);
    if (loader == m_low) m_low = nullptr;
    if (loader == m_high) m_high = nullptr;
}

// Being attached is what counts, not merely being loaded; a null loader is not in place.
bool MapHitBackreadComponent::IsInPlace(const MapAreaHitLoader* loader) {
    return loader != nullptr && loader->IsAttached();
}

const void* MapHitBackreadComponent::ShapeOf(const MapAreaHitLoader* loader) {
    return loader != nullptr ? static_cast<const void*>(loader->GetShapeData()) : nullptr;
}

// The flag limits this to one AddWant however many updates call it. Without a loader the flag
// stays clear, so a later call can still place the want.
void MapHitBackreadComponent::HoldBase() {
    MapAreaHitLoader* base = Base();
    if ((m_flags & kHoldsBase) != 0 || base == nullptr) return;
    base->AddWant(this);
    m_flags = static_cast<zk_uint8>(m_flags | kHoldsBase);
}

// The flag is cleared even when the loader is gone, so the want can be placed anew on a later one.
void MapHitBackreadComponent::ReleaseBase() {
    if ((m_flags & kHoldsBase) == 0) return;
    if (MapAreaHitLoader* base = Base()) base->RemoveWant(this);
    m_flags = static_cast<zk_uint8>(m_flags & ~kHoldsBase);
}

void MapHitBackreadComponent::ReleaseHigh() {
    if ((m_flags & kHoldsHigh) == 0) return;
    if (m_high != nullptr) m_high->RemoveWant(this);
    m_flags = static_cast<zk_uint8>(m_flags & ~kHoldsHigh);
}

// The base stays wanted under the high shape, so that stepping down to level 0 finds its shape
// still there.
void MapHitBackreadComponent::HoldBoth() {
    HoldBase();
    if ((m_flags & kHoldsHigh) != 0 || m_high == nullptr) return;
    m_high->AddWant(this);
    m_flags = static_cast<zk_uint8>(m_flags | kHoldsHigh);
}

void MapHitBackreadComponent::SetLoadState(zk_uint8 loadState) {
    state = static_cast<zk_uint8>((state & 0xF0) | (loadState & 0x0F));
}

// States: 0 nothing, 1 waiting for the base, 3 base in, 4 waiting for the high shape, 6 high in, 5
// and 2 the steps down. With the shapes already attached, 0 to 6 takes four updates (1, 3, 4, 6),
// and so does the way back (5, 3, 2, 0).
void MapHitBackreadComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    // Bit 0 of hold cancels both wants, so hold 1 makes a loaded part unload, while hold 3 blocks
    // new loads and still keeps what is loaded.
    const bool free = (hold & 1) == 0;
    const bool wantedLow = free && GetWantedState() == 3;
    const bool wantedHigh = free && GetWantedState() == 6;
    switch (GetLoadState()) {
        case 0:
            if (wantedLow || wantedHigh) {
                HoldBase();
                ReleaseHigh();
                SetLoadState(1);
            } else {
                ReleaseBase();
                ReleaseHigh();
            }
            break;
        case 1:
            // Withdrawn before the shape is in place: let go at once, so that a shape that never
            // loads does not keep its loader wanted.
            if (!wantedLow && !wantedHigh) {
                ReleaseBase();
                ReleaseHigh();
                SetLoadState(0);
            } else if (!IsInPlace(Base())) {
                HoldBase();
                ReleaseHigh();
            } else {
                // Called once the shape is attached but before the state changes:
                // GetHitResource(0) already answers, while GetLoadState still gives 1.
                NotifyActivate(0, 1);
                HoldBase();
                ReleaseHigh();
                SetLoadState(3);
            }
            break;
        case 2:
            ReleaseBase();
            ReleaseHigh();
            SetLoadState(0);
            break;
        case 3:
            if (wantedHigh) {
                HoldBoth();
                SetLoadState(4);
            } else if (wantedLow || hold >= 2) {
                HoldBase();
                ReleaseHigh();
            } else {
                // Listeners must let go of the shape before the want that keeps it is withdrawn.
                NotifyDeactivate(0, 1);
                ReleaseBase();
                ReleaseHigh();
                SetLoadState(2);
            }
            break;
        case 4:
            // Likewise the high shape: no longer wanted, it is let go whether or not it arrived.
            if (!wantedHigh) {
                // Level 1 was never announced in this state, so there is no deactivation to send.
                HoldBase();
                ReleaseHigh();
                SetLoadState(5);
            } else if (!IsInPlace(m_high)) {
                HoldBoth();
            } else {
                // Level 1 comes on top of level 0, which is not deactivated.
                NotifyActivate(1, 1);
                HoldBoth();
                SetLoadState(6);
            }
            break;
        case 5:
            HoldBase();
            ReleaseHigh();
            SetLoadState(3);
            break;
        case 6:
            if (!wantedHigh && hold < 2) {
                NotifyDeactivate(1, 1);
                HoldBase();
                ReleaseHigh();
                SetLoadState(5);
            } else {
                HoldBoth();
            }
            break;
        default:
            break;
    }
    // Runs after the step, so it sees the new load state: a part that has just gone from 3 to 2
    // has no top level left and only its variant changes.
    RefreshLevel();
}

// Level -1 asks for the best shape in place: the high one, else the base. The answer follows
// attachment, not the load state.
const void* MapHitBackreadComponent::GetHitResource(zk_int32 level) const {
    switch (level) {
        case -1:
            if (IsInPlace(m_high)) return ShapeOf(m_high);
            return IsInPlace(Base()) ? ShapeOf(Base()) : nullptr;
        case 0:
            return IsInPlace(Base()) ? ShapeOf(Base()) : nullptr;
        case 1:
            return IsInPlace(m_high) ? ShapeOf(m_high) : nullptr;
        default:
            return nullptr;
    }
}

// Wanted values are load state numbers, so they compare directly with the states in Update.
// Request 3 on state 0x03 gives 0x63, or 0x33 when the base already is the high shape; an unknown
// request changes nothing.
void MapHitBackreadComponent::SetWantedLevel(zk_int32 request) {
    zk_uint8 wanted;
    switch (request) {
        case 1:
            wanted = 0;
            break;
        case 2:
            wanted = 3;
            break;
        case 3:
            wanted = (m_flags & kBaseIsHigh) != 0 ? 3 : 6;
            break;
        default:
            return;
    }
    state = static_cast<zk_uint8>((state & 0x0F) | (wanted << 4));
}

bool MapHitBackreadComponent::IsReady(zk_int32 level) const {
    if (level == -1 || level == 0) return IsInPlace(Base());
    if (level == 1) return IsInPlace(m_high);
    return false;
}

// A missing loader counts as failed, so a part without a shape does not keep anyone waiting.
bool MapHitBackreadComponent::HasFailed(const MapAreaHitLoader* loader) {
    return loader == nullptr || loader->IsFailed();
}

// True when there is nothing left to wait for. The steps down, 2 and 5, are never settled, nor is
// state 3 once nothing is wanted, since the unload is still to come.
bool MapHitBackreadComponent::IsSettled() const {
    const zk_uint8 load = GetLoadState();
    const zk_uint8 wanted = GetWantedState();
    if (load == 0) return wanted == 0;
    // A shape that cannot come leaves the part settled without it.
    if (load == 1 && wanted != 0) return HasFailed(Base());
    if (load == 3 && wanted != 0) return IsInPlace(Base());
    if (load == 4 && wanted == 6) return HasFailed(m_high);
    if (load == 6 && wanted == 6) return IsInPlace(m_high);
    return false;
}

// Looks at the base alone: a part in state 4 still waiting for its high shape already passes if
// its base is attached.
bool MapHitBackreadComponent::IsBaseSettled() const {
    const zk_uint8 wanted = GetWantedState();
    if (GetLoadState() == 1 && wanted != 0) return HasFailed(Base());
    if (GetLoadState() >= 3 && wanted != 0) return IsInPlace(Base());
    return GetLoadState() == 0 && wanted == 0;
}
