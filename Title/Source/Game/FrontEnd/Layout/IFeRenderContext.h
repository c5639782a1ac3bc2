// What layout components need of the render context of the draw in progress: the colour, alpha,
// blend and group stacks and the mask scopes that timelines and their parts push around their
// children, the frame and shader-cache steps the layout system runs per scene, and the textured
// quads and masks the image and mask components draw. The front-end render context implements it;
// tests record through it.
//
// Contract: main thread only; every push is matched by its pop within one draw pass. Colours are
// packed ARGB (A in the top byte, then R, G, B).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {
class ZKTextureBase;
}
struct Matrix34;
struct Matrix44;

// A rectangle in design units or pixels (left, top, right, bottom).
struct FeRect {
    zk_float32 left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
struct FeIntRect {
    zk_int32 left = 0, top = 0, right = 0, bottom = 0;
};

// Colour bytes R, G, B, A (the layout file's order) packed ARGB.
inline zk_uint32 FePackColour(const zk_uint8 rgba[4]) {
    return (static_cast<zk_uint32>(rgba[3]) << 24) | (static_cast<zk_uint32>(rgba[0]) << 16) |
           (static_cast<zk_uint32>(rgba[1]) << 8) | rgba[2];
}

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
    // Multiply and add colours, packed ARGB, for the shape pass and for the text pass.
    virtual void PushShapeColours(zk_uint32 addColour, zk_uint32 multiplyColour) = 0;
    virtual void PopShapeColours() = 0;
    virtual void PushTextColours(zk_uint32 addColour, zk_uint32 multiplyColour) = 0;
    virtual void PopTextColours() = 0;
    // Pushes factor x the current factor.
    virtual void PushAlpha(zk_float32 factor) = 0;
    virtual void PopAlpha() = 0;
    // The top alpha factor (1 with none).
    virtual zk_float32 GetAlpha() const = 0;
    virtual void PushBlendMode(zk_int32 mode) = 0;
    virtual void PopBlendMode() = 0;
    virtual void PushGroup(zk_int32 groupId) = 0;
    // Ends the current mask scope first when groupId opened it.
    virtual void PopGroup(zk_int32 groupId) = 0;
    virtual void BeginMaskScope(zk_int32 clipDepth) = 0;
    // Ends the current mask scope when its clip depth is not 0 and below depth.
    virtual void EndMaskScopeIfDeeper(zk_int32 depth) = 0;
    virtual void EndMaskScope() = 0;
    // The mask of the current level: its texture, its rectangle and UV rectangle (texels) in its
    // own space, and its 2D world transform in row-vector form.
    virtual void SetMask(ZKGR::ZKTextureBase* texture, const FeRect& rect, const FeRect& uvRect,
                         const Matrix44& world) = 0;
    // The texture the next quads sample (null: none bound).
    virtual void SetTexture(ZKGR::ZKTextureBase* texture) = 0;
    // The world matrix (rows m00 m01 m02 tx / m10 m11 m12 ty / m20 m21 m22 tz) of the next quads,
    // fitted to the viewport by fitFlags.
    virtual void SetWorldMatrix(const Matrix34& world, zk_uint32 fitFlags) = 0;
    // One quad over position with the texels of uvRect; unless colourIsFinal, the colour's alpha is
    // scaled by the alpha factor.
    virtual void DrawQuad(const FeRect& position, zk_uint32 colour, const FeRect& uvRect, bool colourIsFinal) = 0;
    // The viewport drawn into, in pixels.
    virtual FeRect GetViewport() const = 0;

    // ---- Text pass.
    // Draws one text through the context's text drawer: fitted to the screen, coloured by the text
    // colour pair and the alpha factor, clipped to the current mask level's rectangle (else the
    // viewport). False when nothing went to the draw context (no font, no text).
    virtual bool DrawText(const FeTextDraw& text) = 0;
};
