// The GUI drawing hook: the render object's set-up on the context and the rendering mark around
// the window tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/AppGUISystem.h"

namespace AppGUISystemTest {

// Checks one Render call from end to end by writing down what the GUI system asks of its context.
// The context double feeds Render a fixed viewport and logs the calls that come back as text,
// while the GUI double replaces the drawing of windows and notes the rendering mark and the
// context it was handed. The test then compares the log as one list, so a change in order fails as
// well as a change in value.
class RecordingContext : public IDrawContext {
public:
    // The four edges are all different, so a swapped pair would show in the scissor text. They
    // come back there unchanged as 10,20,650,500: right and bottom are edges, not a width and
    // height, which would read 640,480.
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32*, zk_float32*) override {
        *x = 10;
        *y = 20;
        *right = 650;
        *bottom = 500;
        return true;
    }
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        log.push_back("state " + std::to_string(index) + "=" + std::to_string(value));
    }
    bool SetScissorRect(zk_int32 l, zk_int32 t, zk_int32 r, zk_int32 b) override {
        log.push_back("scissor " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                      std::to_string(b));
        return true;
    }
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const*) override {
        log.push_back("sampler " + std::to_string(sampler));
    }
    std::vector<std::string> log;
};

class RecordingGui : public AppGUISystem {
public:
    using AppGUISystem::AppGUISystem;
    void DrawWindows(AppGUIRender& render) override {
        // The mark has to be read here, since it is down again once Render has returned.
        renderingWhileDrawn = IsRendering();
        drawnContext = render.GetContext();
    }
    bool renderingWhileDrawn = false;
    IDrawContext* drawnContext = nullptr;
};

TEST(AppGUISystem, RenderSetsTheContextUpAndMarksItselfWhileDrawing) {
    RecordingContext context;
    const SamplerStateDesc* handle = nullptr;
    RecordingGui gui(nullptr, &handle);
    gui.Render(&context);
    EXPECT_TRUE(gui.renderingWhileDrawn);
    EXPECT_FALSE(gui.IsRendering());
    EXPECT_EQ(gui.drawnContext, &context);
    EXPECT_EQ(context.log, (std::vector<std::string>{"state 54=1", "scissor 10,20,650,500", "sampler 0", "sampler 1",
                                                      "sampler 2", "sampler 3"}));
}

}  // namespace AppGUISystemTest
