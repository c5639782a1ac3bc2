// Event tasks: the build from the task table, the state operations and the frame's ticks, the run
// sequence, the filters of a blocked or cut-scene frame, and the condition packets of an area.
#include <memory>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Script/EventTaskObjCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"

namespace EventTaskManagerTest {

// The map key given to the areas built here directly. Each task must hand it back through
// GetMapId, and the manager's pending area is added and removed under it.
constexpr zk_int32 kMap = 0x0A020000;

// One row of a task table in the order the tests brace it: id, restart kind, kind, flags, then
// optionally the byte size and the linked bonfire. {11, 0, 0, 0, 13} is therefore a row of only 13
// bytes, and its fields are not written.
struct Row {
    zk_uint32 id;
    zk_uint8 restartKind;
    zk_uint8 kind;
    zk_uint8 flags;
    zk_size_t size = EventTaskAreaCtrl::kRowSize;
    zk_uint16 linkedId = 0;
};

// Writes the rows as a parameter table image. Bytes without a field in Row stay zero, so a test
// sees only the values it names.
ZKTest::Bytes TaskTable(const std::vector<Row>& rows) {
    ZKTest::ParamTableDescription description;
    for (const Row& r : rows) {
        ZKTest::ParamTableRow row;
        row.id = r.id;
        row.data.assign(r.size, 0);
        // A row shorter than a full one stays all zero: the offsets written below could lie past
        // its end.
        if (r.size >= EventTaskAreaCtrl::kRowSize) {
            row.data[0] = 7;  // script start
            // The target id is taken from the row id's low byte, so row 30 targets 30. An id above
            // 255 is cut here (256 gives 0), while the table's own row id keeps its full value.
            row.data[4] = static_cast<zk_uint8>(r.id);
            // The linked id goes in low byte first: 900 is 0x0384, stored as 0x84 then 0x03.
            row.data[EventTaskAreaCtrl::kRowLinkedId] = static_cast<zk_uint8>(r.linkedId);
            row.data[EventTaskAreaCtrl::kRowLinkedId + 1] = static_cast<zk_uint8>(r.linkedId >> 8);
            row.data[EventTaskAreaCtrl::kRowRestartKind] = r.restartKind;
            row.data[EventTaskAreaCtrl::kRowKind] = r.kind;
            row.data[EventTaskAreaCtrl::kRowFlags] = r.flags;
        }
        description.rows.push_back(row);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

// Makes an area over the image without building it, so that a test can set the map index first or
// watch Build fail. The table is made from a pointer into the image, and the callers keep those
// bytes alive while they use the area.
std::unique_ptr<EventTaskAreaCtrl> Area(const ZKTest::Bytes& image) {
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    return std::make_unique<EventTaskAreaCtrl>(ZKKR::GetDefaultHeap(), kMap, resources);
}

// A task whose script is a bare controller (no machine: it never reports running).
class BareScriptTask : public EventTaskCtrl {
public:
    using EventTaskCtrl::EventTaskCtrl;
    // Counts every attempt, refused or not, so created == 0 proves that a tick did not even try to
    // start. With refuse set it returns null, which the task has to take as a failed start.
    EventOrvaneCtrl* CreateScript() override {
        ++created;
        return refuse ? nullptr : new EventOrvaneCtrl(ZKKR::GetDefaultHeap());
    }
    zk_int32 created = 0;
    bool refuse = false;
};

// The rows are id, restart kind, kind, flags. Row 30 carries the synchronise bit like row 10, but
// its kind 2 is the character kind, which overrules the bit.
TEST(EventTaskArea, OneReadyTaskPerRowFoundByIdAndBadTablesFailTheBuild) {
    const ZKTest::Bytes image = TaskTable({{10, 0, 0, 1}, {20, 3, 1, 0}, {30, 0, 2, 1}});
    auto area = Area(image);
    // The index is set before Build, and each of the three tasks must report it afterwards.
    area->SetMapIndex(4);
    ASSERT_TRUE(area->Build());
    ASSERT_EQ(area->GetTaskCount(), 3);
    for (zk_int32 i = 0; i < 3; ++i) {
        EventTaskCtrl* task = area->GetTask(i);
        EXPECT_EQ(task->GetState(), EventTaskCtrl::kStateReady);
        EXPECT_EQ(task->GetIndex(), i);
        EXPECT_EQ(task->GetMapId(), kMap);
        EXPECT_EQ(task->GetMapIndex(), 4);
    }
    EXPECT_EQ(area->FindTask(20), area->GetTask(1));
    // 25 lies between two existing ids, so the lookup has to match exactly and not settle for a
    // neighbour.
    EXPECT_EQ(area->FindTask(25), nullptr);
    EXPECT_EQ(area->GetTask(1)->GetDefinition().restartKind, 3);
    EXPECT_EQ(area->GetTask(1)->GetDefinition().scriptStart, 7);
    EXPECT_EQ(area->GetTask(2)->GetDefinition().targetId, 30);
    // Row flag bit 0 synchronises, except for character and point tasks.
    EXPECT_TRUE(area->GetTask(0)->IsSynchronised());
    EXPECT_FALSE(area->GetTask(2)->IsSynchronised());

    // Three ways to fail: no rows at all, a second row of 13 bytes, and a kind of 4, one past the
    // highest kind these tests build (3, the point task).
    const ZKTest::Bytes empty = TaskTable({});
    const ZKTest::Bytes shortRow = TaskTable({{10, 0, 0, 0}, {11, 0, 0, 0, 13}});
    const ZKTest::Bytes badKind = TaskTable({{10, 0, 4, 0}});
    for (const ZKTest::Bytes* bad : {&empty, &shortRow, &badKind}) {
        auto failed = Area(*bad);
        EXPECT_FALSE(failed->Build());
        // The short table's first row is good, yet the count must be 0: a failed build leaves no
        // partly filled area behind.
        EXPECT_EQ(failed->GetTaskCount(), 0);
    }
    // An image of no bytes fails the build in the same way as a bad table.
    EXPECT_FALSE(Area(ZKTest::Bytes())->Build());
}

TEST(EventTaskArea, TasksPastTheIndexAPacketCanNameAreNotSynchronised) {
    std::vector<Row> rows;
    // 258 rows give the indices 0 to 257. A condition packet names its task in one byte, so 255 is
    // the last index that can be reached, and the tasks at 256 and 257 lose the synchronisation
    // their flag asks for.
    for (zk_uint32 id = 1; id <= 258; ++id) rows.push_back({id, 0, 0, EventTaskCtrl::kFlagSynchronised});
    const ZKTest::Bytes image = TaskTable(rows);
    auto area = Area(image);
    ASSERT_TRUE(area->Build());
    EXPECT_TRUE(area->GetTask(255)->IsSynchronised());
    EXPECT_FALSE(area->GetTask(256)->IsSynchronised());
    EXPECT_FALSE(area->GetTask(257)->IsSynchronised());
}

// Flag 2 lets a task tick in a blocked frame and flag 4 in a cut-scene frame. When both hold, a
// task needs both bits: of the flags 0, 2, 4 and 6 only 6 ticks then.
TEST(EventTaskArea, AFrameTicksOnlyTheTasksItsBlockingLets) {
    // Tasks in state 5 show whether they ticked: 5 becomes 1.
    const ZKTest::Bytes image = TaskTable({{1, 0, 0, 0}, {2, 0, 0, 2}, {3, 0, 0, 4}, {4, 0, 0, 6}});
    auto area = Area(image);
    ASSERT_TRUE(area->Build());
    struct Case {
        bool blocked, cut;
        // Indexed like the table's rows, one expectation for each task.
        bool ticked[4];
    };
    const Case cases[] = {{false, false, {true, true, true, true}},
                          {true, false, {false, true, false, true}},
                          {false, true, {false, false, true, true}},
                          {true, true, {false, false, false, true}}};
    for (const Case& c : cases) {
        // Every case puts all four tasks back first. A task stopped in an earlier case would
        // otherwise look as if it had ticked in this one.
        for (zk_int32 i = 0; i < 4; ++i) area->GetTask(i)->SetState(EventTaskCtrl::kStateStopRequested);
        EventTaskAreaCtrl::Blocking blocking;
        blocking.blocked = c.blocked;
        blocking.cutScene = c.cut;
        area->Update(0.1f, blocking);
        for (zk_int32 i = 0; i < 4; ++i)
            EXPECT_EQ(area->GetTask(i)->GetState(), c.ticked[i] ? EventTaskCtrl::kStateStopped : EventTaskCtrl::kStateStopRequested)
                << c.blocked << c.cut << i;
    }
}

// A used bonfire acts by restart kind: the stopped task of kind 1 becomes ready again, a task of
// kind 4 restarts only if it is linked to that bonfire, and kind 0 is left alone.
TEST(EventTaskArea, AKindlingRestartsTheLinkedTasksAndTicksOnlyThemWhileOneRuns) {
    const zk_size_t size = EventTaskAreaCtrl::kRowSize;
    // Restart kinds 0, 1, 4 linked to bonfire 900 and 4 linked to another bonfire.
    const ZKTest::Bytes image = TaskTable({{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 4, 0, 0, size, 900}, {4, 4, 0, 0, size, 901}});
    auto area = Area(image);
    ASSERT_TRUE(area->Build());
    EventTaskCtrl* plain = area->GetTask(0);
    EventTaskCtrl* resets = area->GetTask(1);
    EventTaskCtrl* linked = area->GetTask(2);
    EventTaskCtrl* other = area->GetTask(3);
    // The plain task waits in the stop-requested state as a probe: its first tick turns it to
    // stopped, so its state tells whether a frame reached it.
    plain->SetState(EventTaskCtrl::kStateStopRequested);
    resets->SetState(EventTaskCtrl::kStateStopped);
    // The linked task runs from an earlier kindling (its linked id's upper bytes hold its source
    // and restart kind).
    linked->SetState(EventTaskCtrl::kStateRunning);
    other->SetState(EventTaskCtrl::kStateRunning);
    area->OnBonfireUsed(900);
    EXPECT_TRUE(area->IsKindlingReset());
    EXPECT_EQ(resets->GetState(), EventTaskCtrl::kStateReady);
    EXPECT_EQ(linked->GetState(), EventTaskCtrl::kStateRestartRequested);
    // Linked to 901, so the use of bonfire 900 passes it by. It keeps running and so holds the
    // kindling reset open below.
    EXPECT_EQ(other->GetState(), EventTaskCtrl::kStateRunning);
    // While a restart-kind-4 task runs only they tick (a running one without script stays).
    area->Update(0.1f, EventTaskAreaCtrl::Blocking());
    EXPECT_EQ(plain->GetState(), EventTaskCtrl::kStateStopRequested);
    EXPECT_EQ(linked->GetState(), EventTaskCtrl::kStateUnusable) << "no script resource";
    // The linked task has dropped out as unusable, but the other task of kind 4 still runs, and
    // one is enough to keep the reset going.
    EXPECT_TRUE(area->IsKindlingReset());
    // With the last running task of kind 4 stopped, the next update ends the reset. The plain task
    // is checked only after one more update, when ordinary ticking is back for certain.
    other->SetState(EventTaskCtrl::kStateStopped);
    area->Update(0.1f, EventTaskAreaCtrl::Blocking());
    EXPECT_FALSE(area->IsKindlingReset());
    area->Update(0.1f, EventTaskAreaCtrl::Blocking());
    EXPECT_EQ(plain->GetState(), EventTaskCtrl::kStateStopped);
}

TEST(EventTaskArea, ConditionPacketsForATaskBeyondTheRowsChangeNothing) {
    const ZKTest::Bytes image = TaskTable({{1, 0, 0, 1}, {2, 0, 0, 1}});
    auto area = Area(image);
    ASSERT_TRUE(area->Build());
    // The first byte is the task index. 2 is one past the last of the two tasks, so the packet
    // names nobody, whichever of the three packet kinds carries it.
    zk_uint8 payload[12] = {2, 5, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0x7F};
    for (zk_uint8 kind : {68, 69, 70}) area->OnConditionPacket(kind, payload, sizeof(payload));
    // The largest index a byte can hold must be turned down as well.
    payload[0] = 255;
    area->OnConditionPacket(70, payload, sizeof(payload));
    for (zk_int32 i = 0; i < 2; ++i) EXPECT_EQ(area->GetTask(i)->GetConditions()->GetRecords(), nullptr);
    payload[0] = 1;
    // The index is valid now, but 11 bytes are one short of the payload. The packet is dropped
    // whole and no record is made.
    area->OnConditionPacket(68, payload, 11);
    EXPECT_EQ(area->GetTask(1)->GetConditions()->GetRecords(), nullptr);
    // The same bytes at their full length are taken, which shows that the refusals above came from
    // the index and the length and not from the contents.
    area->OnConditionPacket(68, payload, sizeof(payload));
    ASSERT_NE(area->GetTask(1)->GetConditions()->GetRecords(), nullptr);
    EXPECT_EQ(area->GetTask(1)->GetConditions()->GetRecords()->kind, 1);
}

// Index 0 lacks the flag, index 1 has it but is a character task, and index 2 is an ordinary task
// with the flag. Only the last may end up with a record.
TEST(EventTaskArea, OnlySynchronisedTasksTakeTheirPeersResults) {
    const ZKTest::Bytes image = TaskTable({{1, 0, 0, 0}, {2, 0, 2, 1}, {3, 0, 0, 1}});
    auto area = Area(image);
    ASSERT_TRUE(area->Build());
    zk_uint8 payload[12] = {0, 5, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0x7F};
    // A task without the flag, and a character task (never synchronised), keep their own results.
    for (zk_uint8 index : {0, 1, 2}) {
        payload[0] = index;
        for (zk_uint8 kind : {68, 69, 70}) area->OnConditionPacket(kind, payload, sizeof(payload));
    }
    // The list is the second way in for a peer's results, and it has to apply the same filter:
    // task 0 is not synchronised, so its entry is ignored.
    std::vector<EventConditionHolder::Payload> list(1);
    list[0].taskIndex = 0;
    list[0].generation = 5;
    area->ApplyConditionList(list);
    EXPECT_EQ(area->GetTask(0)->GetConditions()->GetRecords(), nullptr);
    EXPECT_EQ(area->GetTask(1)->GetConditions()->GetRecords(), nullptr);
    EXPECT_NE(area->GetTask(2)->GetConditions()->GetRecords(), nullptr);
}

// A point task is found by its target id, here 5. Entering the point marks the task present and
// asks for a restart; leaving it takes the presence away.
TEST(EventTaskArea, PointTasksFollowTheirPointAndSynchronisedResultsTravelAsAList) {
    const ZKTest::Bytes image = TaskTable({{5, 0, 3, 0}, {6, 0, 0, 1}, {7, 0, 0, 0}});
    auto area = Area(image);
    ASSERT_TRUE(area->Build());
    EventTaskCtrl* point = area->GetTask(0);
    area->OnPointEntered(4);  // another point
    EXPECT_FALSE(point->IsPresent());
    area->OnPointEntered(5);
    EXPECT_TRUE(point->IsPresent());
    EXPECT_EQ(point->GetState(), EventTaskCtrl::kStateRestartRequested);
    area->OnPointLeft(5);
    EXPECT_FALSE(point->IsPresent());

    EventConditionHolder::Path path;
    path.bytes[0] = 3;
    // The values are told apart when they come back: 9 is the generation, 0x10 the mask and 0x22
    // the sender. The record's kind is read from the path's first byte, 3.
    area->GetTask(1)->GetConditions()->RecordResult(1, 9, path, 0x10, 0x22);
    area->GetTask(2)->GetConditions()->RecordResult(1, 9, path, 0x10, 0x22);  // not synchronised
    std::vector<EventConditionHolder::Payload> list;
    area->CollectSynchronised(list);
    // Both tasks hold the same result, but only the synchronised one at index 1 goes into the
    // list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].taskIndex, 1);
    EXPECT_EQ(list[0].generation, 9);
    EXPECT_EQ(list[0].mask, 0x10);

    // A second area from the same table plays the peer that joins later. Its tasks have the same
    // indices, which is what lets an entry's index find the right task there.
    auto joined = Area(image);
    ASSERT_TRUE(joined->Build());
    joined->ApplyConditionList(list);
    const EventConditionHolder::Record* record = joined->GetTask(1)->GetConditions()->GetRecords();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 3);
    EXPECT_EQ(record->path, path);
    // The sender stays the one who recorded the result, not the one who passed the list on.
    EXPECT_EQ(record->sender, 0x22);
}

// In the first word, bit 2 follows the first argument and bit 3 the second, while bit 1 is set by
// the call. From 0x4, (false, true) clears bit 2 and sets bits 1 and 3: 0xA. (true, false) then
// swaps bits 2 and 3: 0x6.
TEST(EventOrvaneCtrlRecords, EventRequestFlagsAndTheScaleRecord) {
    CharacterCtrl character(ZKKR::GetDefaultHeap(), 0, 1);
    character.flagWordRecord.words[0] = 0x4;
    EventOrvaneCtrl::SetEventRequestFlags(&character, false, true);
    EXPECT_EQ(character.flagWordRecord.words[0], 0xAu);
    EXPECT_EQ(character.flagWordRecord.words[1], 1u);
    EventOrvaneCtrl::SetEventRequestFlags(&character, true, false);
    EXPECT_EQ(character.flagWordRecord.words[0], 0x6u);
    // A null character is allowed, and the call simply has to return.
    EventOrvaneCtrl::SetEventRequestFlags(nullptr, true, true);
    // Filled with nines so that an element the function left unwritten would show. The result is
    // zero throughout except for the ones at index 2 and 3.
    zk_float32 record[7] = {9, 9, 9, 9, 9, 9, 9};
    EventOrvaneCtrl::MakeScaleRecord(record);
    const zk_float32 expected[7] = {0, 0, 1, 1, 0, 0, 0};
    for (zk_int32 i = 0; i < 7; ++i) EXPECT_EQ(record[i], expected[i]) << i;
}

// Each step is one tick, and the state before the tick decides what it does. Finishing takes two
// of them: one to notice that the script no longer runs, one to drop the script.
TEST(EventTask, TicksStartStepFinishAndRestartByState) {
    BareScriptTask task;
    task.SetState(EventTaskCtrl::kStateReady);
    task.Tick(0.1f);
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateRunning);
    EXPECT_EQ(task.GetSequence(), 0);
    ASSERT_NE(task.GetScript(), nullptr);
    // The machine does not run: the task finishes, shows 5 until the next tick, then 1.
    task.Tick(0.1f);
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateStopRequested);
    task.Tick(0.1f);
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateStopped);
    EXPECT_EQ(task.GetScript(), nullptr);
    task.Restart();
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateRestartRequested);
    task.Tick(0.1f);
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateRunning);
    // Every successful start moves the sequence on by one, so the restart gives 1 after the first
    // run's 0.
    EXPECT_EQ(task.GetSequence(), 1);
    // A start that makes no script leaves the task unusable until a restart.
    task.refuse = true;
    task.SetState(EventTaskCtrl::kStateRestartRequested);
    task.Tick(0.1f);
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateUnusable);
    // Restart does not lift the unusable state: the task is still unusable after the call.
    task.Restart();
    EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateUnusable);
}

