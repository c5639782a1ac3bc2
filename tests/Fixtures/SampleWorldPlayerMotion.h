// The sample player's animation files: its own Morpheme binder, whose network carries the names
// the walk motion member binds (basic movement blending an idle that stands still with a run, so
// that its root motion follows the speed the member sets, and turning as the member's banking
// says), and the animation binder it lends itself.
#pragma once

#include <cstdint>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Fixtures/MorphemeWriter.h"

namespace ZKTest {

// The speed the running clip moves at: the locomotion follows the walk member's speed up to it,
// which covers the sample move row's fastest (dash) speed.
constexpr float kSamplePlayerFullSpeed = 6.0f;
// The fastest turn of the turning clips (degrees a second), the walk member's banking range: the
// root turns at the rate the banking hands on. Faster turns reach the network only as the banking
// speed, which this network does not play, so they turn at a turn a second.
constexpr float kSamplePlayerFullTurn = 360.0f;
// The network definition's id in the binder's bundle.
constexpr uint32_t kSamplePlayerNetworkId = 0x00c00001u;

// The walk member's control parameters and its basic-move, idle and move states, "FB_Speed"
// weighting the move and "Banking" turning it.
ChrLocomotionNetworkNames SamplePlayerLocomotionNames();
// "c\c0001.nmb" (the network and its animation file names), the standing clip "a\anim_0.nsa",
// the running one "a\anim_1.nsa", the turning ones "a\anim_2.nsa" to "a\anim_5.nsa", the punch
// "a\anim_6.nsa" (SampleWorldAttack.h) and the ladder's idle and climb "a\anim_7.nsa" and
// "a\anim_8.nsa", the exit at the ladder's top "a\anim_9.nsa", the guard "a\anim_10.nsa", the
// kindling "a\anim_11.nsa" and the sitting at a bonfire "a\anim_12.nsa".
MorphemeBytes SamplePlayerMorphemeBinder();
// The binder the player lends its own container: the running clip.
MorphemeBytes SamplePlayerAnimBinder();

// ---- The ladder

// How fast the climbing clip rises (m/s): the sample move row's ladder speed.
constexpr float kSamplePlayerClimbSpeed = 1.0f;
// Adds what the ladder motion member binds and requests to the network: its control parameters,
// its requests, and the ladder state "StateMachine_Main|SM_Ladder" that "LadderStart" enters from
// any state, a blend weighted by "ControlParameters|LadderMove" of the ladder idle, which stands
// still, and a climb whose root rises at the climbing speed; "LadderDownEnd" goes back to the
// network's first state. "LadderUpEnd" fades from the ladder state into the exit at the top,
// "StateMachine_Main|SM_LadderUpEnd", over the exit's whole clip (so the ladder state, and the
// ladder control's hold, last until the character stands above the top); the exit rises and moves
// forward onto what lies behind the top, and at its end gives the network's first state back. The
// clips are the next three animation indices after the network's own.
void AddSamplePlayerLadderStates(MorphemeNetworkSpec* network);
// The exit's length (s), and how far it takes the character up and forward from the top rung's
// hold: from the feet's height there (four rungs below the top) to the ladder's top, and far
// enough past the rungs that the body clears the edge behind them. The exit ends with the feet at
// the top (a hundredth of a metre above it at 60 frames a second), not above it: a body let go
// above a floor stops falling once the floor is within its support distance, and hovers there
// without touching it.
constexpr float kSamplePlayerLadderExitTime = 0.5f;
constexpr float kSamplePlayerLadderExitRise = 1.35f;
constexpr float kSamplePlayerLadderExitForward = 2.0f;
// The ladder states' clips: the idle (still), the climb (rising) and the exit at the top (once).
MorphemeClipSpec SamplePlayerLadderIdleClip();
MorphemeClipSpec SamplePlayerLadderClimbClip();
MorphemeClipSpec SamplePlayerLadderExitClip();

// ---- The guard

// Adds the guard state "StateMachine_Main|SM_Guard" that the guard motion's "Guard" request enters
// from the network's first state: a blend that keeps the basic movement in the network (so that
// the attack hub may go on guarding) at no weight, under a guard clip that stands still and holds
// the guard track's start-window event over its whole length, so that the guard-start word stays
// raised while the guard plays. Every further request restarts the state (it goes over to a twin
// of itself that plays the same blend, so the window stays open in between); the first update
// without a request gives the first state back. The clip is the next animation index.
void AddSamplePlayerGuardState(MorphemeNetworkSpec* network);
// The guard clip's length (s): longer than any frame step.
constexpr float kSamplePlayerGuardSeconds = 1.0f;
MorphemeClipSpec SamplePlayerGuardClip();

// ---- The bonfire

// The kindling clip's length (s) and its TimeAct entry in the player's "pl" TimeAct file, which
// holds the gimmick track's signal (the moment the kindle action lights the bonfire).
constexpr float kSamplePlayerKindleSeconds = 1.5f;
constexpr float kSamplePlayerKindleSignalTime = 0.5f;
constexpr uint32_t kSampleKindleTimeActId = 3001;
// Adds the event action state "StateMachine_Main|BT_EventAction|SM_EventAction", which the
// event-action member's "EventAction" request enters from the first state and which plays the
// kindling clip once before it gives the first state back, and the sitting state
// "StateMachine_Main|BT_Bonfire", entered from the first state while "ControlParameters|IsBonfire"
// is 0.5 or more and left when it falls below: a blend that keeps the basic movement in the
// network at no weight under a still sitting clip. The clips are the next two animation indices.
void AddSamplePlayerBonfireStates(MorphemeNetworkSpec* network);
MorphemeClipSpec SamplePlayerKindleClip();
MorphemeClipSpec SamplePlayerSitClip();

}  // namespace ZKTest
