// Stand-in for: front end — GUI system
// The GUI system as the input code and the text entry use it: its root window, its text
// measure and drawing primitives (fixed 10 px glyphs), its metrics and colours and the widget base
// of the edit box. Whether a root window exists, whether new windows are born alive, the glyph widths,
// whether a font can be used and the GUI heap come from the test's answers when one is set (else a
// root window, live windows, 10 px glyphs, usable fonts and the system heap); the widgets made and
// destroyed and every drawing call are told to it; the debug GUI system that runs widget timers
// comes from them too (else none). Delete when the window manager and the widgets land.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ZKKR {
class ZKAllocator;
}
namespace GuiFramework {
class GUISystem;
class GuiStandInSystem;
class GuiStandInWidget;
}  // namespace GuiFramework

// The GUI system's root window, in which widgets are created; null while there is no GUI. It knows
// its system, the widget that has the focus and the one that holds the pointer.
struct GuiRootWindow {
    GuiFramework::GuiStandInSystem* system = nullptr;
    // The debug GUI system that runs the widgets' timers; null: widgets get none.
    GuiFramework::GUISystem* timerSystem = nullptr;
    GuiFramework::GuiStandInWidget* focus = nullptr;
    GuiFramework::GuiStandInWidget* capture = nullptr;
};
GuiRootWindow* GetGuiRootWindow();

namespace GuiFramework {
// A font as the edit box hands it to the text measure: its scale, heights in pixels, look and a
// further style value.
struct GuiStandInFont {
    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    zk_int32 height = 24, defaultHeight = 24;
    zk_uint32 colour = 0xFFFFFFFFu;
    bool shadow = false, bold = false;
    zk_int32 alignment = 0;
    zk_int32 style = 0;
};

// Modifier bits of key and character messages: shift, and the further modifier that text entry
// ignores messages under.
constexpr zk_uint32 kGuiModifierIgnore = 0x10u;
constexpr zk_uint32 kGuiModifierShift = 0x20u;

// The message records the window routes to its handlers; positions in window pixels, the wheel in
// lines, keys as Windows virtual-key codes, characters as one UTF-16 unit.
struct GUIPointerMsg {
    zk_float32 x, y;
};
struct GUIWheelMsg {
    zk_int32 amount;
};
struct GUIKeyMsg {
    zk_int32 key;
    zk_uint32 modifiers;
};
struct GUICharMsg {
    zk_wchar unit;
    zk_uint32 modifiers;
};

// What a widget draws, as the GUI system is asked for it: a clip rectangle, a filled rectangle
// (left, top, right, bottom), a line (x0, y0, x1, y1) or a character at a point (x, y).
struct GuiDrawRecord {
    enum Kind : zk_int32 { kClip, kFill, kLine, kChar };
    Kind kind;
    zk_float32 a, b, c, d;
    zk_uint32 colour;
    bool blend;
    zk_wchar unit;
    bool operator==(const GuiDrawRecord&) const = default;
};

// The GUI system a widget belongs to: its heap, text output with a font (begin, measure, draw a
// character, end), drawing primitives, colours and layout metrics by number. Text width is the sum
// of the glyph widths times the font's horizontal scale; text height is the font's height.
class GuiStandInSystem {
public:
    ZKKR::ZKAllocator* GetAllocator() const;
    // False when the font cannot be used (nothing to end then).
    bool BeginText(const GuiStandInFont& font);
    void MeasureText(const zk_wchar* text, zk_int32 count, zk_float32& width, zk_float32& height) const;
    void DrawChar(zk_float32 x, zk_float32 y, zk_wchar unit, zk_uint32 colour);
    void EndText() { m_textFont = nullptr; }
    void SetClipRect(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom);
    void FillRect(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom, zk_uint32 colour, bool blend);
    void DrawLine(zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1, zk_uint32 colour);
    // 3 is the selection colour (ARGB); other numbers answer opaque white.
    zk_uint32 GetColour(zk_int32 number) const;
    // 5 line gap, 8 left, 9 top, 10 right, 11 bottom margin (pixels); other numbers answer 0.
    zk_float32 GetMetric(zk_int32 number) const;

    static constexpr zk_uint32 kSelectionColour = 0xC03060C0u;
    static constexpr zk_float32 kLineGap = 2.0f, kMarginX = 4.0f, kMarginY = 3.0f;

private:
    const GuiStandInFont* m_textFont = nullptr;
};

// The base of the GUI's widgets: a window inside a parent with a rectangle, styles, an alive bit,
// focus, pointer capture, a pointer shape and a scroll position per axis (0 horizontal,
// 1 vertical). Reference-counted, created with one reference; the last release runs OnDestroy and
// deletes the widget. The handlers are what the window routes its messages to.
class GuiStandInWidget {
public:
    static constexpr zk_uint32 kAliveBit = 0x40000000u;

