// Catches bodies that leave the world's broad-phase volume: the kit's border behaviour runs
// first (behaviour 1: the body is made fixed), then every world event listener hears of the
// body's owner in list order. The listener list belongs to the world; the border lives as long
// as the world holds its reference.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Havok/hkpWorld.h"

class PXEntity;

// A world event listener; its first operation hears of an entity that left the world.
class PXWorldEventListener {
public:
    virtual ~PXWorldEventListener() = default;
    virtual void OnEntityLeftBroadPhase(PXEntity* owner) = 0;
};

class HavokBroadPhaseBorder : public hkpBroadPhaseBorder {
public:
    using ListenerList = std::vector<PXWorldEventListener*>;

    // Fixes leaving bodies (behaviour 1) with no postponed callbacks.
    HavokBroadPhaseBorder(const ListenerList* listeners, hkpWorld* world);

    // The kit's behaviour, then the listeners with the body's owner (when its user data links one).
    void maxPositionExceededCallback(hkpEntity* body) override;

    // Tells the listeners, in order, of the owner; null entries are skipped, a null owner tells
    // nobody.
    void NotifyListeners(PXEntity* owner) const;

private:
    const ListenerList* m_listeners;
};
