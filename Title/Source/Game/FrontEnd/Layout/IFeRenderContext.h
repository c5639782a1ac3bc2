// What layout components need of the render context of the draw in progress: the colour, alpha,
// blend and group stacks and the mask scopes that timelines and their parts push around their
// children, and the frame and shader-cache steps the layout system runs per scene. The front-end
// render context implements it; tests record through it.
//
// Contract: main thread only; every push is matched by its pop within one draw pass.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One text field's text as the text pass draws it: its box in design units (the parent's world
// matrix applied), size and spacings scaled alike, colour packed ARGB, the draw flags with the
// inherited bits added, and the vertical offset (design units) that centres the measured text.
struct FeTextDraw {
    zk_uint16 fontId = 0;
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom
    const zk_wchar* text = nullptr;
    float size = 0.0f;
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    zk_uint32 colour = 0xFFFFFFFFu;
    zk_uint32 flags = 0;
    zk_uint8 fitFlags = 0;
    float verticalOffset = 0.0f;
};

class IFeRenderContext {
public:
    virtual ~IFeRenderContext() {}
    virtual void BeginFrame() = 0;
    virtual void ResetShaderCache() = 0;
    // Multiply and add colours (RGBA bytes), for the shape pass and for the text pass.
    virtual void PushShapeColourPair(const zk_uint8 multiply[4], const zk_uint8 add[4]) = 0;
    virtual void PopShapeColourPair() = 0;
    virtual void PushTextColourPair(const zk_uint8 multiply[4], const zk_uint8 add[4]) = 0;
    virtual void PopTextColourPair() = 0;
    virtual void PushAlphaFactor(float factor) = 0;
    virtual void PopAlphaFactor() = 0;
    // The product of the pushed alpha factors (1 with none).
    virtual float GetAlphaFactor() const = 0;
    virtual void PushBlendMode(zk_uint8 mode) = 0;
    virtual void PopBlendMode() = 0;
    virtual void PushGroup(zk_uint32 groupId) = 0;
    virtual void PopGroup() = 0;
    virtual void BeginMaskScope(zk_uint16 clipDepth) = 0;
    // Ends every open mask scope whose clip depth is below depth.
    virtual void EndMaskScopesBelow(zk_uint16 depth) = 0;

    // ---- Text pass.
    // Draws one text through the context's text drawer: fitted to the screen, coloured by the text
    // colour pair and the alpha factor, clipped to the current mask level's rectangle (else the
    // viewport). False when nothing went to the draw context (no font, no text).
    virtual bool DrawText(const FeTextDraw& text) = 0;
};
