/*
 * Implements the value stack and the fallback behaviour of the draw parameters; PushValue and
 * PopValue share stackDepth, which they keep within 0 to 64.
 */
#include "Title/Source/Graphics/Model/FlverModelDC.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

ModelDC::ModelDC(IDrawContext* drawContext) : context(drawContext) {}
ModelDC::~ModelDC() = default;

zk_int32 ModelDC::PushValue(zk_int32 value) {
    if (stackDepth >= kStackSize) ZK_PANIC("Access to out of range.");
    stack[stackDepth] = value;
    // The returned index is the depth before the push: the first push answers 0 and leaves the
    // depth at 1.
    return stackDepth++;
}

zk_int32 ModelDC::PopValue() {
    if (stackDepth <= 0) ZK_PANIC("Access to out of range.");
    return stack[--stackDepth];
}

FlverModelMaterialListener::~FlverModelMaterialListener() = default;
Flver::FlverModelMaterialPatch::~FlverModelMaterialPatch() = default;
Flver::FlverModelVertexStreamPatch::~FlverModelVertexStreamPatch() = default;
ShaderReplacer::~ShaderReplacer() = default;

FlverModelDC::FlverModelDC(IDrawContext* drawContext) : ModelDC(drawContext) {}
FlverModelDC::~FlverModelDC() = default;

// Reports that no in-place storage exists and leaves the out pointer untouched, so callers must
// test the result first.
bool FlverModelDC::MapBoneMatrices(zk_int32, zk_int32, Matrix34**) { return false; }

void FlverModelDC::ApplyDepthState() {
    context->SetRenderState(6, 1);
    context->SetRenderState(7, 3);
    context->SetRenderState(8, depthWrite);
    depthStateApplied = 1;
}
