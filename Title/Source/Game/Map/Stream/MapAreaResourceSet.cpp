/*
 * Loads the files of one map area in dependent steps and keeps them for a while after they stop
 * being wanted. Update is a state machine that moves at most one state per call: IssueRequests
 * asks for the layout, archives, tables, scripts and sounds, then RequestGiData and RequestAcb
 * follow once the archives they wait for have finished. Every file sits in a numbered holder, and
 * kHolders gives that holder's allocator slot and read flags. GetView hands the results on as
 * typed pointers and tables. The requested flag pairs the start of load accounting with its end,
 * so ReleaseAll does its work once per round of requests.
 */
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Title/Source/Game/Map/Environment/GIEngineFileCaps.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/Sound/SoundResourceObject.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

namespace MapAreaResourceSetDetail {

using Info = MapAreaResourceSet::HolderInfo;

// Holders 1..31 (index 0 is holder 1).
const Info kHolders[MapAreaResourceSet::kHolderCount] = {
    {kSeamlessMapResource, 0x100},     // layout
    {kSeamlessMapResource, 0x200},     // acb
    {kSeamlessMapResource, 0x801},     // GI light
    {kSeamlessMapResource, 0x801},     // GI atlas info
    {kSeamlessMapResource, 0x801},     // GI point cloud
    {kSeamlessMapResource, 0x100},     // navigation graph
    {kSeamlessMapResource, 2},         // map-model archive
    {kSeamlessMapResource, 2},         // map-texture archive
    {kSeamlessMapResource, 0},         // low-resolution textures
    {kSeamlessMapResource, 2},         // GI archive
    {kSeamlessMapResource, 2},         // low collision archive
    {kSeamlessMapResource, 2},         // high collision archive
    {kSeamlessObjResource, 0},         // MapObjectInstanceParam
    {kSeamlessEventResource, 0},       // TreasureBoxParam
    {kSeamlessEnemyResource, 0},       // GeneratorParam
    {kSeamlessEnemyResource, 0},       // GeneratorRegistParam
    {kSeamlessObjResource, 0},         // GeneratorLocation
    {kSeamlessEventResource, 0},       // EventLocation
    {kSeamlessEventResource, 0},       // EventParam
    {kSeamlessEventResource, 0},       // NpcTalkParam
    {kSeamlessEventResource, 0},       // MapTargetDirParam
    {kSeamlessEventResource, 0},       // HitGroupParam
    {kSeamlessEventResource, 0},       // IntrudePointParam
    {kSeamlessEventResource, 0},       // talk script
    {kSeamlessEventResource, 0},       // event script
    {kSeamlessSoundResource, 1},       // sound bank sm
    {kSeamlessSoundResource, 1},       // sound bank xm
    {kSeamlessSoundResource, 1},       // sound bank m
    {kSeamlessObjResource, 0},         // breakable objects
    {kSeamlessObjResource, 0},         // filter parameters
    {kSeamlessObjResource, 1},         // environment textures
};

// The tables of holders 13..23, in holder order.
const zk_wchar* const kTableNames[] = {
    u"MapObjectInstanceParam", u"TreasureBoxParam",  u"GeneratorParam",   u"GeneratorRegistParam",
    u"GeneratorLocation",      u"EventLocation",     u"EventParam",       u"NpcTalkParam",
    u"MapTargetDirParam",      u"HitGroupParam",     u"IntrudePointParam",
};
// 11 names for holders 13 to 23. IssueRequests adds the index to kMapObjectInstanceParam, so the
// names must keep the holder order.
constexpr zk_int32 kTableCount = sizeof(kTableNames) / sizeof(kTableNames[0]);

// Shared by every set. While null, the sound manager is asked instead.
MapAreaResourceSet::SoundReadyQuery soundReadyQuery = nullptr;

// False while there is no sound manager, which keeps a wanted set waiting in kStateRequest.
bool GameSoundReady() {
    Sound::SoundManager* sound = Sound::GetSoundManager();
    return sound != nullptr && !sound->IsBankReleasePending();
}

// Formats the map's name once into a local buffer for the path formats, so the pointers taken from
// it live no longer than this object.
struct Names {
    explicit Names(zk_int32 mapId) { MapWorldHooks::FormatMapName(mapId, name); }
    // The name without its first character, for paths that put another letter in front.
    const zk_wchar* Short() const { return name + 1; }
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
};

// The table view of a parameter file, or a view without data.
ParamTable TableOf(const ResourceObject* object) {
    // The cast is unchecked, so this may be called just for the parameter table holders. An empty
    // holder stays null through the cast and gives an empty table.
    const auto* table = static_cast<const ParamFileResourceObject*>(object);
    if (table == nullptr || table->GetMemory().GetData() == nullptr) return ParamTable();
    // A view of size 0 would trust its header: a file too short for one holds no table.
    if (table->GetMemory().GetSize() < ParamTable::kHeaderSize) return ParamTable();
    // The view is built on the file's own memory, so the holder must keep the file for as long as
    // the table is read.
    return ParamTable(table->GetMemory().GetData(), table->GetMemory().GetSize());
}

// Unchecked cast as well: meant for the two script holders. Null for an empty holder.
OrvaneData* ScriptOf(const ResourceObject* object) {
    return object != nullptr ? static_cast<const OrvaneResourceObject*>(object)->GetScriptData() : nullptr;
}

}  // namespace MapAreaResourceSetDetail

