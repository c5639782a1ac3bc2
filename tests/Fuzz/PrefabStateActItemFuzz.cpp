// Hands arbitrary bytes to the state-act action maker as one prefab action item, with arbitrary
// parameter rows of the object, then runs the action made on a recording object: no item, row or
// record is ever read outside its bytes. Input: category (byte 0, 5000 + value % 17), GD row size
// (byte 1, at most 80) and instance row size (byte 2, at most 40), the two rows, then the item's
// data. Each part is copied into a block of its own size, so a read past it is caught.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Game/StateAct/StateActActionTestSupport.h"
#include "Title/Source/Game/StateAct/PrefabStateActActionMaker.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActActionContext.h"
#include "Title/Source/Game/World/AppLog.h"

namespace PrefabStateActItemFuzz {

std::unique_ptr<zk_uint8[]> Copy(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<zk_uint8[]> out(new zk_uint8[size == 0 ? 1 : size]);
    if (size != 0) std::memcpy(out.get(), data, size);
    return out;
}

}  // namespace PrefabStateActItemFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PrefabStateActItemFuzz;
    if (size < 3) return 0;
    AppLog::SetEnabled(false);
    const zk_uint32 category = 5000u + data[0] % 17u;
    std::size_t gdSize = data[1] % 81u;
    std::size_t instanceSize = data[2] % 41u;
    std::size_t at = 3;
    gdSize = gdSize < size - at ? gdSize : size - at;
    std::unique_ptr<zk_uint8[]> gd = Copy(data + at, gdSize);
    at += gdSize;
    instanceSize = instanceSize < size - at ? instanceSize : size - at;
    std::unique_ptr<zk_uint8[]> instance = Copy(data + at, instanceSize);
    at += instanceSize;
    const std::size_t itemSize = size - at;
    std::unique_ptr<zk_uint8[]> item = Copy(data + at, itemSize);

    PrefabStateActObjectRows rows;
    rows.gdRow = gdSize != 0 ? gd.get() : nullptr;
    rows.gdRowSize = gdSize;
    rows.instanceRow = instanceSize != 0 ? instance.get() : nullptr;
    rows.instanceRowSize = instanceSize;
    StateActActionMaker maker(ZKKR::GetDefaultHeap());
    PrefabStateActActionMaker handler(&maker, rows);
    PrefabLib::PfPrefabData view;
    view.bytes = itemSize != 0 ? item.get() : nullptr;
    view.size = static_cast<zk_uint32>(itemSize);
    handler.AppendItem(category, view);
    handler.AppendItem(category, view);

    StateActAction* action = maker.Take();
    if (action != nullptr) {
        StateActActionTestSupport::RecordingEntity entity;
        StateActActionContext context(ZKKR::GetDefaultHeap(), &entity);
        context.Start(*action, action, nullptr);
        for (int i = 0; i < 3; ++i) context.Update(0.25f);
        context.Abort();
        context.Update(0.25f);
        context.Resume(*action);
        action->End(entity, nullptr);
        ZKKR::DeleteObject(action, ZKKR::GetDefaultHeap());
    }
    return 0;
}
