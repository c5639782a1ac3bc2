// Catches bodies that leave the world's broad-phase volume: the kit's border behaviour runs
// first (behaviour 1: the body is made fixed), then every world event listener hears of the
// body's owner in list order. The listener list belongs to the world.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PXEntity;

// A world event listener; its first operation hears of an entity that left the world.
class PXWorldEventListener {
public:
    virtual ~PXWorldEventListener() = default;
    virtual void OnEntityLeftBroadPhase(PXEntity* owner) = 0;
};

class HavokBroadPhaseBorder {
public:
    // The kit's border behaviours.
    enum BorderBehaviour : zk_int32 { kBorderAssert = 0, kBorderFixEntity = 1, kBorderRemoveEntity = 2, kBorderDoNothing = 3 };
    using ListenerList = std::vector<PXWorldEventListener*>;

    explicit HavokBroadPhaseBorder(const ListenerList* listeners) : m_listeners(listeners) {}
    virtual ~HavokBroadPhaseBorder() = default;

    zk_int32 GetBehaviour() const { return kBorderFixEntity; }

    // Tells the listeners, in order, of the owner of a body that left (after the fix); null
    // entries are skipped, a null owner tells nobody.
    void NotifyListeners(PXEntity* owner) const;

private:
    const ListenerList* m_listeners;
};
