/*
 * Turns a snapshot of the player's values into a fixed table of rows and writes the labels and
 * values as text into the parts of a layout scene. A values source fills the snapshot, BuildRows
 * maps it to rows, FormatRowValue makes the text, and FillValues drives the three, once while the
 * page prepares to open and again after input. Title, help lines and opening animations go to
 * slots of the warehouse instead of the page's own scene. The icon help is a member group that is
 * set up and released with the page, gets its entries in OnOpen and is pushed on top by a button.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusStatus.h"

#include <cstdio>
#include <cstring>

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeGroupInGameMenuStatusStatusDetail {

// Covers the title, captions and help lines. Row labels and the placeholder are looked up in
// category 0 instead, so the two sets of numbers must not be mixed.
constexpr zk_int32 kTextCategory = 7;
constexpr zk_int32 kTitleTextId = 2101010;
constexpr zk_int32 kHelpLine1 = 2409000;
constexpr zk_int32 kHelpLine2 = 2409001;
// These two replace the normal help lines while the icon help is up; AfterInput makes the choice.
constexpr zk_int32 kIconHelpLine1 = 2409010;
constexpr zk_int32 kIconHelpLine2 = 2409011;
// Warehouse slots of the menu background: the frame, the title, the two help lines and the
// object the page shows at its open.
constexpr zk_int32 kSlotFrame = 16;
constexpr zk_int32 kSlotTitle = 18;
constexpr zk_int32 kSlotHelp1 = 19;
constexpr zk_int32 kSlotHelp2 = 20;
constexpr zk_int32 kSlotShownAtOpen = 21;
// Index into a slot's references. Texts go to reference 3, while the opening animations play on
// reference 0 of their slots.
constexpr zk_int32 kTextReference = 3;
// Counts characters without the terminator, so a buffer for it needs one element more.
constexpr zk_int32 kTitleCapacity = 128;
constexpr zk_uint32 kButtonFlags = 64;
constexpr zk_uint32 kAnimFrameOpen = 122;
constexpr zk_uint32 kAnimShownAtOpen = 220;
// The key table's 0x4000 key (icon help).
constexpr zk_int32 kKeyIconHelp = 21;
// Minus the single-precision epsilon. A tiny negative left by rounding, such as -0.00000005, still
// counts as a number, while -0.5 gives the placeholder.
constexpr zk_float32 kFloatFloor = -1.1920929e-7f;

// Where a row's value comes from.
enum class RowSource : zk_uint8 { kLevel, kValueA, kLevelCost, kValueB, kWord, kReal, kSum };
// The word field is an index into the combat or sum record and is read only for kWord, kReal and
// kSum; the other sources leave it 0.
struct RowDef {
    zk_uint32 element;
    RowSource source;
    zk_int32 word;
    zk_int32 labelId;
};
// The position in this table matters: the first four rows go to the upper part, the rest to the
// lower. Elements 2010181 to 2010184 appear twice and are told apart by that position alone, so a
// row inserted near the top would move another one to the wrong part. The fifth row, for example,
// shows combat word 0 under label 909004 at element 2010181 of the lower part.
constexpr RowDef kRows[FeGroupInGameMenuStatusStatus::kRowCount] = {
    {2010181, RowSource::kLevel, 0, 909000},     {2010182, RowSource::kValueA, 0, 0},
    {2010183, RowSource::kLevelCost, 0, 0},      {2010184, RowSource::kValueB, 0, 0},
    {2010181, RowSource::kWord, 0, 909004},      {2010182, RowSource::kWord, 1, 909005},
    {2010183, RowSource::kWord, 2, 909006},      {2010184, RowSource::kWord, 3, 909007},
    {2010185, RowSource::kWord, 4, 909008},      {2010186, RowSource::kWord, 5, 909009},
    {2010187, RowSource::kWord, 8, 909012},      {2010189, RowSource::kWord, 6, 909010},
    {2010190, RowSource::kWord, 7, 909011},      {2010191, RowSource::kWord, 12, 909014},
    {2010192, RowSource::kWord, 13, 909015},     {2010193, RowSource::kReal, 14, 909016},
    {2010194, RowSource::kWord, 16, 909017},     {2010195, RowSource::kWord, 17, 909018},
    {2010196, RowSource::kWord, 19, 909019},     {2010197, RowSource::kWord, 20, 909020},
    {2010198, RowSource::kWord, 23, 909021},     {2010199, RowSource::kWord, 25, 909022},
    {2010200, RowSource::kWord, 24, 909023},     {2010201, RowSource::kWord, 26, 909024},
    {2010202, RowSource::kWord, 27, 909025},     {2010203, RowSource::kWord, 28, 909026},
    {2010204, RowSource::kWord, 30, 909028},     {2010205, RowSource::kWord, 31, 909029},
    {2010206, RowSource::kWord, 33, 909030},     {2010207, RowSource::kWord, 32, 909031},
    {2010208, RowSource::kWord, 34, 909032},     {2010209, RowSource::kWord, 35, 909033},
    {2010218, RowSource::kWord, 36, 909034},     {2010210, RowSource::kWord, 38, 909036},
    {2010211, RowSource::kWord, 39, 909051},     {2010212, RowSource::kWord, 41, 909038},
    {2010213, RowSource::kReal, 44, 909049},     {2010214, RowSource::kWord, 47, 909043},
    {2010215, RowSource::kWord, 49, 909044},     {2010216, RowSource::kWord, 51, 909045},
    {2010217, RowSource::kWord, 46, 909040},     {2010298, RowSource::kWord, 48, 909041},
    {2010326, RowSource::kWord, 50, 909042},     {2010362, RowSource::kSum, 1, 909046},
    {2010363, RowSource::kSum, 2, 909047},       {2010364, RowSource::kSum, 3, 909048},
    {2010365, RowSource::kReal, 56, 909049},
};
// Has to match the number of leading kRows entries meant for the upper part, since FillValues
// compares the row index with it.
constexpr zk_int32 kUpperRows = 4;

// One help entry: the layout object to explain, found by part and element, and the number of its
// help text.
struct HelpDef {
    zk_uint32 part;
    zk_uint32 element;
    zk_int32 helpId;
};
constexpr zk_uint32 kU = FeGroupInGameMenuStatusStatus::kUpperPart;
constexpr zk_uint32 kL = FeGroupInGameMenuStatusStatus::kLowerPart;
// The order is separate from that of kRows, and upper-part entries stand among the lower ones
// (index 10 is one). For that reason the part is stored here and not worked out from the index.
constexpr HelpDef kHelp[FeGroupInGameMenuStatusStatus::kIconHelpCount] = {
    {kU, 2010143, 909000}, {kL, 2010143, 909004}, {kL, 2010144, 909005}, {kL, 2010145, 909006},
    {kL, 2010146, 909007}, {kL, 2010147, 909008}, {kL, 2010148, 909009}, {kL, 2010149, 909012},
    {kL, 2010151, 909010}, {kL, 2010152, 909011}, {kU, 2010144, 909002}, {kL, 2010153, 909014},
    {kL, 2010154, 909015}, {kL, 2010155, 909016}, {kL, 2010156, 909017}, {kL, 2010164, 909018},
    {kL, 2010157, 909019}, {kL, 2010158, 909020}, {kL, 2010159, 909021}, {kL, 2010160, 909022},
    {kL, 2010161, 909023}, {kL, 2010162, 909024}, {kL, 2010163, 909025}, {kL, 2010173, 909026},
    {kU, 2010145, 909003}, {kL, 2010174, 909028}, {kL, 2010175, 909029}, {kL, 2010176, 909030},
    {kL, 2010177, 909031}, {kL, 2010178, 909032}, {kL, 2010179, 909033}, {kL, 2010165, 909034},
    {kL, 2010180, 909036}, {kL, 2010172, 909051}, {kL, 2010171, 909038}, {kL, 2010170, 909052},
    {kU, 2010146, 909050}, {kL, 2010169, 909043}, {kL, 2010168, 909044}, {kL, 2010167, 909045},
    {kL, 2010166, 909040}, {kL, 2010297, 909041}, {kL, 2010358, 909042}, {kL, 2010359, 909046},
    {kL, 2010361, 909047}, {kL, 2010356, 909048}, {kL, 2010357, 909049},
};

zk_uint32 BitsOf(zk_float32 value) {
    zk_uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

zk_float32 RealOf(zk_uint32 bits) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void RequestSound(zk_int32 number) {
    FeCommandSE request;
    request.number = number;
    request.priority = FeCommandSE::kTablePriority;
    RequestCommandSound(request);
}

// Holds no data of its own, so the one shared const instance can serve any number of pages.
class GameValues : public FeStatusPageSource {
public:
    // The player's own values are read first and do not depend on the game source. The two records
    // are reset before the null check, so without that source they hold their defaults and not
    // what the caller's structure held before.
    void Fill(FeStatusPageValues& out) const override {
        const FeLocalPlayerAccessor player;
        out.level = player.GetLevel();
        out.valueA = player.GetValueA();
        out.levelCost = static_cast<zk_int32>(player.GetLevelCost());
        out.valueB = player.GetValueB();
        const FeShortArrayRef attributes(player.GetStatusBlock());
        for (zk_int32 i = 0; i < 10; ++i) out.attributes[i] = attributes.Get(i);
        FeEquipInfoGameSource* game = FeEquipInfoGameSource::Instance();
        out.combat = FeCombatStatus();
        out.sum = FeEquipmentSumStatus();
        if (game == nullptr) return;
        game->GetCombatStatus(nullptr, out.combat);
        game->GetEquipmentSum(nullptr, out.sum);
    }
};

}  // namespace FeGroupInGameMenuStatusStatusDetail

// Built on the first call and kept until the program ends, so a page may hold its address without
// owning it.
const FeStatusPageSource& FeStatusPageSource::Game() {
    static const FeGroupInGameMenuStatusStatusDetail::GameValues values;
    return values;
}

// A null source is replaced here once, so m_source is never null afterwards and FillValues uses it
// unchecked. The two commands bind keys of the key guide to the same handlers the group hooks use.
FeGroupInGameMenuStatusStatus::FeGroupInGameMenuStatusStatus(FeInGameMenuWarehouse* warehouse,
                                                             const FeStatusPageSource* source)
    : m_warehouse(warehouse), m_source(source != nullptr ? source : &FeStatusPageSource::Game()), m_iconHelp(warehouse, nullptr) {
    typedef FeGroupInGameMenuStatusStatus Self;
    using FrontendEx::FexKeyGuideKey;
    m_commands.Add(FexKeyGuideKey::At(FeGroupInGameMenuStatusStatusDetail::kKeyIconHelp),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnButton4000}));
    m_commands.Add(FexKeyGuideKey::At(FexKeyGuideKey::kCancel),
                   MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::OnCancel}));
}

FeGroupInGameMenuStatusStatus::~FeGroupInGameMenuStatusStatus() = default;

// Values above 99 count as maximum too. Ten attributes of 99 give true; a single 98 among them
// gives false.
bool FeGroupInGameMenuStatusStatus::AllAttributesAtMaximum(const FeStatusPageValues& values) {
    for (const zk_int16 attribute : values.attributes)
        if (attribute < kAttributeMaximum) return false;
    return true;
}

// Fills the whole array in the order of kRows, which FillValues relies on when it picks the part
// by index. Row values share one 32-bit field, and isInteger tells FormatRowValue how to read it
// back.
void FeGroupInGameMenuStatusStatus::BuildRows(const FeStatusPageValues& values, FeMenuValueRow (&rows)[kRowCount]) {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    for (zk_int32 i = 0; i < kRowCount; ++i) {
        const RowDef& def = kRows[i];
        FeMenuValueRow& row = rows[i];
        row.element = def.element;
        row.labelId = def.labelId;
        row.isInteger = 1;
        zk_int32 value = 0;
        switch (def.source) {
            case RowSource::kLevel: value = values.level; break;
            case RowSource::kValueA: value = values.valueA; break;
            // The -1 is a marker for "no next level": it is stored as 0xFFFFFFFF, read back as -1
            // by FormatRowValue and so shown as the placeholder.
            case RowSource::kLevelCost: value = AllAttributesAtMaximum(values) ? -1 : values.levelCost; break;
            case RowSource::kValueB: value = values.valueB; break;
            case RowSource::kWord: value = values.combat.Word(def.word); break;
            case RowSource::kSum: value = values.sum.Word(def.word); break;
            case RowSource::kReal:
                row.isInteger = 0;
                row.value = BitsOf(values.combat.Real(def.word));
                // Skips the integer store after the switch, which would overwrite the float's bits
                // with 0.
                continue;
        }
        row.value = static_cast<zk_uint32>(value);
    }
}

// The number is first written as narrow text; if that stays empty, the placeholder is used. The
// result is cut to capacity - 1 characters and always terminated, so a capacity of 1 gives an
// empty string. An integer 0 shows as "0", and 12.34 as "12.3".
void FeGroupInGameMenuStatusStatus::FormatRowValue(const FeMenuValueRow& row, zk_wchar* out, zk_int32 capacity) {
    if (out == nullptr || capacity <= 0) return;
    out[0] = 0;
    // Large enough for the biggest finite float: 39 digits, the point and one decimal take 41
    // characters plus the terminator.
    char narrow[48] = {};
    if (row.isInteger != 0) {
        const zk_int32 value = static_cast<zk_int32>(row.value);
        if (value >= 0) std::snprintf(narrow, sizeof(narrow), "%d", value);
    } else {
        const zk_float32 value = FeGroupInGameMenuStatusStatusDetail::RealOf(row.value);
        // NaN is no number to show either.
        if (value >= FeGroupInGameMenuStatusStatusDetail::kFloatFloor)
            std::snprintf(narrow, sizeof(narrow), "%2.1f", static_cast<double>(value));
    }
    // Still empty means that neither branch accepted the value.
    if (narrow[0] == 0) {
        const zk_wchar* placeholder = FeTextId{0, kPlaceholderText}.GetText();
        zk_int32 i = 0;
        for (; placeholder[i] != 0 && i + 1 < capacity; ++i) out[i] = placeholder[i];
        out[i] = 0;
        return;
    }
    zk_int32 i = 0;
    for (; narrow[i] != 0 && i + 1 < capacity; ++i) out[i] = static_cast<zk_wchar>(narrow[i]);
    out[i] = 0;
}

// Takes a path from the root of the page's scene and returns null when the scene or the part is
// not there, so callers test the result before writing.
FeComponentBase* FeGroupInGameMenuStatusStatus::FindPart(std::initializer_list<zk_uint32> path) {
    // Set again on each lookup, so the holder follows a scene that was created or replaced after
    // the last call.
    m_scene.SetScene(GetLayoutScene());
    if (m_scene.GetScene() == nullptr) return nullptr;
    return FrontendEx::SceneObjProxy(&m_scene, FrontendEx::ComponentPath(path)).Get();
}

// Reads the source once and builds the rows from that single snapshot, so the values shown
// together belong together. Label and value parts are looked up separately: a missing label does
// not keep the value from being written.
void FeGroupInGameMenuStatusStatus::FillValues() {
    if (GetLayoutScene() == nullptr) return;
    FeStatusPageValues values;
    m_source->Fill(values);
    FeMenuValueRow rows[kRowCount];
    BuildRows(values, rows);
    for (zk_int32 i = 0; i < kRowCount; ++i) {
        const zk_uint32 part = i < FeGroupInGameMenuStatusStatusDetail::kUpperRows ? kUpperPart : kLowerPart;
        if (FeComponentBase* label = FindPart({part, rows[i].element, kLabelPart, kText}))
            FrontendEx::ComponentHolder(label).Text.SetText(FeTextId{0, rows[i].labelId}.GetText());
        if (FeComponentBase* value = FindPart({part, rows[i].element, kValuePart})) {
            zk_wchar text[48] = {};
            FormatRowValue(rows[i], text, 48);
            FrontendEx::ComponentHolder(value).Text.SetText(text);
        }
    }
}

// Objects and help ids are parallel arrays, joined by index. Objects that are not found stay in
// the array as null instead of being left out, which keeps the later ids lined up.
void FeGroupInGameMenuStatusStatus::SetIconHelpEntries() {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    if (GetLayoutScene() == nullptr) return;
    FeComponentBase* objects[kIconHelpCount] = {};
    zk_int32 helpIds[kIconHelpCount] = {};
    for (zk_int32 i = 0; i < kIconHelpCount; ++i) {
        objects[i] = FindPart({kHelp[i].part, kHelp[i].element});
        helpIds[i] = kHelp[i].helpId;
    }
    m_iconHelp.SetAllEntries(objects, helpIds, kIconHelpCount);
}

// The button has to exist before BuildItems, and the item list before the base Setup. If the
// button cannot be created, the page gets an empty list and still continues.
void FeGroupInGameMenuStatusStatus::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    const FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(kItemId) : nullptr;
    // Static, so the address given to the button stays valid after this call returns.
    static const FeSlotEntry kEmptyEntry;
    FeObjectButton* button =
        FeObjectBase::Create<FeObjectButton>(allocator, kItemId, 0u, 0u, nullptr, entry != nullptr ? entry : &kEmptyEntry);
    FeObjectBase* items[1] = {button};
    if (button != nullptr) button->SetButtonFlags(FeGroupInGameMenuStatusStatusDetail::kButtonFlags);
    BuildItems(allocator, items, button != nullptr ? 1 : 0);
    SetCurrentItemId(kItemId);
    ListBase::Setup(allocator, layout);
    m_iconHelp.Setup(allocator, layout);
}

// Mirrors Setup: the icon help was set up with the same allocator and has to give its items back
// here as well.
void FeGroupInGameMenuStatusStatus::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    ListBase::ReleaseItems(allocator);
    m_iconHelp.ReleaseItems(allocator);
}

// Walks from the warehouse through its operator to the background scene. A missing link gives
// false, which HandleInput treats as a click outside.
bool FeGroupInGameMenuStatusStatus::IsPointerOnFrame(zk_float32 x, zk_float32 y) const {
    FeOperatorIngame* op = m_warehouse != nullptr ? m_warehouse->GetOperator() : nullptr;
    const FeSceneInGameMenuBg* background = op != nullptr ? op->GetBackgroundScene() : nullptr;
    return background != nullptr && background->IsPointerOnFrame(x, y);
}

// The outside click is tested before the base class sees the input and ends the step, so the click
// that closes the page does not also act on the button. A suspended page skips the test but still
// passes its input on.
void FeGroupInGameMenuStatusStatus::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (!suspended && (input.pressed & kClickBit) != 0 && !IsPointerOnFrame(input.pointerX, input.pointerY)) {
        OnCancel();
        return;
    }
    ListBase::HandleInput(frameTime, suspended, input);
}

// Does nothing when the slot or its text part is missing. A null text clears the part, because the
// buffer starts as zeros.
void FeGroupInGameMenuStatusStatus::SetSlotText(zk_int32 slot, const zk_wchar* text) {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    FeSlotEntry* entry = m_warehouse != nullptr ? m_warehouse->GetSlot(slot) : nullptr;
    FeComponentBase* part = entry != nullptr ? entry->references[kTextReference] : nullptr;
    if (part == nullptr) return;
    // The zero fill supplies the terminator: at most 128 characters are copied into 129 elements,
    // so the last one stays 0.
    zk_wchar cut[kTitleCapacity + 1] = {};
    for (zk_int32 i = 0; text != nullptr && text[i] != 0 && i < kTitleCapacity; ++i) cut[i] = text[i];
    FrontendEx::ComponentHolder(part).Text.SetText(cut);
}

void FeGroupInGameMenuStatusStatus::SetHelpLines(zk_int32 first, zk_int32 second) {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    SetSlotText(kSlotHelp1, FeTextId{kTextCategory, first}.GetText());
    SetSlotText(kSlotHelp2, FeTextId{kTextCategory, second}.GetText());
}

// Fills the texts before OnOpen starts the animations, so the page does not appear with the
// layout's own contents.
void FeGroupInGameMenuStatusStatus::OnOpenPrepare() {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    ListBase::OnOpenPrepare();
    // Created only when the page has no scene yet, so a scene that is still set is used again.
    if (GetLayoutScene() == nullptr && m_warehouse != nullptr) SetLayoutScene(m_warehouse->CreateLinkedScene(kPageNumber));
    if (FeComponentBase* part = FindPart({kUpperPart, 2010219, kText}))
        FrontendEx::ComponentHolder(part).Text.SetText(FeTextId{kTextCategory, 0}.GetText());
    struct Caption {
        zk_uint32 element;
        zk_int32 text;
    };
    for (const Caption c : {Caption{2010137, 2401110}, Caption{2010138, 2401120}, Caption{2010139, 2401120},
                            Caption{2010241, 2401140}, Caption{2010240, 2401130}, Caption{2010140, 2401150}})
        if (FeComponentBase* part = FindPart({kLowerPart, c.element, kText}))
            FrontendEx::ComponentHolder(part).Text.SetText(FeTextId{kTextCategory, c.text}.GetText());
    FillValues();
    SetHelpLines(kHelpLine1, kHelpLine2);
}

// The icon help gets its entries here because the layout objects can be looked up only once
// OnOpenPrepare has provided the scene.
void FeGroupInGameMenuStatusStatus::OnOpen() {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    SetSlotText(kSlotTitle, FeTextId{kTextCategory, kTitleTextId}.GetText());
    SetIconHelpEntries();
    ListBase::OnOpen();
    FeSlotEntry* frame = m_warehouse != nullptr ? m_warehouse->GetSlot(kSlotFrame) : nullptr;
    if (frame != nullptr && frame->references[0] != nullptr) frame->references[0]->PlayLabel(kAnimFrameOpen, true, 0.0f);
    FeSlotEntry* shown = m_warehouse != nullptr ? m_warehouse->GetSlot(kSlotShownAtOpen) : nullptr;
    if (shown != nullptr && shown->references[0] != nullptr) {
        // Made visible before its animation starts, since the object may be hidden at this point.
        shown->references[0]->SetHidden(false);
        shown->references[0]->PlayLabel(kAnimShownAtOpen, false, 0.0f);
    }
}

// The refill comes after the base class has handled its step, so changes made in that step already
// show. The help lines are written each time as well, which brings the normal pair back once the
// icon help has gone.
void FeGroupInGameMenuStatusStatus::AfterInput(zk_float32 frameTime) {
    using namespace FeGroupInGameMenuStatusStatusDetail;
    ListBase::AfterInput(frameTime);
    FillValues();
    if (IsIconHelpActive())
        SetHelpLines(kIconHelpLine1, kIconHelpLine2);
    else
        SetHelpLines(kHelpLine1, kHelpLine2);
}

void FeGroupInGameMenuStatusStatus::OnCancel() {
    Close();
    FeGroupInGameMenuStatusStatusDetail::RequestSound(kSoundCancel);
}

// Without a manager the common help counts as not shown.
bool FeGroupInGameMenuStatusStatus::IsCommonHelpShown() const {
    const FeManager* manager = GetFrontEndManager();
    return manager != nullptr && manager->IsCommonHelpShown();
}

// The icon help is not opened while the common help is up. PushGroup gets the address of a member,
// so the page has to outlive the pushed group.
void FeGroupInGameMenuStatusStatus::OnButton4000() {
    if (IsCommonHelpShown()) return;
    PushGroup(&m_iconHelp);
}

// The icon help is closed ahead of the base class, and only if it is active while the common help
// is shown. This can happen although OnButton4000 refuses to open it then, because the common help
// may appear later.
void FeGroupInGameMenuStatusStatus::OnClose() {
    if (IsCommonHelpShown() && m_iconHelp.IsActiveNext()) m_iconHelp.Close();
    ListBase::OnClose();
}
