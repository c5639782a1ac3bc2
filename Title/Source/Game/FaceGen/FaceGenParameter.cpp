/*
 * Holds the editable state of one face: slider values, colours, selections and the FaceGen
 * coefficients derived from them. An edit stores its value, raises change flags and calls Apply,
 * which moves pending selections to applied ones and may push all the values into the
 * coefficients. Loading runs the other way: packed bytes become coefficients, and the values are
 * read back from those. While suspended, edits only pile up, and resuming applies them in one go.
 * The change flags stay up until AcknowledgeChanges clears them.
 */
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/FaceGen/FaceGenControls.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"

namespace FaceGenParameterDetail {

// Ranges of parameter indices, each with its kind and the first control index or colour code.
struct CodeRange {
    zk_uint8 first;
    zk_uint8 last;
    zk_uint8 kind;
    zk_uint8 code;
};

// The ranges cover indices 0 to 92 without a gap or an overlap. Index 9 falls in {7, 11, 5, 31},
// so its kind is 5 and its control is 31 + 2 = 33.
constexpr CodeRange kCodeRanges[] = {
    {0, 6, 3, 19},    {7, 11, 5, 31},  {12, 12, 5, 30}, {13, 13, 5, 6},   {14, 16, 3, 26},  {17, 20, 3, 54},
    {21, 23, 3, 0},   {24, 26, 16, 9}, {27, 30, 3, 15}, {31, 33, 16, 0},  {34, 35, 5, 7},   {36, 39, 5, 18},
    {40, 43, 3, 46},  {44, 44, 3, 53}, {45, 46, 3, 58}, {47, 49, 3, 50},  {50, 50, 5, 29},  {51, 55, 3, 3},
    {56, 56, 5, 28},  {57, 68, 3, 34}, {69, 71, 5, 25}, {72, 78, 3, 8},   {79, 82, 3, 30},  {83, 88, 16, 3},
    {89, 91, 16, 12}, {92, 92, 16, 96},
};

// Colour codes: slot and component (3 alpha); slot -1 for a code outside the table.
struct ColourPlace {
    zk_int32 slot;
    zk_int32 component;
};

// The slots do not follow the order of the codes: codes 3 to 5 belong to slot 2, and 9 to 11 to
// slot 1. Parameter 25, for example, has code 10 and so lands in slot 1, component 1.
ColourPlace FindColour(zk_uint32 code) {
    if (code == FaceGenParameter::kTattooAlphaCode) return {4, 3};
    if (code <= 2) return {0, static_cast<zk_int32>(code)};
    if (code <= 5) return {2, static_cast<zk_int32>(code - 3)};
    if (code <= 8) return {3, static_cast<zk_int32>(code - 6)};
    if (code <= 11) return {1, static_cast<zk_int32>(code - 9)};
    if (code <= 14) return {4, static_cast<zk_int32>(code - 12)};
    return {-1, 0};
}

// The coefficient list a parameter kind's linear control works on.
zk_uint32 ListOfKind(zk_uint8 kind) {
    // Any kind other than the two geometry ones ends up on the texture list, so callers must sort
    // out colour parameters first; they do so by skipping indices without a value place.
    if (kind == FaceGenParameter::kKindGeometrySymmetric) return kFaceGenGeometrySymmetric;
    if (kind == FaceGenParameter::kKindGeometryAsymmetric) return kFaceGenGeometryAsymmetric;
    return kFaceGenTextureSymmetric;
}

// The packed layout: list, first byte, count.
struct PackedRange {
    zk_uint32 list;
    zk_uint32 offset;
    zk_uint32 count;
};
// The three ranges fill 130 bytes. Their order also matters to ClampCoefficients, which takes one
// pair of limits from the manager for each row in turn.
constexpr PackedRange kPackedRanges[] = {
    {kFaceGenGeometrySymmetric, 0, 50}, {kFaceGenGeometryAsymmetric, 50, 30}, {kFaceGenTextureSymmetric, 80, 50}};

// One packed step is 1/7 of a coefficient unit, and the limit of 125 steps caps a packed
// coefficient at about 17.86 either way while staying inside a signed byte.
constexpr float kPackScale = 7.0f;
constexpr float kPackLimit = 125.0f;

// Each construction takes the next serial number, wrapping at 256.
std::atomic<zk_uint32> g_serial{0};

}  // namespace FaceGenParameterDetail

