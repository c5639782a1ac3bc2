// The application's one text renderer: it owns the font sets registered by id, puts their fonts
// into the font system's table (the first becoming the default font) and holds the two font
// shader files whose data the font code builds its shaders from. Font binder resources reach it
// through the font hooks, which go to the draw system's AddFont and RemoveFont; the draw system
// forwards them to the renderer over its font link. Installed, it is also the draw contexts' text
// renderer: a style and a transform set through a context apply to the texts it lays out next,
// each text queues one glyph vector on the font system, and a flush draws the queue.
//
// Contract: main thread only. Every change of the font table first finishes the frame in flight
// (the draw command thread may still be drawing text with the old table). A set handed to AddFont
// belongs to the renderer from the call on, whether it is registered or destroyed.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/DrawTextStyle.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/DrawSystem.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKFontSystem;
struct ZKTextSettings;
}
class FontSet;

class AppFontRenderer : public IDrawTextRenderer {
public:
    typedef void (*FinishFrameFunction)();
    typedef bool (*LoadFileFunction)(Memory& memory, const zk_wchar* path);

    static constexpr const zk_wchar* kVertexShaderPath = u"title:/font/Vertex.fxo";
    static constexpr const zk_wchar* kFragmentShaderPath = u"title:/font/Fragment.fxo";
    // The glyph-drawing flags LoadShaders sets.
    static constexpr zk_uint32 kGlyphFlags = 0x88;

    // fontSystem: the table and glyph renderer the fonts go to. finishFrame null: no frame to
    // wait for. loadFile null: the file loading service's whole-file read.
    AppFontRenderer(ZKGR::ZKFontSystem* fontSystem, ZKKR::ZKAllocator* allocator,
                    FinishFrameFunction finishFrame = nullptr, LoadFileFunction loadFile = nullptr);
    // ClearFonts; takes the font hooks down when this renderer is installed.
    ~AppFontRenderer() override;
    AppFontRenderer(const AppFontRenderer&) = delete;
    AppFontRenderer& operator=(const AppFontRenderer&) = delete;

    // Clears the fonts, reads the vertex shader file and, only when that was read, the fragment
    // one; hands both data blocks to the font environment, which the font renderers build their
    // shaders from (null for a file not read), and sets the glyph flags to 0x88. Answers true even
    // when a file was missing.
    bool LoadShaders();
    // Finishes the frame, removes every set's font from the table and destroys the sets in
    // ascending id order, takes the shader data back from the font environment and frees both
    // shader files.
    void ClearFonts();
    // Registers set under id from the file data (FontSet::Load): false, with the set destroyed,
    // when the id is registered already (the old font stays) or the set does not load.
    bool AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size);
    // Nothing for an id not registered (no frame is waited for); else finishes the frame, takes
    // the font out of the table and destroys the set.
    void RemoveFont(zk_uint32 id);

    FontSet* Find(zk_uint32 id) const;
    zk_size_t GetCount() const { return m_sets.size(); }
    // The shader file data handed to the font code; null when not loaded.
    const void* GetVertexShaderData() const { return DataOf(m_vertexShader); }
    const void* GetFragmentShaderData() const { return DataOf(m_fragmentShader); }
    zk_uint32 GetGlyphFlags() const;
    ZKGR::ZKFontSystem* GetFontSystem() const { return m_fontSystem; }
    // Where the font sets the hooks make build their page textures and renderers.
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // What the draw system's SetFontRenderer takes: its AddFont and RemoveFont come here.
    DrawSystemBase* GetFontLink() { return &m_link; }

    // The text renderer: SetTextStyle takes the font, scale, shadow offset, size, letter spacing,
    // line height, clip rectangle, alignments, colour, option bits 1-4 and tag-mode bits 6-7 of the
    // style; DrawText lays the text out in the rectangle from the position (plain or with its tags)
    // and queues the glyph vector; Flush draws the queue with the glyph flags. A style whose font
    // is not in the table draws with the default font.
    void SetTextStyle(const DrawTextStyle* style) override;
    void SetTransform(const Matrix44& transform) override;
    void DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text,
                  bool tagged) override;
    void Flush() override;
    const DrawTextStyle& GetTextStyle() const { return m_style; }

    // Installs the font hooks of the font binder resources for renderer (null: takes them down, so
    // every font binder load fails) and makes it the draw contexts' text renderer. The hooks reach the renderer through the installed draw
    // system once its SetFontRenderer has this renderer's font link; until then every set handed
    // to them is destroyed and the add answers false.
    static void Install(AppFontRenderer* renderer);
    static AppFontRenderer* GetInstalled();
    // Copies what a text style sets of the text processor's settings but the area, the pen, the
    // option bits and the font: clip rectangle, scale, size, spacings, shadow offset, colour,
    // alignments and the style's tag-mode bits.
    static void ApplyStyle(const DrawTextStyle& style, ZKGR::ZKTextSettings& settings);

private:
    class FontLink : public DrawSystemBase {
    public:
        explicit FontLink(AppFontRenderer& renderer) : m_renderer(renderer) {}
        bool AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size) override {
            return m_renderer.AddFont(id, set, data, size);
        }
        void RemoveFont(zk_uint32 id) override { m_renderer.RemoveFont(id); }

    private:
        AppFontRenderer& m_renderer;
    };

    static const void* DataOf(const Memory& file) { return file.GetSize() != 0 ? file.GetData() : nullptr; }
    void FinishFrame();
    void DropFromTable(zk_uint32 id, FontSet* set);
    // The table id of font, else the lowest id of 0 or above (0 with none).
    zk_int32 FontIdOf(const void* font) const;

    ZKGR::ZKFontSystem* m_fontSystem;
    ZKKR::ZKAllocator* m_allocator;
    FinishFrameFunction m_finishFrame;
    LoadFileFunction m_loadFile;
    // Ordered by id compared as signed, as the font table orders them.
    std::map<zk_int32, FontSet*> m_sets;
    Memory m_vertexShader;
    Memory m_fragmentShader;
    FontLink m_link;
    DrawTextStyle m_style;
};
