/*
 * Shows item rows one page at a time and decides when each page ends. Show fills a page, keeps the
 * remaining entries in m_rest and takes the menu mode and category. Update ends a page by time or,
 * on a page with a header, by OK, and Next then shows m_rest or closes the list. m_phase steers
 * Update, while m_state only records a confirm or how the list closed. The menu mode is ended
 * before the next page begins it again, but the category stays held across pages.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneAdoptionItem.h"

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Input/AppPadState.h"

FeSceneAdoptionItem::~FeSceneAdoptionItem() {
    // A scene that goes while shown gives its menu mode and category back.
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
    if (m_menuMode.active != 0) m_menuMode.End(Manager());
}

FeManager* FeSceneAdoptionItem::Manager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

// depth is the number of ids read from path, so it must match the array's length. The result is
// null without a layout.
FeComponentBase* FeSceneAdoptionItem::FindPath(const zk_uint32* path, zk_uint32 depth) const {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    return layout != nullptr ? layout->FindComponentByPath(path, depth) : nullptr;
}

// Type 2 and unlisted types share icon 4. Results stay within 0 to 6, the range of WriteRow's icon
// loop.
zk_int32 FeSceneAdoptionItem::IconOfType(zk_int32 type) {
    switch (type) {
        case 1:
            return 5;
        case 3:
            return 0;
        case 4:
            return 1;
        case 5:
            return 2;
        case 6:
            return 6;
        case 7:
            return 3;
        default:
            return 4;
    }
}

void FeSceneAdoptionItem::WriteRow(zk_uint32 row, const FeAdoptionItemList::Entry& entry) {
    const zk_wchar* itemName = FeTextId{FeMessageRepository::kItemNameCategory, entry.itemId}.GetText();
    // Variants 1 to 9 pick a text that is formatted with the item name: variant 3 uses 20059202 +
    // 3 = 20059205. Other values leave the name plain.
    ZKTX::ZKWString name = entry.nameVariant >= 1 && entry.nameVariant <= 9
                               ? FeTextId{0, kVariantTextBase + entry.nameVariant}.Format(itemName)
                               : ConcatText(itemName, nullptr);
    if (entry.upgradeLevel >= 1) {
        const ZKTX::ZKWString level = NumberText(u"+%d", entry.upgradeLevel);
        name = ConcatText(name.c_str(), level.c_str());
    }
    const zk_uint32 namePath[4] = {kRoot, row, kRowName, kCaption};
    FeHudElement::SetText(FindPath(namePath, 4), name.c_str());
    const zk_uint32 countPath[4] = {kRoot, row, kRowCount, kCaption};
    FeHudElement::SetText(FindPath(countPath, 4), NumberText(u"\u00d7%d", entry.count).c_str());

    zk_int32 type = 0;
    // -1 matches no icon index, so an item without a known type gets all seven hidden. Rows are
    // reused between pages, so the loop must set every icon, not just the one to show.
    const zk_int32 shown =
        m_items != nullptr && m_items->GetItemType(entry.itemId, type) ? IconOfType(type) : -1;
    for (zk_int32 icon = 0; icon < 7; ++icon) {
        const zk_uint32 iconPath[4] = {kRoot, row, kRowIcons, kIcons[icon]};
        FeHudElement::SetHidden(FindPath(iconPath, 4), icon != shown);
    }
}

void FeSceneAdoptionItem::ShowHeader() {
    using namespace FeHudElement;
    Play(FindPath(kHeaderPath, 2), kLabelHeaderLook);
    Play(FindPath(kHeaderInnerPath, 3), kLabelPlainLook);
    FeComponentBase* title = FindPath(kTitlePath, 6);
    FeComponentBase* subText = FindPath(kSubTextPath, 6);
    FeComponentBase* ok = FindPath(kOkButtonPath, kOkButtonDepth);
    SetText(title, FeTextId{0, m_kind == 1 ? kTitleTextKind1 : kTitleTextKind2}.GetText());
    SetText(subText, FeTextId{0, kSubTextId}.GetText());
    SetHidden(title, false);
    SetHidden(subText, false);
    SetHidden(ok, false);
    // After a confirmed page the button was last played at its pressed label; this puts it back.
    Play(ok, kLabelShown);
}

void FeSceneAdoptionItem::Show(const FeAdoptionItemList& list) {
    using Rows = FeAdoptionItemList;
    m_menuMode.Begin(Manager());
    m_kind = list.kind;
    m_displayTime = list.displayTime;
    // A count from outside is held to the list's capacity.
    const zk_int32 count = list.count < 0 ? 0 : list.count > Rows::kCapacity ? Rows::kCapacity : list.count;
    m_rest = Rows{};
    // With 11 items, entries 8 to 10 become entries 0 to 2 of m_rest and its count is 3. Its kind
    // is what Next tests to find a queued page.
    if (count > Rows::kRowsPerPage) {
        m_rest.count = count - Rows::kRowsPerPage;
        for (zk_int32 i = 0; i < m_rest.count; ++i) m_rest.entries[i] = list.entries[Rows::kRowsPerPage + i];
        m_rest.kind = list.kind;
        // A timed list gives its second page a time based on that page's own count; otherwise -1
        // keeps Update from ending it by time.
        m_rest.displayTime = list.displayTime > 0.0f ? Rows::DisplayTimeFor(m_rest.count) : -1.0f;
    }
    m_shownRows = count < Rows::kRowsPerPage ? count : Rows::kRowsPerPage;
    // Three items use kRows[5] to kRows[7], so the last one lands on the bottom row.
    for (zk_int32 i = 0; i < m_shownRows; ++i)
        WriteRow(kRows[Rows::kRowsPerPage - m_shownRows + i], list.entries[i]);

    // A second page replaces the rows in place while the list is still up, without replaying the
    // appear animation.
    if (!IsAtLabel(kLabelAppear) && !IsAtLabel(kLabelShown)) PlayAnimation(kLabelAppear, 0);
    const zk_uint32 rootPath[1] = {kRoot};
    if (FeComponentBase* root = FindPath(rootPath, 1))
        root->SetFrame(static_cast<zk_float32>(m_shownRows), true);
    const bool header = m_kind == 1 || m_kind == 2;
    if (header) {
        ShowHeader();
    } else if (m_kind == 3) {
        FeHudElement::Play(FindPath(kHeaderPath, 2), kLabelPlainLook);
    }
    m_phase = header ? kShownWithHeader : kShownPlain;
    m_timer = 0.0f;
    PlaySoundNumber(kShowSound);
    if (header && !m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, true);
}

void FeSceneAdoptionItem::EndMenuMode() {
    m_menuMode.End(Manager());
}

// The menu mode is not ended here, so callers must call EndMenuMode first.
void FeSceneAdoptionItem::CloseList() {
    PlayAnimation(kLabelDisappear, 0);
    m_phase = kHidden;
    m_rest = FeAdoptionItemList{};
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
}

bool FeSceneAdoptionItem::Next() {
    EndMenuMode();
    if (m_rest.kind != 0) {
        // Show clears m_rest before it reads the entries of its argument, so it needs a copy;
        // passing m_rest itself would lose them.
        const FeAdoptionItemList rest = m_rest;
        Show(rest);
        return true;
    }
    CloseList();
    return false;
}

void FeSceneAdoptionItem::CloseAll() {
    // Each page queues at most the one after it, so this ends after two pages.
    while (m_rest.kind != 0) {
        const FeAdoptionItemList rest = m_rest;
        EndMenuMode();
        Show(rest);
    }
    EndMenuMode();
    CloseList();
    m_state = kClosedAll;
}

bool FeSceneAdoptionItem::OkPressed() const {
    const FeManager* manager = Manager();
    const AppPadState* input = manager != nullptr ? manager->GetCurrentInputState() : nullptr;
    if (input != nullptr && (input->pressed & kDecideBit) != 0) return true;
    const FePointerState* pointer = manager != nullptr ? manager->GetPointerState() : nullptr;
    if (pointer == nullptr || (pointer->GetPressedWord() & kClickBit) == 0) return false;
    const FeComponentBase* ok = FindPath(kOkButtonPath, kOkButtonDepth);
    const zk_float32* position = pointer->GetPositionWords();
    return ok != nullptr && ok->HitTest(position[0], position[1]);
}

void FeSceneAdoptionItem::Update(zk_float32 dt) {
    FeSceneBase::Update(dt);
    if (m_phase == kShownWithHeader || m_phase == kShownPlain) {
        m_timer += dt;
        if (m_displayTime > 0.0f && m_timer >= m_displayTime) {
            if (!Next()) m_state = kClosedByTime;
            return;
        }
        // On the first update after Show the timer equals dt, so a press already present as the
        // page opens does not confirm it. With dt 0.02, a press at 0.02 is ignored and one at 0.04
        // counts.
        if (m_phase != kShownWithHeader || m_timer <= dt || m_kind == 3) return;
        const FeManager* manager = Manager();
        if (manager != nullptr && manager->GetTopLayer() > 1) return;
        if (!OkPressed()) return;
        EndMenuMode();
        FeHudElement::Play(FindPath(kOkButtonPath, kOkButtonDepth), kLabelPressed);
        m_phase = kClosing;
        m_state = kConfirming;
        PlayMenuSound2();
        return;
    }
    // The timer stands still in this phase; the page moves on once the pressed animation is over.
    if (m_phase == kClosing &&
        !FeHudElement::IsPlaying(FindPath(kOkButtonPath, kOkButtonDepth), kLabelPressed))
        Next();
}
