// The root of one debug GUI: the signal router, the system tables that give every window its look
// (31 metrics, 1 float metric, 31 colours, 9 fonts, each extendable by a subclass), a text
// interning table, a clipboard fallback and the mouse-cursor memory. Once per frame Update lets
// the window manager read the input, posts "signalOnUpdate" and delivers every queued signal;
// Draw draws the windows. The platform-facing operations are virtual and answer "nothing" here,
// so a plain GUISystem runs headless. Main thread only.
//
// Table indices are not checked: callers stay below 31 (+ extra) metrics and colours and 9
// (+ extra) fonts. Before Initialize only construction and destruction are allowed.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIStringStorage.h"
#include "GuiFramework/TGUI_RECT.h"

namespace ZKRF {
class MethodOverloadSet;
}

namespace GuiFramework {

class GUIDrawContext;
class GUIFont;
struct GUIFontStyle;
struct GUICommand;
struct GUIKeyEvent;
struct GUIPointerState;
class GUIPostedSignal;
class GUIRenderImplBase;
class GUISignalRouter;
class GUITweakerDialog;
class GUIWindowBase;
class GUIWindowManager;
class GUIWindowPainter;

class GUISystem : public GUIMsgReceiver {
public:
    static constexpr zk_int32 kMetricCount = 31;
    static constexpr zk_int32 kFloatMetricCount = 1;
    static constexpr zk_int32 kColorCount = 31;
    static constexpr zk_int32 kFontCount = 9;

    // Metric and font indices the toolkit names.
    enum Metric : zk_int32 {
        kMetricTitleBarHeight = 0,
        kMetricControlEdge = 4,
        kMetricSpacing = 5,
        kMetricScale = 7,
        kMetricPopupMenuHeight = 20,
    };
    enum Font : zk_int32 {
        kFontDefault = 0,
        kFontCaption,
        kFontCaptionInactive,
        kFontGroupBox,
        kFontButton,
        kFontEdit,
        kFontCheck,
        kFontPopupMenu,
        kFontTooltip,
    };

    // Posted from the system once per frame with the frame time (one float).
    static GUISignal signalOnUpdate;

    GUISystem();
    ~GUISystem() override;
    void OnDestroy() override;

    // 0, changing nothing, unless the three GUI allocators are set; else builds the router, the
    // tables with their defaults and the fonts, and answers 1.
    bool Initialize(const TGUI_RECT<zk_int32>& screen);
    void Update(zk_float32 seconds);
    void Draw(GUIRenderImplBase* backEnd);

    virtual void Shutdown();
    virtual void GetPointerState(GUIPointerState& state);
    virtual bool PollKeyEvent(GUIKeyEvent& event);
    virtual GUIWindowBase* CreateRootWindow();
    virtual bool BeginTextMeasure(GUIFont* font, const GUIFontStyle* style);
    virtual void MeasureText(zk_float32 size[2], const zk_wchar* text);
    virtual void EndTextMeasure();
    virtual zk_int32 SetClipboardText(const zk_wchar* text);
    virtual bool GetClipboardText(ZKTX::ZKWString& text);
    virtual zk_int32 GetExtraMetricCount() const;
    virtual zk_int32 GetExtraFloatMetricCount() const;
    virtual zk_int32 GetExtraColorCount() const;
    virtual zk_int32 GetExtraFontCount() const;
    virtual bool ApplyCursor(zk_uint16 kind);
    virtual void OnPreUpdate(zk_float32 seconds);
    virtual void OnPostUpdate(zk_float32 seconds);