// Holder numbers start at 1, the array at 0: holder 31 is kHolders[30], and 0 or 32 give null.
const MapAreaResourceSet::HolderInfo* MapAreaResourceSet::GetHolderInfo(zk_int32 holder) {
    if (holder < 1 || holder > kHolderCount) return nullptr;
    return &MapAreaResourceSetDetail::kHolders[holder - 1];
}

void MapAreaResourceSet::SetSoundReadyQuery(SoundReadyQuery query) {
    MapAreaResourceSetDetail::soundReadyQuery = query;
}

bool MapAreaResourceSet::IsSoundReady() {
    return MapAreaResourceSetDetail::soundReadyQuery != nullptr ? MapAreaResourceSetDetail::soundReadyQuery()
                                                                : MapAreaResourceSetDetail::GameSoundReady();
}

// Not simply the opposite of IsSoundReady: without a query and without a sound manager both are
// false, since nothing is ready and nothing is being released.
bool MapAreaResourceSet::IsSoundReleasePending() {
    if (MapAreaResourceSetDetail::soundReadyQuery != nullptr) return !MapAreaResourceSetDetail::soundReadyQuery();
    Sound::SoundManager* sound = Sound::GetSoundManager();
    return sound != nullptr && sound->IsBankReleasePending();
}

// Null until there is a game world.
AppResourceManager* MapAreaResourceSet::GetGameResources() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetResourceManager() : nullptr;
}

MapAreaResourceSet::MapAreaResourceSet(ZKKR::ZKAllocator* allocator, zk_int32 mapId, AppResourceManager* resources)
    : m_allocator(allocator), m_resources(resources), m_mapId(mapId) {}

MapAreaResourceSet* MapAreaResourceSet::Create(ZKKR::ZKAllocator* allocator, zk_int32 mapId, AppResourceManager* resources) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(MapAreaResourceSet), alignof(MapAreaResourceSet));
    return block != nullptr ? new (block) MapAreaResourceSet(allocator, mapId, resources) : nullptr;
}

// For sets made by Create. The allocator is read before the destructor ends the object's life, and
// the set must not be touched afterwards.
void MapAreaResourceSet::DeleteSelf() {
    ZKKR::ZKAllocator* from = m_allocator;
    this->~MapAreaResourceSet();
    from->Free(this);
}

