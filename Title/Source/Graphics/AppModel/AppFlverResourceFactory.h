// The application's model resource factory: what a FLVER build asks for (GPU buffers, shared
// vertex declarations, materials bound to their material definitions and shader groups) and the
// texture lookup materials use: a stack of texture containers searched from the top, then the
// base's chain of texture factories, then the draw system's error texture.
//
// Contract: main thread (model loads run there or under its lock). One shader group per full
// name, held until Reset; container lookups are O(stack) per texture, group lookups O(groups).
#pragma once

#include <string>
#include <vector>

#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"
#include "Title/Source/Graphics/Model/MaterialData.h"

class TexPathReplacer;
class TextureContainer;
class AppFlverShaderGroup;
class AppResourceManagerBase;
namespace ZKGR {
class ZKTexture2D;
}
class AppFlverShaderSystem;
class AppFlverMaterial;
class FlverMaterial;
namespace Flver {
class FlverModelData;
}

// A model texture found in a texture container: holds one reference of the container's texture.
class FlverTexture : public MdlTexture {
public:
    FlverTexture(const std::u16string& name, Texture* texture, ZKKR::ZKAllocator* heap = nullptr);
    ~FlverTexture() override;
    Texture* GetTextureObject() const override { return m_texture; }
    const std::u16string& GetName() const { return m_name; }

private:
    std::u16string m_name;
    Texture* m_texture;
};

class AppFlverResourceFactory : public Flver::FlverResourceFactory {
public:
    // One row of the texture-slot table: the material parameter a texture is named by, the
    // sampler it binds to (-1: not bound) and its kind (1 diffuse, 2 specular, 3 normal,
    // 4 detail normal, 5 GI, 6 blend mask, 8 emissive, 0 other).
    struct TextureSlot {
        const char16_t* name;
        zk_int32 sampler;
        zk_uint32 kind;
    };
    static constexpr const char16_t* kFallbackShaderGroup = u"Flver_ColDifSpc";
    // The MTD a material takes when its own is not in the set.
    static constexpr const char16_t* kFallbackMaterial = u"default";
    // The binder of every material definition the factory reads.
    static constexpr const zk_wchar* kMaterialBinderPath = u"gamedata:/material/AllMaterialBnd.bnd";
    static constexpr zk_uint32 kMaxTextureNameLength = 32;
    // The level-of-detail table, its heap and its flags.
    static constexpr const zk_wchar* kLodParamPath = u"param:/ModelLinkLodTypeParam.param";
    static constexpr zk_int32 kLodParamHeap = 28;
    static constexpr zk_uint32 kLodParamFlags = 32;

    // objects: where materials, MTDs and the default container live (null: the system heap); shaders: the system the
    // groups load from (null: the process's current one when a group is made).
    explicit AppFlverResourceFactory(ZKKR::ZKAllocator* objects, AppFlverShaderSystem* shaders = nullptr);
    AppFlverResourceFactory(const AppFlverResourceFactory&) = delete;
    AppFlverResourceFactory& operator=(const AppFlverResourceFactory&) = delete;
    ~AppFlverResourceFactory() override;

