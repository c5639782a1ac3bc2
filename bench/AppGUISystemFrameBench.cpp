// One debug-GUI frame in the game (the application GUI system's Update, then its Draw recorded
// into a deferred context, as the frame's GUI draw runs on the deferred path) over 50 captioned
// windows against an empty GUI: the time per frame and the recorded bytes per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/RecordingGUIHost.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GuiFrameworkModule.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppGUISystem.h"

namespace AppGUISystemFrameBench {

using namespace GuiFramework;

// Opens a given number of windows in the application GUI and times whole frames of it. Each
// iteration updates the GUI, draws it into a fresh deferred context, adds up the bytes recorded
// and closes the command list. The GUI allocators must be set before the first GUI object is made
// and stay set until the last is gone, which is why the GUI and its windows live in an inner
// block. The argument 0 gives the cost of an empty GUI to set against the 50 windows.
void Frame(benchmark::State& state) {
    const int windowCount = static_cast<int>(state.range(0));
    plat::win32::testing::Reset();
    ZKRF::RegisterReflectionModule();
    RegisterGuiFrameworkModule();
    DrawCommandSystem commands;
    if (!commands.Initialize(GetSystemHeapAllocator(), nullptr, 0)) {
        state.SkipWithError("no command system");
        return;
    }
    ZKTest::BufferHeap heap(8u << 20, 5018);
    SetGUIAllocators(heap.get());
    ZKTest::RecordingGUIHost host;
    zk_uint64 bytes = 0;
    {
        TGUIObjectPtr<AppGUISystem> gui(GUINew<AppGUISystem>(&host));
        ZKBench::Require(gui->Initialize({0, 0, 1280, 720}, heap.get()), "the GUI starts");
        std::vector<TGUIObjectPtr<GUIWidget>> windows;
        const zk_uint32 style = GUIWS_TOPLEVEL | GUIWS_UNMANAGED | GUIWS_CAPTION | GUIWS_THICKFRAME | GUIWS_CLOSEBOX;
        for (int i = 0; i < windowCount; ++i) {
            // Ten windows to a row, 120 apart, with rows 140 apart. Window 23 starts at x = 360, y
            // = 280. At 160 wide, neighbours in a row overlap by 40, and all 50 fit the 1280 by
            // 720 area: the last ends at 1240, 680.
            const zk_int16 x = static_cast<zk_int16>((i % 10) * 120), y = static_cast<zk_int16>((i / 10) * 140);
            TGUIObjectPtr<GUIWidget> window(GUINew<GUIWidget>(GUIString(u"Captioned window")));
            window->Create(gui->GetRootWindow(),
                           GUIWindowCreateInfo{{x, y, static_cast<zk_int16>(x + 160), static_cast<zk_int16>(y + 120)}, style, 0});
            windows.push_back(window);
        }
        ZKBench::Require(gui->GetWindowManager()->CountOpenWindows() == windowCount, "the windows are open");
        zk_uint64 frames = 0;
        for (auto _ : state) {
            DrawDeferredContext context(&commands, nullptr);
            context.SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
            gui->Update(0.016f);
            gui->Draw(&context);
            // Command and data memory are counted together, and read before EndRecording closes
            // the recording.
            bytes += context.GetBuilder().GetCommandAllocator().GetBytesHandedOut() +
                     context.GetBuilder().GetDataAllocator().GetBytesHandedOut();
            DrawCommandList* list = context.EndRecording();
            benchmark::DoNotOptimize(list);
            // The list can be null, so it is released only when there is one.
            if (list != nullptr) list->Release();
            ++frames;
        }
        // Requires an average above 3200 bytes per frame, 64 for each of 50 windows. The inner
        // test avoids a division by zero when no frame ran.
        if (windowCount != 0) ZKBench::Require(bytes / (frames != 0 ? frames : 1) > 50u * 64u, "every window drew");
        state.counters["bytesPerFrame"] = frames != 0 ? static_cast<double>(bytes) / static_cast<double>(frames) : 0.0;
        gui->Shutdown();
        // Drops the window references while the GUI allocators are still set.
        windows.clear();
    }
    SetGUIAllocators(nullptr);
    commands.Shutdown();
    // The label knows two cases only; another non-zero argument would also be shown as 50 windows.
    state.SetLabel(windowCount == 0 ? "empty GUI" : "50 captioned windows");
}
BENCHMARK(Frame)->Arg(0)->Arg(50);

}  // namespace AppGUISystemFrameBench
