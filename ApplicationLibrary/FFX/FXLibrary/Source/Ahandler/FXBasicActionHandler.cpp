#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

#include <array>
#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionPlaceholdersStandIn.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXBasicActionHandlerDetail {

// Ids the basic handler leaves to the other handlers (19 and 60 still count as spawn and entity
// actions; 119 marks a definition's root list).
constexpr bool IsEmptyId(zk_uint32 id) {
    constexpr zk_uint32 kEmpty[] = {0,  2,  19, 37, 38, 39, 42, 44, 47, 50, 53, 57, 60,
                                    62, 64, 65, 72, 73, 74, 76, 77, 78, 89, 90, 91, 97};
    for (zk_uint32 e : kEmpty)
        if (e == id) return true;
    return id >= 119;
}

using Table = std::array<FXActionHandlerFunc, kBasicActionCount>;

template <std::size_t... I>
constexpr Table MakeTable(std::index_sequence<I...>) {
    Table t{(IsEmptyId(I) ? nullptr : &PlaceholderAction<static_cast<zk_uint32>(I)>)...};
    for (zk_uint32 id : {17u, 67u, 68u, 115u}) t[id] = &FXBasicActions::NoOperation;
    return t;
}

constinit Table table = MakeTable(std::make_index_sequence<kBasicActionCount>{});
FXFallbackActionFunc fallback = nullptr;

}  // namespace FXBasicActionHandlerDetail

FXBasicActionHandler::FXBasicActionHandler(FXManager* manager, FXAdapter* adapter)
    : FXActionHandler(manager, adapter) {
    auto* standBy = new FXFloatSequenceParamReal();
    if (standBy != nullptr && standBy->SetKeyCount(1, manager != nullptr ? manager->GetAllocator() : nullptr))
        standBy->SetKey(0, 0.0f, 0.0f);
    m_standBy = standBy;
}

FXBasicActionHandler::~FXBasicActionHandler() { delete m_standBy; }

bool FXBasicActionHandler::HandleAction(const zk_uint32* actionId, FXEffectInstance* instance, FXParamList* params) {
    const zk_uint32 id = *actionId;
    if (id >= kBasicActionCount) return false;
    const FXActionHandlerFunc fn = FXBasicActionHandlerDetail::table[id];
    if (fn == nullptr) return false;
    fn(this, instance, params, nullptr);
    return true;
}

bool FXBasicActionHandler::ExecuteAction(zk_uint32 actionId, FXEffectInstance* instance, FXParamList* params,
                                         void* run) {
    if (actionId < kBasicActionCount) {
        if (const FXActionHandlerFunc fn = FXBasicActionHandlerDetail::table[actionId]) {
            fn(this, instance, params, run);
            return true;
        }
    }
    const FXFallbackActionFunc hook = FXBasicActionHandlerDetail::fallback;
    return hook != nullptr && hook(this, actionId, instance, params, run);
}

FXEffectInstance* FXBasicActionHandler::CreateChild(FXEffectInstance* parent, zk_uint32 key, FXParamList* params,
                                                    zk_int32 extra) {
    if (key == 0 || GetManager() == nullptr) return nullptr;
    return GetManager()->CreateInstance(static_cast<zk_int32>(key), params, nullptr, static_cast<zk_uint32>(extra),
                                        parent, false, 0, 0, true, true, true, nullptr, nullptr);
}

void SetBasicActionHandler(zk_uint32 actionId, FXActionHandlerFunc fn) {
    if (actionId >= kBasicActionCount)
        ZK_PANIC("SetBasicActionHandler: action id %u is outside the table of %u entries", actionId, kBasicActionCount);
    FXBasicActionHandlerDetail::table[actionId] = fn;
}

FXActionHandlerFunc GetBasicActionHandler(zk_uint32 actionId) {
    return actionId < kBasicActionCount ? FXBasicActionHandlerDetail::table[actionId] : nullptr;
}

void SetFallbackActionHandler(FXFallbackActionFunc fn) { FXBasicActionHandlerDetail::fallback = fn; }

FXFallbackActionFunc GetFallbackActionHandler() { return FXBasicActionHandlerDetail::fallback; }

}  // namespace FFX
