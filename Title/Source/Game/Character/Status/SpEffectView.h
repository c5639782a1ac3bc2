// A read-only view on what the character's active special effects currently add up to: the
// totals the engine's status actions keep in the character's status record, and the engine's own
// collections. A view is a pair (status record, engine), either of which may be absent; every
// accessor then answers its default, so callers never test the pair themselves.
//
// Where the totals live in the status record: the five rates, eleven bonus bytes and the further
// bytes 1, 2 and 4 are the record's view totals (effectRates, bonusBytes, effectTotalBytes); byte 3
// is the poise bonus (poiseBonus); the strong-fist flag is status condition StrongFist and the
// three strong-fist weapon ids are effect words 5 to 7, as the strong-fist action writes them.
//
// Contract: main thread only; a view holds no ownership and is valid while its character is;
// every accessor is O(1) except the collections, which walk the engine's action list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class SpEffectCtrl;
struct ChrStatusRecord;

class SpEffectView {
public:
    static constexpr zk_int32 kRateCount = 5;
    static constexpr zk_int32 kBonusByteCount = 11;
    static constexpr zk_int32 kFistWeaponCount = 3;
    // The fist weapons without the strong-fist flag.
    static constexpr zk_int32 kDefaultFistWeaponIds[kFistWeaponCount] = {3400000, 3401000, 3402000};
    // The effect words that hold the strong-fist weapon ids.
    static constexpr zk_int32 kFistWeaponWord = 5;

    SpEffectView() = default;
    SpEffectView(const ChrStatusRecord* status, SpEffectCtrl* engine) : m_status(status), m_engine(engine) {}
    // The character's view: its effect controller's, else its status record alone (none without a
    // character).
    static SpEffectView Of(const CharacterCtrl* character);

    const ChrStatusRecord* GetStatusRecord() const { return m_status; }
    SpEffectCtrl* GetEngine() const { return m_engine; }

    // ---- Status record totals (defaults without a record)
    // Rates 1..5; 1.0 for another index or without a record.
    zk_float32 GetRate(zk_int32 n) const;
    zk_float32 GetRate1() const { return GetRate(1); }
    zk_float32 GetRate2() const { return GetRate(2); }
    zk_float32 GetRate3() const { return GetRate(3); }
    zk_float32 GetRate4() const { return GetRate(4); }
    zk_float32 GetRate5() const { return GetRate(5); }
    // The eleven signed bonus bytes widened to 16 bits, in record order (all 0 without a record).
    void GetBonusBytes(zk_int16 (&out)[kBonusByteCount]) const;
    // Bytes 1..4; 0 for another index or without a record. Byte 3 is the poise bonus.
    zk_int32 GetByte(zk_int32 n) const;
    zk_int32 GetByte1() const { return GetByte(1); }
    zk_int32 GetByte2() const { return GetByte(2); }
    zk_int32 GetByte3() const { return GetByte(3); }
    zk_int32 GetByte4() const { return GetByte(4); }
    bool HasStrongFist() const;
    // Fist weapons 1..3: the strong-fist ids while the flag is set, else the defaults (with or
    // without a record); 0 for another index.
    zk_int32 GetFistWeaponId(zk_int32 n) const;
    zk_int32 GetFistWeaponId1() const { return GetFistWeaponId(1); }
    zk_int32 GetFistWeaponId2() const { return GetFistWeaponId(2); }
    zk_int32 GetFistWeaponId3() const { return GetFistWeaponId(3); }

    // ---- Engine collections (defaults without an engine)
    // The engine's rate of a kind; 1.0 without an engine or for a kind it does not keep.
    zk_float32 GetEngineRate(zk_int32 kind) const;
    // Nothing is added without an engine.
    void CollectOwnModifiers(zk_float32 (&out)[10], zk_uint32 flags) const;
    void CollectValues1(zk_float32 (&out)[10], zk_uint32 flags) const { CollectValues(out, 1, flags); }
    void CollectValues2(zk_float32 (&out)[10], zk_uint32 flags) const { CollectValues(out, 2, flags); }
    void CollectValues3(zk_float32 (&out)[10], zk_uint32 flags) const { CollectValues(out, 3, flags); }

private:
    void CollectValues(zk_float32 (&out)[10], zk_int32 kind, zk_uint32 flags) const;

    const ChrStatusRecord* m_status = nullptr;
    SpEffectCtrl* m_engine = nullptr;
};
