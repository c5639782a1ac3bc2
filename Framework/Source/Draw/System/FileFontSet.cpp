/*
 * Builds a font from a glyph file and fills its pages with textures made from packs.
 * LoadFromMemory uses a binder's bytes where they lie, while LoadFromFile chooses by path between
 * a binder file and loose files, both read through m_loadFile. Each route keeps the same order:
 * CreateFont first, since it makes m_fontData and so the page count, then InstallPage for the
 * pages, then Finish, which sums the textures and attaches the renderer. A glyph file that fails
 * ends the load; a pack that fails costs its page alone.
 */
#include "Framework/Source/Draw/System/FileFontSet.h"

#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FileLoadingService.h"

namespace FileFontSetDetail {

// Whether text ends in the lower-case ASCII extension, in any case.
bool EndsWithNoCase(const zk_wchar* text, zk_size_t length, const char* extension) {
    const zk_size_t extensionLength = std::char_traits<char>::length(extension);
    if (text == nullptr || length < extensionLength) return false;
    // For "menu.BND" and ".bnd" the lengths are 8 and 4, so the tail starts at index 4. Only A to
    // Z are folded, and only in the text, which is why the extension must come in lower case.
    const zk_wchar* tail = text + (length - extensionLength);
    for (zk_size_t i = 0; i < extensionLength; ++i) {
        zk_wchar c = tail[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<zk_wchar>(c - u'A' + u'a');
        if (c != static_cast<zk_wchar>(extension[i])) return false;
    }
    return true;
}

// Whether the reader's selected entry is named "*<extension>" (a binder without names: no).
bool EntryHasExtension(const BinderMemoryReader& reader, const char* extension) {
    ZKTX::ZKWString name;
    reader.GetEntryName(name);
    return EndsWithNoCase(name.c_str(), name.size(), extension);
}

// The selected entry's bytes where they lie, for an entry that is there, stored as it reads and
// not empty; false otherwise.
bool InPlaceEntry(const BinderMemoryReader& reader, const void*& data, zk_uint32& size) {
    // A compressed entry cannot be used where it lies.
    if (!reader.HasEntry() || reader.IsEntryCompressed()) return false;
    const zk_uint64 stored = reader.GetEntrySize();
    data = reader.GetEntryData();
    if (data == nullptr || stored == 0 || stored > 0xFFFFFFFFu) return false;
    size = static_cast<zk_uint32>(stored);
    return true;
}

// A block too large for 32 bits reports 0 rather than a truncated length that would pass for a
// smaller file.
zk_uint32 SizeOf(const Memory& memory) {
    return memory.GetSize() <= 0xFFFFFFFFu ? static_cast<zk_uint32>(memory.GetSize()) : 0;
}

}  // namespace FileFontSetDetail

FileFontSet::FileFontSet(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device,
                         ZKKR::ZKAllocator* graphicsAllocator, LoadFileFunction loadFile)
    : FontSet(allocator),
      m_device(device),
      m_graphicsAllocator(graphicsAllocator != nullptr ? graphicsAllocator : allocator),
      m_loadFile(loadFile != nullptr ? loadFile : &LoadFileToMemory) {}

// The set is placed in the allocator's block, so it has to go through FontSet::Destroy; a plain
// delete would not return the block there.
FileFontSet* FileFontSet::Create(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device,
                                 ZKKR::ZKAllocator* graphicsAllocator, LoadFileFunction loadFile) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(FileFontSet));
    return memory != nullptr ? new (memory) FileFontSet(allocator, device, graphicsAllocator, loadFile) : nullptr;
}

// Drops the old font before any check, so each false return leaves the set without one, never with
// the previous font.
bool FileFontSet::CreateFont(const void* data, zk_uint32 size) {
    ReleaseFont();
    m_totalSize = 0;
    if (data == nullptr || m_allocator == nullptr) return false;
    // Any other bytes would make the factory's fallback font, which is no font of this file.
    if (!ZKGR::ZKFontDataFactory::IsCCM(data, size) && !ZKGR::ZKFontDataFactory::IsCCM2(data, size)) return false;
    ZKGR::ZKFontDataFactory factory(m_allocator);
    ZKGR::ZKFontData* font = factory.Create(data, size, true, 1);
    if (font == nullptr) return false;
    // This reference becomes the set's own: HoldFont takes none itself, and ReleaseFont later
    // drops it.
    font->AddRef();
    // A refused file gives an empty font (height 0): no font to draw with.
    if (font->GetHeight() <= 0) {
        font->Unref();
        return false;
    }
    HoldFont(static_cast<ZKGR::ZKRasterFontData*>(font));
    return true;
}

// A false answer does not stop a load: the callers ignore it and go on with the next page.
bool FileFontSet::InstallPage(zk_int32 page, const void* pack, zk_uint32 size) {
    if (m_fontData == nullptr || page < 0 || page >= m_fontData->GetPageCount()) return false;
    ZKGR::ZKTexture2D* texture = ZKGR::CreateTexture2DFromFileImage(m_device, pack, size, m_graphicsAllocator);
    if (texture == nullptr) return false;
    const bool installed = m_fontData->SetTexture(page, texture, 0);
    texture->Unref();  // the font keeps its own reference
    return installed;
}

// Needs a held font and has to come after the last InstallPage, because the sum is taken from the
// textures present at this moment.
void FileFontSet::Finish() {
    // What the font holds at the end: a page replaced by the last-page pack counts once.
    m_totalSize = 0;
    for (zk_int32 page = 0; page < m_fontData->GetPageCount(); ++page) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
        if (!m_fontData->GetTexture(page, texture, 0) || texture.Get() == nullptr) continue;
        m_totalSize += ZKGR::CalcTexture2DMemorySize(texture->GetWidth(), texture->GetHeight(), texture->GetFormat(),
                                                     texture->GetLevelCount());
    }
    AttachRenderer(m_fontData->CreateRenderer(m_device, m_graphicsAllocator, m_graphicsAllocator));
}

