// A font set: one loaded font (its glyph data with the page textures) and the renderer attached
// to it, registered in the font renderer's table under its font id. The loads are the kind's own;
// the base holds what every kind shares and takes it down.
//
// Contract: a set lives on the allocator it was made from and goes back there through Destroy. A
// set that is still in the font system's table must be taken out of it (ZKFontSystem::RemoveFont)
// before it is destroyed, so no open draw still uses its renderer. One thread at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKFontRenderer;
class ZKRasterFontData;
}  // namespace ZKGR

class FontSet {
public:
    explicit FontSet(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // Destroys the renderer the set attached, releases the font and sets the id to 0.
    virtual ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Loads the font from its file data (a font binder) for the font id.
    virtual bool LoadFromMemory(const void* data, zk_uint32 size) = 0;
    // Loads the font from files on disk named after path.
    virtual bool LoadFromFile(const zk_wchar* path) = 0;

    // Keeps the id, then LoadFromMemory.
    bool Load(zk_uint32 id, const void* data, zk_uint32 size);

    zk_uint32 GetId() const { return m_id; }
    // The font (the set keeps one reference), or null before a successful load.
    ZKGR::ZKRasterFontData* GetFontData() const { return m_fontData; }
    // The renderer the set made for its font, or null.
    ZKGR::ZKFontRenderer* GetRenderer() const { return m_renderer; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Runs the destructor and gives the memory back to the set's allocator (null: nothing).
    static void Destroy(FontSet* set);

protected:
    // Takes over one reference to font; any font held before goes first.
    void HoldFont(ZKGR::ZKRasterFontData* font);
    // Attaches renderer (made on its own allocator) to the held font; the set destroys it.
    void AttachRenderer(ZKGR::ZKFontRenderer* renderer);
    // Destroys the set's renderer and releases the font, keeping the id.
    void ReleaseFont();

    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKRasterFontData* m_fontData = nullptr;
    ZKGR::ZKFontRenderer* m_renderer = nullptr;
    zk_uint32 m_id = 0;
};