// Tasks of restart kinds 3 and 4 do not start by themselves from ready. The tick leaves them there
// without calling CreateScript, and only an explicit Restart lets the next tick run them.
TEST(EventTask, RestartKindsThreeAndFourWaitAndOwnersMustBePresent) {
    for (zk_uint8 kind : {3, 4}) {
        EventTaskCtrl::Definition definition;
        definition.restartKind = kind;
        BareScriptTask task(definition);
        task.SetState(EventTaskCtrl::kStateReady);
        task.Tick(0.1f);
        EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateReady) << int(kind);
        EXPECT_EQ(task.created, 0);
        task.Restart();
        task.Tick(0.1f);
        EXPECT_EQ(task.GetState(), EventTaskCtrl::kStateRunning) << int(kind);
    }
    EventTaskCtrl::Definition character;
    // A character task is held back by presence instead. Its restart kind would let it start, but
    // it stays ready until its owner is marked present.
    character.kind = EventTaskCtrl::kKindCharacter;
    BareScriptTask absent(character);
    absent.SetState(EventTaskCtrl::kStateReady);
    absent.Tick(0.1f);
    EXPECT_EQ(absent.GetState(), EventTaskCtrl::kStateReady);
    absent.SetPresent(true);
    absent.Tick(0.1f);
    EXPECT_EQ(absent.GetState(), EventTaskCtrl::kStateRunning);
}

