#pragma once
// The loaded form of one model binder: the main and shadow FLVER data, the model's optional
// physics, cloth and tuning files, its model link and asset configuration tables, and the draw
// settings they give. Load is O(binder size); a failed Load leaves the model data empty.
//
// The physics, ragdoll, cloth and tuning objects keep their file's bytes; their readers are not
// joined to this layer yet.
#include <atomic>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
class FlverModelData;
class FlverResourceFactory;
}  // namespace Flver
class BinderMemoryReader;
class MdlSkeletalAnimationContainer;
class TextureContainer;

// An optional data object of a model (physics, ragdoll, cloth, cloth mapping, tuning): the bytes
// of its file, present only when the file was found and not empty.
struct AppModelOptionalFile {
    std::vector<zk_uint8> bytes;
    bool IsPresent() const { return !bytes.empty(); }
};

class AppFlverModelData {
public:
    // Optional files, in load order; "%s" is the model name.
    enum OptionalFile : zk_int32 {
        kPhysics,         // "%s_h.hkx"
        kRagdoll,         // "%s_Ragdoll.hkx"
        kModelTuning,     // "%s.flvpwv"
        kWeaponTuning,    // "%s.weppwv"
        kPhysicsTuning,   // "%s_h.hkxpwv"
        kRagdollTuning,   // "%s_ragdoll.hkxpwv"
        kCloth,           // "%s_cloth.hkx"
        kClothMapping,    // "%s_cloth.clm"
        kOptionalFileCount
    };
    static const char16_t* const kOptionalSuffixes[kOptionalFileCount];

    explicit AppFlverModelData(ZKKR::ZKAllocator* allocator);
    virtual ~AppFlverModelData();
    AppFlverModelData(const AppFlverModelData&) = delete;
    AppFlverModelData& operator=(const AppFlverModelData&) = delete;

    // lodTable: the "ModelLinkLodTypeParam" rows; null: the application factory's rows, when the
    // factory is one and holds them, else none.
    // False, with everything released, when the binder does not open or its "%s.flv" is missing
    // or cannot be built. The name must be a plain model name: one with a separator or ".." is
    // refused, since entry names are built from it.
    // sharedConfig: an asset configuration that serves every model of the binder (a map object's
    // variants share one); its "<name>.sib" entry gives the draw settings and the model reads no
    // "<name>.acb" of its own. It is read during the load only and not kept.
    bool Load(const char16_t* name, Flver::FlverResourceFactory* factory, const void* bytes, zk_size_t size,
              const ModelLinkLodTable* lodTable = nullptr, const AssetConfigData* sharedConfig = nullptr);
    // A model over FLVER data that is already built (a map piece's main and simplified files):
    // takes one reference on each and the draw settings of the asset configuration's
    // "<name>.sib" entry. False, with everything released, without a main model or a plain name.
    bool InitFromModels(const char16_t* name, Flver::FlverModelData* main, Flver::FlverModelData* simplified,
                        const AssetConfigData* assetConfig, const ModelLinkLodTable* lodTable = nullptr);
    bool Reload(const char16_t* name, Flver::FlverResourceFactory* factory, const void* bytes, zk_size_t size,
                const ModelLinkLodTable* lodTable = nullptr);
    void Release();

    // With the flag on (set before Load), a texture named "HQ_<name>" stands in for "<name>".
    void SetHighQualityTextures(bool on) { m_highQualityTextures = on; }
    // The binder's textures; null before a successful Load.
    TextureContainer* GetTextures() const { return m_textures; }
    // The binder's ANI and Havok animations in one list (made even when the binder has none);
    // null when it could not be allocated.
    MdlSkeletalAnimationContainer* GetAnimations() const { return m_animations; }
    Flver::FlverModelData* GetFlver(zk_int32 i) const { return i >= 0 && i < 2 ? m_flver[i] : nullptr; }
    const AppModelOptionalFile& GetOptionalFile(OptionalFile which) const { return m_optional[which]; }
    const ModelLinkHolder& GetModelLink() const { return m_modelLink; }
    const AssetConfigData* GetAssetConfig() const { return m_hasAssetConfig ? &m_assetConfig : nullptr; }
    const std::u16string& GetName() const { return m_name; }
    const ModelDrawSettings& GetDrawSettings() const { return m_drawSettings; }
    // For owners and tools that adjust a loaded model's settings before it is drawn.
    ModelDrawSettings& EditDrawSettings() { return m_drawSettings; }
    bool IsLoaded() const { return m_flver[0] != nullptr; }

    // Bytes held in main memory: both FLVER data, the four tuning files and the asset configuration.
    zk_uint32 GetMemorySize() const;
    // Bytes held by the graphics device: both FLVER data's buffers and the model's textures.
    zk_uint32 GetGpuSize() const;
    // Bytes of the physics, ragdoll, cloth and cloth-mapping files.
    zk_uint32 GetPhysicsSize() const;

    // The controls that show the model count themselves here; safe from any thread.
    zk_int32 AddUse() { return ++m_useCount; }
    zk_int32 DropUse() { return --m_useCount; }
    zk_int32 GetUseCount() const { return m_useCount.load(); }

    // Whether the name can be used to build entry names: not empty, no separator, drive or "..".
    static bool IsPlainModelName(std::u16string_view name);

private:
    bool ReadEntry(BinderMemoryReader& reader, const std::u16string& fileName, std::vector<zk_uint8>& out);
    Flver::FlverModelData* BuildFlver(BinderMemoryReader& reader, const std::u16string& fileName,
                                      Flver::FlverResourceFactory* factory);

    ZKKR::ZKAllocator* m_allocator;
    void LoadAnimations(BinderMemoryReader& reader, const void* bytes, zk_uint32 size);

    Flver::FlverModelData* m_flver[2] = {nullptr, nullptr};
    TextureContainer* m_textures = nullptr;
    MdlSkeletalAnimationContainer* m_animations = nullptr;
    bool m_highQualityTextures = false;
    AppModelOptionalFile m_optional[kOptionalFileCount];
    std::vector<zk_uint8> m_modelLinkBytes;
    ModelLinkHolder m_modelLink;
    AssetConfigData m_assetConfig;
    bool m_hasAssetConfig = false;
    std::u16string m_name;
    ModelDrawSettings m_drawSettings;
    std::atomic<zk_int32> m_useCount{0};
};
