// A vertex and a pixel shader that draw together, as a material's shader selector hands them out
// and as the front end's render system binds them. Plain data; Apply is two context calls.
#pragma once

namespace ZKGR {
class ZKVertexShader;
class ZKPixelShader;
}  // namespace ZKGR
class IDrawContext;

struct MaterialShaderPair {
    ZKGR::ZKVertexShader* vertexShader = nullptr;
    ZKGR::ZKPixelShader* pixelShader = nullptr;
    // The selector's entry that chose the pair (null when none did).
    const void* entry = nullptr;

    // SetPixelShader with the pixel shader, then SetVertexShader with the vertex shader; nulls are
    // passed on as they are (a caller that must not unbind checks both first).
    void Apply(IDrawContext* context) const;
};