// 255 is left out of the sequence: after 254 comes 0.
TEST(EventTask, TheSequenceWrapsAfter254AndAdoptsANewerRecordedOne) {
    BareScriptTask task;
    task.SetSequence(254);
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(task.GetSequence(), 0);
    task.SetSequence(200);
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(task.GetSequence(), 201);
    // A peer's result ahead of the old sequence by less than 128 is taken over.
    EventConditionHolder::Path path;
    // The task is at 201 and the peer's result carries 240, which is 39 ahead and so under 128.
    // The start takes 240 itself instead of counting on to 202.
    task.GetConditions()->RecordResult(1, 240, path, 0, 0x10);
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(task.GetSequence(), 240);
}

// No update runs here, so the area is still pending when its map is removed. Removal has to clear
// the waiting list too, not only the built areas.
TEST(EventTaskManager, AnAreaWithoutATableIsDroppedAndAreasLeaveWithTheirMap) {
    EventTaskManager tasks;
    tasks.AddArea(kMap);
    EXPECT_EQ(tasks.GetPendingAreaCount(), 1);
    tasks.RemoveArea(kMap);
    EXPECT_EQ(tasks.GetPendingAreaCount(), 0);
    EXPECT_EQ(tasks.FindTask(kMap, 1), nullptr);
}

class TaskManagerTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    // The base fixture comes first because it makes the events that own the task manager, and the
    // game that takes the player.
    void SetUp() override {
        EventFlagsTest::SetUp();
        tasks = events->GetTaskManager();
        ASSERT_NE(tasks, nullptr);
        player = std::make_unique<PlayerCtrl>(ZKKR::GetDefaultHeap(), 7, 1);
        game->TakePlayer(player.get());
    }
    // Undone in reverse: the tasks go while the events still exist, and the game lets go of the
    // player before the player is destroyed, since it was given only a raw pointer.
    void TearDown() override {
        tasks->Clear();
        game->TakePlayer(nullptr);
        player.reset();
        EventFlagsTest::TearDown();
    }
    // Borrowed from the events, not owned by the fixture.
    EventTaskManager* tasks = nullptr;
    std::unique_ptr<PlayerCtrl> player;
};

// Restart kind 3 keeps both tasks from starting on their own in the update that builds the area,
// so every later change of state comes from the script or the test.
TEST_F(TaskManagerTest, AnAreaBuildsOnceItsMapLoadsAndScriptsReachItsTasksById) {
    const ZKTest::Bytes image = TaskTable({{10, 3, 0, 0}, {20, 3, 0, 0}});
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    tasks->AddArea(EventFlagsTestSupport::kMap10_18, resources);
    tasks->AddArea(EventFlagsTestSupport::kUnknownMap, resources);  // never in the map table
    tasks->AddArea(EventFlagsTestSupport::kMap10_10);                 // no table: dropped
    tasks->Update(0.1f);
    EXPECT_EQ(tasks->GetActiveAreaCount(), 1);
    // The area of the unknown map keeps waiting, while the one without a table is gone from both
    // counts.
    EXPECT_EQ(tasks->GetPendingAreaCount(), 1);
    EventTaskAreaCtrl* area = tasks->FindArea(EventFlagsTestSupport::kMap10_18);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetMapIndex(), 1);
    EventTaskCtrl* first = tasks->FindTask(EventFlagsTestSupport::kMap10_18, 10);
    EventTaskCtrl* second = tasks->FindTask(EventFlagsTestSupport::kMap10_18, 20);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // An id counts only within its map: 10 exists on the other map's area, not here.
    EXPECT_EQ(tasks->FindTask(EventFlagsTestSupport::kMap10_02, 10), nullptr);

    // A script of the first task finishes it and restarts the second (130004).
    OrvaneData* data = OrvaneData::Create(ZKKR::GetDefaultHeap());
    // This reference is held across the inner block and given back after it, so the script is
    // destroyed before the data it was set up with can go.
    data->AddRef();
    {
        EventOrvaneCtrl script(ZKKR::GetDefaultHeap());
        // The script is bound to the first task, which is the one its commands finish. The id in
        // the command names the task to restart.
        ASSERT_TRUE(script.Init(data, first));
        first->SetState(EventTaskCtrl::kStateRunning);
        OrvaneQueryTestSupport::FakeEvent restart(130004, {OrvaneQueryTestSupport::I(20)});
        script.ExecuteCommand(restart, nullptr);
        EXPECT_EQ(first->GetState(), EventTaskCtrl::kStateStopRequested);
        EXPECT_EQ(second->GetState(), EventTaskCtrl::kStateRestartRequested);
        // The own id: finished, then restarted.
        first->SetState(EventTaskCtrl::kStateRunning);
        OrvaneQueryTestSupport::FakeEvent own(130004, {OrvaneQueryTestSupport::I(10)});
        script.ExecuteCommand(own, nullptr);
        // The order shows in the result: finishing asks for a stop, and the restart after it
        // replaces that. The other way round, the task would end as stop requested.
        EXPECT_EQ(first->GetState(), EventTaskCtrl::kStateRestartRequested);
    }
    data->Unref();
    // Not running: the tasks are not ticked.
    tasks->Stop();
    tasks->Update(0.1f);
    EXPECT_EQ(second->GetState(), EventTaskCtrl::kStateRestartRequested);
    // Running: a restart without script resource leaves the task unusable.
    tasks->Start();
    tasks->Update(0.1f);
    EXPECT_EQ(second->GetState(), EventTaskCtrl::kStateUnusable);
    tasks->RemoveArea(EventFlagsTestSupport::kMap10_18);
    EXPECT_EQ(tasks->FindArea(EventFlagsTestSupport::kMap10_18), nullptr);
}

