// The sample world's ladder: a map object whose instance kind makes it a ladder, standing on the
// player's walk line along +z, its foot on the floor, and its model, whose dummy polygons 191 and
// 192 are the foot and the top the climbing character reads. Written with the fixture writers; header and
// source of their own so the sample folder's other slices stay apart.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MsbWriter.h"

namespace ZKTest {

// The ladder's instance id, its model and the object binder that holds the model.
constexpr zk_int32 kSampleLadderInstanceId = 1002;
inline constexpr const char16_t* kSampleLadderModel = u"o0003";
inline constexpr const char* kSampleLadderBinderPath = "obj:/model/obj/o0003.bnd";
// The object TimeAct file its loader requests with the binder, named after the model.
inline constexpr const char* kSampleLadderTimeActPath = "obj:/TimeAct/obj/o0003.tae";
// Where its foot stands (area space, on the floor's top face), and how high its top is above the
// foot (dummy polygon 192 above 191: seven rungs of 0.4 m).
constexpr zk_float32 kSampleLadderPosition[3] = {0.0f, 0.0f, 30.0f};
constexpr zk_float32 kSampleLadderHeight = 3.0f;
// Instance kind 4: a ladder that keeps no task slot while streamed in.
constexpr zk_uint8 kSampleLadderKind = 4;
// The resident prefab that holds the state-act states of ladders of instance kind 4.
inline constexpr const char16_t* kSampleLadderPrefabName = u"o85_0900";
// The ladder's one state, and the KeyGuideParam row of the key guide it places at its foot: the
// prompt of kind 2 (climb on at the bottom) that the interaction button answers.
constexpr zk_uint8 kSampleLadderState = 10;
constexpr zk_int32 kSampleLadderFootGuideRow = 9000;
constexpr zk_int32 kSampleLadderFootGuideKind = 2;

// The ladder's layout part (its index among the objects and its model index as given) and its
// model entry.
MsbPartSpec SampleLadderPart(zk_int16 index, zk_int16 model);
MsbModelSpec SampleLadderModel(zk_int16 index);
// The ladder's row of the area's MapObjectInstanceParam table.
ChrParamRow SampleLadderInstanceRow();
// The ladder's model: the simple model with dummy polygon 191 at its foot and 192 at its top, both
// facing +z, from where the player comes, onto the rungs.
FlverDescription SampleLadderFlver();
// The object binder of the model, as the object loaders request it by the model's name.
Bytes SampleLadderBinder();
// The ladder prefab: state 10, whose action places the foot's key guide.
Bytes SampleLadderPrefab();
// The foot guide's KeyGuideParam row: an upright cylinder at dummy polygon 191, drawn back onto
// the player's side, offered while the player faces the rungs.
ChrParamRow SampleLadderFootGuideRow();
// The local player's move row's ladder fields: the four rungs its body spans below its hands, and
// its climbing, dash and slide speeds.
void SetSampleLadderMoveRow(ChrParamRow& row);
// Its TimeAct file: one animation without tracks (the ladder plays nothing of its own).
Bytes SampleLadderTimeAct();

}  // namespace ZKTest
