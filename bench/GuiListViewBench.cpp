// One frame of a list view of six computed columns (600 x 400 with both scroll bars): the wheel
// moves the view three rows (back to the top at the end), then the GUI draws, for 100 rows and
// for 10,000 rows. Drawing visits only the rows on screen, so both figures should match; the
// texts and primitives per frame are reported beside the time.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GuiFrameworkModule.h"

namespace GuiListViewBench {

using namespace GuiFramework;

// A row whose every cell is computed from its number when drawn.
class ComputedRow : public GUIListViewItem {
public:
    explicit ComputedRow(zk_int32 number) : GUIListViewItem(GUIString()), m_number(number) {}
    zk_int32 GetCellText(GUIString& out, zk_int16 columnId) override {
        out.Format(u"%d/%d", static_cast<int>(m_number), static_cast<int>(columnId));
        return 1;
    }

private:
    zk_int32 m_number;
};

// A back end that takes every font and counts what it is asked to draw.
class CountingRender : public GUIRenderImplBase {
public:
    bool SetFont(GUIFont* font, zk_uint32) override { return font != nullptr; }
    void DrawText(const TGUI_RECT<zk_int32>*, const zk_wchar*) override { ++texts; }
    void DrawText(zk_int32, zk_int32, const zk_wchar*) override { ++texts; }
    bool DrawPrimitive(zk_uint32, zk_uint32, const GUIVertex*, zk_uint32) override {
        ++primitives;
        return true;
    }
    zk_uint64 texts = 0;
    zk_uint64 primitives = 0;
};

void ScrollAndDraw(benchmark::State& state) {
    const zk_int32 rowCount = static_cast<zk_int32>(state.range(0));
    ZKRF::RegisterReflectionModule();
    RegisterGuiFrameworkModule();
    ZKTest::BufferHeap heap(32u << 20, 5019);
    SetGUIAllocators(heap.get());
    {
        TGUIObjectPtr<ZKTest::ScriptedGUISystem> system(GUINew<ZKTest::ScriptedGUISystem>());
        ZKBench::Require(system->Initialize(TGUI_RECT<zk_int32>{0, 0, 1280, 720}), "the GUI starts");
        TGUIObjectPtr<GUIListView> list(GUINew<GUIListView>(
            system->GetRootWindow(), GUIString(u"rows"),
            GUIWindowCreateInfo{{0, 0, 600, 400}, GUIWS_VSCROLL | GUIWS_HSCROLL, 0}));
        ZKBench::Require(list->IsOpen(), "the list view opens");
        list->SetColumnWidth(0, 95);
        for (zk_int16 id = 1; id < 6; ++id) list->AddColumn(GUIString(u"column"), id, 95, -1);
        for (zk_int32 i = 0; i < rowCount; ++i) list->AttachItem(GUINew<ComputedRow>(i), -1);
        ZKBench::Require(list->GetItemCount() == rowCount, "every row is in the list");
        list->SetSelection(rowCount / 2);

        GUIPointerState wheel;
        wheel.wheel = 1;
        CountingRender render;
        zk_uint64 frames = 0;
        for (auto _ : state) {
            if (list->OnMouseWheel(&wheel) == 0) list->SetScrollPos(GUIWidget::kVertical, 0);
            system->Draw(&render);
            ++frames;
        }
        // Six cells on each of at most the partly visible rows, plus the five header names.
        const zk_uint64 perFrame = frames != 0 ? render.texts / frames : 0;
        ZKBench::Require(perFrame > 6, "rows were drawn");
        ZKBench::Require(perFrame <= static_cast<zk_uint64>(6 * list->GetVisibleRowCount(0) + 5),
                         "only the rows on screen were drawn");
        state.counters["textsPerFrame"] = static_cast<double>(perFrame);
        state.counters["primitivesPerFrame"] =
            frames != 0 ? static_cast<double>(render.primitives) / static_cast<double>(frames) : 0.0;
        system->Shutdown();
        list.Reset();
    }
    SetGUIAllocators(nullptr);
    state.SetLabel(rowCount == 100 ? "100 rows" : "10,000 rows");
}
BENCHMARK(ScrollAndDraw)->Arg(100)->Arg(10000);

}  // namespace GuiListViewBench