// Glyphs and packs are taken straight from the caller's bytes, without the temporary copy that
// LoadBinderFile makes of each entry through ReadEntry.
bool FileFontSet::LoadFromMemory(const void* data, zk_uint32 size) {
    ReleaseFont();
    m_totalSize = 0;
    if (data == nullptr || size == 0) return false;
    BinderMemoryReader reader(m_allocator);
    if (!reader.Open(data, size) || !reader.SeekEntry(0)) return false;
    const void* glyphs = nullptr;
    zk_uint32 glyphSize = 0;
    if (!FileFontSetDetail::InPlaceEntry(reader, glyphs, glyphSize)) return false;
    if (!FileFontSetDetail::EntryHasExtension(reader, ".ccm")) return false;
    if (!CreateFont(glyphs, glyphSize)) return false;
    const zk_uint32 entries = reader.GetEntryCount();
    for (zk_int32 page = 0; page < m_fontData->GetPageCount(); ++page) {
        // With 3 pages and 3 entries, pages 0 and 1 take entries 1 and 2; page 2 would need entry
        // 3, so the loop stops.
        const zk_uint32 entry = static_cast<zk_uint32>(page) + 1;
        if (entry >= entries) break;  // the pages past the binder's entries stay empty
        const void* pack = nullptr;
        zk_uint32 packSize = 0;
        if (reader.SeekEntry(entry) && FileFontSetDetail::InPlaceEntry(reader, pack, packSize))
            InstallPage(page, pack, packSize);
    }
    Finish();
    return true;
}

bool FileFontSet::LoadFromFile(const zk_wchar* path) {
    ReleaseFont();
    m_totalSize = 0;
    if (path == nullptr) return false;
    if (FileFontSetDetail::EndsWithNoCase(path, std::char_traits<zk_wchar>::length(path), ".bnd"))
        return LoadBinderFile(path);
    return LoadLooseFiles(path);
}

bool FileFontSet::LoadBinderFile(const zk_wchar* path) {
    Memory file(m_allocator);
    if (!m_loadFile(file, path) || file.GetData() == nullptr) return false;
    BinderMemoryReader reader(m_allocator);
    if (!reader.Open(file.GetData(), FileFontSetDetail::SizeOf(file))) return false;
    const zk_uint32 entries = reader.GetEntryCount();
    // The entry count is no valid index, so it marks "not found" for both. Without a pack,
    // firstPage keeps it and the page loop below ends on its first pass: the font still loads,
    // with empty pages.
    zk_uint32 glyphEntry = entries;
    zk_uint32 firstPage = entries;
    // For entries a.ccm, b.ccm, c.tpf, d.tpf the scan ends with glyphEntry 1 and firstPage 2, so
    // page 1 reads entry 3. Glyph files after the first pack are not seen.
    for (zk_uint32 i = 0; i < entries; ++i) {
        if (!reader.SeekEntry(i)) continue;
        if (FileFontSetDetail::EntryHasExtension(reader, ".tpf")) {
            firstPage = i;
            break;
        }
        if (FileFontSetDetail::EntryHasExtension(reader, ".ccm")) glyphEntry = i;
    }
    if (glyphEntry == entries) return false;
    Memory glyphs(m_allocator);
    if (!reader.SeekEntry(glyphEntry) || reader.ReadEntry(glyphs) == 0) return false;
    if (!CreateFont(glyphs.GetData(), FileFontSetDetail::SizeOf(glyphs))) return false;
    for (zk_int32 page = 0; page < m_fontData->GetPageCount(); ++page) {
        const zk_uint32 entry = firstPage + static_cast<zk_uint32>(page);
        if (entry >= entries) break;
        Memory pack(m_allocator);
        if (reader.SeekEntry(entry) && reader.ReadEntry(pack) != 0)
            InstallPage(page, pack.GetData(), FileFontSetDetail::SizeOf(pack));
    }
    Finish();
    return true;
}

bool FileFontSet::LoadLooseFiles(const zk_wchar* path) {
    ZKTX::ZKWString name;
    name.format(u"%s.ccm", path);
    Memory glyphs(m_allocator);
    if (!m_loadFile(glyphs, name.c_str())) return false;
    if (!CreateFont(glyphs.GetData(), FileFontSetDetail::SizeOf(glyphs))) return false;
    // The font has its own copy of the glyphs, so the file's bytes need not stay in memory while
    // the packs load.
    glyphs.Free();
    const zk_int32 pageCount = m_fontData->GetPageCount();
    for (zk_int32 page = 0; page < pageCount; ++page) {
        name.format(u"%s_%04d.tpf", path, page);
        Memory pack(m_allocator);
        if (m_loadFile(pack, name.c_str()) && pack.GetSize() != 0)
            InstallPage(page, pack.GetData(), FileFontSetDetail::SizeOf(pack));
    }
    // Runs after the loop so that this pack wins over the numbered one: with 3 pages it lands on
    // page 2. If it is absent or builds no texture, that page keeps what the loop gave it.
    if (pageCount > 0) {
        name.format(u"%s_%04d.tpf", path, kLastPagePack);
        Memory pack(m_allocator);
        if (m_loadFile(pack, name.c_str()) && pack.GetSize() != 0)
            InstallPage(pageCount - 1, pack.GetData(), FileFontSetDetail::SizeOf(pack));
    }
    Finish();
    return true;
}
