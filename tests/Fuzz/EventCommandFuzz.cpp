// Hands an event script controller arbitrary commands and queries: any id in 130000-140999 with up
// to 30 argument cells of any type (integers, floats of any bits, shared strings, empty cells), in
// a game in play with a local player, online play set up or not (a summon manager and a session
// that keeps what is sent) by the seed. After End and Stop the controller holds nothing and every
// count it raised is back where it started; the task's state stays one of the seven.
//
// Input: a seed byte, then operations: a kind byte (odd: query), a 16-bit id offset, a cell count
// byte and the cells (a type byte and 4 payload bytes each).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Fuzz/FuzzOrvaneCells.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace EventCommandFuzzDetail {

using FuzzOrvaneCells::Reader;
using Orvane::OrvaneValue;

struct World {
    GameManagerImp* game = nullptr;
    PlayerCtrl* player = nullptr;
    OrvaneData* data = nullptr;
    NetRegistryStandIn registry;
    NetSummonManager summons{nullptr, nullptr};
    NetPlayerManager players;
    NetSessionTestSupport::NetSessionManagerFake session;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        w->game = FuzzGameInPlay::Start();
        w->player = new PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1);
        w->game->TakePlayer(w->player);
        w->data = OrvaneData::Create(ZKKR::GetDefaultHeap());
        if (w->data == nullptr) std::abort();
        w->data->AddRef();
        w->registry.summons = &w->summons;
        w->registry.players = &w->players;
        return w;
    }();
    return *world;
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
    {
        EventTaskCtrl::Definition definition;
        definition.mapId = 0x0A020000;
        definition.mapIndex = seed >> 4;
        definition.flags = seed & EventTaskCtrl::kFlagSynchronised;
        EventTaskCtrl task(definition);
        task.SetState(seed % 7);
        EventOrvaneCtrl ctrl(ZKKR::GetDefaultHeap());
        if (!ctrl.Init(world.data, &task)) std::abort();
        std::vector<OrvaneValue> cells;
        while (in.Has(4)) {
            const std::uint8_t kind = in.U8();
            const std::int32_t id = 130000 + static_cast<std::int32_t>((in.U8() | (in.U8() << 8)) % 11000);
            const std::uint8_t count = in.U8() % 31;
            cells.assign(1, OrvaneValue::FromInt(id));
            for (std::uint8_t i = 0; i < count; ++i) cells.push_back(FuzzOrvaneCells::ReadCell(in, nullptr));
            if ((kind & 1) != 0) {
                OrvaneValue out = OrvaneValue::FromInt(0);
                ctrl.EvaluateQuery(out, FuzzOrvaneCells::CellQuery(cells), nullptr);
            } else {
                FuzzOrvaneCells::CellEvent event(cells);
                ctrl.ExecuteCommand(event, nullptr);
            }
            if (task.GetState() > EventTaskCtrl::kStateRestartRequested) std::abort();
        }
        ctrl.End();
        ctrl.Stop();
        if (ctrl.GetHoldBits() != 0 || ctrl.HasKeyGuideHold()) std::abort();
        if (ctrl.GetCameraNoiseHandle() != 0 || ctrl.GetPadRumbleHandle() != 0) std::abort();
    }
    if (events->GetSaveLockCount() != saveLocks || events->GetScriptHoldCount() != scriptHolds ||
        events->GetKeyGuideManager()->GetHoldCount() != guideHolds)
        std::abort();
    if (front != nullptr && front->GetMenuOpenLockCount() != menuLocks) std::abort();
    if (world.summons.GetSummonBlockCount() != 0 || world.summons.GetSecondBlockCount() != 0) std::abort();
    if (world.player->flagWordRecord.words[0] != 0) std::abort();
    world.session.sent.clear();
    NetSessionTestSupport::InstallSessionManager(nullptr);
    SetNetManagerRegistry(nullptr);
}

}  // namespace EventCommandFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EventCommandFuzzDetail::Run(data, size);
    return 0;
}