    zk_int32 GetMetric(zk_int32 index) const { return m_metrics[index]; }
    void SetMetric(zk_int32 index, zk_int32 value) { m_metrics[index] = value; }
    zk_float32 GetFloatMetric(zk_int32 index) const { return m_floatMetrics[index]; }
    void SetFloatMetric(zk_int32 index, zk_float32 value) { m_floatMetrics[index] = value; }
    void GetColor(zk_uint32& color, zk_int32 index) const { color = m_colors[index]; }
    zk_uint32 GetColor(zk_int32 index) const { return m_colors[index]; }
    void SetColor(zk_int32 index, zk_uint32 color) { m_colors[index] = color; }
    GUIFont* GetFont(zk_int32 index) const { return m_fonts[index].Get(); }
    void SetFont(zk_int32 index, GUIFont* font);
    // n * metric 7 / 100, truncating.
    zk_int32 ScaleSize(zk_int32 n) const;
    bool HasTables() const { return m_metrics != nullptr; }

    // Handler lookup by name on the receiver's class (a name it does not reflect refuses).
    zk_int32 Connect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                     ZKRF::MethodOverloadSet* method, zk_int32 passInfo, zk_int32 userValue);
    zk_int32 Connect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver, const char* handler,
                     zk_int32 passInfo, zk_int32 userValue);
    bool Disconnect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                    ZKRF::MethodOverloadSet* method);
    // Takes the record; without a router (before Initialize) it is freed.
    void PostSignal(GUIPostedSignal* posting);
    GUISignalRouter* GetRouter() const { return m_router; }

    // Kind 0 answers 0; the kind already applied answers 1 without asking the platform.
    bool SetCursor(zk_uint16 kind);
    zk_uint16 GetCursorKind() const { return m_cursorKind; }

    void InternString(GUIString& out, const zk_wchar* text) { out = m_strings.Intern(text); }

    // Puts the system colours (group "SystemColor", one colour tweaker per colour under its key)
    // and the system fonts (group "SystemFont", one group per font, GUIFont::AddTweakers) under
    // live editing on the dialog; a refused group is left out. The tweakers write straight into
    // the tables, so the next frame draws with the edits; the dialog must close before the tables
    // go (Shutdown). Nothing before Initialize.
    void AddSystemTweakers(GUITweakerDialog* dialog);

    // The check box of popup menu items.
    void DrawCheckBox(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, bool enabled, bool ticked);
    // Untextured four-corner gradients (nothing in the toolkit calls them).
    void FillRedGradient(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);
    void FillInactiveTitleGradient(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);

    // Windows: each forwards to the window manager and answers 0 (or does nothing) without one.
    GUIWindowManager* GetWindowManager() const { return m_windowManager.Get(); }
    GUIWindowBase* GetRootWindow() const;
    // The window's serial number.
    zk_int32 RegisterWindow(GUIWindowBase* window);
    void UnregisterWindow(GUIWindowBase* window);
    // Both refused for a window of another system.
    bool ActivateWindow(GUIWindowBase* window);
    bool FocusWindow(GUIWindowBase* window);
    bool SetWindowOwner(GUIWindowBase* window, GUIWindowBase* owner);
    bool SetCapture(GUIWindowBase* window, zk_int32 flags);
    void ReleaseCapture(GUIWindowBase* window);
    void BeginKeyboardNavigation();
    // 0 outside navigation mode.
    zk_int32 ProcessNavigationInput(const GUICommand* commands, zk_int32 count);
    void EndKeyboardNavigation();

    GUIWindowPainter* GetPainter() const { return m_painter.Get(); }
    bool IsDrawing() const { return m_drawing != 0; }
    zk_float64 GetTime() const { return m_time; }

protected:
    void ReleaseTables();

private:
    zk_int32 m_drawing;
    // Made by Initialize; shut down and released by Shutdown.
    TGUIObjectPtr<GUIWindowManager> m_windowManager;
    TGUIObjectPtr<GUIWindowPainter> m_painter;
    GUISignalRouter* m_router;
    zk_int32* m_metrics;
    zk_float32* m_floatMetrics;
    zk_uint32* m_colors;
    TGUIObjectPtr<GUIFont>* m_fonts;
    zk_int32 m_fontCount;
    zk_float64 m_time;
    ZKTX::ZKWString m_clipboardText;
    zk_uint16 m_cursorKind;
    TGUIStringStorage<zk_wchar> m_strings;
};

}  // namespace GuiFramework
