// Reads arbitrary bytes as a font file through the factory (CCM, CCM2 or the fallback font by the
// version) with and without a private copy, then looks glyphs up: codes taken from the input,
// around them, and pairs for kerning. Nothing may read past the input or crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/CappedAllocator.h"

namespace FontFileFuzz {

volatile zk_int32 g_sink;

void Probe(ZKGR::ZKFontData& font, const std::uint8_t* data, std::size_t size) {
    g_sink = font.GetHeight();
    auto& raster = static_cast<ZKGR::ZKRasterFontData&>(font);
    g_sink = raster.GetPageCount();
    // A loaded font of either kind answers its character-code kind without stopping.
    g_sink = font.GetCharCodeKind();
    zk_uint32 previous = 0;
    for (std::size_t at = 0; at + 4 <= size && at < 4096; at += 4) {
        const zk_uint32 code = ZKUT::LoadLittleEndian32(data + at);
        for (zk_uint32 probe : {code, code - 1, code + 1, code & 0xFFFF}) {
            ZKGR::ZKGlyphMetrics metrics{};
            if (font.GetGlyph(probe, previous, metrics)) g_sink = metrics.width + metrics.advance + metrics.bearing;
        }
        previous = code;
    }
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
    for (zk_int32 page : {-1, 0, 1, 255, 65535}) {
        raster.SetTexture(page, nullptr, 0);
        g_sink = raster.GetTexture(page, texture, 1) ? 1 : 0;
    }
}

}  // namespace FontFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKTest::CappedAllocator allocator;
    ZKGR::ZKFontDataFactory factory(&allocator);
    for (bool copy : {false, true}) {
        for (zk_int32 sets : {1, 2}) {
            ZKGR::ZKFontData* font = factory.Create(data, size, copy, sets);
            if (font == nullptr) continue;
            font->AddRef();
            FontFileFuzz::Probe(*font, data, size);
            font->Unref();
        }
    }
    return 0;
}
