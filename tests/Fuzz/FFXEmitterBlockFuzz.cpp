// Builds an emitter's, movement's or cluster appearance's serialised parameter list from the input (entry kinds and
// values: ints, constants, ranges, key sequences, runtime sequences, missing entries; NaN and huge
// values included), runs the converter of the chosen type on it, and runs an accepted block on a
// small cluster: an emitter's emissions at a still and a moved placement, a relocation, and another
// emission; a movement's updates around births, a relocation and particles moved into freed
// places; a billboard's updates, vertices into a buffer of whole groups and its index lists; a point
// sprite's, line's or quad line's updates, compactions, relocation and vertices (and the point
// sprites' back-to-front indices, the quad lines' indices); a tracer's trail over a few updates and
// its ribbons; a particle billboard's, distortion's or radial blur's updates (and the billboard's
// vertices); a model cluster's or model particle's updates. A short
// or wrong list must be refused, never read past; an accepted emitter block must emit no more
// particles than the free places.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearancePointSprite.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceQuadLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterArea.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterBox.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterCone.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovement.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceDistortion.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceRadialBlur.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXParamListBuilder.h"
#include "Fixtures/FXModelFuzzRun.h"
#include "Fixtures/FXTracerFuzzRun.h"

namespace FFXEmitterBlockFuzzDetail {

using namespace FFX;

// Turns the input into a stream of values that never runs out: past the end each byte reads as
// zero, so a truncated input still drives a complete run. Words are assembled low byte first,
// which makes an input mean the same on any host byte order.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    zk_uint8 Byte() { return at < size ? data[at++] : 0; }
    zk_uint32 Word() {
        zk_uint32 w = 0;
        for (int i = 0; i < 4; ++i) w |= static_cast<zk_uint32>(Byte()) << (8 * i);
        return w;
    }
    // Mostly small ordinary numbers; now and then the raw bits (NaN, infinities, huge values).
    zk_float32 Float() {
        // Both the mode byte and the word are read before the choice, so a float costs five bytes
        // in either case and a mutation of the mode does not shift what follows.
        const zk_uint8 mode = Byte();
        const zk_uint32 w = Word();
        // One mode value in eight takes the raw bits. On exhausted input the mode is 0 and the
        // word is 0, so the result is 0.0.
        if ((mode & 7u) == 0) {
            zk_float32 f;
            std::memcpy(&f, &w, sizeof f);
            return f;
        }
        // Gives tenths from -100.0 to 100.0. A word of 1500 becomes 1500 - 1000 = 500, hence 50.0;
        // a word of 2001 wraps to 0, hence -100.0.
        return static_cast<zk_float32>(static_cast<zk_int32>(w % 2001u) - 1000) / 10.0f;
    }
};

// Type numbers the first input byte chooses from, taken modulo the table's length: byte 35 wraps
// to index 11 and picks type 70. Adding or reordering entries changes which type a stored input
// reaches.
const zk_int32 kTypes[] = {28, 29, 30, 31, 32, 117, 33, 45, 55, 84, 105, 70, 71, 27, 82, 66, 40,
                           20, 59, 43,  107, 3,  61, 108};
