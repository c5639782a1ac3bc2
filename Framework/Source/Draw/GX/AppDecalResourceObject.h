// The decal texture archive: a BND4 binder of texture containers, read into a map from numeric id
// (the decimal number after the first character of each entry's file name) to a 2D texture.
// Look-ups are O(log n); reading costs one texture build per accepted entry.
#pragma once

#include <map>

#include "Framework/Source/Resource/FileResourceObject.h"

namespace ZKGR {
class ZKTextureBase;
class ZKTexture2D;
class ZKDrawDevice;
}  // namespace ZKGR

class AppDecalResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AppDecalResourceObject)
    static constexpr zk_int32 kTextureReady = 3;

    // device: where textures are built (null: the current draw device).
    AppDecalResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device = nullptr);
    ~AppDecalResourceObject() override;

    // Always accepts the bytes: data that is no binder simply yields no textures.
    bool OnFileRead(void* data, zk_uint32 size) override;
    void DoUnload() override;
    zk_uint32 GetMemorySize(zk_int32 kind) const override;

    // The texture under id once it is ready; null for unknown ids and textures still loading.
    ZKGR::ZKTexture2D* FindTexture(zk_int32 id) const;
    zk_uint32 GetTextureCount() const { return zk_uint32(m_textures.size()); }
    // Marks the texture under id as still loading (a texture that streams in later); for the
    // owner of the texture's loading.
    void SetTextureState(zk_int32 id, zk_int32 state);

    // The id an entry name carries: the file-name part's decimal number after its first character.
    // 0 when there is none, it is not a plain decimal number, or it does not fit 31 bits.
    static zk_int32 ParseEntryId(const zk_wchar* name);

private:
    struct Entry {
        ZKGR::ZKTexture2D* texture;
        zk_int32 state;
    };
    void ReleaseTextures();

    std::map<zk_int32, Entry> m_textures;
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKDrawDevice* m_device;
};

// Small texture utilities the decal code and the texture layer share.
namespace DecalTextureUtilities {
// A texture's type code by its resource kind: 2D 0, volume 1, cube 2, line 3, kind 6 gives 4;
// any other kind (or no texture) -1.
zk_int32 TextureKindToTypeCode(const ZKGR::ZKTextureBase* texture);
// Bytes the texture takes by its kind, through the texture layer's size calculators; 0 for kinds
// without one and for no texture.
zk_uint32 CalcTextureMemorySize(const ZKGR::ZKTextureBase* texture);
}  // namespace DecalTextureUtilities
