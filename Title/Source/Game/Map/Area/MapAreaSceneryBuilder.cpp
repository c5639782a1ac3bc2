/*
 * Turns an area's layout into scenery entities and the model loaders behind them, then steps those
 * loaders through a small state machine. Build fills the loader array first, because each entity
 * is created with a pointer to the loader whose model position its placement names; Clear undoes
 * this in the opposite order. The two sides meet in a loader's state word: its upper bits count
 * the users that want the model, and Update reads that count to move towards loading or letting
 * go. Display groups take a separate path, in which a change reported by an entity sets a flag
 * that is handed to the next ApplyGroups.
 */
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"

#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/FlverFileCap.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Hit/MapHitNames.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace MapAreaSceneryLoaderDetail {

// The FLVER data a loaded model file holds; null while it is not loaded.
Flver::FlverModelData* ModelOf(const ResourceObjectRef& file) {
    // An empty reference and a file of another kind both come out of the cast as null, so callers
    // need no test of their own.
    const auto* cap = dynamic_cast<const FlverFileCap*>(file.Get());
    if (cap == nullptr || cap->GetLoadState() != kResourceLoadLoaded) return nullptr;
    return static_cast<Flver::FlverModelData*>(cap->GetModelData());
}

// Creation and deletion of the model data both pick their heap here, so a null allocator leads to
// the same default heap both times.
ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

}  // namespace MapAreaSceneryLoaderDetail

MapAreaSceneryLoader::~MapAreaSceneryLoader() { ResetFiles(); }

// The position goes in above the unregister bit: 5 is stored as 10 and read back as 10 >> 1 = 5.
// The largest position, 0x7FFF, becomes 0xFFFE and just fits the 16 bits. The whole word is
// written, so the unregister flag is off after a Setup and has to be set afterwards.
bool MapAreaSceneryLoader::Setup(ZKKR::ZKAllocator* allocator_, MapAreaCtrl* area_, AppResourceManager* resources_,
                               zk_int32 modelPosition, const MsbModelEntry& model_,
                               const AssetConfigData* assetConfig_) {
    if (modelPosition < 0 || modelPosition > kMaxModelPosition) return false;
    allocator = allocator_;
    area = area_;
    resources = resources_;
    indexAndFlags = static_cast<zk_uint16>(modelPosition << kIndexShift);
    model = model_;
    assetConfig = assetConfig_;
    return true;
}

void MapAreaSceneryLoader::SetUnregisterOnRelease(bool on) {
    // Only bit 0 changes: position 5 with the flag on is 11, and 11 >> 1 is still 5.
    indexAndFlags = static_cast<zk_uint16>(on ? (indexAndFlags | kFlagUnregister) : (indexAndFlags & ~kFlagUnregister));
}

bool MapAreaSceneryLoader::HasSimplifiedModel() const {
    if (assetConfig == nullptr) return false;
    zk_wchar name[kPathCapacity] = {};
    if (!model.CopyName(name, kPathCapacity)) return false;
    return assetConfig->FindEntry(std::u16string(name) + u"_s.sib") != nullptr;
}

bool MapAreaSceneryLoader::FormatPath(bool simplified, zk_wchar* out, zk_size_t capacity) const {
    if (out == nullptr || capacity == 0) return false;
    // Terminated before the first check that can fail, so a caller that ignores the result reads
    // an empty string and not stale characters.
    out[0] = 0;
    zk_wchar mapName[MapWorldHooks::kMapNameCapacity] = {};
    if (area == nullptr || !MapWorldHooks::FormatMapName(area->mapId, mapName)) return false;
    zk_wchar modelName[kPathCapacity] = {};
    // Names come from the layout file: one that could leave the map's folder requests nothing.
    if (!model.CopyName(modelName, kPathCapacity) || !MapHitNames::IsSafeComponent(modelName)) return false;
    const std::u16string path = std::u16string(u"mapbnd:/") + mapName + u"/" + modelName +
                                (simplified ? u"_s.flv.dcx" : u".flv.dcx");
    // The extra one is the terminator: a capacity of 260 takes at most 259 characters.
    if (path.size() + 1 > capacity) return false;
    path.copy(out, path.size());
    out[path.size()] = 0;
    return true;
}

