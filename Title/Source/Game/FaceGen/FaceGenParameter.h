// The editable description of one generated face: attribute and caricature values, 77 face
// parameters, five colours, a tattoo placement and a few selections, with the face's coefficient
// set. Edits are translated into control settings on the coefficients; shape-changed and
// texture-changed flags tell the face builders what to redo. The coefficients pack into 130 signed
// bytes for storage (GS 0-49, GA 50-79, TS 80-129, each coefficient x 7 within +-125).
//
// The coefficient set exists only when a face generation manager existed at construction; without
// one, setters still store values and flags and nothing reaches the coefficients. Pushing values
// into the coefficients happens on a forced apply or while the manager's mode is 2.
//
// Contract: edits and reads on the main thread; the face-generation thread reads the coefficients,
// colours and tattoo placement without a lock while it builds. An apply costs six attribute and
// caricature settings (O(n^2) for the caricatures) and 77 linear controls (O(n) each).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
struct FaceGenCoefficients;
struct FaceGenCtlData;

// The face record the face-generation controller assembles from a face setup.
struct FaceGenFaceRecord {
    zk_int8 packedCoefficients[130] = {};
    zk_uint8 switchValue = 0;
    zk_uint8 extra = 0;
    float colours[5][4] = {};  // for slots 0, 3, 1, 2 and 4, in that order
    zk_int32 firstSelection = 0;
    zk_int32 thirdSelection = 0;
    zk_int32 secondSelection = 0;
    zk_int32 tattooSelection = 0;
    float tattooX = 0.0f;
    float tattooY = 0.0f;
    float tattooRotation = 0.0f;
    float tattooScale = 0.0f;
    zk_int32 extraValue = 0;
    float extraFloat = 0.0f;
};

class FaceGenParameter : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kParameterCount = 93;
    static constexpr zk_uint32 kValueCount = 81;
    static constexpr zk_uint32 kPackedSize = 130;
    static constexpr zk_uint32 kColourSlotCount = 5;
    static constexpr zk_uint32 kTattooColourSlot = 4;
    static constexpr zk_uint32 kRacePresetRow = 5;
    // Parameter kinds (the high byte of a parameter's code).
    static constexpr zk_uint8 kKindGeometrySymmetric = 3;
    static constexpr zk_uint8 kKindGeometryAsymmetric = 4;
    static constexpr zk_uint8 kKindTextureSymmetric = 5;
    static constexpr zk_uint8 kKindColour = 16;
    static constexpr zk_uint8 kNoControl = 255;
    // The tattoo alpha's colour code.
    static constexpr zk_uint8 kTattooAlphaCode = 96;

    // Made on the allocator (holding no reference yet), or null when it has no room.
    static FaceGenParameter* Create(ZKKR::ZKAllocator* allocator);
    void DeleteSelf() override;
    ~FaceGenParameter() override;

    // The code of a parameter (kind << 8 | control index or colour code); 0xFFFF beyond 0-92.
    static zk_uint16 GetParameterCode(zk_uint32 index);
    // The parameter's place in the value block, or -1 (colour parameters and indices beyond).
    static zk_int32 GetValuePlace(zk_uint32 index);

    bool SetParameter(zk_uint32 index, float value);
    float GetParameter(zk_uint32 index) const;
    // A colour code's slot component; false for a code outside the table.
    bool SetColour(zk_uint32 code, float value);

    void SetAttribute0Value(float value);
    void SetAttribute1Value(float value);
    void SetGeometryCaricatureValue(float value);
    void SetTextureCaricatureValue(float value);
    float GetAttribute0Value() const { return m_values[0]; }
    float GetAttribute1Value() const { return m_values[1]; }
    float GetGeometryCaricatureValue() const { return m_values[2]; }
    float GetTextureCaricatureValue() const { return m_values[3]; }

    void SetSwitch(zk_uint8 value);
    void SetFirstSelection(zk_int32 value);
    void SetSecondSelection(zk_int32 value);
    void SetThirdSelection(zk_int32 value);
    void SetTattooSelection(zk_int32 value);
    void SetValueBlock(const float (&values)[kValueCount]);
    void SetSuspended(bool suspended);
    void ApplyNow() { Apply(false); }
    void MarkAllChanged();
    void AcknowledgeChanges();
    // What a face controller clears once it has acted on a change.
    void ClearShapeAndTextureChanged() { m_shapeChanged = m_textureChanged = 0; }
    void ClearPendingChanged() {
        for (zk_uint8& flag : m_pendingChanged) flag = 0;
    }
    void ClearColourChanged() { m_colourChanged = 0; }
    void RaiseTextureChanged() { m_textureChanged = 1; }
    // The display variant byte the face record carries.
    void SetExtra(zk_uint8 value) { m_extra = value; }
    void SetTattooPlacement(float x, float y, float rotation, float scale) {
        m_tattooX = x;
        m_tattooY = y;
        m_tattooRotation = rotation;
        m_tattooScale = scale;
    }
    // A whole colour slot (0-4) at once; colour changed is raised (texture changed too for the
    // tattoo colour, as SetColour does).
    void SetColourSlot(zk_uint32 slot, const float (&colour)[4]);
    void ResetToDefaults();
    bool LoadFaceRecord(const FaceGenFaceRecord& record);
    bool LoadPackedCoefficients(const zk_int8 (&bytes)[kPackedSize]);
    bool PackCoefficients(zk_int8 (&bytes)[kPackedSize]) const;

    // Null when no face generation manager existed at construction.
    FaceGenCoefficients* GetCoefficients() { return m_coefficients; }
    const FaceGenCoefficients* GetCoefficients() const { return m_coefficients; }
    const float* GetValueBlock() const { return m_values; }
    const float* GetColour(zk_uint32 slot) const { return slot < kColourSlotCount ? m_colours[slot] : nullptr; }
    float GetTattooX() const { return m_tattooX; }
    float GetTattooY() const { return m_tattooY; }
    float GetTattooRotation() const { return m_tattooRotation; }
    float GetTattooScale() const { return m_tattooScale; }
    zk_uint8 GetAppliedSwitch() const { return m_appliedSwitch; }
    zk_uint8 GetPendingSwitch() const { return m_pendingSwitch; }
    // Selection 0 first, 1 second, 2 third, 3 fourth, 4 tattoo.
    zk_int32 GetPendingSelection(zk_uint32 which) const { return which < 5 ? m_pendingSelections[which] : -1; }
    zk_int32 GetAppliedSelection(zk_uint32 which) const { return which < 5 ? m_appliedSelections[which] : -1; }
    bool IsTextureChanged() const { return m_textureChanged != 0; }
    bool IsShapeChanged() const { return m_shapeChanged != 0; }
    bool IsColourChanged() const { return m_colourChanged != 0; }
    bool IsSuspended() const { return m_suspended != 0; }
    // Pending flag 0 switch, 1 to 3 the first three selections.
    bool IsPendingChanged(zk_uint32 which) const { return which < 4 && m_pendingChanged[which] != 0; }
    zk_uint8 GetExtra() const { return m_extra; }
    zk_int32 GetExtraValue() const { return m_extraValue; }
    float GetExtraFloat() const { return m_extraFloat; }
    zk_uint8 GetSerial() const { return m_serial; }

