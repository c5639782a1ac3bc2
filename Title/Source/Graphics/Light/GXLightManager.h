// Keeps every live light in one list, holding one reference to each. Creating, adding and
// removing lights may happen on any thread (a lock guards the list for those); Update,
// CollectLights and Clear run on the main thread at points of the frame where nobody changes the
// list, and take no lock. Each of those is O(lights).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Light/GXLightBase.h"

class GXLightCollector;
class GXPointLight;
class GXSpotLight;

class GXLightManager {
public:
    explicit GXLightManager(ZKKR::ZKAllocator* allocator);
    virtual ~GXLightManager();
    GXLightManager(const GXLightManager&) = delete;
    GXLightManager& operator=(const GXLightManager&) = delete;

    // The list holds the only reference; the pointer answered is borrowed. Null when the
    // allocation fails.
    GXPointLight* CreatePointLight(const Vector4& positionAndRadius);
    GXSpotLight* CreateSpotLight();
    // Takes a reference; null is ignored.
    void AddLight(GXLightBase* light);
    // The last entry takes the removed one's place; the list's reference is released. False when
    // the light is null or not listed.
    bool RemoveLight(GXLightBase* light);

    void Update(zk_float32 dt);
    // Every enabled light sharing a mask bit with the collector, in list order, until the
    // collector answers false.
    void CollectLights(GXLightCollector& collector);
    void Clear();

    zk_size_t GetLightCount() const { return m_lights.size(); }
    GXLightBase* GetLight(zk_size_t index) const { return m_lights[index]; }

private:
    // Appends a light that already holds the list's reference; false when the list cannot grow.
    bool AppendLocked(GXLightBase* light);
    // A light of the manager's heap, listed with one reference; null when either fails.
    template <class Light, class... Arguments>
    Light* CreateListed(Arguments&&... arguments);

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<GXLightBase*> m_lights;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};
