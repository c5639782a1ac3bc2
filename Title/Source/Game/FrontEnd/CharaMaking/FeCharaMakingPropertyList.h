// One property list of character making: the values a property can take (class, gift, sex and
// the appearance choices), their labels, icons and help texts, and the dialog that offers them.
// Moving to an entry and deciding it sets and applies the property at once; cancelling the list
// puts back what the command list held when the list opened. Main thread only; Build is
// O(entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

struct FeCharaMakingListEntry {
    zk_int32 label = 0;  // 0: the placeholder text; the icon carries the choice
    zk_int32 value = 0;
    FeTextId help;       // blank: the command keeps the dialog's help
};

struct FeCharaMakingPropertyList {
    static constexpr zk_int32 kEntryCapacity = 16;
    static constexpr zk_int32 kIconKind = 17;
    // The icon base whose entries step by 10000.
    static constexpr zk_int32 kSteppedIconBase = 2000;

    zk_int32 textCategory = 3;
    FeCharaMakingCmdList* cmdList = nullptr;
    FeCharaMakingCmdList::PROPERTY_ID property = FeCharaMakingCmdList::kClass;
    FeCharaMakingListEntry entries[kEntryCapacity];
    zk_int32 entryCount = 0;
    zk_int32 layoutKind = 2;
    zk_int32 iconOffset = 0;
    zk_int32 iconBase = 0;
    // At most one further command bound to a button (no key: none).
    FrontendEx::FexKeyGuideEntry extraCommand;
    FeTextId title;

    // Appends an entry; false when the list is full.
    bool Add(zk_int32 label, zk_int32 value, const FeTextId& help = FeTextId());
    // Icon base + offset + i, or 2000 + 10000 i for the stepped base.
    zk_int32 IconOf(zk_int32 index) const;
    // The entry whose value equals the property's current value, or -1.
    zk_int32 FindCurrentEntry() const;
    // The list's dialog job; empty without a command list (or memory).
    ZKUT::ZKReferencePointer<FeJob> Build() const;

    // The list the menus offer for the property: its values (the sex-1 set while the preview's
    // sex is not 0), labels, helps, icons and title; no extra command. Empty for an id outside
    // 0-9.
    static FeCharaMakingPropertyList Describe(FeCharaMakingCmdList* cmdList, zk_int32 property);
};
