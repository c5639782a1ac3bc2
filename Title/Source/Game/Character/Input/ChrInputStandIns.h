// Stand-in for: character input
// Recording stand-ins for what the character's input records and manipulators ask of modules that
// come later: the pad's command buffer and three of its input
// detectors (the character AI stand-in is in Character/Ai/ChrAiStandIns.h, which this header
// includes for its users). Each answers from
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

// One hand's entry of the command buffer: its command kind, state and new-command flag.
struct PadCommandEntry {
    zk_int32 kind = 0;
    zk_int32 state = 0;
    zk_uint8 newCommand = 0;
};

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

// The command buffer: per hand a press classification (0 none, 1 light, 2 heavy) and a command
// entry, a summary vector and a mode byte.
class alignas(16) PadCommandBuffer : public PadInputHelper {
public:
    PadCommandBuffer() : PadInputHelper("PadCommandBuffer") {}
    bool IsPress(zk_int32 hand, zk_int32 kind) const {
        return hand >= 0 && hand < 2 && pressKinds[hand] == kind;
    }
    // Keeps the pair (hand, kind).
    void Issue(zk_int32 hand, zk_int32 kind) { issued.push_back({hand, kind}); }
    // Keeps the pair (hand, state) and takes the entry's new command.
    void Consume(zk_int32 hand, zk_int32 state);

    zk_int32 pressKinds[2] = {0, 0};
    PadCommandEntry entries[2];
    Vector4 summary = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 modeByte = 0;
    struct Pair {
        zk_int32 hand;
        zk_int32 value;
    };
    std::vector<Pair> issued;
    std::vector<Pair> consumed;
};

// Detector 2: presses of logical actions 11, 10 and 8 and the first and second taps of action 8.
class PadInputDetector2 : public PadInputHelper {
public:
    PadInputDetector2() : PadInputHelper("PadInputDetector2") {}
    bool action11Pressed = false;
    bool action10Pressed = false;
    bool action8Pressed = false;
    bool firstTap = false;
    bool secondTap = false;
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

// Detector 4: the press, hold and second-press tests, the confirmation and its four values, which
// each frame step resets.
class PadInputDetector4 : public PadInputHelper {
public:
    PadInputDetector4() : PadInputHelper("PadInputDetector4") {}
    void Step(zk_float32 dt, const ChrLogicalInput* input) override;
    bool press = false;
    bool hold = false;
    bool secondPress = false;
    bool confirmation = false;
    ChrTargetInfo values;
};
