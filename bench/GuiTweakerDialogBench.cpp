// One update of a tweaker dialog of 100 range tweakers: with no variable changing (one comparison
// per tweaker: the polling cost), and with all 100 variables changed by the program every frame
// (each tweaker refreshes its edit box and slider); the signals a frame posts are delivered in
// both. The GUI heap is a larger buffer heap than the
// tests' so 100 widgets fit.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GuiFrameworkModule.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiTweakerDialogBench {

using namespace GuiFramework;

constexpr int kTweakers = 100;

void Update(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    ZKRF::RegisterReflectionModule();
    RegisterGuiFrameworkModule();
    ZKTest::BufferHeap heap(16u << 20, 5017);
    SetGUIAllocators(heap.get());
    {
        TGUIObjectPtr<GUISystem> system(GUINew<GUISystem>());
        system->Initialize({0, 0, 1280, 720});
        TGUIObjectPtr<GUITweakerDialog> dialog(
            GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Bench"), static_cast<zk_uint32>(GUIWS_TOPLEVEL)));
        ZKBench::Require(dialog->IsOpen(), "the dialog opened");
        std::vector<zk_uint32> values(kTweakers, 5u);
        std::vector<TGUIRangeTweaker<zk_uint32>*> tweakers;
        for (int i = 0; i < kTweakers; ++i)
            tweakers.push_back(dialog->AddRangeTweaker<zk_uint32>(GUIString(u"value"), &values[static_cast<size_t>(i)],
                                                                  0u, 1000u, 1u, 1.0f));
        ZKBench::Require(tweakers.back() != nullptr && tweakers.back()->GetWidget() != nullptr, "100 tweakers made");
        system->Update(0.016f);
        values[7] = 9u;
        dialog->OnUpdate(0.016f);
        ZKBench::Require(tweakers[7]->GetTypedRangeData()->value == 9u, "an update reaches the tweakers");
        zk_uint32 frame = 0;
        for (auto _ : state) {
            if (changing) {
                ++frame;
                for (zk_uint32& value : values) value = frame % 1000u;
            }
            dialog->OnUpdate(0.016f);
            // The slider moves a refresh posts are delivered, as the frame would.
            system->GetRouter()->Deliver();
        }
        dialog->Close();
        system->Shutdown();
    }
    SetGUIAllocators(nullptr);
    state.SetLabel(changing ? "100 changing variables" : "no change");
    state.SetItemsProcessed(state.iterations() * kTweakers);
}
BENCHMARK(Update)->Arg(0)->Arg(1);

}  // namespace GuiTweakerDialogBench
