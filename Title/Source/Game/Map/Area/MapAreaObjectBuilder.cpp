/*
 * Builds an area's object entities step by step and runs the small state machine that loads the
 * files each object model needs. Step 1 makes one loader per usable object model and publishes the
 * entity table; the later steps fill that table, pairing each part with its loader by model
 * position. Once step 8 is done, each update moves every loader on by at most one state, driven by
 * the want count packed in its flags. Entities hold pointers into the loader array, so the array
 * stays in place until Clear has dropped them.
 */
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"

#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Hit/MapHitNames.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapAreaObjectLoaderDetail {

// The decimal digits of value, at least width of them (zero-padded); a minus sign in front.
std::u16string Digits(zk_int64 value, zk_size_t width) {
    const bool negative = value < 0;
    zk_uint64 magnitude = negative ? static_cast<zk_uint64>(-value) : static_cast<zk_uint64>(value);
    std::u16string out;
    // The body runs before the test so that 0 still gives one digit. Padding comes next and the
    // sign last, so width counts digits only: Digits(7, 4) is "0007" and Digits(-5, 2) is "-05".
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    while (out.size() < width) out.insert(out.begin(), u'0');
    if (negative) out.insert(out.begin(), u'-');
    return out;
}

// Copies text only if it fits together with its terminator, so capacity 5 takes at most four
// characters. On failure out is left untouched; both callers have already written a terminator to
// out[0], which is why they hand back an empty string.
bool CopyOut(const std::u16string& text, zk_wchar* out, zk_size_t capacity) {
    if (text.size() + 1 > capacity) return false;
    text.copy(out, text.size());
    out[text.size()] = 0;
    return true;
}

// The model's name when it may stand in a path; empty otherwise.
std::u16string SafeName(const MsbModelEntry& model) {
    // An entry whose name cannot be copied and a name that fails the path check give the same
    // empty result, so callers need only one test before they build a path.
    zk_wchar name[MapAreaObjectLoader::kPathCapacity] = {};
    if (!model.CopyName(name, MapAreaObjectLoader::kPathCapacity) || !MapHitNames::IsSafeComponent(name)) return {};
    return name;
}

bool IsLoaded(const ResourceObjectRef& file) {
    return file.Get() != nullptr && file.Get()->GetLoadState() == kResourceLoadLoaded;
}

}  // namespace MapAreaObjectLoaderDetail

MapAreaObjectLoader::~MapAreaObjectLoader() { ResetFiles(); }

bool MapAreaObjectLoader::Setup(ZKKR::ZKAllocator* allocator_, AppResourceManager* resources_, zk_int32 modelPosition,
                                const MsbModelEntry& model_, zk_int32 mapId_, zk_int32 timeActId_) {
    // The position shares the flags word with the want count and two marks and has the 13 bits
    // from bit 19 up, hence the limit of 0x1FFF. A larger value would lose its top bits in the
    // shift and match the wrong parts later.
    if (modelPosition < 0 || modelPosition > kMaxModelPosition) return false;
    allocator = allocator_;
    resources = resources_;
    // Only the position is replaced. The want count and both marks survive, so a repeated Setup
    // does not forget users that already count on this loader. Position 5 adds 5 << 19, or
    // 0x280000, and GetModelPosition shifts it back to 5.
    flags = (flags & (kWantMask | kFlagHasPrefab | kFlagUnregister)) | (static_cast<zk_uint32>(modelPosition) << kIndexShift);
    model = model_;
    mapId = mapId_;
    timeActId = timeActId_;
    return true;
}

void MapAreaObjectLoader::SetPrefabData(PrefabBinaryData* data) {
    ZKUT::HoldRef(prefabData, data);
    // The bit follows the pointer. CreateRange reads it through HasPrefab to choose the kind of
    // entity, so prefab data has to be set before the parts of this model are built.
    flags = data != nullptr ? (flags | kFlagHasPrefab) : (flags & ~kFlagHasPrefab);
}