constexpr zk_uint32 kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// One list entry of the input's choosing; false for a missing one.
void AddEntry(Reader& in, ZKTest::FXParamListBuilder& b, std::vector<bool>& present) {
    // Exactly one builder entry and one flag are added per call, whatever the kind. The caller
    // relies on this to use a single index for both the built items and the flags.
    const zk_uint8 kind = in.Byte() % 7u;
    present.push_back(kind != 6);
    switch (kind) {
        // Small integers from -1 to 7, so that values near plausible enum and count limits turn up
        // often; the next kind covers the full 32-bit range.
        case 0: b.Int(static_cast<zk_int32>(in.Byte() % 9u) - 1); break;
        case 1: b.Int(static_cast<zk_int32>(in.Word())); break;
        // A range whose two ends are the same value, read once so that they match bit for bit,
        // even for a NaN.
        case 2: {
            const zk_float32 v = in.Float();
            b.Range(v, v);
            break;
        }
        case 3: b.Range(in.Float(), in.Float()); break;
        case 4: {
            ZKTest::FXParamListBuilder::Keys keys;
            // Zero to three keys. Times are taken as they come, so they may be equal, descending
            // or NaN, and an empty sequence is possible.
            const int n = in.Byte() % 4u;
            for (int k = 0; k < n; ++k) keys.push_back({in.Float(), in.Float()});
            b.Linear(keys);
            break;
        }
        // Two keys at fixed times 0 and 1 with values from the input; the first argument may be
        // any byte value.
        case 5: b.Runtime(in.Byte(), {{0.0f, in.Float()}, {1.0f, in.Float()}}); break;
        default: b.Int(0); break;  // replaced by a missing entry below
    }
}

// Converts the list with a movement type and runs what it accepts: updates before and after
// births, a relocation, a particle moved into a freed place.
void RunMovement(Reader& in, zk_int32 type, FXParamList* list, ZKKR::ZKAllocator* heap) {
    // The builder gets the list as the input shaped it and may refuse it with null. The list is
    // detached right after the call, ahead of the null test, so the refused and the accepted path
    // both leave it empty.
    void* block = FXBuildClusterMovementParam(type, list, heap);
    list->items = nullptr;  // the builder owns the entries
    list->count = 0;
    if (block == nullptr) return;
    // Capacity runs from 1 to 40: byte 39 gives 40 and byte 40 gives 1 again. It is never zero, so
    // there is a place for a first particle.
    const zk_int32 capacity = 1 + in.Byte() % 40u;
    ZKTest::FXClusterTestRecord cluster(capacity);
    cluster->localTime = in.Float();
    // Creation may answer null here; the updates are then skipped, but the block is still freed at
    // the end.
    auto* movement = static_cast<FXClusterMovement*>(FXCreateClusterMovement(block, cluster.Get(), heap));
    if (movement != nullptr) {
        // One value per runtime record of the block, all 1.0. A block without such records gets a
        // null pointer instead of the address of an empty vector.
        const std::vector<zk_float32> values(static_cast<FXParamBlock*>(block)->runtimeCount, 1.0f);
        const zk_float32* v = values.empty() ? nullptr : values.data();
        for (int round = 0; round < 3; ++round) {
            // The first round runs at the starting placement; later rounds move it first, so the
            // movement sees a changed placement between updates.
            if (round > 0) cluster.SetPlacementTranslation(in.Float(), in.Float(), in.Float());
            movement->Prepare(cluster.Get(), v);
            const zk_int32 free = cluster->capacity - cluster->count;
            // Births range from none to a completely full cluster. With 40 places free, byte 100
            // gives 100 % 41 = 18. The modulus is free + 1, so filling the last place is reachable
            // and the count cannot pass the capacity.
            const zk_int32 born = free > 0 ? static_cast<zk_int32>(in.Byte() % static_cast<zk_uint32>(free + 1)) : 0;
            // The count already includes the newborn when Advance runs, and born tells how many at
            // the end of the arrays are new. The appearance runs below do it the other way round
            // and raise the count after Update.
            cluster->count += born;
            movement->Advance(cluster.Get(), v, born);
            // Needs at least two particles, so that the last one differs from place 0. The last
            // particle takes over place 0 and the count drops by one, which keeps the live
            // particles contiguous from 0.
            if (round == 1 && cluster->count > 1) {
                movement->MoveParticle(0, cluster->count - 1);
                cluster->count -= 1;
            }
            // Comes last in the final round, so the relocation acts on a movement that already has
            // births, updates and a compaction behind it.
            if (round == 2) {
                Matrix34 shift;
                const Vector4 by{in.Float(), in.Float(), in.Float(), 0.0f};
                Matrix34::FromTranslation(&shift, &by);
                movement->Relocate(cluster.Get(), shift);
            }
        }
        // The movement was created from the block, so it is destroyed before the block is freed,
        // both through the same heap.
        FXDestroyComponent(movement, heap);
    }
    FXParamBlock::Free(static_cast<FXParamBlock*>(block), heap);
}