void MapAreaSceneryLoader::Request() {
    // Looked up at each request when Setup was given no manager, so the loader keeps no pointer to
    // the game's one.
    AppResourceManager* manager = resources != nullptr ? resources : MapAreaResourceSet::GetGameResources();
    zk_wchar path[kPathCapacity];
    if (manager == nullptr || !FormatPath(false, path, kPathCapacity)) return;
    ZKKR::ZKAllocator* heap = GetSeamlessAllocator(kSeamlessMapResource);
    // The files come from the seamless map resource allocator, not from the loader's own, which
    // serves the model data. The path buffer is used again for the simplified name, so this
    // request must be made before the second FormatPath.
    mainFile.Assign(manager->GetFlverFileCap(path, heap, kReadFlags));
    if (HasSimplifiedModel() && FormatPath(true, path, kPathCapacity))
        simplifiedFile.Assign(manager->GetFlverFileCap(path, heap, kReadFlags));
}

// Needs a loaded main file. The simplified one is optional: if it is absent or failed, ModelOf
// gives null and that null is passed on. modelData is set only after the initialisation succeeded,
// so a failed attempt leaves the loader unchanged and can be repeated.
bool MapAreaSceneryLoader::BuildModel() {
    using namespace MapAreaSceneryLoaderDetail;
    Flver::FlverModelData* main = ModelOf(mainFile);
    if (main == nullptr) return false;
    zk_wchar name[kPathCapacity] = {};
    if (!model.CopyName(name, kPathCapacity)) return false;
    ZKKR::ZKAllocator* heap = HeapOf(allocator);
    AppFlverModelData* built = new (heap) AppFlverModelData(heap);
    if (built == nullptr) return false;
    if (!built->InitFromModels(name, main, ModelOf(simplifiedFile), assetConfig)) {
        ZKKR::DeleteObject(built, heap);
        return false;
    }
    modelData = built;
    return true;
}

void MapAreaSceneryLoader::DestroyModel() {
    if (modelData == nullptr) return;
    ZKKR::DeleteObject(modelData, MapAreaSceneryLoaderDetail::HeapOf(allocator));
    modelData = nullptr;
}

// The release at the end of the state machine, which honours the unregister flag. ResetFiles, used
// by the destructor, drops plain references whatever the flag says.
void MapAreaSceneryLoader::ReleaseFiles() {
    // Another holder of the same file keeps it registered for itself.
    if ((indexAndFlags & kFlagUnregister) != 0) {
        mainFile.ReleaseUnregistered();
        simplifiedFile.ReleaseUnregistered();
    } else {
        mainFile.Reset();
        simplifiedFile.Reset();
    }
}

void MapAreaSceneryLoader::ResetFiles() {
    // The model goes before the files it was built from, the same order as in state 9.
    DestroyModel();
    mainFile.Reset();
    simplifiedFile.Reset();
}

