// Offers arbitrary bytes as one of the four network parameter tables (byte 0 chooses which, the
// rest is the table's image, as the regulation could bring it): a table the resource refuses is
// not usable; an accepted one is read through every reader of the container and of the multiplay
// penalty, for the map ids and notices the table names and a few it may not. Every row handed out
// must lie inside the image with the bytes it claims to own.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetParamRowsFuzzDetail {

struct World {
    AppResourceManager* resources = nullptr;
    NetParamContainer* params = nullptr;
    NetManagerRegistry* registry = nullptr;
};

World& Get() {
    static World world = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        World w;
        w.resources = new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        w.params = new NetParamContainer();
        w.params->Load(w.resources);
        w.registry = new NetManagerRegistry();
        w.registry->params = w.params;
        SetNetManagerRegistry(w.registry);
        return w;
    }();
    return world;
}

// Aborts unless the row is empty or lies inside the table's bytes.
void CheckRow(const NetParamRow& row, const ParamFileResourceObject* file) {
    if (row.IsEmpty()) return;
    if (file == nullptr) std::abort();
    const auto* first = static_cast<const std::uint8_t*>(file->GetMemory().GetData());
    const std::size_t bytes = file->GetMemory().GetSize();
    if (row.data < first || row.size > bytes || static_cast<std::size_t>(row.data - first) > bytes - row.size)
        std::abort();
}

}  // namespace NetParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetParamRowsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    World& world = Get();
    const auto table = static_cast<NetParamContainer::Table>(data[0] % NetParamContainer::kTableCount);
    ParamFileResourceObject* file =
        world.resources->GetParamFileResourceObject(NetParamContainer::GetTablePath(table), nullptr, 0);
    if (file == nullptr) std::abort();
    std::vector<std::uint8_t> image(data + 1, data + size);
    const bool accepted = file->OnFileRead(image.data(), static_cast<zk_uint32>(image.size()));
    file->SetLoadState(accepted ? kResourceLoadLoaded : kResourceLoadFailed);
    const NetParamContainer& params = *world.params;
    if (!accepted && params.IsTableUsable(table)) std::abort();

    // The ids the table names, and some it may not.
    std::vector<zk_uint32> ids = {0, 1, 47, 0xFFFFFFFFu};
    const ParamTable view = accepted ? ParamTable(file->GetMemory().GetData(), file->GetMemory().GetSize()) : ParamTable();
    for (zk_int32 i = 0; i < view.GetRowCount() && i < 64; ++i) ids.push_back(view.GetRow(i).id);

    CheckRow(params.GetCurrentParam(), params.GetResource(NetParamContainer::kNetworkParam));
    for (zk_uint32 id : ids) {
        CheckRow(params.GetAreaParam(NetParamContainer::MapIdOfAreaRow(id)), params.GetResource(NetParamContainer::kNetworkAreaParam));
        CheckRow(params.GetAreaParam(id), params.GetResource(NetParamContainer::kNetworkAreaParam));
        (void)params.GetMessageRow(id);
    }
    (void)params.GetParamRecord();
    std::vector<zk_uint32> maps;
    params.ListAreaMapIds(maps);
    if (maps.size() > view.GetRowCount()) std::abort();
    (void)NetParamContainer::ReadHostJoinTimeout(&params);
    (void)NetParamContainer::ReadHostSetupWait(&params);
    (void)NetParamContainer::ReadGuestMessageTime(&params);
    (void)NetParamContainer::ReadMemberWait(&params);
    zk_uint8 block[NetParamContainer::kPenaltyBlockSize];
    NetParamContainer::ReadPenaltyBlock(&params, block);
    for (zk_int32 type = -1; type <= 20; ++type) {
        zk_float32 multiplier = 0.0f;
        (void)NetParamContainer::ReadTimeMultiplier(&params, type, &multiplier);
    }

    // The penalty over whatever parameters the table gives.
    MultiPlayPenaltyCtrl penalty;
    NetSvrOnlineSaveRecord record;
    ClearNetSvrOnlineSaveRecord(record);
    for (int step = 0; step < 4; ++step) {
        penalty.Arm();
        penalty.ApplyDropOut();
        penalty.Arm();
        penalty.Update(0.5f);
        for (zk_int32 type = -1; type <= 22; ++type) (void)penalty.GetAllowance(type, (step & 1) != 0, (step & 2) != 0);
    }
    penalty.Save(record);
    penalty.Load(record);
    // The next input starts without this table.
    file->DoUnload();
    file->SetLoadState(kResourceLoadNone);
    return 0;
}
