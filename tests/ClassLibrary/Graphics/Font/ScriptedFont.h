// A font whose glyphs tests script per code: every glyph is 20 px high with its ascent at 20, so
// at size 20 and scale 1 font pixels are screen pixels. Records every GetGlyph query.
#pragma once

#include <map>
#include <new>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"

namespace ZKTest {

class ScriptedFont : public ZKGR::ZKFontData {
public:
    struct Shape {
        zk_int16 width, bearing, advance;
    };
    std::map<zk_uint32, Shape> shapes;
    std::map<std::pair<zk_uint32, zk_uint32>, zk_int16> kerning;  // (previous, code) -> adjustment
    mutable std::vector<std::pair<zk_uint32, zk_uint32>> queries;
    bool anyCode = false;  // every code has a 32-wide glyph (a fallback font)
    int* destroyed = nullptr;

    // On the system heap, count 0; printable ASCII scripted 10 wide.
    static ScriptedFont* Make() {
        ZKKR::ZKAllocator* allocator = GetSystemHeapAllocator();
        ScriptedFont* font = new (allocator->Allocate(sizeof(ScriptedFont))) ScriptedFont(allocator);
        for (zk_uint32 c = 0x20; c < 0x7F; ++c) font->shapes[c] = {10, 0, 10};
        return font;
    }
    ~ScriptedFont() override {
        if (destroyed != nullptr) ++*destroyed;
    }

    zk_int32 GetHeight() const override { return 20; }
    zk_int32 GetCharCodeKind() const override { return 1; }
    bool GetGlyph(zk_uint32 code, zk_uint32 previous, ZKGR::ZKGlyphMetrics& m) const override {
        queries.emplace_back(code, previous);
        if (anyCode) {
            m = ZKGR::ZKGlyphMetrics{32, 20, 20, 0, 32, nullptr};
            return true;
        }
        auto it = shapes.find(code);
        if (it == shapes.end()) return false;
        zk_int16 k = 0;
        auto kt = kerning.find({previous, code});
        if (kt != kerning.end()) k = kt->second;
        m = ZKGR::ZKGlyphMetrics{it->second.width, 20, 20, static_cast<zk_int16>(it->second.bearing + k),
                                 static_cast<zk_int16>(it->second.advance + k), &it->second};
        return true;
    }
    ZKGR::ZKFontRenderer* CreateRenderer(ZKGR::ZKDrawDevice*, ZKKR::ZKAllocator*, ZKKR::ZKAllocator*) override {
        return nullptr;
    }

private:
    explicit ScriptedFont(ZKKR::ZKAllocator* allocator) : ZKGR::ZKFontData(allocator) {}
};

}  // namespace ZKTest
