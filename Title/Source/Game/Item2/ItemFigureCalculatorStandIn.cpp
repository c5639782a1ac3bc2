/*
 * Keeps one program-wide pointer to the figure calculators, set and read through two free
 * functions; it starts null, and a later set replaces the earlier one.
 */
#include "Title/Source/Game/Item2/ItemFigureCalculatorStandIn.h"

namespace ItemFigureCalculatorStandIn {
const ItemFigureCalculators*& Installed() {
    static const ItemFigureCalculators* calculators = nullptr;
    return calculators;
}
}  // namespace ItemFigureCalculatorStandIn

void SetItemFigureCalculators(const ItemFigureCalculators* calculators) {
    ItemFigureCalculatorStandIn::Installed() = calculators;
}
const ItemFigureCalculators* GetItemFigureCalculators() {
    return ItemFigureCalculatorStandIn::Installed();
}
