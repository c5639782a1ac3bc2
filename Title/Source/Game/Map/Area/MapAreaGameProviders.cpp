/*
 * Builds the parts of a map area and passes its build and teardown steps on to the game's
 * managers. CreatePart puts each part on the area's allocator and feeds it from the area's view
 * and layout, and DestroyPart gives it back to the allocator it came from. Notify sorts notices
 * into groups, looks up the manager concerned through the game world, and picks the adding or the
 * removing call. The managers are looked up afresh for each notice, and where the game world or
 * map manager is absent the manager calls are left out.
 */
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Area/MapAreaBreakobjCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapAreaDebriCtrl.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Wind/MapAreaWindCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonAreaSource.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"
#include "Title/Source/Game/Map/Area/MapAreaMultiPlayZoneCtrl.h"
#include "Title/Source/Game/Map/Navigation/MapAreaNaviMeshBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Environment/MapAreaPointCloudCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/Environment/MapSfxPointManager.h"
#include "Title/Source/Game/Map/Area/MapStateActManager.h"
#include "Title/Source/Game/Map/Model/MapTextureManager.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

MapAreaGameProviders* MapAreaGameProviders::Get() {
    static MapAreaGameProviders providers;
    return &providers;
}

// The file set is made for one map id, while the prefab set below is not given an id. Both draw on
// the same game resources.
MapAreaFileSetLink* MapAreaGameProviders::CreateFileSet(MapAreaCtrlOwner& owner) {
    return MapAreaResourceSet::Create(owner.allocator, owner.mapId, MapAreaResourceSet::GetGameResources());
}

MapAreaPrefabSetLink* MapAreaGameProviders::CreatePrefabSet(MapAreaCtrlOwner& owner) {
    return MapAreaPrefabSet::Create(owner.allocator, MapAreaResourceSet::GetGameResources());
}

bool MapAreaGameProviders::IsLoadGateBusy() const {
    const GameApplication* application = GetGameApplication();
    // Without an application the gate counts as free, so loading is not held up where no
    // application runs.
    return application != nullptr && application->IsLoadGateBusy();
}

// Each branch makes one kind of part and returns it. Parts that need data from the area are filled
// before they are returned, so the caller receives them ready for use. A part not handled here
// gives null.
MapAreaComponent* MapAreaGameProviders::CreatePart(MapAreaPart part, MapAreaCtrl& area) {
    // An area without its own allocator gets its parts from the default heap. The builders are
    // still passed area.allocator as it stands, which may be null, while parts that are given heap
    // always receive a real choice of the two.
    ZKKR::ZKAllocator* heap = area.allocator != nullptr ? area.allocator : ZKKR::GetDefaultHeap();
    if (part == MapAreaPart::PieceBuilder) return new (heap) MapAreaSceneryBuilder(area.allocator, &area);
    if (part == MapAreaPart::ObjectBuilder) return new (heap) MapAreaObjectBuilder(area.allocator, &area);
    if (part == MapAreaPart::HitBuilder) return new (heap) MapAreaHitBuilder(area.allocator, &area);
    if (part == MapAreaPart::NaviMeshBuilder) return new (heap) MapAreaNaviMeshBuilder(area.allocator, &area);
    if (part == MapAreaPart::BreakobjCtrl) {
        auto* table = new (heap) MapAreaBreakobjCtrl();
        // The table is filled from the area's view here, so the view has to hold the area's files
        // before this part is asked for.
        if (table != nullptr) table->Set(area.GetView().breakobj);
        return table;
    }
    if (part == MapAreaPart::CubeEnvLightMapBank) {
        auto* bank = new (heap) MapCubeEnvLightMapBank(heap);
        if (bank != nullptr) bank->Setup(area.GetView().envTextures);
        return bank;
    }
    if (part == MapAreaPart::FilterCtrl) {
        const GameWorld* game = GetGameWorld();
        auto* filter = new (heap) MapAreaFilterCtrl();
        // Outside a running game the control is set up with a null map manager, but still with the
        // area's own layout and filter parameters.
        filter->Init(area.GetLayout(), area.GetView().filterParam, game != nullptr ? game->GetMapManager() : nullptr);
        return filter;
    }
    if (part == MapAreaPart::MultiPlayZoneCtrl) {
        const GameWorld* game = GetGameWorld();
        const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
        // Without a map manager the control gets a default-made table, so it is always handed the
        // address of a table and never null.
        const ParamTable table = maps != nullptr ? maps->GetParams().GetPlayAreaTable() : ParamTable();
        return new (heap) MapAreaMultiPlayZoneCtrl(heap, area.mapId, &table);
    }
    if (part == MapAreaPart::LightCtrl) {
        // The area's lights: the records of its light file, then its layout's light points.
        auto* lights = new (heap) MapAreaLightCtrl(heap);
        if (lights != nullptr) lights->CreateFromFile(area.GetView().giLight, area.GetLayout());
        return lights;
    }
    if (part == MapAreaPart::WindCtrl) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        auto* winds = new (heap) MapAreaWindCtrl();
        // The wind system belongs to the map manager and is null without one; the control is
        // created and set up all the same.
        if (winds != nullptr) winds->Setup(area.GetLayout(), map != nullptr ? map->GetWindSystem() : nullptr);
        return winds;
    }
    if (part == MapAreaPart::PointCloudCtrl) {
        // No navigation graph world answers triangle look-ups yet, so only the static, default
        // and world-box grids answer.
        auto* ctrl = new (heap) MapAreaPointCloudCtrl(nullptr);
        if (ctrl != nullptr)
            ctrl->Attach(area.GetView().giPointCloud, area.origin,
                         area.entityTable != nullptr ? &area.entityTable->entries : nullptr);
        return ctrl;
    }
    if (part == MapAreaPart::DebriCtrl) return new (heap) MapAreaDebriCtrl(heap);
    if (part == MapAreaPart::StatueCtrl) return new (heap) MapAreaStatueCtrl(&area);
    if (part == MapAreaPart::WhiteDoorCtrl) return new (heap) MapAreaWhiteDoorCtrl(&area);
    if (part == MapAreaPart::SvrEventTreasureBoxCtrl) return new (heap) MapAreaSvrEventTreasureBoxCtrl(&area);
    if (part != MapAreaPart::EntityFactory) return nullptr;
    // The debris control (created first in the same step) hears of the objects that break apart.
    auto* debris = dynamic_cast<MapAreaDebriCtrl*>(area.GetPart(MapAreaPart::DebriCtrl));
    // The cast gives null when the area holds no debris control at this moment, and the factory is
    // then built with null in its place. That is why the debris control has to exist before the
    // factory is created.
    return new (heap) MapEntityFactory(area.allocator, &area, area.GetLayout(), debris);
}

