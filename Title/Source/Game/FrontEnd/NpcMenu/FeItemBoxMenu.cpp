#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemBoxMenu.h"

#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeWorld.h"

namespace FeItemBoxMenuRules {

// The ring tab (kind 500) is named by text 1500.
const FeItemBoxTab kTabs[FeItemBoxMenu::kTabCount] = {
    {700, 1, {700}}, {10, 12, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
    {130, 1, {130}}, {140, 1, {140}},
    {150, 1, {150}}, {400, 1, {400}},
    {410, 1, {410}}, {420, 1, {420}},
    {430, 1, {430}}, {1500, 1, {500}},
    {800, 1, {800}}, {600, 1, {600}},
    {720, 1, {720}}, {710, 1, {710}},
};

const FeItemSortKey kWeaponKeys[] = {
    {91, 80050101}, {95, 80050102}, {92, 80050103}, {40, 80050104}, {93, 80050105}};
const FeItemSortKey kArmourKeys[] = {{91, 80050201}, {94, 80050203}, {15, 80050204}};
const FeItemSortKey kRingKeys[] = {{91, 80050301}, {58, 80050302}};
const FeItemSortKey kAmmunitionKeys[] = {{91, 80050401}, {92, 80050402}, {80, 80050403}};
const FeItemSortKey kGoodsKeys[] = {{91, 80050501}, {80, 80050502}};

const FeTradeEntry kNoChoice{};

}  // namespace FeItemBoxMenuRules

zk_int32 FeGetSortKeys(zk_int32 category, const FeItemSortKey** keys) {
    using namespace FeItemBoxMenuRules;
    const FeItemSortKey* table = nullptr;
    zk_int32 count = 0;
    switch (category) {
        case 0:
            table = kWeaponKeys;
            count = 5;
            break;
        case 1:
            table = kArmourKeys;
            count = 3;
            break;
        case 2:
            table = kRingKeys;
            count = 2;
            break;
        case 3:
            table = kAmmunitionKeys;
            count = 3;
            break;
        case 4:
            table = kGoodsKeys;
            count = 2;
            break;
        default:
            break;
    }
    if (keys != nullptr) *keys = table;
    return count;
}

FeItemBoxMenu::FeItemBoxMenu() : m_countDialog(nullptr, {11, 69003}, {11, 69903}, 0) {}

const FeItemBoxTab& FeItemBoxMenu::GetTab(zk_int32 tab) {
    return FeItemBoxMenuRules::kTabs[tab >= 0 && tab < kTabCount ? tab : 0];
}

zk_int32 FeItemBoxMenu::FindTabOfKind(zk_int32 kind) {
    for (zk_int32 tab = 0; tab < kTabCount; ++tab) {
        const FeItemBoxTab& entry = FeItemBoxMenuRules::kTabs[tab];
        for (zk_int32 i = 0; i < entry.kindCount; ++i)
            if (entry.kinds[i] == kind) return tab;
    }
    return -1;
}

FeItemBoxMenu::MoveKind FeItemBoxMenu::MoveEntry(const FeTradeEntry& entry) {
    if (entry.unavailable || entry.index < 0 || entry.index > kLastBoxIndex) return kIgnored;
    if (!entry.stacks) return kMoveAtOnce;
    m_countDialog.Prepare(entry.key, entry.held);
    return entry.held >= 2 ? kCountChoice : kMoveAtOnce;
}

bool FeItemBoxMenu::RunMove(const FeTradeEntry& entry) {
    if (entry.unavailable || entry.index < 0 || entry.index > kLastBoxIndex) return false;
    zk_int32 count = -1;
    if (entry.stacks) {
        count = m_countDialog.GetDecidedCount();
        if (count <= 0) return false;
    }
    if (!GetFeItemTradeWorld()->TransferItem(entry.index, count)) return false;
    ++m_refreshCount;
    return true;
}

ZKUT::ZKReferencePointer<FeJob> FeItemBoxMenu::MakeMoveJob(const FeTradeEntry& entry,
                                                           FrontendEx::FexMenuWindow* window) {
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;
    if (window == nullptr) return JobPointer();
    const MoveKind kind = MoveEntry(entry);
    if (kind == kIgnored) return JobPointer();
    m_decided = entry;
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    if (kind == kCountChoice)
        sequence->Add(FeNewDynamic<FrontendEx::FexGroupExecJob>(window, &m_countDialog));
    sequence->Add(
        MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeItemBoxMenu, bool>{&FeItemBoxMenu::RunDecidedMove, this}));
    return JobPointer(sequence.Get());
}

zk_int32 FeGroupNpcMenuEquipmentPresent::GetKindSlot(zk_int32 kind) {
    const zk_int32 offset = kind - kFirstKind;
    if (offset < 0 || offset % 10 != 0 || offset / 10 >= kKindCount) return -1;
    return offset / 10;
}

void FeGroupNpcMenuEquipmentPresent::ChooseItem(const FeTradeEntry& entry) {
    const zk_int32 slot = GetKindSlot(entry.itemKind);
    if (entry.unavailable || slot < 0 || entry.index == 0xFFFF) return;
    m_choices[slot] = entry;
}

void FeGroupNpcMenuEquipmentPresent::UnchooseItem(const FeTradeEntry& entry) {
    for (FeTradeEntry& choice : m_choices)
        if (choice.index == entry.index && choice.itemKind == entry.itemKind) choice = FeTradeEntry{};
}

bool FeGroupNpcMenuEquipmentPresent::HasChoice() const {
    for (const FeTradeEntry& choice : m_choices)
        if (choice.index != 0xFFFF) return true;
    return false;
}

