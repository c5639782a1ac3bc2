/*
 * Turns a decision on an inventory item into a chain of jobs: a command window, a quantity dialog
 * for a stack, a confirmation for drop and discard, the handling itself and a rebuild of the list.
 * The steps share m_decided, which OnItemDecided sets and the later ones read, and m_mode, which
 * selects between opening the window and toggling a mark. Greying is computed while a list is
 * built, so a mode change is followed by a rebuild; marks are read live. The jobs hold plain
 * pointers to the page, so it has to outlive them. A small separate job opens a page and ends once
 * it has closed.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuInventory2.h"

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeGroupItemNumSelectDialog.h"
#include "Title/Source/Game/FrontEnd/FeItemSortOptions.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeInventoryPageRules {

// The sign of a sort value is its direction and the magnitude its property. With 5 current,
// choosing 5 gives -5 and choosing 5 again gives 5. Another property keeps the direction: -5 with
// 3 chosen gives -3. A current 0 counts as positive.
zk_int16 NextSortValue(zk_int16 current, zk_int16 chosen) {
    // Computed in 32 bits, because the negation of -32768 does not fit zk_int16.
    const zk_int32 magnitude = current < 0 ? -current : current;
    if (current != 0 && magnitude == chosen) return static_cast<zk_int16>(-current);
    return static_cast<zk_int16>(current < 0 ? -chosen : chosen);
}

}  // namespace FeInventoryPageRules

namespace FeInventoryPageDetail {
// The two single-item captions are formatted with the item's name before they are shown; the two
// for several items go to the confirmation as plain text ids.
constexpr zk_int32 kCaptionDrop = 2304020;
constexpr zk_int32 kCaptionDiscard = 2304000;
constexpr zk_int32 kCaptionDropSeveral = 2304030;
constexpr zk_int32 kCaptionDiscardSeveral = 2304010;

// Works on a copy because the base class is constructed from the result, before any member of the
// page exists. Only the title and the two help texts are replaced; the caller's setup stays as it
// was.
ItemMenuSetup WithTexts(const ItemMenuSetup& setup) {
    ItemMenuSetup out = setup;
    out.title = FeTextId{7, FeGroupInGameMenuInventory2::kTitle};
    out.helpA = FeTextId{7, FeGroupInGameMenuInventory2::kHelp};
    out.helpB = FeTextId{7, FeGroupInGameMenuInventory2::kHelp};
    return out;
}
}  // namespace FeInventoryPageDetail

FeInventoryPageWorld& FeInventoryPageWorld::GetDefault() {
    static FeInventoryPageWorld world;
    return world;
}

// Null worlds are replaced by the shared defaults here, so the other methods use m_world and
// m_pageWorld without a check. A null inventory stays null and is tested where it is used.
FeGroupInGameMenuInventory2::FeGroupInGameMenuInventory2(const ItemMenuSetup& setup, FeItemInventory* inventory,
                                                         FeInGameMenuWorld* world, FeInventoryPageWorld* pageWorld)
    : FeItemSelectMenu(FeInventoryPageDetail::WithTexts(setup)),
      m_inventory(inventory),
      m_world(world != nullptr ? world : &FeInGameMenuWorld::GetDefault()),
      m_pageWorld(pageWorld != nullptr ? pageWorld : &FeInventoryPageWorld::GetDefault()) {
    for (zk_int16& cursor : m_savedCursor) cursor = -1;
    using namespace FeInventoryPageRules;
    // The three dialogs are made once, in the order of the kQuantity indices, and reused;
    // OnItemDecided prepares them anew for each item.
    for (zk_int32 i = 0; i < 3; ++i)
        m_quantity[i] = std::make_unique<FeGroupNpcMenuNumSelect>(GetFeManager(), FeTextId{7, kQuantityTitles[i]},
                                                                 FeTextId{7, kQuantityLabel}, 0);
}

// Defined here because the header only forward declares FeGroupNpcMenuNumSelect, and unique_ptr
// needs the complete type to delete it.
FeGroupInGameMenuInventory2::~FeGroupInGameMenuInventory2() = default;

// The page is itself the window its jobs run on. The override is const but has to hand out a
// mutable pointer, hence the cast.
FrontendEx::FexMenuWindow* FeGroupInGameMenuInventory2::GetJobMenuWindow() const {
    return const_cast<FeGroupInGameMenuInventory2*>(this);
}

// Copies the slots and fixes their greying for the page's mode at this moment. A later mode change
// does not reach this list; it takes a new one.
FeGroupInGameMenuInventory2::InventoryItemList::InventoryItemList(const FeItemList& list,
                                                                  const FeGroupInGameMenuInventory2& page)
    : m_page(page), m_kind(list.kind), m_mode(page.GetMarkingMode()) {
    // Keeps the count within the fixed arrays: a negative count becomes 0, and entries past 2048
    // are left out.
    m_count = list.count < 0 ? 0 : (list.count > kCapacity ? kCapacity : list.count);
    for (zk_int32 i = 0; i < m_count; ++i) {
        m_slots[i] = list.lines[i].slot;
        m_greyed[i] = page.IsGreyed(static_cast<zk_int16>(m_slots[i])) ? 1 : 0;
    }
}

FeItemSlotKey FeGroupInGameMenuInventory2::InventoryItemList::GetEntry(zk_int32 index) const {
    FeItemSlotKey key;
    key.kind = m_kind;
    if (index < 0 || index >= m_count) return key;
    key.slot = m_slots[index];
    // The greyed state travels in the key's flag, which OnItemDecided tests to ignore the entry.
    key.flag = m_greyed[index];
    return key;
}

// Asks the page each time instead of keeping a copy, so a toggled mark shows without a rebuild.
bool FeGroupInGameMenuInventory2::InventoryItemList::IsMarked(zk_int32 index) const {
    return index >= 0 && index < m_count && m_page.IsMarked(static_cast<zk_int16>(m_slots[index]));
}

void FeGroupInGameMenuInventory2::RefreshItemList(ItemSelectDialog::SelectionPolicy policy) {
    if (!GetRepository()) return;
    // A temporary that ends with this call; InventoryItemList copies the slots it needs, so
    // nothing points into it afterwards.
    std::unique_ptr<FeItemList> list = std::make_unique<FeItemList>();
    GetRepository()->BuildList(GetTabs().GetCursor(), *list);
    GetDialog().SetItemList(
        GetCurrentCategory(),
        ZKUT::ZKReferencePointer<ItemSelectDialog::ItemList>(FeNewDynamic<InventoryItemList>(*list, *this).Get()),
        policy, FeItemData());
}

// The base opens first, then the menu open lock is released and the camera requested. OnClose
// takes the lock back before the base closes and ends the camera last.
void FeGroupInGameMenuInventory2::OnOpen() {
    FeItemSelectMenu::OnOpen();
    if (FeManager* manager = GetFeManager()) manager->ReleaseMenuOpenLock();
    m_cameraHandle = FeRequestMenuCamera(*m_world);
}

void FeGroupInGameMenuInventory2::OnClose() {
    if (FeManager* manager = GetFeManager()) manager->AddMenuOpenLock();
    FeItemSelectMenu::OnClose();
    if (m_cameraHandle != 0) FeEndMenuCamera(*m_world, m_cameraHandle);
    // Zero means no camera is held, so a second close does not end the same request again.
    m_cameraHandle = 0;
}

zk_int32 FeGroupInGameMenuInventory2::HeldCount(zk_int16 slot) const {
    return m_inventory != nullptr ? m_inventory->GetSlotAmount(slot) : 0;
}

bool FeGroupInGameMenuInventory2::IsMarked(zk_int16 slot) const {
    for (zk_int32 i = 0; i < m_markCount; ++i)
        if (m_marks[i] == slot) return true;
    return false;
}

// Greys what the marking mode could not handle: an item with the state mark, or one whose whole
// held amount the inventory refuses. In normal mode nothing is greyed; the command window disables
// single entries instead.
bool FeGroupInGameMenuInventory2::IsGreyed(zk_int16 slot) const {
    if (m_mode == FeInventoryPageRules::kModeNormal || m_inventory == nullptr) return false;
    if (m_pageWorld->HasStateMark(slot)) return true;
    zk_int32 held = HeldCount(slot);
    // A count of 0 or 1 is asked as 1, so the question is never about an empty amount.
    if (held < 2) held = 1;
    // Drop and Discard are called with true throughout this page, and only their answer is used;
    // the actual handling goes through the jobs.
    return m_mode == FeInventoryPageRules::kModeDropSeveral ? !m_inventory->Drop(slot, held, true)
                                                            : !m_inventory->Discard(slot, held, true);
}

// Asks for each slot separately, with its whole held amount, and stops at the first refusal. An
// empty list answers true. Since the slots are asked one by one, a slot listed twice does not
// change the answer.
bool FeGroupInGameMenuInventory2::CanHandleTogether(zk_int32 mode, const zk_int16* slots, zk_int32 count) const {
    if (m_inventory == nullptr) return false;
    for (zk_int32 i = 0; i < count; ++i) {
        zk_int32 held = HeldCount(slots[i]);
        if (held < 2) held = 1;
        const bool ok = mode == FeInventoryPageRules::kModeDropSeveral ? m_inventory->Drop(slots[i], held, true)
                                                                       : m_inventory->Discard(slots[i], held, true);
        if (!ok) return false;
    }
    return true;
}

// Evaluated when the window is built and again when an entry is chosen, since the item or the
// player's state may have changed in between. Without an inventory only the two marking commands
// remain.
bool FeGroupInGameMenuInventory2::IsCommandEnabled(zk_int32 entry, zk_int16 slot) const {
    if (m_inventory == nullptr) return entry == 3 || entry == 4;
    zk_int32 held = HeldCount(slot);
    if (held < 2) held = 1;
    switch (entry) {
        case 0: return m_pageWorld->CanUseFromMenu() && m_pageWorld->CanUseItem(slot);
        case 1: return !m_pageWorld->HasStateMark(slot) && m_inventory->Drop(slot, held, true);
        case 2: return !m_pageWorld->HasStateMark(slot) && m_inventory->Discard(slot, held, true);
        case 3:
        case 4: return true;
        default: return false;
    }
}

// Entry 3 is enabled for any item, so the search ends there at the latest. For an item that can't
// be used but can be dropped it gives 1.
zk_int32 FeGroupInGameMenuInventory2::InitialCommand(zk_int16 slot) const {
    for (zk_int32 entry = 0; entry < FeInventoryPageRules::kCommandCount; ++entry)
        if (IsCommandEnabled(entry, slot)) return entry;
    return 0;
}

void FeGroupInGameMenuInventory2::OnItemDecided(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    (void)parts;
    if (entry.flag != 0 || m_inventory == nullptr || entry.slot == FeItemSlotKey::kNoSlot) return;
    const zk_int16 slot = static_cast<zk_int16>(entry.slot);
    if (m_mode != FeInventoryPageRules::kModeNormal) {
        ToggleMark(slot);
        return;
    }
    // Has to be set before BuildCommandWindow, which enables its entries for m_decided and returns
    // an empty window while it is negative.
    m_decided = slot;
    const zk_int32 held = HeldCount(slot);
    // All three dialogs get the held count now, because it is not yet known which command will be
    // chosen.
    for (const std::unique_ptr<FeGroupNpcMenuNumSelect>& dialog : m_quantity)
        dialog->Prepare(FeNpcMenuItemKey{0, 0, -1, slot}, held);
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> window = BuildCommandWindow();
    if (window) SetModalJob(JobPointer(window.Get()));
}

// The answer tells whether the button did something. With a modal job running both CanSort and
// CanFinishMarking are false, so the press is refused in either mode.
bool FeGroupInGameMenuInventory2::OnItemButton800(const FeItemSlotKey& entry, const ItemCellParts& parts) {
    (void)entry;
    (void)parts;
    if (CanSort()) {
        const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> window = BuildSortWindow();
        if (!window) return false;
        // The sound is requested only once a window exists; a tab without sort options stays
        // silent and answers false.
        RequestCommandSound(FeCommandSE{FeInventoryPageRules::kSortSound, FeCommandSE::kTablePriority});
        SetModalJob(JobPointer(window.Get()));
        return true;
    }
    return CanFinishMarking() && FinishMarking();
}

FeGroupNpcMenuNumSelect* FeGroupInGameMenuInventory2::GetQuantityDialog(zk_int32 which) const {
    return which >= 0 && which < 3 ? m_quantity[which].get() : nullptr;
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeGroupInGameMenuInventory2::BuildCommandWindow() {
    using namespace FeInventoryPageRules;
    typedef FeGroupInGameMenuInventory2 Self;
    if (m_decided < 0) return ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob>();
    FrontendEx::FexCommandSelectSetup setup(this, FrontendEx::FexMenuMode());
    setup.NoTitleLabel();
    // Fetched once because the five entries share it; a null text leaves the second line out.
    const zk_wchar* second = FeTextId{7, kCommandSecondText}.GetText();
    for (zk_int32 entry = 0; entry < kCommandCount; ++entry) {
        FrontendEx::FexStyledCommandCaption caption;
        caption.text = FeTextId{7, kCommandTexts[entry]}.GetText();
        caption.styleChild = kCommandCell;
        setup.AddStyledCommand(caption, MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<Self, JobPointer, zk_int32>{
                                            &Self::CommandFlow, this, entry}));
        // SetEnabled and SetSecondText take no index, so they have to follow the AddStyledCommand
        // of the entry they belong to.
        setup.SetEnabled(IsCommandEnabled(entry, m_decided) ? 1 : 0);
        if (second != nullptr) setup.SetSecondText(second);
    }
    setup.GetSettings().initialCursor = InitialCommand(m_decided);
    return setup.Build();
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeGroupInGameMenuInventory2::BuildSortWindow() {
    typedef FeGroupInGameMenuInventory2 Self;
    zk_int32 count = 0;
    // The category is first mapped to a sort group. With the default world, category 3 gives group
    // 3, while category 5 and above give -1 and therefore no window.
    const FeItemSortOption* options =
        FeItemSortOptions::GetOptions(m_pageWorld->SortGroupOf(GetCurrentCategory()), count);
    if (options == nullptr || count <= 0) return ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob>();
    FrontendEx::FexCommandSelectSetup setup(this, FrontendEx::FexMenuMode());
    setup.SetTitleId(FeTextId{0, FeInventoryPageRules::kSortTitle});
    for (zk_int32 i = 0; i < count; ++i)
        setup.AddCommandId(FeTextId{0, options[i].labelTextId},
                           MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<Self, void, zk_int16>{
                               &Self::ChooseSort, this, static_cast<zk_int16>(options[i].propertyId)}));
    return setup.Build();
}

// Returns the job that follows the chosen entry instead of starting it. An empty job means that
// there is nothing to do, for example because the entry has been disabled since the window was
// built.
FeGroupInGameMenuInventory2::JobPointer FeGroupInGameMenuInventory2::CommandFlow(zk_int32 entry) {
    using namespace FeInventoryPageRules;
    typedef FeGroupInGameMenuInventory2 Self;
    const zk_int16 slot = m_decided;
    if (slot < 0 || !IsCommandEnabled(entry, slot)) return JobPointer();
    if (entry == 3 || entry == 4)
        return MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG1<Self, zk_int32>{
            &Self::SetMarkingMode, entry == 3 ? kModeDropSeveral : kModeDiscardSeveral, this});
    // Using asks for a number only if the item also allows several at once. With five held and
    // AllowsSeveral false, use goes straight on with 1, while drop and discard still ask.
    const bool asks = NeedsQuantity(HeldCount(slot)) && (entry != 0 || m_pageWorld->AllowsSeveral(slot));
    if (!asks) return CommandJob(entry, 1);
    FeGroupNpcMenuNumSelect* dialog = m_quantity[entry == 0 ? kQuantityUse : entry == 1 ? kQuantityDrop : kQuantityDiscard].get();
    return JobPointer(FeJobSequence::Sequence(
                          FeNewDynamic<FrontendEx::FexGroupExecJob>(this, dialog),
                          MakeDynamicCreateJob(MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<Self, JobPointer, zk_int32>{
                              &Self::CountedCommandJob, this, entry})))
                          .Get());
}

// Picks the same dialog as CommandFlow showed, so the two mappings from entry to dialog have to
// stay alike. A decided count of 0 gives an empty job.
FeGroupInGameMenuInventory2::JobPointer FeGroupInGameMenuInventory2::CountedCommandJob(zk_int32 entry) {
    using namespace FeInventoryPageRules;
    const FeGroupNpcMenuNumSelect* dialog =
        m_quantity[entry == 0 ? kQuantityUse : entry == 1 ? kQuantityDrop : kQuantityDiscard].get();
    return CommandJob(entry, dialog->GetDecidedCount());
}

void FeGroupInGameMenuInventory2::RunJob(const JobPointer& job) {
    // Stored even when empty, so GetLastJob does not keep showing an earlier flow; only a real job
    // becomes modal.
    m_lastJob = job;
    if (job) SetModalJob(job);
}

// Takes the count from the caller instead of showing a dialog, and starts the job itself. With
// three held and a count of 0 no job is made and the answer is false; with one held the count is
// ignored and 1 is used.
bool FeGroupInGameMenuInventory2::RunCommand(zk_int32 entry, zk_int32 count) {
    using namespace FeInventoryPageRules;
    const zk_int16 slot = m_decided;
    if (slot < 0 || !IsCommandEnabled(entry, slot)) return false;
    if (entry == 3 || entry == 4) {
        SetMarkingMode(entry == 3 ? kModeDropSeveral : kModeDiscardSeveral);
        return true;
    }
    // An item held once skips the quantity dialog.
    const JobPointer job = CommandJob(entry, NeedsQuantity(HeldCount(slot)) ? count : 1);
    if (!job) return false;
    RunJob(job);
    return true;
}

// Builds the steps for entries 0 to 2 on m_decided. The marking commands have no job here and give
// an empty one.
FeGroupInGameMenuInventory2::JobPointer FeGroupInGameMenuInventory2::CommandJob(zk_int32 entry, zk_int32 count) {
    const zk_int16 slot = m_decided;
    if (slot < 0 || count <= 0) return JobPointer();
    // Rebuilds the list on the page with the selection policy that keeps the entry; placed after
    // the handling in each sequence so that the list is read from the changed inventory.
    const JobPointer rebuild =
        MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeGroupInGameMenuInventory2>{&FeGroupInGameMenuInventory2::RebuildKeep, this});
    switch (entry) {
        case 0: {
            // An item that does not allow several is used once whatever was asked: a count of 3
            // becomes 1.
            const zk_int32 uses = m_pageWorld->AllowsSeveral(slot) ? count : 1;
            // The waits come before the rebuild, so the list is not read while the use is still
            // going on.
            return JobPointer(FeJobSequence::Sequence(UseItem(slot, static_cast<zk_int16>(uses)),
                                                      WaitCloseItemUseCheckWindow(), WaitFrame(1), WaitUsingItem(),
                                                      rebuild, WaitReUsingItem())
                                  .Get());
        }
        case 1:
        case 2: {
            const bool drop = entry == 1;
            const FeItemReference item = FeItemReference::FromSlot(FeItemSlotKey{0, static_cast<zk_uint16>(slot), 0});
            const FeTextId caption{7, drop ? FeInventoryPageDetail::kCaptionDrop : FeInventoryPageDetail::kCaptionDiscard};
            // The caption names the item; the name goes in through the restricted formatter only.
            const ZKTX::ZKWString name = item.GetDisplayName();
            // Kept in a member because the confirmation job gets a plain character pointer; a
            // local string would be gone by the time the job runs.
            m_confirmText = caption.Format(name.c_str());
            JobPointer handle = drop ? DropItem(item, static_cast<zk_uint32>(count))
                                     : DiscardItem(item, static_cast<zk_uint32>(count));
            return JobPointer(
                FeJobSequence::Sequence(MakeConfirmMessageJobText(this, m_confirmText.c_str(), 0), handle, rebuild)
                    .Get());
        }
        default: return JobPointer();
    }
}

// Adds or removes one mark; the answer is true only if the marks changed. Outside a marking mode
// nothing happens.
bool FeGroupInGameMenuInventory2::ToggleMark(zk_int16 slot) {
    using namespace FeInventoryPageRules;
    if (m_mode == kModeNormal) return false;
    // One place more than the marks can fill, so the candidate still fits when all eight are set.
    zk_int16 together[kMaxMarks + 1];
    for (zk_int32 i = 0; i < m_markCount; ++i) together[i] = m_marks[i];
    together[m_markCount] = slot;
    // A combination the inventory refuses changes nothing.
    if (!CanHandleTogether(m_mode, together, m_markCount + 1)) return false;
    for (zk_int32 i = 0; i < m_markCount; ++i) {
        if (m_marks[i] != slot) continue;
        // The last mark fills the gap, so the order is not kept: removing 3 from 3, 7, 9 leaves 9,
        // 7.
        m_marks[i] = m_marks[m_markCount - 1];
        --m_markCount;
        return true;
    }
    // Reached only for a slot that is not marked yet, so with eight marks set one can still be
    // removed but none added.
    if (m_markCount >= kMaxMarks) return false;
    m_marks[m_markCount++] = slot;
    // The eighth mark finishes the marking at once.
    if (m_markCount == kMaxMarks) FinishMarking();
    return true;
}

// Queues the confirmation, the handling, a rebuild and the return to normal mode as one job.
// Without marks it answers false and the marking mode stays on.
bool FeGroupInGameMenuInventory2::FinishMarking() {
    using namespace FeInventoryPageRules;
    if (m_markCount == 0 || m_mode == kModeNormal) return false;
    const bool drop = m_mode == kModeDropSeveral;
    const FeTextId caption{7, drop ? FeInventoryPageDetail::kCaptionDropSeveral : FeInventoryPageDetail::kCaptionDiscardSeveral};
    const zk_uint32 count = static_cast<zk_uint32>(m_markCount);
    JobPointer handle = drop ? DropItems(m_marks, count) : DiscardItems(m_marks, count);
    RunJob(FeJobSequence::Sequence(MakeConfirmMessageJob(this, caption, 0), handle,
                                MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeGroupInGameMenuInventory2>{
                                    &FeGroupInGameMenuInventory2::RebuildKeep, this}),
                                MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeGroupInGameMenuInventory2>{
                                    &FeGroupInGameMenuInventory2::LeaveMarking, this})));
    return true;
}

// The mode is set before the refresh, because the new list greys its entries by it. Existing marks
// are left alone; LeaveMarking is what clears them.
void FeGroupInGameMenuInventory2::SetMarkingMode(zk_int32 mode) {
    m_mode = mode;
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}

void FeGroupInGameMenuInventory2::LeaveMarking() {
    m_mode = FeInventoryPageRules::kModeNormal;
    m_markCount = 0;
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}

// Sorting and finishing exclude each other by mode, and both wait until no modal job is running,
// so a second window can't be opened over the first.
bool FeGroupInGameMenuInventory2::CanSort() const {
    return m_mode == FeInventoryPageRules::kModeNormal && GetModalJob() == nullptr;
}

bool FeGroupInGameMenuInventory2::CanFinishMarking() const {
    return m_mode != FeInventoryPageRules::kModeNormal && GetModalJob() == nullptr;
}

// The sort value belongs to the category and not to the page. If the current tab has 12, choosing
// 12 stores -12, and the rebuild then shows the list with the new value.
void FeGroupInGameMenuInventory2::ChooseSort(zk_int16 property) {
    if (m_inventory == nullptr) return;
    const zk_uint8 category = GetCurrentCategory();
    m_inventory->SetSortProperty(category,
                                 FeInventoryPageRules::NextSortValue(m_inventory->GetSortProperty(category), property));
    RefreshItemList(ItemSelectDialog::kKeepEntry);
}

// ---------------------------------------------------------------- page job

namespace FeInventoryPageDetail {
// Follows one page from opening to closing. It owns neither the page nor the host, and m_pushed
// records whether the page still has to be taken off the host.
class PageJob : public FeBasicJob {
public:
    PageJob(FeGroupBase* page, FrontendEx::FexMenuWindow* host) : m_page(page), m_host(host) {}
    ~PageJob() override {
        // Covers a job destroyed while its page is still on the host; after a normal end m_pushed
        // is already false, so the page is not removed twice.
        if (m_pushed) m_host->RemoveGroup(m_page);
    }
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        (void)elapsed;
        (void)context;
        if (HasEnded()) return;
        if (!m_opened) {
            m_opened = true;
            if (m_host != nullptr) {
                // m_pushed is set only after an accepted push, so a refused page is never removed
                // from a host that did not take it.
                if (!m_host->PushGroup(m_page)) {
                    SetResult(kFailed);
                    return;
                }
                m_pushed = true;
            } else if (!m_page->IsActiveNext()) {
                m_page->Open();
            }
            // The opening step always ends here, so the check for a closed page is made in the
            // next update at the earliest.
            SetResult(kRunning);
            return;
        }
        if (m_page->IsActiveNext()) return;
        if (m_pushed) m_host->RemoveGroup(m_page);
        m_pushed = false;
        SetResult(kFinished);
    }

private:
    FeGroupBase* m_page;
    FrontendEx::FexMenuWindow* m_host;
    bool m_opened = false;
    bool m_pushed = false;
};
}  // namespace FeInventoryPageDetail

// A null page is turned away here because PageJob uses its page without a check; a null host is
// allowed and means the page is opened directly.
ZKUT::ZKReferencePointer<FeJob> MakeInGameInventoryPageJob(FeGroupBase* page, FrontendEx::FexMenuWindow* host) {
    if (page == nullptr) return ZKUT::ZKReferencePointer<FeJob>();
    return FeNewDynamic<FeInventoryPageDetail::PageJob>(page, host);
}
