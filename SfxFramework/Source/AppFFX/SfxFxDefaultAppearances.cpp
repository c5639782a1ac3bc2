/*
 * Registers ten built-in appearance kinds with the effects library and supplies the functions
 * behind them. The data passes through three stages: a resource callback turns a parameter block
 * into a record of referenced textures, program and blend code, a creator builds an appearance
 * around a copy of that record, and Draw turns the particle data into device calls. Record and
 * appearance hold separate references, so either can be released first. A Draw sets its program
 * before its textures, then blend and constants, and sends the geometry last, because the draw
 * uses whatever state is on the device by then. The shader context may be shared between draws, so
 * it is pointed at the current device context before use.
 */
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXGraphicsResourceManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearancePointSprite.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceQuadLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceDistortion.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceRadialBlur.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Draw/SfxFxDrawBuffers.h"
#include "SfxFramework/Source/Draw/SfxSystemPassInterface.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

namespace SfxFxDefaultAppearancesDetail {

using FFX::FXGraphicsResourceManager;
using FFX::FXParamBlock;

// Order matters: the particle kinds fill the first kParticleKindCount places and the cluster kinds
// follow. SfxFxIsDefaultParticleAppearanceKind scans just that front part, so a new particle kind
// has to go in before 27 and raise the count.
constexpr zk_int32 kKinds[kSfxFxDefaultAppearanceKindCount] = {20, 59, 40, 43, 107, 27, 71, 70, 82, 66};
constexpr zk_int32 kParticleKindCount = 5;

// Primitive kinds of the draw context.
constexpr zk_int32 kPointList = 0;
constexpr zk_int32 kLineList = 1;
constexpr zk_int32 kTriangleList = 3;
constexpr zk_int32 kTriangleStrip = 4;
constexpr zk_int32 kTriangleFan = 5;

// Where each kind's block keeps the words its resource callback reads.
constexpr zk_uint32 kBillboardBlend = FFX::FXParticleBillboardParams::kRenderState;
// The tracer's setting at 44 is the integer it hands the framework for its states; 24 is a float.
constexpr zk_uint32 kTracerBlend = FFX::FXTracerParams::kShader;
// The distortion and the radial blur keep their blend setting as a float (their first setting).
constexpr zk_uint32 kDistortionBlend = FFX::FXDistortionParams::kSetting24;
// Picks the geometry set in DistortionSetup: 1 and 2 have sets of their own, and any other value
// falls back to set 0.
constexpr zk_uint32 kDistortionShape = FFX::FXDistortionParams::kSetting48;
// Read at draw time, not at set-up: DistortionMatrix turns it into the particle's frame, and
// values other than 0, 1 and 2 make the draw return early.
constexpr zk_uint32 kDistortionMatrixKind = FFX::FXDistortionParams::kSetting52;
constexpr zk_uint32 kRadialBlurBlend = FFX::FXRadialBlurParams::kSetting24;
constexpr zk_uint32 kClusterBillboardBlend = FFX::FXClusterBillboardParams::kRenderState;
constexpr zk_uint32 kMultiTextureBlend = FFX::FXMultiTextureBillboardParams::kRenderState;
// The quad line's render state sits where the line keeps it.
constexpr zk_uint32 kLineBlend = FFX::FXQuadLineParams::kRenderState;

const FXParamBlock* Block(const void* block) { return static_cast<const FXParamBlock*>(block); }
zk_int32 Word(const void* block, zk_uint32 offset) { return Block(block)->WordAt(offset); }
// A setting stored as a float, as the whole number it holds; out-of-range values give -1, which
// no blend table knows.
zk_int32 FloatSetting(const void* block, zk_uint32 offset) {
    // The range test comes before the cast because converting a float that does not fit an integer
    // is undefined in C++. NaN fails both comparisons and so also gives -1. The cast cuts towards
    // zero: 2.9 gives 2 and -0.5 gives 0.
    const zk_float32 value = Block(block)->FloatAt(offset);
    return value > -2147483648.0f && value < 2147483648.0f ? static_cast<zk_int32>(value) : -1;
}

// A texture with one reference for the caller, or none.
ZKGR::ZKTexture2D* Texture(FXGraphicsResourceManager* manager, zk_int32 id) {
    // The extra reference is taken while found is still in scope, so the returned pointer does not
    // depend on what found does with its own reference when the function ends. The caller has to
    // give this one back, which for resource records happens through Drop.
    FXGraphicsResourceManager::TextureRef found;
    manager->FindTexture(&found, id);
    ZKGR::ZKTexture2D* texture = found.Get();
    if (texture != nullptr) texture->AddRef();
    return texture;
}

// Gives back one reference and clears the caller's pointer. Since the pointer comes in by
// reference and ends up null, dropping the same field twice does nothing the second time.
template <class T>
void Drop(T*& object) {
    if (object != nullptr) object->Unref();
    object = nullptr;
}
// The counterpart of Drop. Null is accepted, so optional textures and buffers need no test at the
// call.
template <class T>
void Take(T* object) {
    if (object != nullptr) object->AddRef();
}

// The two further outputs every callback but the distortion's writes.
void WriteOutputs(FXGraphicsResourceManager* manager, zk_int32 setting, void* blendOut, void* valueOut) {
    *static_cast<zk_int32*>(blendOut) = manager->GetDrawGroupForBlend(setting, 2);
    *static_cast<zk_int32*>(valueOut) = manager->GetValue(0);
}

// The outputs are all or nothing: with one pointer missing the callbacks write nothing and just
// answer the size of their record. A caller can therefore ask for the size with null outputs,
// allocate the record, and call again to have it filled.
bool Filled(const void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    return block != nullptr && manager != nullptr && record != nullptr && blendOut != nullptr && valueOut != nullptr;
}

// ---- Resource callbacks: the block size in every case, the outputs only when all are given.

zk_int32 SpriteResources(const void* block, FXGraphicsResourceManager* m, SfxFxSpriteResources* out, zk_uint32 first,
                         zk_uint32 second, zk_uint32 flag, zk_uint32 blend) {
    // The references go straight into the record, and what the fields held before is overwritten
    // without being released. The record must therefore come in without references of its own.
    out->texture[0] = Texture(m, Word(block, first));
    // Offset 0 stands for "this block has no second texture", so a real texture id at offset 0
    // could not be used as the second one.
    out->texture[1] = second != 0 ? Texture(m, Word(block, second)) : nullptr;
    const bool flagged = Word(block, flag) != 0;
    // The choice goes by the texture that was found, not by its id: an id the manager cannot
    // resolve selects the one-texture program. With a second texture and the flag set the program
    // kind is 5 while programClass stays 3, so the class tells the texture layout and leaves the
    // flag out.
    if (out->texture[1] != nullptr) {
        out->program = m->GetProgramIndex(flagged ? 5 : 3);
        out->programClass = 3;
    } else {
        out->program = m->GetProgramIndex(flagged ? 4 : 2);
        out->programClass = 2;
    }
    out->blend = m->GetBlendCode(Word(block, blend), 2);
    // Hands the raw setting back so that the caller can derive the draw group from the same word
    // the blend code came from.
    return Word(block, blend);
}

// Serves kinds 20 and 59, whose block builders differ but whose blocks are read here through the
// same offsets.
zk_int32 ParticleBillboardSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    if (!Filled(block, manager, record, blendOut, valueOut)) return sizeof(SfxFxSpriteResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    using P = FFX::FXParticleBillboardParams;
    // The normal texture is the second one here, so a billboard with a normal map gets program
    // kind 3 or 5 and one without gets 2 or 4.
    const zk_int32 setting = SpriteResources(block, m, static_cast<SfxFxSpriteResources*>(record), P::kTexture,
                                             P::kNormalTexture, P::kShaderFlag, kBillboardBlend);
    WriteOutputs(m, setting, blendOut, valueOut);
    return sizeof(SfxFxSpriteResources);
}

// Fills the same record type as the particle billboard, but reads the cluster block's own offsets.
// Swapping the two callbacks would compile and then read the wrong words.
zk_int32 ClusterBillboardSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    if (!Filled(block, manager, record, blendOut, valueOut)) return sizeof(SfxFxSpriteResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    using P = FFX::FXClusterBillboardParams;
    const zk_int32 setting = SpriteResources(block, m, static_cast<SfxFxSpriteResources*>(record), P::kColourTexture,
                                             P::kNormalTexture, P::kShaderVariant, kClusterBillboardBlend);
    WriteOutputs(m, setting, blendOut, valueOut);
    return sizeof(SfxFxSpriteResources);
}

zk_int32 TracerSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    if (!Filled(block, manager, record, blendOut, valueOut)) return sizeof(SfxFxTracerResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<SfxFxTracerResources*>(record);
    out->texture[0] = Texture(m, Word(block, FFX::FXTracerParams::kTexture0));
    out->texture[1] = Texture(m, Word(block, FFX::FXTracerParams::kTexture1));
    // A trail has one program per texture count and no flag to read: kind 3 with a second texture,
    // kind 2 without.
    out->program = m->GetProgramIndex(out->texture[1] != nullptr ? 3 : 2);
    const zk_int32 setting = Word(block, kTracerBlend);
    out->blend = m->GetBlendCode(setting, 2);
    WriteOutputs(m, setting, blendOut, valueOut);
    return sizeof(SfxFxTracerResources);
}

zk_int32 MultiTextureSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    using P = FFX::FXMultiTextureBillboardParams;
    // Passes the offset of the first id alone; the shared function finds the other two ids 4 and 8
    // bytes further on, so the three words have to stay next to each other in the block.
    return SfxFxMultiTextureResourceSetup(block, manager, record, blendOut, valueOut, P::kTexture0,
                                          P::kShaderVariant, kMultiTextureBlend);
}

