/*
 * Gives the model renderer interface defaults that ignore their arguments, and maps blend
 * selectors to model blend modes.
 */
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"

zk_uint8 SfxModelBlendMode(zk_uint8 selector) {
    switch (selector) {
        case 1:
            return 0;
        case 2:
            return 2;
        case 3:
        case 5:
            return 5;
        case 4:
            return 4;
        // Selector 0 and everything from 6 up end here.
        default:
            return 255;
    }
}

// ---- The neutral base

bool SfxFlverModelRenderer::Initialize(SfxSystem* source, Flver::FlverModelData* model) {
    // Both pointers are stored unchecked, so a null model also answers true.
    m_source = source;
    m_model = model;
    return true;
}

zk_int32 SfxFlverModelRenderer::SetModelState(zk_float32 value) {
    (void)value;
    return 0;
}

void SfxFlverModelRenderer::Draw(GXDrawExecContext* renderContext, const SfxModelInstanceRecord& record) {
    (void)renderContext;
    (void)record;
}

void SfxFlverModelRenderer::SetWorldMatrix(const Matrix44& world) {
    (void)world;
}
void SfxFlverModelRenderer::SetFlags(zk_int32 flags) {
    (void)flags;
}
void SfxFlverModelRenderer::SetOption(zk_int32 option) {
    (void)option;
}

// The extent stays as the caller left it, so it needs a value before the call.
void SfxFlverModelRenderer::QueryModel(Vector4* extent, const Matrix44* world) {
    (void)extent;
    (void)world;
}
