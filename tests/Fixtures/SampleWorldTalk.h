// The sample world's talk: the sample enemy says one voiced line as the play begins. The map's
// talk table holds the line (a message and a voice of the map's voice bank), the map's talk
// script holds the character script that says it once (its talk flag set, a continued play that
// loaded the flag says nothing), and the event script starts that script's task on the enemy.
// The enemy speaks because it is the one character the sample area holds: another speaker would
// add a character to every run's world.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/SoundBankWriter.h"

namespace ZKTest {

// The talk's row (its first and only line), the line's message and voice ids.
constexpr zk_int32 kSampleTalkId = 10000;
constexpr zk_int32 kSampleTalkMessageId = 10000;
constexpr zk_int32 kSampleTalkVoiceId = 10000;
// How long the line's message shows at least, and how long its voice plays.
constexpr zk_float32 kSampleTalkDisplaySeconds = 2.0f;
constexpr zk_int32 kSampleTalkVoiceMs = 100;
// The flag the talk script sets as it starts the talk (a flag of block 10, saved with the play).
constexpr zk_uint32 kSampleTalkFlag = 100101;
// The talk script's task: row 3 of the area's EventParam table, a character task on the enemy's
// generator that waits until the event script restarts it.
constexpr zk_int32 kSampleTalkTaskId = 3;
// The talk is cancelled when the player is farther than this from the enemy.
constexpr zk_float32 kSampleTalkMaximumDistance = 60.0f;

// The area's NpcTalkParam table: the one line, voiced, no line after it.
Bytes SampleTalkTable();
// The talk task's row of the area's EventParam table.
ChrParamRow SampleTalkTaskRow();
// The map's talk script ("talk_<map>"): map 0, while the talk flag is clear (its task's condition
// group 0), sets the flag and starts the talk on its character, then idles while it plays.
Bytes SampleTalkScript(const std::string& mapName);
// The line's voice event, named as the talk's map (m<aa>_<bb>_..) names its voices.
SoundBankWriter::FevEvent SampleTalkVoiceEvent(const std::string& mapName);

}  // namespace ZKTest
