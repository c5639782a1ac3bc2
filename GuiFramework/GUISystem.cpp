/*
 * Owns what the windows of one GUI share: the signal router, the painter, the window manager and
 * the tables of metrics, colours and fonts. Initialize builds them; each frame, Update runs the
 * windows and then delivers the queued signals, and Draw passes a root context to the manager.
 * Shutdown closes the windows and delivers once more before releasing everything, while OnDestroy
 * releases without delivering. Window, capture and navigation calls are forwarded to the manager
 * and do nothing or report failure when there is none.
 */
#include "GuiFramework/GUISystem.h"

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIRootWindow.h"
#include "GuiFramework/GUIWindowBase.h"
#include "GuiFramework/GUIWindowManager.h"
#include "GuiFramework/GUIWindowPainter.h"
#include "GuiFramework/GUITweakerDialog.h"

namespace GuiFramework {

GUISignal GUISystem::signalOnUpdate = {"signalOnUpdate", kGUISignalPeriodic};

namespace GUISystemDefaults {
// Metrics 0-30; 20 (the popup menu height limit) comes from the screen.
constexpr zk_int32 kMetrics[GUISystem::kMetricCount] = {
    16, 3, 1, 4, 1, 1, 1, 100, 2, 2, 2, 2, 2, 10, 10, 4096, 250, 100, 3, 2, 0, 200, 100, 14, 2, 16, 8, 16, 0, 1, 0,
};
// The system colours 0-30: the key each is tweaked under, and its default.
#define GUI_SYSTEM_COLORS(X)                  \
    X(u"WINDOW", 0xFFFFFFFFu)                 \
    X(u"WINDOWFRAME", 0xFFB4B4B4u)            \
    X(u"WINDOWOUTLINE", 0xFF303060u)          \
    X(u"SELECT", 0xC80000B4u)                 \
    X(u"DISABLE", 0xC8404040u)                \
    X(u"CLOSE", 0xC8C84040u)                  \
    X(u"MINIMIZE", 0xC864648Cu)               \
    X(u"CONTROL", 0xFFF0F0F0u)                \
    X(u"CONTROLFRAME", 0xFFA0A0A0u)           \
    X(u"CONTROLOUTLINE", 0xFF141414u)         \
    X(u"TEXT", 0xFF000000u)                   \
    X(u"TEXT_DISABLE", 0xFF808080u)           \
    X(u"TEXT_SELECT", 0xFFFFFFFFu)            \
    X(u"SLIDER", 0xFFA0A0A0u)                 \
    X(u"BUTTON", 0xFF787878u)                 \
    X(u"TITLEBAR_0", 0xF0FFFFFFu)             \
    X(u"TITLEBAR_1", 0xF03A3AA0u)             \
    X(u"TITLEBAR_2", 0xF06C6CF8u)             \
    X(u"TITLEBAR_3", 0xF0181873u)             \
    X(u"TITLEBAR_NA_0", 0xF0FFFFFFu)          \
    X(u"TITLEBAR_NA_1", 0xF0646478u)          \
    X(u"TITLEBAR_NA_2", 0xF0C8C8F0u)          \
    X(u"TITLEBAR_NA_3", 0xF0505060u)          \
    X(u"CLIENT_BG0", 0xC8ACB7C8u)             \
    X(u"CLIENT_BG1", 0xC8ACB7C8u)             \
    X(u"CLIENT_BG2", 0xE6ACB7C8u)             \
    X(u"CLIENT_BG3", 0xE6ACB7C8u)             \
    X(u"POPUPMENU", 0xFFDCDCDCu)              \
    X(u"POPUPMENUFRAME", 0xFF646464u)         \
    X(u"POPUPMENU_ICONBASE_L", 0xFFDCDCDCu)   \
    X(u"POPUPMENU_ICONBASE_R", 0xFF646464u)
// One list is expanded twice, once for the values and once for the keys, so both arrays keep the
// same order. An entry's place is its colour index: CONTROL is entry 7 and TEXT entry 10, the
// numbers DrawCheckBox uses. Inserting a line in the middle would shift the later ones.
#define GUI_SYSTEM_COLOR_VALUE(key, value) value,
#define GUI_SYSTEM_COLOR_KEY(key, value) key,
constexpr zk_uint32 kColors[GUISystem::kColorCount] = {GUI_SYSTEM_COLORS(GUI_SYSTEM_COLOR_VALUE)};
constexpr const zk_wchar* kColorKeys[GUISystem::kColorCount] = {GUI_SYSTEM_COLORS(GUI_SYSTEM_COLOR_KEY)};
#undef GUI_SYSTEM_COLOR_KEY
#undef GUI_SYSTEM_COLOR_VALUE
#undef GUI_SYSTEM_COLORS
// Changes laid over a newly made GUIFont by Initialize. A zero in bold or shadow leaves the font's
// own setting, and extraHeight is added to the font's height rather than replacing it.
struct FontSetting {
    const zk_wchar* key;  // the font's name in the system tweakers
    zk_uint32 color;
    zk_uint8 bold, shadow;
    zk_int8 hAlign, vAlign;  // -1: the font's own
    zk_uint32 extraHeight;
};
// The position is the font index. CAPTION, index 1, becomes white, bold and shadowed, aligned 0
// and 1, and one unit taller.
constexpr FontSetting kFonts[GUISystem::kFontCount] = {
    {u"DEFAULT", 0xFF000000u, 0, 0, -1, -1, 0},
    {u"CAPTION", 0xFFFFFFFFu, 1, 1, 0, 1, 1},
    {u"CAPTION_NA", 0xFFECECECu, 1, 1, 0, 1, 1},
    {u"GROUPBOX", 0xFF000000u, 0, 0, 0, 1, 0},
    {u"BUTTON", 0xFF000000u, 0, 0, 1, 1, 0},
    {u"EDIT", 0xFF000000u, 0, 0, -1, -1, 0},
    {u"CHECK", 0xFF000000u, 0, 0, 0, 1, 0},
    {u"POPUPMENU", 0xFF000000u, 0, 0, 0, 1, 0},
    {u"TOOLTIP", 0xFF000000u, 0, 0, 0, -1, 0},
};

// Returns raw memory, or null on failure: no element is constructed. Initialize must fill each
// entry before it is read, and the font table needs its pointers constructed in place.
template <class T>
T* NewTable(zk_int32 count) {
    return static_cast<T*>(ZKKR::HeapNew(sizeof(T) * static_cast<zk_size_t>(count), GUIAlignmentOf<T>(),
                                         GUIObjectAllocator));
}
}  // namespace GUISystemDefaults

// Allocates no tables or windows; Initialize does that. The clipboard string falls back to the
// system allocator, so a system can be constructed before the GUI allocators are set.
GUISystem::GUISystem()
    : m_drawing(0),
      m_router(nullptr),
      m_metrics(nullptr),
      m_floatMetrics(nullptr),
      m_colors(nullptr),
      m_fonts(nullptr),
      m_fontCount(0),
      m_time(0.0),
      m_clipboardText(GUIStringAllocator != nullptr ? GUIStringAllocator : ZKTX::GetStringSystemAllocator()),
      m_cursorKind(0) {}

GUISystem::~GUISystem() {
    GUISystem::OnDestroy();
    ClearAlive();
}

void GUISystem::OnDestroy() {
    if (m_router != nullptr) {
        GUISignalRouter* router = m_router;
        // Cleared before the router is deleted, so a signal posted while it is being torn down is
        // freed by PostSignal instead of entering a dying queue.
        m_router = nullptr;
        GUIDelete(router);
    }
    m_painter.Reset();
    if (m_windowManager) {
        m_windowManager->Shutdown();
        m_windowManager.Reset();
    }
    // The tables go last, so code run by the manager's Shutdown can still read metrics and fonts.
    // A second call finds everything null and does nothing.
    ReleaseTables();
}

bool GUISystem::Initialize(const TGUI_RECT<zk_int32>& screen) {
    if (!AreGUIAllocatorsSet()) return false;
    m_router = GUINew<GUISignalRouter>();
    if (m_router == nullptr) return false;
    m_painter = GUINew<GUIWindowPainter>(this);

    const zk_int32 metricCount = kMetricCount + GetExtraMetricCount();
    const zk_int32 floatCount = kFloatMetricCount + GetExtraFloatMetricCount();
    const zk_int32 colorCount = kColorCount + GetExtraColorCount();
    // Kept as a member because ReleaseTables must know how many font pointers to destroy; the
    // other tables hold plain values.
    m_fontCount = kFontCount + GetExtraFontCount();
    m_metrics = GUISystemDefaults::NewTable<zk_int32>(metricCount);
    m_floatMetrics = GUISystemDefaults::NewTable<zk_float32>(floatCount);
    m_colors = GUISystemDefaults::NewTable<zk_uint32>(colorCount);
    m_fonts = GUISystemDefaults::NewTable<TGUIObjectPtr<GUIFont>>(m_fontCount);
    if (m_metrics == nullptr || m_floatMetrics == nullptr || m_colors == nullptr || m_fonts == nullptr) {
        // The font table is still raw memory here. ReleaseTables would run destructors on pointers
        // that were never constructed, so this block is freed directly and cleared before the rest
        // is released.
        if (m_fonts != nullptr) {
            ZKKR::HeapDelete(m_fonts, GUIObjectAllocator);
            m_fonts = nullptr;
        }
        ReleaseTables();
        return false;
    }
    // The whole tables are filled first, extra entries included. The built-in defaults are then
    // written over the front, so extra metrics keep 0 and extra colours stay opaque white.
    for (zk_int32 i = 0; i < metricCount; ++i) m_metrics[i] = 0;
    for (zk_int32 i = 0; i < floatCount; ++i) m_floatMetrics[i] = 0.0f;
    for (zk_int32 i = 0; i < colorCount; ++i) m_colors[i] = 0xFFFFFFFFu;
    // A font that cannot be allocated leaves a null pointer in its slot, which is why later loops
    // test each font.
    for (zk_int32 i = 0; i < m_fontCount; ++i) ::new (static_cast<void*>(&m_fonts[i])) TGUIObjectPtr<GUIFont>(GUINew<GUIFont>());

    for (zk_int32 i = 0; i < kMetricCount; ++i) m_metrics[i] = GUISystemDefaults::kMetrics[i];
    m_metrics[kMetricPopupMenuHeight] = screen.bottom - screen.top;
    for (zk_int32 i = 0; i < kColorCount; ++i) m_colors[i] = GUISystemDefaults::kColors[i];
    for (zk_int32 i = 0; i < kFontCount; ++i) {
        GUIFont* font = m_fonts[i].Get();
        if (font == nullptr) continue;
        const GUISystemDefaults::FontSetting& setting = GUISystemDefaults::kFonts[i];
        font->style.color = setting.color;
        if (setting.bold) font->style.bold = 1;
        if (setting.shadow) font->style.shadow = 1;
        if (setting.hAlign >= 0) font->style.hAlign = static_cast<zk_uint8>(setting.hAlign);
        if (setting.vAlign >= 0) font->style.vAlign = static_cast<zk_uint8>(setting.vAlign);
        font->height += setting.extraHeight;
    }
    // The manager builds the root window (CreateRootWindow).
    m_windowManager = GUINew<GUIWindowManager>(this);
    // Runs last, when the router, painter and tables already exist for the windows it builds.
    if (m_windowManager) m_windowManager->Initialize(screen);
    return true;
}

// Windows run first and signals are delivered afterwards, so what a window posts during this
// update reaches its handlers in the same frame. The time has already advanced when those handlers
// run. The periodic signal takes the same queue and carries the frame's seconds.
void GUISystem::Update(zk_float32 seconds) {
    OnPreUpdate(seconds);
    m_time += seconds;
    if (m_windowManager) {
        // Held: a handler cannot drop the manager under its own routing.
        TGUIObjectPtr<GUIWindowManager> manager = m_windowManager;
        manager->Update(seconds);
    }
    if (m_router != nullptr) {
        PostSignal(GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(this, &signalOnUpdate, seconds));
        m_router->Deliver();
    }
    OnPostUpdate(seconds);
}

void GUISystem::Draw(GUIRenderImplBase* backEnd) {
    m_drawing = 1;
    if (m_windowManager && backEnd != nullptr) {
        TGUIObjectPtr<GUIWindowManager> manager = m_windowManager;
        GUIDrawContext root(backEnd);
        manager->Draw(root);
    }
    m_drawing = 0;
}

void GUISystem::Shutdown() {
    if (m_windowManager) m_windowManager->CloseAllWindows();
    if (m_router != nullptr) {
        // Must come after the windows are closed and before the router goes, so signals posted by
        // the closing still reach their handlers. Whatever is posted after that is freed
        // undelivered.
        m_router->Deliver();
        GUISignalRouter* router = m_router;
        m_router = nullptr;
        GUIDelete(router);
    }
    m_painter.Reset();
    if (m_windowManager) {
        m_windowManager->Shutdown();
        m_windowManager.Reset();
    }
    ReleaseTables();
}

void GUISystem::ReleaseTables() {
    if (m_metrics != nullptr) ZKKR::HeapDelete(m_metrics, GUIObjectAllocator);
    if (m_floatMetrics != nullptr) ZKKR::HeapDelete(m_floatMetrics, GUIObjectAllocator);
    if (m_colors != nullptr) ZKKR::HeapDelete(m_colors, GUIObjectAllocator);
    m_metrics = nullptr;
    m_floatMetrics = nullptr;
    m_colors = nullptr;
    if (m_fonts != nullptr) {
        TGUIObjectPtr<GUIFont>* fonts = m_fonts;
        const zk_int32 count = m_fontCount;
        // The table is detached before its fonts are released, so anything reached from a font's
        // destruction finds no table instead of half-destroyed entries.
        m_fonts = nullptr;
        m_fontCount = 0;
        for (zk_int32 i = 0; i < count; ++i) fonts[i].~TGUIObjectPtr<GUIFont>();
        ZKKR::HeapDelete(fonts, GUIObjectAllocator);
    }
}

void GUISystem::GetPointerState(GUIPointerState& state) {
    state = GUIPointerState();
}
bool GUISystem::PollKeyEvent(GUIKeyEvent&) {
    return false;
}
GUIWindowBase* GUISystem::CreateRootWindow() {
    return GUINew<GUIRootWindow>();
}
bool GUISystem::BeginTextMeasure(GUIFont*, const GUIFontStyle*) {
    return false;
}
void GUISystem::MeasureText(zk_float32 size[2], const zk_wchar*) {
    size[0] = 0.0f;
    size[1] = 0.0f;
}
void GUISystem::EndTextMeasure() {}
// Keeps the text inside this object; a null text clears it.
zk_int32 GUISystem::SetClipboardText(const zk_wchar* text) {
    if (text == nullptr)
        m_clipboardText.clear();
    else
        m_clipboardText.assign(text);
    return 1;
}
bool GUISystem::GetClipboardText(ZKTX::ZKWString& text) {
    // An empty clipboard counts as having no text, and the caller's string is left as it was.
    if (m_clipboardText.empty()) return false;
    text.assign(m_clipboardText.data(), m_clipboardText.size());
    return true;
}
// Added to the built-in count by Initialize, so extra entries begin at index kMetricCount. The
// three counts below extend their tables in the same way.
zk_int32 GUISystem::GetExtraMetricCount() const {
    return 0;
}
zk_int32 GUISystem::GetExtraFloatMetricCount() const {
    return 0;
}
zk_int32 GUISystem::GetExtraColorCount() const {
    return 0;
}
zk_int32 GUISystem::GetExtraFontCount() const {
    return 0;
}
bool GUISystem::ApplyCursor(zk_uint16) {
    return false;
}
void GUISystem::OnPreUpdate(zk_float32) {}
void GUISystem::OnPostUpdate(zk_float32) {}

// The tables must exist and the index must lie below m_fontCount.
void GUISystem::SetFont(zk_int32 index, GUIFont* font) {
    m_fonts[index] = font;
}

// Scales by a percentage and drops the fraction: at a scale of 150, 5 gives 750 / 100 = 7. It
// reads the metrics directly, so callers check HasTables first.
zk_int32 GUISystem::ScaleSize(zk_int32 n) const {
    return n * m_metrics[kMetricScale] / 100;
}

zk_int32 GUISystem::Connect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                            ZKRF::MethodOverloadSet* method, zk_int32 passInfo, zk_int32 userValue) {
    return m_router != nullptr ? m_router->Connect(sender, signal, receiver, method, passInfo, userValue) : 0;
}

