/*
 * Makes one texture from a file's bytes and holds it together with the device texture behind it.
 * OnFileRead creates the pair, and ReleaseData or the destructor drops it. A deferred-release
 * helper for graphics objects stands beside the class.
 */
#include "Framework/Source/Resource/TextureFileResourceObject.h"

#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Framework/Source/Resource/Texture.h"

void ReleaseGraphicsObjectDeferred(GraphicsObject*& object) {
    if (object == nullptr) return;
    // The draw system is given the object while the caller's reference still keeps it alive, so
    // this must come before the release.
    GetDrawSystem()->DeferRelease(object);
    ReleaseGraphicsObject(object);
}

TextureFileResourceObject::TextureFileResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                     ZKKR::ZKAllocator* dataAllocator)
    : FileResourceObject(path, name, dataAllocator), m_deviceTexture(nullptr), m_texture(nullptr) {}

TextureFileResourceObject::~TextureFileResourceObject() {
    ReleaseGraphicsObject(m_deviceTexture);
    ReleaseGraphicsObject(m_texture);
}

void TextureFileResourceObject::ReleaseData() {
    ReleaseGraphicsObject(m_deviceTexture);
    ReleaseGraphicsObject(m_texture);
    ReleaseReadOperation();
}

zk_uint32 TextureFileResourceObject::GetMemorySize(zk_int32 kind) const {
    return kind == kResourceMemoryGraphics && m_texture != nullptr ? m_texture->GetMemorySize() : 0;
}

bool TextureFileResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr) return false;
    const zk_int32 kind = HasFileExtension(GetPath(), u".gtf") ? kTextureFileGtf : kTextureFileDetect;
    Texture* texture = CreateTextureFromMemory(GetFileDataAllocator(), data, size, kind);
    // A second read replaces what the first one made.
    ReleaseGraphicsObject(m_deviceTexture);
    ReleaseGraphicsObject(m_texture);
    // Null when creation failed: the old texture is gone then, and the read still succeeds.
    m_texture = texture;
    if (texture != nullptr && texture->GetDeviceTexture() != nullptr) {
        m_deviceTexture = texture->GetDeviceTexture();
        // A reference of its own lets each member be released separately.
        m_deviceTexture->AddRef();
    }
    return true;
}