private:
    enum Selection : zk_uint32 { kFirst = 0, kSecond = 1, kThird = 2, kFourth = 3, kTattoo = 4, kSelectionCount = 5 };

    explicit FaceGenParameter(ZKKR::ZKAllocator* allocator);

    void Apply(bool respectSuspension);
    void PushValues();
    void ClampCoefficients();
    void ReadBack();
    // The setter rule of the switch and the selections: true when the caller is to raise its flags
    // and apply.
    static bool StorePending(zk_int32& pending, zk_int32 applied, zk_int32 value);
    void SetSelection(Selection which, zk_int32 value);

    ZKKR::ZKAllocator* m_allocator;
    FaceGenCoefficients* m_coefficients;
    zk_uint8 m_appliedSwitch = 0;
    zk_uint8 m_extra = 0;
    zk_uint8 m_textureChanged = 0;
    zk_uint8 m_shapeChanged = 0;
    zk_uint8 m_pendingChanged[4] = {0, 0, 0, 0};
    zk_uint8 m_colourChanged = 0;
    zk_uint8 m_suspended = 0;
    zk_uint8 m_pendingSwitch = 0;
    zk_uint8 m_forceApply = 0;
    zk_int32 m_pendingSelections[kSelectionCount] = {-1, -1, -1, 0, -1};
    zk_int32 m_appliedSelections[kSelectionCount] = {-1, -1, -1, 0, -1};
    float m_tattooX = 0.0f;
    float m_tattooY = 0.0f;
    float m_tattooRotation = 0.0f;
    float m_tattooScale = 1.0f;
    zk_int32 m_extraValue = -1;
    float m_extraFloat = 1.0f;
    float m_colours[kColourSlotCount][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    zk_uint8 m_serial;
    float m_values[kValueCount] = {};
};
