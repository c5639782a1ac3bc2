// A second update of a map component in another task slot: the owner (object physics, model,
// cloth, action) embeds one, adds it to its entity while streamed in, and its Update calls the
// owner's operation with the frame. It owns nothing; the owner destroys it with itself. O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

template <class T>
class MapProxyComponent : public MapEntityComponent {
public:
    typedef void (T::*Operation)(const GameFrameRecord* frame);

    MapProxyComponent(zk_int32 taskSlot, T* target, Operation operation)
        : MapEntityComponent(taskSlot), m_target(target), m_operation(operation) {}
    void Update(const GameFrameRecord* frame) override {
        if (m_target != nullptr && m_operation != nullptr) (m_target->*m_operation)(frame);
    }
    T* GetTarget() const { return m_target; }

private:
    T* m_target;
    Operation m_operation;
};