// Gives Draw an empty body and inherits the constructors, so that an appearance can be built
// straight from a block while the run calls its update, vertex and index functions directly.
template <class Appearance>
class DrawnAppearance : public Appearance {
public:
    using Appearance::Appearance;
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
};

// One appearance over a few updates and draws: vertices into a buffer of whole groups of four,
// storage-order and back-to-front indices, a particle moved into a freed place.
template <class Appearance, class DrawFn>
void RunAppearanceOf(Reader& in, FXParamBlock* block, ZKKR::ZKAllocator* heap, DrawFn draw) {
    const zk_int32 capacity = 1 + in.Byte() % 40u;
    ZKTest::FXClusterTestRecord cluster(capacity, (in.Byte() & 1u) != 0);
    // The cluster keeps only a pointer to this record, so it has to stay in scope for all rounds.
    const FXClusterParamRecord life{in.Float(), in.Float(), in.Float(), 0};
    cluster->params = &life;
    cluster->colour = in.Word();
    for (auto& s : cluster->scale) s = in.Float();
    DrawnAppearance<Appearance> appearance(block);
    // A failed allocation ends the run quietly. The block belongs to the caller, which frees it
    // after this function returns.
    if (!appearance.AllocateChannels(cluster.Get(), heap)) return;
    const zk_int32 v = appearance.GetVertexCount();
    zk_int32 indexCount = 0;
    // With a null output only the number of indices for a shape of v vertices is wanted; it sizes
    // the index buffer below.
    FXParameterUtility::GetShapeIndices(v, &indexCount, nullptr);
    const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
    const zk_float32* runtime = values.empty() ? nullptr : values.data();
    Matrix44 camera = Matrix44::Identity();
    // Only the first row comes from the input. It may be zero, far from unit length or NaN, and
    // the sorting and vertex code must cope with that.
    camera.row[0] = {in.Float(), in.Float(), in.Float(), 0.0f};
    for (int round = 0; round < 3; ++round) {
        // The previous time is saved before the step. The step may be negative or NaN, so the
        // clock can also run backwards.
        cluster->previousLocalTime = cluster->localTime;
        cluster->localTime += in.Float();
        const zk_int32 free = cluster->capacity - cluster->count;
        const zk_int32 born = free > 0 ? static_cast<zk_int32>(in.Byte() % static_cast<zk_uint32>(free + 1)) : 0;
        // Newborn particles fill the places just past the live ones, and their birth time and
        // position must be written before Update, which is told about them only through born.
        // Seeds are filled only when the cluster has a seed array.
        for (zk_int32 i = cluster->count; i < cluster->count + born; ++i) {
            cluster->arrays[FXClusterDrawData::kBirth][i] = cluster->localTime;
            cluster->arrays[FXClusterDrawData::kX][i] = in.Float();
            cluster->arrays[FXClusterDrawData::kZ][i] = in.Float();
            if (cluster->seeds != nullptr) cluster->seeds[i] = in.Word();
        }
        // Update runs while the count still covers just the older particles; the count is raised
        // afterwards, so the order of these two lines is part of the contract being exercised.
        cluster->bounds = appearance.Update(cluster.Get(), runtime, born);
        cluster->count += born;
        if (round == 1 && cluster->count > 1) {
            appearance.MoveParticle(0, cluster->count - 1);
            cluster->count -= 1;
        }
        const zk_int32 n = cluster->count;
        // Without live particles there is nothing to build, but the remaining rounds still run and
        // may bring births.
        if (n == 0) continue;
        // Room for the particle count rounded up to a multiple of four, at v vertices of 48 bytes
        // each. Five particles with v = 4 get 8 * 4 * 48 = 1536 bytes, so vertex code that writes
        // whole groups of four stays inside the buffer while anything beyond is caught.
        std::vector<unsigned char> vertices(static_cast<zk_size_t>((n + 3) / 4 * 4) * v * 48);
        draw(appearance, vertices.data(), cluster.Get(), runtime, camera);
        std::vector<zk_uint16> indices(static_cast<zk_size_t>(n) * indexCount);
        appearance.BuildIndices(indices.data(), cluster.Get());
        // Reuses the buffer of the storage-order call, so the check below looks at what stands
        // after both calls. An index must name one of the n * v vertices of live particles, not
        // the padding of the last group.
        appearance.BuildSortedIndices(indices.data(), cluster.Get(), camera, heap);
        for (const zk_uint16 index : indices)
            if (index >= n * v) std::abort();
    }
}

