// The sample world's cut scene: one short cut that the door's event plays as the door opens. The
// player is its one character, so nothing is waited for, and the scene has no DemoParam row, so
// it plays at the plain view scale. Header and source of their own so the sample folder's other
// slices stay apart.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// The scene number: area 10, block 2, scene 10 of the block.
constexpr zk_int32 kSampleCutSceneNumber = 100210;
// The cut's length in frames at 30 frames a second; short, as the world waits while it plays.
constexpr zk_int32 kSampleCutSceneFrames = 2;

// The scene binder's game path and its bytes: the one-cut timeline and the player's clip.
std::string SampleCutScenePath();
Bytes SampleCutSceneBinder();

}  // namespace ZKTest
