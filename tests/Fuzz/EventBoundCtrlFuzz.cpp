// Hands the event script controllers bound to a character, a map object and an event point
// arbitrary commands and queries: any id in 130000-140999 with up to 30 argument cells of any type
// (integers, floats of any bits, shared strings, empty cells), between steps and state entries, in
// a game in play with a local player that keeps its event request record, online play set up or
// not by the seed. The character's generator entry and the character itself resolve or not by the
// seed; the map object carries a state-act, a reaction, an effect-slot and a door component.
// After End and Stop the controller holds nothing (no hold bit, key guide hold, rumble handle,
// entry hold or talk) and every count it raised is back where it started.
//
// Input: a seed byte, then operations: a kind byte (bit 0: query; kind % 16 == 14: a step, 15: a
// state entry), a 16-bit id offset, a cell count byte and the cells (a type byte and 4 payload
// bytes each).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Fuzz/FuzzOrvaneCells.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneChrCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvaneObjCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvanePointCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace EventBoundCtrlFuzzDetail {

using FuzzOrvaneCells::Reader;
using Orvane::OrvaneValue;

// A local player with its data records.
class RecordPlayer : public PlayerCtrl {
public:
    RecordPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        if (!CreateDataRecords()) std::abort();
    }
};

// A character controller over the world's entry and character, each present by the seed.
class FuzzChrCtrl : public EventOrvaneChrCtrl {
public:
    FuzzChrCtrl() : EventOrvaneChrCtrl(ZKKR::GetDefaultHeap()) {}
    EnemyGeneratorChrRecord* entry = nullptr;
    CharacterCtrl* character = nullptr;

protected:
    EnemyGeneratorChrRecord* FindEntry() const override { return entry; }
    CharacterCtrl* FindCharacter() const override { return character; }
};

struct World {
    GameManagerImp* game = nullptr;
    RecordPlayer* player = nullptr;
    OrvaneData* data = nullptr;
    NetRegistryStandIn registry;
    NetSummonManager summons{nullptr, nullptr};
    NetPlayerManager players;
    NetSessionTestSupport::NetSessionManagerFake session;
    EnemyGeneratorChrRecord entry;
    CharacterCtrl* character = nullptr;
    MapEntity entity;
    MapObjStateActTest::ScriptedComponent stateAct;
    MapObjStateActTest::ScriptedCtrl stateActCtrl;
    MapObjReactionTestSupport::Rows rows;
    MapObjReactionTestSupport::RiderReaction reaction{rows};
    MapSfxSlotComponent sfx;
    MapObjDoorComponent door;
    std::unique_ptr<MapGeneralLocation> point = MapGeneralLocationTestSupport::LocationRow(0).Make();
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        w->game = FuzzGameInPlay::Start();
        w->player = new RecordPlayer();
        w->game->TakePlayer(w->player);
        w->data = OrvaneData::Create(ZKKR::GetDefaultHeap());
        if (w->data == nullptr) std::abort();
        w->data->AddRef();
        w->registry.summons = &w->summons;
        w->registry.players = &w->players;
        w->character = new CharacterCtrl(ZKKR::GetDefaultHeap(), 0, 1);
        w->entity.SetPartType(1);
        w->entity.SetKeptStateActComponent(&w->stateAct);
        w->entity.SetKeptReactionComponent(&w->reaction);
        GameEntityComponent* components[] = {&w->sfx, &w->door};
        w->entity.AddComponents(components, 2);
        return w;
    }();
    return *world;
}

void Check(bool sound) {
    if (!sound) std::abort();
}

