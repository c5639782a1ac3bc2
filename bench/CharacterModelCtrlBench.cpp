// One frame step of a character model controller while an opacity fade and a parameter fade run:
// the rich test model (bones, meshes) bound on the headless device, placed in a flat scene-graph
// layer; each iteration is Update at 1/60 s, restarting both fades whenever the opacity one ends
// (every 120 frames), so every step crosses the fade path. The rate counter "updates_per_second".
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

namespace CharacterModelCtrlBench {

class FlatLayerGame : public CharacterModelGame {
public:
    SGLayer* GetSceneLayer() override { return &layer; }
    SGLayerFlat layer{nullptr};
};

void UpdateDuringAFade(benchmark::State& state) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    ZKTest::FakeFlverResourceFactory factory;
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\model\\c1000.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
    const ZKTest::Binder4File binder = writer.Build();
    AppFlverModelData data(nullptr);
    if (!data.Load(u"c1000", &factory, binder.bytes.data(), binder.bytes.size())) {
        state.SkipWithError("load failed");
        return;
    }
    FlatLayerGame game;
    SetCharacterModelGame(&game);
    {
        CharacterCtrlBase owner(nullptr, 1, 1);
        CharacterModelCtrl model(&owner);
        if (!model.Initialize(&data, Matrix44::Identity())) state.SkipWithError("initialisation failed");
        const zk_float32 dt = 1.0f / 60.0f;
        model.StartFade(2.0f, 1, 1);
        model.StartParameterFade(2.0f, 0);
        model.Update(&dt);
        ZKBench::Require(model.IsFading(), "an update runs the fade");
        for (auto _ : state) {
            if (!model.IsFading()) {
                model.StartFade(2.0f, model.IsHidden() ? 0 : 1, 1);
                model.StartParameterFade(2.0f, 0);
            }
            model.Update(&dt);
            benchmark::DoNotOptimize(model.GetModel().colour.w);
        }
        model.Release();
    }
    SetCharacterModelGame(nullptr);
    data.Release();
    state.counters["updates_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(UpdateDuringAFade);

}  // namespace CharacterModelCtrlBench
