// Offers arbitrary bytes as the "CameraActionParam" table and looks up every id its index names
// (and a few it may not), reading each row found as the action and default cameras do. A row that
// owns fewer bytes than the cameras read counts as absent; nothing reads outside the image.
#include <cstdint>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Camera/ActionCameraOperator.h"
#include "Title/Source/Game/Camera/CameraManagerStandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so reading past it is caught.
    const std::vector<std::uint8_t> image(data, data + size);
    const ParamTable table(image.empty() ? nullptr : image.data(), image.size());
    CameraManagerStandIn cameras;
    cameras.SetActionParamTable(table);
    std::vector<zk_int32> ids = {0, 10, -1, 0x7FFFFFFF};
    const zk_int32 rows = table.GetRowCount();
    for (zk_int32 i = 0; i < rows && i < 4096; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
    }
    volatile zk_float32 sink = 0.0f;
    for (zk_int32 id : ids) {
        const void* found = cameras.FindActionParam(id);
        if (found == nullptr) continue;
        if (table.GetRowBytes(found) < CameraActionParamRow::kSize) __builtin_trap();
        const CameraActionParamRow read = CameraActionParamRow::Read(found);
        sink = sink + read.fieldOfView + read.camera.z + read.target.x + static_cast<zk_float32>(read.anchor);
    }
    cameras.SetActionParamTable(ParamTable());
    return 0;
}