// Counterpart of CreatePart for all kinds of part. A null component is accepted, so steps that
// created nothing can be undone in the same way.
void MapAreaGameProviders::DestroyPart(MapAreaPart part, MapAreaComponent* component) {
    (void)part;
    // The cast to void* yields the start of the complete object, which is the address that new
    // returned. A part with several bases, such as the debris control, may be seen through a base
    // pointer at another address. The allocator is looked up from that block because the part may
    // come from the area's allocator or from the default heap.
    if (component != nullptr) ZKKR::DeleteObject(component, ZKKR::GetAllocatorOf(dynamic_cast<void*>(component)));
}

// Each block handles one family of notices and returns, so a notice reaches a single block. Within
// a family the last else stands for the one notice left over; a notice added to a family's
// condition needs its own branch there, or it would fall into that else.
void MapAreaGameProviders::Notify(MapAreaNotice notice, MapAreaCtrl& area) {
    if (notice == MapAreaNotice::EventBeginLoading || notice == MapAreaNotice::EventFinishedLoading ||
        notice == MapAreaNotice::EventLeaving || notice == MapAreaNotice::EventGone) {
        // The event system follows the area: its flag blocks and values when it begins loading,
        // its event points, timer, tasks and talk once it is loaded, back in reverse.
        GameWorld* game = GetGameWorld();
        EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
        if (events == nullptr) return;
        if (notice == MapAreaNotice::EventBeginLoading) events->OnAreaLoaded(area.mapId);
        // Only this step hands over the area itself; the other three pass just its map id.
        if (notice == MapAreaNotice::EventFinishedLoading) events->OnAreaActivated(area.mapId, &area);
        if (notice == MapAreaNotice::EventLeaving) events->OnAreaDeactivated(area.mapId);
        if (notice == MapAreaNotice::EventGone) events->OnAreaUnloaded(area.mapId);
        return;
    }
    if (notice == MapAreaNotice::SnapDataBegin) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        // Room for the area's snap data is reserved under its map id, and the step does nothing
        // when there is no snap data manager.
        if (MapSnapDataManager* snaps = map != nullptr ? map->GetSnapDataManager() : nullptr) snaps->Reserve(area.mapId);
        return;
    }
    if (notice == MapAreaNotice::StateActRestored || notice == MapAreaNotice::StateActStored ||
        notice == MapAreaNotice::StateActBlockReleased) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        MapStateActManager* stateActs = map != nullptr ? map->GetStateActManager() : nullptr;
        if (stateActs == nullptr) return;
        // Restoring, storing and releasing are three separate notices, all keyed by map id.
        // Storing does not release the block by itself here; that waits for its own notice.
        if (notice == MapAreaNotice::StateActRestored)
            stateActs->RestoreArea(area.mapId);
        else if (notice == MapAreaNotice::StateActStored)
            stateActs->StoreArea(area.mapId);
        else
            stateActs->ReleaseBlock(area.mapId);
        return;
    }
    if (notice == MapAreaNotice::ChameleonAdded || notice == MapAreaNotice::ChameleonRemoved) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        if (map == nullptr) return;
        if (notice == MapAreaNotice::ChameleonAdded)
            AddChameleonArea(map->GetChameleonManager(), area, map->GetParams());
        else
            map->GetChameleonManager()->RemoveArea(area.mapId);
        return;
    }
    if (notice == MapAreaNotice::GeneratorsAdded || notice == MapAreaNotice::GeneratorsRemoved) {
        GameWorld* game = GetGameWorld();
        EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
        // The generator manager is told first, while the area still has its table pointers and its
        // active mark. They are reset afterwards, and this happens even without a manager, so the
        // area does not keep pointers to tables it is about to lose.
        if (notice == MapAreaNotice::GeneratorsRemoved) {
            if (generators != nullptr) generators->OnAreaUnloaded(&area);
            area.generatorTable = nullptr;
            area.characterTable = nullptr;
            area.placementTable = nullptr;
            area.active = false;
            area.generatorLoadState = 0;
            return;
        }
        // The block reads its generators from the area's own copies of its three tables, which
        // stay while the area is built.
        area.generatorTable = &area.view.generatorParam;
        // These pointers lead into the area's own view, so they hold only as long as the area does
        // and are cleared again by the removal above.
        area.characterTable = &area.view.generatorRegistParam;
        area.placementTable = &area.view.generatorLocation;
        area.active = true;
        area.generatorLoadState = 1;
        // The request comes last because it is given the area and its generator table, which must
        // both be filled in by then. The area is marked active even when no manager takes the
        // request.
        if (generators != nullptr) generators->RequestBlockCreate(&area, area.generatorTable);
        return;
    }
    if (notice == MapAreaNotice::ItemStatesApplied) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        // Apply is given no area: it works on the map manager's one list, not on a list kept by
        // this area.
        if (map != nullptr) map->GetObjItemStateList()->Apply();
        return;
    }
    if (notice == MapAreaNotice::OldTreasureBoxesReset) {
        // The control is found through the area and not through the game world, so this step works
        // without a map manager and is skipped for an area without the control.
        if (MapAreaSvrEventTreasureBoxCtrl* boxes = FindAreaSvrEventTreasureBoxCtrl(&area))
            boxes->ResetOldBoxes();
        return;
    }
    if (notice == MapAreaNotice::WindsAdded || notice == MapAreaNotice::WindsRemoved) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        MapWindManager* winds = map != nullptr ? map->GetWindSystem() : nullptr;
        if (winds == nullptr) return;
        // The global winds of the area's direction table carry its area number (the id's top byte).
        const auto areaNumber = static_cast<zk_int16>((static_cast<zk_uint32>(area.mapId) >> 24) & 0xFFu);
        // A map id of 0x0C010000 gives area number 12. Maps that differ only in the lower three
        // bytes share that number, unlike the other managers' map id or slot keys.
        if (notice == MapAreaNotice::WindsAdded)
            winds->AddAreaWinds(areaNumber, area.GetView().mapTargetDirParam);
        else
            winds->RemoveAreaWinds(areaNumber);
        return;
    }
    if (notice == MapAreaNotice::TextureRegistered || notice == MapAreaNotice::TextureUnregistered) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        MapTextureManager* textures = map != nullptr ? map->GetTextureManager() : nullptr;
        if (textures == nullptr) return;
        // Textures are registered and dropped under the map id, so both notices must arrive with
        // the same id.
        if (notice == MapAreaNotice::TextureRegistered)
            textures->RegisterArea(area.mapId, &area);
        else
            textures->UnregisterArea(area.mapId);
        return;
    }
    // What remains is the family of filters, sounds and effect points. The three managers are
    // served one after another, and a missing one does not keep the others from being served. All
    // three remove by slot, so the area must still have its slot number when the removal arrives.
    if (notice != MapAreaNotice::FilterSoundSfxAdded && notice != MapAreaNotice::FilterSoundSfxRemoved) return;
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (MapFilterManager* filters = map != nullptr ? map->GetFilterManager() : nullptr) {
        if (notice == MapAreaNotice::FilterSoundSfxRemoved)
            filters->RemoveArea(area.slot);
        else
            filters->AddArea(&area);
    }
    if (MapEnvSoundManager* sounds = map != nullptr ? map->GetEnvSoundManager() : nullptr) {
        // Removal works without a layout because it needs only the slot. Building reads the sounds
        // from the layout and is skipped when there is none.
        if (notice == MapAreaNotice::FilterSoundSfxRemoved)
            sounds->ReleaseArea(area.slot);
        else if (area.GetLayout() != nullptr)
            sounds->BuildArea(*area.GetLayout());
    }
    MapSfxPointManager* points = map != nullptr ? map->GetSfxPointManager() : nullptr;
    if (points == nullptr) return;
    if (notice == MapAreaNotice::FilterSoundSfxRemoved)
        points->RemoveSlot(area.slot);
    else if (area.GetLayout() != nullptr)
        points->AddLayout(*area.GetLayout());
}
