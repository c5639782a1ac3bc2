// Judging through a state's prefab program: the argument block of the judge event (3004) built
// from a controller's judge status, and the runner that evaluates the event of a program with it.
// The manager holds one runner (the game's prefab system by default; tests install their own),
// which the objects' Judge slots call.
//
// Contract: main thread only. A run costs one evaluation flow, created and destroyed on the
// calling thread's temporary heap, plus the program's walk.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/StateAct/StateActTypes.h"

class PrefabActionHandler;

namespace PrefabLib {
class PfEvaluationRegistry;
class PfPrefabChunk;
}  // namespace PrefabLib

// The judge event's argument block (offsets in bytes): 0 the signal (f32); 4, 5, 6 the three
// event flags; 7 looped in this step; 8 action over; 9 zero; 10 operation begun; 11 animation
// stopped; 12 progress (f32); 16 operation ended; the rest zero.
struct StateActJudgeBlock {
    static constexpr zk_uint32 kEventId = 3004;
    static constexpr zk_uint32 kSize = 20;

    explicit StateActJudgeBlock(const StateActJudgeStatus& status);
    alignas(4) zk_uint8 bytes[kSize];
};

class StateActJudgeRunner {
public:
    virtual ~StateActJudgeRunner();
    // Evaluates the judge event of the program with the status's block; the context carries the
    // handler, no position and parameter 1.0. False when there is no registry, no flow could be
    // made or the evaluation refused to run.
    virtual bool RunJudge(const PrefabLib::PfPrefabChunk& program, const StateActJudgeStatus& status,
                          PrefabActionHandler* handler);
    // The registry evaluations look their services up in: the game's prefab system's (null
    // without one).
    virtual const PrefabLib::PfEvaluationRegistry* GetRegistry();
};