// Unlike the billboards, the draw group here does not follow the blend setting: it is
// GetDrawGroup(2) whatever the block holds. The blend setting is a float and goes through
// FloatSetting, and the blend code is asked for with 0 as its second argument instead of 2.
zk_int32 RadialBlurSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    if (!Filled(block, manager, record, blendOut, valueOut)) return sizeof(SfxFxRadialBlurResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<SfxFxRadialBlurResources*>(record);
    using P = FFX::FXRadialBlurParams;
    out->texture = Texture(m, Word(block, P::kSetting32));
    out->program = m->GetProgramIndex(18);
    out->value = m->GetValue(1);
    out->blend = m->GetBlendCode(FloatSetting(block, kRadialBlurBlend), 0);
    *static_cast<zk_int32*>(blendOut) = m->GetDrawGroup(2);
    *static_cast<zk_int32*>(valueOut) = m->GetValue(0);
    return sizeof(SfxFxRadialBlurResources);
}

// The distortion's shader kind for its mode; drops the third texture where that kind has none.
zk_int32 DistortionKind(zk_int32 mode, SfxFxDistortionResources* out) {
    // Must run after the textures are in the record, since the second one decides between two
    // program kinds. Mode 1 gives 17 with it and 13 without, modes 2 and 3 give 15 and 14 either
    // way, and any other mode gives 16 or 12. In the 12 case the third texture's reference is
    // given back at once and its field cleared, so the draw will not bind it.
    const bool second = out->texture[1] != nullptr;
    switch (mode) {
        case 1: return second ? 17 : 13;
        case 2: return 15;
        case 3: return 14;
        default:
            if (!second) Drop(out->texture[2]);
            return second ? 16 : 12;
    }
}

zk_int32 DistortionSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    if (!Filled(block, manager, record, blendOut, valueOut)) return sizeof(SfxFxDistortionResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<SfxFxDistortionResources*>(record);
    using P = FFX::FXDistortionParams;
    // Clears the record before anything is stored, which also wipes pointers left in it without
    // releasing them. The record has to be raw memory or already released.
    std::memset(out, 0, sizeof *out);
    out->texture[0] = Texture(m, Word(block, P::kTexture32));
    out->texture[1] = Texture(m, Word(block, P::kTexture36));
    out->texture[2] = Texture(m, Word(block, P::kTexture40));
    // The manager's getters answer reference objects that are local to this function, so the
    // record takes a reference of its own on the shared object, as it does for the two buffers
    // below.
    FXGraphicsResourceManager::ObjectRef shared = m->GetSharedObject();
    out->shared = shared.Get();
    Take(out->shared);
    out->program = m->GetProgramIndex(DistortionKind(Word(block, P::kMode), out));
    FXGraphicsResourceManager::VertexBufferRef vertices;
    FXGraphicsResourceManager::IndexBufferRef indices;
    // Buffers and counts have to come from the same set, because the draw trusts the stored counts
    // to describe the stored buffers.
    switch (Word(block, kDistortionShape)) {
        case 1:
            vertices = m->GetVertexBuffer1();
            indices = m->GetIndexBuffer1();
            out->vertexCount = m->GetVertexCount1();
            out->indexCount = m->GetIndexCount1();
            out->shapeMode = 2;
            break;
        case 2:
            vertices = m->GetVertexBuffer2();
            indices = m->GetIndexBuffer2();
            out->vertexCount = m->GetVertexCount2();
            out->indexCount = m->GetIndexCount2();
            out->shapeMode = 2;
            break;
        default:
            vertices = m->GetVertexBuffer0();
            indices = m->GetIndexBuffer0();
            out->vertexCount = m->GetVertexCount0();
            out->indexCount = m->GetIndexCount0();
            out->shapeMode = 0;
            break;
    }
    out->vertices = vertices.Get();
    out->indices = indices.Get();
    // The extra references are taken while the local reference objects still exist. Either buffer
    // may be null: without vertices the draw does nothing, without indices it draws the vertices
    // directly.
    Take(out->vertices);
    Take(out->indices);
    out->value = m->GetValue(1);
    // The setting is used twice: for the blend code and, when the block names a first texture, for
    // the draw group. That second test looks at the id in the block and not at the texture found,
    // so an unresolved id still follows the blend setting. With id 0 the draw group is
    // GetDrawGroup(2).
    const zk_int32 setting = FloatSetting(block, kDistortionBlend);
    out->blend = m->GetBlendCode(setting, 0);
    *static_cast<zk_int32*>(blendOut) =
        Word(block, P::kTexture32) != 0 ? m->GetDrawGroupForBlend(setting, 0) : m->GetDrawGroup(2);
    *static_cast<zk_int32*>(valueOut) = m->GetValue(0);
    return sizeof(SfxFxDistortionResources);
}

