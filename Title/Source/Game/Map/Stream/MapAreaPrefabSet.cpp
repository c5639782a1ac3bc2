/*
 * Gathers the prefab names of one map area and drives their files from request to parsed data.
 * Collect builds the entry array from the layout's flagged models and the resident names; Update
 * then moves one state per call, and the entries carry the file and data between steps. RequestAll
 * fills the files, AllFinished polls them, BuildAll turns the loaded ones into data and ReleaseAll
 * drops both, while the names stay until Clear. Entry count and wish share m_countAndWish, so code
 * that changes one must preserve the other. Collect has to run before the wish can load anything.
 */
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"

namespace MapAreaPrefabSetDetail {

const zk_wchar* const kResidentNames[MapAreaPrefabSet::kResidentCount] = {
    u"o10_2030", u"o85_0640", u"o85_0660", u"o85_0680", u"o85_0600", u"o85_0620", u"o85_1000",
    u"o85_1010", u"o85_0900", u"o85_0910", u"o85_0920", u"o85_9000", u"o85_0500", u"o85_1100",
    u"o85_1900", u"o85_0300", u"o85_0400", u"o85_0800", u"o85_1800", u"o85_1810", u"o85_0720",
    u"o85_0200", u"o85_0120", u"o85_0204", u"o85_1920",
};

const zk_wchar kPathPrefix[] = u"obj:/PrefabEditor/";
const zk_wchar kPathSuffix[] = u".pfbbin";
// The longest accepted name fits: 18 prefix characters + 64 + 7 suffix characters + the terminator
// = 90.
constexpr zk_int32 kPathCapacity = 96;
// The entry count shares 16 bits with the wish.
constexpr zk_int32 kMaxEntries = 0x7FFF;

// Shared by every set in the process; read when Collect runs, so a change affects later
// collections.
MapAreaPrefabSet::GdTableQuery g_gdTableQuery = nullptr;

zk_int32 Length(const zk_wchar* text) {
    zk_int32 n = 0;
    while (text[n] != 0) ++n;
    return n;
}

zk_wchar FoldCase(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

// Both texts must be non-null. When one ends first, its 0 differs from the other's character and
// the loop stops there, so neither is read past its terminator.
bool EqualsNoCase(const zk_wchar* a, const zk_wchar* b) {
    for (zk_int32 i = 0;; ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
        if (a[i] == 0) return true;
    }
}

// Appends text at out[at], bounded by the capacity; false when it does not fit.
bool Put(zk_wchar* out, zk_int32& at, const zk_wchar* text) {
    for (zk_int32 i = 0; text[i] != 0; ++i) {
        // Keeps one element free for the terminator. On false the text is partly written and not
        // terminated, so the caller must drop the path.
        if (at + 1 >= kPathCapacity) return false;
        out[at++] = text[i];
    }
    out[at] = 0;
    return true;
}

// Gives an empty table while there is no game world or no map manager.
ParamTable GameGdTable() {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetParams().GetTable(MapParamContainer::kMapObjectGDParam) : ParamTable();
}

// The model's GD row (its id's, else row 0) has the prefab flag.
bool HasPrefabFlag(const ParamTable& table, zk_int32 modelId) {
    const void* row = table.FindRow(static_cast<zk_uint32>(modelId));
    if (row == nullptr) row = table.FindRow(0);
    // The flag sits at offset 9, so a row with fewer than 10 bytes left counts as not flagged
    // instead of being read past its end.
    if (row == nullptr || table.BytesFrom(row) <= MapAreaPrefabSet::kPrefabFlagOffset) return false;
    return (static_cast<const zk_uint8*>(row)[MapAreaPrefabSet::kPrefabFlagOffset] & MapAreaPrefabSet::kPrefabFlag) != 0;
}

}  // namespace MapAreaPrefabSetDetail

const zk_wchar* MapAreaPrefabSet::GetResidentName(zk_int32 index) {
    return index >= 0 && index < kResidentCount ? MapAreaPrefabSetDetail::kResidentNames[index] : nullptr;
}

bool MapAreaPrefabSet::IsSafeName(const zk_wchar* name) {
    if (name == nullptr || name[0] == 0) return false;
    for (zk_int32 i = 0; name[i] != 0; ++i) {
        // Index 64 is reached with a character still there only when the name has at least 65, so
        // 64 passes and 65 fails.
        if (i >= kMaxNameLength) return false;
        const zk_wchar c = name[i];
        if (c == u'/' || c == u'\\' || c == u':') return false;
        // Reading name[i + 1] stays inside the text: name[i] is not 0, so the next element is at
        // worst the terminator. "a.b" passes, "a..b" does not.
        if (c == u'.' && name[i + 1] == u'.') return false;
    }
    return true;
}

void MapAreaPrefabSet::SetGdTableQuery(GdTableQuery query) { MapAreaPrefabSetDetail::g_gdTableQuery = query; }

MapAreaPrefabSet::MapAreaPrefabSet(ZKKR::ZKAllocator* allocator, AppResourceManagerBase* resources)
    : m_allocator(allocator), m_resources(resources) {}

MapAreaPrefabSet* MapAreaPrefabSet::Create(ZKKR::ZKAllocator* allocator, AppResourceManagerBase* resources) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(MapAreaPrefabSet), alignof(MapAreaPrefabSet));
    return block != nullptr ? new (block) MapAreaPrefabSet(allocator, resources) : nullptr;
}