MapAreaResourceSet::~MapAreaResourceSet() {
    // Closes the load accounting if a request round is still open; does nothing when the state
    // machine has already released.
    ReleaseAll();
    // Then empties every holder, from 31 down to 1, whatever the requested flag said.
    for (zk_int32 holder = kHolderCount; holder >= 1; --holder) Ref(holder).Reset();
}

void MapAreaResourceSet::SetWanted(bool wanted) {
    // Changes the wanted bit alone; the requested bit in the same byte must survive, or ReleaseAll
    // would skip an open round.
    m_flags = static_cast<zk_uint8>(wanted ? (m_flags | kFlagWanted) : (m_flags & ~kFlagWanted));
}

ResourceObject* MapAreaResourceSet::GetHolder(zk_int32 holder) const {
    return holder >= 1 && holder <= kHolderCount ? Ref(holder).Get() : nullptr;
}

// Counts holders that have an object, whether it is loaded, still loading or failed.
zk_int32 MapAreaResourceSet::CountFilled() const {
    zk_int32 count = 0;
    for (const ResourceObjectRef& ref : m_holders)
        if (ref.Get() != nullptr) ++count;
    return count;
}

// The holder must be in 1..31; it is not checked here.
ZKKR::ZKAllocator* MapAreaResourceSet::AllocatorOf(zk_int32 holder) const {
    // No table (or an empty slot): the getters fall back to the manager's own heap.
    return GetSeamlessAllocator(MapAreaResourceSetDetail::kHolders[holder - 1].allocatorSlot);
}

bool MapAreaResourceSet::IsFinished(zk_int32 holder) const {
    const ResourceObject* object = Ref(holder).Get();
    // An empty holder has nothing to wait for. This lets a set without a resource manager run
    // through its states.
    if (object == nullptr) return true;
    const ResourceLoadState state = object->GetLoadState();
    return state == kResourceLoadLoaded || state == kResourceLoadFailed;
}

// Starts after the layout, whose loading kStateWaitLayout has already settled. A failed file
// counts as finished, so a map that lacks an optional file still gets through.
bool MapAreaResourceSet::AllFinished() const {
    for (zk_int32 holder = kAcb; holder <= kHolderCount; ++holder)
        if (!IsFinished(holder)) return false;
    return true;
}

