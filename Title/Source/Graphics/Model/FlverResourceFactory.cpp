#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

#include "Framework/Source/Resource/MdlTextureFactory.h"

namespace Flver {

void FlverResourceFactory::AddTextureFactory(MdlTextureFactory* factory) {
    if (factory == nullptr) return;
    MdlTextureFactory** link = &m_firstFactory;
    while (*link != nullptr) {
        if (*link == factory) return;
        link = &(*link)->m_next;
    }
    factory->m_next = nullptr;
    *link = factory;
}

void FlverResourceFactory::RemoveTextureFactory(MdlTextureFactory* factory) {
    for (MdlTextureFactory** link = &m_firstFactory; *link != nullptr; link = &(*link)->m_next) {
        if (*link == factory) {
            *link = factory->m_next;
            factory->m_next = nullptr;
            return;
        }
    }
}

MdlTexture* FlverResourceFactory::FindChainTexture(const zk_wchar* path, MdlTexture* errorTexture) const {
    for (MdlTextureFactory* factory = m_firstFactory; factory != nullptr; factory = factory->m_next) {
        if (MdlTexture* texture = factory->FindTexture(path)) return texture;
    }
    return errorTexture;
}

}  // namespace Flver
