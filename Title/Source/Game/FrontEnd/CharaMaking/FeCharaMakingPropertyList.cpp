/*
 * Turns a property number into a list of choices and that list into a dialog. Describe picks a row
 * of the shape table, chooses the value set by the preview's sex and fills the entries through
 * Add. Build then makes one command per entry, each bound to SetProperty on the command list with
 * that entry's value. The commands hold the command list as a plain pointer, so it has to outlive
 * the dialog.
 */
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
    // Icons follow the entry's position, not its value. With the stepped base, entry 1 gives 2000
    // + 10000 = 12000 and iconOffset plays no part; with base 5000 and offset 10000, entry 2 gives
    // 15002.
    if (iconBase == kSteppedIconBase) return kSteppedIconBase + 10000 * index;
    return iconBase + iconOffset + index;
}

zk_int32 FeCharaMakingPropertyList::FindCurrentEntry() const {
    if (cmdList == nullptr) return -1;
    const zk_int32 current = cmdList->GetProperty(property);
    // The first match wins if two entries share a value.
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
        // The count is the test for whether the command was really added. Without it, a failed add
        // would put this entry's help on the previous command, or index commands with -1 when
        // there is none.
        const zk_uint32 before = settings.GetCommandCount();
        setup.AddCommandById(entry.label, MakeFunctorJobCreator(SetCall{&FeCharaMakingCmdList::SetProperty, cmdList,
                                                                        property, static_cast<zk_uint32>(entry.value)}));
        if (settings.GetCommandCount() == before) continue;  // no memory for the command
        setup.SetIcon(kIconKind, IconOf(i));
        FrontendEx::FexCommandSelectCommand& command = *settings.commands[settings.GetCommandCount() - 1];
        command.help[0] = entry.help.IsBlank() ? FeTextId() : entry.help;
        command.help[1] = FeTextId();
        // The cursor takes the command's own position, not i, because the two part once an entry
        // is skipped: if entry 1 fails in a list that began empty, entry 2 sits at position 1.
        if (entry.value == cmdList->GetProperty(property)) settings.initialCursor = static_cast<zk_int32>(before);
    }
    if (extraCommand.key != nullptr) setup.AddKeyGuideEntries([&] {
        FrontendEx::FexCommandList list;
        list.Add(extraCommand);
        return list;
    }());
    return setup.Build();
}

namespace FeCharaMakingPropertyListDetail {

// One list's shape: its layout, title (0: the dialog's own), icon base, whether the sex-1 set
// moves the icons by 10000, and the values of both sets.
struct ListShape {
    zk_int32 layoutKind;
    zk_int32 title;
    zk_int32 iconBase;
    zk_uint8 sexOffset;
    // Holds for both value sets, so they must be equally long. At most 12 fit the arrays, and
    // unused slots are zero, which is also a real value, so only the count keeps them out.
    zk_int32 count;
    zk_int32 sexZero[12];
    zk_int32 sexOne[12];
};

// Indexed directly by property id, so the rows must stay in the order of PROPERTY_ID. An id added
// without a row would get a zeroed one and thus an empty list.
constexpr ListShape kShapes[FeCharaMakingCmdList::PROPERTY_ID_COUNT] = {
    {2, 11030100, 1000, 0, 8, {20, 30, 100, 50, 70, 80, 90, 110}, {20, 30, 100, 50, 70, 80, 90, 110}},
    {2, 11030100, 1000, 0, 8, {500, 510, 520, 530, 540, 550, 560, 570}, {500, 510, 520, 530, 540, 550, 560, 570}},
    {3, 12030110, 2000, 0, 2, {0, 1}, {0, 1}},
    {5, 0, 5000, 1, 4, {4, 3, 2, 1}, {24, 23, 22, 21}},
    {5, 0, 3000, 1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {5, 0, 1000, 1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {5, 0, 4000, 0, 6, {1, 2, 3, 4, 5, 0}, {1, 2, 3, 4, 5, 0}},
    {4, 0, 8000, 1, 8, {0, 1, 2, 3, 4, 5, 6, 7}, {20, 21, 22, 23, 24, 25, 26, 27}},
    {3, 12030110, 6000, 1, 2, {1, 2}, {1, 2}},
    {5, 0, 7000, 0, 12, {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
};

// Matched to the class entries by position, not by value; the class row's count must not exceed
// these 8.
constexpr zk_int32 kClassLabels[8] = {11010001, 11010002, 11010009, 11010004, 11010006, 11010007, 11010008, 11010010};
constexpr zk_int32 kClassHelps[8] = {11090300, 11090310, 11090380, 11090330, 11090350, 11090360, 11090370, 11090390};

}  // namespace FeCharaMakingPropertyListDetail

FeCharaMakingPropertyList FeCharaMakingPropertyList::Describe(FeCharaMakingCmdList* cmdList, zk_int32 property) {
    using namespace FeCharaMakingPropertyListDetail;
    FeCharaMakingPropertyList list;
    list.cmdList = cmdList;
    // Must come before the table is indexed. The list returned here has no entries and still names
    // kClass as its property.
    if (property < 0 || property >= FeCharaMakingCmdList::PROPERTY_ID_COUNT) return list;
    const ListShape& shape = kShapes[property];
    FeCharaMakingPreview* preview = cmdList != nullptr ? cmdList->GetPreview() : nullptr;
    // Read once, so a list described before the sex changes keeps the old values and icons.
    // Without a preview the sex-0 set is used.
    const bool sexOne = preview != nullptr && preview->GetSex() != 0;
    list.property = static_cast<FeCharaMakingCmdList::PROPERTY_ID>(property);
    list.layoutKind = shape.layoutKind;
    list.title = shape.title != 0 ? FeTextId{list.textCategory, shape.title} : FeTextId();
    list.iconBase = shape.iconBase;
    list.iconOffset = shape.sexOffset != 0 && sexOne ? 10000 : 0;
    for (zk_int32 i = 0; i < shape.count; ++i) {
        const zk_int32 value = sexOne ? shape.sexOne[i] : shape.sexZero[i];
        if (property == FeCharaMakingCmdList::kClass)
            list.Add(kClassLabels[i], value, FeTextId{list.textCategory, kClassHelps[i]});
        else if (property == FeCharaMakingCmdList::kGift)
            list.Add(11010500 + 10 * i, value, FeTextId{list.textCategory, 11090500 + 10 * i});
        else
            list.Add(0, value);
    }
    return list;
}
