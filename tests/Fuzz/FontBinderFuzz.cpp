// Loads arbitrary bytes as a font binder into a file font set, as the font binder resource hands
// over a completed read, and again as a binder file on disk (the glyph file the last ".ccm" entry
// before the first ".tpf" one), with the page textures built on a headless device. A load that
// answers true holds a font with the set's renderer attached and counts exactly the bytes of the
// page textures it holds; one that answers false holds nothing. Nothing reads outside the bytes,
// nothing panics, and destroying the set gives everything back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/System/FileFontSet.h"
#include "Framework/Source/Memory/Memory.h"

namespace FontBinderFuzz {

const std::vector<std::uint8_t>* g_file = nullptr;

// Serves the input as every file asked for.
bool ReadInput(Memory& memory, const zk_wchar*) {
    if (g_file == nullptr || g_file->empty()) return false;
    return memory.CopyFrom(g_file->data(), g_file->size());
}

void Check(const FileFontSet& set, bool loaded) {
    ZKGR::ZKRasterFontData* font = set.GetFontData();
    if (!loaded) {
        if (font != nullptr || set.GetRenderer() != nullptr || set.GetTotalSize() != 0) std::abort();
        return;
    }
    if (font == nullptr || set.GetRenderer() == nullptr || font->GetRenderer() != set.GetRenderer()) std::abort();
    zk_uint32 total = 0;
    for (zk_int32 page = 0; page < font->GetPageCount(); ++page) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
        if (!font->GetTexture(page, texture, 0)) std::abort();
        if (texture.Get() == nullptr) continue;
        total += ZKGR::CalcTexture2DMemorySize(texture->GetWidth(), texture->GetHeight(), texture->GetFormat(),
                                               texture->GetLevelCount());
    }
    if (total != set.GetTotalSize()) std::abort();
    ZKGR::ZKGlyphMetrics metrics{};
    for (zk_uint32 code : {0x20u, 0x41u, 0x3042u}) (void)font->GetGlyph(code, 0, metrics);
}

}  // namespace FontBinderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FontBinderFuzz;
    if (size > (1u << 20)) return 0;
    ZKGR::ZKDrawDevice* device = ZKTest::ProcessDrawDevice();
    // The bytes in a block of their own length, so a read past them shows.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ZKTest::CappedAllocator allocator;
    {
        FileFontSet set(&allocator, device, &allocator, ReadInput);
        const bool loaded = set.Load(2, size != 0 ? bytes.data() : nullptr, static_cast<zk_uint32>(size));
        Check(set, loaded);
    }
    {
        g_file = &bytes;
        FileFontSet set(&allocator, device, &allocator, ReadInput);
        const bool loaded = set.LoadFromFile(u"title:/font/fuzz.bnd");
        Check(set, loaded);
        g_file = nullptr;
    }
    return 0;
}
