/*
 * Builds a fixed set of indexed rows from the local player or a received character record, and
 * shows them on a card page with two rendered pictures. The snapshot makers gather everything
 * first, and the page then works from its own copy. Opening queues the binder loads and then
 * SetUpPage, which writes the rows into the card scene and restarts the picture steps. AfterInput
 * takes one of those steps per call, so the second picture begins only after the first has been
 * handled. Text rows are read by their text and equipment rows by their value, an icon id where 0
 * means no icon.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"

#include <algorithm>
#include <string>

#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSourcesStandIn.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeStatusInfoDetail {

// The last id in each path that leads to a text object; the ids before it select the group and the
// element.
constexpr zk_uint32 kText = 99990002;
// Maps row order to attribute index. Row 5 + i shows attributes[kAttributeOrder[i]], so row 6
// holds attribute 3, row 7 attribute 1 and row 8 attribute 2. ApplyRows relies on this order when
// it assigns rows to elements.
constexpr zk_int32 kAttributeOrder[10] = {0, 3, 1, 2, 4, 5, 6, 7, 8, 9};
// The key table's 0x4000 key (icon help); the two guides' lines 1 and 2 (category 7).
constexpr zk_int32 kKeyIconHelp = 21;
constexpr zk_int32 kPageGuide[2] = {2409001, 2409000};
constexpr zk_int32 kIconHelpGuide[2] = {2409011, 2409010};

// The frame scene's key-guide lines.
void SetGuideLines(FrontendEx::FexLayoutSceneProxy& frame, zk_int32 first, zk_int32 second) {
    const FrontendEx::FexKeyGuide guide(FeTextId{7, first}, FeTextId{7, second});
    // The first line goes to the element with the higher id, 99992609, and the second to 99992608.
    FrontendEx::SceneObjProxy(&frame, {99992545, 99992609, kText}).Text.SetText(guide.GetFirst().c_str());
    FrontendEx::SceneObjProxy(&frame, {99992545, 99992608, kText}).Text.SetText(guide.GetSecond().c_str());
}

// Assembles the value byte by byte, lowest byte first, so the result depends neither on the
// alignment of p nor on the host's byte order. The bytes 16, 39, 0, 0 give 16 + 39 * 256 = 10000.
// The caller must make sure that four bytes are readable.
zk_uint32 ReadU32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 | static_cast<zk_uint32>(p[2]) << 16 |
           static_cast<zk_uint32>(p[3]) << 24;
}
// The result is unsigned; a caller that needs a signed field casts it, as FromCharacterRecord does
// for the attributes.
zk_uint16 ReadU16(const zk_uint8* p) { return static_cast<zk_uint16>(p[0] | p[1] << 8); }
// The inverse of ReadU32: byte i receives bits 8 * i to 8 * i + 7, so a value written here reads
// back unchanged.
void WriteU32(zk_uint8* p, zk_uint32 v) {
    for (zk_int32 i = 0; i < 4; ++i) p[i] = static_cast<zk_uint8>(v >> (8 * i));
}

std::u16string Number(zk_int32 value) {
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are plain ASCII, so widening each char on its own gives the
    // correct UTF-16 text.
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Message(zk_int32 category, zk_int32 id) { return std::u16string(FeTextId{category, id}.GetText()); }

// Rows 1-14 from the descriptive values, the level and the attributes (attribute index order).
void AddCommonRows(FeStatusInfoSnapshot& s, zk_int32 textNumber, zk_int32 origin, zk_int32 flag, zk_int32 level,
                   const zk_int32 (&attributes)[10]) {
    // The ids are a base plus the raw value, so each value selects its own message. An origin of 3
    // selects 40000003, while the flag moves in steps of ten: a flag of 2 selects 2401420.
    s.AddRow(1, 0, Message(0, 11010000 + textNumber));
    s.AddRow(2, 0, Message(0, 40000000 + origin));
    s.AddRow(3, 0, Message(7, 2401400 + 10 * flag));
    s.AddNumberRow(4, level);
    for (zk_int32 i = 0; i < 10; ++i) s.AddNumberRow(5 + i, attributes[kAttributeOrder[i]]);
}

// Icon 0 stands for an empty slot: the element is hidden and its image left alone, so no lookup is
// made with a zero icon key.
void ShowIcon(const FrontendEx::SceneObjProxy& element, zk_int32 icon) {
    element.Visible.SetVisible(icon != 0);
    if (icon != 0) element.Image.SetIcon(FeIconKey{6, icon}, 0, 0);
}

}  // namespace FeStatusInfoDetail

// ---- Snapshot

bool FeStatusInfoSnapshot::AddRow(zk_int32 index, zk_int32 value, const std::u16string& text) {
    // The 57 places are exactly enough for a complete card: the name, 14 common rows and 42
    // equipment rows. A further row is dropped and the stored ones stay as they are.
    if (rowCount >= kMaxRows) return false;
    FeStatusInfoRow& row = rows[rowCount++];
    // The index is a label and not the array position. FromCharacterRecord starts with index 1 at
    // position 0, which is why readers go through FindRow.
    row.index = index;
    row.value = value;
    row.text = text;
    row.flag = 1;
    return true;
}

bool FeStatusInfoSnapshot::AddNumberRow(zk_int32 index, zk_int32 value) {
    // Stores the number twice, as value and as decimal text. The level and attributes are
    // displayed from the text, the equipment icons from the value.
    return AddRow(index, value, FeStatusInfoDetail::Number(value));
}

const FeStatusInfoRow& FeStatusInfoSnapshot::FindRow(zk_int32 index) const {
    for (zk_int32 i = 0; i < rowCount && i < kMaxRows; ++i)
        if (rows[i].index == index) return rows[i];
    // A shared static row lets the function return a reference even when nothing matches. A
    // reference to a found row points into this snapshot and lasts only as long as it does.
    static const FeStatusInfoRow empty;
    return empty;
}

zk_int32 FeStatusInfoSnapshot::GetRecordItem(zk_int32 slot) const {
    if (slot < 0 || slot >= kSlotCount) return 0;
    // Each slot takes four bytes from offset 164, so slot 5 is read at 184. The last slot, 51,
    // ends at byte 372, where the attributes begin.
    return static_cast<zk_int32>(FeStatusInfoDetail::ReadU32(record + kItemsAt + 4 * slot));
}

zk_int32 FeStatusInfoSnapshot::SlotOfEquipmentRow(zk_int32 i) {
    // Lists the slots in the order the card shows them: i = 2 gives slot 5, which becomes row 17.
    // Slots 10, 11 and 44 to 51 do not appear, so they have no icon on the card, though
    // SetUpPreview still passes their items to the preview.
    static constexpr zk_int32 kSlots[42] = {1,  3,  5,  0,  2,  4,  6,  7,  8,  9,  16, 17, 18, 19,
                                            20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 12, 13, 14, 15,
                                            30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
    return i >= 0 && i < 42 ? kSlots[i] : -1;
}

zk_int32 FeStatusInfoSnapshot::CategoryOfSlot(zk_int32 slot) {
    if (slot < 0 || slot >= kEquipSlotCount) return 0;
    // The category goes with the item id into IsKnownItem and GetItemIcon, so an item is looked up
    // under the kind of slot that holds it. Kinds without a case give 0.
    switch (GetEquipSlotInfo(slot).kind) {
        case kEquipSlotKindWeapon: return 1;
        case kEquipSlotKindArmour: return 2;
        case kEquipSlotKindRing: return 3;
        case kEquipSlotKindAmmunition: return 5;
        case kEquipSlotKindItem: return 6;
        case kEquipSlotKindSpell: return 7;
        default: return 0;
    }
}

std::u16string FeStatusInfoSnapshot::PlainText(const zk_wchar* text) {
    std::u16string out;
    // A null pointer gives an empty string. The text "A#1" becomes "A##1".
    for (const zk_wchar* p = text; p != nullptr && *p != 0; ++p) {
        out.push_back(*p);
        if (*p == u'#') out.push_back(u'#');
    }
    return out;
}

FeStatusInfoSnapshot FeStatusInfoSnapshot::FromLocalPlayer() {
    const FeStatusInfoSources& sources = GetFeStatusInfoSources();
    FeStatusInfoSnapshot s;
    s.AddRow(0, 0, sources.GetPlayerName());
    zk_int32 attributes[10];
    for (zk_int32 i = 0; i < 10; ++i) attributes[i] = sources.GetPlayerAttribute(i);
    FeStatusInfoDetail::AddCommonRows(s, sources.GetPlayerTextNumber(), sources.GetPlayerOriginByte(),
                                      sources.GetPlayerFlagByte(), sources.GetPlayerLevel(), attributes);
    return s;
}

bool FeStatusInfoSnapshot::FromCharacterRecord(const zk_uint8* data, zk_size_t size, FeStatusInfoSnapshot& out) {
    // Clears out before the size check, so a refused record leaves no rows or bytes from an
    // earlier use.
    out = FeStatusInfoSnapshot();
    if (data == nullptr || size < kRecordSize) return false;
    // Copies exactly 400 bytes and ignores whatever follows. The checks below change this copy,
    // and the caller's data stays untouched.
    std::copy(data, data + kRecordSize, out.record);
    // Outside input: the items the tables do not know and appearance values beyond their ranges
    // never reach the previews.
    const FeStatusInfoSources& sources = GetFeStatusInfoSources();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        const zk_int32 item = out.GetRecordItem(slot);
        // A zero id already means an empty slot and needs no lookup. An unknown id is overwritten
        // in the copy itself, so the icons and the preview both see the slot as empty.
        if (item != 0 && !sources.IsKnownItem(item, CategoryOfSlot(slot)))
            FeStatusInfoDetail::WriteU32(out.record + kItemsAt + 4 * slot, 0);
    }
    for (zk_uint32 i = 0; i < kAppearanceSize; ++i) {
        zk_uint8 low = 0;
        zk_uint8 high = 255;
        sources.GetAppearanceRange(static_cast<zk_int32>(i), low, high);
        // std::clamp has undefined behaviour when its lower bound exceeds the upper one, so a
        // reversed range is put in order first. With a range of 10 to 100, a stored 200 becomes
        // 100 and a stored 3 becomes 10.
        if (low > high) std::swap(low, high);
        out.record[i] = std::clamp(out.record[i], low, high);
    }
    using FeStatusInfoDetail::ReadU16;
    zk_int32 attributes[10];
    // Attributes are signed 16-bit values, so the bytes 255, 255 read as -1. The level below stays
    // unsigned, and the same bytes there would read as 65535.
    for (zk_int32 i = 0; i < 10; ++i) attributes[i] = static_cast<zk_int16>(ReadU16(out.record + kAttributesAt + 2 * i));
    FeStatusInfoDetail::AddCommonRows(out, ReadU16(out.record + kTextNumberAt),
                                      static_cast<zk_int8>(out.record[kOriginAt]), out.record[kFlagAt],
                                      ReadU16(out.record + kLevelAt), attributes);
    return true;
}

// Always tries to add 42 rows, with icon 0 for an empty slot, a null record or an unknown mode.
// Live mode asks the sources for the icon directly; the other two find the item first and then its
// icon. The record's length is not checked here, so a non-null record must hold the full 400
// bytes.
void FeStatusInfoSnapshot::AddEquipmentRows(FeStatusInfoSnapshot& snapshot, zk_int32 mode, const zk_uint8* record) {
    const FeStatusInfoSources& sources = GetFeStatusInfoSources();
    snapshot.mode = mode;
    for (zk_int32 i = 0; i < 42; ++i) {
        const zk_int32 slot = SlotOfEquipmentRow(i);
        zk_int32 icon = 0;
        if (mode == kModeLive) {
            icon = sources.GetLiveEquipmentIcon(slot);
        } else if (mode == kModeSaved || mode == kModeRecord) {
            const zk_int32 item = mode == kModeSaved ? sources.GetSavedEquipmentItem(slot)
                                  : record != nullptr
                                      ? static_cast<zk_int32>(FeStatusInfoDetail::ReadU32(record + kItemsAt + 4 * slot))
                                      : 0;
            icon = item != 0 ? sources.GetItemIcon(item, CategoryOfSlot(slot)) : 0;
        }
        snapshot.AddNumberRow(15 + i, icon);
    }
}

FeStatusInfoSnapshot FeStatusInfoSnapshot::MakeLive() {
    FeStatusInfoSnapshot s = FromLocalPlayer();
    AddEquipmentRows(s, kModeLive, nullptr);
    return s;
}

FeStatusInfoSnapshot FeStatusInfoSnapshot::MakeSaved() {
    FeStatusInfoSnapshot s = FromLocalPlayer();
    AddEquipmentRows(s, kModeSaved, nullptr);
    return s;
}

bool FeStatusInfoSnapshot::ForOtherPlayer(const zk_uint8* data, zk_size_t size, const zk_wchar* name,
                                          FeStatusInfoSnapshot& out) {
    // The check runs on a separate snapshot because its rows start at index 1. Building out afresh
    // puts the name first and then takes over the checked rows.
    FeStatusInfoSnapshot checked;
    if (!FromCharacterRecord(data, size, checked)) {
        out = FeStatusInfoSnapshot();
        return false;
    }
    out = FeStatusInfoSnapshot();
    // The kind makes PreviewType choose types 4 and 5, and makes SetUpPreview dress the first
    // preview from the record.
    out.kind = kKindRecord;
    std::copy(checked.record, checked.record + kRecordSize, out.record);
    out.AddRow(0, 0, PlainText(name));
    for (zk_int32 i = 0; i < checked.rowCount; ++i) out.AddRow(checked.rows[i].index, checked.rows[i].value, checked.rows[i].text);
    AddEquipmentRows(out, kModeRecord, out.record);
    return true;
}

// ---- Page

FeGroupInGameMenuStatusInfo::FeGroupInGameMenuStatusInfo(const FeStatusInfoSnapshot& snapshot, FeWarehouseBase* warehouse)
    : m_warehouse(warehouse),
      m_cardBinder(kCardBinder, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_textureBinder(kTextureBinder, FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder),
      m_card(&m_cardBinder, 5, 0, 1),
      m_frame(&m_cardBinder, 11, 0, 0),
      m_snapshot(snapshot) {
    typedef FeGroupInGameMenuStatusInfo Self;
    using FrontendEx::FexKeyGuideKey;
    // Both functors keep a pointer to this page, so the command list must not be used after the
    // page is gone.
    m_commands.Add(FexKeyGuideKey::At(FeStatusInfoDetail::kKeyIconHelp),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnButton4000}));
    m_commands.Add(FexKeyGuideKey::At(FexKeyGuideKey::kCancel),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnCancel}));
}

void FeGroupInGameMenuStatusInfo::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    // The icon help is a member with items of its own, so the page passes Setup on to it and
    // releases its items together with those of the base list.
    m_iconHelp.Setup(allocator, layout);
}

void FeGroupInGameMenuStatusInfo::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    FexGroupList<FeGroupGrid>::ReleaseItems(allocator);
    m_iconHelp.ReleaseItems(allocator);
}

void FeGroupInGameMenuStatusInfo::ShowPageGuide() {
    FeStatusInfoDetail::SetGuideLines(m_frame, FeStatusInfoDetail::kPageGuide[0], FeStatusInfoDetail::kPageGuide[1]);
}

void FeGroupInGameMenuStatusInfo::ShowIconHelpGuide() {
    FeStatusInfoDetail::SetGuideLines(m_frame, FeStatusInfoDetail::kIconHelpGuide[0], FeStatusInfoDetail::kIconHelpGuide[1]);
}

void FeGroupInGameMenuStatusInfo::OnButton4000() {
    typedef FeGroupInGameMenuStatusInfo Self;
    // While the binders load the card has nothing to explain yet, and the set-up job must not be
    // replaced.
    if (GetModalJob() != nullptr || m_iconHelp.IsActiveNext()) return;
    // The three jobs run as one sequence, so the page guide returns only when the icon help has
    // finished. Holding them as the modal job also makes the check above turn down a second press
    // meanwhile.
    ZKUT::ZKReferencePointer<FeJob> before = MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self>{&Self::ShowIconHelpGuide, this});
    ZKUT::ZKReferencePointer<FeJob> help(FeNewDynamic<FrontendEx::FexGroupExecJob>(this, &m_iconHelp).Get());
    ZKUT::ZKReferencePointer<FeJob> after = MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<Self>{&Self::ShowPageGuide, this});
    SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeJobSequence::Sequence(before, help, after).Get()));
}

// ---- Icon help

FeGroupInGameMenuStatusInfoIconHelp::FeGroupInGameMenuStatusInfoIconHelp(FrontendEx::FexLayoutSceneProxy* card)
    : FeGroupInGameIconHelp(nullptr, nullptr), m_card(card) {}

void FeGroupInGameMenuStatusInfoIconHelp::OnOpenPrepare() {
    // The base prepares first and the entries are set afterwards, on every opening, so they refer
    // to the scene the card has at that moment.
    FeGroupInGameIconHelp::OnOpenPrepare();
    BuildEntries();
}

void FeGroupInGameMenuStatusInfoIconHelp::BuildEntries() {
    // Help ids and objects are paired by position. The ids 909012 and 909013 stand before 909010
    // and 909011, just as ApplyRows places rows 13 and 14 before rows 11 and 12.
    static constexpr zk_int32 kHelpIds[kEntryCount] = {909252, 909253, 909254, 909000, 909004, 909005, 909006,
                                                       909007, 909008, 909009, 909012, 909013, 909010, 909011};
    FeComponentBase* objects[kEntryCount] = {};
    const bool hasScene = m_card != nullptr && m_card->GetScene() != nullptr;
    for (zk_int32 i = 0; i < kEntryCount && hasScene; ++i) {
        // The first three entries lie in group 99992545 and the rest in 99992546. The element
        // number keeps counting across the change: entry 2 is element 99992546 of the first group,
        // entry 3 is element 99992547 of the second.
        const zk_uint32 group = i < 3 ? 99992545u : 99992546u;
        objects[i] = FrontendEx::SceneObjProxy(m_card, {group, 99992544u + static_cast<zk_uint32>(i)}).Get();
    }
    SetAllEntries(objects, kHelpIds, kEntryCount);
}

FeGroupInGameMenuStatusInfo::~FeGroupInGameMenuStatusInfo() {
    // The order matters. Queued jobs hold pointers to this page and go first. The pictures are
    // hidden before the previews that supply them are deleted, and both scenes are released before
    // the binder they were created from.
    ClearModalJob();
    HidePreviews();
    FeStatusInfoSources& sources = GetFeStatusInfoSources();
    sources.DeletePreview(0);
    sources.DeletePreview(1);
    m_card.ReleaseScene();
    m_frame.ReleaseScene();
    m_cardBinder.Release();
    m_textureBinder.Release();
}

void FeGroupInGameMenuStatusInfo::OnOpen() {
    // A cancel mark from an earlier opening would otherwise close the page at its first
    // AfterInput.
    m_cancelRequested = 0;
    m_guard = 1;
    FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr;
    if (manager == nullptr) manager = GetFeManager();
    AppResourceManagerBase* resources = manager != nullptr ? manager->GetResourceManager() : nullptr;
    ZKUT::ZKReferencePointer<FeJob> setUp = MakeFunctorJob(
        JOB_MEMBER_FUNCTOR_ARG0<FeGroupInGameMenuStatusInfo>{&FeGroupInGameMenuStatusInfo::SetUpPage, this});
    // A binder that cannot come leaves the card without its scenes; the page still answers its
    // keys and closes.
    ZKUT::ZKReferencePointer<FeJob> textures = m_textureBinder.MakeLoadJob(resources);
    ZKUT::ZKReferencePointer<FeJob> card = m_cardBinder.MakeLoadJob(resources);
    // Only a job that exists is wrapped, so a missing load job stays null in the sequence. Both
    // wrappers are given the same m_loadResult, which therefore has to outlive them.
    if (textures) textures = FeNewDynamic<FeJobSequence::CalcConditionJob>(textures, &m_loadResult);
    if (card) card = FeNewDynamic<FeJobSequence::CalcConditionJob>(card, &m_loadResult);
    // SetUpPage comes last because it needs the scenes from the loaded binders. While this job is
    // set, OnButton4000 does nothing.
    SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeJobSequence::Sequence(textures, card, setUp).Get()));
}

void FeGroupInGameMenuStatusInfo::SetUpPage() {
    for (FrontendEx::FexDynamicLayoutScene* scene : {&m_frame, &m_card}) {
        if (scene->GetScene() == nullptr) continue;
        scene->ResetScene();
        scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    }
    FrontendEx::SceneObjProxy(&m_frame, {99992544, FeStatusInfoDetail::kText}).Text.SetTextId(FeTextId{7, 2101012});
    // Both pictures stay hidden until ShowPreviewTexture has something to show in them.
    HidePreviews();
    ApplyRows();
    ShowPageGuide();
    // Starts the picture steps again from the first preview, whatever AfterInput had reached
    // before.
    m_previewNumber = 0;
    m_previewState = 0;
}

void FeGroupInGameMenuStatusInfo::ApplyRows() {
    using FeStatusInfoDetail::kText;
    struct TextRow {
        zk_uint32 group;
        zk_uint32 element;
        zk_int32 row;
    };
    // Pairs each text element with a row index. Elements and rows do not run in parallel: in group
    // 99992546, element 99992610 shows row 7 and element 99992612 shows row 6. A row the snapshot
    // lacks writes an empty text.
    static constexpr TextRow kTextRows[] = {
        {99992544, 99992608, 0},  {99992545, 99992610, 1},  {99992545, 99992611, 2},  {99992545, 99992612, 3},
        {99992546, 99992608, 4},  {99992546, 99992609, 5},  {99992546, 99992610, 7},  {99992546, 99992611, 8},
        {99992546, 99992612, 6},  {99992546, 99992613, 9},  {99992546, 99992614, 10}, {99992546, 99992615, 13},
        {99992546, 99992616, 14}, {99992546, 99992617, 11}, {99992546, 99992618, 12},
    };
    for (const TextRow& row : kTextRows) {
        const std::u16string& text = m_snapshot.FindRow(row.row).text;
        FrontendEx::SceneObjProxy(&m_card, {row.group, row.element, kText}).Text.SetText(text.c_str());
    }
    // Rows 15-56: the icon elements below 99992545, by runs of element ids.
    struct IconRun {
        zk_int32 firstRow;
        zk_int32 count;
        zk_uint32 firstElement;
    };
    // Each run maps consecutive rows to consecutive elements, and together the runs cover rows 15
    // to 56 once each. Row 22 falls in the run {21, 8, 99992064} with i = 1 and so uses element
    // 99992065. A change to the slot order in SlotOfEquipmentRow changes which slot each of these
    // elements shows.
    static constexpr IconRun kIconRuns[] = {
        {15, 3, 99992000}, {18, 3, 99992032}, {21, 8, 99992064}, {29, 5, 99992096}, {34, 1, 99992128},
        {35, 1, 99992129}, {36, 3, 99992130}, {39, 1, 99992101}, {40, 1, 99992102}, {41, 1, 99992133},
        {42, 1, 99992134}, {43, 4, 99992160}, {47, 1, 99992164}, {48, 8, 99992192}, {56, 1, 99992200},
    };
    for (const IconRun& run : kIconRuns)
        for (zk_int32 i = 0; i < run.count; ++i)
            FeStatusInfoDetail::ShowIcon(
                FrontendEx::SceneObjProxy(&m_card, {99992545, run.firstElement + static_cast<zk_uint32>(i)}),
                m_snapshot.FindRow(run.firstRow + i).value);
}

void FeGroupInGameMenuStatusInfo::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    // A press of the first pointer button outside the background element counts as cancel.
    // AfterInput is called directly, so the page closes within this call and the base list never
    // sees the press.
    if (!suspended && (input.pressed & FeInputBit::kPointerButton1) &&
        !FrontendEx::SceneObjProxy(&m_frame, {kBackgroundHit}).HitTest(input.pointerX, input.pointerY)) {
        RequestCommandSound(FeCommandSE{3, FeCommandSE::kTablePriority});
        OnCancel();
        AfterInput(frameTime);
        return;
    }
    FexGroupList<FeGroupGrid>::HandleInput(frameTime, suspended, input);
}

void FeGroupInGameMenuStatusInfo::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    // Cancel comes before the preview steps, so a page about to close starts no further preview
    // work.
    if (m_cancelRequested != 0) {
        Close();
        return;
    }
    // No step is taken after OnClose has cleared the guard, or until the player model is ready.
    // This wait applies to another player's card too.
    if (m_guard == 0 || !GetFeStatusInfoSources().IsPlayerModelReady()) return;
    // Each preview goes through set-up, waiting and showing, one state per call. For number 0 the
    // states are 0, 2, 3; then number becomes 1 and they are 1, 2, 3; then number becomes -1 and
    // state 4 ends the work. A preview that keeps loading holds the sequence in state 2.
    switch (m_previewState) {
        case 0:
        case 1:
            SetUpPreview(m_previewNumber);
            m_previewState = 2;
            break;
        case 2:
            if (IsPreviewReady(m_previewNumber)) m_previewState = 3;
            break;
        case 3:
            ShowPreviewTexture(m_previewNumber);
            m_previewNumber = m_previewNumber == 0 ? 1 : -1;
            m_previewState = m_previewNumber == 1 ? 1 : 4;
            break;
        default: break;
    }
}

void FeGroupInGameMenuStatusInfo::OnClose() {
    FexGroupList<FeGroupGrid>::OnClose();
    m_frame.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    m_card.GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    // An icon help that is still open is closed together with the page that owns it.
    if (m_iconHelp.IsActiveNext()) m_iconHelp.Close();
    // State 4 and the cleared guard each stop the preview steps while the page plays its closing
    // animation.
    m_previewState = 4;
    m_guard = 0;
}

void FeGroupInGameMenuStatusInfo::OnRelease() {
    HidePreviews();
    m_previewNumber = 0;
}

zk_int32 FeGroupInGameMenuStatusInfo::PreviewType(zk_int32 number) const {
    const bool record = m_snapshot.kind == FeStatusInfoSnapshot::kKindRecord;
    return number == 0 ? (record ? 4 : 2) : (record ? 5 : 3);
}

void FeGroupInGameMenuStatusInfo::SetUpPreview(zk_int32 number) {
    if (number != 0 && number != 1) return;
    FeStatusInfoPreview* preview = GetFeStatusInfoSources().GetPreview(number, PreviewType(number),
                                                                       kPreviewWidth[number], kPreviewHeight[number]);
    // Without a preview or its controller nothing is set up, yet AfterInput still moves on to
    // state 2.
    if (preview == nullptr || !preview->HasController()) return;
    // Only the first picture of another player's card is dressed here. The second one, and both
    // for the local player, receive just a motion.
    if (m_snapshot.kind == FeStatusInfoSnapshot::kKindRecord && number == 0) {
        // The record was checked when the snapshot was made: its items are known and its
        // appearance values within their ranges.
        preview->ApplyAppearance(m_snapshot.record,
                                 FeStatusInfoDetail::ReadU32(m_snapshot.record + FeStatusInfoSnapshot::kAppearanceSize));
        // Goes through all 52 slots and passes zeros as well, so an empty slot in the record is
        // set as empty in the preview.
        for (zk_int32 slot = 0; slot < FeStatusInfoSnapshot::kSlotCount; ++slot)
            preview->SetEquipment(slot, m_snapshot.GetRecordItem(slot));
    }
    preview->SetMotion(number == 0 ? 10 : 11);
}

bool FeGroupInGameMenuStatusInfo::IsPreviewReady(zk_int32 number) {
    if (number != 0 && number != 1) return true;
    FeStatusInfoPreview* preview = GetFeStatusInfoSources().GetPreview(number, PreviewType(number),
                                                                       kPreviewWidth[number], kPreviewHeight[number]);
    // A missing preview counts as ready, so it cannot hold up the sequence; ShowPreviewTexture
    // then hides its element.
    return preview == nullptr || !preview->IsLoading();
}

void FeGroupInGameMenuStatusInfo::ShowPreviewTexture(zk_int32 number) {
    if (number != 0 && number != 1) return;
    FeStatusInfoPreview* preview = GetFeStatusInfoSources().GetPreview(number, PreviewType(number),
                                                                       kPreviewWidth[number], kPreviewHeight[number]);
    Texture* picture = preview != nullptr ? preview->GetPicture() : nullptr;
    const FrontendEx::SceneObjProxy element =
        number == 0 ? FrontendEx::SceneObjProxy(&m_card, {99992544, 99992544})
                    : FrontendEx::SceneObjProxy(&m_card, {99992546, 99992545});
    // Visibility follows the picture, so an element without one is hidden instead of showing an
    // earlier image.
    element.Visible.SetVisible(picture != nullptr);
    if (picture != nullptr) element.Image.SetImage(picture, 0, 0);
}

void FeGroupInGameMenuStatusInfo::HidePreviews() {
    FrontendEx::SceneObjProxy(&m_card, {99992544, 99992544}).Visible.SetVisible(false);
    FrontendEx::SceneObjProxy(&m_card, {99992546, 99992545}).Visible.SetVisible(false);
}
