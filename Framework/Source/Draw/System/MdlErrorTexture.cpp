/*
 * Shows two textures in turn on a countdown, and frees a texture object through the heap that made
 * it.
 */
#include "Framework/Source/Draw/System/MdlErrorTexture.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/Texture.h"

void MdlTexture::DeleteSelf() {
    if (m_heap != nullptr) {
        ZKKR::DeleteObject(this, m_heap);
    } else {
        delete this;
    }
}

MdlErrorTexture::MdlErrorTexture(Texture* first, Texture* second, ZKKR::ZKAllocator* heap)
    : MdlTexture(heap), m_textures{first, second} {
    for (Texture* texture : m_textures) {
        if (texture != nullptr) texture->AddRef();
    }
}

MdlErrorTexture::~MdlErrorTexture() {
    for (Texture*& texture : m_textures) ReleaseGraphicsObject(texture);
}

void MdlErrorTexture::Update(zk_float32 elapsed) {
    m_remaining -= elapsed;
    // Steps of 0.25 take 0.5 to 0.25, 0.0 and -0.25: exactly 0.0 does not switch yet, the third
    // step does.
    if (m_remaining < 0.0f) {
        m_index = (m_index + 1) % 2;
        m_remaining = kSwitchSeconds;
    }
}
