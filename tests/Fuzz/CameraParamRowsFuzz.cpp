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
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace CameraParamRowsFuzzDetail {

// The camera manager and its nine tables' resources, made once for the run: making the resources
// (and naming their categories) is the set-up, not the input. Between offers every table holds no
// bytes, which is all the manager reads of a table, so each offer meets the tables a new manager
// would have.
struct World {
    World() : resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()), cameras(ZKKR::GetFallbackHeap()) {
        cameras.LoadParams(&resources);
        for (zk_int32 index = 0; index < CameraManager::kTableCount; ++index) {
            ZKTX::ZKWString path;
            GameDataPath::CameraParam(index, path);
            tables[index] = resources.GetParamFileResourceObject(path.c_str(), nullptr, 0);
            if (tables[index] == nullptr) __builtin_trap();
        }
    }
    AppResourceManager resources;
    CameraManager cameras;
    ParamFileResourceObject* tables[CameraManager::kTableCount] = {};
};

World& Shared() {
    static World* world = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        return new World();
    }();
    return *world;
}

}  // namespace CameraParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CameraParamRowsFuzzDetail::World& world = CameraParamRowsFuzzDetail::Shared();
    CameraManager& cameras = world.cameras;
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
        ParamFileResourceObject* table = world.tables[index];
        const ResourceLoadState before = table->GetLoadState();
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
        // Back to no bytes, as the next offer (and the next input) must find it.
        table->ReleaseData();
        table->SetLoadState(before);
    }
    return 0;
}
