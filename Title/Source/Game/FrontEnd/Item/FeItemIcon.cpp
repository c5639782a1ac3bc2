/*
 * Shows an item in a menu slot by driving the slot's layout components. SetItemSlot chooses by
 * item type which parts are visible and has SetItemIcon look up the picture. Nothing here waits
 * for a texture: a result of 0 from SetItemSlot means the icon is still loading, and another call
 * is needed to set it.
 */
#include "Title/Source/Game/FrontEnd/Item/FeItemIcon.h"

#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeItemIconDetail {

constexpr zk_int32 kIconKind = 6;
// The icon an owner-kind-2 item shows at condition 0.
constexpr zk_int32 kSpentIcon = 60156000;
constexpr zk_int32 kConditionProperty = 60;
constexpr zk_int32 kDisplayIconProperty = 69;
constexpr zk_int32 kDurabilityProperty = 77;
constexpr zk_int32 kAmountProperty = 80;
constexpr zk_int32 kItemTypeProperty = 85;
constexpr zk_uint32 kAmountOptions = 0x0F;
constexpr zk_int32 kAmountLength = 4;

void Hide(FeComponentBase* component, bool hidden) {
    if (component != nullptr) component->SetHidden(hidden);
}

void SetGauge(FeComponentBase* gauge, zk_float32 frame) {
    if (gauge != nullptr) gauge->SetFrame(frame, true);
}

}  // namespace FeItemIconDetail

zk_int32 SetItemIcon(FeComponentBase* icon, const FeItemReference& item, zk_uint32 childIndex) {
    using namespace FeItemIconDetail;
    if (!item.IsValid() || icon == nullptr) return FeIconTexManager::kLookupNone;
    icon->SetHidden(false);
    FeIconKey key{kIconKind, item.GetIconId()};
    // The id is replaced before the look-up, so the spent icon loads and reports its state like
    // any other.
    if (item.IsOwnerKind(2) && item.GetValueU(kConditionProperty) == 0) key.id = kSpentIcon;
    const FeIconTexManager* icons = FeIconTexManager::Get();
    if (icons == nullptr) return 0;
    Texture* texture = nullptr;
    const zk_int32 result = icons->Lookup(key, texture);
    // While the texture is loading the component is already visible, with whatever texture it had
    // before.
    if (result == FeIconTexManager::kLookupLoaded) icon->SetReplacementTextureObjectOnChild(texture, 0, childIndex);
    return result;
}

zk_int32 SetItemSlot(const FeItemReference& item, const FeItemSlotComponents& slot, zk_uint32 childIndex) {
    using namespace FeItemIconDetail;
    if (!item.IsValid() || item.GetValueU(kDisplayIconProperty) == 0) {
        for (FeComponentBase* component :
             {slot.icon, slot.zeroConditionMark, slot.gauge, slot.amountText, slot.stateMark})
            Hide(component, true);
        // Answers 1 because a hidden slot has nothing left to load.
        return 1;
    }
    zk_int32 result = 1;
    // Loading only changes the answer; the gauge, amount and marks below are still set, so they
    // are right before the icon arrives.
    if (slot.icon != nullptr && SetItemIcon(slot.icon, item, childIndex) == FeIconTexManager::kLookupLoading)
        result = 0;
    const zk_uint32 type = item.GetValueU(kItemTypeProperty);
    if (type <= 5 || type == 7) {
        Hide(slot.amountText, true);
        Hide(slot.gauge, false);
        const bool zero = item.IsConditionZero();
        Hide(slot.zeroConditionMark, !zero);
        // Frame 10 is the empty end of the gauge, kept when the condition is zero.
        zk_float32 frame = 10.0f;
        if (!zero) {
            // A value of 255 gives frame 1, and 51 gives 0.2 and so frame 8.2. The clamp catches
            // values above 255: 510 would give -8 and becomes 1.
            const zk_float32 condition = static_cast<zk_float32>(item.GetValueU(kDurabilityProperty)) / 255.0f;
            frame = 1.0f + 9.0f * (1.0f - condition);
            frame = frame < 1.0f ? 1.0f : (frame > 10.0f ? 10.0f : frame);
        }
        SetGauge(slot.gauge, frame);
    } else if (type == 6 || type == 8) {
        Hide(slot.zeroConditionMark, true);
        Hide(slot.gauge, true);
        if (slot.amountText != nullptr) {
            zk_wchar buffer[kAmountLength] = {};
            const FeItemValueText amount =
                item.Resolve().FormatValue(buffer, kAmountLength, 0, false, kAmountProperty, kAmountOptions);
            slot.amountText->SetTextCopy(amount.text.c_str(), kAmountLength);
            slot.amountText->SetHidden(false);
        }
    } else {
        Hide(slot.zeroConditionMark, true);
        Hide(slot.gauge, true);
        Hide(slot.amountText, true);
    }
    // Runs after the type branches because the state mark applies to every type.
    Hide(slot.stateMark, !item.HasStateMark());
    return result;
}
