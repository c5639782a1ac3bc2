// A debug-GUI render back end that records what a draw context asks of it: every state call as a
// line of the log, each primitive with its vertices and the shader mode, blend mode, transform and
// texture it was drawn with, and each text with its rectangle (point texts as a zero-size one) and
// the style and the height of the font current when it was drawn. It answers a scripted scissor and viewport; a text measures
// 6 px per UTF-16 unit wide and textHeight high from the point or box it is measured at.
#pragma once

#include <string>
#include <vector>

#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUITransform.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIViewport.h"

namespace ZKTest {

class RecordingRender : public GuiFramework::GUIRenderImplBase {
public:
    template <class T>
    using Rect = GuiFramework::TGUI_RECT<T>;

    struct Primitive {
        zk_uint32 kind;
        std::vector<GuiFramework::GUIVertex> vertices;
        zk_uint32 stride;
        zk_uint32 shaderMode;
        zk_uint32 blendMode;
        GuiFramework::GUITransform transform;
        GuiFramework::GUITextureBase* texture;
    };
    struct Text {
        Rect<zk_int32> rect;
        std::u16string text;
        GuiFramework::GUIFontStyle style;
        zk_uint32 fontHeight = 0;  // of the font last set, 0 for none
    };

    bool SetFont(GuiFramework::GUIFont* font, zk_uint32 modulate) override {
        log.push_back("font " + std::to_string(modulate));
        fontSet = font != nullptr && fontAnswer;
        m_fontHeight = font != nullptr ? font->height : 0;
        return fontSet;
    }
    void DrawText(const Rect<zk_int32>* box, const zk_wchar* text) override {
        texts.push_back(Text{*box, text, m_style, m_fontHeight});
    }
    void DrawText(zk_int32 x, zk_int32 y, const zk_wchar* text) override {
        texts.push_back(Text{Rect<zk_int32>{x, y, x, y}, text, m_style, m_fontHeight});
    }
    void SetColor(zk_uint32 color, zk_uint32 modulate) override {
        m_style.color = color;
        log.push_back("color " + std::to_string(color) + " " + std::to_string(modulate));
    }
    void ApplyFontStyle(const GuiFramework::GUIFontStyle* style, zk_uint32) override { m_style = *style; }
    Rect<zk_float32>* MeasureText(Rect<zk_float32>* out, const Rect<zk_int32>* box, const zk_wchar* text) override {
        *out = Measured(static_cast<zk_float32>(box->left), static_cast<zk_float32>(box->top), text);
        return out;
    }
    Rect<zk_float32>* MeasureText(Rect<zk_float32>* out, zk_int32 x, zk_int32 y, const zk_wchar* text) override {
        *out = Measured(static_cast<zk_float32>(x), static_cast<zk_float32>(y), text);
        return out;
    }
    void EndText() override {
        log.push_back("endText");
        fontSet = false;
    }
    bool SetScissor(const Rect<zk_int32>* rect) override {
        log.push_back(rect == nullptr ? std::string("scissor none")
                                      : "scissor " + std::to_string(rect->left) + "," + std::to_string(rect->top) +
                                            "," + std::to_string(rect->right) + "," + std::to_string(rect->bottom));
        return true;
    }
    bool GetScissor(Rect<zk_int32>* out) override {
        if (!hasScissor) return false;
        *out = scissor;
        return true;
    }
    void SetShaderMode(zk_uint32 mode) override { shaderMode = mode; }
    void SetBlendMode(zk_uint32 mode) override {
        blendMode = mode;
        log.push_back("blend " + std::to_string(mode));
    }
    bool GetViewport(GuiFramework::GUIViewport* out) override {
        *out = viewport;
        return true;
    }
    void ResetRenderStates() override { log.push_back("reset"); }
    void SetTexture(zk_uint32 stage, GuiFramework::GUITextureBase* t) override {
        if (stage == 0) texture = t;
        log.push_back("texture " + std::to_string(stage) + (t == nullptr ? " none" : " set"));
    }
    void SetMipLevel(zk_uint32 stage, const zk_int8* level) override {
        log.push_back("mip " + std::to_string(stage) + " " + std::to_string(*level));
    }
    bool DrawPrimitive(zk_uint32 kind, zk_uint32 count, const GuiFramework::GUIVertex* vertices,
                       zk_uint32 stride) override {
        primitives.push_back(Primitive{kind, std::vector<GuiFramework::GUIVertex>(vertices, vertices + count), stride,
                                       shaderMode, blendMode, transform, texture});
        return true;
    }
    void BlurRect(const Rect<zk_int32>* rect, zk_float32 strength) override {
        blurs.push_back(*rect);
        blurStrengths.push_back(strength);
    }
    void SetTransform(const GuiFramework::GUITransform* t) override { transform = *t; }

    // The vertices of primitive i as (x, y) pairs.
    std::vector<std::pair<zk_float32, zk_float32>> Points(std::size_t i) const {
        std::vector<std::pair<zk_float32, zk_float32>> out;
        for (const GuiFramework::GUIVertex& v : primitives.at(i).vertices) out.emplace_back(v.x, v.y);
        return out;
    }

    bool hasScissor = false;
    Rect<zk_int32> scissor{0, 0, 0, 0};
    GuiFramework::GUIViewport viewport{0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
    bool fontAnswer = true;
    bool fontSet = false;
    zk_float32 textHeight = 12.0f;
    zk_uint32 shaderMode = 0xFFFFFFFFu;
    zk_uint32 blendMode = 0xFFFFFFFFu;
    GuiFramework::GUITransform transform{0, 0.0f, 0.0f};
    GuiFramework::GUITextureBase* texture = nullptr;
    std::vector<std::string> log;
    std::vector<Primitive> primitives;
    std::vector<Text> texts;
    std::vector<Rect<zk_int32>> blurs;
    std::vector<zk_float32> blurStrengths;

private:
    zk_uint32 m_fontHeight = 0;

    Rect<zk_float32> Measured(zk_float32 x, zk_float32 y, const zk_wchar* text) const {
        zk_float32 units = 0.0f;
        for (const zk_wchar* p = text; p != nullptr && *p != 0; ++p) units += 1.0f;
        return Rect<zk_float32>{x, y, x + 6.0f * units, y + textHeight};
    }
};

}  // namespace ZKTest
