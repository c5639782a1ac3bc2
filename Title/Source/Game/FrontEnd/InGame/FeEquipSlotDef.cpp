/*
 * Holds the slot descriptors and the grid that places them on the page as two constant tables,
 * where each grid entry is an index into the descriptors. Find is the bounds-checked way from a
 * cell to its descriptor, and Get and CellOfButtonId both go through it, while Definition reads
 * the descriptors directly. The button ids stored in the descriptors must match the count
 * CellOfButtonId makes over the grid, so moving a cell means renumbering them.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeEquipSlotDef.h"

#include "Title/Source/Game/Character/Equip/EquipSlot.h"

namespace FeEquipSlotCell {

namespace FeEquipSlotDefDetail {

// In the order of the slot groups: right-hand weapons, left-hand weapons, armour, rings, items,
// arrows and bolts.
constexpr FeEquipSlotDef kDefinitions[kDefinitionCount] = {
    {EquipSlotOfGroup0(1), 2211007, 2010143, 111, 22},
    {EquipSlotOfGroup0(3), 2211008, 2010144, 111, 23},
    {EquipSlotOfGroup0(5), 2211009, 2010145, 111, 24},
    {EquipSlotOfGroup0(0), 2211004, 2010146, 110, 27},
    {EquipSlotOfGroup0(2), 2211005, 2010147, 110, 28},
    {EquipSlotOfGroup0(4), 2211006, 2010148, 110, 29},
    {EquipSlotOfGroup6(0), 2211000, 2010149, 213, 32},
    {EquipSlotOfGroup6(1), 2211001, 2010150, 217, 33},
    {EquipSlotOfGroup6(2), 2211002, 2010151, 216, 34},
    {EquipSlotOfGroup6(3), 2211003, 2010152, 218, 35},
    {EquipSlotOfGroup16(0), 2211010, 2010153, 212, 25},
    {EquipSlotOfGroup16(1), 2211011, 2010154, 212, 26},
    {EquipSlotOfGroup16(2), 2211017, 2010177, 212, 30},
    {EquipSlotOfGroup16(3), 2211018, 2010178, 212, 31},
    {EquipSlotOfGroup20(0), 2211016, 2010155, 215, 36},
    {EquipSlotOfGroup20(1), 2211016, 2010156, 215, 37},
    {EquipSlotOfGroup20(2), 2211016, 2010164, 215, 38},
    {EquipSlotOfGroup20(3), 2211016, 2010157, 215, 39},
    {EquipSlotOfGroup20(4), 2211016, 2010158, 215, 40},
    {EquipSlotOfGroup20(5), 2211016, 2010159, 215, 43},
    {EquipSlotOfGroup20(6), 2211016, 2010160, 215, 44},
    {EquipSlotOfGroup20(7), 2211016, 2010161, 215, 45},
    {EquipSlotOfGroup20(8), 2211016, 2010162, 215, 46},
    {EquipSlotOfGroup20(9), 2211016, 2010163, 215, 47},
    {EquipSlotOfGroup12(0), 2211012, 2010173, 209, 41},
    {EquipSlotOfGroup12(1), 2211013, 2010174, 209, 42},
    {EquipSlotOfGroup12(2), 2211014, 2010175, 214, 48},
    {EquipSlotOfGroup12(3), 2211015, 2010176, 214, 49},
};

// The descriptor index of each cell; -1 for an empty cell.
constexpr zk_int32 kGrid[kCellCount] = {
    0,  1,  2,  10, 11, -1, -1,  // right hand, Ring[0], Ring[1]
    3,  4,  5,  12, 13, -1, -1,  // left hand, Ring[2], Ring[3]
    6,  7,  8,  9,  -1, -1, -1,  // armour
    14, 15, 16, 17, 18, 24, 25,  // Item[0]-Item[4], arrows
    19, 20, 21, 22, 23, 26, 27,  // Item[5]-Item[9], bolts
};

}  // namespace FeEquipSlotDefDetail

const FeEquipSlotDef* Find(zk_int32 cell) {
    // For example, column 3 of row 1 is cell 10; the grid gives 12 there, the third ring slot with
    // button id 30.
    if (cell < 0 || cell >= kCellCount) return nullptr;
    const zk_int32 n = FeEquipSlotDefDetail::kGrid[cell];
    return n < 0 ? nullptr : &FeEquipSlotDefDetail::kDefinitions[n];
}

FeEquipSlotDef Get(zk_int32 cell) {
    const FeEquipSlotDef* definition = Find(cell);
    // Slot 0 is also a real slot index, so a caller tells an empty cell by its zero captionId or
    // buttonId, not by slot.
    return definition != nullptr ? *definition : FeEquipSlotDef();
}

const FeEquipSlotDef* Definition(zk_int32 n) {
    // Here n is a table index, not a cell: 3 is the first left-hand weapon, while cell 3 holds
    // descriptor 10.
    if (n < 0 || n >= kDefinitionCount) return nullptr;
    return &FeEquipSlotDefDetail::kDefinitions[n];
}

zk_int32 CellOfButtonId(zk_int32 buttonId) {
    zk_int32 running = kFirstButtonId;
    for (zk_int32 cell = 0; cell < kCellCount; ++cell) {
        // Empty cells do not advance the count. For id 27, cells 0-4 take 22-26, cells 5 and 6 are
        // skipped, and cell 7 matches.
        if (Find(cell) == nullptr) continue;
        if (running == buttonId) return cell;
        ++running;
    }
    return -1;
}

}  // namespace FeEquipSlotCell
