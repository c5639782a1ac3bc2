// Offers arbitrary bytes as the parameter file of every one of the character manager's 82 slots,
// as the loader hands a file over (the file object checks the image and keeps a copy), then asks
// every accessor for the ids the file names and for the edges of the id ranges, the behaviour
// kinds and row indices around the row count. Every row found must lie inside the bytes its slot
// holds, with the bytes its table's readers take; the data version is read inside the header;
// nothing reads outside the image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrParamFileFuzzDetail {

// The manager and the resource manager its files come from, kept for the whole run.
struct World {
    World() {
        AppLog::SetEnabled(false);
        GameCallLog::SetEnabled(false);
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        manager.SetResourceManager(&resources);
        manager.Initialize();
        manager.LoadParams();
        for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot)
            if (manager.GetParamFile(slot) == nullptr) std::abort();
    }
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    CharacterManager manager{ZKKR::GetFallbackHeap()};
};

World& GetWorld() {
    static World* world = new World();
    return *world;
}

// Aborts unless the row lies inside the slot's bytes with the readers' bytes after it.
void Check(const CharacterManager& manager, ChrParamSlot slot, const void* row) {
    if (row == nullptr) return;
    const ParamFileResourceObject* file = manager.GetParamFile(static_cast<zk_int32>(slot));
    if (file == nullptr || file->GetMemory().GetData() == nullptr) std::abort();
    const auto* begin = static_cast<const std::uint8_t*>(file->GetMemory().GetData());
    const auto* at = static_cast<const std::uint8_t*>(row);
    const zk_size_t size = file->GetMemory().GetSize();
    if (at < begin || at >= begin + size) std::abort();
    if (static_cast<zk_size_t>(at - begin) + GetChrParamRequiredRowSize(slot) > size) std::abort();
}

}  // namespace ChrParamFileFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = ChrParamFileFuzzDetail;
    if (size > (1u << 20)) return 0;
    CharacterManager& manager = detail::GetWorld().manager;
    std::vector<std::uint8_t> image(data, data + size);
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot)
        manager.GetParamFile(slot)->OnFileRead(image.data(), static_cast<zk_uint32>(image.size()));
    // The file keeps its own copy: the input may go.
    image.assign(image.size(), 0xA5);

    std::vector<zk_int32> ids = {0,       1,        999,       1000, 99999,      100000,         999999,
                                 1000000, 99999999, 100000000, -1,   0x7FFFFFFF, -0x7FFFFFFF - 1};
    const ParamFileResourceObject* file = manager.GetParamFile(0);
    const ParamTable table(file->GetMemory().GetData(), file->GetMemory().GetSize());
    const zk_int32 rows = table.GetRowCount();
    for (zk_int32 i = 0; i < rows && i < 16; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
    }

    for (zk_int32 id : ids) {
        for (const auto& accessor : ChrParamTableTestSupport::ByIdAccessors())
            detail::Check(manager, accessor.slot, (manager.*accessor.get)(id));
        const zk_uint32 value = static_cast<zk_uint32>(id);
        detail::Check(manager, value <= 999 ? ChrParamSlot::ChrParam : ChrParamSlot::EnemyParam,
                      manager.GetChrParam(id));
        detail::Check(manager, value <= 999 ? ChrParamSlot::ChrCommonParam : ChrParamSlot::EnemyCommonParam,
                      manager.GetChrCommonParam(id));
        detail::Check(manager, value <= 999 ? ChrParamSlot::ChrMoveParam : ChrParamSlot::EnemyMoveParam,
                      manager.GetChrMoveParam(id));
        detail::Check(
            manager, value <= 99999 ? ChrParamSlot::ChrEquipWeaponParam : ChrParamSlot::EnemyEquipWeaponParam,
            manager.GetChrEquipWeaponParam(id));
        const ChrParamSlot behaviour[] = {ChrParamSlot::EnemyBehaviorParam,
                                          ChrParamSlot::EnemyBehaviorSecondParam,
                                          ChrParamSlot::EnemyBehaviorThirdParam};
        for (zk_int32 kind = 0; kind < 3; ++kind)
            detail::Check(manager, behaviour[kind], manager.GetEnemyBehaviorParam(kind, id));
        if (manager.GetEnemyBehaviorParam(3, id) != nullptr) std::abort();
    }
    for (const auto& accessor : ChrParamTableTestSupport::FirstRowAccessors())
        detail::Check(manager, accessor.slot, (manager.*accessor.get)());
    for (zk_int32 index : {-0x7FFFFFFF - 1, -1, 0, 1, rows - 1, rows, rows + 1, 0xFFFF, 0x7FFFFFFF})
        detail::Check(manager, ChrParamSlot::PlayerLevelUpVyresParam,
                      manager.GetPlayerLevelUpVyresParam(index));
    const zk_int32 version = manager.GetParamDataVersion(35);
    if (version < -1 || version > 0xFFFF) std::abort();
    return 0;
}