// Makes at most one transition per call. With files that are loaded at once, a wanted loader goes
// 0, 1, 2, 3, 4, 5, 6, 7 in seven updates; from 7 it needs three to get back to 0. SetState
// replaces only the low five bits, so the want count survives: with two users, state 3 is the word
// 67 and state 4 is 68.
void MapAreaSceneryLoader::Update() {
    const bool wanted = IsWanted();
    switch (GetState()) {
        case 0:
            if (wanted) SetState(1);
            break;
        case 1:
            SetState(wanted ? 2 : 0);
            break;
        case 2:
            if (!wanted) {
                // Nothing has been requested yet, so the loader can return to 0 without the
                // release in state 9.
                SetState(0);
                break;
            }
            Request();
            SetState(3);
            break;
        case 3: {
            if (!wanted) {
                SetState(9);
                break;
            }
            const ResourceObject* simplified = simplifiedFile.Get();
            // A simplified file that failed counts as finished, so only one still under way holds
            // the loader back.
            if (simplified != nullptr && simplified->GetLoadState() != kResourceLoadLoaded &&
                simplified->GetLoadState() != kResourceLoadFailed)
                break;
            // A main file that failed keeps the loader here until its users let go.
            const ResourceObject* main = mainFile.Get();
            if (main == nullptr || main->GetLoadState() == kResourceLoadLoaded) SetState(4);
            break;
        }
        case 4:
            SetState(wanted ? 5 : 9);
            break;
        case 5:
            if (!wanted) {
                SetState(9);
                break;
            }
            // A build that fails is tried again next update.
            if (BuildModel()) SetState(6);
            break;
        case 6:
            // The want count is not looked at here; a loader dropped in this state reaches ready
            // first and starts down on the next update.
            SetState(kStateReady);
            break;
        case kStateReady:
            if (!wanted) SetState(8);
            break;
        case 8:
            // States 8 and 9 ignore the want count, so a user who returns now waits until the
            // loader has reached 0 and loads afresh.
            DestroyModel();
            SetState(9);
            break;
        case 9:
        default:
            // Does nothing after state 8, which has already destroyed the model. State numbers
            // without a case of their own also end here and are brought back to 0.
            DestroyModel();
            ReleaseFiles();
            SetState(0);
            break;
    }
}

// --- Builder ---

MapAreaSceneryBuilder::MapAreaSceneryBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area,
                                         AppResourceManager* resources, MapEntityFactory* factory)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_area(area),
      m_resources(resources),
      m_factory(factory) {}

MapAreaSceneryBuilder::~MapAreaSceneryBuilder() { Clear(); }

MapEntityFactory* MapAreaSceneryBuilder::GetFactory() const {
    return m_factory != nullptr ? m_factory : MapEntityFactory::FromArea(m_area);
}

void MapAreaSceneryBuilder::OnEntityChanged(MapEntity* entity, void* builder) {
    (void)entity;
    // Only notes the change; the flag is handed to the entity table at the next ApplyGroups, so
    // several changes in between cost one pass.
    static_cast<MapAreaSceneryBuilder*>(builder)->m_reapply = 1;
}