// Lines have no textures, so this record holds a program, a blend code and no references, and
// ForEachReference has no case for it. The blend offset is a parameter so that blocks with another
// layout could share the function.
zk_int32 LineSetupAt(zk_uint32 blendAt, void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    if (!Filled(block, manager, record, blendOut, valueOut)) return sizeof(SfxFxLineResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<SfxFxLineResources*>(record);
    out->program = m->GetProgramIndex(10);
    const zk_int32 setting = Word(block, blendAt);
    out->blend = m->GetBlendCode(setting, 2);
    WriteOutputs(m, setting, blendOut, valueOut);
    return sizeof(SfxFxLineResources);
}
// Registered for both the line (82) and the quad line (66), which works as long as the two blocks
// keep the render state at the same offset.
zk_int32 LineSetup(void* block, void* manager, void* record, void* blendOut, void* valueOut) {
    return LineSetupAt(kLineBlend, block, manager, record, blendOut, valueOut);
}

// ---- Creators: (parameter block, resource block, draw data, allocator).

template <class Appearance>
Appearance* Construct(void* block, const void* resources, ZKKR::ZKAllocator* allocator) {
    // The arguments are checked before memory is taken, so a null result leaves nothing to free.
    // On success the new object has copied the resource record and taken its own references; those
    // of the caller's record stay with the caller.
    if (block == nullptr || resources == nullptr || allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(Appearance), alignof(Appearance));
    if (memory == nullptr) return nullptr;
    return new (memory)
        Appearance(Block(block), *static_cast<const typename Appearance::Resources*>(resources), allocator);
}

// Turns a half-built appearance into a clean failure. The creators pass the result of their
// initialisation as initialised, and on false the object is destroyed here, so they return either
// a usable object or null.
template <class Appearance>
void* Finish(Appearance* appearance, bool initialised) {
    if (appearance == nullptr) return nullptr;
    if (initialised) return appearance;
    // The allocator is read out first because it is a member of the object about to be destroyed.
    // The destructor then drops the resource references, and the memory goes back to the allocator
    // it came from.
    ZKKR::ZKAllocator* allocator = appearance->GetAllocator();
    appearance->~Appearance();
    allocator->Free(appearance);
    return nullptr;
}

ZKKR::ZKAllocator* Heap(void* allocator) { return static_cast<ZKKR::ZKAllocator*>(allocator); }

// The conditions run from left to right: Initialize is not reached without a first texture, and a
// missing object stops before both. A billboard whose first texture was not found is thus refused
// at creation instead of being drawn untextured.
void* CreateParticleBillboard(void* block, void* resources, void* data, void* allocator) {
    SfxFxParticleBillboard* a = Construct<SfxFxParticleBillboard>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->HasFirstTexture() &&
                         a->Initialize(static_cast<const FFX::FXParticleDrawData*>(data)));
}
// Needs the allocator twice: once for the object itself and once for Initialize, which is handed
// the same one.
void* CreateTracer(void* block, void* resources, void* data, void* allocator) {
    SfxFxParticleTracer* a = Construct<SfxFxParticleTracer>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->HasFirstTexture() &&
                         a->Initialize(static_cast<const FFX::FXParticleDrawData*>(data), Heap(allocator)));
}
// No texture is required here, unlike the billboard and the trail: the draw passes the three
// texture pointers on even when they are null.
void* CreateDistortion(void* block, void* resources, void* data, void* allocator) {
    SfxFxParticleDistortion* a = Construct<SfxFxParticleDistortion>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->Initialize(static_cast<const FFX::FXParticleDrawData*>(data), Heap(allocator)));
}
// There is nothing to initialise from the draw data, so the result depends on construction alone.
// A missing texture is accepted, and the draw then leaves stage 0 as it is.
void* CreateRadialBlur(void* block, void* resources, void*, void* allocator) {
    SfxFxParticleRadialBlur* a = Construct<SfxFxParticleRadialBlur>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr);
}
// Does not insist on a texture either: BindTextures skips a null one.
void* CreatePointSprite(void* block, void* resources, void* data, void* allocator) {
    SfxFxClusterPointSprite* a = Construct<SfxFxClusterPointSprite>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->Initialize(static_cast<FFX::FXClusterDrawData*>(data), Heap(allocator)));
}
// Besides the first texture, the cluster needs its channels allocated for the draw data. If that
// fails, Finish undoes the construction.
void* CreateClusterBillboard(void* block, void* resources, void* data, void* allocator) {
    SfxFxClusterBillboard* a = Construct<SfxFxClusterBillboard>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->HasFirstTexture() &&
                         a->AllocateChannels(static_cast<FFX::FXClusterDrawData*>(data), Heap(allocator)));
}
void* CreateMultiTexture(void* block, void* resources, void* data, void* allocator) {
    SfxFxClusterMultiTextureBillboard* a =
        Construct<SfxFxClusterMultiTextureBillboard>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->HasFirstTexture() &&
                         a->AllocateChannels(static_cast<FFX::FXClusterDrawData*>(data), Heap(allocator)));
}
void* CreateLine(void* block, void* resources, void* data, void* allocator) {
    SfxFxClusterLine* a = Construct<SfxFxClusterLine>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr && a->Initialize(static_cast<FFX::FXClusterDrawData*>(data), Heap(allocator)));
}
// Calls AllocateChannels where the line calls Initialize; either way the directions that the draw
// later writes back have to exist per particle.
void* CreateQuadLine(void* block, void* resources, void* data, void* allocator) {
    SfxFxClusterQuadLine* a = Construct<SfxFxClusterQuadLine>(block, resources, Heap(allocator));
    return Finish(a, a != nullptr &&
                         a->AllocateChannels(static_cast<FFX::FXClusterDrawData*>(data), Heap(allocator)));
}

// ---- Draw helpers

// The holder of a draw that may go out now, or none (updates carry no shader-context record).
SfxDrawHolder* DrawHolder(void* context) {
    // The draw entry points call this before anything else, and the later helpers rely on it:
    // ShaderContext follows holder and record without testing them again.
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    if (draw == nullptr || draw->holder == nullptr || draw->holder->record == nullptr) return nullptr;
    return draw->holder;
}

// The third texture goes to stage 3 because stage 2 is where the scene texture is bound. The
// billboards bind the scene before they get here, so using stage 2 would overwrite it. A null
// texture leaves its stage as it was.
void BindTextures(SfxDrawHolder* holder, ZKGR::ZKTexture2D* const* textures, zk_int32 count) {
    if (count > 0 && textures[0] != nullptr) holder->SetTextureStage0(textures[0]);
    if (count > 1 && textures[1] != nullptr) holder->SetTextureStage1(textures[1]);
    if (count > 2 && textures[2] != nullptr) holder->SetTextureStage3(textures[2]);
}

// Vertex 0 is the centre and the rest walks round the rim. The fan gives the triangles 0-1-2,
// 0-2-4, 0-4-3 and 0-3-1. The corners are numbered in strip order, which is why 4 comes before 3,
// and the closing 1 adds the fourth triangle; without it one side would stay open.
const zk_uint16 kFanIndices[6] = {0, 1, 2, 4, 3, 1};

// Vertices (and indices) for a whole cluster: groups of four particles, built by fill.
template <class Fill>
void DrawStaged(SfxDrawHolder* holder, zk_int32 primitive, zk_int32 indexCount, zk_int32 vertexCount,
                zk_int32 stride, ZKKR::ZKAllocator* allocator, Fill fill) {
    // Staging is allocate, fill, then draw and release. If the allocation fails the draw is
    // skipped and fill is not called. With indexCount 0 the fill functions in use here leave the
    // index pointer alone. Indices are 16 bits wide, so one draw can address vertices up to number
    // 65535.
    void* indices = nullptr;
    void* vertices = nullptr;
    if (!AllocateDrawBuffers(holder, primitive, indexCount, vertexCount, stride, &indices, &vertices, allocator))
        return;
    fill(vertices, static_cast<zk_uint16*>(indices));
    DrawAndReleaseDrawBuffers(holder, primitive, indexCount, vertexCount, stride, &indices, &vertices, allocator);
}

// Rounds up to a multiple of four: 0 stays 0, 1 gives 4, 4 stays 4 and 5 gives 8. The cluster
// vertex builders write whole groups of four particles, so a buffer sized by the true count would
// be overrun by up to three particles.
zk_int32 Rounded(zk_int32 count) { return (count + 3) & ~3; }

}  // namespace SfxFxDefaultAppearancesDetail

// ---- Registration

const zk_int32* SfxFxDefaultAppearanceKinds() { return SfxFxDefaultAppearancesDetail::kKinds; }

// Answers false for the cluster kinds in the same table: 43 is found at the fourth place, while 27
// lies just past the part that is scanned.
bool SfxFxIsDefaultParticleAppearanceKind(zk_int32 kind) {
    for (zk_int32 i = 0; i < SfxFxDefaultAppearancesDetail::kParticleKindCount; ++i)
        if (SfxFxDefaultAppearancesDetail::kKinds[i] == kind) return true;
    return false;
}

