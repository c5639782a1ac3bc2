// One frame of the in-game item equip page's information panel as the page makes it: the
// comparison between the worn weapon and the item under the cursor, with a whole equipment status
// simulation of the player built and released, the player rows compared with it and, as the cursor
// moves every frame here, every item row written again (the worst frame). Budget: within the 1 ms
// menu frame.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "EquippedPlayerBench.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeInGamePanelLayout.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipInfomationStatus.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

namespace FeItemEquipPageComparisonBench {

struct World : ZKBench::EquippedPlayer {
    World() {
        for (zk_uint16 slot = 1; slot <= 3; ++slot) {
            inventory.AddStored(10, slot, 1000 + slot, 0);
            ItemFigureRecord& figures = inventory.Figures(slot);
            for (zk_int32 n = 1; n <= 26; ++n) figures.SetValue(n, static_cast<zk_float32>(10 * slot + n));
            figures.lowerIsBetter = 2.0f * slot;
            figures.extraFloats[0] = 40.0f;
            figures.extraFloats[1] = 100.0f;
        }
        context.Setup();
        SetFeItemMenuContext(&context);
        source.record.derived[0].text = u"400";
    }
    ~World() {
        SetFeItemMenuContext(nullptr);
    }
    static FeItemSlotKey Key(zk_uint16 slot) {
        FeItemSlotKey key;
        key.kind = FeItemContent::kInventory;
        key.slot = slot;
        return key;
    }

    // The running game's answers over this player, with an attribute record so that the player
    // rows are compared too.
    class Source : public FeEquipInfoGameSource {
    public:
        PlayerCtrl* GetPlayer() const override { return player; }
        const FeAttributeRecord* GetAttributeRecord() const override { return &record; }
        PlayerCtrl* player = nullptr;
        FeAttributeRecord record;
    };

    FeItemTest::FakeInventory inventory;
    FeItemMenuContext context{nullptr, nullptr};
    Source source;
};

void BM_ItemEquipPageComparisonFrame(benchmark::State& state) {
    static World world;
    world.source.player = &world.player;
    FeLayoutTestSupport::SystemOnHeap system;
    FeInGameTest::PanelLayout layout;
    ZKBench::Require(layout.loaded, "the panel layout was not written");
    FeGroupInGameMenuEquipInfomationStatus panel(&layout, nullptr, nullptr, &world.source);
    panel.SetComparisonSlot(0);
    panel.Show();
    panel.SetSlotKind(0);
    panel.ShowItem(World::Key(1));
    panel.ShowComparison(World::Key(1), World::Key(2));
    ZKBench::Require(panel.GetScene().HasScene(), "the panel has no layout scene");
    ZKBench::Require(panel.GetLastShown() == 2, "the comparison wrote no candidate");
    zk_uint16 candidate = 2;
    for (auto _ : state) {
        candidate = candidate == 2 ? 3 : 2;
        panel.ShowComparison(World::Key(1), World::Key(candidate));
        benchmark::DoNotOptimize(panel.GetLastShown());
    }
    ZKBench::Require(panel.GetLastShown() == candidate, "the last comparison wrote no candidate");
    panel.Hide();
}
BENCHMARK(BM_ItemEquipPageComparisonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace FeItemEquipPageComparisonBench
