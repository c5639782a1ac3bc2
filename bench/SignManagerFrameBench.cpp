// One sign-manager frame with 225 visible server and own signs in one area (100 blood messages,
// 100 bloodstains, 20 summon signs and 5 own messages) of which 20 hold the active slots, with
// their key guides and the preview, against the same records stepped without the slots (the set
// controllers' frame alone: lifetimes, display range and visibility). Target: well under 0.1 ms.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Game/Sign/SignServicesFake.h"
#include "Title/Game/Sign/SignSetTestSupport.h"

namespace SignManagerFrameBench {

constexpr zk_int32 kMap = 10000000;
constexpr zk_float32 kFrame = 1.0f / 30.0f;

struct Signs {
    Signs() {
        RegisterTitleWorldModule();
        sets.AddArea(0, kMap);
        sets.paramFloats[52] = 100.0f;
        sets.paramFloats[132] = 100.0f;
        sets.paramFloats[200] = 100.0f;
        // Every floor ray finds floor 5 of the area, which is shown.
        SignRayHit floor;
        floor.fraction = 0.2f;
        floor.areaIndex = 0;
        floor.entityHandle = 5u << 10;
        sets.rayAnswers.assign(256, {true, floor});
        // Small overlap cylinders, so that only the slot count limits the active signs.
        for (zk_int32 at : {12, 16, 40, 44, 96, 100, 124, 128, 164, 168, 204, 208}) world.SetFloat(at, 0.2f);
        world.guides = &guides;
        manager.Initialize();
        SignSetCtrlManager* ctrls = manager.GetSetCtrlManager();
        const zk_uint8 identity[16] = {};
        zk_uint32 handle = 0;
        for (zk_int32 i = 0; i < 100; ++i) {
            ctrls->GetBloodMessageSetCtrl()->CreateServerMessage(&handle, At(i, 0.0f), 1, 2, PlayerMessageContent());
            ctrls->GetBloodstainSetCtrl()->CreateServerBloodstain(&handle, At(i, 1.0f), 3);
        }
        for (zk_int32 i = 0; i < 20; ++i)
            ctrls->GetSummonSignSetCtrl()->CreateServerSign(&handle, 1 + i % 4, At(i, 2.0f), 0, 0, identity, 0, 5,
                                                            u"Knight");
        for (zk_int32 i = 0; i < 5; ++i)
            ctrls->GetBloodMessageSetCtrl()->CreateOwnMessage(&handle, At(i, 3.0f), PlayerMessageContent(), 0);
        // The first frames give the visible signs their slots.
        for (int frame = 0; frame < 4; ++frame) manager.Update(kFrame);
    }
    // On a grid of 1.5 m, row by row.
    static NetSvrSignPlacement At(zk_int32 index, zk_float32 row) {
        NetSvrSignPlacement where;
        where.mapId = kMap;
        where.x = 1.5f * static_cast<zk_float32>(index % 10);
        where.z = 1.5f * (static_cast<zk_float32>(index / 10) + 10.0f * row);
        return where;
    }
    zk_uint32 Records() const {
        const SignSetCtrlManager* ctrls = manager.GetSetCtrlManager();
        return ctrls->GetBloodMessageSetCtrl()->CountSigns() + ctrls->GetBloodstainSetCtrl()->CountSigns() +
               ctrls->GetSummonSignSetCtrl()->CountSigns();
    }

    // The server records in display range and enabled.
    zk_int32 VisibleServerSigns() const {
        SignSetCtrlManager* ctrls = manager.GetSetCtrlManager();
        zk_int32 count = 0;
        std::vector<BloodMessageParam*> messages;
        ctrls->GetBloodMessageSetCtrl()->CollectServerSigns(&messages);
        for (const BloodMessageParam* record : messages) count += record->IsVisible() ? 1 : 0;
        std::vector<BloodstainParam*> bloodstains;
        ctrls->GetBloodstainSetCtrl()->CollectServerSigns(&bloodstains);
        for (const BloodstainParam* record : bloodstains) count += record->IsVisible() ? 1 : 0;
        std::vector<SummonSignParam*> summons;
        ctrls->GetSummonSignSetCtrl()->CollectServerSignsInArea(kMap, &summons);
        for (const SummonSignParam* record : summons) count += record->IsVisible() ? 1 : 0;
        return count;
    }

    SignServicesFake::Services world;
    SignSetTesting::FakeSignWorld sets;
    EventKeyGuideManager guides;
    SignManager manager{ZKKR::GetDefaultHeap(), &world, &sets};
};

void BM_SignManagerFrame225(benchmark::State& state) {
    Signs signs;
    ZKBench::Require(signs.Records() == 225, "225 live records");
    ZKBench::Require(signs.manager.GetActiveSignManager()->CountOccupied() == SignManager::kSlotCount,
                     "every active slot held");
    ZKBench::Require(signs.VisibleServerSigns() == 220, "every server sign visible");
    for (auto _ : state) signs.manager.Update(kFrame);
}
BENCHMARK(BM_SignManagerFrame225)->Unit(benchmark::kMicrosecond);

void BM_SignSetsFrame225WithoutSlots(benchmark::State& state) {
    Signs signs;
    ZKBench::Require(signs.Records() == 225, "225 live records");
    SignSetCtrlManager* ctrls = signs.manager.GetSetCtrlManager();
    for (auto _ : state) ctrls->Update(kFrame);
}
BENCHMARK(BM_SignSetsFrame225WithoutSlots)->Unit(benchmark::kMicrosecond);

}  // namespace SignManagerFrameBench