bool MapAreaObjectLoader::FormatTimeActPath(zk_wchar* out, zk_size_t capacity) const {
    using namespace MapAreaObjectLoaderDetail;
    if (out == nullptr || capacity == 0) return false;
    // Every later failure leaves this empty string behind, so a caller that ignores the result
    // does not read stale text.
    out[0] = 0;
    std::u16string name;
    if (timeActId != 0) {
        // The number splits into a group and a four-digit rest: 123456 gives "o12_3456" and 5
        // gives "o00_0005".
        name = u"o" + Digits(timeActId / 10000, 2) + u"_" + Digits(timeActId % 10000, 4);
    } else {
        // The TimeAct of a model without a number is named after the model, which comes from the
        // layout file: one that could leave the TimeAct folder requests nothing.
        name = SafeName(model);
        if (name.empty()) return false;
    }
    return CopyOut(u"obj:/TimeAct/obj/" + name + u".tae", out, capacity);
}

bool MapAreaObjectLoader::FormatVariantName(zk_int32 variant, zk_wchar* out, zk_size_t capacity) const {
    using namespace MapAreaObjectLoaderDetail;
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    const std::u16string name = SafeName(model);
    if (name.empty()) return false;
    // Width 0 asks for no padding, so variant 1 of a model "abc" is "abc_1" and variant 0 is plain
    // "abc".
    return CopyOut(variant == 0 ? name : name + u"_" + Digits(variant, 0), out, capacity);
}

void MapAreaObjectLoader::Request() {
    AppResourceManager* manager = resources != nullptr ? resources : MapAreaResourceSet::GetGameResources();
    zk_wchar name[kPathCapacity];
    // Leaving here requests neither file. Update moves on to state 3 all the same, finds both
    // references empty and carries on, so such a loader still becomes ready, only without content.
    if (manager == nullptr || !FormatVariantName(0, name, kPathCapacity)) return;
    MapObjbndResourceObject* binder = MapAreaFiles::RequestMapObjectBinder(*manager, name);
    if (binder != nullptr) binder->SetMapId(mapId);
    binderFile.Assign(binder);
    zk_wchar path[kPathCapacity];
    // The TimeAct is optional: when no path can be formed, the binder request above still stands.
    if (FormatTimeActPath(path, kPathCapacity))
        timeActFile.Assign(
            manager->GetTimeActResourceObject(path, GetSeamlessAllocator(kSeamlessObjResource), kTimeActReadFlags));
}

// Runs once per load, in state 5, after state 3 has seen the files settle. It copies out bare
// pointers that belong to the loaded files, so they may be used only while binderFile and
// timeActFile are held.
void MapAreaObjectLoader::Fetch() {
    using namespace MapAreaObjectLoaderDetail;
    const auto* binder = dynamic_cast<const MapObjbndResourceObject*>(binderFile.Get());
    if (binder != nullptr) {
        zk_wchar name[kPathCapacity];
        for (zk_int32 i = 0; i < 3; ++i) {
            const bool named = FormatVariantName(i, name, kPathCapacity);
            // The result is written even when no name could be formed, so a slot cannot keep a
            // pointer from an earlier load.
            models[i] = named ? binder->Find(name) : nullptr;
            physics[i] = named ? binder->FindPhysics(name) : nullptr;
        }
    }
    const auto* timeAct = dynamic_cast<const TimeActResourceObject*>(timeActFile.Get());
    // State 3 lets a failed TimeAct pass, so the load state is tested again here; a failed file
    // gives null content and the models stay usable.
    timeActContent = timeAct != nullptr && IsLoaded(timeActFile) ? timeAct->GetTimeActData() : nullptr;
}

void MapAreaObjectLoader::ReleaseFiles() {
    // Another holder of the same file keeps it registered for itself.
    if ((flags & kFlagUnregister) != 0) {
        binderFile.ReleaseUnregistered();
        timeActFile.ReleaseUnregistered();
    } else {
        binderFile.Reset();
        timeActFile.Reset();
    }
}

// The pointers into the files are cleared before the files are let go, so none of them outlives
// its owner. Everything is null or empty afterwards, which makes a second call harmless.
void MapAreaObjectLoader::ResetFiles() {
    for (AppFlverModelData*& slot : models) slot = nullptr;
    for (HavokPhysicsData*& slot : physics) slot = nullptr;
    timeActContent = nullptr;
    binderFile.Reset();
    timeActFile.Reset();
    ZKUT::DropRef(prefabData);
}