// Looks the handler up by name in the receiver's runtime class. If that yields no method, the
// router refuses the null and the result is 0.
zk_int32 GUISystem::Connect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                            const char* handler, zk_int32 passInfo, zk_int32 userValue) {
    if (receiver == nullptr || handler == nullptr) return 0;
    ZKRF::MethodOverloadSet* method = receiver->GetRuntimeClass()->FindMethod(handler);
    return Connect(sender, signal, receiver, method, passInfo, userValue);
}

bool GUISystem::Disconnect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                           ZKRF::MethodOverloadSet* method) {
    return m_router != nullptr && m_router->Disconnect(sender, signal, receiver, method);
}

// Takes ownership either way: without a router the posting is freed at once, so the caller must
// not touch it after this call.
void GUISystem::PostSignal(GUIPostedSignal* posting) {
    if (m_router != nullptr)
        m_router->Post(posting);
    else
        FreePostedSignal(posting);
}

GUIWindowBase* GUISystem::GetRootWindow() const {
    return m_windowManager ? m_windowManager->GetRootWindow() : nullptr;
}

zk_int32 GUISystem::RegisterWindow(GUIWindowBase* window) {
    return m_windowManager ? m_windowManager->RegisterWindow(window) : 0;
}

void GUISystem::UnregisterWindow(GUIWindowBase* window) {
    if (m_windowManager) m_windowManager->UnregisterWindow(window);
}