// A point-sprite, line or quad-line appearance over a few updates and draws: newborn particles,
// directions of the input's choosing, a compaction, a relocation, vertices into a buffer of whole
// groups and the indices, which must name live vertices.
template <class Appearance>
void RunPointOrLine(Reader& in, FXParamBlock* block, ZKKR::ZKAllocator* heap, zk_uint32 bytesPerParticle) {
    const zk_int32 capacity = 1 + in.Byte() % 40u;
    ZKTest::FXClusterTestRecord cluster(capacity, (in.Byte() & 1u) != 0);
    const FXClusterParamRecord life{in.Float(), in.Float(), in.Float(), 0};
    cluster->params = &life;
    cluster->colour = in.Word();
    for (auto& s : cluster->scale) s = in.Float();
    // Quad lines are set up, given vertices and indexed through different functions than the other
    // two types, so the branches on this flag must be compile-time ones: each appearance has to
    // compile only against the members it is called with.
    constexpr bool kQuad = std::is_same_v<Appearance, FXClusterAppearance_QuadLine>;
    DrawnAppearance<Appearance> appearance(block);
    if constexpr (kQuad) {
        if (!appearance.AllocateChannels(cluster.Get(), heap)) return;
    } else {
        if (!appearance.Initialize(cluster.Get(), heap)) return;
    }
    const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
    const zk_float32* runtime = values.empty() ? nullptr : values.data();
    Matrix44 view = Matrix44::Identity();
    // Two rows of the view come from the input with their last components fixed at 0 and 1; the
    // other two rows stay those of the identity.
    view.row[2] = {in.Float(), in.Float(), in.Float(), 0.0f};
    view.row[3] = {in.Float(), in.Float(), in.Float(), 1.0f};
    for (int round = 0; round < 3; ++round) {
        cluster->localTime += in.Float();
        const zk_int32 free = cluster->capacity - cluster->count;
        const zk_int32 born = free > 0 ? static_cast<zk_int32>(in.Byte() % static_cast<zk_uint32>(free + 1)) : 0;
        for (zk_int32 i = cluster->count; i < cluster->count + born; ++i) {
            // The birth lies an input-chosen amount before the current time. As that amount may be
            // negative, a particle can also be born in the future.
            cluster->arrays[FXClusterDrawData::kBirth][i] = cluster->localTime - in.Float();
            cluster->arrays[FXClusterDrawData::kX][i] = in.Float();
            cluster->arrays[FXClusterDrawData::kZ][i] = in.Float();
            if (cluster->seeds != nullptr) cluster->seeds[i] = in.Word();
        }
        cluster->bounds = appearance.Update(cluster.Get(), runtime, born);
        cluster->count += born;
        // Directions are overwritten for all live particles after each Update, so the vertices are
        // built from arbitrary ones, including zero and NaN. Point sprites are left out of this
        // step.
        if constexpr (!std::is_same_v<Appearance, FXClusterAppearance_PointSprite>) {
            for (zk_int32 i = 0; i < cluster->count; ++i)
                for (int axis = 0; axis < 3; ++axis) appearance.GetDirection(axis)[i] = in.Float();
        }
        if (round == 1 && cluster->count > 1) {
            appearance.MoveParticle(0, cluster->count - 1);
            cluster->count -= 1;
        }
        // All twelve numbers come from the input, so the matrix need not be a rigid transform. It
        // is applied before the vertices are built, so they are made from the relocated state.
        if (round == 2) {
            Matrix34 m;
            for (auto& row : m.row) row = {in.Float(), in.Float(), in.Float(), in.Float()};
            appearance.Relocate(cluster.Get(), m);
        }
        const zk_int32 n = cluster->count;
        if (n == 0) continue;
        // The same rounding to groups of four, here with the size given per particle: five point
        // sprites at 20 bytes need 8 * 20 = 160 bytes.
        std::vector<unsigned char> vertices(static_cast<zk_size_t>((n + 3) / 4 * 4) * bytesPerParticle);
        if constexpr (kQuad) {
            appearance.BuildVertices(vertices.data(), cluster.Get(), runtime, view);
            // Each particle is a quad of four vertices drawn with six indices, so with n particles
            // the largest valid index is 4 * n - 1.
            std::vector<zk_uint16> indices(static_cast<zk_size_t>(n) * 6);
            appearance.BuildIndices(indices.data(), cluster.Get());
            for (const zk_uint16 index : indices)
                if (index >= 4 * n) std::abort();
        } else {
            appearance.BuildVertices(vertices.data(), cluster.Get(), runtime);
        }
        if constexpr (std::is_same_v<Appearance, FXClusterAppearance_PointSprite>) {
            // A point sprite is a single vertex, so there is one index per particle and it must be
            // below n.
            std::vector<zk_uint16> indices(static_cast<zk_size_t>(n));
            appearance.BuildSortedIndices(indices.data(), cluster.Get(), view, heap);
            for (const zk_uint16 index : indices)
                if (index >= n) std::abort();
        }
    }
}

