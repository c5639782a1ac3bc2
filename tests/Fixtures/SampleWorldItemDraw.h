// The sample world's item draw: one consumable item (a stack of up to 99 in the bag's item list)
// and the item lot that gives one of it, which the door's event draws when it sets its flag. The
// item tables of the sample folder are one zero row each but for the rows written here.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"

namespace ZKTest {

// The drawn item (an ItemParam row of item type 9, kind 8) and the lot of the "Other" item-lot
// table that gives one of it to whoever takes it (mode 3, take all).
constexpr zk_int32 kSampleDrawnItemId = 200;
constexpr zk_int32 kSampleItemLotId = 4000;

// The image of item table `table` (Item2ParamContainer's order) with the sample's rows, rows of
// rowSize bytes; false (image untouched) for the tables that keep their one zero row.
bool SampleItemDrawTable(zk_int32 table, zk_size_t rowSize, Bytes* image);

}  // namespace ZKTest
