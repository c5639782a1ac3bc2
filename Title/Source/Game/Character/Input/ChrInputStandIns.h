// Stand-in for: character controls — character input
// Recording stand-ins for what the character's input records and manipulators ask of modules that
// come later: the pad's input detectors 3 and 4 (the character AI stand-in is in
// Character/Ai/ChrAiStandIns.h, which this header includes for its users). Each answers from
// public fields that tests set and counts or keeps what it was asked; set-ups (Bind, Initialize)
// ask the answers a test installs (ChrInputStandInAnswers).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class ChrLogicalInput;
class GameEntity;
struct GameFrameRecord;

// What a test answers in the stand-ins' place: which set-ups fail and the heap AIs are made on.
class ChrInputStandInAnswers {
public:
    // Whether the Bind or Initialize of the class name answers false.
    virtual bool FailsSetup(const char* className) = 0;
    // Null: the AI-control slot of the seamless allocator table.
    virtual ZKKR::ZKAllocator* GetAiHeap() = 0;

protected:
    ~ChrInputStandInAnswers() = default;
};
// Installs the answers (not owned; null: every set-up succeeds and AIs are made on the AI-control
// slot).
void SetChrInputStandInAnswers(ChrInputStandInAnswers* answers);
// Whether the set-up of the class name fails, and the heap the answers give AIs (null: none).
bool ChrInputStandInSetupFails(const char* className);
ZKKR::ZKAllocator* ChrInputStandInAiHeap();

// ---- The pad manipulator's helpers (delete when the player and character controllers land)

// A helper bound to the character when the pad manipulator attaches; records its frame steps.
class PadInputHelper {
public:
    explicit PadInputHelper(const char* name) : m_name(name) {}
    virtual ~PadInputHelper() = default;
    // False when the name is listed as failing.
    virtual bool Bind(CharacterCtrl* owner);
    virtual void Step(zk_float32 dt, const ChrLogicalInput* input);
    const char* GetName() const { return m_name; }
    CharacterCtrl* character = nullptr;
    zk_int32 stepCount = 0;
    zk_float32 lastDt = 0.0f;

private:
    const char* m_name;
};

// Detector 3: the first, second, third and special tests and the confirmation of a pending
// request 8.
class PadInputDetector3 : public PadInputHelper {
public:
    PadInputDetector3() : PadInputHelper("PadInputDetector3") {}
    bool first = false;
    bool second = false;
    bool third = false;
    bool special = false;
    bool confirmation = false;
};

// Detector 4: the press, hold and second-press tests (logical action 15 pressed, 15 held, 16
// pressed), the confirmation and its four values. Each frame step resets the values and reads the
// tests; a press is confirmed when the event system's key-guide manager shows a prompt (display
// state 1 or 2, not suppressed), whose kind and entity become the values' action and target.
class PadInputDetector4 : public PadInputHelper {
public:
    static constexpr zk_int32 kActionPress = 15;
    static constexpr zk_int32 kActionSecondPress = 16;
    PadInputDetector4() : PadInputHelper("PadInputDetector4") {}
    void Step(zk_float32 dt, const ChrLogicalInput* input) override;
    bool press = false;
    bool hold = false;
    bool secondPress = false;
    bool confirmation = false;
    ChrTargetInfo values;
};
