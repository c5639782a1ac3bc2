// Which of the map actions that compete for a map object holds it this frame. Each action has a
// handle; a handle asks again every frame it wants the object, and once a frame the ownership
// component keeps the requesting handles (in the order they first asked), drops the others and
// gives the object to the highest priority, the earlier handle on a tie. An owner may refuse to let
// go. Main thread (the component's task slot).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class MapActionOwnershipComponent;

class MapActionHandle {
public:
    enum : zk_uint32 { kRequested = 1u << 0, kListed = 1u << 1, kPriorityShift = 2 };

    explicit MapActionHandle(zk_int32 priority = 0)
        : priorityAndFlags(static_cast<zk_uint32>(priority) << kPriorityShift) {}
    // Leaves the ownership list it is in.
    virtual ~MapActionHandle();
    virtual void OnOwnershipGained() {}
    // True keeps the object although a better handle asked for it.
    virtual bool OnOwnershipLost() { return false; }

    // Asks for the object this frame; joins the end of the ownership's list when not in it.
    // Nothing without an ownership component.
    void RequestOwnership();
    zk_int32 GetPriority() const { return static_cast<zk_int32>(priorityAndFlags >> kPriorityShift); }

    zk_uint32 priorityAndFlags;
    MapActionHandle* nextHandle = nullptr;
    MapActionOwnershipComponent* ownership = nullptr;
};

class MapActionOwnershipComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // The task slot the arbitration runs in while the object is streamed in.
    static constexpr zk_int32 kTaskSlot = 4;

    MapActionOwnershipComponent() : MapEntityComponent(-1) {}
    // Lets every listed handle go.
    ~MapActionOwnershipComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Registers with the entity's back-read component; true.
    bool Initialize() override;
    // Unregisters.
    void Finalize() override;
    // Leaves the task slot when in it.
    void OnDetach() override;
    // The arbitration.
    void Update(const GameFrameRecord* frame) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Unlinks the handle, clears its request and list bits, and clears the owner when it was it.
    void RemoveHandle(MapActionHandle* handle);
    // Appends a handle not yet listed (RequestOwnership's step).
    void AppendHandle(MapActionHandle* handle);

    MapActionHandle* GetOwnerHandle() const { return m_owner; }
    MapActionHandle* GetHandles() const { return m_handles; }
    bool IsInTaskSlot() const { return m_inTaskSlot; }

private:
    MapActionHandle* m_handles = nullptr;
    MapActionHandle* m_owner = nullptr;
    bool m_inTaskSlot = false;
};
