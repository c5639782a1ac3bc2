/*
 * Builds the two choice popups by filling a FexCommandSelectSetup with one row per choice and
 * handing the built job to the caller. A row carries a creator object, not a finished job, so the
 * plan for a choice is made only when its CreateJob runs. Both functions give an empty pointer
 * when the window or the hooks are null or the item is ignored. Row order matters, because the
 * start cursor is given as a row index.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuChoiceDialogs.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuModify.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlanJob.h"

namespace FeNpcMenuChoiceDialogsDetail {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
typedef ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> DialogPointer;

// The decimal text of a number.
struct DecimalText {
    explicit DecimalText(zk_int64 value) {
        char digits[24];
        zk_int32 count = 0;
        const bool negative = value < 0;
        // Negating the smallest 64-bit value directly would overflow, so one is added before the
        // negation and given back in unsigned arithmetic: -5 becomes -4, then 4, then 5.
        zk_uint64 rest = negative ? static_cast<zk_uint64>(-(value + 1)) + 1u : static_cast<zk_uint64>(value);
        // Digits come out lowest first and are copied backwards into text below: 120 is stored as
        // 0, 2, 1 and read back as 1, 2, 0. The body runs once even for zero, which gives "0". A
        // 64-bit magnitude has at most 19 digits, so the cap of 23 cuts nothing off.
        do {
            digits[count++] = static_cast<char>('0' + rest % 10u);
            rest /= 10u;
        } while (rest != 0 && count < 23);
        zk_int32 at = 0;
        if (negative) text[at++] = u'-';
        while (count > 0) text[at++] = static_cast<zk_wchar>(digits[--count]);
        text[at] = 0;
    }
    zk_wchar text[26] = {};
};

// Chooses an attribute and makes the change's jobs when the entry is decided.
class AttributeCreator : public FeJobCreator {
public:
    AttributeCreator(FeGroupNpcMenuChangeAttribute* menu, const FeServiceItemFacts& item, zk_int32 attribute,
                     const FeInventoryJobFactory* factory, FeNpcMenuPlanHooks* hooks)
        : m_menu(menu), m_item(item), m_attribute(attribute), m_factory(factory), m_hooks(hooks) {}
    JobPointer CreateJob() override {
        // MakeChangeJob is passed only the item, so the attribute has to be stored in the menu
        // before the plan is asked for.
        m_menu->SetChosenAttribute(m_attribute);
        return FeMakeNpcMenuPlanJob(m_menu->MakeChangeJob(m_item), *m_factory, m_hooks);
    }

private:
    FeGroupNpcMenuChangeAttribute* m_menu;
    // Held by value, so the caller's record may go once the popup is built; the menu, factory and
    // hooks are bare pointers and must still exist when CreateJob runs.
    FeServiceItemFacts m_item;
    zk_int32 m_attribute;
    const FeInventoryJobFactory* m_factory;
    FeNpcMenuPlanHooks* m_hooks;
};

// Clears the chosen attribute when the popup is left.
class ClearAttributeCreator : public FeJobCreator {
public:
    explicit ClearAttributeCreator(FeGroupNpcMenuChangeAttribute* menu) : m_menu(menu) {}
    JobPointer CreateJob() override {
        // Wraps the menu's clear call in a job instead of making the call here, so creating the
        // job leaves the choice as it is.
        return MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeGroupNpcMenuChangeAttribute, void>{
            &FeGroupNpcMenuChangeAttribute::ClearChosenAttribute, m_menu});
    }

private:
    FeGroupNpcMenuChangeAttribute* m_menu;
};

// Makes the use of one consumable when its entry is decided.
class DecrementCreator : public FeJobCreator {
public:
    DecrementCreator(const FeGroupNpcMenuSpellDecrementState* menu, const FeServiceItemFacts& item, bool first,
                     const FeInventoryJobFactory* factory, FeNpcMenuPlanHooks* hooks)
        : m_menu(menu), m_item(item), m_first(first), m_factory(factory), m_hooks(hooks) {}
    JobPointer CreateJob() override {
        return FeMakeNpcMenuPlanJob(m_menu->MakeUseJob(m_item, m_first), *m_factory, m_hooks);
    }

private:
    const FeGroupNpcMenuSpellDecrementState* m_menu;
    FeServiceItemFacts m_item;
    bool m_first;
    const FeInventoryJobFactory* m_factory;
    FeNpcMenuPlanHooks* m_hooks;
};

}  // namespace FeNpcMenuChoiceDialogsDetail

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeMakeAttributeChoiceDialog(
    FeGroupNpcMenuChangeAttribute& menu, const FeServiceItemFacts& item, zk_uint32 currency,
    FrontendEx::FexMenuWindow* window, const FeInventoryJobFactory& factory, FeNpcMenuPlanHooks* hooks,
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>& resource) {
    using namespace FeNpcMenuChoiceDialogsDetail;
    if (window == nullptr || hooks == nullptr || FeNpcMenuServices::IsIgnored(item)) return DialogPointer();
    FeGroupNpcMenuChangeAttribute::Entry entries[FeGroupNpcMenuChangeAttribute::kEntryCount];
    const zk_int32 first = menu.BuildEntries(item, currency, entries);
    FrontendEx::FexCommandSelectSetup setup(window, FrontendEx::FexMenuMode());
    setup.SetTitleId({FeNpcMenuChoiceTexts::kAttributeTitleCategory, FeNpcMenuChoiceTexts::kAttributeTitle});
    if (resource) setup.SetResourceProxy(resource);
    for (const FeGroupNpcMenuChangeAttribute::Entry& entry : entries) {
        FrontendEx::FexStyledCommandCaption caption;
        caption.text = entry.text.GetText();
        caption.styleLabel = entry.animation;
        caption.styleChild = static_cast<zk_uint32>(entry.colourPart);
        const DecimalText cost(entry.cost.currency);
        // Disabled entries are added too, which keeps the rows in step with the entries array;
        // skipping one would make the index in first point at a different row.
        setup.AddStyledCommand(caption, FeNewDynamic<AttributeCreator>(&menu, item, entry.attribute, &factory, hooks))
            .SetSecondText(cost.text)
            .SetEnabled(entry.enabled ? 1 : 0);
    }
    FrontendEx::FexCommandSelectSettings& settings = setup.GetSettings();
    // Without an enabled entry the cursor has no start entry.
    settings.initialCursor = first;
    settings.cancelCreator = FeNewDynamic<ClearAttributeCreator>(&menu);
    return setup.Build();
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeMakeSpellDecrementChoiceDialog(
    const FeGroupNpcMenuSpellDecrementState& menu, const FeServiceItemFacts& item, zk_int32 firstHeld,
    zk_int32 secondHeld, FrontendEx::FexMenuWindow* window, const FeInventoryJobFactory& factory,
    FeNpcMenuPlanHooks* hooks, const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectResourceProxy>& resource) {
    using namespace FeNpcMenuChoiceDialogsDetail;
    using namespace FeNpcMenuChoiceTexts;
    if (window == nullptr || hooks == nullptr || FeNpcMenuServices::IsIgnored(item)) return DialogPointer();
    // From here on at least one of the two is held, which the choice of the start cursor below
    // relies on.
    if (firstHeld <= 0 && secondHeld <= 0) return DialogPointer();
    FrontendEx::FexCommandSelectSetup setup(window, FrontendEx::FexMenuMode());
    setup.SetTitleId({FeNpcMenuServices::kCategory, kDecrementTitle});
    if (resource) setup.SetResourceProxy(resource);
    const struct {
        zk_int32 itemId;
        zk_int32 held;
        bool first;
    } consumables[2] = {{FeGroupNpcMenuSpellDecrementState::kFirstConsumable, firstHeld, true},
                        {FeGroupNpcMenuSpellDecrementState::kSecondConsumable, secondHeld, false}};
    // The array order is the row order: the first consumable becomes row 0 and the second row 1. A
    // negative held count is shown as 0 and its row is disabled.
    for (const auto& consumable : consumables) {
        const DecimalText held(consumable.held > 0 ? consumable.held : 0);
        setup.SetHelp({kItemDescriptions, consumable.itemId}, {FeNpcMenuServices::kCategory, kDecrementHelp})
            .AddCommandId({kItemNames, consumable.itemId},
                          FeNewDynamic<DecrementCreator>(&menu, item, consumable.first, &factory, hooks))
            .SetSecondText(held.text)
            .SetEnabled(consumable.held > 0 ? 1 : 0);
    }
    // Starts on an enabled row: with 0 and 3 held the cursor is 1, with 2 and 3 held it is 0.
    setup.GetSettings().initialCursor = firstHeld > 0 ? 0 : 1;
    return setup.Build();
}