// Builds the block of a cluster appearance from the list and a set of common parameters, then
// hands it to the run that fits the type. The common parameters are locals that the block creation
// sees by pointer; they stay alive until after the block is freed at the end.
void RunAppearance(Reader& in, zk_int32 type, FXParamList* list, ZKKR::ZKAllocator* heap) {
    FXFloatSequenceParamRandomSingleBase width(in.Float(), in.Float());
    FXFloatSequenceParamRandomSingleBase height(in.Float(), in.Float());
    FXRGBASequenceParamRandomSingleBase colour(Vector4{in.Float(), in.Float(), in.Float(), in.Float()});
    FXClusterCommonParams common{&width, &height, nullptr, &colour, static_cast<zk_int32>(in.Byte() & 1u)};
    // The last branch stands for type 66. The caller has already taken out the tracer, particle
    // and model types, so no other number arrives here.
    void* made = type == 71   ? FXClusterAppearance_Billboard::CreateParamBlock(list, &common, heap)
                 : type == 70 ? FXClusterAppearance_MultiTextureBillboard::CreateParamBlock(list, &common, heap)
                 : type == 27 ? FXClusterAppearance_PointSprite::CreateParamBlock(list, &common, heap)
                 : type == 82 ? FXClusterAppearance_Line::CreateParamBlock(list, &common, heap)
                              : FXClusterAppearance_QuadLine::CreateParamBlock(list, &common, heap);
    list->items = nullptr;  // the builder owns the entries
    list->count = 0;
    if (made == nullptr) return;
    auto* block = static_cast<FXParamBlock*>(made);
    if (type == 27) {
        // The last argument is the vertex size per particle and must match what the type's
        // BuildVertices writes: 20 for a point sprite, 32 for a line and 64 for a quad line, the
        // latter being four vertices of 16 bytes.
        RunPointOrLine<FXClusterAppearance_PointSprite>(in, block, heap, 20);
    } else if (type == 82) {
        RunPointOrLine<FXClusterAppearance_Line>(in, block, heap, 32);
    } else if (type == 66) {
        RunPointOrLine<FXClusterAppearance_QuadLine>(in, block, heap, 64);
    } else if (type == 71) {
        const zk_float32 light[3] = {in.Float(), in.Float(), in.Float()};
        const Vector4 colours[3] = {{in.Float(), in.Float(), in.Float(), 0}, {in.Float(), 0, 0, 0}, {0, 0, 0, 0}};
        // The callable hides that the two billboards take different arguments: this one also needs
        // the light and the colours, which it captures by reference and uses only during the call.
        RunAppearanceOf<FXClusterAppearance_Billboard>(
            in, block, heap, [&](auto& a, void* out, FXClusterDrawData* d, const zk_float32* values, const Matrix44& c) {
                a.BuildVertices(out, d, values, c, light, colours);
            });
    } else {
        RunAppearanceOf<FXClusterAppearance_MultiTextureBillboard>(
            in, block, heap, [](auto& a, void* out, FXClusterDrawData* d, const zk_float32* values,
                                const Matrix44& c) { a.BuildVertices(out, d, values, c); });
    }
    FXParamBlock::Free(block, heap);
}

