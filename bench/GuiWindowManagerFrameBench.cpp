// One frame of the window manager (its Update and Draw) over 50 top-level windows with 10 children
// each: with the pointer moving across them every frame (hover chains, messages, leaves, cursor)
// against an idle frame, where routing is two timer additions and only the draw walk remains.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GuiFrameworkModule.h"

namespace GuiWindowManagerFrameBench {

using namespace GuiFramework;

// A render back end that counts primitives and keeps nothing.
class CountingRender : public ZKTest::RecordingRender {
public:
    zk_uint64 drawn = 0;
    bool DrawPrimitive(zk_uint32, zk_uint32, const GUIVertex*, zk_uint32) override {
        ++drawn;
        return true;
    }
    bool SetScissor(const TGUI_RECT<zk_int32>*) override { return true; }
    void SetBlendMode(zk_uint32) override {}
    void ResetRenderStates() override {}
    void SetMipLevel(zk_uint32, const zk_int8*) override {}
    void SetTexture(zk_uint32, GUITextureBase*) override {}
    void SetColor(zk_uint32, zk_uint32) override {}
    bool SetFont(GUIFont*, zk_uint32) override { return false; }
};

void Frame(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    ZKRF::RegisterReflectionModule();
    RegisterGuiFrameworkModule();
    ZKTest::BufferHeap heap(8u << 20, 5017);
    SetGUIAllocators(heap.get());
    {
        TGUIObjectPtr<ZKTest::ScriptedGUISystem> system(GUINew<ZKTest::ScriptedGUISystem>());
        system->Initialize({0, 0, 1280, 720});
        std::vector<TGUIObjectPtr<GUIWidget>> windows;
        const zk_uint32 frame = GUIWS_TOPLEVEL | GUIWS_UNMANAGED | GUIWS_CAPTION | GUIWS_THICKFRAME | GUIWS_CLOSEBOX;
        for (int i = 0; i < 50; ++i) {
            const zk_int16 x = static_cast<zk_int16>((i % 10) * 120), y = static_cast<zk_int16>((i / 10) * 140);
            TGUIObjectPtr<GUIWidget> top(GUINew<GUIWidget>(GUIString(u"window")));
            top->Create(system->GetRootWindow(),
                        GUIWindowCreateInfo{{x, y, static_cast<zk_int16>(x + 160), static_cast<zk_int16>(y + 180)}, frame, 0});
            for (int c = 0; c < 10; ++c) {
                const zk_int16 cy = static_cast<zk_int16>(c * 15);
                TGUIObjectPtr<GUIWidget> child(GUINew<GUIWidget>(GUIString()));
                child->Create(top.Get(), GUIWindowCreateInfo{{4, cy, 150, static_cast<zk_int16>(cy + 14)}, GUIWS_BORDER, 0});
                windows.push_back(child);
            }
            windows.push_back(top);
        }
        ZKBench::Require(system->GetWindowManager()->CountOpenWindows() == 50, "50 top-level windows open");
        CountingRender render;
        system->Draw(&render);
        ZKBench::Require(render.drawn > 500, "every window drew");
        zk_int32 step = 0;
        for (auto _ : state) {
            if (moving) {
                // A diagonal sweep over the windows, one pixel row of windows after another.
                step = (step + 7) % 1200;
                system->pointer.x = step;
                system->pointer.y = (step * 5) % 700;
            }
            system->Update(0.016f);
            system->Draw(&render);
        }
        if (moving) ZKBench::Require(!system->cursorLog.empty(), "the pointer reached the windows");
        system->Shutdown();
        windows.clear();
    }
    SetGUIAllocators(nullptr);
    state.SetLabel(moving ? "pointer moving" : "idle");
}
BENCHMARK(Frame)->Arg(0)->Arg(1);

}  // namespace GuiWindowManagerFrameBench