// The event-trigger regions' conditions reach the point tasks of their map: marked met before
// the area is built, the built area's task takes it (it may start); cleared, the task's point is
// left; marked again, the task hears it at once. Other points' and other maps' tasks hear nothing.
TEST_F(TaskManagerTest, MetRegionConditionsReachThePointTasksOfTheirRegion) {
    const zk_int32 map = EventFlagsTestSupport::kMap10_18;
    const ZKTest::Bytes image = TaskTable({{5, 0, 3, 0}, {6, 0, 3, 0}, {7, 0, 0, 0}});
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    events->SetRegionConditions(map, 5);
    // Region 6 is met, but on another map. This map also has a task for point 6, which must not
    // hear of it.
    events->SetRegionConditions(EventFlagsTestSupport::kMap10_02, 6);
    EXPECT_TRUE(events->AreRegionConditionsMet(map, 5));
    // Nothing has taken a condition yet, because no area with point tasks has been built.
    EXPECT_EQ(events->GetMetRegionsRead(), 0);
    tasks->AddArea(map, resources);
    tasks->Update(0.1f);
    EventTaskCtrl* region = tasks->FindTask(map, 5);
    EventTaskCtrl* other = tasks->FindTask(map, 6);
    ASSERT_TRUE(region != nullptr && other != nullptr);
    EXPECT_TRUE(region->IsPresent());
    // It started (without a script resource it is left unusable); the other point's task waits.
    EXPECT_TRUE(region->CanStart());
    EXPECT_EQ(region->GetState(), EventTaskCtrl::kStateUnusable);
    EXPECT_FALSE(other->IsPresent());
    EXPECT_EQ(other->GetState(), EventTaskCtrl::kStateReady);
    // One condition was taken, that of region 5. The other map's region is still unread.
    EXPECT_EQ(events->GetMetRegionsRead(), 1);

    events->ClearRegionConditions(map, 5);
    EXPECT_FALSE(events->AreRegionConditionsMet(map, 5));
    EXPECT_FALSE(region->IsPresent());
    events->SetRegionConditions(map, 5);
    // No update lies between the call and this check: with the area built, the condition goes
    // straight to the task.
    EXPECT_TRUE(region->IsPresent());
    EXPECT_EQ(events->GetMetRegionsRead(), 2);
    EXPECT_FALSE(other->IsPresent());
    // Both conditions are cleared again, so that none is left in the events when the fixture is
    // taken down.
    events->ClearRegionConditions(map, 5);
    events->ClearRegionConditions(EventFlagsTestSupport::kMap10_02, 6);
}

