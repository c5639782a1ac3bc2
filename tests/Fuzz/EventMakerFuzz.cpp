// Loads arbitrary bytes as an event-maker file, copied and in place. Both loads agree; a refused
// load leaves no header and every query null. For an accepted file every event, each event's
// instructions and the arguments their words name are looked up (and their bytes read), through
// the holder and through references; every address handed out lies inside the file.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/EventMakerEvd.h"

namespace EventMakerFuzz {

volatile zk_uint8 g_sink;

// Reads size bytes at p, which must lie inside the loaded file.
void Touch(const EventMakerEvd& evd, const zk_uint8* p, zk_uint32 size) {
    if (p < evd.GetHeader() || p + size > evd.GetHeader() + evd.GetSize()) std::abort();
    for (zk_uint32 i = 0; i < size; ++i) g_sink = p[i];
}

// An argument may start at the file's end (an empty area there); its first byte is read otherwise.
void TouchArgument(const EventMakerEvd& evd, const zk_uint8* p) {
    if (p == nullptr) return;
    Touch(evd, p, p == evd.GetHeader() + evd.GetSize() ? 0 : 1);
}

void Explore(EventMakerRes& res) {
    const EventMakerEvd& evd = res.GetEvd();
    const auto count = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(evd.GetHeader() + 16));
    // Events and instructions up to a budget, so a file of many long events still ends quickly
    // (each FindEvent is a scan).
    zk_uint32 budget = 4096;
    for (zk_int32 i = 0; i < count && i < 1024; ++i) {
        const zk_uint8* listed = evd.GetSection(1) + static_cast<std::size_t>(i) * EventMakerEvd::kEventSize;
        const auto id = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(listed));
        const zk_uint8* event = evd.FindEvent(id);
        if (event == nullptr || event > listed) std::abort();
        Touch(evd, event, EventMakerEvd::kEventSize);
        const EventMakerEventRef ref = EventMakerEventRef::Make(&res, id);
        if (ref.IsEmpty() || ref.address != event) std::abort();
        const zk_uint32 instructions = ZKUT::LoadLittleEndian32(listed + 4);
        for (zk_uint32 k = 0; k <= instructions && budget > 0; ++k, --budget) {
            const zk_uint8* instruction = evd.GetInstruction(listed, k);
            if (k == instructions) {
                if (instruction != nullptr) std::abort();
                break;
            }
            if (instruction == nullptr) std::abort();
            Touch(evd, instruction, EventMakerEvd::kInstructionSize);
            if (ref.GetInstructionRef(k).address != evd.GetInstruction(event, k)) std::abort();
            for (int w = 0; w < 6; ++w) {
                TouchArgument(evd, evd.GetArgument(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(instruction + 4 * w))));
            }
        }
    }
    for (zk_int32 offset : {0, 1, -1, -2, 0x7FFFFFFF, static_cast<zk_int32>(0x80000000u), static_cast<zk_int32>(evd.GetSize())}) {
        TouchArgument(evd, evd.GetArgument(offset));
    }
    if (evd.FindEvent(0x13572468) != nullptr) Touch(evd, evd.FindEvent(0x13572468), EventMakerEvd::kEventSize);
}

}  // namespace EventMakerFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    EventMakerRes copied(GetSystemHeapAllocator());
    EventMakerRes inPlace(GetSystemHeapAllocator());
    const bool copiedOk = copied.Load(data, static_cast<zk_uint32>(size), true);
    const bool inPlaceOk = inPlace.Load(data, static_cast<zk_uint32>(size), false);
    if (copiedOk != inPlaceOk) std::abort();
    if (!inPlaceOk) {
        const EventMakerEvd& evd = inPlace.GetEvd();
        if (inPlace.GetData() != nullptr || evd.GetSize() != 0 || evd.FindEvent(0) != nullptr || evd.GetArgument(0) != nullptr)
            std::abort();
        return 0;
    }
    if (inPlace.GetData() != data) std::abort();
    EventMakerFuzz::Explore(inPlace);
    EventMakerFuzz::Explore(copied);
    copied.Free();
    if (copied.GetData() != nullptr || copied.GetEvd().FindEvent(0) != nullptr) std::abort();
    return 0;
}
