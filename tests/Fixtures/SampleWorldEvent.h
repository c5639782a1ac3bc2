// The sample world's door and its event: a door object (instance kind 2) whose state-act prefab
// opens it (state 10 to 30) when its signal becomes 30, one event region (an event trigger, whose
// own task starts once the player stands in it), and the map's event
// script, whose task sets an event flag and signals the door once the local player stands in the
// region, or signals the door at once when the flag is already set. Everything is written with
// the fixture writers; header and source of their own so the sample folder's other slices stay
// apart.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/MsbWriter.h"

namespace ZKTest {

// The door's instance id (also the id the event script names it by) and its model.
constexpr zk_int32 kSampleDoorInstanceId = 1001;
inline constexpr const char16_t* kSampleDoorModel = u"o0002";
// The door's state-act states and the signal that opens it.
constexpr zk_uint8 kSampleDoorClosedState = 10;
constexpr zk_uint8 kSampleDoorOpenState = 30;
// The event region: its event point id, the middle of its base (area space) and its box sizes
// (width along x, height upward, depth along z). It lies across the walk line (x = 0) past the
// platform and the enemy on it, z 22 to 26, from below the ground to above the platform's top.
constexpr zk_int32 kSampleEventRegionId = 2000;
constexpr zk_float32 kSampleEventRegionPosition[3] = {0.0f, -1.0f, 24.0f};
constexpr zk_float32 kSampleEventRegionSize[3] = {4.0f, 4.0f, 4.0f};
// Where the talk's speaker stands: a plain event point (a point, no region) beside the walk line
// at the region's far edge, turned to face the line (degrees about y).
constexpr zk_int32 kSampleSpeakerPointId = 2010;
constexpr zk_float32 kSampleSpeakerPointPosition[3] = {2.0f, 0.0f, 26.0f};
constexpr zk_float32 kSampleSpeakerPointYaw = -90.0f;
// The flag the event sets (a flag of block 10, present while a map is played).
constexpr zk_uint32 kSampleDoorEventFlag = 100100;
// The area's one intrusion point, at the start, in the appearance-point set whose radii its row of
// the map parameter container's play-area table gives.
constexpr zk_int32 kSampleIntrudePointId = 2950;
constexpr zk_float32 kSampleIntrudePointPosition[3] = {0.0f, 0.0f, -8.0f};
// The fixed blood message written on the top platform beside the bonfire (kind 12, shown from the
// start), in the area's one zone (group 1), with its row of the area's message table.
constexpr zk_int32 kSampleBloodMessagePointId = 2960;
constexpr zk_float32 kSampleBloodMessagePosition[3] = {2.5f, 3.0f, 35.5f};
constexpr zk_uint8 kSampleBloodMessageKind = 12;
constexpr zk_uint8 kSampleBloodMessageGroup = 1;
constexpr zk_int32 kSampleBloodMessageId = 10020001;
inline constexpr const char16_t* kSampleBloodMessageText = u"Rest by the fire";
constexpr zk_int32 kSampleAppearanceSetId = 1002975;
constexpr zk_float32 kSampleAppearanceRadii[2] = {5.0f, 15.0f};
// The pit: an event region beside the start, past the ground's -x edge (x = -20) and below its
// top, away from every walk the other inputs play (they keep to x = 0 and +x). A player that runs
// off that edge falls into it, and the event script applies the fall-kill at once.
constexpr zk_int32 kSamplePitRegionId = 2020;
constexpr zk_float32 kSamplePitRegionPosition[3] = {-24.5f, -15.0f, 0.0f};
constexpr zk_float32 kSamplePitRegionSize[3] = {8.0f, 15.0f, 8.0f};
// The resident prefab that holds the state-act states of doors of instance kind 2.
inline constexpr const char16_t* kSampleDoorPrefabName = u"o85_0300";

// The door's layout part (model index as given) and its model entry.
MsbPartSpec SampleDoorPart(zk_int16 index, zk_int16 model);
MsbModelSpec SampleDoorModel(zk_int16 index);
// The door's row of the area's MapObjectInstanceParam table (kind 2, door row 0).
ChrParamRow SampleDoorInstanceRow();
// The door prefab: state 10, whose judge asks for 30 when the signal is 30, and state 30.
Bytes SampleDoorPrefab();
// The area's EventLocation table: the region, a box, the speaker's point, the intrusion point,
// the blood message's point and the pit, a box.
Bytes SampleEventLocationTable();
// The area's IntrudePointParam table: a zero row and the intrusion point's, naming its set.
Bytes SampleIntrudePointTable();
// The play-area table: a zero row and the appearance-point set's radii (floats at 0 and 4).
Bytes SamplePlayAreaTable();
// The area's EventParam table: two tasks without owner, one running map 0 of the event script
// and one running map 1, the region's task (an event point's), running map 2, the door's task
// (a map object's, on the door's event id), running map 3, the talk script's task on the enemy,
// and the pit's task without owner, running map 5.
Bytes SampleEventTaskTable();
// The event script ("event_<map>"): map 0, while the flag is clear (its task's condition group 0),
// waits until the local player is inside the region (query 131101), then its last state sets the
// flag (130101), signals the door (131636) and gives the sample item lot as a reward (131402). Map 1
// moves on to state 1, which waits on a condition (140301, group 0; query 140001) that the flag is
// set, and then state 2 signals the door: a play that starts with the flag set (continued from a
// save that holds it) opens the door again; state 1 also restarts the talk script's task. Map 2
// has one state and no conditions. Map 3, in a play that starts with the flag clear (its task's
// group 1), waits until the flag is set (group 2), then turns the event camera to the door
// (130921) and plays the sample cut scene (130801), and a second later lets the camera go (130922).
// Map 5 waits until the local player is inside the pit (query 131101), then applies the fall-kill
// to the player (132331), once a play.
Bytes SampleEventScript(const std::string& mapName);

}  // namespace ZKTest