// The functions given with a kind belong together: the callback's record type must be the one the
// creator casts to. A refused registration stops the chain: the kinds before it stay registered,
// the ones after it are not tried, and the caller is not told. The allocator argument is not used.
void RegisterAppearanceActionHandlers(ZKKR::ZKAllocator*) {
    using namespace SfxFxDefaultAppearancesDetail;
    using namespace FFX;
    // Each step runs only when the one before it was taken.
    const bool all =
        FXRegisterParticleAppearance(20, &FXBuildBillboardParamBlock20, &CreateParticleBillboard,
                                 &ParticleBillboardSetup, nullptr) &&
        FXRegisterParticleAppearance(59, &FXBuildBillboardParamBlock59, &CreateParticleBillboard,
                                     &ParticleBillboardSetup, nullptr) &&
        FXRegisterParticleAppearance(40, &FXBuildTracerParameterBlock, &CreateTracer, &TracerSetup, nullptr) &&
        FXRegisterParticleAppearance(43, &FXParticleAppearance_Distortion::CreateParamBlock, &CreateDistortion,
                                     &DistortionSetup, nullptr) &&
        FXRegisterParticleAppearance(107, &FXParticleAppearance_RadialBlur::CreateParamBlock, &CreateRadialBlur,
                                     &RadialBlurSetup, nullptr) &&
        // Kind 27 shares the framework point sprite's resources: its block keeps the texture and
        // the blend setting where 15002's does.
        FXRegisterClusterAppearance(27, &FXClusterAppearance_PointSprite::CreateParamBlock, &CreatePointSprite,
                                    &SfxFxClusterAppearance_PointSprite::SetUpResources, nullptr) &&
        FXRegisterClusterAppearance(71, &FXClusterAppearance_Billboard::CreateParamBlock, &CreateClusterBillboard,
                                    &ClusterBillboardSetup, nullptr) &&
        FXRegisterClusterAppearance(70, &FXClusterAppearance_MultiTextureBillboard::CreateParamBlock,
                                    &CreateMultiTexture, &MultiTextureSetup, nullptr) &&
        FXRegisterClusterAppearance(82, &FXClusterAppearance_Line::CreateParamBlock, &CreateLine, &LineSetup,
                                    nullptr) &&
        FXRegisterClusterAppearance(66, &FXClusterAppearance_QuadLine::CreateParamBlock, &CreateQuadLine,
                                    &LineSetup, nullptr);
    (void)all;
}

namespace SfxFxDefaultAppearancesDetail {

// Visits every counted object of a resource block of the kind.
template <class Visit>
void ForEachReference(zk_int32 kind, void* block, Visit visit) {
    // The one place that knows which fields of a record are counted. Retaining and releasing both
    // go through it, so a new counted field has to be added here or it will be neither held nor
    // given back. The visitor receives the pointer by reference, which lets Drop clear it.
    if (block == nullptr) return;
    switch (kind) {
        // The kinds 15000, 15001 and 15002 share the record types of the default billboards,
        // multi-texture billboards and point sprites, so they share their cases as well.
        case 20:
        case 59:
        case 71:
        case 15000:
            for (auto*& t : static_cast<SfxFxSpriteResources*>(block)->texture) visit(t);
            break;
        case 27:
        case 15002:
            visit(static_cast<SfxFxPointSpriteResources*>(block)->texture);
            break;
        case 40:
            for (auto*& t : static_cast<SfxFxTracerResources*>(block)->texture) visit(t);
            break;
        case 70:
        case 15001:
            for (auto*& t : static_cast<SfxFxMultiTextureResources*>(block)->texture) visit(t);
            break;
        case 107:
            visit(static_cast<SfxFxRadialBlurResources*>(block)->texture);
            break;
        // The distortion has the most to count: up to three textures, the shared object and both
        // buffers. Fields that are null, such as a third texture dropped at set-up, are passed
        // over by Take and Drop.
        case 43: {
            auto* r = static_cast<SfxFxDistortionResources*>(block);
            for (auto*& t : r->texture) visit(t);
            visit(r->shared);
            visit(r->vertices);
            visit(r->indices);
            break;
        }
        // Reached by kinds 82 and 66, whose records hold nothing counted, and by unknown kinds.
        default:
            break;
    }
}

}  // namespace SfxFxDefaultAppearancesDetail

// Called by the appearance's constructor on its own copy of the record: copying the struct copies
// bare pointers, so without this the destructor would give back references it does not own.
void SfxFxRetainAppearanceResources(zk_int32 kind, void* block) {
    using namespace SfxFxDefaultAppearancesDetail;
    ForEachReference(kind, block, [](auto*& object) { Take(object); });
}

// Also clears the fields, so releasing the same record again has no effect.
void SfxFxReleaseAppearanceResources(zk_int32 kind, void* block) {
    using namespace SfxFxDefaultAppearancesDetail;
    ForEachReference(kind, block, [](auto*& object) { Drop(object); });
}

// ---- Draws

namespace SfxFxDefaultAppearancesDetail {

// Views a place inside the parameter block as a curve record. Nothing is checked: the offset must
// be one at which the block's layout really has such a record.
const FFX::FXParamRecord* RecordIn(const FXParamBlock* block, zk_uint32 offset) {
    return reinterpret_cast<const FFX::FXParamRecord*>(block->Bytes() + offset);
}

// The screen-space vertex of the radial blur: position in normalised device coordinates, colour,
// texture coordinates and the quad's centre as seen by the pass texture.
struct RadialBlurVertex {
    // The field order is the vertex layout sent to the device: 12 bytes of position, 4 of colour,
    // 8 of texture coordinates and 4 for the last float, 28 together.
    zk_float32 x, y, z;
    zk_uint32 colour;
    zk_float32 u, v;
    zk_float32 w;
};
// The draw passes the struct's size as the vertex stride, so padding or an added field would shift
// the later vertices.
static_assert(sizeof(RadialBlurVertex) == 28, "a radial-blur vertex is 28 bytes");

// Vertices of index-less cluster draws are built for whole groups of four particles, so their
// block is taken for the rounded count and handed to the draw with the true one.
template <class Fill>
void DrawClusterUnindexed(SfxDrawHolder* holder, zk_int32 primitive, zk_int32 vertexCount, zk_int32 roomCount,
                          zk_int32 stride, ZKKR::ZKAllocator* allocator, Fill fill) {
    // Five line particles show the two counts: the room is 8 x 2 = 16 vertices, which the builder
    // may fill completely, but 5 x 2 = 10 are drawn. Without indices the vertex count is the only
    // thing that keeps the filler vertices off the screen.
    void* vertices = nullptr;
    if (!AllocateDrawBuffers(holder, primitive, 0, roomCount, stride, nullptr, &vertices, allocator)) return;
    fill(vertices);
    DrawAndReleaseDrawBuffers(holder, primitive, 0, vertexCount, stride, nullptr, &vertices, allocator);
}

// The shader context a draw goes through: the replayed draw's own, else the effect manager's,
// pointed at this draw's device context. None when neither exists: the draw then goes out with
// the programs and states already on the device.
FX4CG::FXCGShaderContextEntity* ShaderContext(FX4CG::FXCGDrawContext* draw) {
    // A context that belongs to the draw is used as it is. The shared one below is pointed at the
    // record's device context at each request, as it may still refer to the one of an earlier
    // draw.
    if (draw->shaderContext != nullptr) return draw->shaderContext;
    const SfxShaderContextRecord* record = draw->holder->record;
    SfxFxDefaultShaderContext* shared =
        record->system != nullptr ? record->system->GetDefaultShaderContext() : nullptr;
    if (shared != nullptr && record->drawContext != nullptr) shared->SetDrawContext(record->drawContext);
    return shared;
}

// What a program request describes of one draw: where the item and the camera are. The default
// appearances carry no draw parameter list, so the request's readers keep their defaults.
struct ShaderItem {
    // The two matrix types keep their translation in different places: the camera's Matrix44 in
    // row 3, the world Matrix34 in the w of its three rows. That is why the camera position is
    // taken as a row and the item's position is gathered from a column.
    ShaderItem(const FX4CG::FXCGDrawContext* draw, const Matrix34& world, const FFX::FXEffectInstance* instance)
        : camera(draw->camera.row[3]) {
        item.instance = instance;
        item.cameraPosition = &camera;
        item.position = Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
    }
    // Copying is ruled out because item.cameraPosition points at this object's own camera member;
    // a copy would go on pointing into the original.
    ShaderItem(const ShaderItem&) = delete;
    ShaderItem& operator=(const ShaderItem&) = delete;