bool GUISystem::ActivateWindow(GUIWindowBase* window) {
    // A window of another system is refused before the manager sees it; FocusWindow applies the
    // same test.
    if (!m_windowManager || window == nullptr || window->GetSystem() != this) return false;
    return m_windowManager->ActivateWindow(window);
}

bool GUISystem::FocusWindow(GUIWindowBase* window) {
    if (!m_windowManager || window == nullptr || window->GetSystem() != this) return false;
    return m_windowManager->FocusWindow(window);
}

bool GUISystem::SetWindowOwner(GUIWindowBase* window, GUIWindowBase* owner) {
    return m_windowManager && m_windowManager->SetWindowOwner(window, owner);
}

bool GUISystem::SetCapture(GUIWindowBase* window, zk_int32 flags) {
    return m_windowManager && m_windowManager->SetCapture(window, flags);
}

void GUISystem::ReleaseCapture(GUIWindowBase* window) {
    if (m_windowManager) m_windowManager->ReleaseCapture(window);
}

void GUISystem::BeginKeyboardNavigation() {
    if (m_windowManager) m_windowManager->BeginKeyboardNavigation();
}

zk_int32 GUISystem::ProcessNavigationInput(const GUICommand* commands, zk_int32 count) {
    return m_windowManager ? m_windowManager->ProcessNavigationInput(commands, count) : 0;
}

