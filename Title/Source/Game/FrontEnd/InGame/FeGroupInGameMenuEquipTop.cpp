/*
 * Runs a grid page with one button per defined equipment slot cell, an information panel beside it
 * and an icon help group that can be pushed on top. Setup creates the buttons against a scene
 * proxy; each open makes the layout scene if it is missing, stores the cells' parts in warehouse
 * slots and draws the icons through those slots. AfterInput then refreshes icons, panel and status
 * strip while the page is in front. Setup, RefreshGrid and RefreshSlotIcons must walk the cells
 * and count button ids in the same way, because the id links a button, its warehouse slot and its
 * equipment slot. Deciding and removing run as modal jobs that read the focused slot when they are
 * built.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipTop.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupItemEquip.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemIcon.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeGroupInGameMenuEquipTopDetail {

// Category of the help line texts; the page title is looked up in category 0 instead.
constexpr zk_int32 kTextCategory = 7;
constexpr zk_int32 kTitleTextId = 80030101;
constexpr zk_int32 kHelpLine1 = 2209000;
constexpr zk_int32 kHelpLine2 = 2209001;
constexpr zk_int32 kIconHelpLine1 = 2209010;
constexpr zk_int32 kIconHelpLine2 = 2209011;
// Warehouse slots of the menu background: the open flag's object, the title, the two help lines
// and the object the page shows at its open.
constexpr zk_int32 kSlotOpenFlag = 17;
constexpr zk_int32 kSlotTitle = 18;
constexpr zk_int32 kSlotHelp1 = 19;
constexpr zk_int32 kSlotHelp2 = 20;
constexpr zk_int32 kSlotShownAtOpen = 21;
// The reference of a warehouse slot that holds its text part.
constexpr zk_int32 kTextReference = 3;
constexpr zk_int32 kTitleCapacity = 128;
constexpr zk_uint32 kText = 99990002;
// Parts below a cell.
constexpr zk_uint32 kCellPart = 2010143;
// Tried when the path through kCellPart finds nothing, so a cell may be built from either set of
// parts.
constexpr zk_uint32 kCellFallback = 99991505;
// The holder's children have consecutive ids, 99992544 to 99992559, one per infusion kind 0 to 15.
constexpr zk_uint32 kVariantHolder = 99992546;
constexpr zk_uint32 kFirstVariant = 99992544;
constexpr zk_int32 kVariantCount = 16;
// The status strip.
constexpr zk_uint32 kStrip = 2010240;
// Same number as kFirstVariant; only the path below kStrip tells the two apart.
constexpr zk_uint32 kStripMark = 99992544;
// Starting bound of the closest-item search: an item whose centre is 1000 or more away is not
// chosen.
constexpr zk_float32 kStartDistance = 1000.0f;
// Stands in for real positions while a button has no part in the scene.
constexpr zk_float32 kColumnWidth = 100.0f;
// The key table's 0x400 key labelled (0, 10017) and its 0x4000 key labelled (0, 10010).
constexpr zk_int32 kKeyRemove = 17;
constexpr zk_int32 kKeyIconHelp = 21;
// The icon owner bit of the page's cells.
constexpr zk_uint16 kIconOwnerBit = 2;

void RequestSound(zk_int32 number, zk_int32 priority = FeCommandSE::kTablePriority) {
    FeCommandSE request;
    request.number = number;
    request.priority = priority;
    RequestCommandSound(request);
}

// Makes the item equip page of a slot for the dynamic group job and runs it on the top page.
class FeItemEquipPageJob : public FeBasicJob, public FrontendEx::FeGroupFactory {
public:
    FeItemEquipPageJob(FrontendEx::FexMenuWindow* host, FrontendEx::FexLayoutResourceProxy* layout,
                       FeInGameMenuWarehouse* warehouse, zk_int32 slot)
        : m_host(host), m_layout(layout), m_warehouse(warehouse), m_slot(slot) {}

    // The page is built with placement new in a block from the given allocator, so a failed
    // allocation has to return before the constructor runs on it.
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 argument) override {
        void* block = allocator->AllocateAligned(sizeof(FeGroupItemEquip), 16);
        if (block == nullptr) return nullptr;
        return ::new (block) FeGroupItemEquip(m_layout, argument, m_warehouse);
    }

    // Creates the inner job on the first update, forwards each update to it and copies its result,
    // so this job ends together with the item equip page.
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        if (HasEnded()) return;
        if (!m_exec) {
            // Done once, before the inner job exists; later updates skip this block because m_exec
            // is set.
            if (m_warehouse != nullptr) m_warehouse->ReleaseGroupLayouts();
            m_exec = FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(m_host, this, m_slot);
            if (!m_exec) {
                SetResult(kFailed);
                return;
            }
        }
        m_exec->Update(elapsed, context);
        SetResult(m_exec->GetResult());
        // Drops the inner job as soon as it ends. The HasEnded test at the top keeps the now empty
        // pointer from starting a second page.
        if (HasEnded()) m_exec.Reset();
    }

private:
    FrontendEx::FexMenuWindow* m_host;
    FrontendEx::FexLayoutResourceProxy* m_layout;
    FeInGameMenuWarehouse* m_warehouse;
    zk_int32 m_slot;
    // Empty until the first Update and again after the end.
    ZKUT::ZKReferencePointer<FrontendEx::FexDynamicGroupExecJob> m_exec;
};

}  // namespace FeGroupInGameMenuEquipTopDetail

// ---- FexButton

FexButton::FexButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* group,
                     FrontendEx::FexLayoutSceneProxy* scene, zk_uint32 partId)
    : FeObjectButtonEx(id, column, row, group, nullptr, nullptr, nullptr, nullptr), m_sceneProxy(scene), m_partId(partId) {}

// Looks the part up on each call and keeps no pointer, because the scene behind the proxy can
// change between Setup and open. Callers must accept null for a missing proxy, scene or part.
FeComponentBase* FexButton::GetMainObject() const {
    if (m_sceneProxy == nullptr || m_sceneProxy->GetScene() == nullptr) return nullptr;
    return FrontendEx::SceneObjProxy(m_sceneProxy, FrontendEx::ComponentPath{m_partId}).Get();
}

// Prefers the dedicated hit child of the part and falls back to the part's own area. A button
// without a part is never hit.
bool FexButton::HitTest(zk_float32 x, zk_float32 y) const {
    FeComponentBase* part = GetMainObject();
    if (part == nullptr) return false;
    // A part's own look-up starts with its own id.
    const zk_uint32 path[] = {m_partId, kHitChildId};
    // Only a linked component offers the path look-up; for another kind the cast gives null and
    // the part itself is tested.
    FeComponentLinked* linked = dynamic_cast<FeComponentLinked*>(part);
    FeComponentBase* child = linked != nullptr ? linked->FindByPath(path, 2) : nullptr;
    return child != nullptr ? child->HitTest(x, y) : part->HitTest(x, y);
}

// Centre used for moving between rows. With a part it is the left position plus half the width;
// without one it is estimated from the column, so column 2 gives (2 + 0.5) * 100 = 250.
zk_float32 FexButton::GetCentreX() const {
    FeComponentBase* part = GetMainObject();
    if (part == nullptr)
        return (static_cast<zk_float32>(GetColumn()) + 0.5f) * FeGroupInGameMenuEquipTopDetail::kColumnWidth;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    part->GetPosition(x, y);
    part->GetSize(width, height);
    return x + width * 0.5f;
}

namespace FeGroupInGameMenuEquipTopDetail {

// Every item of the page is one of its buttons.
zk_float32 CentreOf(const FeObjectBase* item) { return static_cast<const FexButton*>(item)->GetCentreX(); }

}  // namespace FeGroupInGameMenuEquipTopDetail

// ---- The page

FeLayoutSceneLinked* FeGroupInGameMenuEquipTop::DynamicSceneProxy::GetScene() {
    // Prefers the page's own scene and falls back to the one given to Setup. Buttons and part
    // look-ups hold this proxy, so they follow the switch without being rebuilt.
    FeLayoutSceneLinked* own = m_page->GetLayoutScene();
    return own != nullptr ? own : m_page->m_setupScene;
}

// Asks the warehouse at each call, so a layout that changes there is picked up here; null without
// a warehouse.
const FeLayoutFile* FeGroupInGameMenuEquipTop::WarehouseLayout::GetLayout() {
    return m_warehouse != nullptr ? m_warehouse->GetLayout() : nullptr;
}

// The icon help, the panel and the component refer to each other. The links that the initialiser
// list does not pass are set first thing in the body.
FeGroupInGameMenuEquipTop::FeGroupInGameMenuEquipTop(FeInGameMenuWarehouse* warehouse, FeEquipInfoSource* source)
    : m_warehouse(warehouse),
      m_layoutSource(warehouse),
      m_assembler(this),
      m_iconHelp(warehouse, nullptr),
      m_panel(&m_layoutSource, warehouse, &m_component, source),
      m_component(warehouse, &m_iconHelp, &m_panel) {
    m_iconHelp.SetOwnerWindow(&m_component);
    m_panel.SetIconHelp(&m_iconHelp);
    SetFlags(GetFlags() | kFlagHideParent);
    typedef FeGroupInGameMenuEquipTop Self;
    using FrontendEx::FexKeyGuideKey;
    // The predicate ties the remove command to a focused slot that holds an item; the other two
    // commands have no such condition.
    m_commands.Add(FexKeyGuideKey::At(FeGroupInGameMenuEquipTopDetail::kKeyRemove),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnButton400}),
                   MakeCommandPredicate(FeConstMemberFunctor<Self, bool>{this, &Self::HasFocusedSlotItem}));
    m_commands.Add(FexKeyGuideKey::At(FexKeyGuideKey::kExtra),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnButton800}));
    m_commands.Add(FexKeyGuideKey::At(FeGroupInGameMenuEquipTopDetail::kKeyIconHelp),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnButton4000}));
}

FeGroupInGameMenuEquipTop::~FeGroupInGameMenuEquipTop() {
    // The page's own scene goes with it, as the warehouse's root scene goes with the warehouse.
    if (GetLayoutScene() != nullptr) ReleaseLayout();
}

// Turns a button id back into its cell definition. An id without a definition goes to Panic, which
// is why callers use the reference without a test.
const FeEquipSlotDef& FeGroupInGameMenuEquipTop::GetCellByButtonId(zk_int32 buttonId) {
    const FeEquipSlotDef* definition = FeEquipSlotCell::Find(FeEquipSlotCell::CellOfButtonId(buttonId));
    if (definition == nullptr) ZKKR::Panic("FeGroupInGameEquip", __LINE__, "不正なボタンID(%d)!", buttonId);
    return *definition;
}

// The path starts at the scene root. Null means no scene or no such part, and callers test for it.
FeComponentBase* FeGroupInGameMenuEquipTop::FindPart(std::initializer_list<zk_uint32> path) {
    if (m_scene.GetScene() == nullptr) return nullptr;
    return FrontendEx::SceneObjProxy(&m_scene, FrontendEx::ComponentPath(path)).Get();
}

// Puts partId in front of each relative path and returns the first part found, so the order of the
// paths is the order of preference. For a cell P, the icon is sought at P/2010143/2010143 and then
// at P/99991505/99991501.
FeComponentBase* FeGroupInGameMenuEquipTop::FindBelow(zk_uint32 partId,
                                                       std::initializer_list<std::initializer_list<zk_uint32>> paths) {
    if (m_scene.GetScene() == nullptr) return nullptr;
    for (const std::initializer_list<zk_uint32>& relative : paths) {
        FrontendEx::ComponentPath path{partId};
        for (const zk_uint32 id : relative) path = FrontendEx::ComponentPath::Append(path, id);
        if (FeComponentBase* found = FrontendEx::SceneObjProxy(&m_scene, path).Get()) return found;
    }
    return nullptr;
}

// Cells without a definition take no id: if cell 1 had none, cells 0 and 2 would get the first and
// second id. The item array has kDefinitionCount entries, so the table must not define more cells
// than that.
void FeGroupInGameMenuEquipTop::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    m_setupScene = layout;
    FeObjectBase* items[FeEquipSlotCell::kDefinitionCount] = {};
    zk_int32 count = 0;
    zk_int32 id = FeEquipSlotCell::kFirstButtonId;
    for (zk_int32 cell = 0; cell < FeEquipSlotCell::kCellCount && id < FeEquipSlotCell::kButtonIdEnd; ++cell) {
        const FeEquipSlotDef* definition = FeEquipSlotCell::Find(cell);
        if (definition == nullptr) continue;
        FexButton* button =
            FeObjectBase::Create<FexButton>(allocator, id, FeEquipSlotCell::ColumnOf(cell), FeEquipSlotCell::RowOf(cell),
                                            this, &m_scene, static_cast<zk_uint32>(definition->partId));
        // Counted before the null test, so a button that could not be created still uses up its id
        // and the later ids keep matching their cells.
        ++id;
        if (button == nullptr) continue;
        button->SetButtonFlags(kButtonFlags);
        items[count++] = button;
    }
    // The array is packed: count covers only the buttons that were created.
    BuildItems(allocator, items, count);
    SetCurrentItemId(FeEquipSlotCell::kFirstButtonId);
    m_iconHelp.Setup(allocator, layout);
}

// The icon help was set up with the page's allocator in Setup, so its items are released along
// with the grid's.
void FeGroupInGameMenuEquipTop::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    GridBase::ReleaseItems(allocator);
    m_iconHelp.ReleaseItems(allocator);
}

// When the pointer code takes a click, the grid still gets its frame time but an empty input, so
// the same press is not acted on twice. While suspended, clicks are not examined here.
void FeGroupInGameMenuEquipTop::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (!suspended && HandlePointer(input)) {
        GridBase::HandleInput(frameTime, suspended, FeMenuInput());
        return;
    }
    GridBase::HandleInput(frameTime, suspended, input);
}

// Returns false only when there was no click; every click counts as handled. The order decides the
// meaning: slot buttons first, then the panel, then the frames and the page's own area, which just
// absorb the click, and anything else cancels.
bool FeGroupInGameMenuEquipTop::HandlePointer(const FeMenuInput& input) {
    if ((input.pressed & kClickBit) == 0) return false;
    // Without buttons a click is swallowed, and it does not cancel the page either.
    if (GetItemCount() == 0) return true;
    bool hit = false;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = GetItems()[i];
        if (item == nullptr || !item->HitTest(input.pointerX, input.pointerY)) continue;
        hit = true;
        // Only a click on the button that already has the focus decides. The first button hit ends
        // the search.
        if (item->GetId() == GetCurrentItemId()) OnDecide();
        break;
    }
    FrontendEx::FexDynamicLayoutScene& panelScene = m_panel.GetScene();
    FeComponentBase* panelHit =
        panelScene.HasScene() ? FrontendEx::SceneObjProxy(&panelScene, FrontendEx::ComponentPath{kHitPart}).Get() : nullptr;
    // A click on the panel does the same as the view command.
    if (panelHit != nullptr && panelHit->HitTest(input.pointerX, input.pointerY)) {
        OnButton800();
        return true;
    }
    FeOperatorIngame* op = m_warehouse != nullptr ? m_warehouse->GetOperator() : nullptr;
    // Both entries are null without an operator, so the loop then does nothing.
    for (const FeSceneInGameMenuBg* background :
         {op != nullptr ? op->GetBackgroundScene() : nullptr, op != nullptr ? op->GetInformationBackgroundScene() : nullptr})
        if (background != nullptr && background->IsPointerOnFrame(input.pointerX, input.pointerY)) return true;
    FeComponentBase* ownHit = FindPart({kHitPart});
    if (ownHit != nullptr && ownHit->HitTest(input.pointerX, input.pointerY)) return true;
    // A click that hit a slot button must not close the page, even where the button reaches beyond
    // the page's own hit area.
    if (!hit) OnCancel();
    return true;
}

void FeGroupInGameMenuEquipTop::OnExtraInput(const FeMenuInput& input) {
    (void)input;
    (void)IsBusy();
}

ChrEquipSlot FeGroupInGameMenuEquipTop::GetFocusedSlot() const {
    return GetCellByButtonId(GetCurrentItemId()).slot;
}

// Reads the equipped item afresh at each call, so a change of equipment shows without any
// notification.
FeItemSlotKey FeGroupInGameMenuEquipTop::GetFocusedSlotItem() const {
    return FeEquippedItemOf(GetFocusedSlot());
}

// kNoSlot marks an empty slot. This is also the predicate of the remove command.
bool FeGroupInGameMenuEquipTop::HasFocusedSlotItem() const {
    return GetFocusedSlotItem().slot != FeItemSlotKey::kNoSlot;
}

void FeGroupInGameMenuEquipTop::HidePagePanels() {
    m_component.CloseStatus();
    PlayPageAnimation(kAnimClose);
}

// Plays one label on the page scene and the menu background, and on the warehouse's root scene
// when withRoot is set. Whatever is absent is skipped.
void FeGroupInGameMenuEquipTop::PlayPageAnimation(zk_uint32 label, bool withRoot) {
    if (FeLayoutSceneLinked* scene = m_scene.GetScene()) scene->PlayLabel(label, false, 0.0f);
    FeOperatorIngame* op = m_warehouse != nullptr ? m_warehouse->GetOperator() : nullptr;
    if (op != nullptr) op->PlayBackgroundAnimation(label, 0);
    FeLayoutSceneLinked* root = withRoot && m_warehouse != nullptr ? m_warehouse->GetRootScene() : nullptr;
    if (root != nullptr) root->PlayLabel(label, false, 0.0f);
}

// Three steps in a fixed order: hide this page's panels, run the item equip page, open again. The
// slot is taken now, at build time, and not when the page step starts.
FeGroupInGameMenuEquipTop::JobPointer FeGroupInGameMenuEquipTop::BuildDecideJob() {
    typedef FeGroupInGameMenuEquipTop Self;
    const JobPointer page(FeNewDynamic<FeGroupInGameMenuEquipTopDetail::FeItemEquipPageJob>(
                              this, &m_layoutSource, m_warehouse, GetFocusedSlot())
                              .Get());
    return JobPointer(FeJobSequence::Sequence(MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::HidePagePanels, this}),
                                              page,
                                              MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::OpenAgain, this}))
                          .Get());
}

void FeGroupInGameMenuEquipTop::OnDecide() {
    FeGroupInGameMenuEquipTopDetail::RequestSound(kSoundDecide);
    SetModalJob(BuildDecideJob());
}

void FeGroupInGameMenuEquipTop::OnCancel() {
    if (IsBusy()) m_component.CloseStatus();
    Close();
    FeGroupInGameMenuEquipTopDetail::RequestSound(kSoundCancel);
}

// Runs the unequip job and branches on its outcome: OnRemoved when the condition on result 1
// holds, else OnRemoveFailed. Slot and item are read here, before the job runs.
FeGroupInGameMenuEquipTop::JobPointer FeGroupInGameMenuEquipTop::BuildRemoveJob() {
    typedef FeGroupInGameMenuEquipTop Self;
    // Set before the job is built by the same assembler.
    m_assembler.SetDialogSound(kSoundRemoved);
    const JobPointer removal = m_assembler.BuildUnequipJob(GetFocusedSlot(), GetFocusedSlotItem());
    return JobPointer(
        FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(removal, 1),
                                     MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::OnRemoved, this}))
            .Else(MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self, void>{&Self::OnRemoveFailed, this}))
            .Get());
}

void FeGroupInGameMenuEquipTop::OnButton400() {
    if (!IsBusy()) return;
    SetModalJob(BuildRemoveJob());
}

void FeGroupInGameMenuEquipTop::OnRemoved() {
    FeGroupInGameMenuEquipTopDetail::RequestSound(kSoundRemoved);
    // The focused button id is the same after a removal, so AfterInput would not see a change; the
    // flag forces its full panel refresh.
    m_refreshPanel = 1;
    RefreshSlotIcons();
    // A default key stands for no item, which empties the panel at once without waiting for the
    // next AfterInput.
    m_panel.ShowItem(FeItemSlotKey());
}

void FeGroupInGameMenuEquipTop::OnRemoveFailed() {
    // If the assembler has already shown a dialog, no refusal sound is added.
    if (!m_assembler.WasDialogShown()) FeGroupInGameMenuEquipTopDetail::RequestSound(kSoundRefused, kRefusalPriority);
}

// Pushes the icon help and swaps the help lines to its own. m_helpRestore tells AfterInput to put
// the page's lines back once the group has gone.
void FeGroupInGameMenuEquipTop::OnButton4000() {
    using namespace FeGroupInGameMenuEquipTopDetail;
    if (!IsBusy() || IsCommonHelpShown()) return;
    PushGroup(&m_iconHelp);
    SetHelpLines(kIconHelpLine1, kIconHelpLine2);
    m_helpRestore = 1;
}

// Reached from the command and from a click on the panel.
void FeGroupInGameMenuEquipTop::OnButton800() {
    if (!IsBusy()) return;
    FeGroupInGameMenuEquipTopDetail::RequestSound(kSoundCycle);
    m_component.CycleView();
}

// Writes a text into the part held by a warehouse slot, cut to 128 characters; the zeroed extra
// element ends the string. A text of 130 characters loses its last two, and null writes an empty
// text. A missing slot or part is skipped.
void FeGroupInGameMenuEquipTop::SetSlotText(zk_int32 slot, const zk_wchar* text) {
    FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(slot) : nullptr;
    FeComponentBase* part = entry != nullptr ? entry->references[FeGroupInGameMenuEquipTopDetail::kTextReference] : nullptr;
    if (part == nullptr) return;
    zk_wchar cut[FeGroupInGameMenuEquipTopDetail::kTitleCapacity + 1] = {};
    for (zk_int32 i = 0; text != nullptr && text[i] != 0 && i < FeGroupInGameMenuEquipTopDetail::kTitleCapacity; ++i)
        cut[i] = text[i];
    FrontendEx::ComponentHolder(part).Text.SetText(cut);
}

void FeGroupInGameMenuEquipTop::SetHelpLines(zk_int32 first, zk_int32 second) {
    using namespace FeGroupInGameMenuEquipTopDetail;
    SetSlotText(kSlotHelp1, FeTextId{kTextCategory, first}.GetText());
    SetSlotText(kSlotHelp2, FeTextId{kTextCategory, second}.GetText());
}

void FeGroupInGameMenuEquipTop::RegisterItemId(zk_int32 id, FeComponentBase* part) {
    // Every open registers the cells again, and only the menu's close flushes them: a number
    // already listed is not listed twice, or the tenth visit to an item list would overflow.
    bool listed = false;
    for (zk_uint32 i = 0; i < m_registeredIds.size() && !listed; ++i) listed = m_registeredIds[i] == id;
    if (!listed) m_registeredIds.push_back(id);
    // Runs even for a listed id, because the part may belong to a new scene.
    if (m_warehouse != nullptr) m_warehouse->SetSlotObject(id, part);
}

// The list is emptied even without a warehouse. The emptiness test must come first, since taking
// the address of element 0 needs at least one element.
void FeGroupInGameMenuEquipTop::FlushRegisteredIds(FeWarehouseBase* warehouse) {
    if (warehouse != nullptr && !m_registeredIds.empty())
        warehouse->ClearSlots(&m_registeredIds[0], static_cast<zk_int32>(m_registeredIds.size()));
    m_registeredIds.clear();
}

// Binds the cells to the current scene: stores each cell's parts in its warehouse slot, then draws
// icons and texts. It has to run after the scene exists and again when the scene is replaced, as
// the slots hold raw part pointers.
void FeGroupInGameMenuEquipTop::RefreshGrid() {
    using namespace FeGroupInGameMenuEquipTopDetail;
    zk_int32 id = FeEquipSlotCell::kFirstButtonId;
    for (zk_int32 cell = 0; cell < FeEquipSlotCell::kCellCount && id < FeEquipSlotCell::kButtonIdEnd; ++cell) {
        const FeEquipSlotDef* definition = FeEquipSlotCell::Find(cell);
        if (definition == nullptr) continue;
        const zk_uint32 partId = static_cast<zk_uint32>(definition->partId);
        FeComponentBase* part = FindPart({partId});
        // Registered even when the part was not found, so an earlier scene's part does not stay in
        // the slot.
        RegisterItemId(id, part);
        FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(id) : nullptr;
        // Advanced before the null test, as in Setup, to keep ids and cells in step.
        ++id;
        if (entry == nullptr) continue;
        FeComponentBase* icon = FindBelow(partId, {{kCellPart, kCellPart}, {kCellFallback, 99991501}});
        // The reference numbers must match those RefreshSlotIcons reads: 4 icon, 6 zero-condition
        // mark, 7 gauge, 8 amount text, 2 state mark. The cells have no state mark, so 2 is
        // cleared.
        entry->references[4] = icon;
        entry->references[5] = icon;
        entry->references[6] = FindBelow(partId, {{kCellPart, 2010144}, {kCellPart, 99991500}, {kCellFallback, 99991500}});
        entry->references[7] = FindBelow(partId, {{2010296}, {99991502}});
        entry->references[8] = FindBelow(partId, {{2010181, kText}, {99991503, kText}});
        entry->references[2] = nullptr;
        if (FeComponentBase* mark = FindBelow(partId, {{kCellPart, 99991504}, {kCellFallback, 99991504}}))
            mark->SetHidden(true);
        if (FeComponentBase* placeholder = FindBelow(partId, {{kCellPart, 2010145}, {kCellFallback, 2010145}}))
            placeholder->PlayLabel(static_cast<zk_uint32>(definition->placeholderAnimation), false, 0.0f);
    }
    // Kept for ShowFocusedOnPanel; it points into the scene, so OnRelease clears it.
    m_slotTitle = FindPart({2010241, 2010185, kText});
    m_iconsReady = 0;
    // Needs the references filled by the loop above.
    RefreshSlotIcons();
    SetSlotText(kSlotTitle, FeTextId{0, kTitleTextId}.GetText());
    SetHelpLines(kHelpLine1, kHelpLine2);
}

// Releases the icons held under the page's owner bit, then sets every slot again from the
// currently equipped items. One slot that is not ready marks the whole page as pending; since
// AfterInput calls this repeatedly, late icons appear by themselves.
void FeGroupInGameMenuEquipTop::RefreshSlotIcons() {
    using namespace FeGroupInGameMenuEquipTopDetail;
    if (m_warehouse != nullptr) m_warehouse->GetWorld().ReleaseIcons(kIconOwnerBit);
    bool ready = true;
    zk_int32 id = FeEquipSlotCell::kFirstButtonId;
    for (zk_int32 cell = 0; cell < FeEquipSlotCell::kCellCount && id < FeEquipSlotCell::kButtonIdEnd; ++cell) {
        const FeEquipSlotDef* definition = FeEquipSlotCell::Find(cell);
        if (definition == nullptr) continue;
        FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(id) : nullptr;
        ++id;
        const FeItemReference item = FeItemReference::FromSlot(FeEquippedItemOf(definition->slot));
        if (entry == nullptr) continue;
        FeItemSlotComponents parts;
        parts.icon = entry->references[4];
        parts.zeroConditionMark = entry->references[6];
        parts.gauge = entry->references[7];
        parts.amountText = entry->references[8];
        parts.stateMark = entry->references[2];
        // A return of 0 means this slot is not ready yet; the loop goes on so the others are still
        // drawn.
        if (SetItemSlot(item, parts, 1) == 0) ready = false;
        const zk_uint32 partId = static_cast<zk_uint32>(definition->partId);
        if (FindPart({partId}) == nullptr) continue;
        // With -1 no index matches and all 16 variants are hidden. Kind 3 leaves only part
        // 99992547 visible.
        const zk_int32 attribute = item.IsValid() ? item.GetInfusionKind() : -1;
        for (zk_int32 n = 0; n < kVariantCount; ++n) {
            if (FeComponentBase* variant = FindBelow(partId, {{kVariantHolder, kFirstVariant + static_cast<zk_uint32>(n)}}))
                variant->SetHidden(n != attribute);
        }
    }
    // The two flags are kept opposite to each other here.
    m_iconsReady = ready ? 1 : 0;
    m_iconsPending = ready ? 0 : 1;
}

// Full refresh for a new focus: the panel's page, values and icon help, the item name in the menu
// title and the slot's caption in the page.
void FeGroupInGameMenuEquipTop::ShowFocusedOnPanel() {
    const FeItemSlotKey item = GetFocusedSlotItem();
    // 255 is the panel's kNoSlotKind. Passing through it means the kind set next differs from the
    // stored one even when two slots share a category.
    m_panel.SetSlotKind(255);
    m_panel.SetSlotKind(GetEquipSlotInfo(GetFocusedSlot()).itemType);
    m_panel.ShowItem(item);
    m_panel.RefreshIconHelp(0);
    const FeItemReference reference = FeItemReference::FromSlot(item);
    const ZKTX::ZKWString name = reference.GetReferenceName();
    SetSlotText(FeGroupInGameMenuEquipTopDetail::kSlotTitle, name.c_str());
    // Null when the scene lacks the part or after OnRelease.
    if (m_slotTitle != nullptr)
        FrontendEx::ComponentHolder(m_slotTitle)
            .Text.SetText(FeTextId{FeEquipSlotCell::kCaptionCategory, GetCellByButtonId(GetCurrentItemId()).captionId}.GetText());
}

void FeGroupInGameMenuEquipTop::OnOpenPrepare() {
    GridBase::OnOpenPrepare();
    // The scene must be there before RefreshGrid looks up its parts. One that is still present
    // from an earlier open is used again.
    if (GetLayoutScene() == nullptr && m_warehouse != nullptr) SetLayoutScene(m_warehouse->CreateLinkedScene(kPageNumber));
    m_helpRestore = 0;
    RefreshGrid();
    m_component.OpenStatus();
    FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(FeGroupInGameMenuEquipTopDetail::kSlotShownAtOpen) : nullptr;
    if (entry != nullptr && entry->references[0] != nullptr) {
        entry->references[0]->SetHidden(false);
        entry->references[0]->PlayLabel(kAnimSlot21, false, 0.0f);
    }
}

// Without a front-end manager the help counts as not shown.
bool FeGroupInGameMenuEquipTop::IsCommonHelpShown() const {
    const FeManager* manager = GetFrontEndManager();
    return manager != nullptr && manager->IsCommonHelpShown();
}

void FeGroupInGameMenuEquipTop::OnOpen() {
    GridBase::OnOpen();
    PlayPageAnimation(kAnimOpen, true);
    FeSlotEntry* shown = m_warehouse != nullptr ? m_warehouse->GetSlot(FeGroupInGameMenuEquipTopDetail::kSlotOpenFlag) : nullptr;
    if (shown != nullptr && shown->references[0] != nullptr) shown->references[0]->SetHidden(false);
    // Requested only while no handle is held, so repeated opens do not stack camera requests;
    // OnClose gives it back.
    if (m_warehouse != nullptr && m_cameraHandle == 0) m_cameraHandle = FeRequestMenuCamera(m_warehouse->GetWorld());
    ShowFocusedOnPanel();
    // No button matches kNoButton, so the first AfterInput refreshes the panel in full even if the
    // focus has not moved.
    m_lastShownButtonId = kNoButton;
    m_refreshPanel = 1;
}

void FeGroupInGameMenuEquipTop::OnClose() {
    m_component.CloseStatus();
    PlayPageAnimation(kAnimClose, true);
    if (IsCommonHelpShown() && m_iconHelp.IsActiveNext()) m_iconHelp.Close();
    if (m_warehouse != nullptr && m_cameraHandle != 0) FeEndMenuCamera(m_warehouse->GetWorld(), m_cameraHandle);
    // Zeroed in either case, so the next open requests a new camera.
    m_cameraHandle = 0;
    GridBase::OnClose();
}

// Clears the warehouse slots of the cells but keeps the id list. RegisterItemId skips ids already
// listed, and FlushRegisteredIds empties the list later.
void FeGroupInGameMenuEquipTop::OnRelease() {
    GridBase::OnRelease();
    if (m_warehouse != nullptr && !m_registeredIds.empty())
        m_warehouse->ClearSlots(&m_registeredIds[0], static_cast<zk_int32>(m_registeredIds.size()));
    m_slotTitle = nullptr;
}

void FeGroupInGameMenuEquipTop::AfterInput(zk_float32 frameTime) {
    using namespace FeGroupInGameMenuEquipTopDetail;
    GridBase::AfterInput(frameTime);
    // Nothing is refreshed while another group, such as the icon help, lies on top or when the
    // page is no longer active next.
    if (GetGroupCount() > 0 || !IsActiveNext()) return;
    RefreshSlotIcons();
    if (GetCurrentItemId() != m_lastShownButtonId || m_refreshPanel != 0) {
        m_refreshPanel = 0;
        ShowFocusedOnPanel();
        m_lastShownButtonId = GetCurrentItemId();
    } else {
        // Same focus: the values are still written anew, so changes to the equipped item show,
        // while titles and icon help stay as they are.
        m_panel.ShowItem(GetFocusedSlotItem());
    }
    // Reached only once no group is on top; waiting for input to resume keeps the icon help's
    // lines up until then.
    if (m_helpRestore != 0 && !IsInputSuspended()) {
        SetHelpLines(kHelpLine1, kHelpLine2);
        m_helpRestore = 0;
    }
    UpdateStatusStrip();
}

void FeGroupInGameMenuEquipTop::FormatPlayTimeText(zk_wchar* out, zk_int32 capacity, zk_float32 seconds) {
    // A negative capacity would turn into a huge size in the cast below, and zero leaves no room
    // for the terminator.
    if (capacity <= 0) return;
    FormatPlayTime(out, static_cast<zk_size_t>(capacity), seconds);
}

// Looks its parts up on every call, so it needs no reset when the scene changes; a missing part is
// skipped.
void FeGroupInGameMenuEquipTop::UpdateStatusStrip() {
    using namespace FeGroupInGameMenuEquipTopDetail;
    if (FeComponentBase* hidden = FindPart({kStrip, 2010181, kText})) hidden->SetHidden(true);
    if (FeComponentBase* time = FindPart({kStrip, 2010182, kText})) {
        zk_wchar text[32] = {};
        FormatGameDataTime(text, 32);
        FrontendEx::ComponentHolder(time).Text.SetText(text);
    }
    if (FeComponentBase* mark = FindPart({kStrip, kStripMark}))
        mark->SetHidden((FeLocalPlayerAccessor().GetFlagByte() & 0x02) == 0);
}

// Compares horizontal centres within one row. From centre 250, items at 150 and 340 are 100 and 90
// away, so 340 wins; on a tie the earlier item stays. Null for a row without items. Whether the
// item can take the focus is left to the caller.
FeObjectBase* FeGroupInGameMenuEquipTop::FindClosestInRow(zk_uint32 row, zk_float32 centre) const {
    FeObjectBase* best = nullptr;
    zk_float32 bestDistance = FeGroupInGameMenuEquipTopDetail::kStartDistance;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = GetItems()[i];
        if (item == nullptr || item->GetRow() != row) continue;
        const zk_float32 d = FeGroupInGameMenuEquipTopDetail::CentreOf(item) - centre;
        const zk_float32 distance = d < 0.0f ? -d : d;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = item;
        }
    }
    return best;
}

// Left and right use the grid's own search. Up and down go row by row and take the item nearest to
// the starting centre, because rows need not line up by column.
FeObjectBase* FeGroupInGameMenuEquipTop::FindNextItem(zk_int32 direction, zk_uint32 column, zk_uint32 row, bool clamp) {
    if (direction != kDirectionUp && direction != kDirectionDown) return GridBase::FindNextItem(direction, column, row, clamp);
    // Measured once at the start, so passing over several rows does not shift the target sideways.
    const FeObjectBase* start = FindItemAt(column, row);
    const zk_float32 centre =
        start != nullptr ? FeGroupInGameMenuEquipTopDetail::CentreOf(start)
                         : (static_cast<zk_float32>(column) + 0.5f) * FeGroupInGameMenuEquipTopDetail::kColumnWidth;
    const zk_uint32 rows = static_cast<zk_uint32>(FeEquipSlotCell::kRows);
    zk_uint32 r = row;
    zk_int32 walked = 0;
    FeObjectBase* found = nullptr;
    for (;;) {
        if (direction == kDirectionUp) {
            if (r == 0) {
                // Reported at the edge both when the move stops there and when it wraps round.
                SetEdgeHit(true);
                if (clamp) return nullptr;
                r = rows - 1;
            } else {
                --r;
            }
        } else {
            if (r + 1 >= rows) {
                SetEdgeHit(true);
                if (clamp) return nullptr;
                r = 0;
            } else {
                ++r;
            }
        }
        ++walked;
        // Back at the starting row after a full round; without this exit a grid with nothing to
        // focus would loop forever.
        if (r == row) break;
        found = FindClosestInRow(r, centre);
        if (found != nullptr && found->CanFocus()) break;
    }
    // The step is the number of rows walked, signed by direction, not the difference of row
    // numbers: wrapping up from row 0 to the last row gives -1.
    if (found != nullptr) SetLastStep(0, direction == kDirectionUp ? -walked : walked);
    return found;
}
