/*
 * Turns the bytes of a binder into 2D textures keyed by the number in each entry's name.
 * OnFileRead empties the old map, then parses each entry's id, copies its bytes into temporary
 * memory and keeps the first texture of the container that builds. The map owns one reference per
 * texture, which ReleaseTextures gives back on reload, unload and destruction. FindTexture adds no
 * reference, so its result is only good while the map still holds the texture.
 */
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"

AppDecalResourceObject::AppDecalResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator,
                                               ZKGR::ZKDrawDevice* device)
    : FileResourceObject(path, nullptr, allocator), m_allocator(allocator), m_device(device) {}

AppDecalResourceObject::~AppDecalResourceObject() { ReleaseTextures(); }

zk_int32 AppDecalResourceObject::ParseEntryId(const zk_wchar* name) {
    if (name == nullptr) return 0;
    const zk_wchar* file = name;
    // Leaves file just after the last separator. For "decal\s00120_a.tpf" it points at
    // "s00120_a.tpf"; the digits 00120 then end at the underscore and the id is 120.
    for (const zk_wchar* p = name; *p != 0; ++p) {
        if (*p == u'\\' || *p == u'/' || *p == u':') file = p + 1;
    }
    if (*file == 0) return 0;
    // The first character is skipped whatever it is, so "1234.tpf" gives 234.
    const zk_wchar* digits = file + 1;
    zk_int64 value = 0;
    zk_uint32 count = 0;
    for (; *digits >= u'0' && *digits <= u'9'; ++digits, ++count) {
        value = value * 10 + (*digits - u'0');
        // Testing after each digit keeps the 64-bit value small, so a digit string of any length
        // cannot overflow it.
        if (value > 0x7FFFFFFF) return 0;
    }
    if (count == 0) return 0;
    return zk_int32(value);
}

bool AppDecalResourceObject::OnFileRead(void* data, zk_uint32 size) {
    // Old textures go before the new data is looked at, so bytes that cannot be opened leave an
    // empty map.
    ReleaseTextures();
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    BinderMemoryReader reader(temporary);
    if (data == nullptr || !reader.Open(data, size)) return true;
    ZKGR::ZKDrawDevice* device = m_device != nullptr ? m_device : ZKGR::GetCurrentDrawDevice();
    ZKKR::ZKAllocator* textureAllocator =
        m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    ZKTX::ZKWString name;
    const zk_uint32 count = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!reader.SeekEntry(i)) continue;
        name.clear();
        reader.GetEntryName(name);
        const zk_int32 id = ParseEntryId(name.c_str());
        // An id of 0 means the name carries no number. With duplicate ids the first entry that
        // yielded a texture wins; one that failed to build leaves its id free for a later entry.
        if (id <= 0 || m_textures.count(id) != 0) continue;
        Memory container(temporary);
        const zk_uint32 bytes = reader.ReadEntryAligned(container, 16);
        if (bytes == 0 || device == nullptr || textureAllocator == nullptr) continue;
        ZKGR::ZKTextureBuilder_TPF builder(container.GetData(), bytes, temporary);
        const zk_uint32 textures = builder.GetTextureCount();
        for (zk_uint32 t = 0; t < textures; ++t) {
            if (!builder.SelectEntry(t)) break;
            auto* texture = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(textureAllocator, device, textureAllocator);
            if (texture == nullptr) break;
            // This reference passes to the map when the build succeeds and is given back below
            // when it fails.
            texture->AddRef();
            bool built = false;
            {
                // The inner block limits the draw system lock to the build itself, so it is not
                // held while the map changes or a failed texture is dropped.
                InstalledDrawSystemLock lock;
                built = texture->Build(&builder, false) && texture->IsValid();
            }
            if (built) {
                m_textures.emplace(id, Entry{texture, kTextureReady});
                break;
            }
            texture->Unref();
        }
    }
    return true;
}

void AppDecalResourceObject::ReleaseTextures() {
    for (auto& [id, entry] : m_textures) entry.texture->Unref();
    m_textures.clear();
}

void AppDecalResourceObject::DoUnload() {
    ReleaseTextures();
    FileResourceObject::DoUnload();
}

zk_uint32 AppDecalResourceObject::GetMemorySize(zk_int32 kind) const {
    if (kind != kResourceMemoryGraphics) return 0;
    zk_uint32 total = 0;
    for (const auto& [id, entry] : m_textures) {
        const ZKGR::ZKTextureBase* t = entry.texture;
        total += DecalTextureUtilities::CalcTextureMemorySize(t);
    }
    return total;
}

ZKGR::ZKTexture2D* AppDecalResourceObject::FindTexture(zk_int32 id) const {
    const auto it = m_textures.find(id);
    // A texture in another state is hidden from look-ups but stays in the map, so it still counts
    // in GetTextureCount and GetMemorySize.
    if (it == m_textures.end() || it->second.state != kTextureReady) return nullptr;
    return it->second.texture;
}

void AppDecalResourceObject::SetTextureState(zk_int32 id, zk_int32 state) {
    const auto it = m_textures.find(id);
    if (it != m_textures.end()) it->second.state = state;
}

namespace DecalTextureUtilities {

zk_int32 TextureKindToTypeCode(const ZKGR::ZKTextureBase* texture) {
    if (texture == nullptr) return -1;
    switch (texture->GetResourceType()) {
        case 3: return 0;
        case 7: return 1;
        case 4: return 2;
        case 5: return 3;
        case 6: return 4;
        default: return -1;
    }
}

zk_uint32 CalcTextureMemorySize(const ZKGR::ZKTextureBase* texture) {
    if (texture == nullptr) return 0;
    // Cube and line textures are sized from the width alone; only the 2D and volume cases ask for
    // a height.
    const zk_uint32 width = texture->GetWidth(), levels = texture->GetLevelCount();
    const zk_int32 format = texture->GetFormat();
    switch (texture->GetResourceType()) {
        case ZKGR::kResourceTexture2D:
            return ZKGR::CalcTexture2DMemorySize(width, texture->GetHeight(), format, levels);
        case ZKGR::kResourceTextureCube:
            return ZKGR::CalcTextureCubeMemorySize(width, format, levels);
        case ZKGR::kResourceTextureLine:
            return ZKGR::CalcTextureLineMemorySize(width, format, levels);
        case ZKGR::kResourceTextureVolume: {
            // The resource type was checked by the case, which is what makes the downcast valid. A
            // depth of zero is counted as one slice.
            const zk_uint32 depth = static_cast<const ZKGR::ZKTextureVolume*>(texture)->GetDepth();
            return ZKGR::CalcTextureVolumeMemorySize(width, texture->GetHeight(), depth != 0 ? depth : 1, format,
                                                     levels);
        }
        default:
            return 0;
    }
}

}  // namespace DecalTextureUtilities
