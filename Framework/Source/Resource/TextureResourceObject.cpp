/*
 * Holds one counted reference to a texture made elsewhere and reports it through the resource
 * interface. SetTexture must come before DoLoad, which only turns the presence of a texture into a
 * load state.
 */
#include "Framework/Source/Resource/TextureResourceObject.h"

#include "Framework/Source/Resource/Texture.h"

TextureResourceObject::TextureResourceObject(const zk_wchar* name, ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_texture(nullptr) {
    if (name != nullptr) SetName(name);
}

TextureResourceObject::~TextureResourceObject() { ReleaseGraphicsObject(m_texture); }

void TextureResourceObject::SetTexture(Texture* texture) {
    // The new reference is taken first: setting the texture already held must not drop its last
    // reference.
    if (texture != nullptr) texture->AddRef();
    ReleaseGraphicsObject(m_texture);
    m_texture = texture;
}

void TextureResourceObject::ReleaseData() {
    ReleaseGraphicsObject(m_texture);
    SetLoadState(kResourceLoadNone);
}

zk_uint32 TextureResourceObject::GetMemorySize(zk_int32 kind) const {
    return kind == kResourceMemoryGraphics && m_texture != nullptr ? m_texture->GetMemorySize() : 0;
}

void TextureResourceObject::DoLoad() {
    SetLoadState(m_texture != nullptr ? kResourceLoadLoaded : kResourceLoadFailed);
    UpdateUsage();
}
