/*
 * Lets the player rebind keys and mouse buttons on a copy of the host's bindings. Deciding on a
 * key row opens the reception, which polls a fixed list of keys and reports each new pair through
 * OnKeyPair; a mouse row opens a window whose entries call ChooseMouseEntry. Both ways meet in
 * AssignKey, which stores the pair and has CheckConflicts rebuild the conflict bits, and both end
 * in FinishCapture. LeavePage writes bindings and mouse sensitivity only when no conflict is left,
 * and asks otherwise. The conflict array runs parallel to the bindings, so one index serves both.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingKeyboard.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace FeKeyBindingRules {

// Two key codes lead to each modifier, for example 82 and 160 to kModControl. The result 0 means
// an ordinary key.
zk_int32 ModifierOfKey(zk_int32 code) {
    switch (code) {
        case 82:
        case 160: return kModControl;
        case 95:
        case 107: return kModShift;
        case 109:
        case 171: return kModAlt;
        default: return 0;
    }
}

// Each modifier has its own bit, so one byte can hold several conflicts at once. The value 1 is
// left for identical pairs, and FinishCapture tests for exactly these three values.
zk_uint8 ConflictBitOfModifier(zk_int32 modifier) {
    switch (modifier) {
        case kModControl: return 2;
        case kModShift: return 8;
        case kModAlt: return 4;
        default: return 0;
    }
}

// Finds two kinds of clash: the same key with the same modifier (bit 1), and a modifier key bound
// by itself on one side that the other side uses as its modifier. Key 82 alone against key 85 with
// kModControl gives 2, because 82 counts as kModControl.
zk_uint8 Conflict(const KeyConfigEntry& left, const KeyConfigEntry& right, bool paired) {
    if (paired) return 0;
    // Without this test, two actions that are both unbound would count as sharing a key.
    if (left.key == kNoKey || right.key == kNoKey || left.key == kUnassignedKey || right.key == kUnassignedKey) return 0;
    zk_uint8 bits = 0;
    if (left.key == right.key && left.modifier == right.modifier) bits |= 1;
    const zk_int32 rightAsModifier = ModifierOfKey(right.key);
    if (rightAsModifier != 0 && rightAsModifier == left.modifier) bits |= ConflictBitOfModifier(rightAsModifier);
    const zk_int32 leftAsModifier = ModifierOfKey(left.key);
    if (leftAsModifier != 0 && leftAsModifier == right.modifier) bits |= ConflictBitOfModifier(leftAsModifier);
    return bits;
}

bool IsRefusedPair(zk_int32 code, zk_int32 modifier) { return modifier == kModAlt && (code == 68 || code == 81); }

}  // namespace FeKeyBindingRules

namespace FeSystemSettingKeyboardDetail {

// The position in this list is also the index into m_keyState. It decides which key wins when two
// of a kind go down between polls: the earlier one.
constexpr zk_int32 kPolled[FeGroupInputReception::kPolledKeyCount] = {
    83,  101, 99,  85,  71,  86,  87,  88,  76,  89,  90,  91,  103, 102, 77,  78,  69,  72,  84,
    73,  75,  100, 70,  98,  74,  97,  64,  55,  56,  57,  58,  59,  60,  61,  62,  63,  67,  68,
    81,  54,  110, 175, 180, 178, 173, 176, 174, 177, 179, 181, 182, 82,  160, 95,  107, 109, 171,
    135, 132, 133, 134, 128, 129, 130, 124, 125, 126, 108, 169, 127, 131, 136, 159};
constexpr zk_int32 kMouseCodes[] = {0, 1, 11, 12, 6, 7, 2};
constexpr zk_int32 kMouseModifiers[] = {0, FeKeyBindingRules::kModShift, FeKeyBindingRules::kModControl,
                                        FeKeyBindingRules::kModAlt};
// Entry i is the title for Sections()[i], so the keyboard sections must come first in that table
// and in this order.
constexpr zk_int32 kCategoryTitles[FeSettingTables::kKeyboardSectionCount] = {2500, 2000, 2100, 2200, 2300, 2400};

const FeGroupInGameSystemSettingBase::RowList* Categories() {
    static FeGroupInGameSystemSettingBase::RowList categories[FeSettingTables::kKeyboardSectionCount];
    static bool made = false;
    if (!made) {
        for (zk_int32 i = 0; i < FeSettingTables::kKeyboardSectionCount; ++i) {
            const FeSettingSectionDef& section = FeSettingTables::Sections()[i];
            categories[i] = {section.items, section.count, FeTextId{12, kCategoryTitles[i]}};
        }
        made = true;
    }
    return categories;
}

bool IsModifierKey(zk_int32 code) { return FeKeyBindingRules::ModifierOfKey(code) != 0; }

}  // namespace FeSystemSettingKeyboardDetail

// ---------------------------------------------------------------- input reception

FeGroupInputReception::FeGroupInputReception(Listener* listener, FeSystemSettingHost* host)
    : m_listener(listener), m_host(host != nullptr ? host : &FeSystemSettingHost::GetDefault()) {}

const zk_int32* FeGroupInputReception::PolledKeys() { return FeSystemSettingKeyboardDetail::kPolled; }

// Starts from no key and reports that pair at once, so the page rewrites the focused binding
// before the player has pressed anything.
void FeGroupInputReception::OnOpen() {
    m_open = true;
    m_code = FeKeyBindingRules::kNoKey;
    m_modifier = 0;
    m_anyHeld = false;
    m_releasedOnce = false;
    for (zk_uint8& state : m_keyState) state = 0;
    if (m_listener != nullptr) m_listener->OnKeyPair(m_code, m_modifier);
}

// Reports the last pair once more, so the page works out its conflict again before FinishCapture
// reads it.
void FeGroupInputReception::OnClose() {
    m_open = false;
    if (m_listener != nullptr) m_listener->OnKeyPair(m_code, m_modifier);
}

void FeGroupInputReception::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    (void)frameTime;
    (void)suspended;
    (void)input;
    Poll();
}

// Runs a capture in three stages: wait until the polled keys are all up, take pairs while keys go
// down, and close when all are up again.
void FeGroupInputReception::Poll() {
    if (!m_open) return;
    zk_int32 firstNewNormal = -1;
    zk_int32 firstNewModifier = -1;
    bool normalHeld = false;
    bool modifierHeld = false;
    for (zk_int32 i = 0; i < kPolledKeyCount; ++i) {
        const zk_int32 code = FeSystemSettingKeyboardDetail::kPolled[i];
        const bool held = m_host->IsKeyHeld(code);
        // A key is fresh when it is down now and was up at the last poll. The loop has no early
        // exit, because a state left stale could make a held key look new later.
        const bool fresh = held && m_keyState[i] == 0;
        m_keyState[i] = held ? 1 : 0;
        if (!held) continue;
        if (FeSystemSettingKeyboardDetail::IsModifierKey(code)) {
            modifierHeld = true;
            if (fresh && firstNewModifier < 0) firstNewModifier = code;
        } else {
            normalHeld = true;
            if (fresh && firstNewNormal < 0) firstNewNormal = code;
        }
    }
    // The key that opened the reception must be released first.
    if (!m_releasedOnce) {
        if (!normalHeld && !modifierHeld) m_releasedOnce = true;
        return;
    }
    const bool anyHeld = normalHeld || modifierHeld;
    // m_anyHeld still describes the previous poll here, so this is the moment the last key is let
    // go. The pair reported last stands.
    if (m_anyHeld && !anyHeld) {
        m_anyHeld = false;
        Close();
        return;
    }
    m_anyHeld = anyHeld;
    zk_int32 code = m_code;
    zk_int32 modifier = m_modifier;
    // Pressing 82 first gives code 82 without a modifier. Adding 85 while 82 is held brings no new
    // modifier, but m_code is a modifier key, so the pair becomes 85 with kModControl. Pressing 71
    // next keeps kModControl, since m_code is now 85.
    if (firstNewNormal >= 0) {
        code = firstNewNormal;
        if (!modifierHeld) modifier = 0;
        else if (firstNewModifier >= 0) modifier = FeKeyBindingRules::ModifierOfKey(firstNewModifier);
        else if (FeSystemSettingKeyboardDetail::IsModifierKey(m_code)) modifier = FeKeyBindingRules::ModifierOfKey(m_code);
        else modifier = m_modifier;
    } else if (firstNewModifier >= 0) {
        // A modifier held alone binds itself.
        code = firstNewModifier;
        // The modifier of an earlier pair must not carry over to a modifier key that is itself the
        // binding.
        modifier = 0;
    }
    // A refused pair leaves the earlier one in place: holding 109 and then pressing 68 keeps 109
    // alone.
    if (FeKeyBindingRules::IsRefusedPair(code, modifier)) return;
    // Keys that are simply held give the same pair at every poll; the listener hears of changes
    // only.
    if (code == m_code && modifier == m_modifier) return;
    m_code = code;
    m_modifier = modifier;
    if (m_listener != nullptr) m_listener->OnKeyPair(code, modifier);
}

// ---------------------------------------------------------------- page

FeGroupInGameSystemSettingKeyboard::FeGroupInGameSystemSettingKeyboard(FeInGameMenuWarehouse* warehouse,
                                                                       FeSystemSettingHost* host)
    : FeGroupInGameSystemSettingCategoryBase(warehouse, FeSystemSettingKeyboardDetail::Categories(),
                                             FeSettingTables::kKeyboardSectionCount, FeTextId{22, kTitle}, host),
      m_reception(this, host) {}

// Replaces the page's copy with the host's bindings, dropping edits not yet written. The count is
// clamped because it bounds the loops over the fixed-size arrays.
void FeGroupInGameSystemSettingKeyboard::LoadBindings() {
    m_count = GetHost().GetBindings(m_bindings, kMaxBindings);
    if (m_count < 0) m_count = 0;
    if (m_count > kMaxBindings) m_count = kMaxBindings;
    // Clears the whole array, whereas CheckConflicts clears only the first m_count entries.
    for (zk_uint8& conflict : m_conflicts) conflict = 0;
    const GameOptionsRecord* options = GetHost().GetOptions();
    m_slider = options != nullptr ? options->GetMouseSensitivity() : 50;
    CheckConflicts();
}

void FeGroupInGameSystemSettingKeyboard::OnOpen() {
    LoadBindings();
    OpenCategoryPage();
}

// Takes effect at once, unlike single edits, which wait for LeavePage: the host and the option
// record get the defaults first, then the page reloads from them.
void FeGroupInGameSystemSettingKeyboard::LoadDefaults() {
    KeyConfigEntry defaults[kMaxBindings];
    const zk_int32 count = GetHost().GetDefaultBindings(defaults, kMaxBindings);
    GetHost().SetBindings(defaults, count);
    if (GameOptionsRecord* options = GetHost().GetOptions()) options->ResetKeyboardBlock();
    LoadBindings();
}

zk_uint8* FeGroupInGameSystemSettingKeyboard::GetValue(zk_int32 row) {
    // The mouse sensitivity slider is the one row edited as a byte; binding rows get their text in
    // OnCellRefreshed.
    return GetCategoryIndex() == 0 && row == 0 ? &m_slider : nullptr;
}

// Compares every two bindings once, with j starting after i, and marks both sides. The exemption
// for paired actions is looked up from the earlier binding.
bool FeGroupInGameSystemSettingKeyboard::CheckConflicts() {
    for (zk_int32 i = 0; i < m_count; ++i) m_conflicts[i] = 0;
    bool any = false;
    for (zk_int32 i = 0; i < m_count; ++i) {
        const zk_int32 paired = FeSettingTables::KeyActionByAction(m_bindings[i].action).paired;
        for (zk_int32 j = i + 1; j < m_count; ++j) {
            const zk_uint8 bits = FeKeyBindingRules::Conflict(m_bindings[i], m_bindings[j], paired == m_bindings[j].action);
            if (bits == 0) continue;
            m_conflicts[i] |= bits;
            m_conflicts[j] |= bits;
            any = true;
        }
    }
    return any;
}

// One action can have a mouse and a keyboard binding, told apart by whether the code is below
// kMouseKeyLimit. The result points into m_bindings, so callers can subtract the array start to
// get the index for m_conflicts.
KeyConfigEntry* FeGroupInGameSystemSettingKeyboard::FindBinding(zk_int32 action, bool mouse) {
    for (zk_int32 i = 0; i < m_count; ++i) {
        if (m_bindings[i].action != action) continue;
        if ((m_bindings[i].key < FeKeyBindingRules::kMouseKeyLimit) == mouse) return &m_bindings[i];
    }
    return nullptr;
}

KeyConfigEntry* FeGroupInGameSystemSettingKeyboard::FocusedBinding() {
    const FeSettingItemDef* row = GetFocusedRow();
    // Rows of kind 17 show a mouse binding and rows of kind 18 a keyboard binding; other kinds
    // have none.
    if (row == nullptr || (row->kind != 17 && row->kind != 18)) return nullptr;
    return FindBinding(FeSettingTables::KeyActionByName(row->name.id).action, row->kind == 17);
}

void FeGroupInGameSystemSettingKeyboard::AssignKey(zk_int32 code, zk_int32 modifier) {
    KeyConfigEntry* binding = FocusedBinding();
    if (binding == nullptr) return;
    binding->key = code;
    binding->modifier = modifier;
    CheckConflicts();
    const zk_uint8 bits = m_conflicts[binding - m_bindings];
    // Keeps only the lowest set bit: 6 becomes 2, 9 becomes 1 and 0 stays 0. It depends on
    // CheckConflicts having just run for the new pair.
    m_lastConflict = static_cast<zk_uint8>(bits & (0u - bits));
}

void FeGroupInGameSystemSettingKeyboard::OnKeyPair(zk_int32 code, zk_int32 modifier) {
    // The pair is stored with the code of the name table's entry, the same table BindingText uses
    // to show it.
    const FeKeyNameDef& entry = FeSettingTables::KeyNames()[FeSettingTables::KeyNameIndexOfCode(code)];
    AssignKey(entry.code, modifier);
    Refresh();
}

ZKTX::ZKWString FeGroupInGameSystemSettingKeyboard::BindingText(const KeyConfigEntry& binding) const {
    const FeKeyNameDef& entry = FeSettingTables::KeyNames()[FeSettingTables::KeyNameIndexOfCode(binding.key)];
    const zk_int32 layout = GetHost().GetKeyboardLayoutKind();
    FeTextId name = entry.name;
    // Layout kinds 1 and 2 have their own key names; an id of 0 there falls back to the common
    // name.
    if (layout == 1 && entry.second.id != 0) name = entry.second;
    if (layout == 2 && entry.third.id != 0) name = entry.third;
    const ZKTX::ZKWString keyName = name.ToString();
    if (binding.modifier == 0) return keyName;
    // Modifier values are looked up as action numbers, so the modifier's name comes from the
    // action table.
    const ZKTX::ZKWString modifierName = FeSettingTables::KeyActionByAction(binding.modifier).name.ToString();
    const ZKTX::ZKWString separator = FeTextId{22, kSeparator}.ToString();
    const ZKTX::ZKWString first = ConcatText(modifierName.c_str(), separator.c_str());
    return ConcatText(first.c_str(), keyName.c_str());
}

void FeGroupInGameSystemSettingKeyboard::OnCellRefreshed(zk_int32 row, Cell& cell) {
    const RowList& rows = GetRowList();
    if (rows.rows == nullptr || row < 0 || row >= rows.count) return;
    const FeSettingItemDef& def = rows.rows[row];
    if (def.kind != 17 && def.kind != 18) return;
    const KeyConfigEntry* binding = FindBinding(FeSettingTables::KeyActionByName(def.name.id).action, def.kind == 17);
    if (binding == nullptr) return;
    cell.ownText = BindingText(*binding);
    cell.alert = m_conflicts[binding - m_bindings] != 0;
}

// Entry 0 unbinds; the others run through four modifiers for each mouse code. Index 6 gives k = 5,
// so code kMouseCodes[1] = 1 with kMouseModifiers[1] = kModShift. Seven codes with four modifiers
// end at index 28, so kMouseListCount must not exceed 29.
KeyConfigEntry FeGroupInGameSystemSettingKeyboard::MouseListEntry(zk_int32 index) {
    if (index <= 0 || index >= kMouseListCount) return KeyConfigEntry{0, FeKeyBindingRules::kUnassignedKey, 0};
    const zk_int32 k = index - 1;
    return KeyConfigEntry{0, FeSystemSettingKeyboardDetail::kMouseCodes[k / 4],
                          FeSystemSettingKeyboardDetail::kMouseModifiers[k % 4]};
}

void FeGroupInGameSystemSettingKeyboard::ChooseMouseEntry(zk_int32 index) {
    const KeyConfigEntry entry = MouseListEntry(index);
    AssignKey(entry.key, entry.modifier);
    // Lowered before FinishCapture, whose Refresh then shows the row without the marker.
    SetEditMarker(false);
    FinishCapture();
}

void FeGroupInGameSystemSettingKeyboard::FinishCapture() {
    // Only a clash over a modifier key brings the notice. An identical pair leaves 1 here and
    // shows up through the cell's alert and the question on leaving.
    if (m_lastConflict == 2 || m_lastConflict == 4 || m_lastConflict == 8)
        GetHost().Notice(FeTextId{22, kConflictNotice});
    m_lastConflict = 0;
    Refresh();
}

void FeGroupInGameSystemSettingKeyboard::OnDecide() {
    const FeSettingItemDef* row = GetFocusedRow();
    if (row == nullptr || IsListFocused()) return;
    if (row->kind == 18) {
        GetHost().PlaySound(kSoundDecide);
        SetEditMarker(true);
        Refresh();
        // From here on HandleInput feeds the reception alone, so menu input cannot move the focus
        // and OnKeyPair keeps writing to this row.
        m_capturing = true;
        m_reception.Open();
    } else if (row->kind == 17) {
        // The mouse button window's choice comes through ChooseMouseEntry.
        GetHost().PlaySound(kSoundDecide);
        SetEditMarker(true);
        Refresh();
        RunPopup(ZKUT::ZKReferencePointer<FeJob>(BuildMouseWindow().Get()));
    }
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeGroupInGameSystemSettingKeyboard::BuildMouseWindow() {
    typedef FeGroupInGameSystemSettingKeyboard Self;
    const FeSettingItemDef* row = GetFocusedRow();
    const KeyConfigEntry* binding = FocusedBinding();
    if (row == nullptr || row->kind != 17 || binding == nullptr)
        return ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob>();
    FrontendEx::FexCommandSelectSetup setup(&GetPopupWindow(), FrontendEx::FexMenuMode());
    setup.SetTitleId(row->name);
    // Stays at 0, the unassigned entry, when the binding equals none of the list.
    zk_int32 current = 0;
    for (zk_int32 i = 0; i < kMouseListCount; ++i) {
        const KeyConfigEntry entry = MouseListEntry(i);
        if (entry.key == binding->key && entry.modifier == binding->modifier) current = i;
        const ZKTX::ZKWString text = BindingText(entry);
        FrontendEx::FexStyledCommandCaption caption;
        caption.text = text.c_str();
        setup.AddStyledCommand(caption, MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<Self, void, zk_int32>{
                                            &Self::ChooseMouseEntry, this, i}));
    }
    setup.GetSettings().initialCursor = current;
    return setup.Build();
}

void FeGroupInGameSystemSettingKeyboard::OnPopupClosed() {
    // A marker still shown means ChooseMouseEntry has not lowered it, as when the window closes
    // without a choice.
    if (!IsEditMarkerShown()) return;
    SetEditMarker(false);
    Refresh();
}

void FeGroupInGameSystemSettingKeyboard::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (m_capturing) {
        m_reception.Poll();
        // The poll itself may have closed the reception. The return below keeps this frame's input
        // from reaching the menu as well.
        if (!m_reception.IsOpen()) {
            m_capturing = false;
            SetEditMarker(false);
            FinishCapture();
        }
        return;
    }
    FeGroupInGameSystemSettingCategoryBase::HandleInput(frameTime, suspended, input);
}

void FeGroupInGameSystemSettingKeyboard::LeavePage() {
    if (CheckConflicts()) {
        GetHost().Confirm(FeTextId{22, kConflictQuestion}, 0.0f, true, this, kQuestionConflict);
        return;
    }
    if (GameOptionsRecord* options = GetHost().GetOptions()) {
        // The page owns only the sensitivity byte; the rest is copied from the record so that
        // writing the whole block leaves it unchanged.
        zk_uint8 block[GameOptionsRecord::kKeyboardBlockSize];
        for (zk_uint32 i = 0; i < GameOptionsRecord::kKeyboardBlockSize; ++i) block[i] = options->GetKeyboardBlock()[i];
        block[GameOptionsRecord::kKeyboardValueByte] = m_slider;
        options->SetKeyboardBlock(block);
    }
    GetHost().SetBindings(m_bindings, m_count);
    FeGroupInGameSystemSettingCategoryBase::LeavePage();
}

// On yes the base LeavePage is called by name, since this class's own would find the same conflict
// and ask again.
void FeGroupInGameSystemSettingKeyboard::OnAnswer(zk_int32 tag, bool yes) {
    if (tag != kQuestionConflict) {
        FeGroupInGameSystemSettingCategoryBase::OnAnswer(tag, yes);
        return;
    }
    // Yes leaves without writing anything; no stays on the page.
    if (yes) FeGroupInGameSystemSettingCategoryBase::LeavePage();
}
