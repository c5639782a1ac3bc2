/*
 * Loads one model's files from an in-memory binder and turns them into built models, textures,
 * animations, raw optional files and draw settings. Load works in a fixed order: textures first,
 * then animations, then the FLVER files whose materials look those textures up through the
 * factory, then the optional files, and last the draw settings, which are layered from several
 * sources. InitFromModels skips the binder and takes references on models built elsewhere, but
 * fills the settings by similar rules. Both start with Release, so a refused or failed call leaves
 * the object empty rather than half changed.
 */
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/Animation/File/AniFileContainer.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainerList.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

// The order must match the OptionalFile enum, because Load uses the same index for the suffix and
// for m_optional. For a model named c1000, index 0 gives c1000_h.hkx and fills the kPhysics slot.
const char16_t* const AppFlverModelData::kOptionalSuffixes[kOptionalFileCount] = {
    u"_h.hkx", u"_Ragdoll.hkx", u".flvpwv", u".weppwv", u"_h.hkxpwv", u"_ragdoll.hkxpwv", u"_cloth.hkx", u"_cloth.clm"};

AppFlverModelData::AppFlverModelData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

AppFlverModelData::~AppFlverModelData() { Release(); }

// Two dots are refused anywhere in the name, not only as a path step: "a..b" fails just as "../a"
// does, while "a.b" passes. The colon covers drive prefixes such as "c:a".
bool AppFlverModelData::IsPlainModelName(std::u16string_view name) {
    if (name.empty() || name.find_first_of(u"/\\:") != std::u16string_view::npos) return false;
    return name.find(u"..") == std::u16string_view::npos;
}

namespace AppFlverModelDataDetail {

// Objects must be deleted with the heap they were made with, so LoadAnimations, Load and Release
// all ask here instead of using m_allocator, which may be null.
ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : GetSystemHeapAllocator();
}

}  // namespace AppFlverModelDataDetail

