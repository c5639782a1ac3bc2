// Draws one FLVER model for one detail level and one set of draw parameters, once per instance:
// per run of meshes that share material and skinning mode the material is bound once; per mesh
// the bone palette goes to the draw parameters; per face set of the level and group the cull
// mode, index buffer, streams and declaration are set and the indexed draw issued. Holds no state
// between calls. Palettes of up to 8 matrices need no allocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct BoneTransform;
class FlverModelDC;
class MdlMaterial;

namespace Flver {

class FlverModelData;
struct MdlPrim2Entry;
class FlverModelMaterialPatch;
class FlverModelVertexStreamPatch;

// What one drawn instance brings: masks, threshold, world matrices, its bone matrices and
// auxiliary arrays, patches and per-type words.
struct alignas(16) FlverModelInstanceData {
    zk_uint64 materialMask = ~zk_uint64{0};
    zk_float32 drawThreshold = 0.0f;
    Matrix34 world;
    Matrix34 previousWorld;
    const Matrix34* currentBones = nullptr;
    const Matrix34* previousBones = nullptr;
    const Matrix34* auxiliary1 = nullptr;
    const Matrix34* auxiliary2 = nullptr;
    FlverModelMaterialPatch* materialPatch = nullptr;
    zk_int32 typeWords[4] = {-1, -1, -1, -1};
    FlverModelVertexStreamPatch* vertexStreamPatch = nullptr;
    zk_uint8 instanceMask = 0xFF;
    zk_int32 instanceWord = 0;
};

class FlverModelRenderer {
public:
    static constexpr zk_uint32 kStackPalette = 8;
    // Cull mode by row (2 no-cull, 1 mirrored, 0 normal) and the face set's cull code.
    static constexpr zk_uint32 kCullTable[3][3] = {{0, 1, 2}, {0, 2, 1}, {0, 0, 0}};

    FlverModelRenderer() = default;
    virtual ~FlverModelRenderer();

    // 0 without drawing when the level is not below the model's level count.
    zk_int32 DrawInstance(const FlverModelData& model, FlverModelDC* parameters, const Matrix34* current,
                          const Matrix34* previous);
    zk_int32 DrawInstances(const FlverModelData& model, FlverModelDC* parameters, zk_int32 count,
                           const FlverModelInstanceData* instances);
    // Bone matrices from the pose (one transform per bone), then one instance.
    zk_int32 DrawPose(const FlverModelData& model, FlverModelDC* parameters, const BoneTransform* pose);

    void DrawModel(const FlverModelData& model, FlverModelDC* parameters, zk_int32 count,
                   const FlverModelInstanceData* instances);
    void DrawMesh(const FlverModelData& model, FlverModelDC* parameters, const MdlPrim2Entry& mesh,
                  MdlMaterial* material, const Matrix34* current, const Matrix34* previous,
                  const FlverModelInstanceData& instance);

private:
    void SendPalettes(const FlverModelData& model, FlverModelDC* parameters, const MdlPrim2Entry& mesh,
                      MdlMaterial* material, const Matrix34* current, const Matrix34* previous,
                      const FlverModelInstanceData& instance);
};

}  // namespace Flver