    explicit GuiStandInWidget(const char* name);
    GuiStandInWidget(const GuiStandInWidget&) = delete;
    GuiStandInWidget& operator=(const GuiStandInWidget&) = delete;

    // Creates the window in the parent from (left, top, right, bottom) and runs the set-up step;
    // false, and no alive bit, when there is no parent or the window could not be made.
    bool Create(GuiRootWindow* parent, zk_int16 left, zk_int16 top, zk_int16 right, zk_int16 bottom,
                zk_uint32 style, zk_uint32 exStyle);
    bool IsAlive() const { return (m_flags & kAliveBit) != 0; }
    void Detach() { m_flags &= ~kAliveBit; }
    void AddRef() { ++m_references; }
    void Release();
    zk_int32 GetReferenceCount() const { return m_references; }

    GuiStandInSystem* GetGuiSystem() const { return m_root != nullptr ? m_root->system : nullptr; }
    GUISystem* GetTimerSystem() const { return m_root != nullptr ? m_root->timerSystem : nullptr; }
    const std::string& GetName() const { return m_name; }
    zk_uint32 GetStyle() const { return m_style; }
    zk_uint32 GetExStyle() const { return m_exStyle; }

    // Moves and sizes the window; the layout-changed notification follows.
    void SetRect(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height);
    zk_int32 GetX() const { return m_x; }
    zk_int32 GetY() const { return m_y; }
    zk_int32 GetWidth() const { return m_width; }
    zk_int32 GetHeight() const { return m_height; }

    // Takes the focus from the widget that has it (which is told it lost it first).
    void SetFocus();
    void KillFocus();
    bool HasFocus() const { return m_root != nullptr && m_root->focus == this; }
    bool CaptureMouse();
    void ReleaseMouse();
    bool HasCapture() const { return m_root != nullptr && m_root->capture == this; }
    void SetPointerShape(zk_int32 shape) { m_pointerShape = shape; }
    zk_int32 GetPointerShape() const { return m_pointerShape; }

    // The position stays within [minimum, maximum - page + 1] (minimum when the page is larger).
    void SetScrollRange(zk_int32 axis, zk_int32 minimum, zk_int32 maximum, zk_int32 page);
    void SetScrollPos(zk_int32 axis, zk_int32 position);
    zk_int32 GetScrollPos(zk_int32 axis) const { return m_scroll[axis & 1].position; }
    zk_int32 GetScrollMax(zk_int32 axis) const { return m_scroll[axis & 1].maximum; }
    zk_int32 GetScrollPage(zk_int32 axis) const { return m_scroll[axis & 1].page; }

    virtual void OnPointerMove(const GUIPointerMsg& message) { (void)message; }
    virtual void OnLButtonDown(const GUIPointerMsg& message) { (void)message; }
    virtual void OnLButtonUp(const GUIPointerMsg& message) { (void)message; }
    virtual void OnMouseWheel(const GUIWheelMsg& message) { (void)message; }
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnKeyDown(const GUIKeyMsg& message) { (void)message; }
    virtual void Refresh() {}
    virtual void OnChar(const GUICharMsg& message) { (void)message; }
    virtual void OnLayoutChanged() {}
    virtual bool Setup() { return true; }
    virtual void Draw() {}

protected:
    virtual ~GuiStandInWidget();
    // Drops the focus and the pointer without notifications and clears the alive bit.
    virtual void OnDestroy();

private:
    struct ScrollAxis {
        zk_int32 minimum = 0, maximum = 0, page = 0, position = 0;
    };
    void ClampScroll(ScrollAxis& axis);

    std::string m_name;
    GuiRootWindow* m_root = nullptr;
    zk_uint32 m_flags = 0;
    zk_uint32 m_style = 0, m_exStyle = 0;
    zk_int32 m_references = 1;
    zk_int32 m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    zk_int32 m_pointerShape = 0;
    ScrollAxis m_scroll[2];
};
}  // namespace GuiFramework

// The answers a test gives in the GUI system's place (not owned; null: the defaults).
class GuiStandInAnswers {
public:
    virtual ~GuiStandInAnswers() = default;
    virtual bool HasGui() const = 0;
    virtual bool WindowsBornAlive() const = 0;
    virtual void RecordWidgetCreated(GuiFramework::GuiStandInWidget* widget) = 0;
    virtual void RecordWidgetDestroyed(GuiFramework::GuiStandInWidget* widget) = 0;
    virtual zk_float32 GlyphWidth(zk_wchar unit) const = 0;
    virtual bool FontUsable() const = 0;
    // Null: the system heap.
    virtual ZKKR::ZKAllocator* GuiAllocator() const = 0;
    virtual void RecordDraw(const GuiFramework::GuiDrawRecord& record) = 0;
    // The debug GUI system that runs widget timers (null: none).
    virtual GuiFramework::GUISystem* TimerSystem() const = 0;
};
void SetGuiStandInAnswers(GuiStandInAnswers* answers);
