/*
 * Fills an in-game panel that shows an item's stats, compares them with a candidate's, and lists
 * the player's attributes and derived values in two further views. SetSlotKind turns an item
 * category into a page, and the page chooses the table that maps rows to stats. Show obtains the
 * scene and Hide releases it; between them ShowItem and ShowComparison write rows through helpers
 * that do nothing without a scene. m_filled and m_lastShown decide when old rows are cleared and
 * when an unchanged candidate is skipped. CycleView switches views, and RefreshIconHelp hands the
 * matching row objects to the help dialog.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipInfomationStatus.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeEquipStatusSimulation.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeEquipInfomationStatusTables {

using Panel = FeGroupInGameMenuEquipInfomationStatus;

// Indexed by view: 0, 3, 4 and 5 are the item pages, 1 and 2 the attribute and derived views.
// HelpIdsOfIndex and PageViewIndex rely on the same numbering, so a change of order has to be made
// in all of them.
constexpr zk_uint32 kViewParts[Panel::kViewPartCount] = {2010241, 2010240, 2010247, 2010254, 2010246, 2010245};
constexpr zk_uint32 kRootAnimations[6] = {191, 192, 208, 206, 209, 212};
constexpr zk_wchar kDoubleArrow[] = {0x21D2, 0};
constexpr zk_wchar kStatZeroText[] = u"   0";

// One row of an item page: the item figure it shows, and whether that figure is read and printed
// as an integer or as a real with decimals.
struct StatRow {
    zk_int32 stat;
    bool isInteger;
};

// The position in the table is the row on the view. Stat 76 is at index 23 here, at 13 in
// kArmourRows and at 0 in kRingRows, and ShowDurability repeats those three numbers. Inserting a
// row therefore also means changing kPlaces and the matching help ids.
constexpr StatRow kWeaponRows[] = {{0, true},   {0, true},   {21, true},  {22, true},  {24, true},
                                   {23, true},  {25, true},  {26, true},  {27, true},  {47, true},
                                   {48, true},  {49, true},  {50, true},  {29, false}, {30, false},
                                   {32, false}, {31, false}, {33, false}, {34, false}, {35, false},
                                   {37, false}, {38, false}, {39, true},  {76, true},  {40, false}};
constexpr StatRow kArmourRows[] = {{1, true}, {2, true},  {3, true},  {4, true},  {5, true},
                                   {7, true}, {6, true},  {8, true},  {14, true}, {9, true},
                                   {10, true}, {12, true}, {13, true}, {76, true}, {15, false}};
constexpr StatRow kAmmunitionRows[] = {{0, true},  {0, true},  {21, true}, {22, true}, {24, true},
                                       {23, true}, {25, true}, {26, true}, {27, true}};
constexpr StatRow kRingRows[] = {{76, true}, {58, false}};

struct PageRows {
    const StatRow* rows;
    zk_int32 count;
    // The stat for which a smaller value is better (its weight); 0: none.
    zk_int32 lowerIsBetter;
};

// A page without item rows gets a null table with count 0, so the row loops in ShowItem and
// ShowComparison run zero times and need no check of their own.
PageRows RowsOfPage(zk_int32 page) {
    switch (page) {
        case 0:
            return {kWeaponRows, static_cast<zk_int32>(std::size(kWeaponRows)), 40};
        case 3:
            return {kArmourRows, static_cast<zk_int32>(std::size(kArmourRows)), 15};
        case 4:
            return {kAmmunitionRows, static_cast<zk_int32>(std::size(kAmmunitionRows)), 0};
        case 5:
            return {kRingRows, static_cast<zk_int32>(std::size(kRingRows)), 58};
        default:
            return {nullptr, 0, 0};
    }
}

constexpr zk_int32 kDurabilityStat = 76;
constexpr zk_int32 kMaxDurabilityStat = 78;

// The row parts the icon help looks up under a view part, and the help ids of each view part.
constexpr zk_uint32 kIconRowParts[29] = {2010143, 2010144, 2010145, 2010146, 2010147, 2010148, 2010149, 2010150,
                                         2010151, 2010152, 2010153, 2010154, 2010155, 2010156, 2010164, 2010157,
                                         2010158, 2010159, 2010160, 2010161, 2010162, 2010163, 2010173, 2010174,
                                         2010175, 2010176, 2010177, 2010178, 2010179};
// Entry i is paired with kIconRowParts[i], so the order of each list matters. The lengths follow
// the rows of the views: 25 ids for the 25 weapon rows, 19 for attribute rows 0 to 18 and 15 for
// derived rows 0 to 14.
constexpr zk_int32 kHelpWeapons[] = {909300, 909301, 909302, 909303, 909305, 909304, 909306, 909307, 909308,
                                     909310, 909311, 909312, 909313, 909314, 909315, 909317, 909316, 909318,
                                     909319, 909320, 909322, 909411, 909323, 909324, 909338};
constexpr zk_int32 kHelpAttributes[] = {909000, 909004, 909005, 909006, 909007, 909008, 909009,
                                        909012, 909010, 909011, 909014, 909015, 909016, 909043,
                                        909044, 909045, 909040, 909041, 909042};
constexpr zk_int32 kHelpDerived[] = {909400, 909401, 909402, 909403, 909404, 909405, 909406, 909407,
                                     909408, 909410, 909413, 909049, 909017, 909313, 909038};
constexpr zk_int32 kHelpArmour[] = {909325, 909326, 909327, 909328, 909329, 909331, 909330, 909332,
                                    909333, 909334, 909335, 909337, 909412, 909324, 909338};
constexpr zk_int32 kHelpAmmunition[] = {909300, 909301, 909302, 909303, 909305, 909304, 909306, 909307, 909308};
constexpr zk_int32 kHelpRings[] = {909324, 909338};

struct HelpIds {
    const zk_int32* ids;
    zk_int32 count;
};

HelpIds HelpIdsOfIndex(zk_int32 index) {
    switch (index) {
        case 0:
            return {kHelpWeapons, static_cast<zk_int32>(std::size(kHelpWeapons))};
        case 1:
            return {kHelpAttributes, static_cast<zk_int32>(std::size(kHelpAttributes))};
        case 2:
            return {kHelpDerived, static_cast<zk_int32>(std::size(kHelpDerived))};
        case 3:
            return {kHelpArmour, static_cast<zk_int32>(std::size(kHelpArmour))};
        case 4:
            return {kHelpAmmunition, static_cast<zk_int32>(std::size(kHelpAmmunition))};
        case 5:
            return {kHelpRings, static_cast<zk_int32>(std::size(kHelpRings))};
        default:
            return {nullptr, 0};
    }
}

// The player rows: the attribute words compared on rows 2-9, the combat words of rows 13-18, the
// equipment-sum words of the derived view's rows 0-10 and its combat words of rows 11-14 (the
// first a real).
constexpr zk_int32 kAttributeWords[8] = {1, 2, 3, 4, 5, 8, 6, 7};
// The index gives the row and the value gives the word, so the order here is display order. Word
// 46 is at index 3 and lands on row 13 + 3 = 16.
constexpr zk_int32 kCombatWords[6] = {47, 49, 51, 46, 48, 50};
constexpr zk_int32 kSumWords[11] = {1, 2, 3, 4, 6, 5, 7, 8, 9, 11, 12};
constexpr zk_int32 kDerivedRealWord = 56;
constexpr zk_int32 kDerivedWords[3] = {16, 17, 41};
// Derived entries 0, 3 and 4 of the attribute record against combat words 12, 13 and the real 14.
constexpr zk_int32 kDerivedEntries[3] = {0, 3, 4};
// Word 14 serves twice: here it is the new value for attribute row 12, and as kCapacityWord it
// goes into the warehouse's load preview.
constexpr zk_int32 kDerivedEntryWords[3] = {12, 13, 14};
constexpr zk_int32 kCapacityWord = 14;

// "%d" into the buffer.
void FormatDecimal(zk_wchar (&out)[16], zk_int32 value) {
    char narrow[16];
    std::snprintf(narrow, sizeof(narrow), "%d", value);
    zk_int32 i = 0;
    // Stopping at 15 leaves room for the terminator in the 16 elements. A 32-bit value needs at
    // most 11 characters, as in -2147483648, so no digit is lost.
    for (; narrow[i] != 0 && i < 15; ++i) out[i] = static_cast<zk_wchar>(narrow[i]);
    out[i] = 0;
}

// Width 5: four characters, blanks above the digits, and the terminator.
void FormatWidth5(zk_wchar (&out)[16], zk_int32 value) {
    std::memset(out, 0, sizeof(out));
    WriteDigits(out, 5, value, true, true);
}

// Three integer characters, '.', one decimal and the terminator.
void FormatReal31(zk_wchar (&out)[16], zk_float32 value) {
    std::memset(out, 0, sizeof(out));
    WriteFixedPoint(out, 3, 1, value, true, true);
}

}  // namespace FeEquipInfomationStatusTables

// A null format gives an empty string and never reaches the formatter. The value is widened to
// double, the type a printf-style real conversion expects.
ZKTX::ZKWString FeFormatRealText(const zk_wchar* format, zk_float32 value) {
    ZKTX::ZKWString text(u"");
    if (format == nullptr) return text;
    text.format(format, static_cast<double>(value));
    return text;
}

// ---- Construction

FeGroupInGameMenuEquipInfomationStatus::FeGroupInGameMenuEquipInfomationStatus(
    FrontendEx::FexLayoutResourceProxy* layout, FeInGameMenuWarehouse* warehouse, IngameEquipMenuComponent* component,
    FeEquipInfoSource* source)
    : FeGroupSemiautoSettingBaseMaxInGameBuffer(nullptr),
      m_scene(layout, kLayoutIndex, 0, kLayoutPriority),
      m_component(component),
      m_warehouse(warehouse),
      m_source(source) {}

FeGroupInGameMenuEquipInfomationStatus::~FeGroupInGameMenuEquipInfomationStatus() = default;

// An index outside the table gives part 0. This matters because PageViewIndex returns -1 for a
// page without an item view, and that value can be passed straight in.
zk_uint32 FeGroupInGameMenuEquipInfomationStatus::ViewPart(zk_int32 index) {
    return index >= 0 && index < kViewPartCount ? FeEquipInfomationStatusTables::kViewParts[index] : 0;
}

// A source given to the constructor takes precedence; otherwise the game's instance is looked up
// at each call and is not stored in the member.
FeEquipInfoSource* FeGroupInGameMenuEquipInfomationStatus::Source() const {
    return m_source != nullptr ? m_source : FeEquipInfoGameSource::Instance();
}

zk_int32 FeGroupInGameMenuEquipInfomationStatus::PageViewIndex() const {
    return m_page == 0 || m_page == 3 || m_page == 4 || m_page == 5 ? m_page : -1;
}

// ---- Layout access (never creates the scene: a hidden panel writes nothing)

FeComponentBase* FeGroupInGameMenuEquipInfomationStatus::FindAt(std::initializer_list<zk_uint32> path) {
    if (!HasScene()) return nullptr;
    return FrontendEx::SceneObjProxy(&m_scene, FrontendEx::ComponentPath(path)).Get();
}

void FeGroupInGameMenuEquipInfomationStatus::SetTextAt(std::initializer_list<zk_uint32> path, const zk_wchar* text) {
    if (!HasScene()) return;
    FrontendEx::SceneObjProxy(&m_scene, FrontendEx::ComponentPath(path)).Text.SetText(text);
}

void FeGroupInGameMenuEquipInfomationStatus::PlayAt(std::initializer_list<zk_uint32> path, zk_uint32 label) {
    if (!HasScene()) return;
    FrontendEx::SceneObjProxy(&m_scene, FrontendEx::ComponentPath(path)).Frame.PlayAnimation(label, 0, 0.0f);
}

// Row 3 is part kFirstRow + 3 below the view's part. The row helpers all use this sum, so they
// need the layout's row ids to be consecutive.
void FeGroupInGameMenuEquipInfomationStatus::SetCurrent(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text) {
    SetTextAt({kRoot, ViewPart(viewIndex), kFirstRow + static_cast<zk_uint32>(row), kCurrent, kCurrent}, text);
}

void FeGroupInGameMenuEquipInfomationStatus::SetArrow(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text) {
    SetTextAt({kRoot, ViewPart(viewIndex), kFirstRow + static_cast<zk_uint32>(row), kArrow, kText}, text);
}

// The caller has to pass a label and a text part that belong together: ShowItem pairs kAnimWorse
// with 99993015 and kAnimBetter with 99993020, while 99993010 goes with kAnimSame.
void FeGroupInGameMenuEquipInfomationStatus::SetBonus(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text,
                                                      zk_uint32 label, zk_uint32 part) {
    const zk_uint32 rowPart = kFirstRow + static_cast<zk_uint32>(row);
    PlayAt({kRoot, ViewPart(viewIndex), rowPart, kBonus}, label);
    SetTextAt({kRoot, ViewPart(viewIndex), rowPart, kBonus, part}, text);
}

// Each look has its own text child, so label and child must match; the three Write functions below
// fix the pairs. The other two children keep their old text until ResetRows blanks them.
void FeGroupInGameMenuEquipInfomationStatus::WriteLook(zk_int32 viewIndex, zk_int32 row, zk_uint32 label,
                                                       zk_uint32 child, const zk_wchar* text) {
    const zk_uint32 rowPart = kFirstRow + static_cast<zk_uint32>(row);
    PlayAt({kRoot, ViewPart(viewIndex), rowPart, kNewValue}, label);
    SetTextAt({kRoot, ViewPart(viewIndex), rowPart, kNewValue, child}, text);
}

void FeGroupInGameMenuEquipInfomationStatus::WriteBetter(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text) {
    WriteLook(viewIndex, row, kAnimBetter, kNewBetter, text);
}

void FeGroupInGameMenuEquipInfomationStatus::WriteWorse(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text) {
    WriteLook(viewIndex, row, kAnimWorse, kNewWorse, text);
}

void FeGroupInGameMenuEquipInfomationStatus::WriteSame(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text) {
    WriteLook(viewIndex, row, kAnimSame, kNewSame, text);
}

// ---- Page, view and title

void FeGroupInGameMenuEquipInfomationStatus::SetSlotKind(zk_uint8 category) {
    // Setting the same kind again returns early, which keeps the view reached through CycleView.
    // Hide puts kNoSlotKind back so that the kind used before closing is not taken for a repeat.
    if (category == m_slotKind) return;
    m_slotKind = category;
    // With the flag at 0 the next ShowItem clears the rows. ShowComparison clears them too,
    // provided its candidate is empty or differs from the last one shown.
    m_filled = 0;
    const zk_int32 before = m_page;
    switch (category) {
        case 0:
            m_page = 0;
            break;
        case 1:
            m_page = 3;
            break;
        case 3:
            m_page = 4;
            break;
        case 2:
            m_page = 5;
            break;
        default:
            m_page = kNoPage;
            m_view = 1;
            break;
    }
    if (m_page == before) return;
    m_view = 0;
    m_indicator[2] = u'3';
    // Pages above 10 have no item view, so they begin at view 1 and the indicator's total is 2
    // instead of 3.
    if (m_page > 10) {
        m_view = 1;
        m_indicator[2] = u'2';
    }
    RefreshTitle();
}

void FeGroupInGameMenuEquipInfomationStatus::WriteIndicator() {
    // The printed number starts at 1 in both cases. An item page maps views 0, 1, 2 to 1, 2, 3,
    // while a page above 10 maps views 1 and 2 to 1 and 2, hence the different base digit.
    m_indicator[0] = static_cast<zk_wchar>((m_page > 10 ? u'0' : u'1') + m_view);
    SetTextAt({kRoot, kTitleBar, 2010182, kText}, m_indicator);
}

void FeGroupInGameMenuEquipInfomationStatus::WriteTitle() {
    const zk_int32 cur = CurrentIndex();
    // The item pages share this title; indexes 1 and 2, the attribute and derived views, replace
    // it with their own.
    zk_int32 id = 2210001;
    if (cur == 1) id = 2210002;
    if (cur == 2) id = 2210003;
    SetTextAt({kRoot, kTitleBar, 2010181, kText}, FeTextId{7, id}.GetText());
}

void FeGroupInGameMenuEquipInfomationStatus::RefreshTitle() {
    const zk_int32 cur = CurrentIndex();
    // The bounds match the six entries of kRootAnimations. For an index outside them the root
    // keeps its present animation, but the indicator and title are still written.
    if (cur >= 0 && cur <= 5) PlayAt({kRoot}, FeEquipInfomationStatusTables::kRootAnimations[cur]);
    WriteIndicator();
    WriteTitle();
}

void FeGroupInGameMenuEquipInfomationStatus::Show() {
    // The scene has to be obtained before the texts are written, because SetTextAt returns without
    // effect while there is none.
    FeLayoutSceneLinked* scene = m_scene.GetScene();
    if (scene != nullptr) {
        scene->Start();
        scene->PlayLabel(kAnimOpen, false, 0.0f);
    }
    WriteIndicator();
    m_shown = 1;
    WriteTitle();
}

void FeGroupInGameMenuEquipInfomationStatus::Hide() {
    // The close label and the blank indicator need the scene, so they come before ReleaseScene at
    // the end.
    if (HasScene()) {
        m_scene.GetScene()->PlayLabel(kAnimClose, false, 0.0f);
        SetTextAt({kRoot, kTitleBar, 2010182, kText}, u"");
    }
    m_slotKind = kNoSlotKind;
    m_page = 0;
    m_view = 0;
    // No candidate has been shown after a reset, so -1 makes the next slot number count as a new
    // one.
    m_lastShown = -1;
    m_filled = 0;
    m_shown = 0;
    SetLayoutScene(nullptr);
    m_scene.ReleaseScene();
}

void FeGroupInGameMenuEquipInfomationStatus::CycleView() {
    RequestCommandSound(FeCommandSE{kCycleSound, FeCommandSE::kTablePriority});
    // The order is 0, 1, 2, 0. On a page above 10 the step to 0 is turned into 1, which gives 1,
    // 2, 1. No rows are refilled here, since ShowItem and ShowComparison write the item, attribute
    // and derived rows whichever view is current.
    m_view = (m_view + 1) % 3;
    if (m_page > 10 && m_view == 0) m_view = 1;
    RefreshTitle();
}

void FeGroupInGameMenuEquipInfomationStatus::RefreshIconHelp(zk_int32 keepCount) {
    using namespace FeEquipInfomationStatusTables;
    if (m_iconHelp == nullptr) return;
    const zk_int32 index = m_view == 0 ? PageViewIndex() : (m_view == 1 ? kAttributeView : kDerivedView);
    const HelpIds help = HelpIdsOfIndex(index);
    FeComponentBase* found[29] = {};
    zk_int32 count = 0;
    for (; count < help.count && count < 29; ++count) {
        found[count] = FindAt({kRoot, ViewPart(index), kIconRowParts[count]});
        // Stopping at the first part not found keeps found[i] and help.ids[i] paired without a
        // gap. If row 4 is absent, the four entries before it are passed on even when row 5
        // exists. Without a scene the count is 0, and only kept entries remain.
        if (found[count] == nullptr) break;
    }
    m_iconHelp->SetEntries(found, help.ids, keepCount, count);
}

// ---- Common steps

void FeGroupInGameMenuEquipInfomationStatus::ResetRows(bool clearCurrent) {
    // Clears the page's own view and both player views, since any of them may be cycled to next.
    // ShowComparison passes false to keep the current column, because ShowItem is what writes most
    // of the item values there and the comparison does not write them again.
    const zk_int32 own = PageViewIndex();
    const zk_int32 views[3] = {own, kAttributeView, kDerivedView};
    for (zk_int32 v : views) {
        // A page without an item view yields -1 here, and just the two player views are cleared.
        if (v < 0) continue;
        for (zk_int32 r = 0; r < kRowCount; ++r) {
            const zk_uint32 rowPart = kFirstRow + static_cast<zk_uint32>(r);
            if (clearCurrent) SetCurrent(v, r, u"");
            SetArrow(v, r, u"");
            for (zk_uint32 child : {kNewSame, kNewWorse, kNewBetter})
                SetTextAt({kRoot, ViewPart(v), rowPart, kNewValue, child}, u"");
            SetBonus(v, r, u"", kAnimSame, 99993010);
        }
    }
}

void FeGroupInGameMenuEquipInfomationStatus::BuildAttackTypeText(const FeItemData& item) {
    // Emptied first, so that the early returns below leave a blank text and not the previous
    // item's.
    m_attackType[0] = 0;
    if (!item.IsValid()) return;
    // The eight names are fetched for the first valid item and reused afterwards, without asking
    // the text table again.
    if (m_attackTypesFetched == 0) {
        for (zk_int32 i = 0; i < 8; ++i) m_attackTypeNames[i] = ZKTX::ZKWString(FeTextId{12, 160100 + i}.GetText());
        m_attackTypesFetched = 1;
    }
    const zk_int32 first = FeItemFigureValueI(item.figures, 56);
    if (first < 0 || first > 7) return;
    ZKTX::ZKWString text(m_attackTypeNames[first]);
    // The second type is joined with a slash: types 2 and 5 give name 2, "/", name 5. Type 0 as
    // the first type stands alone, whatever the second is.
    const zk_int32 second = FeItemFigureValueI(item.figures, 57);
    // A second type outside the eight adds nothing.
    if (first != 0 && second != 0 && second >= 0 && second <= 7) {
        text.append(u"/");
        text.append(m_attackTypeNames[second].c_str());
    }
    // The text is cut to leave one element for the terminator, so long names cannot run past
    // m_attackType.
    const zk_size_t length = std::min<zk_size_t>(text.size(), kAttackTypeCapacity - 1);
    std::memcpy(m_attackType, text.data(), length * sizeof(zk_wchar));
    m_attackType[length] = 0;
}

void FeGroupInGameMenuEquipInfomationStatus::ShowTypeTexts(const FeItemData& item) {
    // Only the weapon and ammunition pages have these two text rows. Both views are written at
    // once, so they hold the same text whichever page is active.
    if (m_page != 0 && m_page != 4) return;
    ZKTX::ZKWString typeName(u"");
    if (item.IsValid()) {
        typeName = ZKTX::ZKWString(FeTextId{20, FeItemFigureValueI(item.figures, 90)}.GetText());
        BuildAttackTypeText(item);
    } else {
        m_attackType[0] = 0;
    }
    for (zk_uint32 part : {ViewPart(0), ViewPart(4)}) {
        SetTextAt({kRoot, part, kFirstRow, kCurrent, kText}, typeName.c_str());
        SetTextAt({kRoot, part, kFirstRow + 1, kCurrent, kText}, m_attackType);
    }
}

void FeGroupInGameMenuEquipInfomationStatus::ShowDurability(const FeItemData& item, zk_int32 length) {
    struct Place {
        zk_int32 view;
        zk_int32 row;
    };
    // View and row of stat 76 on the weapon, armour and ring pages. The rows must equal that
    // stat's index in kWeaponRows, kArmourRows and kRingRows.
    static constexpr Place kPlaces[3] = {{0, 23}, {3, 13}, {5, 0}};
    zk_wchar current[16] = {};
    zk_wchar maximum[16] = {};
    // The limit of 15 keeps a larger length within the 16-element buffers; the callers here pass 5
    // or 6.
    const zk_int32 width = std::min<zk_int32>(length, 15);
    if (item.IsValid()) {
        item.FormatValue(current, width, 0, false, FeEquipInfomationStatusTables::kDurabilityStat, 0x3u);
        item.FormatValue(maximum, width, 0, false, FeEquipInfomationStatusTables::kMaxDurabilityStat, 0x3u);
    }
    for (const Place& place : kPlaces) {
        const zk_uint32 rowPart = kFirstRow + static_cast<zk_uint32>(place.row);
        SetCurrent(place.view, place.row, item.IsValid() ? current : u"0");
        // The slash is written just for an empty item. ShowItem and ShowComparison first call this
        // function with an empty item, and the later call with a valid one changes the numbers and
        // leaves the slash in place.
        if (!item.IsValid()) SetArrow(place.view, place.row, u"/");
        SetTextAt({kRoot, ViewPart(place.view), rowPart, kNewValue, kNewSame}, item.IsValid() ? maximum : u"0");
    }
}

void FeGroupInGameMenuEquipInfomationStatus::CompareValue(zk_int32 viewIndex, zk_int32 row, zk_float32 current,
                                                          zk_float32 next, const zk_wchar* text, bool writeSame) {
    // On equal values writeSame decides between showing the value with an arrow and leaving the
    // columns as they are. Otherwise the larger value counts as better, so this suits only rows
    // where more is good; ShowComparison handles lower-is-better item stats itself.
    if (current == next) {
        if (writeSame) {
            WriteSame(viewIndex, row, text);
            SetArrow(viewIndex, row, FeEquipInfomationStatusTables::kDoubleArrow);
        }
        return;
    }
    if (current < next)
        WriteBetter(viewIndex, row, text);
    else
        WriteWorse(viewIndex, row, text);
    SetArrow(viewIndex, row, FeEquipInfomationStatusTables::kDoubleArrow);
}

void FeGroupInGameMenuEquipInfomationStatus::ShowAttributeRows(const FeCombatStatus& current,
                                                               const FeCombatStatus& next) {
    using namespace FeEquipInfomationStatusTables;
    const FeAttributeRecord* record = Source()->GetAttributeRecord();
    if (record == nullptr) return;
    zk_wchar text[16];
    FormatDecimal(text, record->Attribute(0));
    SetCurrent(kAttributeView, 0, text);
    FormatDecimal(text, record->Attribute(4));
    SetCurrent(kAttributeView, 1, text);
    for (zk_int32 i = 0; i < 8; ++i) {
        const zk_int32 row = 2 + i;
        const zk_int16 was = current.Word(kAttributeWords[i]);
        const zk_int16 now = next.Word(kAttributeWords[i]);
        // The new column is touched only on a change. ShowPlayerRows uses this by passing the same
        // status twice, which fills the current column alone.
        if (was != now) {
            FormatDecimal(text, now);
            CompareValue(kAttributeView, row, was, now, text, false);
        }
        // The buffer is reused, so the old value is formatted only after the new one has been
        // written out.
        FormatDecimal(text, was);
        SetCurrent(kAttributeView, row, text);
    }
}

void FeGroupInGameMenuEquipInfomationStatus::ShowPlayerRows(const FeCombatStatus& combat,
                                                            const FeEquipmentSumStatus& sum) {
    using namespace FeEquipInfomationStatusTables;
    const FeAttributeRecord* record = Source()->GetAttributeRecord();
    if (record == nullptr) return;
    ShowAttributeRows(combat, combat);
    for (zk_int32 i = 0; i < 3; ++i)
        SetCurrent(kAttributeView, 10 + i, record->derived[kDerivedEntries[i]].text.c_str());
    zk_wchar text[16];
    for (zk_int32 i = 0; i < 6; ++i) {
        FormatWidth5(text, combat.Word(kCombatWords[i]));
        SetCurrent(kAttributeView, 13 + i, text);
    }
    for (zk_int32 i = 0; i < 11; ++i) {
        FormatWidth5(text, sum.Word(kSumWords[i]));
        SetCurrent(kDerivedView, i, text);
    }
    // The real is cut to a whole number to match the integer rows after it; 12.9 appears as 12.
    // ShowSumRows cuts it the same way, so both show the same figure.
    FormatWidth5(text, static_cast<zk_int32>(combat.Real(kDerivedRealWord)));
    SetCurrent(kDerivedView, 11, text);
    for (zk_int32 i = 0; i < 3; ++i) {
        FormatWidth5(text, combat.Word(kDerivedWords[i]));
        SetCurrent(kDerivedView, 12 + i, text);
    }
}

void FeGroupInGameMenuEquipInfomationStatus::ShowSumRows(const FeCombatStatus& currentCombat,
                                                         const FeEquipmentSumStatus& currentSum,
                                                         const FeCombatStatus& nextCombat,
                                                         const FeEquipmentSumStatus& nextSum) {
    using namespace FeEquipInfomationStatusTables;
    zk_wchar text[16];
    // These eleven rows get only their new column here. Their current column is written by
    // ShowPlayerRows, which ShowItem calls.
    for (zk_int32 i = 0; i < 11; ++i) {
        const zk_int16 was = currentSum.Word(kSumWords[i]);
        const zk_int16 now = nextSum.Word(kSumWords[i]);
        FormatWidth5(text, now);
        CompareValue(kDerivedView, i, was, now, text, true);
    }
    // Cutting the reals before comparing keeps the result in line with the printed text: 12.2 and
    // 12.9 both print as 12 and count as the same.
    const zk_int32 was[4] = {static_cast<zk_int32>(currentCombat.Real(kDerivedRealWord)),
                             currentCombat.Word(kDerivedWords[0]), currentCombat.Word(kDerivedWords[1]),
                             currentCombat.Word(kDerivedWords[2])};
    const zk_int32 now[4] = {static_cast<zk_int32>(nextCombat.Real(kDerivedRealWord)), nextCombat.Word(kDerivedWords[0]),
                             nextCombat.Word(kDerivedWords[1]), nextCombat.Word(kDerivedWords[2])};
    for (zk_int32 i = 0; i < 4; ++i) {
        FormatWidth5(text, was[i]);
        SetCurrent(kDerivedView, 11 + i, text);
        FormatWidth5(text, now[i]);
        CompareValue(kDerivedView, 11 + i, static_cast<zk_float32>(was[i]), static_cast<zk_float32>(now[i]), text,
                     true);
    }
}

// ---- The two pages

void FeGroupInGameMenuEquipInfomationStatus::ShowItem(const FeItemSlotKey& key) {
    using namespace FeEquipInfomationStatusTables;
    if (!HasScene()) return;
    // The rows are cleared once per run of empty items. A valid item sets the flag back to 0
    // below, so the call after it clears again, while repeated empty calls find 1 and skip the
    // work. Resetting m_lastShown makes the next comparison redraw its candidate.
    if (m_filled == 0) {
        m_filled = 1;
        m_lastShown = -1;
        ResetRows(true);
    }
    FeEquipInfoSource* source = Source();
    if (!source->HasStatusSource()) return;
    const FeItemData item = key.slot != FeItemSlotKey::kNoSlot ? FeItemReference::FromSlot(key).Resolve() : FeItemData();
    if (item.IsValid()) m_filled = 0;
    // Writes zeros and the slash on the three durability rows first, because the call for a valid
    // item below does not write the slash.
    ShowDurability(FeItemData(), 6);
    if (item.IsValid()) {
        ShowTypeTexts(item);
        if (m_page != kNoPage) ShowDurability(item, 6);
    }
    const PageRows rows = RowsOfPage(m_page);
    const zk_int32 view = PageViewIndex();
    // The same item with the player's bonus applied. The loop prints the difference between this
    // copy and the plain item.
    const FeItemData bonus = source->ApplyPlayerBonus(item);
    for (zk_int32 r = 0; r < rows.count; ++r) {
        const StatRow& row = rows.rows[r];
        const FeItemValueText base = item.ValueText(row.stat);
        const FeItemValueText with = bonus.ValueText(row.stat);
        SetCurrent(view, r, row.stat == 0 || !item.IsValid() ? u"0" : base.text.c_str());
        ZKTX::ZKWString difference(u"");
        // Integer stats are cut before the subtraction, so 12.2 against 10.9 gives 12 - 10 = 2.
        // Real stats are subtracted first and then rounded to one decimal.
        if (row.isInteger)
            difference.format(u"%d", static_cast<zk_int32>(with.AsFloat()) - static_cast<zk_int32>(base.AsFloat()));
        else
            difference.format(u"%.1f", static_cast<double>(with.AsFloat() - base.AsFloat()));
        const zk_wchar* sign = u"";
        zk_uint32 signLabel = kAnimSame;
        zk_uint32 signPart = 99993010;
        // The sign goes to its own part, so a leading minus is skipped by moving this pointer:
        // "-3" becomes "3" with the sign "-". It points into difference, which has to stay
        // unchanged until the row is written.
        const zk_wchar* shown = difference.c_str();
        if (!difference.empty() && item.IsValid()) {
            if (difference[0] == u'-') {
                ++shown;
                sign = u"-";
                signLabel = kAnimWorse;
                signPart = 99993015;
            } else {
                sign = u"+";
                signLabel = kAnimBetter;
                signPart = 99993020;
            }
        }
        // The comparison is tried in both orders. A nonzero result for the bonus value against the
        // base marks the row better, one for the reverse order marks it worse, and zero in both
        // leaves the new and bonus columns as they were.
        if (FeItemValueText::Compare(with, base) != 0) {
            WriteBetter(view, r, shown);
            SetBonus(view, r, sign, signLabel, signPart);
        } else if (FeItemValueText::Compare(base, with) != 0) {
            WriteWorse(view, r, shown);
            SetBonus(view, r, sign, signLabel, signPart);
        }
    }
    if (source->GetAttributeRecord() != nullptr) {
        FeCombatStatus combat;
        FeEquipmentSumStatus sum;
        // A null simulation asks for the player's status as it stands; ShowComparison passes its
        // simulation to get the changed one.
        source->GetCombatStatus(nullptr, combat);
        source->GetEquipmentSum(nullptr, sum);
        ShowPlayerRows(combat, sum);
    }
}

void FeGroupInGameMenuEquipInfomationStatus::ShowComparison(const FeItemSlotKey& equippedKey,
                                                            const FeItemSlotKey& candidateKey) {
    using namespace FeEquipInfomationStatusTables;
    FeEquipInfoSource* source = Source();
    // Built every call: it follows the game's state.
    FeEquipStatusSimulation simulation(source->GetPlayer(), nullptr, nullptr);
    // Each way out of this function after the simulation is built calls Release, and a new early
    // return has to do the same.
    if (!HasScene()) {
        simulation.Release();
        return;
    }
    const FeItemData candidate =
        candidateKey.slot != FeItemSlotKey::kNoSlot ? FeItemReference::FromSlot(candidateKey).Resolve() : FeItemData();
    const FeItemData equipped =
        equippedKey.slot != FeItemSlotKey::kNoSlot ? FeItemReference::FromSlot(equippedKey).Resolve() : FeItemData();
    const zk_int16 candidateId = static_cast<zk_int16>(candidateKey.slot);
    // Take candidate 5 after a reset: its id differs from -1, so the rows are cleared and then
    // filled below. A second call with 5 skips both steps. An empty candidate clears once and
    // leaves the flag at 1, so when 5 returns it is redrawn although m_lastShown is still 5.
    if (m_filled == 0 && (!candidate.IsValid() || candidateId != m_lastShown)) {
        m_filled = 1;
        ResetRows(false);
        ShowTypeTexts(FeItemData());
        ShowDurability(FeItemData(), 6);
    }
    if (!source->HasStatusSource()) {
        simulation.Release();
        return;
    }
    if (candidate.IsValid() && (candidateId != m_lastShown || m_filled != 0)) {
        m_filled = 0;
        m_lastShown = candidateId;
        ShowTypeTexts(candidate);
        if (m_page != kNoPage) ShowDurability(candidate, 5);
        const PageRows rows = RowsOfPage(m_page);
        const zk_int32 view = PageViewIndex();
        for (zk_int32 r = 0; r < rows.count; ++r) {
            const StatRow& row = rows.rows[r];
            // With nothing equipped the candidate is measured against 0, so a positive stat
            // appears as a gain, or as a loss where lower is better.
            const zk_float32 was =
                !equipped.IsValid() ? 0.0f
                : row.isInteger    ? static_cast<zk_float32>(FeItemFigureValueI(equipped.figures, row.stat))
                                   : FeItemFigureValueF(equipped.figures, row.stat);
            const zk_float32 now = row.isInteger ? static_cast<zk_float32>(FeItemFigureValueI(candidate.figures, row.stat))
                                                 : FeItemFigureValueF(candidate.figures, row.stat);
            zk_wchar text[16] = {};
            // Rows with stat 0 hold type texts in the current column, so the new column gets a
            // fixed padded zero instead of a formatted figure.
            if (row.stat == 0)
                std::memcpy(text, kStatZeroText, sizeof(kStatZeroText));
            else if (row.isInteger)
                candidate.FormatValue(text, 5, 0, false, row.stat, 263);
            else
                // Three integer characters before the two decimals, the point and the terminator.
                candidate.FormatValue(text, 7, 2, true, row.stat, 7);
            // Durability is not compared. Its value goes into the current column, and skipping the
            // rest preserves the slash and the maximum that ShowDurability has put in this row.
            if (row.stat == kDurabilityStat) {
                SetCurrent(view, r, text);
                continue;
            }
            if (m_page != 4 || row.stat != 0) SetArrow(view, r, kDoubleArrow);
            if (was == now) {
                WriteSame(view, r, text);
                continue;
            }
            bool better = now > was;
            // For the weight-like stat the result is turned round: a weapon going from 4.0 to 3.0
            // in stat 40 is marked better.
            if (row.stat == rows.lowerIsBetter) better = !better;
            if (better)
                WriteBetter(view, r, text);
            else
                WriteWorse(view, r, text);
        }
    } else if (!candidate.IsValid() && equipped.IsValid()) {
        // With no candidate, the clearing step above has blanked the type texts and zeroed the
        // durability, so both are put back from the equipped item.
        ShowTypeTexts(equipped);
        if (m_page != kNoPage) ShowDurability(equipped, 6);
    }
    if (const FeAttributeRecord* record = source->GetAttributeRecord()) {
        // The candidate must be placed before the simulated status and sums are read below.
        // Without a candidate or a comparison slot, the simulation stays as it was built.
        if (candidate.IsValid() && m_comparisonSlot >= 0) simulation.SetCandidate(m_comparisonSlot, candidate, nullptr);
        FeCombatStatus player;
        FeCombatStatus simulated;
        FeEquipmentSumStatus playerSum;
        FeEquipmentSumStatus simulatedSum;
        source->GetCombatStatus(nullptr, player);
        source->GetCombatStatus(&simulation, simulated);
        source->GetEquipmentSum(nullptr, playerSum);
        source->GetEquipmentSum(&simulation, simulatedSum);
        // The warehouse gets the simulated total weight together with the simulated capacity, so
        // both figures describe the same set of equipment.
        if (m_warehouse != nullptr)
            m_warehouse->SetLoadPreview(FeEquipSetWeightTotal(simulation.GetParamSet()), simulated.Real(kCapacityWord));
        ShowAttributeRows(player, simulated);
        zk_wchar text[16];
        for (zk_int32 i = 0; i < 3; ++i) {
            const FeAttributeRecord::Derived& entry = record->derived[kDerivedEntries[i]];
            const zk_int32 row = 10 + i;
            const zk_float32 was = entry.AsReal();
            // The record's isFloat flag decides how the simulated word is read, so that it has the
            // same type as the current value it is compared with.
            const zk_float32 now = entry.isFloat != 0 ? simulated.Real(kDerivedEntryWords[i])
                                                      : static_cast<zk_float32>(simulated.Word(kDerivedEntryWords[i]));
            // An unchanged value reuses the record's own text, which keeps it identical to what
            // ShowPlayerRows puts in the current column, and no arrow is added.
            if (was == now) {
                WriteSame(kAttributeView, row, entry.text.c_str());
                continue;
            }
            if (entry.isFloat != 0)
                FormatReal31(text, now);
            else
                FormatWidth5(text, static_cast<zk_int32>(now));
            CompareValue(kAttributeView, row, was, now, text, false);
        }
        for (zk_int32 i = 0; i < 6; ++i) {
            const zk_int16 was = player.Word(kCombatWords[i]);
            const zk_int16 now = simulated.Word(kCombatWords[i]);
            FormatWidth5(text, now);
            CompareValue(kAttributeView, 13 + i, was, now, text, true);
        }
        // The derived view is filled in the same pass as the attribute view, so cycling between
        // them needs no new comparison.
        ShowSumRows(player, playerSum, simulated, simulatedSum);
    }
    simulation.Release();
}

void FeGroupInGameMenuEquipInfomationStatus::ShowSlotItem(zk_int32 slot, const FeItemSlotKey& item) {
    // The kind comes first because ShowItem takes its rows from the page it sets. The help is
    // refreshed last, with 0 entries kept, so nothing from the previous slot's list remains.
    SetSlotKind(static_cast<zk_uint8>(GetEquipSlotInfo(slot).itemType));
    ShowItem(item);
    RefreshIconHelp(0);
}
