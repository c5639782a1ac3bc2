// One frame of fifty player characters' action controls: each character's animation has just
// written its 44 node-state bytes (a pattern that keeps the move state active and the other bytes
// changing from frame to frame), then the action control runs its whole update: the hit-point
// speed rate against a phantom row, the movement and player controls (recording dodge and jump
// controls), the common controls, the maxima, the category with its dispatch (every character
// asks for a step) and the vignette rule.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace PlayerActionCtrlBenchDetail {

using PlayerActionTestCharacter::PlayerCharacter;
using PlayerActionTestCharacter::RecordingDodge;
using PlayerActionTestCharacter::RecordingJump;

constexpr zk_int32 kPlayers = 50;

void FillNodeStates(PlayerCharacter& chr, zk_uint32 frame) {
    for (zk_int32 q = 0; q < ChrMotionStateRecord::kNodeStateCount; ++q)
        chr.motion.nodeStates[q] = static_cast<zk_uint8>(((frame + static_cast<zk_uint32>(q)) & 1) ? 3 : 1);
    chr.motion.nodeStates[kNodeSlotMove] = kNodeStateResolved | kNodeStateActive;
}

void PlayerActionFrameFiftyPlayers(benchmark::State& state) {
    RegisterTitleCharacterModule();
    zk_uint8 row[24] = {};
    row[PlayerActionCtrl::kPhantomLowAt] = 20;
    row[PlayerActionCtrl::kPhantomHighAt] = 60;
    row[PlayerActionCtrl::kPhantomFloorAt] = 40;
    std::vector<std::string> started;
    std::vector<std::unique_ptr<PlayerCharacter>> players;
    for (zk_int32 i = 0; i < kPlayers; ++i) {
        auto chr = std::make_unique<PlayerCharacter>(static_cast<zk_int8>(i == 0 ? 1 : 2), 3);
        PlayerActionCtrlTestAccess::SetDodgeCtrl(chr->action, chr->Make<RecordingDodge>(&started));
        PlayerActionCtrlTestAccess::SetJumpCtrl(chr->action, chr->Make<RecordingJump>(&started));
        chr->action.row = row;
        chr->status.movementKind = PlayerActionCtrl::kLocomotionDash;
        // Kept at 40 of 100 from the first frame on (the local player would refill otherwise).
        chr->action.ClearReloadOnFirstSync();
        chr->GetGaugeRecord()->hitPoints = 40;
        chr->manipulator.SetBit1(PlayerActionCtrl::kBitStep, true);
        players.push_back(std::move(chr));
    }
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    zk_uint32 frameNumber = 0;
    for (auto& chr : players) {
        FillNodeStates(*chr, frameNumber);
        chr->action.Update(frame);
    }
    bool worked = started.size() == static_cast<size_t>(kPlayers);
    for (auto& chr : players) {
        worked = worked && chr->status.actionKind == PlayerActionCtrl::kCategoryStep &&
                 chr->status.GetSpeedFactor(ChrStatusRecord::kSpeedFactorHitPoints) < 0.9f;
    }
    ZKBench::Require(worked, "every player classifies a step, starts it and slows with its hit points");
    for (auto _ : state) {
        ++frameNumber;
        started.clear();
        for (auto& chr : players) {
            FillNodeStates(*chr, frameNumber);
            chr->action.Update(frame);
        }
        benchmark::DoNotOptimize(players[kPlayers - 1]->status.actionKind);
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    players.clear();
}
BENCHMARK(PlayerActionFrameFiftyPlayers);

}  // namespace PlayerActionCtrlBenchDetail