// An object's task joins its object's trigger chain as its area is built, and leaves it with the
// area; a task whose object is missing joins nothing.
TEST_F(TaskManagerTest, ObjectTasksJoinTheirObjectsTriggerWhileTheirAreaStands) {
    const zk_int32 map = EventFlagsTestSupport::kMap10_18;
    // The object is a local with a trigger component, which holds the head of the chain that
    // object tasks join.
    MapEntity door(nullptr, MapEntity::kKindObject);
    auto* trigger = new (ZKKR::GetDefaultHeap()) MapObjEventTriggerComponent();
    door.AddComponent(trigger);
    GameEntityComponent* components[] = {trigger};
    ASSERT_TRUE(door.SetComponents(components, 1));
    ASSERT_TRUE(trigger->Initialize());
    // Only object 5 can be found on this map, so the task for object 6 has no entity. The entry
    // points to the local door and is removed before the door goes.
    maps->mapObjects.push_back({map, 5, &door});
    const ZKTest::Bytes image = TaskTable({{5, 0, 1, 0}, {6, 0, 1, 0}});
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    tasks->AddArea(map, resources);
    tasks->Update(0.1f);
    auto* task = dynamic_cast<EventTaskObjCtrl*>(tasks->FindTask(map, 5));
    auto* missing = dynamic_cast<EventTaskObjCtrl*>(tasks->FindTask(map, 6));
    ASSERT_TRUE(task != nullptr && missing != nullptr);
    EXPECT_EQ(task->GetEntity(), &door);
    EXPECT_EQ(missing->GetEntity(), nullptr);
    // The chain's head is the task of object 5, and nothing follows it: the task without an object
    // did not join.
    EXPECT_EQ(trigger->GetTaskObjCtrls(), task);
    EXPECT_EQ(task->nextTaskObjCtrl, nullptr);
    // The object's data going and coming back reaches the task (no script: nothing to tell).
    trigger->OnBackreadDeactivate(nullptr, 0, 1);
    trigger->OnBackreadActivate(nullptr, 0, 1);
    // The tasks leave the chain as their area goes, while the trigger is still alive. The head
    // must be null afterwards, or the trigger would point to a destroyed task.
    tasks->RemoveArea(map);
    EXPECT_EQ(trigger->GetTaskObjCtrls(), nullptr);
    maps->mapObjects.clear();
    trigger->Finalize();
}