    bool CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) override;
    bool CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size, bool wide) override;
    // Through the shared declaration cache: one declaration per layout.
    bool CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out, const FlverLayoutMember* members,
                                 zk_uint32 count) override;
    // A 2D texture on the current draw device built from a texture file image (the first entry of
    // a TPF, else DDS or PNG bytes); out holds one reference for the caller. False, out null, for
    // no bytes, no device or bytes that build no 2D texture.
    bool CreateTexture(ZKGR::ZKTexture2D*& out, const void* data, zk_uint32 size);
    // An AppFlverMaterial bound to the MTD of the record's definition file name (else "default");
    // without either, shader group "Flver_ColDifSpc" and no MTD. Null without memory.
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc& material) override;
    // The same; a texture whose kind the replacer accepts and for which it writes a path is looked
    // up by that path instead of its own (null: every texture by its own path).
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc& material, const TexPathReplacer* replacer);

    // Reads every MTD of the material binder (in-memory BND4) into the MTD set, then fills the
    // factory's own container with the draw system's default textures under their model names
    // ("dummy128", "spe_040_s", "t_dummy_d", ...) and pushes it. The number of MTDs read; 0 (and
    // nothing pushed but the defaults) when the bytes are no binder.
    zk_int32 PrepareMaterials(const void* binder, zk_uint32 size);
    MtdSet& GetMtdSet() { return m_mtds; }
    // Takes the rows of the "ModelLinkLodTypeParam.param" image (copied) for the models this
    // factory builds; false, with no rows, for bytes that are no parameter table.
    bool PrepareLodParams(const void* image, zk_uint32 size);
    // The level-of-detail rows, or null while none are held.
    const ModelLinkLodTable* GetLodParams() const { return m_lodParams.IsEmpty() ? nullptr : &m_lodParams; }

    // Asks the resource manager for the material binder (while no MTD is read) and the
    // level-of-detail table (while no rows are held), holding a use of each (null manager:
    // nothing). UpdateResources takes each in once it has loaded (PrepareMaterials,
    // PrepareLodParams) and lets it go; a file that failed is let go too, and the factory goes on
    // with the fallback shader group and the models' own distances. ReleaseResources lets go of
    // both, as the destructor does.
    void RequestResources(AppResourceManagerBase* manager);
    void UpdateResources();
    void ReleaseResources();
    bool HoldsResources() const { return m_materialBinder.Get() != nullptr || m_lodTable.Get() != nullptr; }
    zk_size_t GetMtdCount() const { return m_mtds.GetCount(); }
    // The level-of-detail table: asked for (0 or 1) and taken in (its rows read).
    ResourceLoadCount GetLodTableCount() const { return m_lodCount; }

    // The texture-container stack: pushing a listed container moves nothing (it stays once).
    void PushTextureContainer(TextureContainer* container);
    void PopTextureContainer();
    void RemoveTextureContainer(TextureContainer* container);
    zk_size_t GetTextureContainerDepth() const { return m_containers.size(); }
    bool HasTextureContainer(const TextureContainer* container) const;
    TextureContainer* GetDefaultTextures() const { return m_defaults; }

    // The texture of the path's file name (at most 32 characters) in the first container from the
    // top that has it (no reference added), or null.
    Texture* FindTexture(const zk_wchar* path) const;
    // A texture for the path holding one reference for the caller: a container hit, else a
    // factory of the chain asked with the extension replaced by ".tpf", else the draw system's
    // error texture (null when there is none).
    MdlTexture* GetTexture(const zk_wchar* path);
    // The group of that full name, made on first use; the factory holds it (no reference added).
    AppFlverShaderGroup* GetShaderGroup(const std::u16string& name);
    zk_size_t GetShaderGroupCount() const { return m_groups.size(); }
    // Drops the shader groups; materials made earlier keep theirs only through their models.
    void Reset();

    // The first material of the model named name (exact), with its index in index when given
    // (-1 when none); null for no model or no such material.
    static FlverMaterial* FindMaterialByName(const Flver::FlverModelData* model, const std::u16string& name,
                                             zk_int32* index = nullptr);

    // The slot of a texture parameter name, or null for a name not in the table.
    static const TextureSlot* FindTextureSlot(const zk_wchar* parameterName);

    // Adds the running draw system's default texture index under name; false without a draw
    // system, that texture or room, or when the name is held already.
    static bool AddDrawSystemTexture(TextureContainer* container, const char16_t* name, zk_int32 index);

    // Makes factory the one the resource manager and the map-model loads reach (null: none).
    static void Install(AppFlverResourceFactory* factory);

private:
    AppFlverShaderSystem* Shaders() const;

    ZKKR::ZKAllocator* m_objects;
    AppFlverShaderSystem* m_shaders;
    FlverVertexDeclarationCache m_declarations;
    MtdSet m_mtds;
    ModelLinkLodTable m_lodParams;
    std::vector<TextureContainer*> m_containers;  // top last; not owned, except m_defaults
    TextureContainer* m_defaults = nullptr;
    std::vector<AppFlverShaderGroup*> m_groups;  // one reference each
    ResourceObjectRef m_materialBinder;
    ResourceObjectRef m_lodTable;
    ResourceLoadCount m_lodCount;
};
