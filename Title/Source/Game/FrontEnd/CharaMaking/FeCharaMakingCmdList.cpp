/*
 * Holds the choices of character making as a table of numbered properties and passes each change
 * on to the preview, the warehouse and the player sink. SetProperty is the way in for one choice;
 * Snapshot and RestoreSnapshot save the table with the preview's parameters and play it back
 * through SetProperty. The menu commands are built as jobs that call back into the list, with
 * questions placed ahead of the step they guard. ApplyToPlayer finally writes the class and gift
 * rows to the player. FeJobSequenceOK, at the end, is the sequence that makes a refused question
 * end the command quietly.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeCharaMakingCmdListDetail {

constexpr zk_int32 kCategoryCommon = 0;
constexpr zk_int32 kCategoryCharaMaking = 3;
constexpr zk_int32 kFinishSound = 8;
constexpr zk_int32 kResetQuestion = 214;
constexpr zk_int32 kFinishQuestion = 212;
constexpr zk_int32 kIncompleteCaution = 80090130;

// value is what the class property holds and what finds the status row; index is what the sink
// receives and what picks the name text.
struct ClassRow {
    zk_int32 value;
    zk_int32 index;
};
// The indices skip 3 and 5, so an index cannot be worked out from a row's position.
constexpr ClassRow kClasses[] = {{20, 1}, {30, 2}, {50, 4}, {70, 6}, {80, 7}, {90, 8}, {100, 9}, {110, 10}};
constexpr zk_int32 kGifts[] = {500, 510, 520, 530, 540, 550, 560, 570};

// The status row's fields, read little-endian and only inside the row.
zk_int32 ReadInt32(const zk_uint8* row, zk_size_t size, zk_size_t offset) {
    // A missing row or a field reaching past its end reads as 0, so a short row gives zeros
    // instead of an overrun.
    if (row == nullptr || offset + 4 > size) return 0;
    return static_cast<zk_int32>(static_cast<zk_uint32>(row[offset]) | static_cast<zk_uint32>(row[offset + 1]) << 8 |
                                 static_cast<zk_uint32>(row[offset + 2]) << 16 |
                                 static_cast<zk_uint32>(row[offset + 3]) << 24);
}
zk_int16 ReadInt16(const zk_uint8* row, zk_size_t size, zk_size_t offset) {
    if (row == nullptr || offset + 2 > size) return 0;
    return static_cast<zk_int16>(static_cast<zk_uint16>(row[offset] | row[offset + 1] << 8));
}
zk_uint8 ReadByte(const zk_uint8* row, zk_size_t size, zk_size_t offset) {
    return row != nullptr && offset < size ? row[offset] : 0;
}
// The low bits of a byte as a signed value of that width.
zk_int32 SignedBits(zk_uint32 value, zk_int32 width) {
    // width must be 1 to 31, as a shift by 32 is undefined. Example with width 7: 127 has bit 64
    // set, so it becomes 127 - 128 = -1, while 63 stays 63.
    const zk_uint32 mask = (1u << width) - 1u;
    const zk_uint32 bits = value & mask;
    return (bits & (1u << (width - 1))) != 0 ? static_cast<zk_int32>(bits) - static_cast<zk_int32>(mask + 1u)
                                              : static_cast<zk_int32>(bits);
}

void RequestFinishSound() {
    FeCommandSE request;
    request.number = kFinishSound;
    request.priority = FeCommandSE::kTablePriority;
    RequestCommandSound(request);
}

typedef JOB_MEMBER_FUNCTOR_ARG0<FeCharaMakingCmdList, void> MemberCall;

// The functor is given a plain pointer to the list, so the list has to be alive whenever the job
// runs.
ZKUT::ZKReferencePointer<FeJob> MemberJob(FeCharaMakingCmdList* list, void (FeCharaMakingCmdList::*member)()) {
    return MakeFunctorJob(MemberCall{member, list});
}

}  // namespace FeCharaMakingCmdListDetail

// Class 50 gives index 4 and text 11010004. A value not in the table, 0 included, gives index 0
// and text 0, so callers get a usable entry either way.
FeCharaMakingCmdList::ClassEntry FeCharaMakingCmdList::LookUpClass(zk_int32 classValue) {
    using namespace FeCharaMakingCmdListDetail;
    for (const ClassRow& row : kClasses) {
        if (row.value == classValue) return ClassEntry{row.index, FeTextId{kCategoryCommon, 11010000 + row.index}};
    }
    return ClassEntry{0, FeTextId{kCategoryCommon, 0}};
}

// There are three outcomes: gift 0 answers true with empty set, a listed gift answers true with
// its name (500 gives text 11010500), and an unknown one answers false and leaves name untouched.
bool FeCharaMakingCmdList::LookUpGiftName(zk_int32 giftValue, FeTextId& name, bool& empty) {
    using namespace FeCharaMakingCmdListDetail;
    empty = false;
    if (giftValue == 0) {
        empty = true;
        name = FeTextId{kCategoryCharaMaking, -1};
        return true;
    }
    for (zk_int32 gift : kGifts) {
        if (gift == giftValue) {
            name = FeTextId{kCategoryCharaMaking, 11010000 + gift};
            return true;
        }
    }
    return false;
}

FeCharaMakingCmdList::FeCharaMakingCmdList(FeCharaMakingWarehouse* warehouse, FeCharaMakingPreview* preview,
                                           FeCharaMakingPlayerSink* sink, FeManager* manager)
    : m_warehouse(warehouse), m_preview(preview), m_sink(sink), m_manager(manager) {}

// A manager given at construction wins over the global one; the result can still be null, which
// the job makers check for.
FeManager* FeCharaMakingCmdList::GetFrontEndManager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

// An id out of range reads as 0, the same as a property that holds 0.
zk_int32 FeCharaMakingCmdList::GetProperty(zk_int32 property) const {
    return property >= 0 && property < PROPERTY_ID_COUNT ? m_properties[property] : 0;
}

zk_int32 FeCharaMakingCmdList::GetSavedProperty(zk_int32 property) const {
    return property >= 0 && property < PROPERTY_ID_COUNT ? m_savedProperties[property] : 0;
}

void FeCharaMakingCmdList::SetProperty(PROPERTY_ID property, zk_uint32 value) {
    const zk_int32 id = static_cast<zk_int32>(property);
    if (id < 0 || id >= PROPERTY_ID_COUNT) return;
    // The value is stored before it is applied, because class and gift are applied as a pair: a
    // later change of one reads the other from this table.
    m_properties[id] = static_cast<zk_int32>(value);
    ApplyProperty(id, static_cast<zk_int32>(value));
}

void FeCharaMakingCmdList::ApplyProperty(zk_int32 property, zk_int32 value) {
    // Class and gift are handled ahead of the preview check, since they also reach the warehouse,
    // the sink and the stored names when there is no preview.
    switch (property) {
        case kClass: ApplyClass(value); return;
        case kGift: ApplyGift(value); return;
        default: break;
    }
    if (m_preview == nullptr) return;
    switch (property) {
        case kSex: m_preview->SetSex(0, value != 0); break;
        case kRacePreset: m_preview->ApplyRacePreset(0, value); break;
        case kHairStyle: m_preview->SetHairStyle(0, value); break;
        case kEyebrowStyle: m_preview->SetEyebrowStyle(0, value); break;
        case kWhiskerStyle: m_preview->SetWhiskerStyle(0, value); break;
        case kBodyScale: m_preview->SetBodyScale(0, value); break;
        case kBodyVariant: m_preview->SetBodyVariant(0, value); break;
        case kTattoo: m_preview->SetTattoo(0, value); break;
        default: break;
    }
}

void FeCharaMakingCmdList::CopyName(zk_wchar (&target)[kNameLength], const zk_wchar* text) {
    // A name of the full width would lose its terminator: at most 63 characters are kept.
    for (zk_wchar& c : target) c = 0;
    // The target is already cleared here, so null text leaves an empty name, and the copy below
    // needs no terminator of its own.
    if (text == nullptr) return;
    for (zk_int32 i = 0; i < kNameLength - 1 && text[i] != 0; ++i) target[i] = text[i];
}

void FeCharaMakingCmdList::ApplyClass(zk_int32 classValue) {
    const ClassEntry entry = LookUpClass(classValue);
    // An unknown class still goes through here, so the sink's index falls back to 0 and does not
    // keep the previous class.
    SetClassName(entry.name.GetText(), entry.classIndex);
    ApplyClassAndGift(classValue, m_properties[kGift]);
}

void FeCharaMakingCmdList::SetClassName(const zk_wchar* text, zk_int32 classIndex) {
    CopyName(m_className, text);
    if (m_sink != nullptr) m_sink->SetClassIndex(classIndex);
}

void FeCharaMakingCmdList::ApplyGift(zk_int32 giftValue) {
    ApplyClassAndGift(m_properties[kClass], giftValue);
    // Cleared first, so that gift 0 or an unknown gift leaves a blank name and not that of the
    // previous gift.
    CopyName(m_giftName, nullptr);
    FeTextId name;
    bool empty = false;
    if (LookUpGiftName(giftValue, name, empty) && !empty) CopyName(m_giftName, name.GetText());
}

void FeCharaMakingCmdList::ApplyClassAndGift(zk_int32 classValue, zk_int32 giftValue) {
    // The warehouse page is updated even when the sink or preview is missing; only the equipment
    // look below needs both.
    if (m_warehouse != nullptr) m_warehouse->ShowClassAndGift(classValue, giftValue);
    if (m_sink == nullptr || !m_sink->HasCharacterManager() || m_preview == nullptr) return;
    zk_size_t rowSize = 0;
    const zk_uint8* row = m_sink->FindStatusRow(classValue, rowSize);
    // The look comes from the class row alone. It is kept even while equipment is hidden, so
    // ShowEquipment later puts on the current class's look and not the one worn when hiding began.
    m_equipAppearance = m_preview->MakeEquipAppearance(row, row != nullptr ? rowSize : 0);
    if (!IsEquipmentHidden()) m_preview->ApplyEquipAppearance(m_equipAppearance);
}

// Brings the properties in line with the face the preview reports, then saves the whole table.
// When the face cannot be read, the properties keep their present values and are saved as they
// are.
void FeCharaMakingCmdList::Snapshot() {
    using namespace FeCharaMakingCmdListDetail;
    if (m_preview != nullptr) {
        m_preview->ReadPlayerParams(m_savedParams);
        FeCharaMakingFaceData face;
        if (m_preview->ReadPlayerFaceData(face)) {
            const zk_uint8* b = face.bytes;
            m_properties[kSex] = b[146];
            const zk_int32 hair = SignedBits(b[148], 7);
            // Negative styles become 0, 0 to 19 stay, and from 20 up 19 is taken off: 25 becomes
            // 6.
            m_properties[kHairStyle] = hair < 0 ? 0 : (hair < 20 ? hair : hair - 19);
            const zk_int32 eyebrow = static_cast<zk_int8>(b[150]);
            // Values above 2 move down by one, so 3 becomes 2 and 4 becomes 3; negative ones
            // become 0.
            m_properties[kEyebrowStyle] = eyebrow < 0 ? 0 : (eyebrow > 2 ? eyebrow - 1 : eyebrow);
            // Byte 149 holds two properties: the whisker style in its low four bits and the body
            // variant in the three above. For 0x2F the low part is 15, read as -1 and stored as 0,
            // and the variant is 2.
            const zk_int32 whisker = SignedBits(b[149], 4);
            m_properties[kWhiskerStyle] = whisker < 0 ? 0 : whisker;
            m_properties[kBodyScale] = b[153];
            m_properties[kBodyVariant] = SignedBits(static_cast<zk_uint32>(b[149]) >> 4, 3);
            const zk_int32 tattoo = static_cast<zk_int8>(b[152]);
            m_properties[kTattoo] = tattoo < 0 ? kTattooNone : tattoo;
        }
    }
    // Class, gift and race preset are not read from the face, so they are saved with the values
    // they have in the table.
    for (zk_int32 i = 0; i < PROPERTY_ID_COUNT; ++i) m_savedProperties[i] = m_properties[i];
}

// The zeroing must follow Snapshot, which fills the same array. A later restore then sends zero
// parameters along with the saved properties.
void FeCharaMakingCmdList::SnapshotAndClearParams() {
    Snapshot();
    for (zk_float32& value : m_savedParams) value = 0.0f;
}

void FeCharaMakingCmdList::RestoreSnapshot() {
    // The parameters go in first, so the properties applied after them have the last word wherever
    // both touch the same feature.
    if (m_preview != nullptr) m_preview->SetParams(0, m_savedParams);
    // The race preset's effect is part of the face just restored: applying it again would
    // overwrite that face.
    static constexpr PROPERTY_ID kOrder[] = {kClass, kGift, kSex, kHairStyle, kEyebrowStyle,
                                             kWhiskerStyle, kBodyScale, kBodyVariant, kTattoo};
    for (PROPERTY_ID property : kOrder) SetProperty(property, static_cast<zk_uint32>(m_savedProperties[property]));
}

// Hair, eyebrow, whisker and tattoo are not set here; the snapshot at the end reads them back from
// the face after the character reset.
void FeCharaMakingCmdList::ResetToDefaults() {
    if (m_preview != nullptr) m_preview->ResetCharacter(0);
    // The old gift is still in the table at this point, so the warehouse is briefly shown class 0
    // with that gift; the next call makes it 0 and 0.
    SetProperty(kClass, 0);
    SetProperty(kGift, 0);
    SetProperty(kSex, 0);
    SetProperty(kBodyScale, 0);
    SetProperty(kBodyVariant, 0);
    SetClassName(FeTextId{FeCharaMakingCmdListDetail::kCategoryCommon, 0}.GetText(), 0);
    ApplyClassAndGift(0, m_properties[kGift]);
    ApplyClassAndGift(m_properties[kClass], 0);
    CopyName(m_giftName, nullptr);
    if (m_preview != nullptr) {
        m_preview->SetSex(0, false);
        m_preview->SetBodyScale(0, 0);
        m_preview->SetBodyVariant(0, 0);
    }
    // Taken last, so that a later RestoreSnapshot returns to these defaults and not to the choices
    // made before the reset.
    SnapshotAndClearParams();
}

void FeCharaMakingCmdList::HideEquipment() {
    // Does nothing unless the hidden flag is already set. The default appearance goes to the
    // preview only; m_equipAppearance is kept for ShowEquipment.
    if (!IsEquipmentHidden() || m_preview == nullptr) return;
    m_preview->ApplyEquipAppearance(FeCharaMakingEquipAppearance());
}

void FeCharaMakingCmdList::ShowEquipment() {
    if (IsEquipmentHidden() || m_preview == nullptr) return;
    m_preview->ApplyEquipAppearance(m_equipAppearance);
}

void FeCharaMakingCmdList::ViewBody() {
    if (m_preview != nullptr) m_preview->SetViewMode(0, kViewBlendSeconds);
}

void FeCharaMakingCmdList::ViewFace() {
    if (m_preview != nullptr) m_preview->SetViewMode(1, kViewBlendSeconds);
}

void FeCharaMakingCmdList::OpenEquipDisplay() {
    FeGroupBase* display = m_warehouse != nullptr ? m_warehouse->GetEquipDisplayPage() : nullptr;
    // The active check keeps a page that is already open from being opened a second time;
    // CloseEquipDisplay guards the other way round.
    if (display != nullptr && !display->IsActive()) display->Open();
}

void FeCharaMakingCmdList::CloseEquipDisplay() {
    FeGroupBase* display = m_warehouse != nullptr ? m_warehouse->GetEquipDisplayPage() : nullptr;
    if (display != nullptr && display->IsActive()) display->Close();
}

void FeCharaMakingCmdList::BeginFinish() {
    if (m_warehouse != nullptr) m_warehouse->BeginTopPageFinish();
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeEnterFaceEditJob() {
    using FeCharaMakingCmdListDetail::MemberJob;
    // The flag has to be set before HideEquipment, which otherwise returns at once. While it is
    // set, a class change stores its look without putting it on.
    return FeJobSequence::Sequence(MemberJob(this, &FeCharaMakingCmdList::SetEquipmentHidden),
                                   MemberJob(this, &FeCharaMakingCmdList::ViewFace),
                                   MemberJob(this, &FeCharaMakingCmdList::HideEquipment));
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeLeaveFaceEditJob() {
    using FeCharaMakingCmdListDetail::MemberJob;
    // The mirror of entering: the flag is cleared first, since ShowEquipment does nothing while it
    // is set.
    return FeJobSequence::Sequence(MemberJob(this, &FeCharaMakingCmdList::ClearEquipmentHidden),
                                   MemberJob(this, &FeCharaMakingCmdList::ViewBody),
                                   MemberJob(this, &FeCharaMakingCmdList::ShowEquipment));
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeResetJob() {
    using namespace FeCharaMakingCmdListDetail;
    FeManager* manager = GetFrontEndManager();
    // While the front end is busy the command gives an empty job, so no second dialog is built;
    // callers must accept an empty reference.
    if (manager != nullptr && manager->IsFrontendBusy()) return {};
    FrontendEx::FexMenuWindow* host = m_warehouse != nullptr ? m_warehouse->GetDialogHost() : nullptr;
    // ResetToDefaults runs only after the question finishes; a no fails that job, and the sequence
    // ends there without touching the choices.
    return FeJobSequenceOK::Make(
        FrontendEx::MakeConfirmMessageJob(host, FeTextId{kCategoryCharaMaking, kResetQuestion}, 0),
        MemberJob(this, &FeCharaMakingCmdList::ResetToDefaults));
}

ZKUT::ZKReferencePointer<FeJob> FeCharaMakingCmdList::MakeFinishJob() {
    using namespace FeCharaMakingCmdListDetail;
    FeManager* manager = GetFrontEndManager();
    if (manager != nullptr && manager->IsFrontendBusy()) return {};
    FrontendEx::FexMenuWindow* host = m_warehouse != nullptr ? m_warehouse->GetDialogHost() : nullptr;
    ZKUT::ZKReferencePointer<FeJob> sound = MakeFunctorJob(JOB_STATIC_FUNCTOR_ARG0<void>{&RequestFinishSound});
    // Both class and gift must be chosen and neither list may be open. Class 20 with gift 0, for
    // example, gets the caution, and that sequence has no BeginFinish step.
    if (m_properties[kClass] == 0 || m_properties[kGift] == 0 || IsClassOrGiftListOpen()) {
        return FeJobSequenceOK::Make(
            sound, FrontendEx::MakeCautionMessageJob(host, FeTextId{kCategoryCharaMaking, kIncompleteCaution},
                                                     FeJob::kFinished, 0));
    }
    return FeJobSequenceOK::Make(
        sound, FrontendEx::MakeConfirmMessageJob(host, FeTextId{kCategoryCharaMaking, kFinishQuestion}, 0),
        MemberJob(this, &FeCharaMakingCmdList::BeginFinish));
}

// Writes nothing unless both the character manager and the inventory are there. Currency is added,
// not set, so a second call would add the class's amount again.
void FeCharaMakingCmdList::ApplyToPlayer() {
    using namespace FeCharaMakingCmdListDetail;
    if (m_sink == nullptr || !m_sink->HasCharacterManager() || !m_sink->HasInventory()) return;
    FeCharaMakingPlayerSink& sink = *m_sink;
    const zk_int32 classValue = m_properties[kClass];
    zk_size_t classSize = 0;
    const zk_uint8* classRow = sink.FindStatusRow(classValue, classSize);
    sink.SetNewCharacterClass(classValue);
    // Mode 2 stays on for all the item and status changes below and is set back to 0 near the end;
    // a new early return in between would leave it on.
    sink.SetInventoryUpdateMode(2);
    if (classRow != nullptr && sink.HasStatusRecord()) {
        sink.AddCurrency(ReadInt32(classRow, classSize, 8));
        // The offsets follow the order of the sink's attributes, not of the row: attribute 2 is at
        // 16 and attribute 3 at 14, so a running offset would mix them up.
        static constexpr zk_size_t kAttributeOffsets[FeCharaMakingPlayerSink::kAttributeCount] = {
            6, 12, 16, 14, 18, 20, 22, 24, 26, 28, 30};
        zk_int16 attributes[FeCharaMakingPlayerSink::kAttributeCount] = {};
        for (zk_int32 i = 0; i < FeCharaMakingPlayerSink::kAttributeCount; ++i)
            attributes[i] = ReadInt16(classRow, classSize, kAttributeOffsets[i]);
        sink.SetAttributes(attributes);
        // The recomputations come after SetAttributes so that they work from the new class's
        // values.
        sink.RecomputeStatus();
        sink.RecomputeInventory();
        sink.SetAffiliation(ReadByte(classRow, classSize, 292), ReadByte(classRow, classSize, 293));
    }
    zk_size_t giftSize = 0;
    // Gifts are looked up through the same FindStatusRow as classes, by the gift's property value.
    const zk_uint8* giftRow = sink.FindStatusRow(m_properties[kGift], giftSize);
    // The slots are cleared even when the gift has no row, so nothing worn earlier stays in them.
    for (zk_int32 slot = 0; slot < FeCharaMakingPlayerSink::kClearedSlotCount; ++slot) sink.ClearEquipSlot(slot);
    if (giftRow != nullptr) {
        FeCharaMakingGiftSlot slots[FeCharaMakingPlayerSink::kGiftSlotCount];
        sink.BuildGiftSet(giftRow, giftSize, slots);
        for (zk_int32 slot = 0; slot < FeCharaMakingPlayerSink::kGiftSlotCount; ++slot) {
            const FeCharaMakingGiftSlot& entry = slots[slot];
            // Entries of kind 7 are added as one item, whatever quantity the gift row gives.
            sink.AddItem(slot, entry.itemId, entry.kind == 7 ? 1 : static_cast<zk_int32>(entry.quantity));
        }
    }
    sink.RefreshParams();
    sink.SetInventoryUpdateMode(0);
    sink.RefreshCharacter();
}

// ---- FeJobSequenceOK

void FeJobSequenceOK::Add(const ZKUT::ZKReferencePointer<FeJob>& job) {
    // Empty jobs are skipped, which lets Make pass its unused arguments straight in; jobs beyond
    // the capacity are dropped too.
    if (!job || m_count >= kCapacity) return;
    m_jobs[m_count++] = job;
}

void FeJobSequenceOK::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (HasEnded()) return;
    // Jobs that finish at once run on within the same update, each given the full elapsed time.
    // The first unfinished one stops the loop and is updated again next time.
    while (m_index < m_count) {
        ZKUT::ZKReferencePointer<FeJob> job = m_jobs[m_index];
        job->Update(elapsed, context);
        const FeJobResult result = job->GetResult();
        if (result == kFailed) {
            // A refusal (a confirmation answered no) only cuts the rest short.
            SetResult(kFinished);
            return;
        }
        if (result != kFinished) return;
        ++m_index;
    }
    // Reached when every job has finished, and also at once for a sequence that holds none.
    SetResult(kFinished);
}

ZKUT::ZKReferencePointer<FeJob> FeJobSequenceOK::Make(const ZKUT::ZKReferencePointer<FeJob>& first,
                                                      const ZKUT::ZKReferencePointer<FeJob>& second,
                                                      const ZKUT::ZKReferencePointer<FeJob>& third,
                                                      const ZKUT::ZKReferencePointer<FeJob>& fourth) {
    if (!first && !second && !third && !fourth) return {};
    ZKUT::ZKReferencePointer<FeJobSequenceOK> sequence = FeNewDynamic<FeJobSequenceOK>();
    // The dynamic heap may give nothing; the caller then gets an empty job, as it does when all
    // four are empty.
    if (!sequence) return {};
    sequence->Add(first);
    sequence->Add(second);
    sequence->Add(third);
    sequence->Add(fourth);
    return ZKUT::ZKReferencePointer<FeJob>(sequence.Get());
}