void GUISystem::EndKeyboardNavigation() {
    if (m_windowManager) m_windowManager->EndKeyboardNavigation();
}

bool GUISystem::SetCursor(zk_uint16 kind) {
    // Zero is also the initial m_cursorKind, so without this test it would pass as the cursor
    // already shown.
    if (kind == 0) return false;
    if (kind == m_cursorKind) return true;
    // The kind is remembered only once it has been applied, so a failed change is tried again on
    // the next call.
    if (!ApplyCursor(kind)) return false;
    m_cursorKind = kind;
    return true;
}

void GUISystem::DrawCheckBox(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, bool enabled, bool ticked) {
    // Indices into the system colours: CONTROL when enabled, DISABLE when not.
    const zk_uint32 fill = GetColor(enabled ? 7 : 4);
    const zk_uint32 frame = GetColor(8);
    const zk_int32 e = GetMetric(kMetricControlEdge);
    const zk_int32 m = GetMetric(kMetricSpacing);
    TGUI_RECT<zk_int32> r{rect.left + m, rect.top + m, rect.right - m, rect.bottom - m};
    context.DrawFrame(r, e, frame, 0, GUIDrawContext::kFrameFlat);
    // Shrinks to the inside of the frame so the fill does not cover it. From {0, 0, 16, 16} with m
    // = 1 and e = 1 the frame is {1, 1, 15, 15} and the fill {2, 2, 14, 14}.
    r = TGUI_RECT<zk_int32>{r.left + e, r.top + e, r.right - e, r.bottom - e};
    context.FillRect(r, fill, 0);
    if (!ticked) return;
    const zk_float32 cx = static_cast<zk_float32>((r.left + r.right) / 2);
    const zk_float32 cy = static_cast<zk_float32>((r.top + r.bottom) / 2);
    const zk_float32 w = static_cast<zk_float32>(r.right - r.left);
    const zk_float32 h = static_cast<zk_float32>(r.bottom - r.top);
    const zk_uint32 text = GetColor(10);
    // The tick is a strip of four points: a short stroke down to the centre, a step 2 pixels below
    // it for thickness, and a long stroke up to the top right corner. For a fill of {2, 2, 14, 14}
    // they are (5, 5), (8, 8), (8, 10) and (14, 2).
    const GUIVertex strip[4] = {
        {cx - w / 4.0f, cy - h / 4.0f, 0.0f, text, 0.0f, 0.0f, 0.0f},
        {cx, cy, 0.0f, text, 0.0f, 0.0f, 0.0f},
        {cx, cy + 2.0f, 0.0f, text, 0.0f, 0.0f, 0.0f},
        {cx + w / 2.0f, cy - h / 2.0f, 0.0f, text, 0.0f, 0.0f, 0.0f},
    };
    context.DrawPrimitives(2, strip, 4, 0, nullptr);
}

