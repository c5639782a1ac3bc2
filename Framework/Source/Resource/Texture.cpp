#include "Framework/Source/Resource/Texture.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"

bool GraphicsObject::Release() {
    if (--m_referenceCount != 0) return false;
    Destroy();
    return true;
}

void GraphicsObject::Destroy() {
    if (m_heap != nullptr) {
        ZKKR::DeleteObject(this, m_heap);
    } else {
        delete this;
    }
}

Texture::~Texture() { ReleaseGraphicsObject(m_deviceTexture); }

void Texture::SetDeviceTexture(GraphicsObject* texture) {
    if (texture != nullptr) texture->AddRef();
    ReleaseGraphicsObject(m_deviceTexture);
    m_deviceTexture = texture;
}

bool Texture2D::Build(ZKGR::ZKTextureBuilder_TPF& builder) {
    (void)builder;
    return false;
}

void Texture2D::CompleteFromTpf(ZKGR::ZKTextureBuilder_TPF& builder) { (void)builder; }
