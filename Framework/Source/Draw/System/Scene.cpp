/*
 * Keeps a scene's owned objects in a map with the allocator each came from, so that the destructor
 * can free each the way it was made.
 */
#include "Framework/Source/Draw/System/Scene.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"

Scene::~Scene() {
    for (auto& [key, owned] : m_objects) {
        if (owned.allocator != nullptr) {
            ZKKR::DeleteObject(owned.object, owned.allocator);
        } else {
            delete owned.object;
        }
    }
    m_objects.clear();
    m_handler = nullptr;
}

void Scene::HandleMessage(void* message) {
    if (m_handler != nullptr) m_handler->HandleMessage(message);
}

bool Scene::AddObject(zk_uint32 key, SceneObject* object, ZKKR::ZKAllocator* allocator) {
    // Checked before anything is stored, because emplace would keep the old entry and the new
    // object would have no owner.
    if (object == nullptr || m_objects.count(key) != 0) return false;
    m_objects.emplace(key, Owned{object, allocator});
    return true;
}

SceneObject* Scene::FindObject(zk_uint32 key) const {
    auto found = m_objects.find(key);
    return found != m_objects.end() ? found->second.object : nullptr;
}
