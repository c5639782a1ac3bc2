/*
 * Runs the debug GUI inside the game: it loads shaders and vertex layouts, sets metrics, colours
 * and fonts, and feeds the GUI mouse, keys, clipboard and cursors. Initialize comes first, since
 * it supplies the allocator that Draw passes to each AppGUIRender. During a draw the renderer
 * calls back into ApplyShaderSet to bind its shaders. Measuring text outside a draw uses a
 * separate drawer, m_measurer, between BeginTextMeasure and EndTextMeasure. Without a host the
 * pointer and key methods report nothing.
 */
#include "Title/Source/App/AppGUISystem.h"

#include <cstring>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/App/AppGUIHost.h"
#include "Title/Source/App/AppGUIRender.h"
#include "Title/Source/App/AppGUIRootWindow.h"
#include "Title/Source/App/AppKeyRecordQueue.h"

namespace AppGUISystemTables {

// The order matters: kSets names these paths by index, so moving one changes what the sets bind.
constexpr const zk_wchar* kVertexPaths[AppGUISystem::kVertexShaderCount] = {
    u"title:/shader/GUIShader/GUIShader_Tex1.xvu",
    u"title:/shader/GUIShader/GUIShader_Tex2.xvu",
    u"title:/shader/GUIShader/GUIShader_Color2.xvu",
};
constexpr const zk_wchar* kPixelPaths[AppGUISystem::kPixelShaderCount] = {
    u"title:/shader/GUIShader/GUIShader_Color.xpu",        u"title:/shader/GUIShader/GUIShader_Tex.xpu",
    u"title:/shader/GUIShader/GUIShader_CubeTex.xpu",      u"title:/shader/GUIShader/GUIShader_TexAlpha.xpu",
    u"title:/shader/GUIShader/GUIShader_CubeTexAlpha.xpu", u"title:/shader/GUIShader/GUIShader_CnD.xpu",
    u"title:/shader/GUIShader/GUIShader_Blend.xpu",        u"title:/shader/GUIShader/GUIShader_DepthImage.xpu",
    u"title:/shader/GUIShader/GUIShader_Overlay.xpu",      u"title:/shader/GUIShader/GUIShader_MultiColor.xpu",
};

struct ShaderSet {
    zk_int32 vertex, pixel, declaration;
};
// Indexed by the shader mode. Sets 6 and 9 alone use another vertex shader and declaration; in
// every row the pixel shader's index equals the set's own.
constexpr ShaderSet kSets[AppGUISystem::kShaderSetCount] = {
    {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {1, 6, 1}, {0, 7, 0}, {0, 8, 0}, {2, 9, 2},
};

// Element types of the graphics library: 1 float2, 2 float3, 16 packed colour; usages: 0 position,
// 5 texture coordinate, 10 colour.
constexpr ZKGR::ZKVertexElement kDeclaration0[] = {{0, 0, 2, 0, 0}, {0, 12, 16, 10, 0}, {0, 16, 2, 5, 0}};
// Each element gives stream, byte offset, type, usage and usage index. Offsets follow from the
// sizes: a float3 position takes 12 bytes, a packed colour 4 and a float2 8, so the second texture
// coordinate starts at 24.
constexpr ZKGR::ZKVertexElement kDeclaration1[] = {
    {0, 0, 2, 0, 0}, {0, 12, 16, 10, 0}, {0, 16, 1, 5, 0}, {0, 24, 1, 5, 1}};
constexpr ZKGR::ZKVertexElement kDeclaration2[] = {
    {0, 0, 2, 0, 0}, {0, 12, 16, 10, 0}, {0, 16, 16, 10, 1}, {0, 20, 1, 5, 0}};

constexpr zk_int32 kScaledMetrics[] = {0, 1, 2, 7, 13, 22, 23};
struct Colour {
    zk_int32 index;
    zk_uint32 value;
};
constexpr Colour kColours[] = {
    {7, 0xDCF0F0F0u},  {15, 0xDCFFFFFFu}, {16, 0xDC3A3AA0u}, {17, 0xDC6C6CF8u}, {18, 0xDC181873u},
    {19, 0xD2FFFFFFu}, {20, 0xD2646478u}, {21, 0xD2C8C8F0u}, {22, 0xD2505060u}, {23, 0xB4ACB7C8u},
    {24, 0xB4ACB7C8u}, {25, 0xD2ACB7C8u}, {26, 0xD2ACB7C8u},
};
constexpr zk_int32 kTextColour = 10;

constexpr zk_int32 kShiftKey = 16, kCtrlKey = 17, kAltKey = 18;

}  // namespace AppGUISystemTables

AppGUISystem::AppGUISystem(AppGUIHost* host, DrawSystem* drawSystem, FilterManager* filters)
    : m_host(host),
      m_drawSystem(drawSystem),
      m_filters(filters),
      m_allocator(nullptr),
      m_loadFile(nullptr),
      m_measurerReady(false),
      m_measureFont(nullptr),
      m_measureScaleY(1.0f),
      m_cursors{} {}

AppGUISystem::~AppGUISystem() {
    EndTextMeasure();
    ReleaseShaders();
}

// Answers false only when the base fails, before shaders or fonts are touched. A missing host is
// accepted: the scale then stays 1 and no metric is enlarged.
bool AppGUISystem::Initialize(const GuiFramework::TGUI_RECT<zk_int32>& screen, ZKKR::ZKAllocator* allocator) {
    if (m_host == nullptr) m_host = GetMainAppGUIHost();
    if (!GUISystem::Initialize(screen)) return false;
    LoadShaders();
    m_allocator = allocator;
    const bool highResolution = m_host != nullptr && m_host->IsHighResolution();
    if (highResolution) {
        // Integer arithmetic drops the fraction: a metric of 15 becomes 22.
        for (const zk_int32 index : AppGUISystemTables::kScaledMetrics) SetMetric(index, GetMetric(index) * 3 / 2);
    }
    SetMetric(28, 0);
    SetMetric(29, 1);
    SetMetric(30, 1);
    for (const AppGUISystemTables::Colour& colour : AppGUISystemTables::kColours) SetColor(colour.index, colour.value);

    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    if (m_host != nullptr) m_host->GetInterfaceScale(scaleX, scaleY);
    if (GuiFramework::GUIFont* font = GetFont(kFontDefault)) font->style.color = GetColor(AppGUISystemTables::kTextColour);
    // AppGUIRender centres text for alignment 1, so captions sit in the middle of their box both
    // ways.
    for (const zk_int32 index : {static_cast<zk_int32>(kFontCaption), static_cast<zk_int32>(kFontCaptionInactive)}) {
        if (GuiFramework::GUIFont* font = GetFont(index)) {
            font->style.hAlign = 1;
            font->style.vAlign = 1;
        }
    }
    const zk_int32 fontCount = kFontCount + GetExtraFontCount();
    for (zk_int32 i = 0; i < fontCount; ++i) {
        GuiFramework::GUIFont* font = GetFont(i);
        if (font == nullptr) continue;
        font->faceId = 1;
        font->style.scaleX = scaleX;
        font->style.scaleY = scaleY;
        font->defaultHeight = 12;
        // Cut to whole units, with one more for a shadow: a scale of 1.5 gives 18, or 19 with a
        // shadow.
        font->height = static_cast<zk_uint32>(scaleY * 12.0f + (font->style.shadow != 0 ? 1.0f : 0.0f));
    }

    // Empties the key queue so that keys typed before the GUI was ready don't reach it.
    GuiFramework::GUIKeyEvent discarded;
    while (PollKeyEvent(discarded)) {
    }
    LoadCursors();
    return true;
}

void AppGUISystem::Draw(IDrawContext* context) {
    AppGUIRender render(this, m_allocator, context);
    GUISystem::Draw(&render);
}

const zk_wchar* AppGUISystem::GetShaderPath(bool pixel, zk_int32 index) {
    if (index < 0) return nullptr;
    if (pixel) return index < kPixelShaderCount ? AppGUISystemTables::kPixelPaths[index] : nullptr;
    return index < kVertexShaderCount ? AppGUISystemTables::kVertexPaths[index] : nullptr;
}

// Old shaders go first, so it can be called again. The declarations need a draw device and stay
// empty without one.
void AppGUISystem::LoadShaders() {
    ReleaseShaders();
    for (zk_int32 i = 0; i < kVertexShaderCount; ++i)
        LoadShaderFile(m_vertexShaders[i], AppGUISystemTables::kVertexPaths[i], false, m_loadFile);
    for (zk_int32 i = 0; i < kPixelShaderCount; ++i)
        LoadShaderFile(m_pixelShaders[i], AppGUISystemTables::kPixelPaths[i], true, m_loadFile);
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device == nullptr) return;
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    const struct {
        const ZKGR::ZKVertexElement* elements;
        zk_uint32 count;
    } lists[kDeclarationCount] = {{AppGUISystemTables::kDeclaration0, 3},
                                  {AppGUISystemTables::kDeclaration1, 4},
                                  {AppGUISystemTables::kDeclaration2, 4}};
    for (zk_int32 i = 0; i < kDeclarationCount; ++i) {
        auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
        if (declaration == nullptr) continue;
        // This reference keeps the declaration alive through Create and Reset. The Unref below
        // gives it up, so a declaration that failed to build goes away and its slot stays empty.
        declaration->AddRef();
        if (declaration->Create(lists[i].elements, lists[i].count)) m_declarations[i].Reset(declaration);
        declaration->Unref();
    }
}

