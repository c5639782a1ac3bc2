// Builds an event task area from an arbitrary task table image, then runs frames under every
// blocking, kindlings and condition packets of any task index over it. A table the build refuses
// leaves no task; a built area has one task per row, in row order, each in one of the seven states,
// and the search by id answers only tasks of that id (an index out of order may hide one).
//
// Input: a control byte (frame count and packet count), then the table image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"

namespace EventTaskTableFuzzDetail {

void Run(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    const std::uint8_t control = data[0];
    // A copy sized exactly, so a read past the image is a read past the allocation.
    const std::vector<std::uint8_t> image(data + 1, data + size);
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.empty() ? nullptr : image.data(), image.size());
    EventTaskAreaCtrl area(ZKKR::GetDefaultHeap(), 0x0A020000, resources);
    area.SetMapIndex(control % 42);
    if (!area.Build()) {
        if (area.GetTaskCount() != 0) std::abort();
        return;
    }
    if (area.GetTaskCount() != resources.table.GetRowCount()) std::abort();
    for (std::int32_t frame = 0; frame < (control & 7); ++frame) {
        EventTaskAreaCtrl::Blocking blocking;
        blocking.blocked = (frame & 1) != 0;
        blocking.cutScene = (frame & 2) != 0;
        area.Update(1.0f / 30.0f, blocking);
        if ((frame & 3) == 3) area.OnBonfireUsed(frame);
    }
    std::uint8_t payload[EventConditionHolder::kPayloadSize] = {};
    for (std::int32_t i = 0; i < (control >> 3); ++i) {
        for (std::size_t b = 0; b < sizeof(payload); ++b)
            payload[b] = image.empty() ? 0 : image[(i * 12 + b) % image.size()];
        area.OnConditionPacket(static_cast<std::uint8_t>(68 + i % 3), payload, sizeof(payload));
    }
    for (std::int32_t i = 0; i < area.GetTaskCount(); ++i) {
        EventTaskCtrl* task = area.GetTask(i);
        if (task == nullptr || task->GetIndex() != static_cast<zk_uint8>(i)) std::abort();
        if (task->GetState() > EventTaskCtrl::kStateRestartRequested) std::abort();
        // An index out of order may hide a task from the search, never give another id's.
        const EventTaskCtrl* found = area.FindTask(task->GetTaskId());
        if (found != nullptr && found->GetTaskId() != task->GetTaskId()) std::abort();
    }
    area.StopAll();
}

}  // namespace EventTaskTableFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EventTaskTableFuzzDetail::Run(data, size);
    return 0;
}
