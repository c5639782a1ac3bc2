/*
 * Binds the menu layout's components to the warehouse's numbered slots, steps the menu pages and
 * draws the load indicator. Two tables drive the binding: the menu scene fills slots 0 to 15 and
 * the backdrops share 16 to 21. The pages are set up after the slots are bound, and the slot texts
 * are written through those bindings. Each Update reads the input, steps the pages with it, then
 * shows the indicator from what the pages left in the warehouse. CloseAll ends the menu, and also
 * runs from the destructor, so the warehouse must outlive the scene.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"

#include <cmath>
#include <cstdio>

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeSceneInGameMenuRules {

constexpr zk_uint32 kRoot = 2010025;
constexpr zk_uint32 kPart = 99990002;
// Room for the longest path with space to spare: the tables use at most seven ids, and the
// indicator builds paths of up to five.
constexpr zk_int32 kMaxPath = 10;
constexpr zk_int32 kTextCategory = 7;

// One word of a slot and the element path it is bound from; flash: rest the object at 101 (0, 0)
// right after it is stored.
struct Binding {
    zk_int32 slot;
    zk_int32 word;
    // Entries that are not given are zero, and the first zero ends the path, so an id of 0 cannot
    // be used.
    zk_uint32 path[kMaxPath];
    bool flash;
};

constexpr zk_uint32 kTabRow = 2010007;
constexpr zk_uint32 kTabRowList = 2010029;
constexpr zk_uint32 kSideRow = 2010319;
constexpr zk_uint32 kSideRowList = 2010344;
constexpr zk_uint32 kSideCells = 2010343;
constexpr zk_uint32 kSideFrame = 2010342;
constexpr zk_uint32 kLowerRow = 2010008;
constexpr zk_uint32 kLowerRowList = 2010235;

// Paths run from the outermost element inwards. Rows apply in order, and a later row with the same
// slot and word would replace the earlier one. Where a slot has a word 3, its path goes on from
// the word 2 element through two kPart steps, so a change to one of the pair usually concerns the
// other.
constexpr Binding kMenuBindings[] = {
    {0, 0, {kRoot}, false},
    {1, 0, {kRoot, 2010018}, false},
    {1, 2, {kRoot, 2010011}, false},
    {2, 0, {kRoot, 2010019}, false},
    {2, 2, {kRoot, 2010012}, false},
    {3, 0, {kRoot, kTabRow}, false},
    {3, 1, {kRoot, 2010020}, false},
    {3, 2, {kRoot, 2010013}, false},
    {3, 4, {kRoot, kTabRow, kTabRowList, 2010241, 2010241}, false},
    {4, 0, {kRoot, kTabRow, kTabRowList, 2010018}, false},
    {4, 2, {kRoot, kTabRow, kTabRowList, 2010182}, true},
    {4, 3, {kRoot, kTabRow, kTabRowList, 2010182, kPart, kPart}, false},
    {5, 0, {kRoot, kTabRow, kTabRowList, 2010020}, false},
    {5, 2, {kRoot, kTabRow, kTabRowList, 2010184}, true},
    {5, 3, {kRoot, kTabRow, kTabRowList, 2010184, kPart, kPart}, false},
    {6, 0, {kRoot, kSideRow}, false},
    {6, 1, {kRoot, 2010021}, false},
    {6, 2, {kRoot, 2010014}, false},
    {6, 4, {kRoot, kSideRow, kSideRowList, kSideFrame, 2010241, 2010241}, false},
    {7, 0, {kRoot, kSideRow, kSideRowList, kSideCells, 2010313}, false},
    {7, 2, {kRoot, kSideRow, kSideRowList, kSideCells, 2010182}, true},
    {7, 3, {kRoot, kSideRow, kSideRowList, kSideCells, 2010182, kPart, kPart}, false},
    {8, 0, {kRoot, kSideRow, kSideRowList, kSideCells, 2010314}, false},
    {8, 2, {kRoot, kSideRow, kSideRowList, kSideCells, 2010183}, true},
    {8, 3, {kRoot, kSideRow, kSideRowList, kSideCells, 2010183, kPart, kPart}, false},
    {9, 0, {kRoot, kSideRow, kSideRowList, kSideCells, 2010317}, false},
    {9, 2, {kRoot, kSideRow, kSideRowList, kSideCells, 2010186}, true},
    {9, 3, {kRoot, kSideRow, kSideRowList, kSideCells, 2010186, kPart, kPart}, false},
    {10, 0, {kRoot, kSideRow, kSideRowList, kSideCells, 2010318}, false},
    {10, 2, {kRoot, kSideRow, kSideRowList, kSideCells, 2010187}, true},
    {10, 3, {kRoot, kSideRow, kSideRowList, kSideCells, 2010187, kPart, kPart}, false},
    {11, 0, {kRoot, kSideRow, kSideRowList, kSideCells, 2010345}, false},
    {11, 2, {kRoot, kSideRow, kSideRowList, kSideCells, 2010188}, true},
    {11, 3, {kRoot, kSideRow, kSideRowList, kSideCells, 2010188, kPart, kPart}, false},
    {11, 10, {kRoot, kSideRow, kSideRowList, kSideFrame, 2010345, 2010143}, false},
    {12, 0, {kRoot, kLowerRow}, false},
    {12, 1, {kRoot, 2010022}, false},
    {12, 2, {kRoot, 2010015}, false},
    {12, 4, {kRoot, kLowerRow, kLowerRowList, 2010241, 2010241}, false},
    {13, 0, {kRoot, kLowerRow, kLowerRowList, 2010235}, false},
    {13, 2, {kRoot, kLowerRow, kLowerRowList, 2010182}, true},
    {13, 3, {kRoot, kLowerRow, kLowerRowList, 2010182, kPart, kPart}, false},
    {13, 10, {kRoot, kLowerRow, kLowerRowList, 2010235, 2010320, 2010320}, false},
    {14, 0, {kRoot, kLowerRow, kLowerRowList, 2010236}, false},
    {14, 2, {kRoot, kLowerRow, kLowerRowList, 2010183}, true},
    {14, 3, {kRoot, kLowerRow, kLowerRowList, 2010183, kPart, kPart}, false},
    {14, 10, {kRoot, kLowerRow, kLowerRowList, 2010236, 2010320, 2010320}, false},
    {15, 0, {kRoot, kLowerRow, kLowerRowList, 2010325}, false},
    {15, 2, {kRoot, kLowerRow, kLowerRowList, 2010184}, true},
    {15, 3, {kRoot, kLowerRow, kLowerRowList, 2010184, kPart, kPart}, false},
    {15, 10, {kRoot, kLowerRow, kLowerRowList, 2010325, 2010320, 2010320}, false},
};

// These paths do not start at kRoot. The slots begin after the last menu slot, 15, so binding a
// backdrop leaves the menu scene's bindings alone.
constexpr Binding kBackgroundBindings[] = {
    {16, 0, {2010046}, false},
    {17, 0, {2010046, 2010293}, false},
    {18, 0, {2010046, kPart}, false},
    {19, 0, {2010237, 2010181, kPart}, false},
    {20, 0, {2010237, 2010182, kPart}, false},
    {21, 0, {2010046, 2010143}, false},
};

// The texts of the slots' word-3 objects.
struct SlotText {
    zk_int32 slot;
    zk_int32 text;
};
// A slot listed here needs a word 3 row in kMenuBindings; without it the reference stays null and
// SetTexts passes over the text.
constexpr SlotText kSlotTexts[] = {{4, 2101010},  {5, 2101012},  {7, 2101030},  {8, 2101031},
                                   {9, 2101032},  {10, 2101033}, {11, 2101034}, {13, 2101020},
                                   {14, 2101021}, {15, 2101022}};

// The frame step's rules by group id.
constexpr bool IsNeverStepped(zk_int32 id) {
    // These ids are left out of the frame step even when their group is active.
    return id == 5 || id == 7 || id == 14 || id == 18 || id == 20 || id == 21;
}
// For these ids the menu-open flag replaces the group's own active state, so they step while
// inactive if the flag is set and stand still while active if it is not.
constexpr bool IsSteppedWhileMenuOpen(zk_int32 id) { return id == 13 || id == 15 || id == 16; }

// The indicator's number elements under kIndicatorId and the copies a number is written into.
constexpr zk_uint32 kNumbers = 99992608;
constexpr zk_uint32 kSlash = 99992609;
constexpr zk_uint32 kAmount = 99992610;
constexpr zk_uint32 kCapacity = 99992611;
// The same id as kSlash but another element: the slash lies under kNumbers, the percentage
// directly under kIndicatorId.
constexpr zk_uint32 kPercentage = 99992609;
constexpr zk_uint32 kFirstCopy = 99993010;
// Inclusive: with kFirstCopy this spans eleven ids, 99993010 to 99993020.
constexpr zk_uint32 kLastCopy = 99993020;

// Counts the ids before the first zero: {kRoot, 2010018} has length 2. The bound check comes
// first, so a completely filled path is not read past its end.
constexpr zk_uint32 PathLength(const zk_uint32 (&path)[kMaxPath]) {
    zk_uint32 length = 0;
    while (length < kMaxPath && path[length] != 0) ++length;
    return length;
}

// The second flag says that the preview is worse, not that a number is larger. The caller sets it
// for a lower capacity but for a higher amount or percentage, and kLabelLess is the answer in each
// case.
zk_uint32 CompareLabel(bool equal, bool more) {
    if (equal) return FeSceneInGameMenu::kLabelSame;
    return more ? FeSceneInGameMenu::kLabelLess : FeSceneInGameMenu::kLabelMore;
}

// Accepts null, so callers can pass the result of a lookup straight in.
void Rest(FeComponentBase* object, bool stopped) {
    if (object != nullptr) object->PlayLabel(101, stopped, 0.0f);
}

}  // namespace FeSceneInGameMenuRules

// ---- FeSceneInGameMenuBase

FeComponentBase* FeSceneInGameMenuBase::Find(const zk_uint32* path, zk_uint32 length) const {
    const FeLayoutSceneLinked* scene = GetLayoutScene();
    // Null both without a layout scene and when the path leads nowhere, so callers test a single
    // result.
    return scene != nullptr ? scene->FindComponentByPath(path, length) : nullptr;
}

// Stores the lookup result even when it is null, so binding again clears a stale pointer. A word
// out of range or a missing slot skips the store, but the component is still returned.
FeComponentBase* FeSceneInGameMenuBase::BindWord(zk_int32 slot, zk_int32 word, const zk_uint32* path,
                                                 zk_uint32 length) {
    FeComponentBase* object = Find(path, length);
    FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(slot) : nullptr;
    if (entry != nullptr && word >= 0 && word < FeSlotEntry::kReferenceCount) entry->references[word] = object;
    return object;
}

// ---- FeSceneInGameMenu

FeSceneInGameMenu::~FeSceneInGameMenu() { CloseAll(); }

void FeSceneInGameMenu::Close() {
    // Despite the name, this method prepares the scene after the base step. The order matters:
    // binding fills the slots, the three row objects are then rested through word 0, the groups
    // are set up, and SetTexts comes last because it reads word 3 of the slots.
    FeSceneInGameMenuBase::Close();
    BindObjects();
    FeInGameMenuWarehouse* warehouse = GetWarehouse();
    if (warehouse == nullptr) return;
    for (zk_int32 slot : {3, 6, 12})
        if (FeSlotEntry* entry = warehouse->GetSlot(slot)) FeSceneInGameMenuRules::Rest(entry->references[0], false);
    // Starts at id 0, unlike the page scans in CloseAll and OpenGesturePage, which start at 1.
    for (zk_int32 id = 0; id < FeInGameMenuWarehouse::kGroupCount; ++id)
        if (FeGroupBase* group = warehouse->GetMenuGroup(id)) group->Setup(m_setupAllocator, nullptr);
    SetTexts();
}

// Undoes the setup: the groups are torn down while the slots are still filled, then the slots are
// cleared so that they keep no pointers to components, and the root scene goes last.
void FeSceneInGameMenu::OnDetach(ZKKR::ZKAllocator* allocator) {
    FeInGameMenuWarehouse* warehouse = GetWarehouse();
    if (warehouse == nullptr) return;
    warehouse->ReleaseGroupLayouts();
    for (zk_int32 id = 0; id < FeInGameMenuWarehouse::kGroupCount; ++id)
        if (FeGroupBase* group = warehouse->GetMenuGroup(id)) group->Teardown(allocator);
    warehouse->ClearAllSlots();
    warehouse->DestroyRootScene();
}

void FeSceneInGameMenu::BindObjects() {
    using namespace FeSceneInGameMenuRules;
    if (GetLayoutScene() == nullptr) return;
    for (const Binding& binding : kMenuBindings) {
        FeComponentBase* object = BindWord(binding.slot, binding.word, binding.path, PathLength(binding.path));
        // Uses the component just found, so the rest happens even if the slot could not store it.
        if (binding.flash) Rest(object, false);
    }
    const zk_uint32 sideList[] = {kRoot, kSideRow, kSideRowList};
    if (FeComponentBase* list = Find(sideList, 3)) list->PlayLabel(203, false, 0.0f);
}

// Writes the fixed captions by path, then the slot texts through the references BindObjects
// stored. It must therefore run after binding; without a warehouse the fixed captions are still
// written.
void FeSceneInGameMenu::SetTexts() {
    using namespace FeSceneInGameMenuRules;
    FeLayoutSceneLinked* scene = GetLayoutScene();
    if (scene == nullptr) return;
    const auto text = [](zk_int32 id) { return FeTextId{kTextCategory, id}.GetText(); };
    scene->SetText(text(2101005), kRoot, 2010181, kPart);
    scene->SetText(text(2101006), kRoot, 2010182, kPart);
    scene->SetText(text(2101000), kRoot, 2010011, kPart);
    scene->SetText(text(2101001), kRoot, 2010012, kPart);
    const zk_uint32 left[] = {kRoot, 2010011};
    const zk_uint32 right[] = {kRoot, 2010012};
    Rest(Find(left, 2), true);
    Rest(Find(right, 2), true);
    FeInGameMenuWarehouse* warehouse = GetWarehouse();
    if (warehouse == nullptr) return;
    for (const SlotText& slotText : kSlotTexts) {
        FeSlotEntry* entry = warehouse->GetSlot(slotText.slot);
        FeComponentBase* object = entry != nullptr ? entry->references[3] : nullptr;
        // A layout without this element simply shows no text for the slot.
        if (object == nullptr) continue;
        object->SetTextReference(text(slotText.text));
        Rest(object, true);
    }
}

// The input is cleared and read once before the loop, so all pages stepped in this frame work from
// the same input object. Without a warehouse there is nothing to step.
void FeSceneInGameMenu::Update(zk_float32 dt) {
    using namespace FeSceneInGameMenuRules;
    FeInGameMenuWarehouse* warehouse = GetWarehouse();
    if (warehouse == nullptr) return;
    warehouse->ClearInput();
    warehouse->ReadInput(dt, true);
    const FeMenuInput& input = warehouse->GetMenuInput();
    for (zk_int32 id = 0; id < FeInGameMenuWarehouse::kGroupCount; ++id) {
        FeGroupBase* group = warehouse->GetMenuGroup(id);
        if (group == nullptr || IsNeverStepped(id)) continue;
        // OpenGesturePage clears m_menuOpen, which stops the pages with ids 13, 15 and 16; the
        // in-game scene sets the flag again when it runs the top select.
        const bool step = IsSteppedWhileMenuOpen(id) ? m_menuOpen : group->IsActiveNext();
        if (step) group->Update(dt, input);
    }
    FeInGameMenuWorld& world = warehouse->GetWorld();
    // Comes after the page steps so that a preview set by a page in this frame is already seen.
    ShowLoadIndicator(warehouse->GetPreviewCapacity(), warehouse->GetPreviewAmount(), world.GetLoadCapacity(),
                      world.GetLoadAmount());
    // A preview lasts for one indicator update; a page that wants it to stay has to set it again
    // each frame.
    warehouse->ClearLoadPreview();
}

// Rounds up to the next tenth of a percent: 35 of 80 gives 437.5 per mille, raised to 438, so
// 43.8. A capacity below kCapacityEpsilon returns 0 before the division. The result is not capped,
// so an amount above the capacity gives more than 100.
zk_float32 FeSceneInGameMenu::LoadPercentage(zk_float32 amount, zk_float32 capacity) {
    if (capacity < kCapacityEpsilon) return 0.0f;
    const zk_float32 permille = static_cast<zk_float32>(static_cast<double>(amount) / capacity * 1000.0);
    return std::ceil(permille) * 0.1f;
}

// A negative value means that a figure is absent. With both preview figures present they replace
// the current ones; with one missing, both current figures are shown. Labels are chosen only when
// all four are present, otherwise they keep the defaults of LoadIndicator.
FeSceneInGameMenu::LoadIndicator FeSceneInGameMenu::ShowLoadIndicator(zk_float32 previewCapacity,
                                                                      zk_float32 previewAmount, zk_float32 capacity,
                                                                      zk_float32 amount) {
    using namespace FeSceneInGameMenuRules;
    const bool comparing = previewCapacity >= 0.0f && previewAmount >= 0.0f && capacity >= 0.0f && amount >= 0.0f;
    const bool previewShown = previewCapacity >= 0.0f && previewAmount >= 0.0f;
    LoadIndicator shown;
    shown.capacity = previewShown ? previewCapacity : capacity;
    shown.amount = previewShown ? previewAmount : amount;
    shown.percentage = LoadPercentage(shown.amount, shown.capacity);
    if (comparing) {
        // Going from 40 of 100 to a preview of 45 of 90 gives 40.0 against 50.0: capacity falls
        // while amount and percentage rise, so all three get kLabelLess.
        const zk_float32 current = LoadPercentage(amount, capacity);
        const zk_float32 preview = LoadPercentage(previewAmount, previewCapacity);
        shown.capacityLabel = CompareLabel(capacity == previewCapacity, capacity > previewCapacity);
        shown.amountLabel = CompareLabel(amount == previewAmount, previewAmount > amount);
        // Compares the rounded percentages, so two loads that show the same tenth count as equal:
        // 30.01 and 30.05 of 100 both become 30.1.
        shown.percentageLabel = CompareLabel(current == preview, preview > current);
    }
    // The numbers go to the warehouse's root scene, not this scene's layout. Without it the
    // drawing is skipped, but the figures are still kept and returned.
    if (FeInGameMenuWarehouse* warehouse = GetWarehouse(); warehouse != nullptr && warehouse->GetRootScene() != nullptr) {
        warehouse->GetRootScene()->SetText(u"/", kIndicatorId, kNumbers, kSlash, kPart);
        WriteIndicatorNumber(kAmount, shown.amount, shown.amountLabel, false);
        WriteIndicatorNumber(kCapacity, shown.capacity, shown.capacityLabel, false);
        WriteIndicatorNumber(kPercentage, shown.percentage, shown.percentageLabel, true);
    }
    m_lastIndicator = shown;
    return shown;
}

// Writes one number into all its text copies, then plays the comparison label on the element that
// holds them. It uses the warehouse and its root scene unchecked, so ShowLoadIndicator tests both
// before calling.
void FeSceneInGameMenu::WriteIndicatorNumber(zk_uint32 element, zk_float32 value, zk_uint32 label, bool percent) {
    using namespace FeSceneInGameMenuRules;
    FeLayoutSceneLinked* root = GetWarehouse()->GetRootScene();
    // The amount and the capacity sit in the numbers' row; the percentage beside it.
    const zk_uint32 numbersPath[] = {kIndicatorId, kNumbers, element};
    const zk_uint32 percentPath[] = {kIndicatorId, element};
    const zk_uint32* path = percent ? percentPath : numbersPath;
    const zk_uint32 length = percent ? 2 : 3;
    FeComponentBase* target = root->FindComponentByPath(path, length);
    if (target == nullptr) return;
    char narrow[32];
    // One decimal, with a percent sign for the percentage: 43.8 becomes 43.8%. A longer number is
    // cut to fit the buffer and still ends in a zero.
    std::snprintf(narrow, sizeof narrow, percent ? "%3.1f%%" : "%3.1f", static_cast<double>(value));
    zk_wchar text[32] = {};
    // The characters are plain ASCII, so widening them one by one is enough. At most 31 are copied
    // into the zeroed array, which keeps the terminator that the length count below depends on.
    for (zk_size_t i = 0; i + 1 < sizeof narrow && narrow[i] != '\0'; ++i) text[i] = static_cast<zk_wchar>(narrow[i]);
    zk_uint32 copyPath[kMaxPath] = {};
    // The copied prefix stays fixed while the loop below changes the two ids after it; at most
    // five of the ten entries are used.
    for (zk_uint32 i = 0; i < length; ++i) copyPath[i] = path[i];
    zk_uint32 textLength = 0;
    while (text[textLength] != 0) ++textLength;
    for (zk_uint32 copy = kFirstCopy; copy <= kLastCopy; ++copy) {
        copyPath[length] = copy;
        copyPath[length + 1] = kPart;
        // The length passed includes the terminating zero. Copies that the layout does not have
        // are skipped.
        if (FeComponentBase* part = root->FindComponentByPath(copyPath, length + 2)) part->SetTextCopy(text, textLength + 1);
    }
    target->PlayLabel(label, true, 0.0f);
}

void FeSceneInGameMenu::OpenGesturePage() {
    // Cleared before the warehouse check, so the pages tied to the flag stop stepping from the
    // next update.
    m_menuOpen = false;
    FeInGameMenuWarehouse* warehouse = GetWarehouse();
    if (warehouse == nullptr) return;
    if (GetLayoutScene() != nullptr) {
        // The items of the other pages are hidden before the gesture page opens, so its own
        // opening is not undone by this loop.
        for (zk_int32 id = 1; id < FeInGameMenuWarehouse::kGroupCount; ++id)
            if (FeGroupBase* group = warehouse->GetMenuGroup(id)) group->HideAllItems();
        if (FeGroupBase* gestures = warehouse->GetMenuGroup(FeInGameMenuGroupId::kGestureTop)) gestures->Open();
        warehouse->GetWorld().PlaySound(kSoundGesturePage);
    }
    // Pairs with the (0, 0) notification in CloseAll, and is sent even when there is no layout
    // scene.
    if (warehouse->GetWorld().HasLocalPlayer()) warehouse->GetWorld().NotifyMenuState(0, 1);
}

// With a layout scene, this closes the pages, flushes the ids they registered, and then plays the
// close sound and requests a save. The sound and the save do not depend on a page having been
// open, which is why CloseMenu and Unload first ask IsMenuShown.
void FeSceneInGameMenu::CloseAll() {
    FeInGameMenuWarehouse* warehouse = GetWarehouse();
    if (warehouse == nullptr) return;
    FeInGameMenuWorld& world = warehouse->GetWorld();
    if (GetLayoutScene() != nullptr) {
        // A page's close may open its parent again: the scan starts over after each close.
        for (bool closed = true; closed;) {
            closed = false;
            // Each pass closes at most one page and the scan ends when a full pass finds none
            // active. A page whose Close leaves it active next would keep this loop running
            // forever.
            for (zk_int32 id = 1; id < FeInGameMenuWarehouse::kGroupCount && !closed; ++id) {
                FeGroupBase* group = warehouse->GetMenuGroup(id);
                if (group == nullptr || !group->IsActiveNext()) continue;
                group->Close();
                closed = true;
            }
        }
        for (zk_int32 id = 1; id < FeInGameMenuWarehouse::kGroupCount; ++id)
            if (FeGroupBase* group = warehouse->GetOwnGroup(id)) group->FlushRegisteredIds(warehouse);
        if (FeOperatorIngame* op = warehouse->GetOperator()) op->PlayBackgroundAnimation(101, 1);
        FeGroupBase* gestures = warehouse->GetMenuGroup(FeInGameMenuGroupId::kGestureTop);
        // Checked again because the steps since the scan could have left this page active.
        if (gestures != nullptr && gestures->IsActiveNext()) gestures->Close();
        // Id 0 is included here, so every group counts as not yet opened when the menu comes up
        // again.
        for (zk_int32 id = 0; id < FeInGameMenuWarehouse::kGroupCount; ++id)
            if (FeGroupBase* group = warehouse->GetMenuGroup(id)) group->ClearFirstOpenDone();
        world.PlaySound(kSoundClose);
        world.RequestSave(kCloseSaveCode);
    }
    // Outside the layout check: the world is told of the close and the icons are released even
    // when there are no pages to close.
    if (world.HasLocalPlayer()) world.NotifyMenuState(0, 0);
    world.ReleaseIcons(1);
}

bool FeSceneInGameMenu::IsGesturePageOpen() const {
    const FeInGameMenuWarehouse* warehouse = GetWarehouse();
    const FeGroupBase* gestures =
        warehouse != nullptr ? warehouse->GetMenuGroup(FeInGameMenuGroupId::kGestureTop) : nullptr;
    // Looks at the coming state, so a page counts as open as soon as its opening is requested and
    // as closed once its closing is. The operator's IsMenuShown builds on this.
    return gestures != nullptr && gestures->IsActiveNext();
}

// ---- FeSceneInGameMenuBg

void FeSceneInGameMenuBg::Close() {
    // As in the menu scene, binding follows the base step. Both backdrops write the same slots, so
    // the one that runs this last owns them.
    FeSceneInGameMenuBase::Close();
    BindObjects();
}

void FeSceneInGameMenuBg::BindObjects() {
    using namespace FeSceneInGameMenuRules;
    // Without a layout scene the slots keep what they hold; going on would overwrite them with
    // null.
    if (GetLayoutScene() == nullptr) return;
    for (const Binding& binding : kBackgroundBindings)
        BindWord(binding.slot, binding.word, binding.path, PathLength(binding.path));
}

// Looks the frame up on each call instead of keeping a pointer, so it stays correct after the
// layout changes. A missing frame counts as not hit.
bool FeSceneInGameMenuBg::IsPointerOnFrame(zk_float32 x, zk_float32 y) const {
    const zk_uint32 path[] = {kFrameId};
    const FeComponentBase* frame = Find(path, 1);
    return frame != nullptr && frame->HitTest(x, y);
}
