// The model factory the map-object binder builds its models through: every operation is the
// application factory's, except that materials take the map-object texture-path replacer, which
// points the baked GI textures of map-object models at their map's texture folder.
//
// Contract: main thread; lives for the reading of one binder, on its reader's stack. Costs what
// the wrapped factory's operations cost, plus one substring search per GI texture.
#pragma once

#include "Title/Source/Graphics/AppModel/TexPathReplacer.h"
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

class AppFlverResourceFactory;

// The GI textures of map-object models name the asset tool's temporary object folder (its
// high-quality twin under the high-quality flag); a texture found there is looked up as
// "<map-model folder><mAA_BB_CC_DD>/tex/<file name>", which the map's texture manager claims by
// its map folder and keys by its file name.
class MapObjTexPathReplacer : public TexPathReplacer {
public:
    static constexpr zk_uint32 kGiTextureKind = 5;
    static constexpr const zk_wchar* kToolObjectFolder = u"D:/data/temp/windows/obj";
    static constexpr const zk_wchar* kToolHighQualityObjectFolder = u"D:/data/temp/windows/hq_obj";
    static constexpr const zk_wchar* kMapModelFolder = u"D:/data/model/map/";

    MapObjTexPathReplacer(zk_int32 mapId, bool highQuality) : m_mapId(mapId), m_highQuality(highQuality ? 1 : 0) {}

    // Only the GI texture kind.
    bool Applies(const zk_wchar* path, zk_uint32 kind) const override;
    // False (out untouched) for a kind Applies refuses, when the path does not hold the tool
    // folder, or when its file name is empty or could leave the map's folder (":" or "..").
    bool Replace(const zk_wchar* path, std::u16string& out, zk_uint32 kind) const override;

private:
    zk_int32 m_mapId;
    zk_uint8 m_highQuality;
};

class MapObjFlverResourceFactory : public Flver::FlverResourceFactory {
public:
    // wrapped is not owned and must outlive the factory; highQuality is the resource manager's
    // flag when the binder is read.
    MapObjFlverResourceFactory(zk_int32 mapId, AppFlverResourceFactory* wrapped, bool highQuality);

    bool CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) override;
    bool CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size, bool wide) override;
    bool CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out, const FlverLayoutMember* members,
                                 zk_uint32 count) override;
    // The wrapped factory's material, made with a map-object replacer of this factory's map.
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc& material) override;
    // The texture factories join and leave the wrapped factory's chain.
    void AddTextureFactory(MdlTextureFactory* factory) override;
    void RemoveTextureFactory(MdlTextureFactory* factory) override;

    zk_int32 GetMapId() const { return m_mapId; }
    bool IsHighQuality() const { return m_highQuality != 0; }
    AppFlverResourceFactory* GetWrapped() const { return m_wrapped; }

private:
    zk_int32 m_mapId;
    AppFlverResourceFactory* m_wrapped;
    zk_uint8 m_highQuality;
};