namespace GUISystemDefaults {
// Draws one untextured quad with a colour for each corner, so the gradient comes from
// interpolation between them.
void FillCorners(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect, const zk_uint32 (&colors)[4], zk_int32 blend) {
    GUIDrawContext::TexturedQuadColors quad{static_cast<zk_float32>(rect.left),
                                            static_cast<zk_float32>(rect.top),
                                            0.0f,
                                            0.0f,
                                            static_cast<zk_float32>(rect.right),
                                            static_cast<zk_float32>(rect.bottom),
                                            0.0f,
                                            0.0f,
                                            {colors[0], colors[1], colors[2], colors[3]}};
    context.DrawTexturedRectColors(quad, blend, nullptr, -1);
}
}  // namespace GUISystemDefaults

void GUISystem::FillRedGradient(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) {
    GUISystemDefaults::FillCorners(context, rect, {0xFFFF8080u, 0xFFC86432u, 0xFF643232u, 0xFF502828u}, 0);
}

void GUISystem::FillInactiveTitleGradient(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect) {
    // The same values as the defaults of TITLEBAR_NA_0 to TITLEBAR_NA_3, but fixed here: tweaking
    // those colours does not change this fill.
    GUISystemDefaults::FillCorners(context, rect, {0xF0FFFFFFu, 0xF0646478u, 0xF0C8C8F0u, 0xF0505060u}, 1);
}

