// Builds the framework's draw-entity hosts over parameter lists as effect files can make them:
// any length, entries of any kind or none (integers, floats, colour and float constants and
// curves), numbers that may be NaN, infinite or huge; the library's point light over a record of
// random curves; the sound host over a random switch sequence; the blink, flicker, radial blur,
// sword tracer and tracer hosts with their draw entities, which also draw random frame records
// with random attachment records. Each host then runs a few frames of updates, draws (without a
// pass, or into a real draw pass over a render context that may be too small for the record) and
// visibility switches at random times and node placements, and ends. Nothing crashes, nothing
// reads outside a list, and every light a host took is released.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "Fuzz/FuzzEffectParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/DrawEntity/SfxFxBlink.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"
#include "SfxFramework/Source/DrawEntity/SfxFxRadialBlur.h"
#include "SfxFramework/Source/DrawEntity/SfxFxSwordTracer.h"
#include "SfxFramework/Source/DrawEntity/SfxFxTracer.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Host/FXCGSoundEntityHost.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostLights.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostDirectionalLight.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"

namespace SfxHostParamFuzzDetail {

using FuzzEffectParamList::Reader;

constexpr int kMaxEntries = 56;
// Both frame loops take a byte modulo this plus one, so a run has 0 to 8 frames: byte 17 gives 8
// and byte 18 gives 0.
constexpr int kMaxFrames = 8;

// A system that hands out real lights (or none) and counts what is still out.
class LightSystem : public SfxSystem {
public:
    LightSystem() : SfxSystem(ZKKR::GetDefaultHeap()) {}
    // The light's memory comes 16-byte aligned from the default heap, and SetHeap tells the light
    // which heap that was. The counter rises only once a light really exists, so the refusing
    // path, which returns null, leaves the balance untouched.
    GXLightBase* CreatePointLight() override {
        if (!givesLights) return nullptr;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        auto* light = new (heap->AllocateAligned(sizeof(GXPointLight), 16)) GXPointLight(Vector4{0, 0, 0, 0});
        light->SetHeap(heap);
        ++out;
        return light;
    }
    GXLightBase* CreateSpotLight() override {
        if (!givesLights) return nullptr;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        auto* light = new (heap->AllocateAligned(sizeof(GXSpotLight), 16)) GXSpotLight();
        light->SetHeap(heap);
        ++out;
        return light;
    }
    // Only counts: the light itself is not touched here. A release without a matching creation
    // drives the counter below zero, so the final test for zero notices a light given back twice
    // as well as one never given back.
    void ReleaseLight(GXLightBase*, zk_float32) override { --out; }
    // Set once from the input before a host is built, so one run either gets a light for every
    // request or for none.
    bool givesLights = true;
    int out = 0;
};

// Serves only the sound host, which wants an adapter object; the base gets null and nothing is
// overridden.
class SilentAdapter : public SfxFxAdapterBase {
public:
    SilentAdapter() : SfxFxAdapterBase(nullptr) {}
};

// One frame's draw pass over a small render context, as the system's Draw makes it: the hosts'
// Draw evaluates its curves and writes its frame record there (or is refused when it is full).
struct FramePass {
    // Builds the chain in dependency order: linear memory, scene manager frame, command buffer,
    // view, command list, draw pass. If the linear allocator cannot be created the constructor
    // stops with ready false and pass empty, and the caller then draws with a null pass.
    explicit FramePass(SfxSystem* system, zk_uint32 size) : manager(GetSystemHeapAllocator()) {
        ready = linear.Create(GetSystemHeapAllocator(), size);
        if (!ready) return;
        manager.BeginFrame(&linear);
        buffer = std::make_unique<GXDrawCommandBuffer>(&manager, &linear);
        view.world = Matrix44::Identity();
        view.fieldOfView = 0.75f;
        view.nearDistance = 0.1f;
        view.farDistance = 1000.0f;
        view.width = 1280;
        view.height = 720;
        // The list receives the address of the view member, so the view is filled first and has to
        // live as long as the list does.
        list.Begin(buffer.get(), 0, 1, &view);
        pass = std::make_unique<SfxFxDrawPass>(&list, &drawContext, system->GetDrawGroupIds(), 0, system, true, true);
    }
    // Tears down against the build order: the pass was made over the list and the draw context,
    // the buffer over the manager and the linear memory. Both must be gone before that memory is
    // destroyed, and it is destroyed only if Create succeeded.
    ~FramePass() {
        pass.reset();
        buffer.reset();
        if (ready) linear.Destroy(GetSystemHeapAllocator());
    }
    bool ready = false;
    GXLinearAllocator linear;
    GXDrawSceneManager manager;
    std::unique_ptr<GXDrawCommandBuffer> buffer;
    GXViewRecord view{};
    GXDrawCommandList list;
    FX4CG::FXCGDrawContext drawContext;
    std::unique_ptr<SfxFxDrawPass> pass;
};

// Drives one host through its frames. In the control byte, bit 0 asks for a visibility switch and
// bit 1 gives its value, bit 2 asks for a real draw pass, and bit 3 picks the 1024-byte context
// over the 64 KiB one. For example 13 (1 + 4 + 8) hides the host, updates it and draws into the
// small context, while 3 shows it, updates it and draws without a pass.
void Frames(Reader& in, SfxSystem* system, FFX::FXEffectInstance* node, FX4CG::FXCGDrawEntityHost* host) {
    const int frames = in.Byte() % (kMaxFrames + 1);
    for (int f = 0; f < frames; ++f) {
        // Each frame's tick is read afresh, not advanced from the last one, so time may stand
        // still, run backwards or be NaN between two updates.
        node->totalTick = in.Float();
        for (Vector4& row : node->world.row) row = in.Vector();
        const std::uint8_t what = in.Byte();
        if ((what & 1) != 0) host->SetVisible((what & 2) != 0);
        // Update comes before either form of Draw, so a draw follows an update made with this
        // frame's tick, placement and visibility.
        host->Update(nullptr);
        if ((what & 4) == 0) {
            host->Draw(nullptr);
            continue;
        }
        // A small render context refuses some records.
        FramePass frame(system, (what & 8) != 0 ? 1024u : 64u * 1024u);
        host->Draw(frame.ready ? frame.pass.get() : nullptr);
    }
}

// Every float of a frame record from the input.
template <class Frame>
Frame RandomFrame(Reader& in) {
    // The record is filled as a plain run of four-byte lanes, so a 40-byte frame takes ten floats
    // from the input. A member that is not a float receives a float's bit pattern. Only records
    // without pointers or owned data suit this template.
    Frame frame;
    auto* lanes = reinterpret_cast<zk_float32*>(&frame);
    for (std::size_t i = 0; i < sizeof(Frame) / sizeof(zk_float32); ++i) lanes[i] = in.Float();
    return frame;
}

SfxUserDataRecord RandomAttachment(Reader& in) {
    SfxUserDataRecord record;
    // Braces evaluate their items from left to right, so the three floats land in the same members
    // with every compiler and an input replays identically.
    for (zk_int32 i = 0; i < 4; ++i) record.Point(i) = SfxUserDataPoint{in.Float(), in.Float(), in.Float()};
    record.targetPosition = SfxUserDataPoint{in.Float(), in.Float(), in.Float()};
    // Not tied to the four points filled above: the byte may be 0 or as high as 255, so the draws
    // also meet counts larger than the number of points.
    record.pointCount = in.Byte();
    record.endRequest = in.Byte() & 1;
    return record;
}

// The custom draw entities' draws of random frames on a context that does nothing.
void EntityFrames(Reader& in, zk_int32 kind, FX4CG::FXCGDrawEntity* entity) {
    // The entity may be missing from a host; then no further input is read. Otherwise the kind
    // must match the entity's real class, because the casts below are unchecked. The caller
    // ensures this by passing the host choice minus five.
    if (entity == nullptr) return;
    IDrawContext context;
    SfxFxDrawStateRoutines::DrawInputs inputs;
    inputs.context = &context;
    for (Vector4& row : inputs.camera.row) row = in.Vector();
    inputs.drawGroup = in.Byte() % 8;
    inputs.additiveGroup = in.Byte() % 8;
    const int frames = in.Byte() % (kMaxFrames + 1);
    for (int f = 0; f < frames; ++f) {
        const SfxUserDataRecord record = RandomAttachment(in);
        // Null when the low two bits are both clear, one byte value in four. The record is read
        // from the input either way, so dropping the attachment does not shift the bytes that
        // follow.
        const SfxUserDataRecord* attachment = (in.Byte() & 3) != 0 ? &record : nullptr;
        if (kind == 0)
            static_cast<SfxFxDrawEntityBlink*>(entity)->DrawWith(inputs, RandomFrame<SfxFxBlinkFrameParams>(in), attachment);
        else if (kind == 1)
            static_cast<SfxFxDrawEntityFlicker*>(entity)->DrawWith(inputs, RandomFrame<SfxFxFlickerFrameParams>(in),
                                                                   attachment);
        else if (kind == 2)
            static_cast<SfxFxDrawEntityRadialBlur*>(entity)->DrawWith(inputs, RandomFrame<SfxFxRadialBlurFrameParams>(in),
                                                                      attachment);
        else if (kind == 3)
            static_cast<SfxFxDrawEntitySwordTracer*>(entity)->DrawWith(
                inputs, nullptr, RandomFrame<SfxFxSwordTracerFrameParams>(in), attachment);
        else
            static_cast<SfxFxDrawEntityTracer*>(entity)->DrawWith(inputs, RandomFrame<SfxFxTracerFrameParams>(in),
                                                                  attachment);
    }
}

}  // namespace SfxHostParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SfxHostParamFuzzDetail;
    // The input is consumed strictly in sequence, so adding, removing or moving a read changes
    // what every later byte means and with it what saved inputs exercise.
    Reader in{data, size};
    FFX::FXParamList list;
    zk_int32 count = 0;
    if (!FuzzEffectParamList::StartAndBuildList(in, &list, kMaxEntries, true, &count)) return 0;

    LightSystem system;
    system.givesLights = (in.Byte() & 1) == 0;
    FFX::FXEffectInstance node;
    node.totalTick = in.Float();
    // A copy, since the frame loop overwrites the node's tick. Hosts are handed its address, so it
    // has to outlive them, as do the node, the list and the release list.
    const zk_float32 start = node.totalTick;
    DrawEntityReleaseList releaseList;
    MapFilterManager filters(ZKKR::GetDefaultHeap(), nullptr);
    // Storage for the one host built in place per run. Placement new checks neither size nor
    // alignment, hence the alignment here and an assertion for each class put in it; a new host
    // kind needs its own. The sound host has none because it comes from the heap.
    alignas(16) std::uint8_t reserve[512];
    static_assert(sizeof(SfxFxDrawEntityHostPointLight) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostSpotLight) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostMarnPointLight) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostDirectionalLight) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostBlink) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostFlicker) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostRadialBlur) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostSwordTracer) <= sizeof(reserve), "reserve");
    static_assert(sizeof(SfxFxDrawEntityHostTracer) <= sizeof(reserve), "reserve");

    // Used by choice 2 alone but read for every choice, which keeps the choice byte at the same
    // distance behind the list.
    FFX::FXPointLightRecord record;
    record.params = &list;
    // The index runs from 0 to 56 whatever the list's length, so it may lie past the last entry,
    // and two curves may be the same entry: bytes 3 and 60 both give index 3.
    record.curveA = list.Get(in.Byte() % (kMaxEntries + 1));
    record.curveB = list.Get(in.Byte() % (kMaxEntries + 1));
    record.curveC = list.Get(in.Byte() % (kMaxEntries + 1));
    record.startTick = in.Float();

    FX4CG::FXCGDrawEntityHost* host = nullptr;
    SilentAdapter adapter;
    XorShiftRandom random(in.Word());
    // Choices 0 to 3 are the light hosts, 4 falls to the default branch with the sound host, and 5
    // to 9 are the hosts whose draw entities are also drawn directly.
    const zk_int32 choice = in.Byte() % 10;
    switch (choice) {
        case 0:
            host = new (reserve)
                SfxFxDrawEntityHostPointLight(&system, &list, &start, &node, nullptr, &releaseList, nullptr);
            break;
        case 1:
            host = new (reserve)
                SfxFxDrawEntityHostSpotLight(&system, &list, &start, &node, nullptr, &releaseList, nullptr);
            break;
        case 2:
            host = new (reserve) SfxFxDrawEntityHostMarnPointLight(&system, &record, &record.startTick, &node);
            break;
        case 3:
            host = new (reserve) SfxFxDrawEntityHostDirectionalLight(&system, &list, &start, &node, nullptr,
                                                                     &releaseList, nullptr, &filters);
            break;
        case 5:
            host = new (reserve) SfxFxDrawEntityHostBlink(&system, &list, &start, &node, ZKKR::GetDefaultHeap(),
                                                          &releaseList, nullptr, (in.Byte() & 1) != 0 ? &random : nullptr,
                                                          (in.Byte() & 1) != 0);
            break;
        case 6:
            host = new (reserve) SfxFxDrawEntityHostFlicker(&system, &list, &start, &node, ZKKR::GetDefaultHeap(),
                                                            &releaseList, nullptr);
            break;
        case 7:
            host = new (reserve) SfxFxDrawEntityHostRadialBlur(&system, &list, &start, &node, ZKKR::GetDefaultHeap(),
                                                               &releaseList, nullptr);
            break;
        case 8:
            host = new (reserve) SfxFxDrawEntityHostSwordTracer(&system, &list, &start, &node, ZKKR::GetDefaultHeap(),
                                                                &releaseList, nullptr);
            break;
        case 9:
            host = new (reserve) SfxFxDrawEntityHostTracer(&system, &list, &start, &node, ZKKR::GetDefaultHeap(),
                                                           &releaseList, nullptr);
            break;
        default: {
            // A sound host heading a point light, as a node's chain holds them.
            auto* sound = new (ZKKR::GetDefaultHeap())
                FX4CG::FXCGSoundEntityHost(&start, &node, in.Word() | 1u, &adapter, (in.Byte() & 1) != 0);
            if (sound == nullptr) return 0;
            // The light takes the reserve, free in this branch because the sound host lives on the
            // heap. The frames drive only the head of the chain.
            sound->AttachChild(new (reserve) SfxFxDrawEntityHostPointLight(&system, &list, &start, &node, nullptr,
                                                                           &releaseList, nullptr));
            host = sound;
            break;
        }
    }
    Frames(in, &system, &node, host);
    // Subtracting five maps the choice to the entity kind: 5 is blink (0), 7 radial blur (2), 9
    // tracer (4). Lower choices are skipped, as their hosts have no matching cast there.
    if (choice >= 5) EntityFrames(in, choice - 5, host->drawEntity);
    // Children are released while their parent still exists, then the host is destroyed, then the
    // release list both may have used is cleared. The light count is read only after all three, so
    // a release in any of these steps is included.
    host->ReleaseChildren(&releaseList);
    FX4CG::FXCGDrawEntityHost::Destroy(host);
    releaseList.Clear();
    // One light created and not released leaves 1 and stops the process, which makes the fuzzer
    // keep the input.
    if (system.out != 0) __builtin_trap();
    return 0;
}
