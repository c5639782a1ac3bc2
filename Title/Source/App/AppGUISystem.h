// The debug GUI bound to the game: the game window's mouse and keys, the clipboard and cursors,
// the application's fonts for measuring text, the GUI shaders for drawing, and the game's own
// input, which gets the clicks no GUI window takes (AppGUIRootWindow). One per application,
// created at start-up on the GUI heap. Main thread only.
#pragma once

#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Framework/Source/Draw/System/ShaderFile.h"
#include "Framework/Source/Draw/System/TextDrawer.h"
#include "GuiFramework/GUISystem.h"

namespace ZKKR {
class ZKAllocator;
}
class AppGUIHost;
class DrawSystem;
class FilterManager;
class IDrawContext;

class AppGUISystem : public GuiFramework::GUISystem {
public:
    static constexpr zk_int32 kVertexShaderCount = 3;
    static constexpr zk_int32 kPixelShaderCount = 10;
    static constexpr zk_int32 kDeclarationCount = 3;
    static constexpr zk_int32 kShaderSetCount = 10;
    static constexpr zk_int32 kCursorCount = 14;
    // The longest clipboard text taken in (the text engine's line limit).
    static constexpr zk_size_t kMaxClipboardUnits = 65526;
    static constexpr zk_float32 kLayoutBox = 2048.0f;

    // host null: the application object's (GetMainAppGUIHost); drawSystem and filters may be null
    // (no screen size, no blur).
    explicit AppGUISystem(AppGUIHost* host = nullptr, DrawSystem* drawSystem = nullptr, FilterManager* filters = nullptr);
    ~AppGUISystem() override;

    // The base's start, then the shaders, the tables of this look, the key queue emptied and the
    // cursors loaded. 0 when the base refuses.
    bool Initialize(const GuiFramework::TGUI_RECT<zk_int32>& screen, ZKKR::ZKAllocator* allocator);
    // One GUI draw on the context through a back end made for it.
    using GuiFramework::GUISystem::Draw;
    void Draw(IDrawContext* context);
    // Binds set's pixel shader, vertex shader and declaration (an empty entry binds nothing).
    virtual void ApplyShaderSet(IDrawContext* context, zk_uint32 set);

    void Shutdown() override;
    void GetPointerState(GuiFramework::GUIPointerState& state) override;
    bool PollKeyEvent(GuiFramework::GUIKeyEvent& event) override;
    GuiFramework::GUIWindowBase* CreateRootWindow() override;
    bool BeginTextMeasure(GuiFramework::GUIFont* font, const GuiFramework::GUIFontStyle* style) override;
    void MeasureText(zk_float32 size[2], const zk_wchar* text) override;
    void EndTextMeasure() override;
    // 0 when the text could not be placed (the clipboard would not open, no block).
    zk_int32 SetClipboardText(const zk_wchar* text) override;
    // 1; text changes only when the clipboard holds a text of at most kMaxClipboardUnits units.
    bool GetClipboardText(ZKTX::ZKWString& text) override;
    bool ApplyCursor(zk_uint16 kind) override;

    AppGUIHost* GetHost() const { return m_host; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    DrawSystem* GetDrawSystem() const { return m_drawSystem; }
    FilterManager* GetFilterManager() const { return m_filters; }
    // "title:/shader/GUIShader/GUIShader_<name>.xvu" (vertex) or ".xpu" (pixel); null past the table.
    static const zk_wchar* GetShaderPath(bool pixel, zk_int32 index);
    ZKGR::ZKShader* GetVertexShader(zk_int32 index) const { return m_vertexShaders[index].Get(); }
    ZKGR::ZKShader* GetPixelShader(zk_int32 index) const { return m_pixelShaders[index].Get(); }
    ZKGR::ZKVertexDeclaration* GetDeclaration(zk_int32 index) const { return m_declarations[index].Get(); }
    // Shaders and declarations held.
    zk_int32 GetLoadedShaderCount() const;
    HCURSOR GetCursorHandle(zk_int32 kind) const { return kind >= 1 && kind <= kCursorCount ? m_cursors[kind - 1] : nullptr; }
    bool IsMeasuring() const { return m_measureFont != nullptr; }
    // Where the shader files are read (null: the file loading service).
    void SetShaderFileReader(ShaderFile::LoadFileFunction reader) { m_loadFile = reader; }

private:
    void LoadShaders();
    void ReleaseShaders();
    void LoadCursors();

    AppGUIHost* m_host;
    DrawSystem* m_drawSystem;
    FilterManager* m_filters;
    ZKKR::ZKAllocator* m_allocator;
    ShaderFile::LoadFileFunction m_loadFile;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declarations[kDeclarationCount];
    ShaderHolder m_vertexShaders[kVertexShaderCount];
    ShaderHolder m_pixelShaders[kPixelShaderCount];
    TextDrawer m_measurer;
    bool m_measurerReady;
    GuiFramework::GUIFont* m_measureFont;
    zk_float32 m_measureScaleY;
    HCURSOR m_cursors[kCursorCount];
};