// For sets made by Create. The allocator is copied out first because the member may not be read
// once the destructor has run.
void MapAreaPrefabSet::DeleteSelf() {
    ZKKR::ZKAllocator* from = m_allocator;
    this->~MapAreaPrefabSet();
    from->Free(this);
}

MapAreaPrefabSet::~MapAreaPrefabSet() { Clear(); }

bool MapAreaPrefabSet::Collect(MapAreaLayout* layout) {
    using namespace MapAreaPrefabSetDetail;
    Clear();
    m_layout = layout;
    const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
    const zk_int32 models = msb != nullptr ? msb->GetEntryCount(kMsbModels) : 0;
    // The table is looked up just when there are models to test against it.
    const ParamTable table = models > 0 ? (g_gdTableQuery != nullptr ? g_gdTableQuery() : GameGdTable()) : ParamTable();

    // Named object models whose row carries the prefab flag, by their index in the layout.
    zk_int32 count = kResidentCount;
    zk_wchar name[kMaxNameLength + 1];
    // First pass: counts what the second pass will append, so the array can be allocated once.
    // Both loops must use the same conditions. With 3 flagged models the count is 25 + 3 = 28.
    for (zk_int32 i = 0; i < models; ++i) {
        const MsbModelEntry model = msb->GetModel(i);
        if (model.GetModelType() != 1 || !model.CopyName(name, kMaxNameLength + 1) || name[0] == 0) continue;
        if (HasPrefabFlag(table, model.GetObjectModelNumber())) ++count;
    }
    if (count > kMaxEntries) count = kMaxEntries;
    void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(sizeof(Entry) * count, alignof(Entry)) : nullptr;
    // Without memory the set stays empty but usable: the count is 0 after Clear, and Update passes
    // through its states with nothing to load.
    if (block == nullptr) return true;
    m_entries = static_cast<Entry*>(block);
    // The block is raw storage, so each slot is constructed before use; m_capacity records how
    // many Clear must destroy.
    for (zk_int32 i = 0; i < count; ++i) new (&m_entries[i]) Entry();
    m_capacity = count;

    // Names are not compared with each other: a model that shares a resident's name gives two
    // entries, and Find answers with the earlier one.
    for (zk_int32 i = 0; i < models; ++i) {
        const MsbModelEntry model = msb->GetModel(i);
        if (model.GetModelType() != 1 || !model.CopyName(name, kMaxNameLength + 1) || name[0] == 0) continue;
        if (HasPrefabFlag(table, model.GetObjectModelNumber())) Append(name);
    }
    for (const zk_wchar* resident : kResidentNames) Append(resident);
    return true;
}

// Refused names and failed copies take no slot, so entries stay contiguous and their count may end
// below m_capacity.
void MapAreaPrefabSet::Append(const zk_wchar* name) {
    const zk_int32 count = GetEntryCount();
    // A name that could reach outside the prefab folder is never made into a path.
    if (count >= m_capacity || !IsSafeName(name)) return;
    const zk_int32 length = MapAreaPrefabSetDetail::Length(name);
    auto* copy = static_cast<zk_wchar*>(m_allocator->AllocateAligned(sizeof(zk_wchar) * (length + 1), alignof(zk_wchar)));
    if (copy == nullptr) return;
    // Runs to i == length so that the terminator is copied too.
    for (zk_int32 i = 0; i <= length; ++i) copy[i] = name[i];
    m_entries[count].name = copy;
    // Raises the count last, once the slot has its name, and keeps the wish in bit 0. Two entries
    // with the wish set are 5; adding one gives 7.
    m_countAndWish = static_cast<zk_uint16>(((count + 1) << 1) | (m_countAndWish & 1u));
}