// Ownership moves to the list one container at a time, and the two failure branches follow that: a
// container the list has not accepted is deleted separately, an accepted one goes with the list.
// Mixing the two up would delete a container twice or leak it. On failure m_animations stays null
// and Load carries on without animations.
void AppFlverModelData::LoadAnimations(BinderMemoryReader& reader, const void* bytes, zk_uint32 size) {
    ZKKR::ZKAllocator* heap = AppFlverModelDataDetail::HeapOf(m_allocator);
    AniFileContainer* ani = new (heap) AniFileContainer(heap);
    HavokSkeletalAnimationContainer* havok = new (heap) HavokSkeletalAnimationContainer(heap);
    MdlSkeletalAnimationContainerList* list = new (heap) MdlSkeletalAnimationContainerList(heap);
    if (ani == nullptr || havok == nullptr || list == nullptr || !list->AddContainer(ani)) {
        ZKKR::DeleteObject(list, heap);
        ZKKR::DeleteObject(havok, heap);
        ZKKR::DeleteObject(ani, heap);
        return;
    }
    if (!list->AddContainer(havok)) {
        ZKKR::DeleteObject(list, heap);  // the list owns the ANI container by now
        ZKKR::DeleteObject(havok, heap);
        return;
    }
    // The ANI files' root bones are turned half round the y axis into the model's frame.
    ani->SetRootCorrection(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    ani->Load(reader);
    havok->Load(bytes, size, nullptr);
    m_animations = list;
}

// Leaves m_highQualityTextures and m_useCount as they are. The flag is set before Load, and Load
// calls Release first, so clearing it here would lose the caller's choice. The model link table is
// reset before the bytes it was set from are cleared.
void AppFlverModelData::Release() {
    // In reverse order of loading: the models, whose materials may use the textures, go first.
    for (Flver::FlverModelData*& flver : m_flver) ZKUT::DropRef(flver);
    ZKKR::ZKAllocator* heap = AppFlverModelDataDetail::HeapOf(m_allocator);
    ZKKR::DeleteObject(m_animations, heap);
    m_animations = nullptr;
    ZKKR::DeleteObject(m_textures, heap);
    m_textures = nullptr;
    for (AppModelOptionalFile& file : m_optional) file.bytes.clear();
    m_modelLink.Reset();
    m_modelLinkBytes.clear();
    m_assetConfig.Reset();
    m_hasAssetConfig = false;
    m_name.clear();
    m_drawSettings = ModelDrawSettings();
}

// Takes no shared asset configuration, so after a reload the settings come from the binder's own
// files and the LOD rows. The old contents are gone even when the new load fails.
bool AppFlverModelData::Reload(const char16_t* name, Flver::FlverResourceFactory* factory, const void* bytes,
                               zk_size_t size, const ModelLinkLodTable* lodTable) {
    Release();
    return Load(name, factory, bytes, size, lodTable);
}

// Only the first entry whose file name matches counts: when it is empty or cannot be read in full,
// the search ends with false and out is left empty, even if a later entry has the same name. An
// entry stored as "a/b/c1000.flv" is matched by "c1000.flv".
bool AppFlverModelData::ReadEntry(BinderMemoryReader& reader, const std::u16string& fileName,
                                  std::vector<zk_uint8>& out) {
    out.clear();
    // Entry names carry folders; the model's files are matched by their file-name part only, so
    // a name built from data never reaches outside this binder.
    ZKTX::ZKWString entryName;
    for (zk_uint32 i = 0; i < reader.GetEntryCount(); ++i) {
        if (!reader.SeekEntry(i)) continue;
        entryName = ZKTX::ZKWString();
        reader.GetEntryName(entryName);
        const std::u16string_view full(entryName.data(), entryName.size());
        const zk_size_t cut = full.find_last_of(u"/\\");
        const std::u16string_view part = cut == std::u16string_view::npos ? full : full.substr(cut + 1);
        if (!AppModelEqualsNoCase(part, fileName)) continue;
        const zk_uint32 readable = reader.GetReadableEntrySize();
        if (readable == 0) return false;
        out.resize(readable);
        if (reader.ReadEntryInto(out.data(), readable) != readable) {
            out.clear();
            return false;
        }
        return true;
    }
    return false;
}

// Returns a model with one reference held for the caller, or null when the entry is missing,
// memory runs out or the load fails. The last case relies on DropRef taking the pointer by
// reference and leaving it null. The file image is a local buffer that is gone after the return.
Flver::FlverModelData* AppFlverModelData::BuildFlver(BinderMemoryReader& reader, const std::u16string& fileName,
                                                     Flver::FlverResourceFactory* factory) {
    std::vector<zk_uint8> image;
    if (!ReadEntry(reader, fileName, image)) return nullptr;
    ZKKR::ZKAllocator* heap = m_allocator != nullptr ? m_allocator : GetSystemHeapAllocator();
    Flver::FlverModelData* flver = new (heap) Flver::FlverModelData(heap);
    if (flver == nullptr) return nullptr;
    flver->AddRef();
    if (!flver->Load(image.data(), image.size(), factory)) ZKUT::DropRef(flver);
    return flver;
}

// Once the binder is open, only a main model that is missing or cannot be built fails the load;
// textures, animations, the "_s" model and the side files may all be absent. Release runs before
// name is read, so name must not point into this object's own m_name.
bool AppFlverModelData::Load(const char16_t* name, Flver::FlverResourceFactory* factory, const void* bytes,
                             zk_size_t size, const ModelLinkLodTable* lodTable, const AssetConfigData* sharedConfig) {
    Release();
    // The binder takes a 32-bit size, so a larger one is refused rather than cut: 0x100000010
    // would otherwise open as 16 bytes.
    if (name == nullptr || !IsPlainModelName(name) || bytes == nullptr || size == 0 || size > 0xFFFFFFFFu)
        return false;
    const std::u16string modelName(name);
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(bytes, static_cast<zk_uint32>(size))) return false;

    ZKKR::ZKAllocator* heap = AppFlverModelDataDetail::HeapOf(m_allocator);
    m_textures = new (heap) TextureContainer(heap);
    if (m_textures != nullptr) {
        m_textures->SetStripPrefix(m_highQualityTextures);
        m_textures->LoadFromBinder(reader);
        // Materials naming a texture the binder lacks fall back to the draw system's grey one.
        AppFlverResourceFactory::AddDrawSystemTexture(m_textures, u"dummy128", 2);
    }
    LoadAnimations(reader, bytes, static_cast<zk_uint32>(size));

    // The application factory resolves the materials' textures in this model's container first,
    // and holds the level-of-detail rows when the caller names none.
    auto* appFactory = dynamic_cast<AppFlverResourceFactory*>(factory);
    if (lodTable == nullptr && appFactory != nullptr) lodTable = appFactory->GetLodParams();
    if (appFactory != nullptr) appFactory->PushTextureContainer(m_textures);
    m_flver[0] = BuildFlver(reader, modelName + u".flv", factory);
    if (m_flver[0] != nullptr) m_flver[1] = BuildFlver(reader, modelName + u"_s.flv", factory);
    // Done before the failure check below, because Release deletes the container and the factory
    // must not be left holding a pointer to it.
    if (appFactory != nullptr) appFactory->RemoveTextureContainer(m_textures);
    if (m_flver[0] == nullptr) {
        Release();
        return false;
    }
    m_name = modelName;

    for (zk_int32 i = 0; i < kOptionalFileCount; ++i) ReadEntry(reader, modelName + kOptionalSuffixes[i], m_optional[i].bytes);
    // Cloth and its mapping are used only together.
    if (!m_optional[kCloth].IsPresent() || !m_optional[kClothMapping].IsPresent()) {
        m_optional[kCloth].bytes.clear();
        m_optional[kClothMapping].bytes.clear();
    }

    const std::u16string sib = modelName + u".sib";
    // Settings are layered, and the order decides who has the last word: the model link record,
    // then the asset configuration entry, and the computed distances at the end. The link bytes
    // are kept in a member because the table set from them lives on after Load.
    if (ReadEntry(reader, modelName + u"_m.mlb", m_modelLinkBytes) &&
        m_modelLink.SetData(m_modelLinkBytes.data(), m_modelLinkBytes.size(), false)) {
        const ModelLinkHolder::Entry entry = m_modelLink.FindEntry(sib);
        if (entry) ModelDrawSettingsRules::ApplyModelLinkRecord(m_drawSettings, m_modelLink.GetSettings(entry), lodTable);
    }
    const AssetConfigData* config = sharedConfig;
    std::vector<zk_uint8> acb;
    if (config == nullptr && ReadEntry(reader, modelName + u".acb", acb) && !acb.empty() &&
        m_assetConfig.Load(acb.data(), acb.size())) {
        m_hasAssetConfig = true;
        config = &m_assetConfig;
    }
    if (config != nullptr) {
        const AssetConfigData::Entry* entry = config->FindEntry(sib);
        if (entry != nullptr) ModelDrawSettingsRules::ApplyAssetConfigEntry(m_drawSettings, *entry, lodTable);
    }
    // The LOD row is used only when there is no configuration at all. A configuration without this
    // model's .sib entry still shuts the row out.
    if (config == nullptr && lodTable != nullptr) {
        const ModelLinkLodRow* row = lodTable->Find(ModelDrawSettingsRules::LodRowIdForName(modelName));
        if (row != nullptr) ModelDrawSettingsRules::ApplyLodRow(m_drawSettings, *row);
    }

    const Flver::FlverModelData& main = *m_flver[0];
    const Vector4& lo = main.GetBoundsMin();
    const Vector4& hi = main.GetBoundsMax();
    // The longest edge of the bounds: a box from (-1, 0, -1) to (1, 3, 1) has edges 2, 3 and 2, so
    // extent is 3.
    const zk_float32 extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    ModelDrawSettingsRules::ApplyComputedDistances(m_drawSettings, extent, main.GetMeshes().count != 0);
    return true;
}