void GUISystem::AddSystemTweakers(GUITweakerDialog* dialog) {
    using namespace GUISystemDefaults;
    if (dialog == nullptr || !HasTables()) return;
    // The colour tweaker edits the 0xAARRGGBB word through the colour record of one such word.
    static_assert(sizeof(ZKMT::ZK_COLOR_32) == sizeof(zk_uint32) && alignof(ZKMT::ZK_COLOR_32) == alignof(zk_uint32));
    if (dialog->BeginGroup(GUIString::FromLiteral(u"SystemColor"), 1) != nullptr) {
        // Each tweaker is given the address of the live table entry, so an edit lands in the
        // system's colour directly and the tables must outlive the dialog's use of them. Extra
        // colours beyond kColorCount are not listed.
        for (zk_int32 i = 0; i < kColorCount; ++i)
            dialog->AddColorTweaker(GUIString::FromLiteral(kColorKeys[i]), reinterpret_cast<ZKMT::ZK_COLOR_32*>(&m_colors[i]),
                                    0);
        dialog->EndGroup();
    }
    if (dialog->BeginGroup(GUIString::FromLiteral(u"SystemFont"), 1) != nullptr) {
        // Slots without a font are skipped, and the keys come from the defaults table, so only the
        // built-in fonts appear.
        for (zk_int32 i = 0; i < kFontCount; ++i)
            if (GUIFont* font = GetFont(i)) font->AddTweakers(GUIString::FromLiteral(kFonts[i].key), dialog);
        dialog->EndGroup();
    }
}

}  // namespace GuiFramework
