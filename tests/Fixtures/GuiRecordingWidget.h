// A widget that writes every message it is dispatched, every focus, activation, key and command
// call and every draw step into a shared log as one line ("a LDOWN 5,7 1", "a draw 80ffffff"), and
// answers the message kinds a test scripts (else what the widget answers). A draw of a disabled
// window's context ends in " disabled". A callback may run inside a dispatched message.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIWidget.h"

namespace ZKTest {

class GuiRecordingWidget : public GuiFramework::GUIWidget {
public:
    static const char* KindName(zk_uint32 kind) {
        static const char* const kNames[] = {"NONE",  "MOVE",   "LEAVE",   "LDOWN",   "LUP",     "RDOWN",   "RUP",
                                             "MDOWN", "MUP",    "LDBL",    "RDBL",    "MDBL",    "WHEEL",   "NCMOVE",
                                             "NCLEAVE", "NCLDOWN", "NCLUP", "NCRDOWN", "NCRUP", "NCMDOWN", "NCMUP",
                                             "NCLDBL", "NCRDBL", "NCMDBL", "NCWHEEL"};
        return kind < 25 ? kNames[kind] : "?";
    }

    GuiRecordingWidget(const char* tag, std::vector<std::string>* log)
        : GUIWidget(GuiFramework::GUIString()), tag(tag), log(log) {
        for (zk_int32& a : answers) a = -1;
    }

    std::string tag;
    std::vector<std::string>* log;
    // Per message kind: -1 the widget's own answer, else this answer.
    zk_int32 answers[25];
    // Runs after a message of this kind was recorded (kind 0: never).
    zk_uint32 hookKind = 0;
    void (*hook)(GuiRecordingWidget& self, void* context) = nullptr;
    void* hookContext = nullptr;
    // What OnChildFocused answers.
    zk_int32 childFocusedAnswer = 0;

    zk_int32 DispatchMessage(const GuiFramework::GUIMessage& m) override {
        char line[96];
        std::snprintf(line, sizeof line, "%s %s %d,%d %u", tag.c_str(), KindName(m.kind), m.payload.x, m.payload.y,
                      m.hitCode);
        Add(line);
        const zk_int32 own = GUIWidget::DispatchMessage(m);
        if (hook != nullptr && m.kind == hookKind) hook(*this, hookContext);
        return m.kind < 25 && answers[m.kind] >= 0 ? answers[m.kind] : own;
    }
    zk_int32 OnSetFocus() override { return Add(tag + " setfocus"); }
    zk_int32 OnKillFocus() override { return Add(tag + " killfocus"); }
    zk_int32 OnActivate(zk_int32 on) override { return Add(tag + " activate " + std::to_string(on)); }
    zk_int32 OnKeyDown(const GuiFramework::GUIKeyEvent& e) override { return Add(tag + " keydown " + std::to_string(e.virtualKey)); }
    zk_int32 OnKeyUp(const GuiFramework::GUIKeyEvent& e) override { return Add(tag + " keyup " + std::to_string(e.virtualKey)); }
    zk_int32 OnChar(const GuiFramework::GUIKeyEvent& e) override { return Add(tag + " char " + std::to_string(e.character)); }
    zk_int32 OnChildFocused(GuiFramework::GUIWindowBase*) override {
        Add(tag + " childfocused");
        return childFocusedAnswer;
    }
    zk_int32 OnCommand(const GuiFramework::GUICommand& c) override {
        Add(tag + " command " + std::to_string(c.code));
        return GUIWidget::OnCommand(c);
    }
    void Draw(GuiFramework::GUIDrawContext& context) override {
        char line[64];
        std::snprintf(line, sizeof line, "%s draw %08x%s", tag.c_str(), context.GetModulateColor(),
                      context.GetFlags() != 0 ? " disabled" : "");
        Add(line);
    }
    void DrawFrame(GuiFramework::GUIDrawContext&) override { Add(tag + " frame"); }
    void DrawBackdrop(GuiFramework::GUIDrawContext&) override { Add(tag + " backdrop"); }
    void DrawFocusOverlay(GuiFramework::GUIDrawContext&) override { Add(tag + " overlay"); }
    void OnMinimized() override { Add(tag + " minimized"); }
    void OnRestored() override { Add(tag + " restored"); }

private:
    zk_int32 Add(const std::string& line) {
        if (log != nullptr) log->push_back(line);
        return 0;
    }
};

}  // namespace ZKTest
