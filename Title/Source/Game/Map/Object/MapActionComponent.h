// A map object's action component: a handle through which map actions compete for the object (see
// MapActionOwnershipComponent) and a second update, run by a proxy component in task slot 5 while
// the object is streamed in. The component itself runs in task slot 3 while streamed in and in no
// slot otherwise. Main thread (update groups 3 to 5).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Object/MapActionOwnershipComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadProxy.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class MapActionComponent : public MapEntityComponent, public MapBackreadEventListener, public MapActionHandle {
public:
    static constexpr zk_int32 kTaskSlot = 3;
    static constexpr zk_int32 kProxyTaskSlot = 5;
    // Objects of this kind take part in no ownership.
    static constexpr zk_uint8 kNoOwnershipKind = 33;

    // priority: the handle's priority. objectKind: the object kind (byte 24 of its instance row).
    explicit MapActionComponent(zk_int32 priority = 0, zk_uint8 objectKind = 0);
    // Leaves the back-read chain and the ownership list (the handle's destructor); the proxy goes
    // with the component.
    ~MapActionComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Finds the entity's ownership component (none for kind 33) and registers with the back-read
    // component; true.
    bool Initialize() override;
    // Unregisters, leaves the ownership list when in it and forgets the ownership component.
    void Finalize() override;
    // When the proxy is attached: no task slot, the proxy taken off the entity (kept).
    void OnDetach() override;
    // UpdateAction.
    void Update(const GameFrameRecord* frame) override;
    virtual void UpdateAction(const GameFrameRecord* frame) { (void)frame; }
    // The proxy's update (task slot 5).
    virtual void UpdateProxy(const GameFrameRecord* frame) { (void)frame; }
    // A real stream-in (streaming 1): task slot 3 and the proxy on the entity.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    // A real stream-out: no task slot, the proxy off the entity.
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    bool IsProxyAttached() const { return m_proxyAttached; }
    MapProxyComponent<MapActionComponent>* GetProxy() { return &m_proxy; }
    zk_uint8 GetObjectKind() const { return m_objectKind; }

private:
    void AttachProxy();
    void DetachProxy();

    MapProxyComponent<MapActionComponent> m_proxy;
    zk_uint8 m_objectKind;
    bool m_proxyAttached = false;
};
