#include "Fixtures/SampleWorldEvent.h"

#include <vector>

#include "Fixtures/EventPointTableWriter.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Fixtures/SampleWorldCutScene.h"
#include "Fixtures/SampleWorldItemDraw.h"
#include "Fixtures/SampleWorldTalk.h"
#include "Fixtures/WideText.h"
#include "Title/Source/App/RunReportSamplers.h"

namespace ZKTest {

// The run report follows the flag the door's event sets.
static_assert(RunReportSamplers::kReportedEventFlags[0] == kSampleDoorEventFlag);

namespace SampleWorldEventDetail {
// Instance kind 2 is a door; its door row is row 0 (the gimmick id at byte 0 stays 0).
constexpr zk_uint32 kInstanceKindAt = 24;
constexpr zk_uint8 kDoorKind = 2;
constexpr zk_uint32 kInstanceRowSize = 64;
// The door prefab's record ids.
constexpr zk_uint32 kClosedRecord = 1;
constexpr zk_uint32 kOpenRecord = 2;
// The judge event, the accessor of its signal (a float at 0), float equality and the judge's
// answer (the record whose state comes next).
constexpr zk_uint32 kJudgeEvent = 3004;
constexpr zk_uint32 kSignalAccessor = 2205;
constexpr zk_uint32 kFloatEqual = 9;
constexpr zk_uint32 kJudgeAnswer = 5001;
// The event script's query and commands.
constexpr zk_int32 kSetFlagCommand = 130101;
constexpr zk_int32 kSignalObjectCommand = 131636;
constexpr zk_int32 kPlayerInPointQuery = 131101;
// The item-lot command and its way of giving: 1, as a reward in the item-get window.
constexpr zk_int32 kGiveItemLotCommand = 131402;
constexpr zk_int32 kGiveAsReward = 1;
// Restarting a task of the area by its id.
constexpr zk_int32 kRestartTaskCommand = 130003;
// The flag condition (group, flag id, whether set), its group and the query that asks whether a
// group holds. A task with conditions runs its script only while one of its groups holds, so the
// door's second task, which waits on the flag, is a task of its own.
constexpr zk_int32 kFlagCondition = 140301;
constexpr zk_int32 kFlagGroup = 0;
constexpr zk_int32 kGroupQuery = 140001;
// The script's maps: the region's and the flag's, and the region point task's.
constexpr zk_int32 kRegionMap = 0;
constexpr zk_int32 kFlagMap = 1;
constexpr zk_int32 kPointMap = 2;
// The task row's target (the event point of a point task) and kind (3: an event point's task).
constexpr zk_uint32 kTaskTargetAt = 4;
constexpr zk_uint32 kTaskKindAt = 12;
constexpr zk_uint8 kPointTaskKind = 3;
// The region's point type: an event trigger, which marks the region conditions met while the
// local player stands in it.
constexpr zk_uint8 kEventTriggerType = 3;
// The task row: 14 bytes read (at 0 the script start, the map it runs; source 0: the event
// script; no owner).
constexpr zk_uint32 kTaskRowSize = 16;
// The door's own task (a map object's, kind 1, on the door's event id) runs map 3: in a play that
// starts with the flag clear, once the flag is set it turns the event camera to the door (its
// own position, camera parameter 0, not following) and plays the cut scene, and lets the camera
// go a step later, so the player's turning (which follows the camera) is held for as short a time
// as can be. Its condition groups 1 and 2 are its own task's.
constexpr zk_int32 kDoorMap = 3;
constexpr zk_uint8 kObjectTaskKind = 1;
constexpr zk_int32 kDoorClearGroup = 1;
constexpr zk_int32 kDoorSetGroup = 2;
constexpr zk_int32 kFocusOnTargetCommand = 130921;
constexpr zk_int32 kReleaseFocusCommand = 130922;
constexpr zk_int32 kRequestCutSceneCommand = 130801;
constexpr zk_int32 kStateTimePastQuery = 131201;
// An event-location row of type 1 is an intrusion point; the intrusion and play-area rows keep the
// sizes their zero rows have always had.
constexpr zk_uint8 kIntrudePointType = 1;
constexpr zk_uint32 kIntrudeRowSize = 64;
constexpr zk_uint32 kPlayAreaRowSize = 16;
// The pit's map and its task, and the command that makes the player's fall deadly (its one
// argument 0: the local player).
constexpr zk_int32 kPitMap = 5;
constexpr zk_uint32 kPitTaskId = 5;
constexpr zk_int32 kFallKillCommand = 132331;
}  // namespace SampleWorldEventDetail

MsbPartSpec SampleDoorPart(zk_int16 index, zk_int16 model) {
    MsbPartSpec door = MsbPart(std::u16string(kSampleDoorModel) + u"_0000", 1, index, model);
    door.typeData = MsbObjectData(kSampleDoorInstanceId, 0);
    return door;
}

MsbModelSpec SampleDoorModel(zk_int16 index) {
    return MsbModel(kSampleDoorModel, 1, index);
}

ChrParamRow SampleDoorInstanceRow() {
    using namespace SampleWorldEventDetail;
    ChrParamRow row(kSampleDoorInstanceId, kInstanceRowSize);
    row.U8(kInstanceKindAt, kDoorKind);
    return row;
}

Bytes SampleDoorPrefab() {
    using namespace SampleWorldEventDetail;
    PfbbProgram judge;
    const std::vector<PfbbOperation> opened = {
        {2, kSignalAccessor},
        {0, PfbbFloatBits(static_cast<zk_float32>(kSampleDoorOpenState))},
        {1, kFloatEqual}};
    judge.events = {
        {kJudgeEvent, {PfbbConditionNode(opened, {PfbbActionNode(kJudgeAnswer, PfbbWords({kOpenRecord}))})}}};
    PfbbPrefab prefab;
    prefab.records = {PfbbStateRecord(kClosedRecord, u"closed", kSampleDoorClosedState, &judge),
                      PfbbStateRecord(kOpenRecord, u"open", kSampleDoorOpenState)};
    return WritePfbb(prefab).bytes;
}

Bytes SampleEventLocationTable() {
    EventPointRowSpec region;
    region.id = static_cast<zk_uint32>(kSampleEventRegionId);
    region.type = SampleWorldEventDetail::kEventTriggerType;
    region.shape = 3;  // a box
    for (int i = 0; i < 3; ++i) {
        region.position[i] = kSampleEventRegionPosition[i];
        region.size[i] = kSampleEventRegionSize[i];
    }
    EventPointRowSpec speaker;
    speaker.id = static_cast<zk_uint32>(kSampleSpeakerPointId);
    for (int i = 0; i < 3; ++i) speaker.position[i] = kSampleSpeakerPointPosition[i];
    speaker.rotation[1] = kSampleSpeakerPointYaw;
    EventPointRowSpec intrusion;
    intrusion.id = static_cast<zk_uint32>(kSampleIntrudePointId);
    intrusion.type = SampleWorldEventDetail::kIntrudePointType;
    for (int i = 0; i < 3; ++i) intrusion.position[i] = kSampleIntrudePointPosition[i];
    EventPointRowSpec message;
    message.id = static_cast<zk_uint32>(kSampleBloodMessagePointId);
    message.type = kSampleBloodMessageKind;
    message.group = kSampleBloodMessageGroup;
    message.parameter = kSampleBloodMessageId;
    for (int i = 0; i < 3; ++i) message.position[i] = kSampleBloodMessagePosition[i];
    EventPointRowSpec pit;
    pit.id = static_cast<zk_uint32>(kSamplePitRegionId);
    pit.type = SampleWorldEventDetail::kEventTriggerType;
    pit.shape = 3;  // a box
    for (int i = 0; i < 3; ++i) {
        pit.position[i] = kSamplePitRegionPosition[i];
        pit.size[i] = kSamplePitRegionSize[i];
    }
    return WriteEventPointTable({region, speaker, intrusion, message, pit});
}

Bytes SampleIntrudePointTable() {
    return WriteChrParamTable({ChrParamRow(0, SampleWorldEventDetail::kIntrudeRowSize),
                               ChrParamRow(static_cast<zk_uint32>(kSampleIntrudePointId),
                                           SampleWorldEventDetail::kIntrudeRowSize)
                                   .I32(0, kSampleAppearanceSetId)});
}

Bytes SamplePlayAreaTable() {
    return WriteChrParamTable({ChrParamRow(0, SampleWorldEventDetail::kPlayAreaRowSize),
                               ChrParamRow(static_cast<zk_uint32>(kSampleAppearanceSetId),
                                           SampleWorldEventDetail::kPlayAreaRowSize)
                                   .F32(0, kSampleAppearanceRadii[0])
                                   .F32(4, kSampleAppearanceRadii[1])});
}

Bytes SampleEventTaskTable() {
    using namespace SampleWorldEventDetail;
    return WriteChrParamTable({ChrParamRow(0, kTaskRowSize).I32(0, kRegionMap),
                               ChrParamRow(1, kTaskRowSize).I32(0, kFlagMap),
                               ChrParamRow(2, kTaskRowSize)
                                   .I32(0, kPointMap)
                                   .I32(kTaskTargetAt, kSampleEventRegionId)
                                   .U8(kTaskKindAt, kPointTaskKind),
                               ChrParamRow(4, kTaskRowSize)
                                   .I32(0, kDoorMap)
                                   .I32(kTaskTargetAt, kSampleDoorInstanceId)
                                   .U8(kTaskKindAt, kObjectTaskKind),
                               SampleTalkTaskRow(), ChrParamRow(kPitTaskId, kTaskRowSize).I32(0, kPitMap)});
}

Bytes SampleEventScript(const std::string& mapName) {
    using namespace SampleWorldEventDetail;
    OrvaneScriptWriter writer;
    writer.name = Widen("event_" + mapName);
    // The region's map draws its item lot only in a play that has not set the flag yet: its task
    // holds the condition that the flag is clear, so once the flag is set (or loaded set from a
    // save) the map runs no more.
    const zk_int32 first = writer.AddMap(kRegionMap, 4);
    OrvaneScriptCondition inside;
    inside.test = OrvaneByteCode().Int(kPlayerInPointQuery).Int(kSampleEventRegionId).Op(133).End();
    inside.target = first + 3;
    OrvaneScriptCondition regionStart;
    regionStart.test = OrvaneByteCode().Int(1).End();
    regionStart.target = first + 1;
    OrvaneScriptCondition unflagged;
    unflagged.test = OrvaneByteCode().Int(kGroupQuery).Int(kFlagGroup).Op(133).End();
    unflagged.target = first + 2;
    // A task's machine starts in state 0 without entering it (its entry events never run), so the
    // flag's map moves on to a waiting state whose entry sets up the condition.
    const zk_int32 flagStart = writer.AddMap(kFlagMap, 3);
    OrvaneScriptCondition start;
    start.test = OrvaneByteCode().Int(1).End();
    start.target = flagStart + 1;
    OrvaneScriptCondition flagged;
    flagged.test = OrvaneByteCode().Int(kGroupQuery).Int(kFlagGroup).Op(133).End();
    flagged.target = flagStart + 2;
    // The region's own task starts once the player has stepped in (its region condition met) and
    // then idles in its one state.
    writer.AddMap(kPointMap, 1);
    const zk_int32 door = writer.AddMap(kDoorMap, 5);
    OrvaneScriptCondition doorStart;
    doorStart.test = OrvaneByteCode().Int(1).End();
    doorStart.target = door + 1;
    OrvaneScriptCondition doorClear;
    doorClear.test = OrvaneByteCode().Int(kGroupQuery).Int(kDoorClearGroup).Op(133).End();
    doorClear.target = door + 2;
    OrvaneScriptCondition doorOpened;
    doorOpened.test = OrvaneByteCode().Int(kGroupQuery).Int(kDoorSetGroup).Op(133).End();
    doorOpened.target = door + 3;
    OrvaneScriptCondition doorShown;
    doorShown.test = OrvaneByteCode().Int(kStateTimePastQuery).Int(1).Op(133).End();
    doorShown.target = door + 4;
    const zk_int32 pit = writer.AddMap(kPitMap, 2);
    OrvaneScriptCondition inPit;
    inPit.test = OrvaneByteCode().Int(kPlayerInPointQuery).Int(kSamplePitRegionId).Op(133).End();
    inPit.target = pit + 1;
    writer.conditions = {inside, start, flagged, regionStart, unflagged, doorStart, doorClear, doorOpened, doorShown,
                         inPit};
    writer.states[pit].conditions = {9};
    // One fall-kill a play: the state stays, and the reload after the death starts the map anew.
    writer.states[pit + 1].entryEvents = {ScriptCommandOfInts(kFallKillCommand, {0})};
    writer.states[first].conditions = {3};
    writer.states[first + 1].entryEvents = {
        ScriptCommandOfInts(kFlagCondition, {kFlagGroup, static_cast<zk_int32>(kSampleDoorEventFlag), 0})};
    writer.states[first + 1].conditions = {4};
    writer.states[first + 2].conditions = {0};
    writer.states[first + 3].entryEvents = {
        ScriptCommandOfInts(kSetFlagCommand, {static_cast<zk_int32>(kSampleDoorEventFlag), 1}),
        ScriptCommandOfInts(kSignalObjectCommand, {kSampleDoorInstanceId, kSampleDoorOpenState}),
        ScriptCommandOfInts(kGiveItemLotCommand, {kSampleItemLotId, kGiveAsReward})};
    writer.states[flagStart].conditions = {1};
    // Every play starts the talk script's task on the enemy; the talk script itself says its
    // line only once.
    writer.states[flagStart + 1].entryEvents = {
        ScriptCommandOfInts(kFlagCondition, {kFlagGroup, static_cast<zk_int32>(kSampleDoorEventFlag), 1}),
        ScriptCommandOfInts(kRestartTaskCommand, {kSampleTalkTaskId})};
    writer.states[flagStart + 1].conditions = {2};
    // A play that starts with the flag set (a continued one) finds the door as it was left: open.
    writer.states[flagStart + 2].entryEvents = {
        ScriptCommandOfInts(kSignalObjectCommand, {kSampleDoorInstanceId, kSampleDoorOpenState})};
    writer.states[door].conditions = {5};
    writer.states[door + 1].entryEvents = {
        ScriptCommandOfInts(kFlagCondition, {kDoorClearGroup, static_cast<zk_int32>(kSampleDoorEventFlag), 0})};
    writer.states[door + 1].conditions = {6};
    writer.states[door + 2].entryEvents = {
        ScriptCommandOfInts(kFlagCondition, {kDoorSetGroup, static_cast<zk_int32>(kSampleDoorEventFlag), 1})};
    writer.states[door + 2].conditions = {7};
    // No fade to black first (the scene is short); the screen fades back in at its end.
    writer.states[door + 3].entryEvents = {ScriptCommandOfInts(kFocusOnTargetCommand, {-1, 0, 0}),
                                           ScriptCommandOfInts(kRequestCutSceneCommand, {kSampleCutSceneNumber, 1, 0})};
    writer.states[door + 3].conditions = {8};
    writer.states[door + 4].entryEvents = {ScriptCommandOfInts(kReleaseFocusCommand, {})};
    return writer.Build();
}

}  // namespace ZKTest
