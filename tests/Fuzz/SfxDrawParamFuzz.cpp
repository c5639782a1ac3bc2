// Runs the effect draw-parameter readers over lists as effect files can make them: any length,
// entries of any kind or none (integers, floats, colour constants and curves, ticks), numbers that
// may be NaN, infinite or huge, and a view window whose start and end may be anywhere, then the
// colour-source readers over sources with and without their vectors. Nothing crashes, nothing reads
// outside the list, and every record comes back filled. The shader context's selections then read
// the same lists for programs of any index, with or without a light, and last the default
// appearance kinds' parameter readers and resource callbacks take the same list.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "Fuzz/FuzzEffectParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

namespace SfxDrawParamFuzzDetail {

using FuzzEffectParamList::Reader;

constexpr int kMaxEntries = 32;

// Each default kind's block for the list (when its reader takes it), then its resource callback
// with the framework's manager (no textures) and the block's references given back.
void RunAppearanceCallbacks(FFX::FXParamList* list) {
    static FX4CG::FXCGGraphicsResourceManager manager;
    FFX::FXFloatSequenceParamRandomSingleBase width(1.0f, 1.0f);
    FFX::FXFloatSequenceParamRandomSingleBase height(1.0f, 1.0f);
    FFX::FXRGBASequenceParamRandomSingleBase colour(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    FFX::FXClusterCommonParams common{&width, &height, nullptr, &colour, 0};
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    for (zk_int32 i = 0; i < kSfxFxDefaultAppearanceKindCount; ++i) {
        const zk_int32 kind = SfxFxDefaultAppearanceKinds()[i];
        const bool particle = SfxFxIsDefaultParticleAppearanceKind(kind);
        void* block = particle ? FFX::FXBuildParticleAppearanceParam(kind, list, heap)
                               : FFX::FXBuildClusterAppearanceParam(kind, list, &common, heap);
        if (block == nullptr) continue;
        alignas(16) unsigned char record[128] = {};
        static_assert(sizeof record >= sizeof(SfxFxDistortionResources), "room for the largest block");
        zk_int32 blend = 0;
        zk_int32 value = 0;
        if (particle)
            FFX::FXSetupParticleAppearanceDraw(block, &manager, record, &blend, &value);
        else
            FFX::FXSetupClusterAppearanceDraw(block, &manager, record, &blend, &value);
        zk_int32 type = 0;
        std::memcpy(&type, block, sizeof type);
        SfxFxReleaseAppearanceResources(type, record);
        FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), heap);
    }
}

}  // namespace SfxDrawParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SfxDrawParamFuzzDetail;
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        RegisterAppearanceActionHandlers(nullptr);
        return true;
    }();
    (void)ready;
    Reader in{data, size};
    FFX::FXParamList list;
    zk_int32 count = 0;
    if (!FuzzEffectParamList::BuildList(in, &list, kMaxEntries, false, &count)) return 0;

    // The whole list, then a window that may start or end anywhere (even outside the array, as a
    // bad start index would make it; the view then has no items).
    ClusterDrawParamList views[2] = {ClusterDrawParamList::Of(&list), ClusterDrawParamList::Of(&list)};
    const zk_int32 start = static_cast<std::int8_t>(in.Byte());
    const zk_int32 end = static_cast<std::int8_t>(in.Byte());
    if (start >= 0 && end <= count) {
        views[1].start = start;
        views[1].end = end;
    }
    const zk_float32 time = in.Float();
    for (const ClusterDrawParamList& view : views) {
        ClusterDrawParams params;
        ClusterSwitchPair pair;
        ReadBillboardDrawParams(&params, view, nullptr);
        ReadPointSpriteDrawParams(&params, view, nullptr);
        ReadMultiTextureDrawParams(&params, &pair, view, nullptr);
        Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
        zk_int32 n = static_cast<std::int8_t>(in.Byte());
        ReadDrawParamColour(view, n, nullptr, time, &colour);
        zk_float32 f = 0.0f;
        ReadDrawParamFloat(view, n, nullptr, &f);
        zk_int32 v = 0;
        ReadDrawParamInt(view, n, nullptr, &v);
    }

    const Vector4 vectors[3] = {in.Vector(), in.Vector(), in.Vector()};
    SfxFxColourSource source;
    const std::uint8_t present = in.Byte();
    source.vector1 = (present & 1) != 0 ? &vectors[0] : nullptr;
    source.vector2 = (present & 2) != 0 ? &vectors[1] : nullptr;
    source.vector3 = (present & 4) != 0 ? &vectors[2] : nullptr;
    source.inlineVector1 = in.Vector();
    source.inlineVector3 = in.Vector();
    source.value = in.Float();
    source.flags = in.Byte();
    Vector4 v1, v2, v3, value;
    zk_float32 modelValue = 0.0f;
    FetchClusterShaderEnvironment(&v1, &v2, &v3, &value, (present & 8) != 0 ? nullptr : &source);
    FetchModelShaderEnvironment(&v1, &v2, &v3, &modelValue, (present & 16) != 0 ? nullptr : &source);

    // The context's selections on a draw context that takes every call and has no target.
    IDrawContext drawContext;
    SfxFxDefaultShaderContext context(nullptr, nullptr);
    context.SetDrawContext(&drawContext);
    context.SetDrawArgument(in.Byte() & 1);
    for (const ClusterDrawParamList& view : views) {
        FX4CG::FXCGShaderDrawItem item;
        item.params = view;
        item.environment = (present & 32) != 0 ? nullptr : &source;
        item.cameraPosition = (present & 64) != 0 ? nullptr : &vectors[0];
        item.position = in.Vector();
        FX4CG::FXCGProgramRequest request;
        request.program = in.Int();
        request.light = (present & 128) != 0 ? -1 : in.Int();
        request.time = time;
        request.item = &item;
        context.SelectSpriteProgram(request);
        context.SelectClusterProgram(request);
        context.SelectBasicProgram(request);
        context.BindProgram(request);
        FX4CG::FXCGPointSpriteRequest points;
        points.program = request.program;
        points.time = time;
        points.item = &item;
        context.SelectPointSpriteProgram(points);
        context.SelectSimpleProgram(4, &item);
    }
    RunAppearanceCallbacks(&list);
    list.Clear();
    return 0;
}
