// The framework's tracer particle appearance (kind 18000) over blocks as effect files can make
// them: either a parameter list built from the input (record interval, lifetime, state limit,
// subdivision count and mode of the input's choosing, NaN and huge values included, lists of any
// length) compiled by the kind's callback, or a stored block of the kind read from the input's
// bytes through the library's block check. The appearance is created at a placement and run over
// updates that stand still, move, teleport or go back in time, with re-basings and ribbons of
// every mode into a buffer of exactly the history's vertices. A history must never outgrow its
// capacity, and nothing may read or write past its arrays.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXParamListBuilder.h"
#include "SfxFramework/Source/AppFFX/Particle/SfxFxParticleAppearanceTracer.h"

namespace SfxTracerParticleFuzzDetail {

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
        const zk_uint8 mode = Byte();
        const zk_uint32 w = Word();
        if ((mode & 7u) == 0) {
            zk_float32 f;
            std::memcpy(&f, &w, sizeof f);
            return f;
        }
        return static_cast<zk_float32>(static_cast<zk_int32>(w % 2001u) - 1000) / 100.0f;
    }
};

// A compiled block from a list of 16 to 31 entries built from the input.
FFX::FXParamBlock* CompileFromInput(Reader& in, ZKKR::ZKAllocator* heap) {
    const zk_int32 entries = 16 + in.Byte() % 16u;
    ZKTest::FXParamListBuilder builder;
    for (zk_int32 i = 0; i < entries; ++i) {
        const zk_uint8 kind = in.Byte();
        switch (i) {
            case 5:
                builder.Int(static_cast<zk_int32>(kind % 7u) - 1);
                break;  // mode
            case 11:
                builder.Int(static_cast<zk_int32>(kind % 8u) - 2);
                break;  // state limit
            case 12:
                builder.Int((kind & 0x80u) != 0 ? static_cast<zk_int32>(in.Word()) : kind % 5);
                break;
            case 19:
            case 22:
                builder.Int(kind & 1u);
                break;
            default:
                if ((kind & 3u) == 0) {
                    builder.Range(in.Float(), in.Float());
                } else {
                    const zk_float32 v = in.Float();
                    builder.Range(v, v);
                }
        }
    }
    FFX::FXParamList* built = builder.Get(entries);
    std::vector<FFX::FXParam*> items(built->items, built->items + built->count);
    FFX::FXParamList list;
    list.items = items.data();
    list.count = entries;
    list.headCount = entries;
    void* block = SfxFXParticleAppearance_Tracer::Compile(&list, heap);
    list.items = nullptr;  // the builder owns the entries
    list.count = 0;
    return static_cast<FFX::FXParamBlock*>(block);
}

// A stored block of kind 18000 from the rest of the input, checked and relocated as a loaded
// effect's would be; none when the check refuses it.
FFX::FXParamBlock* ReadStored(Reader& in, ZKKR::ZKAllocator* heap) {
    std::vector<std::uint8_t> bytes(in.data + in.at, in.data + in.size);
    in.at = in.size;
    if (bytes.size() < FFX::FXParamBlock::kHeaderSize) return nullptr;
    const zk_int32 kind = TracerParticleParamBlock::kKind;
    const zk_int32 size = static_cast<zk_int32>(bytes.size());
    std::memcpy(bytes.data(), &kind, sizeof kind);
    std::memcpy(bytes.data() + 4, &size, sizeof size);
    FFX::FXParamBlockStatus status;
    return FFX::FXParamBlock::Read(bytes.data(), static_cast<zk_uint32>(bytes.size()), heap, &status);
}

void Place(FFX::FXParticleDrawData* p, Reader& in) {
    for (auto& row : p->world.row) row = {in.Float(), in.Float(), in.Float(), in.Float()};
}

void Run(FFX::FXParamBlock* block, ZKKR::ZKAllocator* heap, Reader& in) {
    FFX::FXParticleDrawData particle{};
    particle.scale[0] = particle.scale[1] = particle.scale[2] = 1.0f;
    particle.colour = 0xFFFFFFFFu;
    particle.endTime = in.Float();
    Place(&particle, in);
    SfxFXParticleAppearance_Tracer::Resources resources{};
    auto* tracer = static_cast<SfxFXParticleAppearance_Tracer*>(
        SfxFXParticleAppearance_Tracer::Create(block, &resources, &particle, heap));
    if (tracer == nullptr) return;
    if (tracer->GetCapacity() > SfxFXParticleAppearance_Tracer::kMaxCapacity) std::abort();
    const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
    const zk_float32* runtime = values.empty() ? nullptr : values.data();
    const int rounds = 1 + in.Byte() % 16u;
    for (int round = 0; round < rounds; ++round) {
        particle.localTime += in.Float();
        if ((in.Byte() & 1u) != 0) Place(&particle, in);
        tracer->Update(&particle, runtime);
        // One entry past the points always stays free for the ribbon's closing direction.
        if (tracer->GetPointCount() >= tracer->GetCapacity()) std::abort();
        if ((in.Byte() & 7u) == 0) {
            Matrix34 m;
            for (auto& row : m.row) row = {in.Float(), in.Float(), in.Float(), in.Float()};
            tracer->ApplyMatrix(&particle, m);
        }
        const zk_uint32 points = tracer->GetPointCount();
        if (points < 2) continue;
        Matrix44 camera = Matrix44::Identity();
        camera.row[3] = {in.Float(), in.Float(), in.Float(), 1.0f};
        std::vector<FFX::FXTracerVertex> vertices(2 * static_cast<zk_size_t>(points));
        tracer->BuildVertices(vertices.data(), &particle, runtime, camera, in.Float(), in.Byte() % 5u);
    }
    tracer->~SfxFXParticleAppearance_Tracer();
    heap->Free(tracer);
}

}  // namespace SfxTracerParticleFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SfxTracerParticleFuzzDetail;
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    if (size > 4096) return 0;
    Reader in{data, size};
    ZKTest::CappedAllocator heap;
    FFX::FXParamBlock* block = nullptr;
    if ((in.Byte() & 0x80u) == 0) {
        block = CompileFromInput(in, &heap);
    } else {
        // A stored block: the next byte says how many words of the input drive the run; the
        // bytes after those are the block.
        const std::size_t words = in.Byte();
        const std::size_t own = std::min<std::size_t>(size - in.at, 1u + 4u * words);
        Reader rest{data + in.at + own, size - in.at - own};
        in.size = in.at + own;
        block = ReadStored(rest, &heap);
    }
    if (block == nullptr) return 0;
    Run(block, &heap, in);
    FFX::FXParamBlock::Free(block, &heap);
    return 0;
}
