// The debug GUI's own look under live editing, as the game's GUI would hold it: a tweaker dialog
// with the system tweakers (31 colours, 9 fonts of 9: 112 tweakers) in the application GUI system
// on a heap of the GUI heap's kind (id 16). Two figures: the high-water mark of the GUI heap while
// the dialog opens, fills and draws its first frame (counter "highWaterBytes", with the empty
// GUI's "idleBytes" and "fitsGuiHeap" 1 when the mark stays within the game's 0x20000 bytes), and
// the time of one frame (update, then draw recorded into a deferred context) with the dialog open.
// The dialog does not fit the game's GUI heap, so both run on a larger heap of the same kind; the
// small-object pages a closed dialog leaves behind stay with the heap, so the mark is taken from
// the first opening, on the heap as the empty GUI leaves it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/RecordingGUIHost.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerGroup.h"
#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/GuiFrameworkModule.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppGUISystem.h"

namespace GuiSystemTweakersBench {

using namespace GuiFramework;

constexpr zk_int32 kGuiHeapId = 16;
constexpr zk_uint32 kGameGuiHeapBytes = 0x20000;
// Room enough to see how far past the game's GUI heap the dialog reaches.
constexpr zk_size_t kMeasuringHeapBytes = 0x100000;

// The GUI heap with its used bytes' high-water mark, sampled after every block it gives.
class HighWaterHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit HighWaterHeap(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    void* Allocate(zk_size_t size) override { return Sampled(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Sampled(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void* Reallocate(void* block, zk_size_t size) override {
        return Sampled(ZKForwardingAllocatorTo::Reallocate(block, size));
    }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        return Sampled(ZKForwardingAllocatorTo::ReallocateAligned(block, size, alignment));
    }
    zk_uint32 Used() { return GetTotalSize() - GetFreeSize(); }
    void ResetMark() { highWater = Used(); }
    zk_uint32 highWater = 0;

private:
    void* Sampled(void* block) {
        highWater = std::max(highWater, Used());
        return block;
    }
};

// The game's GUI on a heap of its own: the application GUI system and a dialog to fill.
class GuiOnHeap {
public:
    explicit GuiOnHeap(zk_size_t bytes)
        : m_block(new unsigned char[bytes + 16]), m_memory(kGuiHeapId), m_heap(nullptr) {
        plat::win32::testing::Reset();
        ZKRF::RegisterReflectionModule();
        RegisterGuiFrameworkModule();
        void* aligned = reinterpret_cast<void*>((reinterpret_cast<zk_uintptr>(m_block.get()) + 15) & ~zk_uintptr(15));
        ZKBench::Require(m_memory.CreateOnBuffer(aligned, bytes, "GuiDefaultHeap"), "the GUI heap is laid");
        m_heap = std::make_unique<HighWaterHeap>(m_memory.GetAllocator());
        SetGUIAllocators(m_heap.get());
        gui = GUINew<AppGUISystem>(&m_host);
        ZKBench::Require(gui && gui->Initialize({0, 0, 1280, 720}, m_heap.get()), "the GUI starts");
        gui->Update(0.016f);
    }
    ~GuiOnHeap() {
        gui->Shutdown();
        gui.Reset();
        SetGUIAllocators(nullptr);
        m_memory.Release();
    }
    HighWaterHeap& Heap() { return *m_heap; }
    GUITweakerDialog* OpenDialog() {
        GUITweakerDialog* dialog = GUINew<GUITweakerDialog>(gui->GetRootWindow(), GUIString(u"System"),
                                                            static_cast<zk_uint32>(GUIWS_TOPLEVEL | GUIWS_CAPTION));
        ZKBench::Require(dialog != nullptr && dialog->IsOpen(), "the dialog opened");
        gui->AddSystemTweakers(dialog);
        return dialog;
    }

    TGUIObjectPtr<AppGUISystem> gui;

private:
    std::unique_ptr<unsigned char[]> m_block;
    GuiHeapMemory m_memory;
    std::unique_ptr<HighWaterHeap> m_heap;
    ZKTest::RecordingGUIHost m_host;
};

// The tweakers the dialog holds, nested groups included.
zk_uint32 CountTweakers(const GUITweakerItemArray& items) {
    zk_uint32 count = 0;
    for (const TGUIObjectPtr<GUITweakerItem>& item : items) {
        if (auto* group = dynamic_cast<GUITweakerGroupItem*>(item.Get()))
            count += CountTweakers(group->GetGroup()->GetItems());
        else if (dynamic_cast<GUITweakerBase*>(item.Get()) != nullptr)
            ++count;
    }
    return count;
}

bool DrawFrame(DrawCommandSystem& commands, AppGUISystem* gui) {
    DrawDeferredContext context(&commands, nullptr);
    context.SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
    gui->Update(0.016f);
    gui->Draw(&context);
    DrawCommandList* list = context.EndRecording();
    benchmark::DoNotOptimize(list);
    if (list == nullptr) return false;
    list->Release();
    return true;
}

// Opening the dialog, filling it and its first frame; the dialog then closes and goes.
void OpenSystemTweakers(benchmark::State& state) {
    DrawCommandSystem commands;
    ZKBench::Require(commands.Initialize(GetSystemHeapAllocator(), nullptr, 0), "the command system starts");
    zk_uint32 idle = 0, highWater = 0, tweakers = 0;
    {
        GuiOnHeap gui(kMeasuringHeapBytes);
        idle = gui.Heap().Used();
        for (auto _ : state) {
            gui.Heap().ResetMark();
            TGUIObjectPtr<GUITweakerDialog> dialog(gui.OpenDialog());
            DrawFrame(commands, gui.gui.Get());
            // The first opening, on the heap as the empty GUI leaves it.
            if (highWater == 0) highWater = gui.Heap().highWater;
            tweakers = CountTweakers(dialog->GetItems());
            dialog->Close();
            dialog.Reset();
            gui.gui->Update(0.016f);
        }
        ZKBench::Require(tweakers == 112u, "the dialog held the 112 system tweakers");
    }
    commands.Shutdown();
    state.counters["idleBytes"] = idle;
    state.counters["highWaterBytes"] = highWater;
    state.counters["fitsGuiHeap"] = highWater <= kGameGuiHeapBytes ? 1.0 : 0.0;
    state.counters["tweakers"] = tweakers;
}
BENCHMARK(OpenSystemTweakers)->Unit(benchmark::kMicrosecond);

// One frame of the GUI with the dialog open: every tweaker polls its variable, then the dialog
// draws.
void FrameWithSystemTweakers(benchmark::State& state) {
    DrawCommandSystem commands;
    ZKBench::Require(commands.Initialize(GetSystemHeapAllocator(), nullptr, 0), "the command system starts");
    {
        GuiOnHeap gui(kMeasuringHeapBytes);
        TGUIObjectPtr<GUITweakerDialog> dialog(gui.OpenDialog());
        ZKBench::Require(DrawFrame(commands, gui.gui.Get()), "a frame was recorded");
        for (auto _ : state) DrawFrame(commands, gui.gui.Get());
        dialog->Close();
        dialog.Reset();
        gui.gui->Update(0.016f);
    }
    commands.Shutdown();
    state.SetItemsProcessed(state.iterations() * 112);
}
BENCHMARK(FrameWithSystemTweakers)->Unit(benchmark::kMicrosecond);

}  // namespace GuiSystemTweakersBench