// Fills every holder except the GI light, atlas info, point cloud and acb ones, which wait for
// archives requested here.
void MapAreaResourceSet::IssueRequests() {
    using namespace MapAreaResourceSetDetail;
    AppResourceManager* resources = m_resources;
    if (resources != nullptr) {
        // Opened before the first request; ReleaseAll ends it for the same map id.
        resources->BeginMapLoadAccounting(m_mapId);
        const Names map(m_mapId);
        Ref(kLayout).Assign(MapAreaFiles::RequestMapMsb(*resources, m_mapId));
        Ref(kModelArchive).Assign(resources->RequestMapBinder(m_mapId));
        Ref(kTextureArchive).Assign(resources->RequestMapTextureBinder(m_mapId));
        Ref(kLowTextures).Assign(resources->RequestMapLowTextures(m_mapId));
        Ref(kGiArchive).Assign(resources->RequestMapGiBinder(m_mapId));
        Ref(kLowHitArchive).Assign(resources->RequestMapLowHkxBinder(m_mapId));
        Ref(kHighHitArchive).Assign(resources->RequestMapHighHkxBinder(m_mapId));
        Ref(kNaviGraph).Assign(MapAreaFiles::RequestMapNavigation(*resources, m_mapId));

        ZKTX::ZKWString path;
        for (zk_int32 i = 0; i < kTableCount; ++i) {
            // For example i = 6 is EventParam and gives holder 13 + 6 = 19.
            const zk_int32 holder = kMapObjectInstanceParam + i;
            path.format(u"map:/param/%s_%s.param", kTableNames[i], map.name);
            Ref(holder).Assign(resources->GetParamFileResourceObject(path.c_str(), AllocatorOf(holder),
                                                                     kHolders[holder - 1].readFlags));
        }
        path.format(u"map:/Orvane/talk_%s.ovd", map.name);
        Ref(kTalkScript).Assign(resources->GetOrvaneResourceObject(path.c_str(), AllocatorOf(kTalkScript),
                                                                   kHolders[kTalkScript - 1].readFlags));
        path.format(u"map:/Orvane/event_%s.ovd", map.name);
        Ref(kEventScript).Assign(resources->GetOrvaneResourceObject(path.c_str(), AllocatorOf(kEventScript),
                                                                    kHolders[kEventScript - 1].readFlags));
        // The top two bytes of the map id, as numbers: 0x0A010000 gives aa = 10 and bb = 1, hence
        // "marn2_sm1001.bnd". The shift is done unsigned so that an id with its top bit set gives
        // 128 or more instead of a negative number.
        const zk_int32 aa = static_cast<zk_int32>(static_cast<zk_uint32>(m_mapId) >> 24);
        const zk_int32 bb = static_cast<zk_int32>((static_cast<zk_uint32>(m_mapId) >> 16) & 0xFF);
        const zk_wchar* const banks[] = {u"map:/sound/marn2_sm%02d%02d.bnd", u"map:/sound/marn2_xm%02d%02d.bnd",
                                         u"map:/sound/marn2_m%02d%02d.bnd"};
        // The order of banks must match the holders that follow kSoundBankSm: sm, xm, m.
        for (zk_int32 i = 0; i < 3; ++i) {
            const zk_int32 holder = kSoundBankSm + i;
            path.format(banks[i], aa, bb);
            Ref(holder).Assign(resources->GetOrCreateFileResource<SoundResourceObject>(
                path.c_str(), AllocatorOf(holder), kHolders[holder - 1].readFlags));
        }
        path.format(u"map:/Breakobj/%s.breakobj", map.name);
        Ref(kBreakobj).Assign(resources->GetOrCreateFileResource<PXBreakobjResourceObject>(
            path.c_str(), AllocatorOf(kBreakobj), kHolders[kBreakobj - 1].readFlags));
        path.format(u"map:/Filter/filter_%s.fltparam", map.name);
        Ref(kFilterParam).Assign(resources->GetOrCreateFileResource<RaveloFilterParamResourceObject>(
            path.c_str(), AllocatorOf(kFilterParam), kHolders[kFilterParam - 1].readFlags));
        // The letter "e" takes the place of the map name's first character.
        path.format(u"map:/model/map/e%s.envbnd.dcx", map.Short());
        Ref(kEnvTextures).Assign(resources->GetTextureContainerResourceObject(
            path.c_str(), AllocatorOf(kEnvTextures), kHolders[kEnvTextures - 1].readFlags));
    }
    // Set even without a resource manager, so that ReleaseAll treats the round as open and clears
    // it again.
    m_flags |= kFlagRequested;
}

// Called from Update once the GI archive has finished. The index i selects the path, the holder
// after kGiLight and the file kind at the same time, so the three orders must agree.
void MapAreaResourceSet::RequestGiData() {
    using namespace MapAreaResourceSetDetail;
    if (m_resources == nullptr) return;
    const Names map(m_mapId);
    const zk_wchar* const formats[] = {u"gibnd:/%s/light.btl.dcx", u"gibnd:/%s/atlasinfo.btab.dcx",
                                       u"gibnd:/%s/pointcloud.btpb.dcx"};
    ZKTX::ZKWString path;
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_int32 holder = kGiLight + i;
        path.format(formats[i], map.name);
        Ref(holder).Assign(MapGiFiles::GetOrCreate(m_resources, static_cast<MapGiFiles::Kind>(i), path.c_str(),
                                                   AllocatorOf(holder), kHolders[holder - 1].readFlags));
    }
}

