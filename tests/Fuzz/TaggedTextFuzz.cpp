// Lays arbitrary text out through the tagged text processor: four control bytes (tag modes,
// options, alignments and snapping, replacement code on or off), then UTF-16LE text. Layout and
// measuring must end, stay inside the text, and emit at most four entries per unit (bold doubles,
// shadow doubles).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"
#include "ClassLibrary/Graphics/Font/ZKTaggedTextProcessor.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "Fixtures/FontFileWriter.h"

namespace TaggedTextFuzz {

struct Fonts {
    std::vector<uint8_t> file;
    ZKGR::ZKFontTable table;
    Fonts() {
        ZKTest::Ccm2Font font;
        for (uint32_t code : {0x23u, 0x41u, 0x42u, 0x5Bu, 0x5Du, 0x61u, 0x62u, 0x3Fu, 0x3042u}) {
            ZKTest::Ccm2Glyph g;
            g.code = code;
            g.kerning = {{0x41u, -2}};
            font.glyphs.push_back(g);
        }
        file = ZKTest::WriteCcm2(font);
        ZKGR::ZKFontDataFactory factory(GetSystemHeapAllocator());
        table.Add(0, factory.Create(file.data(), file.size(), false, 1));
        table.Add(2, factory.Create(file.data(), file.size(), false, 1));
        table.Add(-1, factory.CreateUnknownLetter());
    }
};

Fonts& GetFonts() {
    static Fonts fonts;
    return fonts;
}

}  // namespace TaggedTextFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    TaggedTextFuzz::Fonts& fonts = TaggedTextFuzz::GetFonts();
    ZKGR::ZKTextSettings settings;
    settings.tagModes = static_cast<zk_uint32>(data[0] | (data[1] << 8));
    settings.options = data[2] & 0x1F;
    settings.alignH = data[3] & 3;
    settings.alignV = (data[3] >> 2) & 3;
    settings.snapping = ((data[3] >> 4) & 7) % 5;
    settings.lineSpacing = 24.0f;
    settings.areaRight = 200.0f;
    std::vector<zk_wchar> text;
    for (size_t i = 4; i + 1 < size; i += 2) text.push_back(static_cast<zk_wchar>(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    const size_t units = text.size() - 1;

    ZKGR::ZKTaggedTextProcessor processor(&fonts.table, &settings, GetSystemHeapAllocator());
    if (data[3] & 0x80) processor.SetReplacementCode(u'?');
    ZKGR::ZKGlyphVector* vector = processor.CreateGlyphVector(text.data());
    if (vector != nullptr) {
        vector->AddRef();
        if (vector->GetCount() > 4 * units) std::abort();
        vector->Unref();
    }
    ZKGR::ZKTextRect rect;
    processor.Measure(rect, text.data(), false);
    processor.Measure(rect, text.data(), true);
    return 0;
}
