// A GUI system with scripted platform answers: text measures 6 px per UTF-16 unit wide (or the
// unit's own width from glyphWidths), times the measure style's horizontal scale, and the font's
// height high; measuring can be refused, the clipboard is a string that a switch makes fail, and every cursor the
// system applies is logged (kinds above 14 are refused, as the application's system does). The
// pointer state the window manager reads is `pointer`; `keys` are polled first to last.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUISystem.h"

namespace ZKTest {

class ScriptedGUISystem : public GuiFramework::GUISystem {
public:
    bool clipboardFails = false;
    std::u16string clipboard;
    std::vector<zk_uint16> cursorLog;
    zk_uint16 largestCursor = 14;
    GuiFramework::GUIPointerState pointer;
    std::deque<GuiFramework::GUIKeyEvent> keys;

    void GetPointerState(GuiFramework::GUIPointerState& state) override { state = pointer; }
    bool PollKeyEvent(GuiFramework::GUIKeyEvent& event) override {
        if (keys.empty()) return false;
        event = keys.front();
        keys.pop_front();
        return true;
    }

    zk_float32 glyphWidth = 6.0f;
    std::map<zk_wchar, zk_float32> glyphWidths;
    bool measureRefused = false;

    bool BeginTextMeasure(GuiFramework::GUIFont* font, const GuiFramework::GUIFontStyle* style) override {
        if (measureRefused) return false;
        m_font = font;
        m_scale = style != nullptr ? style->scaleX : 1.0f;
        return font != nullptr;
    }
    void MeasureText(zk_float32 size[2], const zk_wchar* text) override {
        zk_float32 width = 0.0f;
        for (const zk_wchar* p = text; p != nullptr && *p != 0; ++p) {
            const auto found = glyphWidths.find(*p);
            width += found != glyphWidths.end() ? found->second : glyphWidth;
        }
        size[0] = width * m_scale;
        size[1] = m_font != nullptr ? static_cast<zk_float32>(m_font->height) : 0.0f;
    }
    void EndTextMeasure() override { m_font = nullptr; }
    zk_int32 SetClipboardText(const zk_wchar* text) override {
        if (clipboardFails) return 0;
        clipboard = text != nullptr ? text : u"";
        return 1;
    }
    bool GetClipboardText(ZKTX::ZKWString& text) override {
        if (clipboardFails || clipboard.empty()) return false;
        text.assign(clipboard.data(), clipboard.size());
        return true;
    }
    bool ApplyCursor(zk_uint16 kind) override {
        cursorLog.push_back(kind);
        return kind <= largestCursor;
    }

private:
    GuiFramework::GUIFont* m_font = nullptr;
    zk_float32 m_scale = 1.0f;
};

}  // namespace ZKTest