// The single-particle counterpart of the wrapper above: Draw does nothing and the run calls Update
// and BuildVertices itself.
template <class Appearance>
class DrawnParticle : public Appearance {
public:
    using Appearance::Appearance;
    void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
};

// A particle billboard, distortion or radial blur over a few updates on clocks of the input's
// choosing (going back too), with the billboard's vertices into a buffer of exactly its count.
void RunParticleAppearance(Reader& in, zk_int32 type, FXParamList* list, ZKKR::ZKAllocator* heap) {
    void* made = type == 20   ? FXBuildBillboardParamBlock20(list, heap)
                 : type == 59 ? FXBuildBillboardParamBlock59(list, heap)
                 : type == 43 ? FXParticleAppearance_Distortion::CreateParamBlock(list, heap)
                              : FXParticleAppearance_RadialBlur::CreateParamBlock(list, heap);
    list->items = nullptr;  // the builder owns the entries
    list->count = 0;
    if (made == nullptr) return;
    auto* block = static_cast<FXParamBlock*>(made);
    // An accepted list of type 20 yields a block of type 59; the other types keep their own
    // number. The rest of the function therefore branches on block->type, and testing the argument
    // instead would miss the blocks made from type 20.
    if (block->type != (type == 20 ? 59 : type)) std::abort();
    // Value initialisation starts the clock and all fields not set below at zero.
    FXParticleDrawData particle{};
    for (auto& row : particle.world.row) row = {in.Float(), in.Float(), in.Float(), in.Float()};
    particle.seed = in.Word();
    particle.colour = in.Word();
    for (auto& s : particle.scale) s = in.Float();
    const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
    const zk_float32* runtime = values.empty() ? nullptr : values.data();
    Matrix44 camera = Matrix44::Identity();
    for (auto& row : camera.row) row = {in.Float(), in.Float(), in.Float(), in.Float()};
    FXDrawLightSet light{};
    light.direction = {in.Float(), in.Float(), in.Float(), 0.0f};
    for (auto& c : light.colours) c = {in.Float(), in.Float(), in.Float(), in.Float()};
    // All three wrappers are constructed over the same block, but only the one that matches
    // block->type is initialised and updated; the pointer below selects it.
    DrawnParticle<FXParticleAppearance_Billboard> billboard(block);
    DrawnParticle<FXParticleAppearance_Distortion> distortion(block);
    DrawnParticle<FXParticleAppearance_RadialBlur> blur(block);
    FXParticleAppearance* appearance = block->type == 59   ? static_cast<FXParticleAppearance*>(&billboard)
                                       : block->type == 43 ? static_cast<FXParticleAppearance*>(&distortion)
                                                           : static_cast<FXParticleAppearance*>(&blur);
    // Initialisation must precede the first Update. The distortion also takes the heap, and the
    // radial blur has no such step here.
    if (block->type == 59) billboard.Initialize(&particle);
    if (block->type == 43) distortion.Initialize(&particle, heap);
    for (int round = 0; round < 3; ++round) {
        particle.previousLocalTime = particle.localTime;
        particle.localTime += in.Float();
        particle.bounds = appearance->Update(&particle, runtime);
        // Only the billboard has vertices to build; the other two are done after their update.
        if (block->type != 59) continue;
        const zk_int32 n = billboard.GetVertexCount();
        // The vertex count sizes the buffer, so it is checked first: 4, 5 and 8 are the only
        // shapes accepted. The buffer has no rounding here, so a single vertex too many is a write
        // past its end.
        if (n != 4 && n != 5 && n != 8) std::abort();
        std::vector<unsigned char> vertices(static_cast<zk_size_t>(n) * FXParticleAppearance_Billboard::kVertexSize);
        billboard.BuildVertices(vertices.data(), &particle, runtime, camera, light);
    }
    FXParamBlock::Free(block, heap);
}

}  // namespace FFXEmitterBlockFuzzDetail

