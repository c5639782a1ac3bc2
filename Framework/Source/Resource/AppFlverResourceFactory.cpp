/*
 * Keeps the texture sources that model loads search: a list of containers, held once each, and a
 * chain of texture factories linked through their own m_next. Initialize, PrepareWorld and
 * DropCaches only count their calls. Because the link sits inside the factory object, a factory
 * can be in one chain at a time and has to be removed before it is destroyed.
 */
#include "Framework/Source/Resource/AppFlverResourceFactory.h"

AppFlverResourceFactory::AppFlverResourceFactory(ZKKR::ZKAllocator* allocator)
    : m_containers(allocator), m_initializeCount(0), m_prepareWorldCount(0), m_dropCachesCount(0) {}

AppFlverResourceFactory::~AppFlverResourceFactory() { m_containers.Destroy(); }

void AppFlverResourceFactory::Initialize() { ++m_initializeCount; }

void AppFlverResourceFactory::PrepareWorld() { ++m_prepareWorldCount; }

void AppFlverResourceFactory::AddTextureContainer(TextureContainer* container) {
    if (container == nullptr || HasTextureContainer(container)) return;
    m_containers.push_back(container);
}

void AppFlverResourceFactory::RemoveTextureContainer(TextureContainer* container) {
    for (zk_size_t i = 0; i < m_containers.size(); ++i) {
        if (m_containers[i] != container) continue;
        m_containers.erase(m_containers.begin() + i);
        return;
    }
}

void AppFlverResourceFactory::DropCaches() { ++m_dropCachesCount; }

bool AppFlverResourceFactory::HasTextureContainer(const TextureContainer* container) const {
    for (zk_size_t i = 0; i < m_containers.size(); ++i)
        if (m_containers[i] == container) return true;
    return false;
}

// One walk does both jobs: it stops at a factory already linked, and otherwise ends with link on
// the last null pointer, which is m_firstFactory itself for an empty chain. A new factory is
// therefore asked last.
void AppFlverResourceFactory::AddTextureFactory(MdlTextureFactory* factory) {
    if (factory == nullptr) return;
    MdlTextureFactory** link = &m_firstFactory;
    for (; *link != nullptr; link = &(*link)->m_next) {
        if (*link == factory) return;
    }
    factory->m_next = nullptr;
    *link = factory;
}

void AppFlverResourceFactory::RemoveTextureFactory(MdlTextureFactory* factory) {
    // link addresses the pointer that leads to the current factory, so unlinking the first one
    // needs no separate case.
    for (MdlTextureFactory** link = &m_firstFactory; *link != nullptr; link = &(*link)->m_next) {
        if (*link != factory) continue;
        *link = factory->m_next;
        factory->m_next = nullptr;
        return;
    }
}

MdlTexture* AppFlverResourceFactory::FindChainTexture(const zk_wchar* path, MdlTexture* errorTexture) const {
    for (MdlTextureFactory* factory = m_firstFactory; factory != nullptr; factory = factory->m_next) {
        if (MdlTexture* texture = factory->FindTexture(path)) return texture;
    }
    return errorTexture;
}