    // The request keeps a pointer to item, so the ShaderItem has to outlive it. The draws ensure
    // this by holding the ShaderItem as a local for the whole set-up. A light of -1 is what the
    // unlit draws pass.
    FX4CG::FXCGProgramRequest Request(zk_int32 program, zk_int32 light, zk_float32 time) const {
        FX4CG::FXCGProgramRequest request;
        request.program = program;
        request.light = light;
        request.time = time;
        request.item = &item;
        return request;
    }

    // A copy of the camera's position, held here so that item.cameraPosition has an address that
    // stays valid as long as this object.
    Vector4 camera;
    FX4CG::FXCGShaderDrawItem item;
};

// The camera's near and far distances, read back from a perspective projection (z' = z·a + b,
// w' = z): n = -b/a, f = b/(1 - a). False for any other projection.
bool DepthRange(const Matrix44& projection, zk_float32* nearDistance, zk_float32* farDistance) {
    // With near 1 and far 5 the projection has a = 5 / (5 - 1) = 1.25 and b = -1.25. Reading back
    // gives 1.25 / 1.25 = 1 and -1.25 / -0.25 = 5. The tests on w recognise a perspective
    // projection, and a = 0 and a = 1 are excluded because they would divide by zero.
    const zk_float32 a = projection.row[2].z;
    const zk_float32 b = projection.row[3].z;
    if (projection.row[2].w != 1.0f || projection.row[3].w != 0.0f || a == 0.0f || a == 1.0f) return false;
    *nearDistance = -b / a;
    *farDistance = b / (1.0f - a);
    return true;
}

// Soft-edged programs compare against the scene's depth: they read the camera's depth range and
// sample the scene on stage 2.
void SetUpSoftEdge(FX4CG::FXCGShaderContextEntity* shader, SfxDrawHolder* holder,
                   const FX4CG::FXCGDrawContext* draw) {
    zk_float32 nearDistance = 0.0f;
    zk_float32 farDistance = 0.0f;
    // With another kind of projection the shader context keeps the depth range it had, while the
    // scene is bound all the same.
    if (DepthRange(draw->projection, &nearDistance, &farDistance)) shader->SetDepthRange(nearDistance, farDistance);
    holder->SetSceneTextureStage2();
}

// After the program: the view-projection matrix. After the textures: the blend and the system's
// own constants.
void SetViewProjection(FX4CG::FXCGShaderContextEntity* shader, const FX4CG::FXCGDrawContext* draw) {
    shader->SetViewProjectionMatrix(draw->GetViewProjection());
}
// Committing comes last, so matrices, program values and blend have all been given to the context
// by then. A value set after this call would miss this draw's commit.
void FinishShaderSetUp(FX4CG::FXCGShaderContextEntity* shader, zk_int32 blend, const FX4CG::FXCGDrawContext* draw) {
    shader->ApplyBlendMode(blend, draw);
    shader->CommitConstants();
}

// The light set the lit billboards build with: the light's direction, the sky and ambient terms
// of its hemisphere and its direct colour. Unlit (all zero) when the scene has no such light.
FFX::FXDrawLightSet LightSet(FX4CG::FXCGShaderContextEntity* shader, zk_int32 light) {
    // The order of the colours is what the vertex builders are handed: the two hemisphere terms at
    // 0 and 1, the direct colour at 2. A missing context and a failed light query give the same
    // all-zero set, so callers need no separate unlit path.
    FFX::FXDrawLightSet set{};
    if (shader == nullptr) return set;
    Vector4 direction{};
    Vector4 colour{};
    Vector4 terms[2] = {};
    if (!shader->GetLightTerms(light, 0, &direction, &colour, terms)) return FFX::FXDrawLightSet{};
    set.direction = direction;
    set.colours[0] = terms[0];
    set.colours[1] = terms[1];
    set.colours[2] = colour;
    return set;
}

}  // namespace SfxFxDefaultAppearancesDetail

SfxDrawHolder* SfxFxAppearanceDrawHolder(void* context) { return SfxFxDefaultAppearancesDetail::DrawHolder(context); }

// Adds the tests that the inner function leaves to its callers. A draw with its own context gets
// it even without a holder; the holder's record is needed just to reach the shared one.
FX4CG::FXCGShaderContextEntity* SfxFxAppearanceShaderContext(FX4CG::FXCGDrawContext* draw) {
    if (draw == nullptr) return nullptr;
    if (draw->shaderContext != nullptr) return draw->shaderContext;
    if (draw->holder == nullptr || draw->holder->record == nullptr) return nullptr;
    return SfxFxDefaultAppearancesDetail::ShaderContext(draw);
}

// The same work as the two billboard callbacks above, but with the offsets supplied by the caller,
// so other block layouts can use it.
zk_int32 SfxFxSpriteResourceSetup(void* block, void* manager, void* record, void* passOut, void* valueOut,
                                  zk_uint32 first, zk_uint32 second, zk_uint32 soft, zk_uint32 blend) {
    using namespace SfxFxDefaultAppearancesDetail;
    if (!Filled(block, manager, record, passOut, valueOut)) return sizeof(SfxFxSpriteResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    const zk_int32 setting =
        SpriteResources(block, m, static_cast<SfxFxSpriteResources*>(record), first, second, soft, blend);
    WriteOutputs(m, setting, passOut, valueOut);
    return sizeof(SfxFxSpriteResources);
}

zk_int32 SfxFxMultiTextureResourceSetup(void* block, void* manager, void* record, void* passOut,
                                        void* valueOut, zk_uint32 textures, zk_uint32 soft, zk_uint32 blend) {
    using namespace SfxFxDefaultAppearancesDetail;
    if (!Filled(block, manager, record, passOut, valueOut)) return sizeof(SfxFxMultiTextureResources);
    auto* m = static_cast<FXGraphicsResourceManager*>(manager);
    auto* out = static_cast<SfxFxMultiTextureResources*>(record);
    // The ids lie 4 bytes apart: with the first at offset 32, say, the layers are read from 32, 36
    // and 40.
    for (zk_uint32 layer = 0; layer < 3; ++layer)
        out->texture[layer] = Texture(m, Word(block, textures + 4u * layer));
    const bool flagged = Word(block, soft) != 0;
    // As with the sprites, the texture found decides and not the id. The third layer alone
    // matters; a missing first or second one does not change the program. For example, three
    // textures with the flag set give program kind 7 and class 6, and without the third texture 9
    // and 8.
    if (out->texture[2] != nullptr) {
        out->program = m->GetProgramIndex(flagged ? 7 : 6);
        out->programClass = 6;
    } else {
        out->program = m->GetProgramIndex(flagged ? 9 : 8);
        out->programClass = 8;
    }
    const zk_int32 setting = Word(block, blend);
    out->blend = m->GetBlendCode(setting, 2);
    WriteOutputs(m, setting, passOut, valueOut);
    return sizeof(SfxFxMultiTextureResources);
}

void SfxFxSetUpSoftEdge(FX4CG::FXCGShaderContextEntity* shader, SfxDrawHolder* holder,
                        const FX4CG::FXCGDrawContext* draw) {
    SfxFxDefaultAppearancesDetail::SetUpSoftEdge(shader, holder, draw);
}

FFX::FXDrawLightSet SfxFxAppearanceLightSet(FX4CG::FXCGShaderContextEntity* shader, zk_int32 light) {
    return SfxFxDefaultAppearancesDetail::LightSet(shader, light);
}

ZKGR::ZKTexture2D* SfxFxFindAppearanceTexture(FFX::FXGraphicsResourceManager* manager, zk_int32 id) {
    return SfxFxDefaultAppearancesDetail::Texture(manager, id);
}

void SfxFxParticleBillboard::Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    using P = FFX::FXParticleBillboardParams;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || particle == nullptr) return;
    // The top byte of the packed colour is its alpha, so 0x00FFFFFF is skipped when blending. With
    // blend code 0 the particle is drawn whatever its alpha.
    if (m_resources.blend != 0 && (particle->colour >> 24) == 0) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    const zk_int32 vertexCount = GetVertexCount();
    // The lit centre form: no normal texture and a light wrap of 0 or more.
    const bool fan = vertexCount == 5;
    // Two separate conditions: the light wrap decides which light the program request names, while
    // the vertex count decides whether the vertices themselves carry lighting. A billboard can
    // therefore have a light in its program and still be drawn as a plain strip.
    const bool lit = m_block->FloatAt(P::kLightWrap) >= 0.0f;
    const zk_int32 light = lit ? m_block->WordAt(P::kLightSet) : -1;
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, particle->world, particle->instance);
    // Without a shader context the geometry still goes out, using the program and states already
    // on the device. The same holds for the other draws.
    if (shader != nullptr) {
        if (m_block->WordAt(P::kShaderFlag) != 0) SetUpSoftEdge(shader, holder, draw);
        shader->SelectSpriteProgram(item.Request(m_resources.program, light, particle->localTime));
        SetViewProjection(shader, draw);
    }
    BindTextures(holder, m_resources.texture, 2);
    if (shader != nullptr) FinishShaderSetUp(shader, m_resources.blend, draw);
    // The light is looked up for the fan alone; the strip forms get a zero set.
    const FFX::FXDrawLightSet lightSet = fan ? LightSet(shader, light) : FFX::FXDrawLightSet{};
    // The fan stages 5 vertices and 6 indices, the strip 4 or 8 vertices and no indices. That is
    // why the index copy is guarded: the strip has no index buffer to write to.
    DrawStaged(holder, fan ? kTriangleFan : kTriangleStrip, fan ? 6 : 0, vertexCount, kVertexSize, m_allocator,
               [&](void* vertices, zk_uint16* indices) {
                   BuildVertices(vertices, particle, values, draw->camera, lightSet);
                   if (fan) std::memcpy(indices, kFanIndices, sizeof kFanIndices);
               });
}