FaceGenParameter* FaceGenParameter::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    return new (allocator) FaceGenParameter(allocator);
}

// Without a manager or without memory the coefficients stay null. The object still stores values
// and selections then, and the methods that work on coefficients check for null.
FaceGenParameter::FaceGenParameter(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_coefficients(nullptr),
      m_serial(static_cast<zk_uint8>(FaceGenParameterDetail::g_serial.fetch_add(1))) {
    FaceGenManager* manager = FaceGenManager::GetInstance();
    if (manager == nullptr) return;
    m_coefficients = new (allocator) FaceGenCoefficients();
    if (m_coefficients == nullptr) return;
    m_coefficients->currentGroup = kFaceGenNoGroup;
    // This is the manager's pointer as it stands at construction, null if the resident binder is
    // not loaded. The control set belongs to that binder, not to this object.
    m_coefficients->ctlData = manager->GetResidentCtlData();
}

FaceGenParameter::~FaceGenParameter() { ZKKR::DeleteObject(m_coefficients, m_allocator); }

void FaceGenParameter::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

// Packs the kind into the high byte and the control or colour code into the low one: index 28
// gives kind 3 and code 15 + 1 = 16, hence 0x0310. An index past 92 gives 0xFFFF, whose kind
// matches no range.
zk_uint16 FaceGenParameter::GetParameterCode(zk_uint32 index) {
    for (const auto& range : FaceGenParameterDetail::kCodeRanges) {
        if (index >= range.first && index <= range.last) {
            const zk_uint32 low = range.kind == kKindColour && range.code == kTattooAlphaCode
                                      ? range.code
                                      : range.code + (index - range.first);
            return static_cast<zk_uint16>(range.kind << 8 | low);
        }
    }
    return 0xFFFF;
}

// The places run from 0 to 80 without holes: index 23 maps to 27, 27 to 28, 30 to 31, 34 to 32 and
// 82 to 80. The indices left out are the colour parameters, which live in m_colours instead.
zk_int32 FaceGenParameter::GetValuePlace(zk_uint32 index) {
    // The four attribute and caricature values come first, then parameters 0-23, 27-30, 34-82.
    if (index <= 23) return static_cast<zk_int32>(4 + index);
    if (index >= 27 && index <= 30) return static_cast<zk_int32>(28 + index - 27);
    if (index >= 34 && index <= 82) return static_cast<zk_int32>(32 + index - 34);
    return -1;
}

bool FaceGenParameter::SetParameter(zk_uint32 index, float value) {
    // Raised before the index is looked at, so a colour or a refused index sets it too. It lets
    // Apply push the values in modes other than 2.
    m_forceApply = 1;
    const zk_uint16 code = GetParameterCode(index);
    const zk_uint8 kind = static_cast<zk_uint8>(code >> 8);
    const zk_uint8 low = static_cast<zk_uint8>(code);
    if (kind == kKindColour) return SetColour(low, value);
    const zk_int32 place = GetValuePlace(index);
    if (low == kNoControl || place < 0) return false;
    m_values[place] = value;
    // If the object is suspended this does nothing, but the flag raised below makes
    // SetSuspended(false) apply the stored value later.
    Apply(true);
    if (kind == kKindGeometrySymmetric || kind == kKindGeometryAsymmetric) {
        m_shapeChanged = 1;
    } else {
        m_textureChanged = 1;
    }
    return true;
}

float FaceGenParameter::GetParameter(zk_uint32 index) const {
    const zk_uint16 code = GetParameterCode(index);
    if ((code >> 8) == kKindColour) {
        const FaceGenParameterDetail::ColourPlace place = FaceGenParameterDetail::FindColour(code & 0xFF);
        return place.slot >= 0 ? m_colours[place.slot][place.component] : 0.0f;
    }
    const zk_int32 place = GetValuePlace(index);
    return place >= 0 ? m_values[place] : 0.0f;
}

// Colours never reach the coefficients, so no Apply is needed. Only the tattoo slot also marks the
// texture as changed.
bool FaceGenParameter::SetColour(zk_uint32 code, float value) {
    const FaceGenParameterDetail::ColourPlace place = FaceGenParameterDetail::FindColour(code);
    if (place.slot < 0) return false;
    m_colours[place.slot][place.component] = value;
    if (place.slot == static_cast<zk_int32>(kTattooColourSlot)) m_textureChanged = 1;
    m_colourChanged = 1;
    return true;
}

void FaceGenParameter::SetColourSlot(zk_uint32 slot, const float (&colour)[4]) {
    if (slot >= kColourSlotCount) return;
    // The parameter is a reference to an array, so sizeof gives all four floats, not the size of a
    // pointer.
    std::memcpy(m_colours[slot], colour, sizeof colour);
    if (slot == kTattooColourSlot) m_textureChanged = 1;
    m_colourChanged = 1;
}

// Both flags go up because PushValues writes this value to the geometry and to the texture; each
// caricature value below drives just one of them.
void FaceGenParameter::SetAttribute0Value(float value) {
    m_values[0] = value;
    Apply(true);
    m_textureChanged = 1;
    m_shapeChanged = 1;
}

void FaceGenParameter::SetAttribute1Value(float value) {
    m_values[1] = value;
    Apply(true);
    m_textureChanged = 1;
    m_shapeChanged = 1;
}

void FaceGenParameter::SetGeometryCaricatureValue(float value) {
    m_values[2] = value;
    Apply(true);
    m_shapeChanged = 1;
}

void FaceGenParameter::SetTextureCaricatureValue(float value) {
    m_values[3] = value;
    Apply(true);
    m_textureChanged = 1;
}

// Answers whether there is something to apply. With 4 applied and 6 pending, setting 6 again still
// returns true, because the 6 has not been applied yet; once it has, the same call returns false.
bool FaceGenParameter::StorePending(zk_int32& pending, zk_int32 applied, zk_int32 value) {
    if (value != pending) {
        pending = value;
        return true;
    }
    return pending != applied;
}

void FaceGenParameter::SetSwitch(zk_uint8 value) {
    // StorePending needs a 32-bit reference and the member is a byte, hence the local copy.
    // Returning early loses nothing, since the pending value is then already the requested one.
    zk_int32 pending = m_pendingSwitch;
    if (!StorePending(pending, m_appliedSwitch, value)) return;
    m_pendingSwitch = static_cast<zk_uint8>(pending);
    m_pendingChanged[0] = 1;
    m_shapeChanged = 1;
    m_textureChanged = 1;
    Apply(true);
}

void FaceGenParameter::SetSelection(Selection which, zk_int32 value) {
    if (!StorePending(m_pendingSelections[which], m_appliedSelections[which], value)) return;
    // The tattoo has no entry in m_pendingChanged; Apply notices it by comparing pending with
    // applied. Entry 0 belongs to the switch, so the other selections are shifted by one.
    if (which == kTattoo) {
        m_textureChanged = 1;
    } else {
        m_pendingChanged[1 + which] = 1;
        m_shapeChanged = 1;
    }
    Apply(true);
}

void FaceGenParameter::SetFirstSelection(zk_int32 value) { SetSelection(kFirst, value); }
void FaceGenParameter::SetSecondSelection(zk_int32 value) { SetSelection(kSecond, value); }
void FaceGenParameter::SetThirdSelection(zk_int32 value) { SetSelection(kThird, value); }
void FaceGenParameter::SetTattooSelection(zk_int32 value) { SetSelection(kTattoo, value); }

// Replaces all values with a single Apply. It does not raise m_forceApply, so outside mode 2 the
// coefficients follow only if an earlier call raised it.
void FaceGenParameter::SetValueBlock(const float (&values)[kValueCount]) {
    std::memcpy(m_values, values, sizeof m_values);
    Apply(true);
    m_textureChanged = 1;
    m_shapeChanged = 1;
}

void FaceGenParameter::SetSuspended(bool suspended) {
    m_suspended = suspended ? 1 : 0;
    if (suspended) return;
    // Colour changes are left out of the test because Apply does nothing with them.
    bool changed = m_textureChanged != 0 || m_shapeChanged != 0 ||
                   m_pendingSelections[kTattoo] != m_appliedSelections[kTattoo];
    for (zk_uint8 flag : m_pendingChanged) changed = changed || flag != 0;
    if (changed) Apply(true);
}

void FaceGenParameter::MarkAllChanged() {
    m_textureChanged = 1;
    m_shapeChanged = 1;
    for (zk_uint8& flag : m_pendingChanged) flag = 1;
    m_colourChanged = 1;
}

// To be called once the changes have been consumed. Pending selections fall back to the applied
// ones, so a selection still held back by suspension is dropped, whereas edited values in m_values
// stay.
void FaceGenParameter::AcknowledgeChanges() {
    m_pendingSwitch = m_appliedSwitch;
    for (zk_uint32 i = 0; i < kSelectionCount; ++i) m_pendingSelections[i] = m_appliedSelections[i];
    m_colourChanged = 0;
    m_textureChanged = 0;
    m_shapeChanged = 0;
    for (zk_uint8& flag : m_pendingChanged) flag = 0;
}

// Passing false applies even while suspended. The method only raises change flags and never clears
// them, so repeated calls before an acknowledgement add up.
void FaceGenParameter::Apply(bool respectSuspension) {
    if (respectSuspension && m_suspended != 0) return;
    m_appliedSwitch = m_pendingSwitch;
    if (m_pendingChanged[0] != 0) {
        m_textureChanged = 1;
        m_shapeChanged = 1;
    }
    for (Selection which : {kFirst, kSecond, kThird}) {
        m_appliedSelections[which] = m_pendingSelections[which];
        if (m_pendingChanged[1 + which] == 0) continue;
        // SetSelection has already marked the shape for the third selection, so together the two
        // mark both shape and texture.
        if (which == kThird) {
            m_textureChanged = 1;
        } else {
            m_shapeChanged = 1;
        }
    }
    m_appliedSelections[kFourth] = m_pendingSelections[kFourth];
    if (m_pendingSelections[kTattoo] != m_appliedSelections[kTattoo]) {
        m_appliedSelections[kTattoo] = m_pendingSelections[kTattoo];
        m_textureChanged = 1;
    }
    FaceGenManager* manager = FaceGenManager::GetInstance();
    if (manager == nullptr || m_coefficients == nullptr) return;
    // The applied selections are up to date by now in any mode; only the push into the
    // coefficients depends on mode 2 or a forced apply.
    if (m_forceApply != 0 || manager->GetMode() == 2) PushValues();
}

// Rewrites the controls from m_values on each call. The linear controls work on the set as the
// attribute and caricature calls left it, and clamping comes last so that it sees the combined
// result. m_values is not adjusted to the clamped coefficients.
void FaceGenParameter::PushValues() {
    using namespace FaceGenControls;
    FaceGenCoefficients& set = *m_coefficients;
    SetAttribute0(set, 0, kGeometry, m_values[0]);
    SetAttribute0(set, 0, kTexture, m_values[0]);
    SetAttribute1(set, 0, kGeometry, m_values[1]);
    SetAttribute1(set, 0, kTexture, m_values[1]);
    SetCaricature(set, 0, kGeometry, m_values[2]);
    SetCaricature(set, 0, kTexture, m_values[3]);
    for (zk_uint32 index = 0; index < kParameterCount; ++index) {
        const zk_int32 place = GetValuePlace(index);
        // Skips the colour parameters, so ListOfKind is never asked about their kind.
        if (place < 0) continue;
        const zk_uint16 code = GetParameterCode(index);
        SetLinearControl(set, FaceGenParameterDetail::ListOfKind(static_cast<zk_uint8>(code >> 8)), code & 0xFF,
                         m_values[place]);
    }
    ClampCoefficients();
}

void FaceGenParameter::ClampCoefficients() {
    const FaceGenManager* manager = FaceGenManager::GetInstance();
    if (manager == nullptr || m_coefficients == nullptr) return;
    zk_uint32 limit = 0;
    for (const auto& range : FaceGenParameterDetail::kPackedRanges) {
        // The limits are in packed steps, so a limit of 70 means a coefficient of 10.0. Dividing
        // by a float keeps the fraction. Each row must consume exactly two limits, or the
        // following rows would read the wrong pair.
        const float lower = manager->GetCoefficientLimit(limit++) / FaceGenParameterDetail::kPackScale;
        const float upper = manager->GetCoefficientLimit(limit++) / FaceGenParameterDetail::kPackScale;
        FaceGenList<float>& values = m_coefficients->coefficients[range.list].values;
        for (zk_size_t i = 0; i < values.size() && i < range.count; ++i) {
            if (values[i] < lower) {
                values[i] = lower;
            } else if (values[i] > upper) {
                values[i] = upper;
            }
        }
    }
}

void FaceGenParameter::ResetToDefaults() {
    const FaceGenManager* manager = FaceGenManager::GetInstance();
    const void* row = manager != nullptr ? manager->FindRacePreset(kRacePresetRow) : nullptr;
    // A row too short for the whole value block is not copied, rather than read past.
    if (row != nullptr && manager->GetRacePresetRowBytes(row) >= sizeof m_values) {
        const zk_uint8* bytes = static_cast<const zk_uint8*>(row);
        for (zk_uint32 i = 0; i < kValueCount; ++i) {
            // The bytes are assembled as little-endian and copied as a bit pattern, so the row
            // needs no alignment and the number is not converted.
            const zk_uint32 bits = ZKUT::LoadLittleEndian32(bytes + 4 * i);
            std::memcpy(&m_values[i], &bits, 4);
        }
    }
    // A colour parameter: this raises m_forceApply but applies nothing by itself.
    SetParameter(92, 128.0f);
    SetSwitch(0);
    SetFirstSelection(4);
    SetThirdSelection(-1);
    SetSecondSelection(6);
    SetTattooSelection(-1);
    m_tattooX = 0.25f;
    m_tattooY = 0.0f;
    m_tattooScale = 0.3f;
    m_textureChanged = 1;
    m_forceApply = 1;
    // Still needed after the setters above, since each of them skips Apply when its selection is
    // already the applied one, and the values copied from the row would then not reach the
    // coefficients.
    Apply(true);
}

bool FaceGenParameter::LoadFaceRecord(const FaceGenFaceRecord& record) {
    // Pending and applied are set together, so the record leaves no selection waiting and the next
    // setter compares against the loaded state.
    m_pendingSwitch = m_appliedSwitch = record.switchValue;
    m_pendingSelections[kFirst] = m_appliedSelections[kFirst] = record.firstSelection;
    m_pendingSelections[kSecond] = m_appliedSelections[kSecond] = record.secondSelection;
    m_pendingSelections[kThird] = m_appliedSelections[kThird] = record.thirdSelection;
    m_pendingSelections[kTattoo] = m_appliedSelections[kTattoo] = record.tattooSelection;
    m_pendingSelections[kFourth] = m_appliedSelections[kFourth] = 0;
    m_extra = record.extra;
    m_extraValue = record.extraValue;
    m_extraFloat = record.extraFloat;
    // The record keeps the colours in the order of slots 0, 3, 1, 2, 4.
    constexpr zk_uint32 kRecordSlots[kColourSlotCount] = {0, 3, 1, 2, 4};
    // The second colour of the record, for example, goes to slot 3. Each colour is four floats, 16
    // bytes.
    for (zk_uint32 i = 0; i < kColourSlotCount; ++i) std::memcpy(m_colours[kRecordSlots[i]], record.colours[i], 16);
    m_colourChanged = 1;
    m_tattooX = record.tattooX;
    m_tattooY = record.tattooY;
    m_tattooRotation = record.tattooRotation;
    m_tattooScale = record.tattooScale;
    m_textureChanged = 1;
    LoadPackedCoefficients(record.packedCoefficients);
    ReadBack();
    m_textureChanged = 1;
    m_shapeChanged = 1;
    return true;
}

// Turns each byte back into a coefficient by dividing by 7, so 35 becomes 5.0 and -7 becomes -1.0.
// The limits of the manager are not applied here.
bool FaceGenParameter::LoadPackedCoefficients(const zk_int8 (&bytes)[kPackedSize]) {
    if (m_coefficients != nullptr) {
        FaceGenCoefficients unpacked;
        for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list) {
            const FaceGenMatrix& own = m_coefficients->coefficients[list];
            // The temporary set takes the dimensions of the current one, so a list shorter than
            // its packed range simply ignores the surplus bytes.
            unpacked.coefficients[list].Resize(own.rows, own.columns);
        }
        for (const auto& range : FaceGenParameterDetail::kPackedRanges) {
            FaceGenList<float>& values = unpacked.coefficients[range.list].values;
            for (zk_size_t i = 0; i < values.size() && i < range.count; ++i) {
                values[i] = bytes[range.offset + i] / FaceGenParameterDetail::kPackScale;
            }
        }
        FaceGenControls::ReplaceCoefficients(*m_coefficients, unpacked);
    }
    ReadBack();
    m_textureChanged = 1;
    m_shapeChanged = 1;
    return true;
}

