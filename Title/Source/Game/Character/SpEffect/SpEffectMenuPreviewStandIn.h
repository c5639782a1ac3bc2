// Stand-in for: player game data — the menu preview special effects of the local player's character (the preview's setup, the hand it shows, its status record, its release and the preview owner's detach) and the equipment computations the menu summary reworks its blocks with: they record nothing themselves and compute zeros.
//
// BuildEquipmentSummary reaches them only through these interfaces; a test sets recording ones.
// Main thread only; every call is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PlayerGameData;
// The equipment data a menu hands to the summary (opaque here: its computations read it).
struct ChrSummaryEquipment;

class SpEffectMenuPreview {
public:
    virtual ~SpEffectMenuPreview() = default;
    // Sets the preview's special effects up for the local player's character.
    virtual void Setup() {}
    virtual void SelectHand(zk_int32 hand) { (void)hand; }
    // The preview's status record (null: none).
    virtual const void* GetStatusRecord() const { return nullptr; }
    virtual void Release() {}
    // Detaches the preview owner.
    virtual void Detach() {}
};

// One weapon hand as the summary computes it.
struct ChrSummaryHandRecord {
    zk_int32 itemId = 0;
    const void* paramRow = nullptr;
    zk_int32 handValue = 0;
    // 6 when the equipment marks the hand, else 5.
    zk_int32 kind = 5;
    zk_uint16 levelWord = 0;
};

class ChrEquipmentSummaryRules {
public:
    static constexpr zk_int32 kDerivedSize = 64;
    virtual ~ChrEquipmentSummaryRules() = default;
    // Reworks the player's stat block for the equipment (none: as it is).
    virtual void AdjustStatBlock(zk_uint8* block, zk_int32 size, const PlayerGameData* data,
                                 const ChrSummaryEquipment* equipment) {
        (void)block;
        (void)size;
        (void)data;
        (void)equipment;
    }
    virtual void ComputeDerivedBlock(zk_uint8 (&derived)[kDerivedSize], const PlayerGameData* data) {
        (void)derived;
        (void)data;
    }
    // The hand's item, parameter row, hand value, whether the equipment marks it and its level word.
    virtual void DescribeHand(zk_int32 hand, const ChrSummaryEquipment& equipment, ChrSummaryHandRecord& record,
                              bool& marked) {
        (void)hand;
        (void)equipment;
        (void)record;
        marked = false;
    }
    virtual zk_int16 ComputeHandValue(const zk_uint8 (&derived)[kDerivedSize], const void* previewStatus,
                                      const ChrSummaryHandRecord& hand) {
        (void)derived;
        (void)previewStatus;
        (void)hand;
        return 0;
    }
    virtual void ComputeEquipmentValues(const ChrSummaryEquipment& equipment, const zk_uint8 (&derived)[kDerivedSize],
                                        zk_int16 (&values)[3]) {
        (void)equipment;
        (void)derived;
        values[0] = values[1] = values[2] = 0;
    }
    virtual zk_float32 GetEquipmentFloat(const ChrSummaryEquipment& equipment) {
        (void)equipment;
        return 0.0f;
    }
    virtual zk_float32 GetDerivedFloat(const zk_uint8 (&derived)[kDerivedSize]) {
        (void)derived;
        return 0.0f;
    }
};

// The ones in use (never null: the zero ones while none is set); not owned, null gives them back.
SpEffectMenuPreview& GetSpEffectMenuPreview();
void SetSpEffectMenuPreview(SpEffectMenuPreview* preview);
ChrEquipmentSummaryRules& GetChrEquipmentSummaryRules();
void SetChrEquipmentSummaryRules(ChrEquipmentSummaryRules* rules);