// For a single pass modes[1] is left untouched, and for an unknown orientation both entries are,
// so a caller has to go by the returned count.
zk_int32 SfxFxParticleTracer::DrawModes(zk_int32 orientation, zk_int32 modes[2]) {
    if (orientation == 4) {
        modes[0] = 3;
        modes[1] = 2;
        return 2;
    }
    if (orientation < 0 || orientation > 3) return 0;
    modes[0] = orientation;
    return 1;
}

zk_float32 SfxFxParticleTracer::Intensity(zk_float32 curve, zk_float32 time, zk_float32 endTime,
                                          zk_float32 fadeOutTime) {
    // With curve 0.8, end time 2 and fade-out 4, time 3 gives a fade of (3 - 2) / 4 = 0.25 and a
    // result of 0.6. From time 6 on the fade is held at 1 and the result is 0.
    zk_float32 fade = 0.0f;
    if (time >= endTime) {
        // Past the end with no fade-out duration the trail is gone at once.
        fade = fadeOutTime > 0.0f ? (time - endTime) / fadeOutTime : 1.0f;
        if (fade > 1.0f) fade = 1.0f;
    }
    return curve * (1.0f - fade);
}

void SfxFxParticleTracer::Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    using P = FFX::FXTracerParams;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || particle == nullptr) return;
    // A strip needs two points, four vertices, to form its first pair of triangles; a trail that
    // has just begun draws nothing. Leaving here also avoids touching the device state.
    const zk_uint32 points = GetPointCount();
    if (points < 2) return;
    zk_int32 modes[2] = {};
    const zk_int32 passes = DrawModes(m_block->WordAt(P::kOrientation), modes);
    if (passes == 0) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    // A copy, because the evaluation gets a pointer to it: whatever it writes there does not reach
    // the particle, and the next draw starts from the same seed.
    zk_uint32 seed = particle->seed;
    // The offset 24 steps over three records of 8 bytes, the same spacing as in the radial blur's
    // colour loop, and so reads the fourth curve.
    const zk_float32 curve =
        FFX::FXEvaluateParam(RecordIn(m_block, P::kColourCurves + 24u), particle->localTime, values, &seed);
    const zk_float32 alpha =
        Intensity(curve, particle->localTime, particle->endTime, m_block->FloatAt(P::kFadeOutTime));
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, particle->world, particle->instance);
    if (shader != nullptr) {
        shader->SelectSpriteProgram(item.Request(m_resources.program, -1, particle->localTime));
        SetViewProjection(shader, draw);
    }
    BindTextures(holder, m_resources.texture, 2);
    if (shader != nullptr) FinishShaderSetUp(shader, m_resources.blend, draw);
    const zk_int32 vertexCount = static_cast<zk_int32>(points * 2);
    // Both ribbons of orientation 4 use the state set up once above, but each pass stages vertices
    // of its own. A trail of 10 points then sends two strips of 20 vertices.
    for (zk_int32 pass = 0; pass < passes; ++pass)
        DrawStaged(holder, kTriangleStrip, 0, vertexCount, sizeof(FFX::FXTracerVertex), m_allocator,
                   [&](void* vertices, zk_uint16*) {
                       BuildVertices(static_cast<FFX::FXTracerVertex*>(vertices), particle, values, draw->camera,
                                     alpha, modes[pass]);
                   });
}

void SfxFxParticleDistortion::Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    using P = FFX::FXDistortionParams;
    SfxDrawHolder* holder = DrawHolder(context);
    // Set-up and creation both accept a missing vertex buffer, so it has to be caught here before
    // it is set as the stream.
    if (holder == nullptr || particle == nullptr || m_resources.vertices == nullptr) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    Matrix44 matrix;
    if (!DistortionMatrix(m_block->WordAt(kDistortionMatrixKind), particle->world, draw->camera, &matrix)) return;
    const zk_float32 time = particle->localTime;
    zk_uint32 seed = particle->seed;
    // The sizes are evaluated in the order X, Y, Z on one seed variable, and what one evaluation
    // leaves there goes into the next. Reordering the axes could change the sizes of an existing
    // effect.
    const zk_uint32 sizes[3] = {P::kSizeX, P::kSizeY, P::kSizeZ};
    for (int axis = 0; axis < 3; ++axis) {
        const zk_float32 size = FFX::FXEvaluateParam(RecordIn(m_block, sizes[axis]), time, values, &seed) *
                                particle->scale[axis];
        // Rows 0 to 2 are the axes of the frame and are scaled; row 3, the position, is left
        // alone, so the shape grows around the particle and does not move. A curve value of 2 with
        // a particle scale of 1.5 makes that axis three times as long.
        matrix.row[axis].x *= size;
        matrix.row[axis].y *= size;
        matrix.row[axis].z *= size;
    }
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, particle->world, particle->instance);
    if (shader != nullptr) {
        // The program was chosen by the distortion mode: bound as it stands.
        shader->BindProgram(item.Request(m_resources.program, -1, time));
        // The geometry is a shared buffer that knows nothing of this particle, so its size,
        // direction and position reach the shader through this matrix alone.
        shader->SetAuxMatrix(matrix);
        SetViewProjection(shader, draw);
        shader->SetTargetValue(m_resources.value, draw);
    }
    holder->SetTextures013(m_resources.texture[0], m_resources.texture[1], m_resources.texture[2]);
    holder->SetSceneTextureStage2();
    if (shader != nullptr) FinishShaderSetUp(shader, m_resources.blend, draw);
    // The stride of 20 has to match the vertices the resource manager keeps in all three geometry
    // sets.
    holder->SetStreamSource(0, m_resources.vertices, 0, 20);
    // The indexed call is given the number of the last vertex, so 24 vertices are passed as 0 to
    // 23. The test on vertexCount keeps that value from becoming -1.
    if (m_resources.indices != nullptr && m_resources.indexCount > 0 && m_resources.vertexCount > 0) {
        holder->SetIndices(m_resources.indices);
        holder->DrawIndexedPrimitive(kTriangleList, 0, 0, m_resources.vertexCount - 1, 0, m_resources.indexCount);
    } else if (m_resources.vertexCount > 0) {
        holder->DrawPrimitive(kTriangleList, 0, m_resources.vertexCount);
    }
}

