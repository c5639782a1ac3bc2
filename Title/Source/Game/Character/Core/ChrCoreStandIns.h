// Stand-in for: character core records
// Recording stand-ins for the small records the character object builds and steps but whose own
// modules come later: its two per-frame request records, the set-up and action sub-records, the
// vitals record and the interface buffer. Each records its calls in the shared GameCallLog as
// "<Class>.<Hook>" (tests turn the log on) and answers from public fields that tests set; set-ups
// fail for the class names listed in ChrStandInControl (ChrStandInSupport.h).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct GameFrameRecord;

// ---- The two per-frame request records (delete when their own records land) ----

// A per-frame request record; both are cleared after every after-motion update.
struct ChrRequestRecord {
    static constexpr zk_uint32 kFlagDamageValue = 2;

    zk_uint32 flags = 0;
    zk_int32 value = 0;
    zk_int32 targetValue = 0;
    zk_int32 floorAttackId = 0;
    zk_float32 lockOnFactor = 0.0f;
    void Clear() { *this = ChrRequestRecord(); }
};

// The small records of the character's set-up and of the action control's sub-controls: bound to
// the character, set up, stepped, finalised and released. Each has a name for the call log.
class ChrActionSubRecord {
public:
    explicit ChrActionSubRecord(const char* name) : m_name(name) {}
    virtual ~ChrActionSubRecord();
    // False when the name is listed as failing.
    virtual bool Bind(CharacterCtrl* character);
    virtual bool Setup();
    virtual void Finalize();
    virtual void Update(const GameFrameRecord& frame);
    // Takes a value the character's state record names.
    virtual void TakeValue(zk_int32 value) { takenValue = value; }
    const char* GetName() const { return m_name; }
    CharacterCtrl* character = nullptr;
    zk_int32 takenValue = -1;
    zk_uint8 stateByte = 0;

private:
    const char* m_name;
};

// A set-up record of the character core (made and set up at set-up step 18).
class ChrSetupRecord : public ChrActionSubRecord {
public:
    ChrSetupRecord() : ChrActionSubRecord("ChrSetupRecord") {}
};

// The vitals record: bound to the character with the vitals level, reads and changes the vitals.
class ChrVitalsRecord {
public:
    virtual ~ChrVitalsRecord();
    virtual bool Bind(CharacterCtrl* character, zk_uint8 level);
    // The maximum the parameter rows and the vitals level give (the main row's float at 44 as an
    // integer, scaled by level 1 or 2); tests may set computedMaximum instead (0 or more).
    virtual zk_int32 ComputeMaximum() const;
    // Status bit 99: the test of the character the vitals record runs each control update.
    virtual bool CheckLowVitals() const { return lowVitalsTest; }
    // Rescales the vitals from the old level to the new one.
    virtual void Rescale(zk_uint8 oldLevel, zk_uint8 newLevel);
    // The current vitals as a percentage of the effective maximum (0 without a character or a
    // maximum above 0).
    virtual zk_float32 GetPercentage() const;
    // Raises the current value by amount, not above the effective maximum; the new value.
    virtual zk_int32 Recover(zk_int32 amount);

    CharacterCtrl* character = nullptr;
    zk_uint8 level = 0;
    zk_int32 computedMaximum = -1;
    bool lowVitalsTest = false;
};

// The interface buffer: a 256-byte buffer and a count.
struct ChrInterfaceBuffer {
    zk_uint8 bytes[256] = {};
    zk_int32 count = 0;
};