void MapAreaSceneryBuilder::Build() {
    Clear();
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
    if (msb != nullptr) {
        m_loaderSlots = layout->GetModelCount(MapAreaSceneryBuilder::kSceneryType);
        if (m_loaderSlots > 0) {
            // Raw memory with each loader constructed in place, as loaders cannot be copied or
            // moved. Entities keep pointers into this block, so it must not be reallocated while
            // they exist.
            void* block = m_allocator->AllocateAligned(sizeof(MapAreaSceneryLoader) * static_cast<zk_size_t>(m_loaderSlots), 16);
            m_loaders = static_cast<MapAreaSceneryLoader*>(block);
            if (m_loaders != nullptr)
                for (zk_int32 i = 0; i < m_loaderSlots; ++i) new (&m_loaders[i]) MapAreaSceneryLoader();
            else
                m_loaderSlots = 0;
        }
        const AssetConfigData* config = m_area->GetView().assetConfig;
        const zk_int32 models = msb->GetEntryCount(kMsbModels);
        for (zk_int32 i = 0; i < models && m_loaderCount < m_loaderSlots; ++i) {
            const MsbModelEntry model = msb->GetModel(i);
            if (model.GetModelType() != MapAreaSceneryBuilder::kSceneryType) continue;
            // The position is the index among all models, not among scenery models, because
            // placements refer to that one. With model types 0, 1, 0 the two loaders get positions
            // 0 and 2. When Setup refuses, the count stays and the next scenery model takes the
            // same slot.
            if (m_loaders[m_loaderCount].Setup(m_allocator, m_area, m_resources, i, model, config)) ++m_loaderCount;
        }

        const zk_int32 placed = layout->GetPartCount(MapAreaSceneryBuilder::kSceneryType);
        MapEntityFactory* factory = GetFactory();
        m_scenery.entries.reserve(static_cast<zk_size_t>(placed > 0 ? placed : 0));
        for (zk_int32 i = 0; i < placed && factory != nullptr; ++i) {
            const MsbPartEntry entry = layout->GetPart(MapAreaSceneryBuilder::kSceneryType, i);
            if (!entry.IsValid()) continue;
            MapAreaSceneryLoader* loader = nullptr;
            for (zk_int32 j = 0; j < m_loaderCount && loader == nullptr; ++j)
                if (m_loaders[j].GetModelPosition() == entry.GetModelIndex()) loader = &m_loaders[j];
            // A placement without a loader gets no entity, so a failed loader allocation leaves
            // the scenery empty.
            if (loader == nullptr) continue;
            MapEntity* entity = factory->CreateMapPiece(loader, entry);
            if (entity == nullptr) continue;
            m_scenery.Add(entity);
            // The entity now holds a plain pointer to this builder, which Clear takes back before
            // the entities go.
            entity->SetChangeCallback(&MapAreaSceneryBuilder::OnEntityChanged, this);
        }
    }
    m_appliedMask = MapGroupMask{{1u, 0u, 0u, 0u}};
    m_reapply = 1;
}

void MapAreaSceneryBuilder::Clear() {
    // The entities point at the loaders: they go first.
    for (MapEntity* entity : m_scenery.entries)
        if (entity != nullptr) entity->SetChangeCallback(nullptr, nullptr);
    m_scenery.Clear();
    if (m_loaders != nullptr) {
        // Runs over the slots, not the count: Build constructed every slot, including those no
        // model was set up in.
        for (zk_int32 i = 0; i < m_loaderSlots; ++i) m_loaders[i].~MapAreaSceneryLoader();
        m_allocator->Free(m_loaders);
        m_loaders = nullptr;
    }
    m_loaderCount = 0;
    m_loaderSlots = 0;
}

void MapAreaSceneryBuilder::Update(zk_float32 frame, zk_int32 pass) {
    (void)frame;
    (void)pass;
    Update();
}

void MapAreaSceneryBuilder::Update() {
    for (zk_int32 i = 0; i < m_loaderCount; ++i) m_loaders[i].Update();
}

// An area without scenery is settled at once. An entity that has no back-read component keeps the
// answer false.
bool MapAreaSceneryBuilder::IsSettled() const {
    for (const MapEntity* entity : m_scenery.entries) {
        if (entity == nullptr) continue;
        const MapBackreadComponent* backread = entity->GetBackreadComponent();
        if (backread == nullptr || !backread->IsSettled()) return false;
    }
    return true;
}

// Appends to the caller's vector without clearing it, so the results of several groups can be
// gathered in one.
void MapAreaSceneryBuilder::CollectByGroup(zk_int32 group, std::vector<MapEntity*>* out) const {
    if (out == nullptr) return;
    for (MapEntity* entity : m_scenery.entries) {
        const MsbPartEntry* entry = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
        // A placement without type data names no group.
        if (entry == nullptr || entry->GetPartType() != kSceneryType || entry->GetTypeDataOffset() == 0) continue;
        if (entry->GetPieceGroup() == group) out->push_back(entity);
    }
}

bool MapAreaSceneryBuilder::ApplyGroups() {
    if (m_area == nullptr) return true;
    // The mask and the flag go in by address, so the table can update both for the next call.
    return m_scenery.ApplyDisplayGroups(m_area->groupMasks[MapAreaInfo::kVisibleGroups], &m_appliedMask, &m_reapply);
}
