// Hands arbitrary bytes to a key guide as its KeyGuideParam row (any length: short rows are
// refused), then asks the region's inside test and facing limits at positions and facings taken
// from the bytes after the row, and offers the row's prompt to a manager under the action id of
// byte 28. A refused row leaves the guide reset; every answer of the manager stays in its slots.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"

namespace KeyGuideParamRowFuzzDetail {
zk_float32 FloatAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
    zk_float32 value = 0.0f;
    if (at + 4 <= size) std::memcpy(&value, data + at, 4);
    return value;
}
}  // namespace KeyGuideParamRowFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using KeyGuideParamRowFuzzDetail::FloatAt;
    EventKeyGuideCtrl guide;
    EventKeyGuideRequest request;
    request.actionId = size > 28 ? static_cast<zk_int8>(data[28]) : 0;
    KeyGuideOptions::SetDefault(&request.options);
    const bool taken = guide.SetupRow(data, size, request);
    if (taken != (size >= EventKeyGuideRow::kSize)) std::abort();
    if (!taken) {
        if (guide.GetRow() != nullptr || guide.GetActionId() != -1) std::abort();
        return 0;
    }
    for (std::size_t at = 29; at + 24 <= size && at < 29 + 24 * 8; at += 24) {
        const Vector4 position{FloatAt(data, size, at), FloatAt(data, size, at + 4), FloatAt(data, size, at + 8), 1.0f};
        const Vector4 facing{FloatAt(data, size, at + 12), FloatAt(data, size, at + 16), FloatAt(data, size, at + 20),
                             0.0f};
        const bool inside = guide.IsInside(position);
        if (inside && guide.GetRow()->shapeType > 3) std::abort();
        (void)guide.PassesFacing(position, facing);
    }
    EventKeyGuideManager manager;
    EventKeyGuideManager::PromptRequest prompt;
    prompt.kind = guide.GetActionId();
    prompt.textId = guide.GetRow()->textId;
    prompt.ignoreBusy = guide.GetRow()->ignoreBusy != 0 ? 1 : 0;
    const zk_uint32 handle = manager.AddPrompt(prompt);
    if ((handle != 0) != (prompt.kind >= 0 && prompt.kind < EventKeyGuideManager::kKindCount)) std::abort();
    if (handle != 0 && (manager.FindPrompt(handle) == nullptr || manager.GetCurrentHandle() != handle)) std::abort();
    manager.RemovePrompt(handle);
    if (manager.GetOrderCount() != 0) std::abort();
    return 0;
}
