// Makes a map object a target the AI can select: the component creates a map target control for
// its entity and registers it with the game's target table, holding one reference on it until
// the component is finalised.
//
// Threads: main thread (set-up and finalising run in the entity's attach and detach steps).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

namespace ZKKR {
class ZKAllocator;
}

class TargetCtrl;

class MapTargetComponent : public MapEntityComponent {
public:
    // heap: where the target control is created when the target table has no heap of its own
    // (null: the default heap).
    explicit MapTargetComponent(ZKKR::ZKAllocator* heap = nullptr);
    // A target some other owner keeps alive: no reference is taken and nothing is registered.
    explicit MapTargetComponent(TargetCtrl* borrowed);
    // Marks an owned target released and drops the reference.
    ~MapTargetComponent() override;
    MapTargetComponent(const MapTargetComponent&) = delete;
    MapTargetComponent& operator=(const MapTargetComponent&) = delete;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // False without the game manager's target table, when the control cannot be created, or when
    // it refuses the entity (nothing is registered then). Otherwise the control is registered.
    bool Initialize() override;
    // Marks the target released in the table (when there is one) and drops the reference.
    void Finalize() override;

    TargetCtrl* GetTargetCtrl() const { return m_target; }

private:
    void DropTarget();

    ZKKR::ZKAllocator* m_heap = nullptr;
    TargetCtrl* m_target = nullptr;
    // Whether m_target carries this component's reference.
    bool m_owned = false;
};
