/*
 * Creates lights on the manager's heap and keeps them in a list that owns one reference per entry.
 * New and added lights go through AppendLocked, and a failed append gives the reference back.
 * RemoveLight and Clear take entries out of the list first and release them afterwards.
 */
#include "Title/Source/Graphics/Light/GXLightManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Light/GXViewVolumeLightCollector.h"

GXLightManager::GXLightManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_lights(allocator) {}

GXLightManager::~GXLightManager() { Clear(); }

bool GXLightManager::AppendLocked(GXLightBase* light) {
    m_lock.Lock(ZKKR::kSyncInfinite);
    const bool appended = m_lights.TryPushBack(light);
    m_lock.Unlock();
    return appended;
}

template <class Light, class... Arguments>
Light* GXLightManager::CreateListed(Arguments&&... arguments) {
    if (m_allocator == nullptr) return nullptr;
    void* block = ZKKR::HeapNew(sizeof(Light), 16, m_allocator);
    if (block == nullptr) return nullptr;
    Light* light = new (block) Light(static_cast<Arguments&&>(arguments)...);
    // The heap is noted before the append can fail, so DeleteSelf can return the block to it on
    // that path too.
    light->SetHeap(m_allocator);
    light->AddRef();
    if (!AppendLocked(light)) {
        light->Unref();
        return nullptr;
    }
    return light;
}

GXPointLight* GXLightManager::CreatePointLight(const Vector4& positionAndRadius) {
    return CreateListed<GXPointLight>(positionAndRadius);
}

GXSpotLight* GXLightManager::CreateSpotLight() { return CreateListed<GXSpotLight>(); }

void GXLightManager::AddLight(GXLightBase* light) {
    if (light == nullptr) return;
    // Taken before the light is listed; otherwise another thread could remove it and release a
    // reference the list does not yet hold. Adding the same light twice makes two entries with a
    // reference each.
    light->AddRef();
    // A list that cannot grow does not keep the light, so it gives the reference back.
    if (!AppendLocked(light)) light->Unref();
}

bool GXLightManager::RemoveLight(GXLightBase* light) {
    if (light == nullptr) return false;
    m_lock.Lock(ZKKR::kSyncInfinite);
    bool found = false;
    GXLightBase** slots = m_lights.data();
    const zk_size_t count = m_lights.size();
    for (zk_size_t i = 0; i < count; ++i) {
        if (slots[i] != light) continue;
        // Removal does not keep the order: taking B from A, B, C, D leaves A, D, C. If the light
        // is the last entry, it is copied onto itself and popped.
        slots[i] = slots[count - 1];
        m_lights.pop_back();
        found = true;
        // Only the first match goes, which pairs with the single Unref below.
        break;
    }
    m_lock.Unlock();
    // Released after the lock: destroying the light needs nothing of the list.
    if (found) light->Unref();
    return found;
}

void GXLightManager::Update(zk_float32 dt) {
    // Disabled lights are updated too, so their flicker keeps running while they are off.
    for (GXLightBase* light : m_lights) light->UpdateFlicker(dt);
}

void GXLightManager::CollectLights(GXLightCollector& collector) {
    const zk_uint32 mask = collector.GetLightMask();
    for (GXLightBase* light : m_lights) {
        // One shared bit is enough: a light with mask 3 is offered to a collector with mask 2, one
        // with mask 1 is not.
        if (light->enabled == 0 || (light->lightMask & mask) == 0) continue;
        if (!collector.AddLight(light)) break;
    }
}

void GXLightManager::Clear() {
    // Emptied first, so a light's destruction never sees itself listed.
    ZKUT::PODVector<GXLightBase*> released(m_allocator);
    // After the swap the local vector owns the references, and each entry is released once.
    m_lights.swap(released);
    for (GXLightBase* light : released) light->Unref();
}