// The references taken here are dropped by Release, just like those of models that Load builds, so
// the caller keeps its own. Textures, animations and optional files stay empty. As in Load, a
// given configuration shuts out the LOD row even when it has no entry for the name.
bool AppFlverModelData::InitFromModels(const char16_t* name, Flver::FlverModelData* main,
                                       Flver::FlverModelData* simplified, const AssetConfigData* assetConfig,
                                       const ModelLinkLodTable* lodTable) {
    Release();
    if (name == nullptr || !IsPlainModelName(name) || main == nullptr) return false;
    m_name = name;
    main->AddRef();
    m_flver[0] = main;
    if (simplified != nullptr) {
        simplified->AddRef();
        m_flver[1] = simplified;
    }
    const AssetConfigData::Entry* entry = assetConfig != nullptr ? assetConfig->FindEntry(m_name + u".sib") : nullptr;
    if (entry != nullptr) {
        ModelDrawSettingsRules::ApplyAssetConfigEntry(m_drawSettings, *entry, lodTable);
    } else if (assetConfig == nullptr && lodTable != nullptr) {
        const ModelLinkLodRow* row = lodTable->Find(ModelDrawSettingsRules::LodRowIdForName(m_name));
        if (row != nullptr) ModelDrawSettingsRules::ApplyLodRow(m_drawSettings, *row);
    }
    const Vector4& lo = main->GetBoundsMin();
    const Vector4& hi = main->GetBoundsMax();
    const zk_float32 extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    ModelDrawSettingsRules::ApplyComputedDistances(m_drawSettings, extent, main->GetMeshes().count != 0);
    return true;
}

namespace AppFlverModelDataDetail {

// Sizes add up in 64 bits and report at most the 32-bit range.
zk_uint32 Clamp32(zk_uint64 total) { return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<zk_uint32>(total); }

}  // namespace AppFlverModelDataDetail

// The model link bytes are not part of this figure, and the physics files are left to
// GetPhysicsSize, so no optional file is counted twice. A total of 0x100000000 is reported as
// 0xFFFFFFFF, where a plain cast would give 0.
zk_uint32 AppFlverModelData::GetMemorySize() const {
    zk_uint64 total = 0;
    for (const Flver::FlverModelData* flver : m_flver)
        if (flver != nullptr) total += flver->GetMainMemorySize();
    for (OptionalFile tuning : {kModelTuning, kWeaponTuning, kPhysicsTuning, kRagdollTuning})
        total += m_optional[tuning].bytes.size();
    if (m_hasAssetConfig) total += m_assetConfig.GetDataSize();
    return AppFlverModelDataDetail::Clamp32(total);
}

zk_uint32 AppFlverModelData::GetGpuSize() const {
    zk_uint64 total = 0;
    for (const Flver::FlverModelData* flver : m_flver)
        if (flver != nullptr) total += flver->GetGraphicsMemorySize();
    if (m_textures != nullptr) total += m_textures->GetMemorySize();
    return AppFlverModelDataDetail::Clamp32(total);
}

zk_uint32 AppFlverModelData::GetPhysicsSize() const {
    zk_uint64 total = 0;
    for (OptionalFile file : {kPhysics, kRagdoll, kCloth, kClothMapping}) total += m_optional[file].bytes.size();
    return AppFlverModelDataDetail::Clamp32(total);
}
