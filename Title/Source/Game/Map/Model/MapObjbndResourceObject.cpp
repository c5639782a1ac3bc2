/*
 * Turns the bytes of one map object binder into named models with their physics data, plus the
 * textures and asset configuration they share. Reading runs in two passes: the first walks the
 * binder's entries, loads textures and configuration and gathers the distinct model stems; the
 * second builds one model per stem from the same bytes. The first has to finish before the second
 * starts, since a model may need textures or configuration stored after its own files. The object
 * owns what it has read, and one freeing routine serves a new read, a release and the destructor.
 */
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"

#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Map/Model/MapObjFlverResourceFactory.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

namespace MapObjbndResourceObjectDetail {

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
    // The size test comes first because the subtraction is unsigned: a text shorter than the
    // suffix would wrap it to a huge offset.
    return text.size() >= suffix.size() && AppModelEqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && AppModelEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The name after its last folder separator (the whole name when it has none).
std::u16string_view FilePart(std::u16string_view name) {
    const zk_size_t cut = name.find_last_of(u"/\\");
    return cut == std::u16string_view::npos ? name : name.substr(cut + 1);
}

// tail must not exceed the text's length; the callers have matched a suffix of that length first.
std::u16string_view Cut(std::u16string_view text, zk_size_t tail) { return text.substr(0, text.size() - tail); }

// Reads the entry at the cursor whole; false for an entry whose bytes cannot be delivered.
bool ReadWhole(BinderMemoryReader& reader, std::vector<zk_uint8>& out) {
    const zk_uint32 size = reader.GetReadableEntrySize();
    if (size == 0) return false;
    // The caller reuses one buffer for several entries, so it is sized to this entry exactly and a
    // short read counts as a failure.
    out.resize(size);
    return reader.ReadEntryInto(out.data(), size) == size;
}

// The entry's name at the cursor, bounded; false for a missing or over-long one.
bool EntryName(BinderMemoryReader& reader, std::u16string& out) {
    ZKTX::ZKWString name;
    reader.GetEntryName(name);
    if (name.size() == 0 || name.size() > MapObjbndResourceObject::kMaxEntryNameLength) return false;
    out.assign(name.data(), name.size());
    return true;
}

}  // namespace MapObjbndResourceObjectDetail

MapObjbndResourceObject::MapObjbndResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* heap)
    : FileResourceObject(path, nullptr, heap), m_secondName(name != nullptr ? name : u"") {}

MapObjbndResourceObject::~MapObjbndResourceObject() { FreeEntries(); }

std::u16string MapObjbndResourceObject::StemOf(std::u16string_view entryName, const zk_wchar* resourceName) {
    using namespace MapObjbndResourceObjectDetail;
    const std::u16string_view file = FilePart(entryName);
    const zk_size_t dot = file.find_last_of(u'.');
    if (dot == std::u16string_view::npos) return {};
    const std::u16string_view base = file.substr(0, dot);
    const std::u16string_view ext = file.substr(dot);
    std::u16string stem;
    if (AppModelEqualsNoCase(ext, u".flv")) {
        stem = EndsWithNoCase(base, u"_s") ? Cut(base, 2) : base;
    } else if (AppModelEqualsNoCase(ext, u".hkx")) {
        // Tested before the skeleton prefix, so "skeleton_h.hkx" gives "skeleton" and not a name
        // built from the resource.
        if (EndsWithNoCase(base, u"_h")) {
            stem = Cut(base, 2);
        } else if (StartsWithNoCase(base, u"skeleton")) {
            // The skeleton belongs to the object itself, or to the variant its name continues with.
            stem = resourceName != nullptr ? resourceName : u"";
            stem += base.substr(8);
        } else if (EndsWithNoCase(base, u"_cloth")) {
            stem = Cut(base, 6);
        }
    } else if (AppModelEqualsNoCase(ext, u".clm")) {
        if (EndsWithNoCase(base, u"_cloth")) stem = Cut(base, 6);
    }
    // The stem names the model's files inside this binder: one that could reach outside is refused.
    if (!stem.empty() && !AppFlverModelData::IsPlainModelName(stem)) stem.clear();
    return stem;
}

