// The sample world's item draw: one consumable item (a stack of up to 99 in the bag's item list)
// and the item lot that gives one of it, which the door's event draws when it sets its flag.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"

namespace ZKTest {

// The drawn item (an ItemParam row of item type 9, kind 8) and the lot of the "Other" item-lot
// table that gives one of it to whoever takes it (mode 3, take all).
constexpr zk_int32 kSampleDrawnItemId = 400;
constexpr zk_int32 kSampleItemLotId = 4000;

// The draw's rows of item table `table` (Item2ParamContainer's order), of rowSize bytes (the lot's
// of its own size); none for the tables it adds nothing to.
std::vector<ChrParamRow> SampleItemDrawRows(zk_int32 table, zk_size_t rowSize);

}  // namespace ZKTest