// Walks 0 (idle), 1, 2 (request), 3 (wait), 4, 5 (fetch), 6, 7 and 8 (ready), then 9 and 10 back
// to 0. At best a wanted loader needs eight updates to become ready. Before the request, losing
// the last user leads straight back to 0; from state 3 on there are files to release, so the way
// out goes through 10.
void MapAreaObjectLoader::Update() {
    const bool wanted = IsWanted();
    switch (state) {
        case 0:
            if (wanted) state = 1;
            break;
        case 1:
            state = wanted ? 2 : 0;
            break;
        case 2:
            if (!wanted) {
                state = 0;
                break;
            }
            Request();
            state = 3;
            break;
        case 3: {
            if (!wanted) {
                state = 10;
                break;
            }
            const ResourceObject* timeAct = timeActFile.Get();
            // Loaded and failed both count as finished for the TimeAct, since an object can do
            // without one. Only a request still in progress holds the loader here.
            if (timeAct != nullptr && timeAct->GetLoadState() != kResourceLoadLoaded &&
                timeAct->GetLoadState() != kResourceLoadFailed)
                break;
            // A binder that failed keeps the loader here until its users let go.
            const ResourceObject* binder = binderFile.Get();
            if (binder == nullptr || binder->GetLoadState() == kResourceLoadLoaded) state = 4;
            break;
        }
        case 4:
            state = wanted ? 5 : 10;
            break;
        case 5:
            if (!wanted) {
                state = 10;
                break;
            }
            Fetch();
            state = 6;
            break;
        // States 6 and 7 do not look at the want count. A loader whose users leave now still
        // reaches ready first and starts its release from there.
        case 6:
            state = 7;
            break;
        case 7:
            state = kStateReady;
            break;
        case kStateReady:
            if (!wanted) state = 9;
            break;
        // From here the release runs to its end even if a new user appears; state 0 then picks up
        // the wish and the files are requested afresh.
        case 9:
            for (AppFlverModelData*& slot : models) slot = nullptr;
            timeActContent = nullptr;
            state = 10;
            break;
        case 10:
        // An unknown state value is treated like 10, so the loader falls back to idle with its
        // files released.
        default:
            for (AppFlverModelData*& slot : models) slot = nullptr;
            timeActContent = nullptr;
            ReleaseFiles();
            state = 0;
            break;
    }
}

// --- Builder ---

MapAreaObjectBuilder::MapAreaObjectBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area,
                                           AppResourceManager* resources, MapEntityFactory* factory)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_area(area),
      m_resources(resources),
      m_factory(factory) {}

// Clear must run while m_allocator and m_area are still valid, because it frees the loader block
// and withdraws the entity table from the area.
MapAreaObjectBuilder::~MapAreaObjectBuilder() { Clear(); }

MapEntityFactory* MapAreaObjectBuilder::GetFactory() const {
    return m_factory != nullptr ? m_factory : MapEntityFactory::FromArea(m_area);
}

void MapAreaObjectBuilder::OnEntityChanged(MapEntity* entity, void* builder) {
    (void)entity;
    // Only marks that groups must be applied again; the work waits for the next ApplyGroups, so
    // many changes in between cost one pass.
    static_cast<MapAreaObjectBuilder*>(builder)->m_reapply = 1;
}

MapEntity* MapAreaObjectBuilder::PrefabPartOf(MapEntity* entity) {
    if (entity == nullptr || entity->GetKind() != MapEntity::kKindPrefabOwner) return nullptr;
    const PrefabOwnerComponent* owner = entity->FindComponent<PrefabOwnerComponent>();
    return owner != nullptr ? owner->GetOwner(0) : nullptr;
}

zk_int32 MapAreaObjectBuilder::GetCreatedCount() const {
    zk_int32 count = 0;
    for (const MapEntity* entity : m_objects.entries)
        if (entity != nullptr) ++count;
    return count;
}