void AppGUISystem::ReleaseShaders() {
    for (ShaderHolder& holder : m_pixelShaders) holder.Reset(nullptr);
    for (ShaderHolder& holder : m_vertexShaders) holder.Reset(nullptr);
    for (auto& declaration : m_declarations) declaration.Reset(nullptr);
}

zk_int32 AppGUISystem::GetLoadedShaderCount() const {
    zk_int32 count = 0;
    for (const ShaderHolder& holder : m_vertexShaders) count += holder.Get() != nullptr ? 1 : 0;
    for (const ShaderHolder& holder : m_pixelShaders) count += holder.Get() != nullptr ? 1 : 0;
    return count;
}

// When the set's declaration is missing, the one already on the context stays in use.
void AppGUISystem::ApplyShaderSet(IDrawContext* context, zk_uint32 set) {
    if (context == nullptr || set >= static_cast<zk_uint32>(kShaderSetCount)) return;
    const AppGUISystemTables::ShaderSet& entry = AppGUISystemTables::kSets[set];
    BindShader(m_pixelShaders[entry.pixel], *context);
    BindShader(m_vertexShaders[entry.vertex], *context);
    if (ZKGR::ZKVertexDeclaration* declaration = m_declarations[entry.declaration].Get())
        context->SetVertexDeclaration(declaration);
}

