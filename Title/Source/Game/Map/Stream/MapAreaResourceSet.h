// The files of one map area: its layout, navigation graph, split archives, per-map parameter
// tables, scripts, sound banks, breakable-object, filter and environment data, GI files and acb.
// The set requests them in a fixed order, waits until every one has finished, keeps them while its
// owner wants the area and releases them a few updates after the owner lets go; the loaded data is
// handed to the area as one MapAreaResourceView.
//
// Contract: main thread only; one Update per frame, before the owner's own step. The set reads no
// file itself: every file is a resource object of the application resource manager, held by one
// of 31 holders, and the set only polls load states. An update costs at most one pass over the
// holders.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Map/Stream/MapAreaSetLinks.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class AssetConfigData;
class MsbData;
class NvNaviGraphData;
class GIEngineAtlasInfoData;
class GIEngineLightData;
class GIEnginePointCloudData;
class OrvaneData;
class PXBreakobjResourceObject;
class RaveloFilterParamResourceObject;
class TextureContainer;

// What the area takes from a loaded set (copied whole into the area control). Every field is
// none while its holder is empty; a file that failed gives what its resource object holds
// (usually none too), so users test each field.
struct MapAreaResourceView {
    MsbData* layout = nullptr;
    NvNaviGraphData* naviGraph = nullptr;
    // Never written by the set.
    zk_uint32 reserved[3] = {};
    const AssetConfigData* assetConfig = nullptr;
    // The GI engine's light, atlas-info and point-cloud data.
    const GIEngineLightData* giLight = nullptr;
    const GIEngineAtlasInfoData* giAtlasInfo = nullptr;
    GIEnginePointCloudData* giPointCloud = nullptr;
    // The per-map tables; a table view without data when the file holds no table.
    ParamTable mapObjectInstanceParam;
    ParamTable treasureBoxParam;
    ParamTable generatorParam;
    ParamTable generatorRegistParam;
    ParamTable generatorLocation;
    ParamTable eventLocation;
    ParamTable npcTalkParam;
    ParamTable mapTargetDirParam;
    ParamTable hitGroupParam;
    ParamTable intrudePointParam;
    ParamTable eventParam;
    OrvaneData* talkScript = nullptr;
    OrvaneData* eventScript = nullptr;
    PXBreakobjResourceObject* breakobj = nullptr;
    RaveloFilterParamResourceObject* filterParam = nullptr;
    // The container embedded in the environment-texture resource (not a copy).
    const TextureContainer* envTextures = nullptr;
};

class MapAreaResourceSet final : public MapAreaFileSetLink {
public:
    // The holders by number, in release order.
    enum Holder : zk_int32 {
        kLayout = 1,
        kAcb,
        kGiLight,
        kGiAtlasInfo,
        kGiPointCloud,
        kNaviGraph,
        kModelArchive,
        kTextureArchive,
        kLowTextures,
        kGiArchive,
        kLowHitArchive,
        kHighHitArchive,
        kMapObjectInstanceParam,
        kTreasureBoxParam,
        kGeneratorParam,
        kGeneratorRegistParam,
        kGeneratorLocation,
        kEventLocation,
        kEventParam,
        kNpcTalkParam,
        kMapTargetDirParam,
        kHitGroupParam,
        kIntrudePointParam,
        kTalkScript,
        kEventScript,
        kSoundBankSm,
        kSoundBankXm,
        kSoundBankM,
        kBreakobj,
        kFilterParam,
        kEnvTextures,
    };
    static constexpr zk_int32 kHolderCount = 31;

    enum State : zk_uint8 {
        kStateIdle = 0,
        kStateRequest = 1,
        kStateWaitLayout = 2,
        kStateGiData = 3,
        kStateAcb = 4,
        kStateWaitAll = 5,
        kStateDecide = 6,
        kStateKeep = 7,
        kStateHeld = 8,
        kStateLeaving = 9,
        kStateRelease = 10,
    };
    static constexpr zk_uint8 kFlagWanted = 0x01;
    static constexpr zk_uint8 kFlagRequested = 0x80;
    static constexpr zk_int16 kKeepUpdates = 2;