const FeTradeEntry& FeGroupNpcMenuEquipmentPresent::GetChoice(zk_int32 slot) const {
    return slot >= 0 && slot < kKindCount ? m_choices[slot] : FeItemBoxMenuRules::kNoChoice;
}

void FeGroupNpcMenuEquipmentPresent::OnCancel() {
    if (!HasChoice()) {
        Close();
        if (m_host != nullptr) m_host->OnPresentEnded();
        return;
    }
    m_question = kConfirmQuestion;
    if (m_window == nullptr) return;
    // Yes and no both reach the answer: the question's result is the branch.
    const ZKUT::ZKReferencePointer<FeJob> question =
        FrontendEx::MakeConfirmMessageJob(m_window, {12, kConfirmText}, 0);
    typedef JOB_MEMBER_FUNCTOR_ARG1<FeGroupNpcMenuEquipmentPresent, zk_int32, void> Answer;
    const ZKUT::ZKReferencePointer<FeJobSequence::IfElseJob> job =
        FeJobSequence::IfElseBuilder(
            FeJobSequence::ConditionRef(question, 1),
            MakeFunctorJob(Answer{&FeGroupNpcMenuEquipmentPresent::OnConfirmAnswered, 1, this}))
            .Else(MakeFunctorJob(Answer{&FeGroupNpcMenuEquipmentPresent::OnConfirmAnswered, 0, this}));
    if (job) m_window->SetModalJob(ZKUT::ZKReferencePointer<FeJob>(job.Get()));
}

void FeGroupNpcMenuEquipmentPresent::OnConfirmAnswered(zk_int32 yes) {
    AnswerQuestion(yes != 0);
}

void FeGroupNpcMenuEquipmentPresent::AnswerQuestion(bool yes) {
    if (m_question != kConfirmQuestion) return;
    m_question = kNoQuestion;
    if (yes) {
        Deliver();
        if (FeManager* manager = GetFeManager()) manager->SetNpcMenuParam(1);
    } else {
        ++m_tabsReopened;
        if (m_host != nullptr) m_host->OnPresentDeclined();
    }
}

void FeGroupNpcMenuEquipmentPresent::Deliver() {
    FeItemInventory* inventory = GetFeItemInventory();
    FeInventoryJobWorld* world = GetFeInventoryJobWorld();
    for (zk_int32 slot = 0; slot < kKindCount; ++slot) {
        FeTradeEntry& choice = m_choices[slot];
        // The armour leaves the inventory first; only armour really given is told to the event.
        const bool given =
            choice.index != 0xFFFF && inventory != nullptr && inventory->Discard(choice.index, 1, false);
        // The event values are the ones the event system dresses the NPC's armour slots from.
        world->SetEventValue(static_cast<zk_uint32>(GetEventEquipmentSlot(slot).valueIndex),
                             given ? choice.presentValue : 0);
        choice = FeTradeEntry{};
    }
    GetFeItemTradeWorld()->UnlockTrophy(kTrophy);
    Close();
    if (m_host != nullptr) m_host->OnPresentEnded();
}
static_assert(FeGroupNpcMenuEquipmentPresent::kKindCount == kEventEquipmentSlotCount,
              "one event value per present kind");

namespace FeItemBoxMenuSort {

constexpr zk_int32 kTextCategory = 0;
constexpr zk_int32 kTitleText = 80059901;

// Hands one sort key to the receiver when its entry is decided.
class KeyCreator : public FeJobCreator {
public:
    KeyCreator(FeItemBoxMenu::SortKeyReceiver chosen, void* context, zk_int32 key)
        : m_chosen(chosen), m_context(context), m_key(key) {}
    ZKUT::ZKReferencePointer<FeJob> CreateJob() override {
        return MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<KeyCreator, void>{&KeyCreator::Hand, this});
    }
    void Hand() { m_chosen(m_context, m_key); }

private:
    FeItemBoxMenu::SortKeyReceiver m_chosen;
    void* m_context;
    zk_int32 m_key;
};

void ToItemMenu(void* context, zk_int32 key) {
    static_cast<FeItemSelectBaseMenu*>(context)->OnSortKeyChosen(key);
}

}  // namespace FeItemBoxMenuSort

bool FeItemBoxMenu::CanSort(zk_int32 category, bool windowBusy, bool tabsActive, bool listsInSubState) {
    return !windowBusy && tabsActive && !listsInSubState && FeGetSortKeys(category, nullptr) > 0;
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeItemBoxMenu::OpenSortDialog(
    zk_int32 category, FrontendEx::FexMenuWindow* window, SortKeyReceiver chosen, void* context) {
    using namespace FeItemBoxMenuSort;
    const FeItemSortKey* keys = nullptr;
    const zk_int32 count = FeGetSortKeys(category, &keys);
    if (window == nullptr || chosen == nullptr || count <= 0 || keys == nullptr)
        return ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob>();
    FrontendEx::FexCommandSelectSetup setup(window, FrontendEx::FexMenuMode());
    setup.SetTitleId({kTextCategory, kTitleText});
    for (zk_int32 n = 0; n < count; ++n)
        setup.AddCommandId({kTextCategory, keys[n].textId},
                           FeNewDynamic<KeyCreator>(chosen, context, keys[n].parameterId));
    return setup.Build();
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeItemBoxMenu::OpenSortDialog(
    zk_int32 category, FrontendEx::FexMenuWindow* window, FeItemSelectBaseMenu* menu) {
    if (menu == nullptr) return ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob>();
    return OpenSortDialog(category, window, &FeItemBoxMenuSort::ToItemMenu, menu);
}