void MapAreaObjectBuilder::SetUpLoaders() {
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
    if (msb == nullptr) return;
    const zk_int32 mapId = m_area->mapId;
    // Sized for every object model of the layout, while m_loaderCount counts the slots that were
    // set up. All slots are constructed at once, so Clear has to destroy m_loaderSlots of them,
    // not m_loaderCount.
    m_loaderSlots = layout->GetModelCount(kPartType);
    if (m_loaderSlots > 0) {
        void* block = m_allocator->AllocateAligned(sizeof(MapAreaObjectLoader) * static_cast<zk_size_t>(m_loaderSlots), 16);
        m_loaders = static_cast<MapAreaObjectLoader*>(block);
        if (m_loaders != nullptr)
            for (zk_int32 i = 0; i < m_loaderSlots; ++i) new (&m_loaders[i]) MapAreaObjectLoader();
        else
            m_loaderSlots = 0;
    }
    MapEntityFactory* factory = GetFactory();
    const MapEntityFactoryTables tables = factory != nullptr ? factory->GetTables() : MapEntityFactoryTables();
    auto* prefabs = dynamic_cast<MapAreaPrefabSet*>(m_area->prefabSet);
    const zk_int32 models = msb->GetEntryCount(kMsbModels);
    // i runs over models of all types, because parts refer to their model by its place in the
    // whole list. With an object model at places 1 and 4, loaders 0 and 1 carry positions 1 and 4.
    for (zk_int32 i = 0; i < models && m_loaderCount < m_loaderSlots; ++i) {
        const MsbModelEntry model = msb->GetModel(i);
        if (model.GetModelType() != kPartType) continue;
        // Rows are looked up by the object number of the model's type data, falling back to row 0.
        const zk_uint32 id = model.GetNameOffset() != 0 ? static_cast<zk_uint32>(model.GetObjectModelNumber()) : 0;
        const MapParamRow objectRow = MapParamRow::FindOrDefault(tables.objectParam, id);
        const MapParamRow gdRow = MapParamRow::FindOrDefault(tables.gdParam, id);
        MapAreaObjectLoader& loader = m_loaders[m_loaderCount];
        // A refused model does not advance m_loaderCount, so the next one reuses the slot. Its
        // parts then find no loader and stay empty.
        if (!loader.Setup(m_allocator, m_resources, i, model, mapId,
                          static_cast<zk_int32>(objectRow.U32(MapAreaObjectLoader::kTimeActIdAt))))
            continue;
        ++m_loaderCount;
        // A GD row with bit value 2 at byte 9 marks a prefab-built object.
        if (model.GetNameOffset() != 0 && (gdRow.U8(9) & 2) != 0 && prefabs != nullptr) {
            zk_wchar name[MapAreaObjectLoader::kPathCapacity] = {};
            if (model.CopyName(name, MapAreaObjectLoader::kPathCapacity)) loader.SetPrefabData(prefabs->Find(name));
        }
    }
    const zk_int32 parts = layout->GetPartCount(kPartType);
    m_objectCount = parts > 0 ? parts : 0;
    m_objects.entries.assign(static_cast<zk_size_t>(m_objectCount), nullptr);
    // The table is published with all its slots null, and parts that cannot be built leave theirs
    // null for good, so whoever walks it must test each entry.
    m_area->entityTable = &m_objects;
}

// Builds the parts from m_built up to end. Slot i belongs to part i whether or not an entity comes
// of it, and m_built moves on past skipped parts, so each part is tried once per build.
void MapAreaObjectBuilder::CreateRange(zk_int32 end) {
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    MapEntityFactory* factory = GetFactory();
    if (end > m_objectCount) end = m_objectCount;
    for (zk_int32 i = m_built; i < end && layout != nullptr && factory != nullptr; ++i) {
        const MsbPartEntry part = layout->GetPart(kPartType, i);
        if (!part.IsValid()) continue;
        MapAreaObjectLoader* loader = nullptr;
        for (zk_int32 j = 0; j < m_loaderCount && loader == nullptr; ++j)
            if (m_loaders[j].GetModelPosition() == part.GetModelIndex()) loader = &m_loaders[j];
        if (loader == nullptr) continue;
        MapEntity* entity = loader->HasPrefab() ? factory->CreatePrefabOwner(loader, part)
                                                : factory->CreateObject(loader, part);
        if (entity == nullptr) continue;
        entity->AddReference();
        entity->SetIndex(static_cast<zk_int16>(i));
        m_objects.entries[static_cast<zk_size_t>(i)] = entity;
        // A prefab owner's part reports to the same builder, so a change to either one asks for
        // the groups again.
        entity->SetChangeCallback(&MapAreaObjectBuilder::OnEntityChanged, this);
        if (MapEntity* prefabPart = PrefabPartOf(entity))
            prefabPart->SetChangeCallback(&MapAreaObjectBuilder::OnEntityChanged, this);
    }
    if (end > m_built) m_built = end;
}

