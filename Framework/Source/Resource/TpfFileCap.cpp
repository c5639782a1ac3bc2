/*
 * Turns a texture container into a single graphics texture as soon as its file has been read.
 * OnFileRead tries the entries in order, and each success replaces the texture held before.
 */
#include "Framework/Source/Resource/TpfFileCap.h"

#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"

TpfFileCap::TpfFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator), m_texture(nullptr) {}

TpfFileCap::~TpfFileCap() { ReleaseGraphicsObject(m_texture); }

void TpfFileCap::ReleaseData() {
    ReleaseGraphicsObject(m_texture);
    ReleaseReadOperation();
}

zk_uint32 TpfFileCap::GetMemorySize(zk_int32 kind) const {
    return kind == kResourceMemoryGraphics && m_texture != nullptr ? m_texture->GetMemorySize() : 0;
}

bool TpfFileCap::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size < 1) return false;
    ZKGR::ZKTextureBuilder_TPF builder(data, size);
    bool built = false;
    const zk_uint32 count = builder.GetTextureCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        // Type 0 is plain 2D; unreadable entries and other shapes are skipped without failing the
        // load.
        if (!builder.SelectEntry(i) || builder.GetTextureType() != 0) continue;
        // On the graphics heap: the draw system's default.
        Texture2D* texture = GetDrawSystem()->CreateTexture(nullptr);
        if (texture == nullptr) continue;
        if (!texture->Build(builder)) {
            texture->Release();
            continue;
        }
        texture->CompleteFromTpf(builder);
        // The old texture goes only once its successor is complete. With entries 2D, cube, 2D,
        // entry 2 replaces entry 0; if entry 2 fails to build, entry 0 stays and the load still
        // succeeds.
        ReleaseGraphicsObject(m_texture);
        m_texture = texture;
        built = true;
    }
    return built;
}
