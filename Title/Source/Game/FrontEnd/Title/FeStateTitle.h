// The title screen's main state: from the first notice after start-up to the game start or the
// program's end. It builds the title's sub-states in their fixed order (sub-state 0, the start
// branch, first) with every transition between them, and notes each sub-state the flow enters in
// the process-wide title record.
//
// Contract: main thread only. The sub-state table is built once per entry of the main state, on the
// flow's allocator, and lives until the flow leaves it; a refused allocation leaves that sub-state
// out. Building is O(sub-states).
#pragma once

#include <vector>

#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFirstEntry.h"

class FeTitleFlowServices;

// What the title flow did since the process started (or the last Reset): the sub-states entered
// up to the first game start, and how many game starts were asked for.
struct FeTitleFlowRecord {
    std::vector<zk_int32> path;
    zk_int32 gameStarts = 0;

    void NoteEntered(zk_int32 subState);
    void Reset() {
        path.clear();
        gameStarts = 0;
    }
};
FeTitleFlowRecord& GetFeTitleFlowRecord();

class FeStateTitle : public FeMainStateBase {
public:
    // The sub-state whose entry starts the game.
    static constexpr zk_int32 kStartIngame = 79;
    // The sub-state the flow is forced to after a lost connection.
    static constexpr zk_int32 kTitleMain = 21;

    // services: what every sub-state gets (null: the installed ones).
    explicit FeStateTitle(FeTitleFlowServices* services = nullptr);

    void BuildSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) override;
    void OnSubStateEntered(zk_int32 number) override;

private:
    FeTitleFlowServices* m_services;
};

// The main-state factory the title operator hands to its flow.
FeMainStateBase* MakeFeStateTitle(ZKKR::ZKAllocator* allocator, zk_int32 number = 0, zk_uint32 userValue = 0);
