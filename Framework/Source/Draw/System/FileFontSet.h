// The font set the font binder resources make: a CCM or CCM2 glyph file with one texture pack per
// page, taken from a font binder held in memory (entry 0 the glyph file, entries 1 to N the packs
// of pages 0 to N - 1) or from files on disk. Pages whose pack is missing or does not build stay
// empty, and their glyphs draw nothing. The set adds up the bytes of the page textures its font
// holds (the resource layer reports them as the resource's memory use).
//
// Contract: one thread at a time. The glyph bytes are copied into the font, so the caller's data
// may go once a load returns. A load costs one texture build per page; a failed load leaves the
// set without a font.
#pragma once

#include "Framework/Source/Draw/System/FontSet.h"

namespace ZKGR {
class ZKDrawDevice;
}
class Memory;

class FileFontSet : public FontSet {
public:
    typedef bool (*LoadFileFunction)(Memory& memory, const zk_wchar* path);

    // The number of the loose pack that replaces the last page.
    static constexpr zk_int32 kLastPagePack = 1000;

    // allocator: the set, its font data and the binder reading it; device: where the page
    // textures are built (null: no page builds); graphicsAllocator: the textures and the renderer
    // (null: allocator). loadFile reads a whole file (null: the file loading service's read).
    FileFontSet(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device, ZKKR::ZKAllocator* graphicsAllocator,
                LoadFileFunction loadFile = nullptr);

    // From a font binder: false when it does not open, or its entry 0 is missing, stored
    // compressed or not named "*.ccm" (any case), or the glyph file makes no font. Entry p + 1
    // present, not stored compressed and not empty becomes page p.
    bool LoadFromMemory(const void* data, zk_uint32 size) override;
    // Path ending ".bnd" (any case): the binder file read whole, its glyph file the last "*.ccm"
    // entry before the first "*.tpf" one, which starts the pages. Otherwise path + ".ccm" with the
    // packs path + "_%04d.tpf" of pages 0 to count - 1, then pack 1000, when it builds, in place of
    // the last page. False when the glyph file cannot be read or makes no font.
    bool LoadFromFile(const zk_wchar* path) override;

    // The bytes of the page textures the font holds (0 without a font).
    zk_uint32 GetTotalSize() const { return m_totalSize; }

    // A new set on allocator, or null.
    static FileFontSet* Create(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device,
                               ZKKR::ZKAllocator* graphicsAllocator, LoadFileFunction loadFile = nullptr);

private:
    // Makes the font from glyph bytes: false (no font held) for anything but a CCM or CCM2 file
    // it accepts.
    bool CreateFont(const void* data, zk_uint32 size);
    // Builds the pack into page; false (the page unchanged) when no texture builds.
    bool InstallPage(zk_int32 page, const void* pack, zk_uint32 size);
    // Attaches the renderer and sums the page textures.
    void Finish();
    bool LoadBinderFile(const zk_wchar* path);
    bool LoadLooseFiles(const zk_wchar* path);

    ZKGR::ZKDrawDevice* m_device;
    ZKKR::ZKAllocator* m_graphicsAllocator;
    LoadFileFunction m_loadFile;
    zk_uint32 m_totalSize = 0;
};