// One state per call, so from idle the data is there after four updates at the earliest: request,
// wait, build, ready.
void MapAreaPrefabSet::Update() {
    switch (m_state) {
        case kStateIdle:
            if (IsWanted()) m_state = kStateRequest;
            break;
        case kStateRequest:
            if (!IsWanted()) {
                // Nothing has been requested yet, so there is nothing to release.
                m_state = kStateIdle;
                break;
            }
            RequestAll();
            m_state = kStateWait;
            break;
        case kStateWait:
            if (!IsWanted()) m_state = kStateRelease;
            else if (AllFinished()) m_state = kStateBuild;
            break;
        case kStateBuild:
            if (!IsWanted()) {
                m_state = kStateRelease;
                break;
            }
            BuildAll();
            m_state = kStateReady;
            break;
        case kStateReady:
            if (!IsWanted()) m_state = kStateRelease;
            break;
        case kStateRelease:
        default:
            // The wish is not looked at here. One that returned meanwhile is picked up from idle
            // and requests the files anew.
            ReleaseAll();
            m_state = kStateIdle;
            break;
    }
}

void MapAreaPrefabSet::RequestAll() {
    using namespace MapAreaPrefabSetDetail;
    if (m_resources == nullptr) return;
    ZKKR::ZKAllocator* heap = GetSeamlessAllocator(kSeamlessObjResource);
    for (zk_int32 i = 0; i < GetEntryCount(); ++i) {
        zk_wchar path[kPathCapacity];
        zk_int32 at = 0;
        // A path that does not fit leaves the entry without a file, and the other entries still
        // load.
        if (!Put(path, at, kPathPrefix) || !Put(path, at, m_entries[i].name) || !Put(path, at, kPathSuffix)) continue;
        m_entries[i].file.Assign(m_resources->GetMemoryResourceObject(path, heap, 0));
    }
}

// Failed files count as finished, so one missing prefab does not keep the set from becoming ready.
bool MapAreaPrefabSet::AllFinished() const {
    for (zk_int32 i = 0; i < GetEntryCount(); ++i) {
        const ResourceObject* file = m_entries[i].file.Get();
        // An entry with no file (none could be asked for) has nothing to wait for.
        if (file == nullptr) continue;
        if (file->GetLoadState() != kResourceLoadLoaded && file->GetLoadState() != kResourceLoadFailed) return false;
    }
    return true;
}

void MapAreaPrefabSet::BuildAll() {
    for (zk_int32 i = 0; i < GetEntryCount(); ++i) {
        Entry& entry = m_entries[i];
        // Null both for an entry without a file and for a file of another type.
        const auto* file = dynamic_cast<const MemoryResourceObject*>(entry.file.Get());
        if (file == nullptr || file->GetLoadState() != kResourceLoadLoaded || entry.data != nullptr) continue;
        auto* data = new (m_allocator) PrefabBinaryData(m_allocator);
        if (data == nullptr) continue;
        // The set takes its own reference before SetData; a refusal gives it back through Unref
        // and the entry stays without data.
        data->AddRef();
        const auto& memory = file->GetMemory();
        if (!data->SetData(memory.GetData(), static_cast<zk_uint32>(memory.GetSize()))) {
            data->Unref();
            continue;
        }
        entry.data = data;
    }
}

void MapAreaPrefabSet::ReleaseAll() {
    for (zk_int32 i = 0; i < GetEntryCount(); ++i) {
        ZKUT::DropRef(m_entries[i].data);
        m_entries[i].file.Reset();
    }
}

void MapAreaPrefabSet::Clear() {
    // Read before the count bits are cleared below; names exist only in the first count slots.
    const zk_int32 count = GetEntryCount();
    for (zk_int32 i = 0; i < count; ++i) {
        Entry& entry = m_entries[i];
        if (entry.name != nullptr) m_allocator->Free(entry.name);
        entry.name = nullptr;
        ZKUT::DropRef(entry.data);
        entry.file.Reset();
    }
    // Destroys up to the capacity, not the count, since Collect constructed every slot.
    for (zk_int32 i = 0; i < m_capacity; ++i) m_entries[i].~Entry();
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_capacity = 0;
    // Zeroes the count and keeps the wish bit.
    m_countAndWish &= 1u;
}

// Also null before BuildAll has run. The pointer is handed out without an added reference, so it
// must not be kept past the set's release.
PrefabBinaryData* MapAreaPrefabSet::Find(const zk_wchar* name) const {
    if (name == nullptr) return nullptr;
    for (zk_int32 i = 0; i < GetEntryCount(); ++i)
        if (MapAreaPrefabSetDetail::EqualsNoCase(m_entries[i].name, name)) return m_entries[i].data;
    return nullptr;
}

const zk_wchar* MapAreaPrefabSet::GetEntryName(zk_int32 index) const {
    return index >= 0 && index < GetEntryCount() ? m_entries[index].name : nullptr;
}

PrefabBinaryData* MapAreaPrefabSet::GetEntryData(zk_int32 index) const {
    return index >= 0 && index < GetEntryCount() ? m_entries[index].data : nullptr;
}

const ResourceObject* MapAreaPrefabSet::GetEntryFile(zk_int32 index) const {
    return index >= 0 && index < GetEntryCount() ? m_entries[index].file.Get() : nullptr;
}