    // How a holder's file is asked for: the slot of the game's allocator table it lives on (-1:
    // the request's own heap, the map resource heap) and the read flags it is made with.
    struct HolderInfo {
        zk_int32 allocatorSlot;
        zk_uint32 readFlags;
    };
    // Holders 1..31; null outside.
    static const HolderInfo* GetHolderInfo(zk_int32 holder);

    // Whether the sound manager lets a set issue its requests (present and no bank release
    // pending). Null, the default, asks the game's sound manager.
    typedef bool (*SoundReadyQuery)();
    static void SetSoundReadyQuery(SoundReadyQuery query);
    static bool IsSoundReady();
    // Whether a bank release holds the sets back: the installed query answers not ready, or
    // (without one) the game's sound manager is present with a bank release pending.
    static bool IsSoundReleasePending();
    // The game manager's application resource manager, or null.
    static AppResourceManager* GetGameResources();

    // resources: where the files are asked for (null: nothing is requested and nothing is
    // accounted). The set keeps no use of allocator; the owner creates and frees the set on it.
    MapAreaResourceSet(ZKKR::ZKAllocator* allocator, zk_int32 mapId, AppResourceManager* resources);
    MapAreaResourceSet(const MapAreaResourceSet&) = delete;
    MapAreaResourceSet& operator=(const MapAreaResourceSet&) = delete;
    // ReleaseAll, then every holder emptied from 31 down to 1 without unregistering.
    ~MapAreaResourceSet() override;
    // A set on the allocator (null without an allocator or room on it); DeleteSelf gives it back.
    static MapAreaResourceSet* Create(ZKKR::ZKAllocator* allocator, zk_int32 mapId, AppResourceManager* resources);
    void DeleteSelf() override;

    // The owner's wish, written every update.
    void SetWanted(bool wanted) override;
    bool IsWanted() const { return (m_flags & kFlagWanted) != 0; }
    // One step of the state machine.
    void Update() override;
    // The holders' data; the owner asks once the set is held (state 8).
    void GetView(MapAreaResourceView* view) const override;
    // Only while requests are out: each filled holder (1, then 2..31) leaves the resource manager
    // when the set is its only user and is emptied; the map load's accounting ends; the requested
    // flag clears. Without a resource manager only the flag clears.
    void ReleaseAll();

    zk_uint8 GetState() const override { return m_state; }
    bool IsHeld() const { return m_state == kStateHeld; }
    zk_uint8 GetFlags() const { return m_flags; }
    bool AreRequestsIssued() const { return (m_flags & kFlagRequested) != 0; }
    zk_int16 GetKeepCounter() const { return m_keepCounter; }
    zk_int32 GetMapId() const { return m_mapId; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The object a holder holds (1..31), or null.
    ResourceObject* GetHolder(zk_int32 holder) const;
    // How many holders are filled.
    zk_int32 CountFilled() const override;

private:
    ResourceObjectRef& Ref(zk_int32 holder) { return m_holders[holder - 1]; }
    const ResourceObjectRef& Ref(zk_int32 holder) const { return m_holders[holder - 1]; }
    bool IsFinished(zk_int32 holder) const;
    bool AllFinished() const;
    void IssueRequests();
    void RequestGiData();
    void RequestAcb();
    ZKKR::ZKAllocator* AllocatorOf(zk_int32 holder) const;

    ZKKR::ZKAllocator* m_allocator;
    AppResourceManager* m_resources;
    zk_int32 m_mapId;
    zk_uint8 m_state = kStateIdle;
    zk_uint8 m_flags = 0;
    zk_int16 m_keepCounter = kKeepUpdates;
    ResourceObjectRef m_holders[kHolderCount];
};
