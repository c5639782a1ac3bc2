/*
 * Hands both shaders to the context unconditionally; the context itself must not be null.
 */
#include "Framework/Source/Draw/Context/MaterialShaderPair.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"

void MaterialShaderPair::Apply(IDrawContext* context) const {
    context->SetPixelShader(pixelShader);
    context->SetVertexShader(vertexShader);
}