// The map name is both folder and file name in the path. Update calls this after the model archive
// has finished.
void MapAreaResourceSet::RequestAcb() {
    using namespace MapAreaResourceSetDetail;
    if (m_resources == nullptr) return;
    const Names map(m_mapId);
    ZKTX::ZKWString path;
    path.format(u"mapbnd:/%s/%s.acb", map.name, map.name);
    Ref(kAcb).Assign(m_resources->GetOrCreateFileResource<AcbFileCap>(path.c_str(), AllocatorOf(kAcb),
                                                                      kHolders[kAcb - 1].readFlags));
}

// From idle, a wanted set needs at least eight updates to reach kStateHeld, and more while files
// load. Until the requests are issued a lost wish leads back to idle; from then until kStateDecide
// it leads to the release without any keep time.
void MapAreaResourceSet::Update() {
    const bool wanted = IsWanted();
    switch (m_state) {
        case kStateIdle:
            if (wanted) m_state = kStateRequest;
            break;
        case kStateRequest:
            if (!wanted) {
                // No request has gone out yet, so there is nothing to release.
                m_state = kStateIdle;
                break;
            }
            // Holds back every request, not just the sound banks, until the sound side reports
            // ready; the check is repeated on each update.
            if (!IsSoundReady()) break;
            IssueRequests();
            m_state = kStateWaitLayout;
            break;
        case kStateWaitLayout: {
            if (!wanted) {
                m_state = kStateRelease;
                break;
            }
            // The layout must load; a failed one holds the set here until the wish goes.
            const ResourceObject* layout = Ref(kLayout).Get();
            // An empty holder passes too, which is the case without a resource manager.
            if (layout == nullptr || layout->GetLoadState() == kResourceLoadLoaded) m_state = kStateGiData;
            break;
        }
        case kStateGiData:
            if (!wanted) {
                m_state = kStateRelease;
                break;
            }
            // The GI files lie in the "gibnd" mount, which exists once the GI archive is read.
            if (!IsFinished(kGiArchive)) break;
            RequestGiData();
            m_state = kStateAcb;
            break;
        case kStateAcb:
            if (!wanted) {
                m_state = kStateRelease;
                break;
            }
            // The acb is requested only after the model archive has loaded or failed.
            if (!IsFinished(kModelArchive)) break;
            RequestAcb();
            m_state = kStateWaitAll;
            break;
        case kStateWaitAll:
            if (!wanted) {
                m_state = kStateRelease;
                break;
            }
            // Covers the GI files and the acb as well, since both were requested in earlier
            // states.
            if (AllFinished()) m_state = kStateDecide;
            break;
        case kStateDecide:
            // Looks at the wish again one update after the last file finished, before the set
            // counts as kept.
            m_state = wanted ? kStateKeep : kStateRelease;
            break;
        case kStateKeep:
            if (wanted) {
                // Starts the countdown at its full length; it runs down in kStateHeld while the
                // wish is gone.
                m_keepCounter = kKeepUpdates;
                m_state = kStateHeld;
            } else {
                m_state = kStateLeaving;
            }
            break;
        case kStateHeld:
            if (wanted) {
                // Refilled on every wanted update, so a short loss of the wish costs no reload and
                // the next loss gets the full time again.
                m_keepCounter = kKeepUpdates;
            } else if (--m_keepCounter < 0) {
                // Left on the update that takes the counter below zero. Starting from 2 it goes 1,
                // 0, -1, so the third unwanted update in a row leaves.
                m_state = kStateLeaving;
            }
            break;
        case kStateLeaving:
            // From here the release can no longer be called off. A wish that returns now is served
            // from idle with new requests.
            m_state = kStateRelease;
            break;
        case kStateRelease:
        default:
            // An unexpected state value also lands here and brings the set back to idle.
            ReleaseAll();
            m_state = kStateIdle;
            break;
    }
}

