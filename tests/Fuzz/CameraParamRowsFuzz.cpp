// Offers arbitrary bytes as each of the camera manager's nine tables in turn and looks up, through
// the manager, every id the index names (and a few it may not), reading each "CameraActionParam"
// row found as the action and default cameras do. A table the resource refuses is not loaded; an
// action row that owns fewer bytes than the cameras read counts as absent; nothing reads outside
// the image.
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Camera/ActionCameraOperator.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace CameraParamRowsFuzzDetail {
bool Registered() {
    static const bool registered = (ZKRF::RegisterReflectionModule(), RegisterFrameworkResourceModule(), true);
    return registered;
}
}  // namespace CameraParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20) || !CameraParamRowsFuzzDetail::Registered()) return 0;
    // A copy of exactly the input's size, so reading past it is caught.
    std::vector<std::uint8_t> image(data, data + size);
    const ParamTable view(image.empty() ? nullptr : image.data(), image.size());
    std::vector<zk_int32> ids = {0, 10, -1, 0x7FFFFFFF};
    const zk_int32 rows = view.GetRowCount();
    for (zk_int32 i = 0; i < rows && i < 4096; ++i) {
        const ParamRowView row = view.GetRow(i);
        if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
    }
    volatile zk_float32 sink = 0.0f;
    for (zk_int32 index = 0; index < CameraManager::kTableCount; ++index) {
        AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        CameraManager cameras(ZKKR::GetFallbackHeap());
        cameras.LoadParams(&resources);
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(index, path);
        ParamFileResourceObject* table = resources.GetParamFileResourceObject(path.c_str(), nullptr, 0);
        if (table == nullptr) __builtin_trap();
        if (!image.empty() && table->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())))
            table->SetLoadState(kResourceLoadLoaded);
        const ParamTable held = cameras.GetParamTable(index);
        for (zk_int32 id : ids) {
            const void* found[] = {cameras.FindNormalParam(id),   cameras.FindSubjectiveParam(id),
                                   cameras.FindActionParam(id),   cameras.FindExFollowParam(id),
                                   cameras.FindMenuParam(id),     cameras.FindGrapplerParam(id),
                                   cameras.FindEventParam(id),    cameras.FindExFollowImpactParam(id)};
            for (const void* row : found) {
                if (row == nullptr) continue;
                if (held.BytesFrom(row) == 0) __builtin_trap();
                sink = sink + static_cast<zk_float32>(*static_cast<const zk_uint8*>(row));
            }
            if (const void* action = found[2]) {
                if (held.GetRowBytes(action) < CameraActionParamRow::kSize) __builtin_trap();
                const CameraActionParamRow read = CameraActionParamRow::Read(action);
                sink = sink + read.fieldOfView + read.camera.z + read.target.x + static_cast<zk_float32>(read.anchor);
            }
        }
        cameras.ReleaseParams();
    }
    return 0;
}