void AppGUISystem::Shutdown() {
    ReleaseShaders();
    GUISystem::Shutdown();
}

void AppGUISystem::GetPointerState(GuiFramework::GUIPointerState& state) {
    using Pointer = GuiFramework::GUIPointerState;
    state = Pointer();
    if (m_host == nullptr) return;
    const AppGUIMouseState mouse = m_host->GetMouseState();
    // Pressed is merged with held so that a click begun and ended within one frame still counts as
    // down.
    const zk_uint32 buttons = mouse.held | mouse.pressed;
    state.x = mouse.x;
    state.y = mouse.y;
    if ((buttons & 0x1u) != 0) state.flags |= Pointer::kLeft;
    if ((buttons & 0x4u) != 0) state.flags |= Pointer::kMiddle;
    if ((buttons & 0x2u) != 0) state.flags |= Pointer::kRight;
    if (m_host->IsKeyHeld(AppGUISystemTables::kCtrlKey)) state.flags |= Pointer::kCtrl;
    if (m_host->IsKeyHeld(AppGUISystemTables::kShiftKey)) state.flags |= Pointer::kShift;
    state.wheel = static_cast<zk_int16>(mouse.wheel);
}

// Takes one record per call; false means that the queue is empty or there is no host, which ends a
// caller's loop. Shift and Ctrl come from the key table as the record is taken, not from the
// record itself.
bool AppGUISystem::PollKeyEvent(GuiFramework::GUIKeyEvent& event) {
    using Key = GuiFramework::GUIKeyEvent;
    AppKeyRecord record{};
    if (m_host == nullptr || !m_host->PopKeyRecord(record)) return false;
    event = Key();
    // In Win32 key messages, bit 30 of lparam says that the key was already down, which marks
    // auto-repeat, and bit 29 that Alt was held.
    const zk_uint16 repeat = static_cast<zk_uint16>((record.lparam >> 30) & 1u);
    const bool shift = m_host->IsKeyHeld(AppGUISystemTables::kShiftKey);
    const bool ctrl = m_host->IsKeyHeld(AppGUISystemTables::kCtrlKey);
    if (record.message == WM_CHAR) {
        event.flags = Key::kDown;
        event.character = static_cast<zk_uint16>(record.wparam);
        event.repeat = repeat;
        if ((record.lparam & (1u << 29)) != 0) event.flags |= Key::kAlt;
    } else if (record.message == WM_KEYDOWN || record.message == WM_KEYUP) {
        const zk_uint16 key = static_cast<zk_uint16>(record.wparam);
        event.virtualKey = key;
        // These ranges are the digits and letters, whose virtual key codes equal their ASCII
        // codes. The A key gives 0x41 with or without Shift; the typed character comes with
        // WM_CHAR.
        if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A)) event.character = key;
        event.repeat = repeat;
        event.flags = record.message == WM_KEYDOWN ? Key::kDown : Key::kUp;
        if (m_host->IsKeyHeld(AppGUISystemTables::kAltKey)) event.flags |= Key::kAlt;
    } else {
        // Another message still answers true with an empty event, since false would stop the
        // caller while records remain queued.
        return true;
    }
    if (shift) event.flags |= Key::kShift;
    if (ctrl) event.flags |= Key::kCtrl;
    return true;
}

GuiFramework::GUIWindowBase* AppGUISystem::CreateRootWindow() { return GuiFramework::GUINew<AppGUIRootWindow>(this); }