void Run(const std::uint8_t* data, std::size_t size) {
    World& world = Get();
    Reader in{data, size};
    const std::uint8_t seed = in.U8();
    const bool online = (seed & 1) != 0;
    if (online) {
        SetNetManagerRegistry(&world.registry);
        NetSessionTestSupport::InstallSessionManager(&world.session);
    }
    EventManager* events = world.game->GetEventManager();
    FeManager* front = world.game->GetFeManager();
    const zk_int32 saveLocks = events->GetSaveLockCount();
    const zk_int32 scriptHolds = events->GetScriptHoldCount();
    const zk_int32 guideHolds = events->GetKeyGuideManager()->GetHoldCount();
    const zk_int32 menuLocks = front != nullptr ? front->GetMenuOpenLockCount() : 0;
    // The character's state as a previous input may have left it.
    ChrGaugeRecord* gauge = world.character->GetGaugeRecord();
    gauge->baseMaxHitPoints = static_cast<zk_int32>(seed) * 10 - 300;
    gauge->minHitPoints = 0;
    gauge->hitPoints = 100;
    world.entry.holdByte = 0;
    // The object's durability, riders and effects as this input starts; what a previous input
    // asked of them is dropped.
    world.reaction.GetStatus().maxDurability = static_cast<zk_int32>(seed) * 4 - 200;
    world.reaction.GetStatus().currentDurability = 50;
    world.reaction.ClearRequests();
    for (zk_int32 i = 0; i < 4; ++i) world.reaction.riders[i] = (seed >> i) & 3;
    {
        // A fresh slot control, so no slot effect of a previous input is still live.
        MapSfxSlotCtrl& slots = world.sfx.GetSlots();
        slots.~MapSfxSlotCtrl();
        new (&slots) MapSfxSlotCtrl(world.sfx.GetHeap());
    }
    {
        EventTaskCtrl::Definition definition;
        definition.mapId = 0x0A020000;
        definition.mapIndex = 0;
        definition.kind = static_cast<zk_uint8>((seed >> 1) % 3 + 1);
        EventTaskCtrl task(definition);
        task.SetState(EventTaskCtrl::kStateRunning);
        FuzzChrCtrl chr;
        EventOrvaneObjCtrl obj(ZKKR::GetDefaultHeap());
        EventOrvanePointCtrl pointCtrl(ZKKR::GetDefaultHeap());
        EventOrvaneCtrl* ctrl = nullptr;
        switch (definition.kind) {
            case EventTaskCtrl::kKindObject:
                Check(obj.InitWithTarget(world.data, &world.entity, &task));
                ctrl = &obj;
                break;
            case EventTaskCtrl::kKindCharacter:
                chr.entry = (seed & 0x20) != 0 ? &world.entry : nullptr;
                chr.character = (seed & 0x40) != 0 ? world.character : nullptr;
                Check(chr.InitWithTarget(world.data, &task, GameEntityHandle()));
                ctrl = &chr;
                break;
            default:
                Check(pointCtrl.InitWithTarget(world.data, world.point.get(), &task));
                ctrl = &pointCtrl;
                break;
        }
        std::vector<OrvaneValue> cells;
        while (in.Has(4)) {
            const std::uint8_t kind = in.U8();
            const std::int32_t id = 130000 + static_cast<std::int32_t>((in.U8() | (in.U8() << 8)) % 11000);
            const std::uint8_t count = in.U8() % 31;
            cells.assign(1, OrvaneValue::FromInt(id));
            for (std::uint8_t i = 0; i < count; ++i) cells.push_back(FuzzOrvaneCells::ReadCell(in, nullptr));
            if (kind % 16 == 14) {
                ctrl->Update(0.1f);
            } else if (kind % 16 == 15) {
                ctrl->OnHook(nullptr);
            } else if ((kind & 1) != 0) {
                OrvaneValue out = OrvaneValue::FromInt(0);
                ctrl->EvaluateQuery(out, FuzzOrvaneCells::CellQuery(cells), nullptr);
            } else {
                FuzzOrvaneCells::CellEvent event(cells);
                ctrl->ExecuteCommand(event, nullptr);
            }
            Check(task.GetState() <= EventTaskCtrl::kStateRestartRequested);
        }
        ctrl->End();
        ctrl->Stop();
        Check(ctrl->GetHoldBits() == 0 && !ctrl->HasKeyGuideHold());
        Check(ctrl->GetCameraNoiseHandle() == 0 && ctrl->GetPadRumbleHandle() == 0);
        Check(!chr.HoldsEntry() && chr.GetTalk() == nullptr);
        Check((world.entry.holdByte & EventOrvaneChrCtrl::kEntryHoldBit) == 0);
        Check(obj.GetEntity() == nullptr);
    }
    Check(events->GetSaveLockCount() == saveLocks && events->GetScriptHoldCount() == scriptHolds &&
          events->GetKeyGuideManager()->GetHoldCount() == guideHolds);
    Check(front == nullptr || front->GetMenuOpenLockCount() == menuLocks);
    Check(world.summons.GetSummonBlockCount() == 0 && world.summons.GetSecondBlockCount() == 0);
    Check((world.player->flagWordRecord.words[0] & 1u) == 0);
    world.session.sent.clear();
    NetSessionTestSupport::InstallSessionManager(nullptr);
    SetNetManagerRegistry(nullptr);
}

}  // namespace EventBoundCtrlFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EventBoundCtrlFuzzDetail::Run(data, size);
    return 0;
}
