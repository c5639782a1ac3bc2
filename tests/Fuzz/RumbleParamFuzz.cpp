// Reads arbitrary bytes as "param:/CameraNoiseParam.param" (first byte even) or
// "param:/PadRumbleParam.param" (odd) and starts vibrations of every row id the table holds (and a
// few it may not) at a few places and durations, then runs frames: a table whose rows are shorter
// than the fields read starts nothing, every start that succeeds names a row of a table that
// passed the row-size check, every row of such a table starts while a slot is free, the sums stay
// finite (the pad's within 0..1), nothing reads past the end and every frame ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        AppLog::SetEnabled(false);
        return true;
    }();
    (void)registered;
    const bool camera = (data[0] & 1) == 0;
    const zk_size_t rowSize = camera ? RumbleManager::kCameraNoiseRowSize : RumbleManager::kPadRumbleRowSize;
    std::vector<std::uint8_t> image(data + 1, data + size);

    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    AppResourceManager resources(heap, heap);
    RumbleManager rumble(heap);
    if (!rumble.Setup(&resources)) std::abort();
    ParamFileResourceObject* table = resources.GetParamFileResourceObject(
        camera ? RumbleManager::kCameraNoisePath : RumbleManager::kPadRumblePath, nullptr, 0);
    if (table == nullptr) std::abort();
    const bool read = table->OnFileRead(image.data(), static_cast<zk_uint32>(image.size()));
    if (read) table->SetLoadState(kResourceLoadLoaded);
    const Memory& bytes = table->GetMemory();
    const bool rowsFit = read && ParamTable::CheckRowSize(bytes.GetData(), bytes.GetSize(), rowSize);

    std::vector<zk_uint32> ids = {0u, 1u, 2u, 3u, 0xFFFFFFFFu};
    if (read) {
        const ParamTable rows(bytes.GetData(), bytes.GetSize());
        for (zk_int32 i = 0; i < rows.GetRowCount() && i < 32; ++i) {
            const ParamRowView row = rows.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(row.id);
        }
    }
    const zk_float32 durations[] = {0.5f, -1.0f, 0.0f};
    const Vector4 near{1.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 started = 0;
    for (zk_uint32 id : ids) {
        for (zk_float32 duration : durations) {
            const zk_uint8 flags = static_cast<zk_uint8>(started % 3 == 0 ? 1 : (started % 3 == 1 ? 4 : 2));
            const zk_uint32 handle =
                camera ? rumble.StartCameraNoise(static_cast<zk_int32>(id), duration, near, 0.5f, 3.0f, flags)
                       : rumble.StartPadRumble(static_cast<zk_int32>(id), duration, near, 0.5f, 3.0f, flags);
            const bool hasRow =
                rowsFit && ParamTable(bytes.GetData(), bytes.GetSize()).FindRow(id) != nullptr;
            // A row of an accepted table always starts while a slot is free.
            if (handle == 0) {
                if (hasRow && started < RumbleManager::kSlotCount) std::abort();
                continue;
            }
            if (!hasRow) std::abort();
            ++started;
        }
    }
    const Vector4 listener{0.0f, 0.0f, 0.0f, 1.0f};
    for (int frame = 0; frame < 4; ++frame) {
        GameFrameRecord record;
        record.frameTime = 0.25f;
        rumble.Update(record);
        Vector4 offset;
        rumble.GetCameraNoise(&offset, listener, 0xFF);
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) std::abort();
        zk_float32 a = 0.0f, b = 0.0f;
        rumble.GetPadRumble(&a, &b, listener, 0xFF);
        if (!(a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f)) std::abort();
    }
    return 0;
}