// A set m_measureFont marks the run as open, so runs can't nest. The answer is true even when the
// drawer fails to begin; MeasureText then gives zero for all but empty text.
bool AppGUISystem::BeginTextMeasure(GuiFramework::GUIFont* font, const GuiFramework::GUIFontStyle* style) {
    if (m_measureFont != nullptr || font == nullptr) return false;
    if (style == nullptr) style = &font->style;
    m_measureFont = font;
    m_measureScaleY = style->scaleY;
    // Prepared on first use and without a draw context, as it only measures; a failure is tried
    // again at the next run.
    if (!m_measurerReady) m_measurerReady = m_measurer.Initialize(nullptr);
    if (m_measurerReady && m_measurer.Begin(font->faceId, nullptr)) {
        m_measurer.SetBold(style->bold != 0);
        m_measurer.SetShadow(style->shadow != 0);
        m_measurer.SetScale(style->scaleX, style->scaleY);
        m_measurer.SetShadowOffset(style->shadowOffsetX, style->shadowOffsetY);
    }
    return true;
}

void AppGUISystem::MeasureText(zk_float32 size[2], const zk_wchar* text) {
    size[0] = size[1] = 0.0f;
    if (m_measureFont == nullptr || text == nullptr) return;
    // An empty text still gets a line's height, worked out without the drawer: a default height of
    // 12 at scale 1.5 gives 18.
    if (text[0] == 0) {
        size[1] = m_measureScaleY * static_cast<zk_float32>(m_measureFont->defaultHeight);
        return;
    }
    if (!m_measurer.IsBegun()) return;
    const TextDrawerRect rect = m_measurer.MeasureText(text);
    size[0] = rect.right;
    size[1] = rect.bottom - rect.top;
}

void AppGUISystem::EndTextMeasure() {
    if (m_measurer.IsBegun()) m_measurer.End();
    m_measureFont = nullptr;
}

zk_int32 AppGUISystem::SetClipboardText(const zk_wchar* text) {
    const HWND window = m_host != nullptr ? m_host->GetWindow() : nullptr;
    if (!OpenClipboard(window)) return 0;
    EmptyClipboard();
    const zk_wchar* source = text != nullptr ? text : u"";
    zk_size_t length = 0;
    while (source[length] != 0) ++length;
    // The terminator is counted: three characters need 4 units, which is 8 bytes.
    const zk_size_t bytes = (length + 1) * sizeof(zk_wchar);
    zk_int32 answer = 0;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
        if (void* data = GlobalLock(block)) {
            std::memcpy(data, source, bytes);
            GlobalUnlock(block);
            if (SetClipboardData(CF_UNICODETEXT, block) != nullptr) answer = 1;
        }
        // Once SetClipboardData succeeds the system owns the block, so it is freed here only when
        // that didn't happen.
        if (answer == 0) GlobalFree(block);
    }
    CloseClipboard();
    return answer;
}

// Always answers true; text keeps its old value when the clipboard can't be opened, holds no
// Unicode text or has a string over kMaxClipboardUnits, which is left out whole rather than cut.
// The handle stays the clipboard's, so it is unlocked but not freed.
bool AppGUISystem::GetClipboardText(ZKTX::ZKWString& text) {
    const HWND window = m_host != nullptr ? m_host->GetWindow() : nullptr;
    if (!OpenClipboard(window)) return true;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const zk_wchar*>(GlobalLock(block))) {
            // Only within the block, and only up to the line limit.
            const zk_size_t units = GlobalSize(block) / sizeof(zk_wchar);
            zk_size_t length = 0;
            while (length < units && data[length] != 0) ++length;
            if (length <= kMaxClipboardUnits) text.assign(data, length);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return true;
}

// Slot 1 is the game's own cursor, read from the host once here. The others are shared system
// cursors, which must not be destroyed.
void AppGUISystem::LoadCursors() {
    const LPCWSTR system[kCursorCount] = {
        MAKEINTRESOURCEW(32650), nullptr,     IDC_CROSS,  IDC_HAND,     IDC_HELP,   IDC_IBEAM,   IDC_NO,
        IDC_SIZEALL,             IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_UPARROW, IDC_WAIT,
    };
    for (zk_int32 i = 0; i < kCursorCount; ++i) {
        if (i == 1)
            m_cursors[i] = m_host != nullptr ? m_host->GetWindowCursor() : nullptr;
        else
            m_cursors[i] = LoadCursorW(nullptr, system[i]);
    }
}

// A kind with no cursor answers false and leaves the current one showing.
bool AppGUISystem::ApplyCursor(zk_uint16 kind) {
    const HCURSOR cursor = GetCursorHandle(kind);
    if (cursor == nullptr) return false;
    ::SetCursor(cursor);
    return true;
}
