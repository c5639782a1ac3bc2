#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPropertyList.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

bool FeCharaMakingPropertyList::Add(zk_int32 label, zk_int32 value, const FeTextId& help) {
    if (entryCount >= kEntryCapacity) return false;
    FeCharaMakingListEntry& entry = entries[entryCount++];
    entry.label = label;
    entry.value = value;
    entry.help = help;
    return true;
}

zk_int32 FeCharaMakingPropertyList::IconOf(zk_int32 index) const {
    if (iconBase == kSteppedIconBase) return kSteppedIconBase + 10000 * index;
    return iconBase + iconOffset + index;
}

zk_int32 FeCharaMakingPropertyList::FindCurrentEntry() const {
    if (cmdList == nullptr) return -1;
    const zk_int32 current = cmdList->GetProperty(property);
    for (zk_int32 i = 0; i < entryCount; ++i)
        if (entries[i].value == current) return i;
    return -1;
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingPropertyList::Build() const {
    if (cmdList == nullptr) return ZKUT::ZKReferencePointer<FeJob>();
    FrontendEx::FexCommandSelectSetup setup = cmdList->BeginPropertyDialog(layoutKind);
    setup.SetTextCategory(textCategory);
    if (!title.IsBlank()) setup.SetTitleId(title);
    typedef JOB_CREATOR_MEMFUN_ARG2<FeCharaMakingCmdList, void, FeCharaMakingCmdList::PROPERTY_ID, zk_uint32> SetCall;
    FrontendEx::FexCommandSelectSettings& settings = setup.GetSettings();
    for (zk_int32 i = 0; i < entryCount; ++i) {
        const FeCharaMakingListEntry& entry = entries[i];
        const zk_uint32 before = settings.GetCommandCount();
        setup.AddCommandById(entry.label, MakeFunctorJobCreator(SetCall{&FeCharaMakingCmdList::SetProperty, cmdList,
                                                                        property, static_cast<zk_uint32>(entry.value)}));
        if (settings.GetCommandCount() == before) continue;  // no memory for the command
        setup.SetIcon(kIconKind, IconOf(i));
        FrontendEx::FexCommandSelectCommand& command = *settings.commands[settings.GetCommandCount() - 1];
        command.help[0] = entry.help.IsBlank() ? FeTextId() : entry.help;
        command.help[1] = FeTextId();
        if (entry.value == cmdList->GetProperty(property)) settings.initialCursor = static_cast<zk_int32>(before);
    }
    if (extraCommand.key != nullptr) setup.AddKeyGuideEntries([&] {
        FrontendEx::FexCommandList list;
        list.Add(extraCommand);
        return list;
    }());
    return setup.Build();
}
