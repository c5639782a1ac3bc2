// Builds a tracer's parameter list from the input (key interval, point life, key limit,
// subdivisions, orientation, relaxation, flags and the curves as numbers of the input's choosing,
// NaN and huge values included), converts it and runs the trail over updates that stand still,
// move, teleport or go back in time, with re-basings and ribbons of every mode. A trail must never
// write past its arrays.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXParamListBuilder.h"
#include "Fixtures/FXTracerFuzzRun.h"

namespace FFXTracerFuzzDetail {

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

}  // namespace FFXTracerFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXTracerFuzzDetail;
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    if (size > 4096) return 0;
    Reader in{data, size};
    const zk_int32 entries = 22 + in.Byte() % 16u;
    ZKTest::FXParamListBuilder builder;
    for (zk_int32 i = 0; i < entries; ++i) {
        const zk_uint8 kind = in.Byte();
        switch (i) {
            case 5: builder.Int(static_cast<zk_int32>(kind % 6u)); break;  // orientation
            case 11: builder.Int(static_cast<zk_int32>(kind % 8u) - 2); break;  // key limit
            case 12: builder.Int((kind & 0x80u) != 0 ? static_cast<zk_int32>(in.Word()) : kind % 5); break;
            case 32:
            case 36: builder.Int(kind & 1u); break;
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
    ZKTest::CappedAllocator heap;
    void* block = FFX::FXBuildTracerParameterBlock(&list, &heap);
    list.items = nullptr;  // the builder owns the entries
    list.count = 0;
    if (block == nullptr) return 0;
    auto* b = static_cast<FFX::FXParamBlock*>(block);
    ZKTest::FXTracerFuzzRun::Run(b, &heap, [&] { return in.Float(); }, [&] { return in.Byte(); });
    FFX::FXParamBlock::Free(b, &heap);
    return 0;
}
