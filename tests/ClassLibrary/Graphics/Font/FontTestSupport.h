// A draw device, fonts built by the writers and their textures, for the renderer and glyph-vector
// tests; everything made here is released before the device fixture checks for leftovers.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Graphics/Font/ZKFontDataCCM.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM2.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FontFileWriter.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"

namespace FontTestSupport {

namespace d3dtest = plat::d3d9::testing;

// Draws happen inside a scene; the test's bindings are undone before its objects go.
class FontDeviceTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        Device()->BeginScene();
    }
    void TearDown() override {
        Device()->EndScene();
        Device()->UnbindAll();
        for (ZKGR::ZKFontRenderer* renderer : m_renderers) ZKGR::DeleteFontRenderer(renderer);
        m_renderers.clear();
        for (ZKGR::ZKFontData* font : m_fonts) font->Unref();
        m_fonts.clear();
        m_textures.clear();
        GraphicsDeviceTest::TearDown();
    }

    ZKGR::ZKTexture2D* Texture(zk_uint32 width = 64, zk_uint32 height = 32) {
        auto texture = Make<ZKGR::ZKTexture2D>();
        EXPECT_TRUE(texture->Create(width, height, 45, 1, nullptr));
        m_textures.push_back(texture);
        return texture.Get();
    }

    // A CCM2 font whose glyph of code c lies on page (c - 'A') % pages; every page textured in
    // every set unless the test clears one.
    ZKGR::ZKFontDataCCM2* Ccm2Font(zk_int32 pages = 2, zk_int32 sets = 1) {
        ZKTest::Ccm2Font source;
        source.pageCount = static_cast<uint16_t>(pages);
        for (uint32_t code = 'A'; code <= 'Z'; ++code) {
            ZKTest::Ccm2Glyph glyph;
            glyph.code = code;
            glyph.page = static_cast<uint16_t>((code - 'A') % pages);
            glyph.left = 8;
            glyph.top = 4;
            glyph.right = 24;
            glyph.bottom = 20;
            source.glyphs.push_back(glyph);
        }
        const auto file = ZKTest::WriteCcm2(source);
        auto* font = ZKGR::ZKFontDataFactory(Allocator()).CreateCCM2(file.data(), file.size(), true, sets);
        Hold(font);
        for (zk_int32 page = 0; page < pages; ++page) {
            for (zk_int32 set = 0; set < sets; ++set) font->SetTexture(page, Texture(), set);
        }
        return font;
    }

    ZKGR::ZKFontDataCCM* CcmFont(zk_int32 pages = 2) {
        ZKTest::CcmFont source;
        source.pageCount = static_cast<uint8_t>(pages);
        source.ranges = {{'A', 'Z', 0}};
        for (int i = 0; i < 26; ++i) {
            ZKTest::CcmGlyph glyph;
            glyph.page = static_cast<int16_t>(i % pages);
            glyph.left = 0.25f;
            glyph.top = 0.5f;
            glyph.right = 0.75f;
            glyph.bottom = 1.0f;
            source.glyphs.push_back(glyph);
        }
        const auto file = ZKTest::WriteCcm(source);
        auto* font = ZKGR::ZKFontDataFactory(Allocator()).CreateCCM(file.data(), file.size(), true, 1);
        Hold(font);
        for (zk_int32 page = 0; page < pages; ++page) font->SetTexture(page, Texture(), 0);
        return font;
    }

    template <class T>
    T* Hold(T* font) {
        EXPECT_NE(font, nullptr);
        font->AddRef();
        m_fonts.push_back(font);
        return font;
    }

    ZKGR::ZKFontRenderer* RendererOf(ZKGR::ZKFontData* font) {
        ZKGR::ZKFontRenderer* renderer = font->CreateRenderer(Device(), Allocator(), Allocator());
        EXPECT_NE(renderer, nullptr);
        m_renderers.push_back(renderer);
        return renderer;
    }

    // The entry of code at pen x (a 16 x 16 box from y 0) in fontId's font.
    static ZKGR::ZKGlyphEntry Entry(ZKGR::ZKFontData* font, zk_uint32 code, float x, zk_int32 fontId = 0,
                                    zk_uint32 colour = 0xFF102030) {
        ZKGR::ZKGlyphMetrics metrics{};
        EXPECT_TRUE(font->GetGlyph(code, 0, metrics));
        ZKGR::ZKGlyphEntry entry{};
        const float xs[4] = {x, x + 16, x, x + 16};
        const float ys[4] = {0, 0, 16, 16};
        for (int i = 0; i < 4; ++i) {
            entry.x[i] = xs[i];
            entry.y[i] = ys[i];
        }
        entry.code = code;
        entry.fontId = fontId;
        entry.colour = colour;
        entry.glyph = metrics.glyph;
        return entry;
    }

    // The native texture of a font page, as the draw records name it.
    static IDirect3DBaseTexture9* NativePage(ZKGR::ZKRasterFontData* font, zk_int32 page, zk_int32 set = 0) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
        font->GetTexture(page, texture, set);
        return texture.Get() != nullptr ? texture->GetNative() : nullptr;
    }

    std::vector<ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>> m_textures;
    std::vector<ZKGR::ZKFontData*> m_fonts;
    std::vector<ZKGR::ZKFontRenderer*> m_renderers;
};

}  // namespace FontTestSupport