bool MapObjbndResourceObject::Interpret(const void* data, zk_uint32 size, Flver::FlverResourceFactory* factory) {
    using namespace MapObjbndResourceObjectDetail;
    // The old contents go before any check, so a failed read leaves the object empty instead of
    // holding the previous binder.
    FreeEntries();
    if (data == nullptr || size == 0) return false;
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(data, size)) return false;

    // FreeEntries picks its heap by the same rule; the two must stay alike so that memory returns
    // to the heap it came from.
    ZKKR::ZKAllocator* heap = GetFileDataAllocator() != nullptr ? GetFileDataAllocator() : GetSystemHeapAllocator();
    m_textures = new (heap) TextureContainer(heap);
    // Every entry is named and bounded by the reader; a bad one is skipped, the rest still read.
    std::map<std::u16string, bool> stems;
    std::u16string name;
    std::vector<zk_uint8> bytes;
    const zk_uint32 count = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!reader.SeekEntry(i) || !EntryName(reader, name)) continue;
        if (EndsWithNoCase(name, u".tpf")) {
            if (m_textures != nullptr) m_textures->LoadEntry(reader, i);
            continue;
        }
        if (EndsWithNoCase(name, u".acb")) {
            // Loaded into a separate object so that a damaged entry cannot spoil a configuration
            // read earlier.
            AssetConfigData fresh;
            if (ReadWhole(reader, bytes) && fresh.Load(bytes.data(), bytes.size())) {
                m_assetConfig = std::move(fresh);
                m_hasAssetConfig = true;
            }
            continue;
        }
        std::u16string stem = StemOf(name, GetSecondName());
        // The map drops repeats: "o1.flv", "o1_s.flv" and "o1_h.hkx" add a single stem, so the
        // model is built once.
        if (!stem.empty()) stems.emplace(std::move(stem), true);
    }
    reader.Close();

    // The models' materials look their textures up in the binder's container while they are built.
    auto* mapFactory = dynamic_cast<MapObjFlverResourceFactory*>(factory);
    // A null factory, or one of another type, makes the cast give null; the models are then built
    // without the container being lent.
    AppFlverResourceFactory* lender = mapFactory != nullptr ? mapFactory->GetWrapped() : nullptr;
    // Paired with the removal after the loop. An early return in between would leave the lender
    // holding a container that FreeEntries later deletes.
    if (lender != nullptr && m_textures != nullptr) lender->PushTextureContainer(m_textures);
    m_entries.reserve(stems.size());
    for (const auto& stem : stems) {
        Entry entry;
        entry.name = stem.first;
        AppFlverModelData* model = new (heap) AppFlverModelData(heap);
        if (model != nullptr && model->Load(stem.first.c_str(), factory, data, size, nullptr,
                                            m_hasAssetConfig ? &m_assetConfig : nullptr)) {
            entry.model = model;
            // The bodies of the object are read from the stem's physics file; one that does not
            // load leaves the object without bodies.
            const AppModelOptionalFile& file = model->GetOptionalFile(AppFlverModelData::kPhysics);
            HavokPhysicsData* physics = file.IsPresent() ? new (heap) HavokPhysicsData(heap) : nullptr;
            if (physics != nullptr) {
                // The reference is taken before loading: on success the entry keeps it, on failure
                // the Unref below gives it back.
                physics->AddRef();
                // Load takes a 32-bit size, so a larger file would be cut by the cast and is
                // treated as one that does not load.
                if (file.bytes.size() <= 0xFFFFFFFFu &&
                    physics->Load(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size())))
                    entry.physics = physics;
                else
                    physics->Unref();
            }
        } else {
            // An object whose model does not build keeps its name, so a look-up finds no model.
            ZKKR::DeleteObject(model, heap);
        }
        m_entries.push_back(std::move(entry));
    }
    if (lender != nullptr && m_textures != nullptr) lender->RemoveTextureContainer(m_textures);
    return true;
}

bool MapObjbndResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size < 1) return false;
    auto* manager = dynamic_cast<AppResourceManagerBase*>(GetManager());
    if (manager == nullptr || manager->GetFlverResourceFactory() == nullptr) return false;
    // The factory lives on the stack for this one read and takes the map id as it stands now, so
    // SetMapId has to be called before the file arrives.
    MapObjFlverResourceFactory factory(m_mapId, manager->GetFlverResourceFactory(), manager->IsHighQuality());
    // The file arrives on a loader thread, and building makes device buffers a drawn frame may hold.
    InstalledDrawSystemLock lock;
    return Interpret(data, size, &factory);
}

// Leaves the object as before a read, so it may run again on an empty one. Physics data only loses
// the entry's reference, while models are deleted outright, which ends every pointer handed out by
// Find. Models go before the textures their materials were built with.
void MapObjbndResourceObject::FreeEntries() {
    ZKKR::ZKAllocator* heap = GetFileDataAllocator() != nullptr ? GetFileDataAllocator() : GetSystemHeapAllocator();
    for (Entry& entry : m_entries) {
        ZKUT::DropRef(entry.physics);
        ZKKR::DeleteObject(entry.model, heap);
    }
    m_entries.clear();
    m_entries.shrink_to_fit();
    ZKKR::DeleteObject(m_textures, heap);
    m_textures = nullptr;
    m_assetConfig.Reset();
    m_hasAssetConfig = false;
}

void MapObjbndResourceObject::ReleaseData() {
    FreeEntries();
    FileResourceObject::ReleaseData();
}

zk_uint32 MapObjbndResourceObject::GetMemorySize(zk_int32 kind) const {
    zk_uint64 total = 0;
    for (const Entry& entry : m_entries) {
        if (entry.model == nullptr) continue;
        if (kind == kResourceMemoryMain) total += entry.model->GetMemorySize();
        else if (kind == kResourceMemoryOther) total += entry.model->GetPhysicsSize();
        else if (kind == kResourceMemoryGraphics) total += entry.model->GetGpuSize();
    }
    if (kind == kResourceMemoryMain && m_hasAssetConfig) total += m_assetConfig.GetDataSize();
    if (kind == kResourceMemoryGraphics && m_textures != nullptr) total += m_textures->GetMemorySize();
    // Summed in 64 bits and capped: two models of 3 GB each report 0xFFFFFFFF instead of a wrapped
    // 2 GB.
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<zk_uint32>(total);
}

// Null means either no such entry or an entry whose model did not build. Stems that differ only in
// case are separate entries with capitals sorted first, so of "O1" and "o1" the look-up gives
// "O1".
AppFlverModelData* MapObjbndResourceObject::Find(const zk_wchar* name) const {
    if (name == nullptr) return nullptr;
    for (const Entry& entry : m_entries)
        if (AppModelEqualsNoCase(entry.name, name)) return entry.model;
    return nullptr;
}

// The pointer is borrowed: no reference is added, so a caller that keeps it past the next read or
// release needs its own.
HavokPhysicsData* MapObjbndResourceObject::FindPhysics(const zk_wchar* name) const {
    if (name == nullptr) return nullptr;
    for (const Entry& entry : m_entries)
        if (AppModelEqualsNoCase(entry.name, name)) return entry.physics;
    return nullptr;
}