bool SfxFxParticleDistortion::DistortionMatrix(zk_int32 kind, const Matrix34& world, const Matrix44& camera,
                                               Matrix44* out) {
    // Kinds 1 and 2 take just the position from the particle, so its own rotation has no effect
    // there; kind 0 keeps the whole world matrix.
    const Vector4 position{world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
    switch (kind) {
        case 0:
            Matrix44::FromMatrix34(out, &world);
            return true;
        // The direction differs from particle to particle. With the camera at (0, 0, -10) and a
        // particle at (0, 0, 5) it is (0, 0, -15). It is passed on without being normalised, and
        // its w is 0 because it is a direction and not a point.
        case 1: {
            // Faces the eye: z from the particle towards the camera's position.
            const Vector4 toEye{camera.row[3].x - position.x, camera.row[3].y - position.y,
                                camera.row[3].z - position.z, 0.0f};
            Matrix44::FromPositionDirection(out, &position, &toEye);
            return true;
        }
        // Uses the camera's forward row, so particles in different places get the same
        // orientation. That differs from kind 1 most near the edges of the view.
        case 2: {
            const Vector4 forward{camera.row[2].x, camera.row[2].y, camera.row[2].z, 0.0f};
            Matrix44::FromPositionDirection(out, &position, &forward);
            return true;
        }
        // The output stays unwritten, so the caller has to stop on false, as Draw does.
        default:
            return false;
    }
}

void SfxFxParticleRadialBlur::Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    using P = FFX::FXRadialBlurParams;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || particle == nullptr) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    const zk_float32 time = particle->localTime;
    // One local seed runs through width, height and the four colour channels in that order. The
    // particle's own seed is not changed.
    zk_uint32 seed = particle->seed;
    const zk_float32 width = FFX::FXEvaluateParam(RecordIn(m_block, P::kSizeX), time, values, &seed);
    const zk_float32 height = FFX::FXEvaluateParam(RecordIn(m_block, P::kSizeY), time, values, &seed);
    zk_float32 colour[4];
    for (int i = 0; i < 4; ++i) colour[i] = FFX::FXEvaluateParam(RecordIn(m_block, P::kColour + 8u * i), time, values, &seed);
    const Matrix44 viewProjection = draw->GetViewProjection();
    const Matrix34& world = particle->world;
    const zk_float32 p[4] = {world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
    zk_float32 clip[4] = {};
    // Multiplies the position as a row vector with the matrix: each coordinate weights one row,
    // and the fourth, 1, adds the translation row. Swapping rows and columns here would give the
    // transposed transform.
    for (int r = 0; r < 4; ++r) {
        const Vector4& row = viewProjection.row[r];
        clip[0] += p[r] * row.x;
        clip[1] += p[r] * row.y;
        clip[2] += p[r] * row.z;
        clip[3] += p[r] * row.w;
    }
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // values.
    if (!(clip[3] > 0.0f)) return;
    const zk_float32 inverse = 1.0f / clip[3];
    // An infinite w passes the test above but has an inverse of 0, which would shrink the quad to
    // nothing; it ends here.
    if (!(inverse > 0.0f)) return;
    const zk_float32 cx = clip[0] * inverse;
    const zk_float32 cy = clip[1] * inverse;
    // Dividing by w makes the quad smaller with distance, as a perspective view would. A width of
    // 2 at w = 4 gives a half width of 2 x 0.5 x 0.25 = 0.25, so the quad covers 0.5 of the 2
    // units across the screen.
    const zk_float32 hx = width * 0.5f * inverse;
    const zk_float32 hy = height * 0.5f * inverse;
    const zk_uint32 packed = FFX::PackColorScalar(&colour[0], &colour[1], &colour[2], &colour[3]);
    // The corners follow strip order: top left, top right, bottom left, bottom right. Since y
    // points up in device coordinates and v runs down the texture, cy + hy goes with v = 0.
    RadialBlurVertex quad[4] = {
        {cx - hx, cy + hy, 0.0f, packed, 0.0f, 0.0f, 1.0f}, {cx + hx, cy + hy, 0.0f, packed, 1.0f, 0.0f, 1.0f},
        {cx - hx, cy - hy, 0.0f, packed, 0.0f, 1.0f, 1.0f}, {cx + hx, cy - hy, 0.0f, packed, 1.0f, 1.0f, 1.0f}};
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, world, particle->instance);
    if (shader != nullptr) {
        // No view-projection matrix is set, in contrast to the other draws, because the corners
        // have already been projected above.
        shader->BindProgram(item.Request(m_resources.program, -1, time));
        shader->SetTargetValue(m_resources.value, draw);
    }
    if (m_resources.texture != nullptr) holder->SetTextureStage0(m_resources.texture);
    holder->SetSceneTextureStage2();
    if (shader != nullptr) FinishShaderSetUp(shader, m_resources.blend, draw);
    // The four vertices are taken straight from the local array, so this draw stages no buffers
    // and does not use the allocator.
    holder->DrawPrimitiveUp(kTriangleStrip, 4, quad, sizeof(RadialBlurVertex));
}

void SfxFxClusterPointSprite::Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    using P = FFX::FXClusterPointSpriteParams;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, data->world, data->instance);
    if (shader != nullptr) {
        // Point sprites have a request type of their own, which carries three words from the block
        // along with program, time and item. The item pointer refers to the local above, which
        // outlives the call.
        FX4CG::FXCGPointSpriteRequest request;
        request.program = m_resources.program;
        // The block's three run-time words for the shader context.
        request.values[0] = static_cast<zk_uint32>(m_block->WordAt(P::kParam10));
        request.values[1] = static_cast<zk_uint32>(m_block->WordAt(P::kParam11));
        request.values[2] = static_cast<zk_uint32>(m_block->WordAt(P::kParam12));
        request.time = data->localTime;
        request.item = &item.item;
        shader->SelectPointSpriteProgram(request);
        SetViewProjection(shader, draw);
    }
    BindTextures(holder, &m_resources.texture, 1);
    if (shader != nullptr) FinishShaderSetUp(shader, m_resources.blend, draw);
    const zk_int32 count = data->count;
    // Unsorted, 5 particles get room for 8 vertices and 5 of them are drawn in storage order.
    if (!IsSorted()) {
        DrawClusterUnindexed(holder, kPointList, count, Rounded(count), 20, m_allocator,
                             [&](void* vertices) { BuildVertices(vertices, data, values); });
        return;
    }
    // Sorted, the vertices stay in storage order and the indices alone carry the depth order. The
    // index count is the true one, so the filler vertices of the last group are not drawn.
    DrawStaged(holder, kPointList, count, Rounded(count), 20, m_allocator, [&](void* vertices, zk_uint16* indices) {
        BuildVertices(vertices, data, values);
        BuildSortedIndices(indices, data, draw->view, m_allocator);
    });
}

namespace SfxFxDefaultAppearancesDetail {

// The shared frame of the two cluster billboards: program, view-projection, textures, blend and
// constants, then one indexed draw of the shape's vertices and indices for every particle.
template <class Build>
void DrawClusterBillboard(SfxDrawHolder* holder, FX4CG::FXCGDrawContext* draw, FX4CG::FXCGShaderContextEntity* shader,
                          const FX4CG::FXCGProgramRequest& request, zk_int32 blend,
                          ZKGR::ZKTexture2D* const* textures, zk_int32 textureCount, const FFX::FXClusterDrawData* data, zk_int32 perParticle, ZKKR::ZKAllocator* allocator,
                          Build build) {
    // The request is complete when it arrives, and a soft edge has to be set up before this call:
    // the commit of the constants happens in here.
    if (shader != nullptr) {
        shader->SelectClusterProgram(request);
        SetViewProjection(shader, draw);
    }
    BindTextures(holder, textures, textureCount);
    if (shader != nullptr) FinishShaderSetUp(shader, blend, draw);
    // The number of vertices per particle identifies the shape, and GetShapeIndices answers its
    // index count and primitive. Should it leave them untouched, the count of 0 means that no
    // indices are staged.
    zk_int32 indicesPerParticle = 0;
    zk_int32 primitive = kTriangleList;
    FFX::FXParameterUtility::GetShapeIndices(perParticle, &indicesPerParticle, &primitive);
    // The two counts are rounded differently. With 5 particles of 4 vertices and, say, 6 indices,
    // 30 indices are drawn over 8 x 4 = 32 vertices of 48 bytes. The indices cover real particles,
    // the vertices whole groups of four.
    DrawStaged(holder, primitive, data->count * indicesPerParticle, Rounded(data->count) * perParticle, 48,
               allocator, build);
}

}  // namespace SfxFxDefaultAppearancesDetail