// Reads the type, the entry count and the format count, then builds the list, and only then spends
// the remaining input on the run of the chosen type. Tracer, particle, model, cluster appearance
// and movement runs each return on their own; what is left is treated as an emitter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXEmitterBlockFuzzDetail;
    // The static initialiser runs once per process, so registration and startup are done for the
    // first input and shared by the later ones.
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    if (size > 4096) return 0;
    Reader in{data, size};
    const zk_int32 type = kTypes[in.Byte() % kTypeCount];
    const bool particle = type == 20 || type == 59 || type == 43 || type == 107;
    const bool model = type == 3 || type == 61 || type == 108;
    const bool appearance =
        type == 70 || type == 71 || type == 27 || type == 82 || type == 66 || type == 40 || particle || model;
    // Appearances take up to 49 entries and the rest up to 17, counts that go from an empty list
    // upward, so lists that are too short come up regularly.
    const zk_int32 entries = in.Byte() % (appearance ? 50u : 18u);
    // The billboard reads its octagon flag only from lists whose format reaches 30 entries.
    const zk_int32 formatCount = in.Byte() % (type == 59 ? 40u : 18u);
    ZKTest::FXParamListBuilder builder;
    std::vector<bool> present;
    for (zk_int32 i = 0; i < entries; ++i) AddEntry(in, builder, present);
    FFX::FXParamList* built = builder.Get(formatCount);
    // The pointers are copied so that missing entries can be set to null without touching the
    // builder's own list, which keeps ownership of what it made.
    std::vector<FFX::FXParam*> items(built->items, built->items + built->count);
    for (zk_int32 i = 0; i < entries; ++i)
        if (!present[i]) items[i] = nullptr;
    // The billboard's light wrap is a plain float entry, a kind the entries above never make.
    FFX::FXFloatParamReal wrap;
    // Entry 24 exists only from 25 entries on, and a missing one stays missing. The replacement is
    // declared outside this block because the list refers to it until the conversion is over.
    if (type == 59 && entries > 24 && items[24] != nullptr) {
        const zk_float32 w = in.Float();
        wrap.SetValue(nullptr, &w);
        items[24] = &wrap;
    }
    FFX::FXParamList list;
    list.items = items.empty() ? nullptr : items.data();
    list.count = entries;
    // The format count is drawn independently of the entry count, so the list may announce more or
    // fewer entries than it holds.
    list.headCount = formatCount;

    // A fresh heap for each input; whatever is built from it must be given back to it before this
    // function ends.
    ZKTest::CappedAllocator heap;
    if (type == 40) {
        void* block = FFX::FXBuildTracerParameterBlock(&list, &heap);
        list.items = nullptr;  // the builder owns the entries
        list.count = 0;
        if (block == nullptr) return 0;
        auto* b = static_cast<FFX::FXParamBlock*>(block);
        ZKTest::FXTracerFuzzRun::Run(b, &heap, [&] { return in.Float(); }, [&] { return in.Byte(); });
        FFX::FXParamBlock::Free(b, &heap);
        return 0;
    }
    // This test and the model test have to come before the general appearance test, since the
    // appearance flag is also true for these types and RunAppearance would take them for quad
    // lines.
    if (particle) {
        RunParticleAppearance(in, type, &list, &heap);
        return 0;
    }
    if (model) {
        ZKTest::FXModelFuzzRun::Run(type, &list, &heap, [&] { return in.Float(); }, [&] { return in.Byte(); });
        list.items = nullptr;  // the builder owns the entries
        list.count = 0;
        return 0;
    }
    if (appearance) {
        RunAppearance(in, type, &list, &heap);
        return 0;
    }
    if (FFX::FXIsClusterMovementType(type)) {
        RunMovement(in, type, &list, &heap);
        return 0;
    }
    // Starts with null members, which the emitter builder is expected to fill in. Once it has
    // accepted a list, width and colour must be set, and the check below aborts if they are not.
    FFX::FXClusterCommonParams common{};
    void* block = FFX::FXBuildClusterEmitterParam(&common, type, &list, &heap);
    list.items = nullptr;  // the builder owns the entries
    list.count = 0;
    if (block == nullptr) return 0;
    if (common.width == nullptr || common.colour == nullptr) std::abort();

    const zk_int32 capacity = 1 + in.Byte() % 40u;
    ZKTest::FXClusterTestRecord cluster(capacity);
    cluster->localTime = in.Float();
    auto* emitter = static_cast<FFX::FXClusterEmitter*>(FFX::FXCreateClusterEmitter(block, cluster.Get(), &heap));
    // An emitter must always come out of an accepted block, so null is a finding here, whereas the
    // movement run tolerates it.
    if (emitter == nullptr) std::abort();
    // The runtime values the cluster would evaluate for the block, one per runtime record.
    const std::vector<zk_float32> values(static_cast<FFX::FXParamBlock*>(block)->runtimeCount, 1.0f);
    for (int round = 0; round < 3; ++round) {
        if (round > 0) cluster.SetPlacementTranslation(in.Float(), in.Float(), in.Float());
        // The relocation comes before the last emission, so that emission also shows whether the
        // emitter still works after being relocated.
        if (round == 2) {
            Matrix34 shift;
            const Vector4 by{in.Float(), in.Float(), in.Float(), 0.0f};
            Matrix34::FromTranslation(&shift, &by);
            emitter->Relocate(cluster.Get(), shift);
        }
        const zk_int32 free = cluster->capacity - cluster->count;
        const zk_int32 requested = static_cast<zk_int32>(in.Byte() % 48u);
        // Requests go from 0 to 47 and are cut to the free places: with 3 free, a request of 10
        // asks for 3. A full cluster asks for 0, which the emitter must also handle.
        const zk_int32 asked = requested < free ? requested : free;
        const zk_int32 written = emitter->Emit(cluster.Get(), values.empty() ? nullptr : values.data(), asked);
        // The emitter may write fewer particles than asked, so the returned number is what raises
        // the count. Checking it against the free places first keeps the count within the capacity
        // for the next round.
        if (written < 0 || written > free) std::abort();
        cluster->count += written;
    }
    FFX::FXDestroyComponent(emitter, &heap);
    FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), &heap);
    return 0;
}