void MapAreaObjectBuilder::Step(zk_int32 target) {
    while (m_step < kLastStep && m_step < target + 1) {
        ++m_step;
        if (m_step == 1) {
            SetUpLoaders();
        } else if (m_step < kLastStep) {
            // With 100 objects a batch is 14: step 2 ends at 14, step 7 at 84, and step 8 makes
            // the last 16. With fewer than seven the batch is 0 and step 8 makes them all.
            CreateRange((m_step - 1) * (m_objectCount / 7));
        } else {
            CreateRange(m_objectCount);
            // The gimmicks that start with the build join their update here once the gimmick
            // component carries that flag; the stand-in gimmick component has none.
        }
    }
    // Together with the reapply mark this discards what an earlier pass recorded, so the new
    // entities get their groups even if the area's mask has not changed.
    m_appliedMask = MapGroupMask{{1u, 0u, 0u, 0u}};
    m_reapply = 1;
}

void MapAreaObjectBuilder::Clear() {
    // Withdrawn first so that nobody finds the entities through the area while they go, and only
    // if the area still points at this builder's table.
    if (m_area != nullptr && m_area->entityTable == &m_objects) m_area->entityTable = nullptr;
    // The entities point at the loaders: they go first.
    for (MapEntity* entity : m_objects.entries) {
        if (entity == nullptr) continue;
        // An entity may be kept alive by another holder. Without this its next change would call
        // back into a builder that may be gone.
        entity->SetChangeCallback(nullptr, nullptr);
        if (MapEntity* prefabPart = PrefabPartOf(entity)) prefabPart->SetChangeCallback(nullptr, nullptr);
    }
    m_objects.Clear();
    if (m_loaders != nullptr) {
        // The loaders were made by placement new in a raw block, so each destructor is called by
        // hand before the block is freed.
        for (zk_int32 i = 0; i < m_loaderSlots; ++i) m_loaders[i].~MapAreaObjectLoader();
        m_allocator->Free(m_loaders);
        m_loaders = nullptr;
    }
    m_loaderCount = 0;
    m_loaderSlots = 0;
    m_objectCount = 0;
    m_built = 0;
    m_step = 0;
}

void MapAreaObjectBuilder::Update(zk_float32 frame, zk_int32 pass) {
    (void)frame;
    (void)pass;
    Update();
}

void MapAreaObjectBuilder::Update() {
    // Loaders stand still until the last step is done, so wishes made during the build start no
    // loading before then.
    if (m_step < kLastStep) return;
    for (zk_int32 i = 0; i < m_loaderCount; ++i) m_loaders[i].Update();
}

bool MapAreaObjectBuilder::IsSettled() const {
    if (m_step < kLastStep) return false;
    for (const MapEntity* entity : m_objects.entries) {
        if (entity == nullptr) continue;
        const MapBackreadComponent* backread = entity->GetBackreadComponent();
        // An empty slot does not hold the area back, but an entity without a back-read component
        // does: it counts as unsettled.
        if (backread == nullptr || !backread->IsSettled()) return false;
    }
    return true;
}

bool MapAreaObjectBuilder::ApplyGroups() {
    if (m_area == nullptr) return true;
    return m_objects.ApplyDisplayGroups(m_area->groupMasks[MapAreaInfo::kVisibleGroups], &m_appliedMask, &m_reapply);
}
