// A front-end text drawer with scripted extents for the application's GUI back end, and the back
// end that makes its text drawers as these (on its own allocator) and records the screen regions
// it would blur. Every setter call is a line of the script's log; draws keep their rectangles.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/App/AppGUIRender.h"
#include "Title/Source/Game/FrontEnd/Layout/FeTextDrawerStandIn.h"

namespace ZKTest {

struct TextDrawerScript {
    bool initAnswer = true;
    zk_float32 extents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::string> log;
    std::vector<std::array<zk_float32, 4>> drawnRects;
    zk_int32 made = 0;
    zk_int32 destroyed = 0;
};

class ScriptedTextDrawer : public FeTextDrawer {
public:
    ScriptedTextDrawer(IDrawContext* context, TextDrawerScript* script) : FeTextDrawer(context), m_script(script) {
        ++m_script->made;
    }
    ~ScriptedTextDrawer() override { ++m_script->destroyed; }

    bool Init(zk_int32 faceId, const Matrix44* transform) override {
        m_script->log.push_back("init " + std::to_string(faceId) + (transform == nullptr ? " identity" : " matrix"));
        return m_script->initAnswer;
    }
    void Flush() override { m_script->log.push_back("flush"); }
    void SetColor(zk_uint32 argb) override {
        char text[24];
        std::snprintf(text, sizeof text, "color %08X", argb);
        m_script->log.push_back(text);
    }
    void SetHAlign(zk_int32 a) override { m_script->log.push_back("hAlign " + std::to_string(a)); }
    void SetVAlign(zk_int32 a) override { m_script->log.push_back("vAlign " + std::to_string(a)); }
    void SetShadow(bool on) override { m_script->log.push_back(std::string("shadow ") + (on ? "on" : "off")); }
    void SetBold(bool on) override { m_script->log.push_back(std::string("bold ") + (on ? "on" : "off")); }
    void SetShadowOffset(zk_float32 x, zk_float32 y) override {
        m_script->log.push_back("shadowOffset " + std::to_string(x) + "," + std::to_string(y));
    }
    void SetScale(zk_float32 x, zk_float32 y) override {
        m_script->log.push_back("scale " + std::to_string(x) + "," + std::to_string(y));
    }
    void Measure(zk_float32 out[4], const zk_wchar*) override {
        for (zk_int32 i = 0; i < 4; ++i) out[i] = m_script->extents[i];
    }
    void DrawInRect(const zk_float32 rect[4], const zk_wchar*) override {
        m_script->drawnRects.push_back({rect[0], rect[1], rect[2], rect[3]});
    }

private:
    TextDrawerScript* m_script;
};

class ScriptedAppGUIRender : public AppGUIRender {
public:
    ScriptedAppGUIRender(AppGUISystem* system, ZKKR::ZKAllocator* allocator, IDrawContext* context,
                         TextDrawerScript* script)
        : AppGUIRender(system, allocator, context), m_allocator(allocator), m_script(script) {}

    std::vector<std::array<zk_int32, 4>> blurredRegions;
    std::vector<zk_float32> blurRadii;

protected:
    FeTextDrawer* NewTextDrawer() override {
        void* block = ZKKR::HeapNew(sizeof(ScriptedTextDrawer), alignof(ScriptedTextDrawer), m_allocator);
        return block != nullptr ? new (block) ScriptedTextDrawer(GetContext(), m_script) : nullptr;
    }
    void BlurScreenRegion(const Rect<zk_int32>& region, zk_float32 radius) override {
        blurredRegions.push_back({region.left, region.top, region.right, region.bottom});
        blurRadii.push_back(radius);
    }

private:
    ZKKR::ZKAllocator* m_allocator;
    TextDrawerScript* m_script;
};

}  // namespace ZKTest
