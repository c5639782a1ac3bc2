// The sample world's bonfire and its rest: the bonfire object (instance kind 7) with the model its
// object loader streams in, its state-act prefab, whose unlit (10) and lit (30) states each place
// a key guide of the rest action (event action 14), and the key guide table's row that shapes the
// guide's region. Written with the fixture writers; header and source of their own so the sample
// folder's other slices stay apart.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/MsbWriter.h"

namespace ZKTest {

// The bonfire's model, the object binder that holds it and where it stands (area space): on the
// top platform behind the ladder (its top at 3 m), 3 m past the rungs, so the player who steps off
// the ladder's top stands in its guide's region.
inline constexpr const char16_t* kSampleBonfireModel = u"o0001";
inline constexpr const char* kSampleBonfireBinderPath = "obj:/model/obj/o0001.bnd";
constexpr zk_float32 kSampleBonfirePosition[3] = {0.0f, 3.0f, 33.0f};
// The resident prefab that holds the state-act states of bonfires (instance kind 7).
inline constexpr const char16_t* kSampleBonfirePrefabName = u"o85_1100";
// The bonfire's state-act states: unlit and lit.
constexpr zk_uint8 kSampleBonfireUnlitState = 10;
constexpr zk_uint8 kSampleBonfireLitState = 30;
// The key guide row both states place, and the actions its prompt offers: the kindling while the
// bonfire is unlit, the rest once it is lit.
constexpr zk_int32 kSampleBonfireKeyGuideRow = 1100;
constexpr zk_int32 kSampleKindleAction = 13;
constexpr zk_int32 kSampleRestAction = 14;
// The rest's prompt text (the default text of action 14), one of the sample's key-guide texts.
constexpr zk_int32 kSampleRestGuideText = 110;
// The guide region: a vertical cylinder about the bonfire's origin.
constexpr zk_float32 kSampleBonfireGuideRadius = 2.0f;
constexpr zk_float32 kSampleBonfireGuideHalfHeight = 2.0f;

// The bonfire's layout part (its index among the objects and its model index as given) and its
// model entry.
MsbPartSpec SampleBonfirePart(zk_int16 index, zk_int16 model);
MsbModelSpec SampleBonfireModel(zk_int16 index);
// The bonfire's row of the area's MapObjectInstanceParam table: kind 7, every key guide display
// bit set (any character mode and affiliation may use its guides).
ChrParamRow SampleBonfireInstanceRow();
// The object binder of the bonfire's model (the simple model), as its object loader requests it.
Bytes SampleBonfireBinder();
// The TimeAct its object loader reads with the model (one animation without events).
inline constexpr const char* kSampleBonfireTimeActPath = "obj:/TimeAct/obj/o0001.tae";
Bytes SampleBonfireTimeAct();
// The bonfire prefab: states 10 and 30, each of whose actions places the rest's key guide.
Bytes SampleBonfirePrefab();
// The event manager's KeyGuideParam table (rows of rowSize bytes): the bonfire's guide row, a
// cylinder that any facing may use, and the ladder foot's.
Bytes SampleKeyGuideTable(zk_size_t rowSize);

}  // namespace ZKTest
