// The debug GUI's text engine typing 10,000 characters (a line break after every 79) and pasting
// a clipboard of 100 lines of 60 units, each against the same edit through a plain std::u16string
// model (characters inserted at a caret index, no measuring). The engine re-measures the changed
// line on every edit through the scripted GUI system (6 px per unit), so the gap is the cost of
// its lines, widths and edit steps.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchCheck.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUITextEditorUtil.h"

namespace GuiTextEngineBench {

using namespace GuiFramework;

constexpr int kTyped = 10000;
constexpr int kLineEvery = 80;
constexpr int kPastedLines = 100;

zk_wchar TypedUnit(int i) { return i % kLineEvery == kLineEvery - 1 ? zk_wchar(13) : zk_wchar(u'a' + i % 26); }

std::u16string Clipboard() {
    std::u16string text;
    for (int line = 0; line < kPastedLines; ++line) {
        for (int i = 0; i < 60; ++i) text.push_back(static_cast<zk_wchar>(u'A' + (line + i) % 26));
        text += u"\r\n";
    }
    return text;
}

// The engine with its system on the test heaps, built fresh for each pass.
struct Engine {
    ZKTest::GuiTestHeap heap;
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITextEditorUtil> editor;

    Engine() : system(GUINew<ZKTest::ScriptedGUISystem>()) {
        system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600});
        editor = GUINew<GUITextEditorUtil>(system.Get());
        editor->Initialize(GUITextEditorUtil::kMultiLine, system->GetFont(GUISystem::kFontEdit));
    }
    ~Engine() {
        editor.Reset();
        system->Shutdown();
        system.Reset();
    }
};

void EngineTyping(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine engine;
            state.ResumeTiming();
            GUIKeyEvent event;
            for (int i = 0; i < kTyped; ++i) {
                event.character = TypedUnit(i);
                engine.editor->HandleChar(event);
            }
            state.PauseTiming();
            ZKBench::Require(engine.editor->GetText(nullptr, GUITextEditorUtil::kSeparatorLF) == kTyped, "all typed");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(EngineTyping)->Unit(benchmark::kMicrosecond);

void PlainStringTyping(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string text;
        std::size_t caret = 0;
        for (int i = 0; i < kTyped; ++i) {
            const zk_wchar c = TypedUnit(i);
            text.insert(caret, 1, c == 13 ? u'\n' : c);
            ++caret;
        }
        ZKBench::Require(text.size() == kTyped, "all typed");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(PlainStringTyping)->Unit(benchmark::kMicrosecond);

void EnginePaste(benchmark::State& state) {
    const std::u16string clipboard = Clipboard();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine engine;
            engine.system->clipboard = clipboard;
            state.ResumeTiming();
            engine.editor->Paste();
            state.PauseTiming();
            ZKBench::Require(engine.editor->GetLineCount() == kPastedLines + 1, "every line pasted");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPastedLines);
}
BENCHMARK(EnginePaste)->Unit(benchmark::kMicrosecond);

void PlainStringPaste(benchmark::State& state) {
    const std::u16string clipboard = Clipboard();
    for (auto _ : state) {
        std::u16string text;
        std::u16string cleaned;
        cleaned.reserve(clipboard.size());
        for (zk_wchar c : clipboard)
            if (c != 13) cleaned.push_back(c);
        text.insert(0, cleaned);
        ZKBench::Require(text.size() == kPastedLines * 61u, "every line pasted");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kPastedLines);
}
BENCHMARK(PlainStringPaste)->Unit(benchmark::kMicrosecond);

}  // namespace GuiTextEngineBench
