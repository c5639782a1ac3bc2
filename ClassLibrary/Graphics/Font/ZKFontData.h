// Font data as the layout sees it: glyph metrics by character code (with the previous code, for
// kerning). Reference counted; the concrete kinds come with the font files.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {

struct ZKGlyphMetrics {
    zk_int16 width = 0;
    zk_int16 height = 0;
    zk_int16 ascent = 0;
    zk_int16 bearing = 0;
    zk_int16 advance = 0;
    const void* glyph = nullptr;
};

class ZKFontData : public ZKUT::ZKReferenceCountObject {
public:
    virtual zk_int32 GetHeight() const = 0;
    // False when the font has no glyph for code.
    virtual bool GetGlyph(zk_uint32 code, zk_uint32 previousCode, ZKGlyphMetrics& metrics) const = 0;
};

// Font id -> font data; the table holds one reference per font. Id -1 is the fallback font.
typedef std::map<zk_int32, ZKFontData*> ZKFontTable;

}  // namespace ZKGR
