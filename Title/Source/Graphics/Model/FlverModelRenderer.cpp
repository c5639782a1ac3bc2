/*
 * Turns a model, a set of draw parameters and one or more instances into draw calls. DrawPose,
 * DrawInstance and DrawInstances check the detail level, then hand over to DrawModel, which
 * filters the meshes, keeps a material bound across matching neighbours and calls DrawMesh for
 * each instance that passes. DrawMesh sends the bone palette through SendPalettes before it walks
 * the face sets. The parameters object is shared, mutable state along this path: masks, threshold
 * and instance word are written into it during a draw, so two draws must not use the same one at
 * the same time.
 */
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace Flver {

namespace FlverModelRendererDetail {

// A palette under construction: on the stack up to eight matrices, else on the heap.
class PaletteBuffer {
public:
    explicit PaletteBuffer(zk_uint32 size) : m_size(size) {
        // Size 8 still fits the stack array; size 9 fills the heap vector, and Data() then picks
        // it because it is no longer empty.
        if (size > FlverModelRenderer::kStackPalette) m_heap.resize(size);
    }
    // The pointer may lead into this object itself, so it is good only while the buffer is alive
    // and stays in place.
    Matrix34* Data() { return m_heap.empty() ? m_stack : m_heap.data(); }
    zk_uint32 Size() const { return m_size; }

private:
    Matrix34 m_stack[FlverModelRenderer::kStackPalette];
    std::vector<Matrix34> m_heap;
    zk_uint32 m_size;
};

// Modes 1 and 2 multiply bones by an inverse bind or auxiliary matrix; in other modes the bone
// matrices are normally sent as they are.
bool IsSkinned(const MdlPrim2Entry& mesh) { return mesh.skinningMode == 1 || mesh.skinningMode == 2; }

// The listed bones up to the first negative index (or one past the model's bones), at most size.
zk_uint32 ListedBones(const FlverModelData& model, const MdlPrim2Entry& mesh, zk_uint32 size, zk_int32* out) {
    zk_uint32 n = 0;
    const zk_uint32 boneCount = model.GetBones().boneCount;
    for (; n < mesh.boneIndexCount && n < size; ++n) {
        const zk_int32 bone = static_cast<zk_int32>(mesh.boneIndices[n]);
        // Stopping here, rather than skipping the entry, keeps palette slots aligned with the
        // list: {4, 7, -1, 9} gives two bones, and 9 is not reached.
        if (bone < 0 || static_cast<zk_uint32>(bone) >= boneCount) break;
        out[n] = bone;
    }
    return n;
}

// Looks up a bone's matrix and falls back to identity, so a product with a missing entry leaves
// the other factor as it was. The identity is static because a reference to it is returned.
const Matrix34& Entry(const MdlMtx& matrices, zk_int32 bone) {
    static const Matrix34 identity = ModelMatrixMath::Identity();
    return (matrices.matrices != nullptr && static_cast<zk_uint32>(bone) < matrices.count) ? matrices.matrices[bone]
                                                                                          : identity;
}

}  // namespace FlverModelRendererDetail

FlverModelRenderer::~FlverModelRenderer() = default;

zk_int32 FlverModelRenderer::DrawInstance(const FlverModelData& model, FlverModelDC* parameters,
                                          const Matrix34* current, const Matrix34* previous) {
    // A negative level turns into a huge unsigned value and fails the first test too. DrawModel
    // shifts by the level and SendPalettes indexes with it, so it has to be checked before either
    // runs.
    if (static_cast<zk_uint32>(parameters->level) >= model.GetLevelCount() || parameters->level < 0) return 0;
    FlverModelInstanceData instance;
    instance.materialMask = parameters->materialMask;
    instance.drawThreshold = parameters->drawThreshold;
    instance.world = parameters->world;
    instance.previousWorld = parameters->previousWorld;
    instance.currentBones = current;
    instance.previousBones = previous;
    instance.auxiliary1 = parameters->auxiliary1;
    instance.auxiliary2 = parameters->auxiliary2;
    instance.materialPatch = parameters->materialPatch;
    for (int i = 0; i < 4; ++i) instance.typeWords[i] = parameters->typeWords[i];
    instance.vertexStreamPatch = parameters->vertexStreamPatch;
    instance.instanceMask = parameters->instanceMask;
    instance.instanceWord = parameters->instanceWord;
    // The word now travels in the instance. DrawModel puts it back only around materials that need
    // instance setup, so other materials see 0.
    parameters->instanceWord = 0;
    DrawModel(model, parameters, 1, &instance);
    return 1;
}

zk_int32 FlverModelRenderer::DrawInstances(const FlverModelData& model, FlverModelDC* parameters, zk_int32 count,
                                           const FlverModelInstanceData* instances) {
    if (static_cast<zk_uint32>(parameters->level) >= model.GetLevelCount() || parameters->level < 0) return 0;
    if (count <= 0) return 0;
    zk_uint8 mask = 0;
    zk_uint64 materialMask = 0;
    // The shared values must admit whatever a single instance would admit, since DrawModel uses
    // them to decide whether to bind a material at all. Masks are therefore joined and the lowest
    // threshold wins: masks 1 and 2 give 3, thresholds 0.5 and 0.2 give 0.2. Each instance is
    // tested again with its own values before it is drawn.
    zk_float32 threshold = instances[0].drawThreshold;
    for (zk_int32 i = 0; i < count; ++i) {
        mask |= instances[i].instanceMask;
        materialMask |= instances[i].materialMask;
        if (instances[i].drawThreshold < threshold) threshold = instances[i].drawThreshold;
    }
    parameters->instanceMask = mask;
    parameters->materialMask = materialMask;
    parameters->drawThreshold = threshold;
    DrawModel(model, parameters, count, instances);
    return count;
}

zk_int32 FlverModelRenderer::DrawPose(const FlverModelData& model, FlverModelDC* parameters,
                                      const BoneTransform* pose) {
    const zk_uint32 bones = model.GetBones().boneCount;
    if (bones == 0 || pose == nullptr) return 0;
    if (static_cast<zk_uint32>(parameters->level) >= model.GetLevelCount() || parameters->level < 0) return 0;
    // The pose must hold one transform per model bone. The matrices live until DrawInstance
    // returns, which is long enough because the instance that points to them is local to that
    // call.
    std::vector<Matrix34> matrices(bones);
    for (zk_uint32 i = 0; i < bones; ++i) matrices[i] = ModelMatrixMath::FromBoneTransform(pose[i]);
    return DrawInstance(model, parameters, matrices.data(), nullptr);
}

void FlverModelRenderer::DrawModel(const FlverModelData& model, FlverModelDC* parameters, zk_int32 count,
                                   const FlverModelInstanceData* instances) {
    IDrawContext* context = parameters->context;
    if (model.GetRenderState52()) {
        context->SetRenderState(52, 1);
        context->SetRenderState(53, static_cast<zk_uint32>(model.GetRenderState53()));
    } else {
        context->SetRenderState(52, 0);
    }
    // Bit 1 asks for flagged face sets and bit 0 for plain ones. With both flags the mask is 3 and
    // a mesh must offer both groups to pass; with neither it is 0 and no mesh is drawn.
    zk_uint32 groupMask = 0;
    if (parameters->drawFlags & FlverModelDC::kDrawGroupFlagged) groupMask += 2;
    if (parameters->drawFlags & FlverModelDC::kDrawGroupPlain) groupMask += 1;
    const zk_uint32 levelBit = 1u << parameters->level;
    // A lone instance needs its patch started just once for the whole model. With several
    // instances the patches alternate, so the mesh loop starts each one again before applying it.
    if (count == 1 && instances[0].materialPatch != nullptr) instances[0].materialPatch->Begin(parameters);

    MdlMaterial* bound = nullptr;
    zk_uint32 boundMode = 0;
    FlverModelMaterialListener* listener = parameters->materialListener;
    // Closes the current material run in the reverse order of its start: the listener hears of the
    // end while the material is still bound. Does nothing when no material is bound, so it can be
    // called at each change.
    auto endBound = [&]() {
        if (bound == nullptr) return;
        if (listener != nullptr) listener->OnEnd(bound);
        bound->End(parameters);
        bound = nullptr;
    };
    const MdlPrim2& meshes = model.GetMeshes();
    for (zk_uint32 m = 0; m < meshes.count; ++m) {
        const MdlPrim2Entry& mesh = meshes.entries[m];
        if ((mesh.faceSetGroups & groupMask) != groupMask || groupMask == 0) continue;
        if (!(mesh.levelMask & levelBit)) continue;
        if (mesh.materialIndex >= model.GetMaterialCount()) ZK_PANIC("Access to out of range.");
        MdlMaterial* material = model.GetMaterial(mesh.materialIndex);
        if (material == nullptr) continue;
        const zk_int32 type = material->GetMaterialType();
        // The range test comes before the shift, which keeps the shift count within 0 to 7.
        if (type < 0 || type > 7 || !((parameters->materialTypeMask >> type) & 1u)) continue;
        const zk_float32 limit = material->GetDrawLimit();
        // The masking keeps both shift counts inside their masks: 0 to 63 for the 64-bit material
        // mask, 0 to 7 for the 8-bit instance mask.
        const zk_int32 maskBit = material->GetMaskBit() & 63;
        const zk_int32 typeSlot = material->GetTypeSlot() & 7;
        const bool perInstance = material->NeedsInstanceSetup();
        // A new run starts when material or skinning mode changes. If one of the tests below
        // rejects the material, bound stays null, so the next mesh tries afresh and End is not
        // called for a material that failed to begin.
        if (material != bound || mesh.skinningMode != boundMode) {
            endBound();
            // The comparison is strict: a threshold equal to the limit draws nothing.
            if (!(parameters->drawThreshold < limit)) continue;
            if (!((parameters->materialMask >> maskBit) & 1u)) continue;
            if (!((parameters->instanceMask >> typeSlot) & 1u)) continue;
            if (!material->Begin(static_cast<zk_int32>(mesh.skinningMode), parameters)) continue;
            if (listener != nullptr) listener->OnBegin(material, &mesh);
            bound = material;
            boundMode = mesh.skinningMode;
        }
        for (zk_int32 i = 0; i < count; ++i) {
            const FlverModelInstanceData& instance = instances[i];
            if (!(instance.drawThreshold < limit)) continue;
            if (!((instance.materialMask >> maskBit) & 1u)) continue;
            if (!((instance.instanceMask >> typeSlot) & 1u)) continue;
            if (instance.materialPatch != nullptr) {
                if (count > 1) instance.materialPatch->Begin(parameters);
                instance.materialPatch->Apply(mesh.materialIndex, material);
            }
            // Slots run to 7 but there are just four type words, so slots 4 to 7 leave the word
            // alone. A pointer into the caller's instance is passed, not the value.
            if (typeSlot < 4) parameters->SetInstanceWord(&instance.typeWords[typeSlot]);
            if (perInstance) {
                parameters->instanceWord = instance.instanceWord;
                material->SetupInstance(parameters);
            }
            DrawMesh(model, parameters, mesh, material, instance.currentBones, instance.previousBones, instance);
        }
        if (perInstance) parameters->instanceWord = 0;
    }
    // The last run has no following mesh to close it.
    endBound();
    // Puts state 1 back to 2, as a wireframe draw leaves it at 1.
    context->SetRenderState(1, 2);
}

void FlverModelRenderer::SendPalettes(const FlverModelData& model, FlverModelDC* parameters,
                                      const MdlPrim2Entry& mesh, MdlMaterial* material, const Matrix34* current,
                                      const Matrix34* previous, const FlverModelInstanceData& instance) {
    using FlverModelRendererDetail::Entry;
    using FlverModelRendererDetail::PaletteBuffer;
    using ModelMatrixMath::Multiply;
    // Without current matrices no palette is sent, and the draw parameters keep what they had.
    if (current == nullptr) return;
    const zk_uint32 level = static_cast<zk_uint32>(parameters->level);
    const bool skinned = FlverModelRendererDetail::IsSkinned(mesh);
    // An unskinned mesh without a bone list gets a palette of one matrix, that of its default
    // bone, or identity if that bone lies outside the model.
    const bool noList = !skinned && mesh.boneIndexCount == 0;
    const zk_uint32 size = noList ? 1u : mesh.paletteSize[level];
    if (size == 0) return;
    std::vector<zk_int32> bones(size, 0);
    zk_uint32 listed = 0;
    if (noList) {
        if (mesh.defaultBone < model.GetBones().boneCount) {
            bones[0] = mesh.defaultBone;
            listed = 1;
        }
    } else {
        listed = FlverModelRendererDetail::ListedBones(model, mesh, size, bones.data());
    }
    const MdlMtx& inverseBind = model.GetInverseBindMatrices();
    const MdlMtx& bind = model.GetBindMatrices();
    const Matrix34 identity = ModelMatrixMath::Identity();

    // Writes a palette: entry i is f(bone) for the listed ones, identity for the rest.
    auto fill = [&](Matrix34* out, auto&& f) {
        // Only checked bone indices reach f, so the callbacks below can index their arrays
        // directly, provided these hold one matrix per model bone. With size 4 and two listed
        // bones, slots 2 and 3 become identity.
        for (zk_uint32 i = 0; i < size; ++i) out[i] = i < listed ? f(bones[i]) : identity;
    };
    auto sendCurrent = [&](auto&& f) {
        Matrix34* mapped = nullptr;
        // Writing straight into mapped memory spares the temporary buffer. If mapping is off or
        // fails, the palette is built locally and sent with SetBoneMatrices.
        if (parameters->paletteInPlace && parameters->MapBoneMatrices(0, static_cast<zk_int32>(size), &mapped) &&
            mapped != nullptr) {
            fill(mapped, f);
            parameters->UnmapBoneMatrices();
            return;
        }
        PaletteBuffer buffer(size);
        fill(buffer.Data(), f);
        parameters->SetBoneMatrices(0, static_cast<zk_int32>(size), buffer.Data());
    };
    auto sendPrevious = [&](auto&& f) {
        PaletteBuffer buffer(size);
        fill(buffer.Data(), f);
        parameters->SetPreviousBoneMatrices(0, static_cast<zk_int32>(size), buffer.Data());
    };

    const zk_uint8 flag1 = material->GetFlag(1);
    const zk_uint8 flag2 = material->GetFlag(2);
    // This case is tested first and needs both the draw flag and the material's flag 1. It builds
    // the palette from the instance's world or auxiliary matrices, so for unskinned meshes the
    // current bones play no part beyond being present.
    if ((parameters->drawFlags & FlverModelDC::kDrawBindPose) && flag1) {
        const Matrix34* aux1 = instance.auxiliary1;
        if (skinned) {
            if (aux1 != nullptr) {
                sendCurrent([&](zk_int32 d) { return Multiply(instance.currentBones[d], aux1[d]); });
            } else {
                sendCurrent([&](zk_int32) { return instance.world; });
            }
        } else {
            sendCurrent([&](zk_int32 d) { return Multiply(instance.world, Entry(bind, d)); });
        }
        if (previous != nullptr) {
            if (skinned) {
                if (aux1 == nullptr) {
                    sendPrevious([&](zk_int32) { return instance.previousWorld; });
                } else {
                    // Takes the present world out and puts the previous one in. If world moves by
                    // 5 along x and previousWorld by 3, back moves by -2, and the previous palette
                    // is the current one shifted by that amount.
                    const Matrix34 back = Multiply(instance.previousWorld, ModelMatrixMath::Inverse(instance.world));
                    sendPrevious([&](zk_int32 d) { return Multiply(back, Multiply(instance.currentBones[d], aux1[d])); });
                }
            } else {
                sendPrevious([&](zk_int32 d) { return Multiply(instance.previousWorld, Entry(bind, d)); });
            }
        }
        return;
    }
    // Applies when the caller has no previous bones, as with DrawPose. A previous palette is sent
    // all the same, from the second auxiliary array if both arrays exist, else as identity, so
    // these materials don't read one left by an earlier mesh.
    if (flag2 && previous == nullptr) {
        const Matrix34* aux1 = instance.auxiliary1;
        const Matrix34* aux2 = instance.auxiliary2;
        if (skinned) {
            if (aux1 != nullptr) {
                sendCurrent([&](zk_int32 d) { return Multiply(current[d], aux1[d]); });
            } else {
                sendCurrent([&](zk_int32 d) { return Multiply(current[d], Entry(inverseBind, d)); });
            }
            if (aux1 != nullptr && aux2 != nullptr) {
                sendPrevious([&](zk_int32 d) { return Multiply(aux2[d], Entry(inverseBind, d)); });
            } else {
                sendPrevious([&](zk_int32) { return identity; });
            }
        } else {
            sendCurrent([&](zk_int32 d) { return current[d]; });
            sendPrevious([&](zk_int32) { return identity; });
        }
        return;
    }
    // The ordinary case: the inverse bind matrix takes a vertex from model space to bone space,
    // then the bone matrix places it. Unskinned meshes skip the first step.
    if (skinned) {
        sendCurrent([&](zk_int32 d) { return Multiply(current[d], Entry(inverseBind, d)); });
        if (previous != nullptr) sendPrevious([&](zk_int32 d) { return Multiply(previous[d], Entry(inverseBind, d)); });
    } else {
        sendCurrent([&](zk_int32 d) { return current[d]; });
        if (previous != nullptr) sendPrevious([&](zk_int32 d) { return previous[d]; });
    }
}

void FlverModelRenderer::DrawMesh(const FlverModelData& model, FlverModelDC* parameters, const MdlPrim2Entry& mesh,
                                  MdlMaterial* material, const Matrix34* current, const Matrix34* previous,
                                  const FlverModelInstanceData& instance) {
    IDrawContext* context = parameters->context;
    SendPalettes(model, parameters, mesh, material, current, previous, instance);
    context->SetRenderState(1, (parameters->drawFlags & FlverModelDC::kDrawWireframe) ? 1u : 2u);

    const MdlVtxBuf2& buffers = model.GetVertexBuffers();
    const MdlIdxBuf2& indices = model.GetIndexBuffers();
    const MdlVtxDecl2& declarations = model.GetDeclarations();
    const zk_uint32 bufferCount = mesh.vertexBufferCount;
    if (bufferCount == 0) return;
    for (zk_uint32 k = 0; k < bufferCount; ++k) {
        // One bad buffer index drops the whole mesh, before any stream is set.
        if (mesh.vertexBufferIndices[k] >= buffers.GetCount()) return;
    }
    const MdlVtxBufEntry& first = buffers.Get(mesh.vertexBufferIndices[0]);
    // Only with CPU copies made at load: without them the flag is ignored.
    const bool userData = (parameters->drawFlags & FlverModelDC::kDrawUserData) && bufferCount == 1 &&
                          first.cpuCopy != nullptr;
    // If all buffers start at the same vertex, the draw call's base vertex carries the start and
    // streams are bound at offset 0. Otherwise each stream gets its own byte offset and the base
    // is 0: starts 100 and 40 with vertex sizes 32 and 16 give offsets 3200 and 640.
    bool common = true;
    for (zk_uint32 k = 1; k < bufferCount; ++k) {
        if (buffers.Get(mesh.vertexBufferIndices[k]).firstVertex != first.firstVertex) common = false;
    }
    const zk_int32 baseVertex = common ? static_cast<zk_int32>(first.firstVertex) : 0;

    // No-cull outranks mirroring, whichever way mirroring was asked for.
    const zk_uint32 row = parameters->noCull ? 2u
                          : ((parameters->drawFlags & FlverModelDC::kDrawMirrorCull) || parameters->mirrorCull) ? 1u
                                                                                                               : 0u;
    for (zk_uint32 f = 0; f < mesh.faceSetCount; ++f) {
        if (mesh.faceSetIndices[f] >= indices.GetFaceSetCount()) continue;
        const MdlFaceSetEntry& faceSet = indices.GetFaceSet(mesh.faceSetIndices[f]);
        const bool flagged = (faceSet.flags & 0x80000000u) != 0;
        if (!((flagged && (parameters->drawFlags & FlverModelDC::kDrawGroupFlagged)) ||
              (!flagged && (parameters->drawFlags & FlverModelDC::kDrawGroupPlain)))) {
            continue;
        }
        // Bits 24 to 27 hold the level and bit 31 the group: flags 0x82000000 mean a flagged face
        // set of level 2.
        if (static_cast<zk_int32>((faceSet.flags >> 24) & 0xFu) != parameters->level) continue;
        if (faceSet.chunk == nullptr) continue;
        context->SetRenderState(0, kCullTable[row][faceSet.cullMode < 3 ? faceSet.cullMode : 0]);
        context->SetIndices(faceSet.chunk->indexBuffer);

        zk_uint32 largest = 0;
        // Slots without a buffer stay at -1, and the whole array is the key for FindCombined.
        zk_int32 layouts[3] = {-1, -1, -1};
        const bool up = userData && faceSet.chunk->cpuCopy != nullptr;
        for (zk_uint32 k = 0; k < bufferCount; ++k) {
            const MdlVtxBufEntry& buffer = buffers.Get(mesh.vertexBufferIndices[k]);
            if (buffer.vertexCount > largest) largest = buffer.vertexCount;
            if (k < 2) layouts[k] = static_cast<zk_int32>(buffer.layoutIndex);
            if (up) {
                const zk_uint8* vertices =
                    static_cast<const zk_uint8*>(buffer.cpuCopy) + zk_size_t{buffer.firstVertex} * buffer.vertexSize;
                // The last vertex index is inclusive, and the test keeps an empty buffer from
                // wrapping below 0.
                const zk_uint32 last = buffer.vertexCount == 0 ? 0 : buffer.vertexCount - 1;
                const zk_uint8* indexData = static_cast<const zk_uint8*>(faceSet.chunk->cpuCopy) +
                                            zk_size_t{faceSet.firstIndex} * (faceSet.chunk->wide ? 4u : 2u);
                context->DrawIndexedPrimitiveUP(static_cast<zk_int32>(faceSet.primitiveType), 0, last,
                                                faceSet.indexCount, indexData, faceSet.chunk->wide ? 1 : 0, vertices,
                                                buffer.vertexSize);
                continue;
            }
            const zk_uint32 offset = common ? 0u : buffer.firstVertex * buffer.vertexSize;
            bool patched = false;
            // A patch that returns true has dealt with this stream, so the default binding is left
            // out.
            if (instance.vertexStreamPatch != nullptr) {
                patched = instance.vertexStreamPatch->Apply(parameters, static_cast<zk_int32>(k), offset, &buffer,
                                                            &mesh, material);
            }
            if (!patched) {
                context->SetStreamSource(static_cast<zk_int32>(k), buffer.vertexBuffer, offset, buffer.vertexSize);
            }
        }
        // The draw was already issued inside the loop, exactly once, because user data requires a
        // single vertex buffer.
        if (up) continue;
        ZKGR::ZKVertexDeclaration* declaration = nullptr;
        if (bufferCount == 1) {
            if (static_cast<zk_uint32>(layouts[0]) < declarations.GetLayoutCount()) {
                declaration = declarations.GetLayout(static_cast<zk_uint32>(layouts[0])).declaration;
            }
        } else {
            const MdlCombinedDecl* combined = declarations.FindCombined(layouts);
            if (combined != nullptr) declaration = combined->declaration;
        }
        if (declaration == nullptr) continue;
        context->SetVertexDeclaration(declaration);
        // The start index adds the chunk's own start to that of the face set within it.
        context->DrawIndexedPrimitive(static_cast<zk_int32>(faceSet.primitiveType), baseVertex, 0,
                                      largest == 0 ? 0 : largest - 1, faceSet.chunk->firstIndex + faceSet.firstIndex,
                                      faceSet.indexCount);
    }
}

}  // namespace Flver
