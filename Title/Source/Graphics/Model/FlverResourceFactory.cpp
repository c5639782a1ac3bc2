/*
 * Keeps a singly linked chain of texture factories, threaded through each factory's own m_next,
 * and makes filled GPU buffers for derived factories. Lookups walk the chain from m_firstFactory,
 * so the order of adding is the order of priority. Both buffer helpers create the object, take a
 * reference, fill it, and then either hand that reference to the caller or drop it.
 */
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"

namespace Flver {

void FlverResourceFactory::AddTextureFactory(MdlTextureFactory* factory) {
    if (factory == nullptr) return;
    MdlTextureFactory** link = &m_firstFactory;
    while (*link != nullptr) {
        // This return comes before m_next is cleared; clearing it on a factory already linked
        // would cut off those that follow it.
        if (*link == factory) return;
        link = &(*link)->m_next;
    }
    factory->m_next = nullptr;
    *link = factory;
}

void FlverResourceFactory::RemoveTextureFactory(MdlTextureFactory* factory) {
    // link addresses the pointer that leads to the current factory, so head and middle unlink the
    // same way; a null or absent factory matches nothing.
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

bool FlverResourceFactory::NewVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) {
    out = nullptr;
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    auto* buffer = ZKGR::NewGfxObject<ZKGR::ZKVertexBuffer>(allocator, ZKGR::GetCurrentDrawDevice(), allocator);
    if (buffer == nullptr) return false;
    // This reference becomes the caller's on success; when filling fails, the Unref below gives it
    // up and out stays null.
    buffer->AddRef();
    if (!buffer->CreateWithData(data, size)) {
        buffer->Unref();
        return false;
    }
    out = buffer;
    return true;
}

bool FlverResourceFactory::NewIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size, bool wide) {
    out = nullptr;
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    auto* buffer = ZKGR::NewGfxObject<ZKGR::ZKIndexBuffer>(allocator, ZKGR::GetCurrentDrawDevice(), allocator);
    if (buffer == nullptr) return false;
    buffer->AddRef();
    if (!buffer->CreateWithData(data, size, wide ? 1 : 0)) {
        buffer->Unref();
        return false;
    }
    out = buffer;
    return true;
}

}  // namespace Flver
