// One frame of the debug GUI (posting "signalOnUpdate" and delivering it) with 10 connections to
// it, alone and among 1,000 connections over 200 senders: the sender hashing should keep the
// frame's cost near that of the small table.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUISystem.h"

namespace GuiSystemUpdateBench {

using namespace GuiFramework;

GUISignal benchOther = {"benchOther", 0};

void Frame(benchmark::State& state) {
    const bool crowded = state.range(0) != 0;
    ZKTest::GuiTestHeap heap;
    ZKTest::RegisterGuiTestReceivers();
    std::vector<std::string> log;
    {
        TGUIObjectPtr<GUISystem> system(GUINew<GUISystem>());
        system->Initialize({0, 0, 1280, 720});
        std::vector<TGUIObjectPtr<ZKTest::GuiTestReceiver>> objects;
        for (int i = 0; i < 10; ++i) {
            objects.emplace_back(GUINew<ZKTest::GuiTestReceiver>(nullptr));
            system->Connect(system.Get(), &GUISystem::signalOnUpdate, objects.back().Get(), "OnNothing", 0, 0);
        }
        if (crowded) {
            // 199 more senders with 5 connections each: 1,005 in all over 200 senders.
            for (int s = 0; s < 199; ++s) {
                objects.emplace_back(GUINew<ZKTest::GuiTestReceiver>(nullptr));
                GUIObject* sender = objects.back().Get();
                for (int r = 0; r < 5; ++r)
                    system->Connect(sender, &benchOther, objects[static_cast<size_t>(r)].Get(), "OnNothing", 0, r);
            }
        }
        ZKBench::Require(system->GetRouter()->GetConnectionCount() == (crowded ? 1005u : 10u), "connections made");
        objects[0]->log = &log;
        system->Update(0.016f);
        ZKBench::Require(log.size() == 1, "a frame reaches its handlers");
        objects[0]->log = nullptr;
        for (auto _ : state) system->Update(0.016f);
        system->Shutdown();
    }
    state.SetLabel(crowded ? "1005 connections, 200 senders" : "10 connections");
}
BENCHMARK(Frame)->Arg(0)->Arg(1);

}  // namespace GuiSystemUpdateBench
