// The framework's default drawing of ten of the effect library's own appearance kinds: particle
// billboards (20, 59), tracers (40), distortions (43) and radial blurs (107); cluster point sprites
// (27), billboards (71), multi-texture billboards (70), lines (82) and quad lines (66). Each kind
// gets the library's parameter reader, a resource callback that picks its textures, program and
// blend value from the graphics resource manager, and a creator of a class derived from the
// library's appearance that draws through the effect draw context with staged draw buffers.
// Registration runs once, while the Sfx system starts; a draw allocates only its own buffers.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKGfxReferenceCountObject;
class ZKIndexBuffer;
class ZKTexture2D;
class ZKVertexBuffer;
}  // namespace ZKGR

// Registers the ten kinds in the order 20, 59, 40, 43, 107 (particle appearances), then 27, 71,
// 70, 82, 66 (cluster appearances). The first refused kind (its table missing, or the id taken)
// stops the sequence; nothing registered before it is taken back. The allocator is not used.
void RegisterAppearanceActionHandlers(ZKKR::ZKAllocator* allocator);

// The ten kinds in registration order.
constexpr zk_int32 kSfxFxDefaultAppearanceKindCount = 10;
const zk_int32* SfxFxDefaultAppearanceKinds();
// True for the five kinds that live in the particle-appearance table.
bool SfxFxIsDefaultParticleAppearanceKind(zk_int32 kind);

// The resource blocks the callbacks fill and the creators copy. Each texture, buffer and shared
// object in a block carries one reference of the block's; a created appearance takes references
// of its own, so the block's owner releases the block's with SfxFxReleaseAppearanceResources.
struct SfxFxSpriteResources {  // 20, 59, 71
    ZKGR::ZKTexture2D* texture[2];
    zk_int32 program;
    zk_int32 programClass;
    zk_int32 blend;
};
struct SfxFxPointSpriteResources {  // 27 and the framework's own point sprite (15002)
    ZKGR::ZKTexture2D* texture;
    zk_int32 program;
    zk_int32 blend;
};
struct SfxFxTracerResources {  // 40
    ZKGR::ZKTexture2D* texture[2];
    zk_int32 program;
    zk_int32 blend;
};
struct SfxFxMultiTextureResources {  // 70 and the framework's own multi-texture billboard (15001)
    ZKGR::ZKTexture2D* texture[3];
    zk_int32 program;
    zk_int32 programClass;
    zk_int32 blend;
};
struct SfxFxRadialBlurResources {  // 107
    ZKGR::ZKTexture2D* texture;
    zk_int32 program;
    zk_int32 value;
    zk_int32 blend;
};
struct SfxFxDistortionResources {  // 43
    ZKGR::ZKTexture2D* texture[3];
    ZKGR::ZKGfxReferenceCountObject* shared;
    ZKGR::ZKVertexBuffer* vertices;
    ZKGR::ZKIndexBuffer* indices;
    zk_int32 program;
    zk_uint32 vertexCount;
    zk_uint32 indexCount;
    zk_int32 shapeMode;
    zk_int32 value;
    zk_int32 blend;
};
struct SfxFxLineResources {  // 82, 66
    zk_int32 program;
    zk_int32 blend;
};

// Drops the references a resource callback of the kind put into block (and clears them).
void SfxFxReleaseAppearanceResources(zk_int32 kind, void* block);