// A character is matched by where it was generated: the generator id against the task's target id,
// and the map index against the area's.
TEST_F(TaskManagerTest, CharacterTasksHearTheirGeneratorsCharacterComeAndGo) {
    const ZKTest::Bytes image = TaskTable({{5, 0, 2, 0}, {6, 0, 2, 0}});
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    tasks->AddArea(EventFlagsTestSupport::kMap10_18, resources);
    tasks->Update(0.1f);
    EventTaskAreaCtrl* area = tasks->FindArea(EventFlagsTestSupport::kMap10_18);
    ASSERT_NE(area, nullptr);
    EventTaskCtrl* task = area->GetTask(0);  // target id 5
    CharacterCtrl character(ZKKR::GetDefaultHeap(), 0, 1);
    // The generator id sits above the low byte and the map index in it, so generator 5 of map
    // index 1 is 0x501.
    character.generatorOrigin = (5 << 8) | 1;  // generator 5 of map index 1
    task->SetState(EventTaskCtrl::kStateRunning);
    // Losing its character asks a running task to stop and takes its presence away.
    tasks->OnCharacterRemoved(&character);
    EXPECT_EQ(task->GetState(), EventTaskCtrl::kStateStopRequested);
    EXPECT_FALSE(task->IsPresent());
    task->SetState(EventTaskCtrl::kStateStopped);
    tasks->OnCharacterCreated(&character);
    EXPECT_TRUE(task->IsPresent());
    // The character's return makes the stopped task ready again. The task of generator 6 hears
    // nothing of it.
    EXPECT_EQ(task->GetState(), EventTaskCtrl::kStateReady);
    EXPECT_FALSE(area->GetTask(1)->IsPresent());
    // Another map index, or no character, reaches nobody.
    task->SetPresent(false);
    // 0x502 is the same generator on map index 2, which is not this area's index.
    character.generatorOrigin = (5 << 8) | 2;
    tasks->OnCharacterCreated(&character);
    tasks->OnCharacterCreated(nullptr);
    EXPECT_FALSE(task->IsPresent());
}

}  // namespace EventTaskManagerTest
