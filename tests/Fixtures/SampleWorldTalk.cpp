#include "Fixtures/SampleWorldTalk.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Fixtures/OrvaneScriptWriter.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Fixtures/WideText.h"

namespace ZKTest {

namespace SampleWorldTalkDetail {
// The talk row's fields.
constexpr zk_uint32 kTalkRowSize = 20;
constexpr zk_uint32 kMessageAt = 0;
constexpr zk_uint32 kVoiceAt = 4;
constexpr zk_uint32 kDisplayTimeAt = 16;
// The task row: the talk script's map 0 (at 0), the generator (4), source 1 (the talk script, 10),
// restart kind 3 (waits for a restart, 11), kind 2 (a character's task, 12).
constexpr zk_uint32 kTaskRowSize = 16;
constexpr zk_uint32 kTaskTargetAt = 4;
constexpr zk_uint32 kTaskSourceAt = 10;
constexpr zk_uint32 kTaskRestartKindAt = 11;
constexpr zk_uint32 kTaskKindAt = 12;
constexpr zk_uint8 kTalkScriptSource = 1;
constexpr zk_uint8 kWaitsForRestart = 3;
constexpr zk_uint8 kCharacterTaskKind = 2;
// The script's commands and query: the flag condition (group, flag id, whether set) and the query
// whether a group holds, setting a flag, and starting a talk (talk id, reference distance, maximum
// distance).
constexpr zk_int32 kFlagCondition = 140301;
constexpr zk_int32 kFlagGroup = 0;
constexpr zk_int32 kGroupQuery = 140001;
constexpr zk_int32 kSetFlagCommand = 130101;
constexpr zk_int32 kStartTalkCommand = 132001;
}  // namespace SampleWorldTalkDetail

Bytes SampleTalkTable() {
    using namespace SampleWorldTalkDetail;
    return WriteChrParamTable({ChrParamRow(kSampleTalkId, kTalkRowSize)
                                   .I32(kMessageAt, kSampleTalkMessageId)
                                   .I32(kVoiceAt, kSampleTalkVoiceId)
                                   .F32(kDisplayTimeAt, kSampleTalkDisplaySeconds)});
}

ChrParamRow SampleTalkTaskRow() {
    using namespace SampleWorldTalkDetail;
    return ChrParamRow(kSampleTalkTaskId, kTaskRowSize)
        .I32(kTaskTargetAt, kSampleEnemyGeneratorId)
        .U8(kTaskSourceAt, kTalkScriptSource)
        .U8(kTaskRestartKindAt, kWaitsForRestart)
        .U8(kTaskKindAt, kCharacterTaskKind);
}

Bytes SampleTalkScript(const std::string& mapName) {
    using namespace SampleWorldTalkDetail;
    OrvaneScriptWriter writer;
    writer.name = Widen("talk_" + mapName);
    // A task's machine starts in state 0 without entering it, so the map moves on at once to the
    // state whose entry sets up the flag's condition.
    const zk_int32 first = writer.AddMap(0, 3);
    OrvaneScriptCondition start;
    start.test = OrvaneByteCode().Int(1).End();
    start.target = first + 1;
    OrvaneScriptCondition unflagged;
    unflagged.test = OrvaneByteCode().Int(kGroupQuery).Int(kFlagGroup).Op(133).End();
    unflagged.target = first + 2;
    // A state without conditions ends its machine (and the talk with the script): the last state
    // waits on one that never holds.
    OrvaneScriptCondition never;
    never.test = OrvaneByteCode().Int(0).End();
    never.target = first + 2;
    writer.conditions = {start, unflagged, never};
    writer.states[first].conditions = {0};
    writer.states[first + 1].entryEvents = {ScriptCommand(
        kFlagCondition, {OrvaneByteCode().Int(kFlagGroup).End(),
                         OrvaneByteCode().Int(static_cast<zk_int32>(kSampleTalkFlag)).End(), OrvaneByteCode().Int(0).End()})};
    writer.states[first + 1].conditions = {1};
    // The last state idles: the talk lasts as long as the script that holds it.
    writer.states[first + 2].conditions = {2};
    writer.states[first + 2].entryEvents = {
        ScriptCommand(kSetFlagCommand,
                    {OrvaneByteCode().Int(static_cast<zk_int32>(kSampleTalkFlag)).End(), OrvaneByteCode().Int(1).End()}),
        ScriptCommand(kStartTalkCommand, {OrvaneByteCode().Int(kSampleTalkId).End(), OrvaneByteCode().Float(0.0f).End(),
                                        OrvaneByteCode().Float(kSampleTalkMaximumDistance).End()})};
    return writer.Build();
}

SoundBankWriter::FevEvent SampleTalkVoiceEvent(const std::string& mapName) {
    // "m10_02_00_00": the map's area and block numbers lead the voice's name.
    const int area = std::atoi(mapName.substr(1, 2).c_str());
    const int block = std::atoi(mapName.substr(4, 2).c_str());
    char name[32];
    std::snprintf(name, sizeof name, "v%02d%02d%08d", area, block, static_cast<int>(kSampleTalkVoiceId));
    SoundBankWriter::FevEvent voice;
    voice.name = name;
    voice.lengthMs = kSampleTalkVoiceMs;
    return voice;
}

}  // namespace ZKTest