void MapAreaResourceSet::ReleaseAll() {
    // Makes repeated calls harmless: the destructor may follow a release by Update, and the
    // accounting is still ended once per start.
    if ((m_flags & kFlagRequested) == 0) return;
    if (m_resources != nullptr) {
        // A file another area also uses stays registered (and loaded) for it.
        for (ResourceObjectRef& ref : m_holders) ref.ReleaseUnregistered();
        // Ended after the holders have let go of their files.
        m_resources->EndMapLoadAccounting(m_mapId);
    }
    // Clears the requested bit and leaves the wish, so a set that is wanted again starts over from
    // idle.
    m_flags &= static_cast<zk_uint8>(~kFlagRequested);
}

// Does not look at the state: called during loading, it gives what the holders have at that
// moment. Callers that need the whole area must wait until the set has finished loading.
void MapAreaResourceSet::GetView(MapAreaResourceView* view) const {
    using namespace MapAreaResourceSetDetail;
    if (view == nullptr) return;
    *view = MapAreaResourceView();
    // The view was reset above, so a member whose holder is empty keeps its default and nothing
    // from an earlier call remains.
    if (const ResourceObject* layout = Ref(kLayout).Get())
        view->layout = const_cast<MsbFileCap*>(static_cast<const MsbFileCap*>(layout))->GetMsbData();
    if (const ResourceObject* graph = Ref(kNaviGraph).Get())
        view->naviGraph = static_cast<const NgpFileCap*>(graph)->GetGraphData();
    // Takes the address of the configuration the acb object returns, so it must not be used after
    // that file is released.
    if (const ResourceObject* acb = Ref(kAcb).Get()) view->assetConfig = &static_cast<const AcbFileCap*>(acb)->GetAssetConfig();
    view->giLight = MapGiFiles::LightDataOf(Ref(kGiLight).Get());
    view->giAtlasInfo = MapGiFiles::AtlasInfoDataOf(Ref(kGiAtlasInfo).Get());
    view->giPointCloud = MapGiFiles::PointCloudDataOf(Ref(kGiPointCloud).Get());
    // Tables that are missing, have no data or are too short for a header arrive as empty tables,
    // so readers need no separate check for the file.
    view->mapObjectInstanceParam = TableOf(Ref(kMapObjectInstanceParam).Get());
    view->treasureBoxParam = TableOf(Ref(kTreasureBoxParam).Get());
    view->generatorParam = TableOf(Ref(kGeneratorParam).Get());
    view->generatorRegistParam = TableOf(Ref(kGeneratorRegistParam).Get());
    view->generatorLocation = TableOf(Ref(kGeneratorLocation).Get());
    view->eventLocation = TableOf(Ref(kEventLocation).Get());
    view->npcTalkParam = TableOf(Ref(kNpcTalkParam).Get());
    view->mapTargetDirParam = TableOf(Ref(kMapTargetDirParam).Get());
    view->hitGroupParam = TableOf(Ref(kHitGroupParam).Get());
    view->intrudePointParam = TableOf(Ref(kIntrudePointParam).Get());
    view->eventParam = TableOf(Ref(kEventParam).Get());
    view->talkScript = ScriptOf(Ref(kTalkScript).Get());
    view->eventScript = ScriptOf(Ref(kEventScript).Get());
    // These casts rely on IssueRequests having put exactly this type into the holder; an empty
    // holder stays null.
    view->breakobj = static_cast<PXBreakobjResourceObject*>(Ref(kBreakobj).Get());
    view->filterParam = static_cast<RaveloFilterParamResourceObject*>(Ref(kFilterParam).Get());
    // The container belongs to the held texture object, so the pointer ends with that holder's
    // file.
    if (const ResourceObject* env = Ref(kEnvTextures).Get())
        view->envTextures = &static_cast<const TextureContainerResourceObject*>(env)->GetContainer();
}