void SfxFxClusterBillboard::Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    using P = FFX::FXClusterBillboardParams;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, data->world, data->instance);
    // Lit when there is no normal texture and the light wrap is 0 or more.
    const bool lit = m_resources.texture[1] == nullptr && m_block->FloatAt(P::kLightWrap) >= 0.0f;
    // Depends on the light wrap alone: a billboard with a normal texture still names its light to
    // the program, although its vertices are built with a zero light set.
    const zk_int32 light = m_block->FloatAt(P::kLightWrap) >= 0.0f ? m_block->WordAt(P::kLightSet) : -1;
    // Has to precede DrawClusterBillboard, which commits the constants; the scene on stage 2
    // survives that call because BindTextures does not touch the stage.
    if (shader != nullptr && m_block->WordAt(P::kShaderVariant) != 0) SetUpSoftEdge(shader, holder, draw);
    const FFX::FXDrawLightSet lightSet = lit ? LightSet(shader, light) : FFX::FXDrawLightSet{};
    // The vertex builder takes the direction as three plain floats, so it is unpacked from the
    // light set here.
    const zk_float32 lightDirection[3] = {lightSet.direction.x, lightSet.direction.y, lightSet.direction.z};
    const bool sorted = m_block->WordAt(P::kSorted) != 0;
    DrawClusterBillboard(holder, draw, shader, item.Request(m_resources.program, light, data->localTime),
                         m_resources.blend, m_resources.texture, 2, data, GetVertexCount(), m_allocator,
                         [&](void* vertices, zk_uint16* indices) {
                             BuildVertices(vertices, data, values, draw->camera, lightDirection, lightSet.colours);
                             // Sorting changes the indices and not the vertices. Both builders
                             // fill the same number of indices, the count that was staged for the
                             // true number of particles.
                             if (sorted)
                                 BuildSortedIndices(indices, data, draw->view, m_allocator);
                             else
                                 BuildIndices(indices, data);
                         });
}

void SfxFxClusterMultiTextureBillboard::Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    const ShaderItem item(draw, data->world, data->instance);
    const bool sorted = m_block->WordAt(FFX::FXMultiTextureBillboardParams::kSorted) != 0;
    // Passes -1 for the light and asks for three textures, which end up on stages 0, 1 and 3.
    DrawClusterBillboard(holder, draw, shader, item.Request(m_resources.program, -1, data->localTime),
                         m_resources.blend, m_resources.texture, 3, data, GetVertexCount(), m_allocator,
                         [&](void* vertices, zk_uint16* indices) {
                             BuildVertices(vertices, data, values, draw->camera);
                             if (sorted)
                                 BuildSortedIndices(indices, data, draw->view, m_allocator);
                             else
                                 BuildIndices(indices, data);
                         });
}

namespace SfxFxDefaultAppearancesDetail {

// The lines' program is bound as it stands, with the line reader's colour constants.
FX4CG::FXCGShaderContextEntity* SetUpLineShader(FX4CG::FXCGDrawContext* draw, const FFX::FXClusterDrawData* data,
                                                 zk_int32 program, zk_int32 blend) {
    // The whole shader set-up of both line kinds; there are no textures to bind between program
    // and blend. The item is a local whose address is handed over, and it lives until the
    // constants have been committed. Null is returned without a context, and the line draws go on
    // regardless.
    FX4CG::FXCGShaderContextEntity* shader = ShaderContext(draw);
    if (shader == nullptr) return nullptr;
    const ShaderItem item(draw, data->world, data->instance);
    shader->SelectSimpleProgram(program, &item.item);
    SetViewProjection(shader, draw);
    FinishShaderSetUp(shader, blend, draw);
    return shader;
}

}  // namespace SfxFxDefaultAppearancesDetail

void SfxFxClusterLine::Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return;
    SetUpLineShader(static_cast<FX4CG::FXCGDrawContext*>(context), data, m_resources.program, m_resources.blend);
    // Two vertices per particle in both counts: 5 particles draw 10 vertices out of room for 16.
    DrawClusterUnindexed(holder, kLineList, data->count * 2, Rounded(data->count) * 2, 16, m_allocator,
                         [&](void* vertices) { BuildVertices(vertices, data, values); });
    // Must come after the draw, because the vertices are built from the stored directions; writing
    // them first would make the line show the current motion instead of the previous one. It also
    // runs when no buffer could be staged. A draw that leaves early, for lack of a holder, keeps
    // the old directions.
    zk_float32* const direction[3] = {GetDirection(0), GetDirection(1), GetDirection(2)};
    SfxFxWriteBackClusterDirections(data, direction);
}

void SfxFxClusterQuadLine::Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) {
    using namespace SfxFxDefaultAppearancesDetail;
    SfxDrawHolder* holder = DrawHolder(context);
    if (holder == nullptr || data == nullptr || data->count <= 0) return;
    auto* draw = static_cast<FX4CG::FXCGDrawContext*>(context);
    SetUpLineShader(draw, data, m_resources.program, m_resources.blend);
    // For 5 particles this stages 5 x 6 = 30 indices and 8 x 4 = 32 vertices of 16 bytes. Unlike
    // the line, the builder also needs the camera.
    DrawStaged(holder, kTriangleList, data->count * kIndicesPerParticle, Rounded(data->count) * kVerticesPerParticle,
               16, m_allocator, [&](void* vertices, zk_uint16* indices) {
                   BuildVertices(vertices, data, values, draw->camera);
                   BuildIndices(indices, data);
               });
    // As for the line, the directions are replaced after the vertices have been built from them.
    zk_float32* const direction[3] = {GetDirection(0), GetDirection(1), GetDirection(2)};
    SfxFxWriteBackClusterDirections(data, direction);
}

void SfxFxWriteBackClusterDirections(const FFX::FXClusterDrawData* data, zk_float32* const direction[3]) {
    // Without a complete set of arrays on either side nothing is written, so the three components
    // of a direction stay consistent with one another.
    if (data == nullptr || direction == nullptr || direction[0] == nullptr || direction[1] == nullptr ||
        direction[2] == nullptr)
        return;
    // The w of the rows, the translation, is left out because a velocity has no position. For a
    // quarter turn about z with the rows (0, -1, 0), (1, 0, 0) and (0, 0, 1), a velocity of (2, 0,
    // 0) becomes the direction (0, 2, 0).
    const Matrix34& m = data->reference;
    const zk_float32* v[3] = {data->arrays[FFX::FXClusterDrawData::kVelocityX],
                              data->arrays[FFX::FXClusterDrawData::kVelocityY],
                              data->arrays[FFX::FXClusterDrawData::kVelocityZ]};
    if (v[0] == nullptr || v[1] == nullptr || v[2] == nullptr) return;
    // Runs over the true count and not the rounded one, so the direction arrays need at least
    // count entries; a count of 0 writes nothing. The length of the velocity is kept, as nothing
    // is normalised.
    for (zk_int32 i = 0; i < data->count; ++i)
        for (int r = 0; r < 3; ++r)
            direction[r][i] = m.row[r].x * v[0][i] + m.row[r].y * v[1][i] + m.row[r].z * v[2][i];
}