// Makes m_values agree with the coefficients, the reverse of PushValues. The two attributes are
// read from the geometry alone, although PushValues writes them to the texture as well. Without
// coefficients all values become 0.
void FaceGenParameter::ReadBack() {
    using namespace FaceGenControls;
    if (m_coefficients == nullptr) {
        std::memset(m_values, 0, sizeof m_values);
        return;
    }
    const FaceGenCoefficients& set = *m_coefficients;
    m_values[0] = GetAttribute(set, 0, 0, kGeometry);
    m_values[1] = GetAttribute(set, 0, 1, kGeometry);
    m_values[2] = GetCaricature(set, 0, kGeometry);
    m_values[3] = GetCaricature(set, 0, kTexture);
    for (zk_uint32 index = 0; index < kParameterCount; ++index) {
        const zk_int32 place = GetValuePlace(index);
        if (place < 0) continue;
        const zk_uint16 code = GetParameterCode(index);
        m_values[place] = GetLinearControl(set, FaceGenParameterDetail::ListOfKind(static_cast<zk_uint8>(code >> 8)),
                                           code & 0xFF);
    }
}

bool FaceGenParameter::PackCoefficients(zk_int8 (&bytes)[kPackedSize]) const {
    // Bytes without a matching coefficient stay 0, and so does the whole block when there are no
    // coefficients; the result is true in that case too.
    std::memset(bytes, 0, sizeof bytes);
    if (m_coefficients == nullptr) return true;
    for (const auto& range : FaceGenParameterDetail::kPackedRanges) {
        const FaceGenList<float>& values = m_coefficients->coefficients[range.list].values;
        for (zk_size_t i = 0; i < values.size() && i < range.count; ++i) {
            float v = values[i] * FaceGenParameterDetail::kPackScale;
            // A coefficient that is not a number packs as 0 instead of an undefined conversion.
            if (std::isnan(v)) v = 0.0f;
            if (v < -FaceGenParameterDetail::kPackLimit) v = -FaceGenParameterDetail::kPackLimit;
            if (v > FaceGenParameterDetail::kPackLimit) v = FaceGenParameterDetail::kPackLimit;
            // The conversion cuts towards zero, so packing loses precision: 0.5 gives 3.5, is
            // stored as 3 and loads as about 0.43. A coefficient of 20.0 would be 140 and is
            // stored as 125.
            bytes[range.offset + i] = static_cast<zk_int8>(static_cast<zk_int32>(v));
        }
    }
    return true;
}
