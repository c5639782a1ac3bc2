// The Sfx system's resources by numeric id: three id tables of 19 buckets (models, effects,
// textures) that the binders' resource objects enter and leave as they take and drop their
// payloads, and the shader programs by name through the Sfx resource manager. The tables hold the
// resource objects uncounted. It also answers the effect library's adapter with the effect of an
// id. Main thread only; look-ups are O(bucket length).
#pragma once

#include <map>
#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/Resource/SfxFxResHashTable.h"

namespace FFX {
class FXObjectType;
}
namespace ZKGR {
class ZKShader;
class ZKTexture2D;
}  // namespace ZKGR
namespace Flver {
class FlverModelData;
}
class ResourceObject;
class SfxEffectData;
class SfxResourceManager;
class SfxSystem;

// The id of a resource name: the decimal number from the name's second character on (the first is
// a kind letter), with leading blanks and one sign accepted, read up to the first non-digit; 0 for
// a name without digits there, a null name and a name of one character.
zk_int32 ResourceIdFromName(const zk_wchar* name);

class SfxFxResourceManager : public SfxFxResourceLookup {
public:
    static constexpr zk_uint32 kBucketCount = 19;
    // Makes the definition of an effect id that no loaded binder holds, or null. Unset (as in the
    // running game), such an id has no effect; a test whose effects come from no binder sets one.
    using UnheldEffectMaker = std::unique_ptr<FFX::FXObjectType> (*)(zk_int32 id);

    explicit SfxFxResourceManager(ZKKR::ZKAllocator* allocator)
        : m_allocator(allocator),
          m_models(allocator, kBucketCount),
          m_effects(allocator, kBucketCount),
          m_textures(allocator, kBucketCount) {}
    SfxFxResourceManager(const SfxFxResourceManager&) = delete;
    SfxFxResourceManager& operator=(const SfxFxResourceManager&) = delete;
    ~SfxFxResourceManager() override;

    // Process-wide, read at each look-up; null unsets it. Main thread only.
    static void SetUnheldEffectMaker(UnheldEffectMaker maker);
    static UnheldEffectMaker GetUnheldEffectMaker();

    // Keeps both and resets the three tables; false when a bucket array cannot be allocated.
    bool Initialize(SfxSystem* system, SfxResourceManager* resources);
    // Empties the three tables and forgets both.
    void Clear();

    // Called by the resource objects as they take and drop their payloads. Nothing happens for an
    // id of 0 or less; textures whose name has '_' as its eighth character are found by name only.
    // AddEffect first tells the system (its pointer hook) the id; RemoveEffect first has the
    // system remove the id's effect entry. Each Remove takes the resource's own entry, so another
    // resource of the same id stays found.
    void AddModel(ResourceObject* resource);
    void RemoveModel(ResourceObject* resource);
    void AddEffect(ResourceObject* resource);
    void RemoveEffect(ResourceObject* resource);
    void AddTexture(ResourceObject* resource);
    void RemoveTexture(ResourceObject* resource);

    // The payload of the id's resource (the most recently registered), or null.
    Flver::FlverModelData* FindModel(zk_int32 id) const;
    SfxEffectData* FindEffect(zk_int32 id) const;
    // Null also when the texture is not a plain 2D texture.
    ZKGR::ZKTexture2D* FindTexture(zk_int32 id) const;
    // The program of the shader resource of that name ("SfxLine_vpo"), or null.
    ZKGR::ZKShader* FindShader(const zk_wchar* name) const;

    // The adapter's question: the loaded effect of the id; for an id no binder holds, the
    // unheld-effect maker's definition (kept until the manager goes, since instances and the
    // library's caches point at it), or null when no maker is set.
    FFX::FXCreatableEffect* FindResource(zk_int32 id) override;

    SfxSystem* GetSystem() const { return m_system; }
    SfxResourceManager* GetResources() const { return m_resources; }
    const SfxFxResHashTable& GetModelTable() const { return m_models; }
    const SfxFxResHashTable& GetEffectTable() const { return m_effects; }
    const SfxFxResHashTable& GetTextureTable() const { return m_textures; }

private:
    ZKKR::ZKAllocator* m_allocator;
    SfxSystem* m_system = nullptr;
    SfxResourceManager* m_resources = nullptr;
    SfxFxResHashTable m_models;
    SfxFxResHashTable m_effects;
    SfxFxResHashTable m_textures;
    std::map<zk_int32, std::unique_ptr<FFX::FXObjectType>> m_unheld;
};
