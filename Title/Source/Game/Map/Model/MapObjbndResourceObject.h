// A map object binder ("obj:/model/obj/<name>.bnd"): the models, collision, cloth, animations,
// textures and asset configuration of one map object, read into one named model data per model
// stem. Found by its path; the object's base name is kept as its second name.
//
// Contract: main thread, except OnFileRead on the loader's thread under the draw-system lock.
// Reading costs one pass over the binder's names plus one model build per stem; Find is a scan of
// the entries (a binder holds a handful).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

namespace Flver {
class FlverResourceFactory;
}
class AppFlverModelData;
class HavokPhysicsData;
class TextureContainer;

class MapObjbndResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MapObjbndResourceObject)
    // The longest entry name read; a longer one is skipped as malformed.
    static constexpr zk_size_t kMaxEntryNameLength = 260;

    // One model stem: its name and its model data, or none when the model could not be built;
    // the physics data of its "_h.hkx" (one reference), or none when it has none that loads.
    struct Entry {
        std::u16string name;
        AppFlverModelData* model = nullptr;
        HavokPhysicsData* physics = nullptr;
    };

    MapObjbndResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap);
    ~MapObjbndResourceObject() override;
    const zk_wchar* GetSecondName() const { return m_secondName.c_str(); }

    // Builds through the map-object factory of the stored map id over the manager's model
    // factory; false without bytes, without a manager or factory, or when the binder does not open.
    bool OnFileRead(void* data, zk_uint32 size) override;
    // Frees every entry, the asset configuration and the pending read.
    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    // Main (0), other (1: physics and cloth files) and graphics (2) bytes of every entry's model;
    // graphics adds the binder's textures.
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    zk_uint32 GetMainMemorySize() const override { return GetMemorySize(0); }

    // Replaces the entries with the binder's: one per model stem, in stem order (case-sensitive).
    // False, with nothing held, when the bytes are not a binder; a textures-only binder succeeds
    // with no entries.
    bool Interpret(const void* data, zk_uint32 size, Flver::FlverResourceFactory* factory);

    // The model data of the first entry whose name equals name ignoring case; null when none.
    AppFlverModelData* Find(const zk_wchar* name) const;
    // The physics data of that entry; null when none.
    HavokPhysicsData* FindPhysics(const zk_wchar* name) const;
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_entries.size()); }
    const Entry& GetEntry(zk_int32 i) const { return m_entries[static_cast<zk_size_t>(i)]; }
    // The textures of every ".tpf" of the binder, which its models' materials find through the
    // map-object factory; null before a read.
    const TextureContainer* GetTextures() const { return m_textures; }
    // The last ".acb" of the binder; null when it had none that loaded.
    const AssetConfigData* GetAssetConfig() const { return m_hasAssetConfig ? &m_assetConfig : nullptr; }

    // The requesting area's map id (-1 until set): map-object GI textures resolve in its folder.
    void SetMapId(zk_int32 mapId) { m_mapId = mapId; }
    zk_int32 GetMapId() const { return m_mapId; }

    // The stem an entry name gives and whether the entry names a model part ("" when it does not):
    // the file-name part without extension and without the suffix its role names.
    static std::u16string StemOf(std::u16string_view entryName, const zk_wchar* resourceName);

private:
    void FreeEntries();

    ZKTX::ZKWString m_secondName;
    std::vector<Entry> m_entries;
    TextureContainer* m_textures = nullptr;
    AssetConfigData m_assetConfig;
    bool m_hasAssetConfig = false;
    zk_int32 m_mapId = -1;
};
