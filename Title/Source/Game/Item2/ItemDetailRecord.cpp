/*
 * Builds the detail record of one item in stages: the common fields from the item and type rows,
 * then the figures of its kind from the character parameter tables. The common stage has to come
 * first, because the weapon and armor stages use its type index to decide which nibbles may be
 * written. It also resets durability and both nibble bytes, so a caller that uses the FromRecord
 * variants must set those in between. The figure functions return false when a row they need is
 * missing, and fields written before that point stay written.
 */
#include "Title/Source/Game/Item2/ItemDetailRecord.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemFigureCalculatorStandIn.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ItemDetailFill {

namespace Rows {
// Byte offsets into the parameter rows. Where a field is read with At, the constant names the
// first of several neighbours: the four weapon words from 24 fill bytes 24 to 31, just before the
// weight at 32.
constexpr ParamRowField<zk_int32> kWeaponReinforceId{8};
constexpr ParamRowField<zk_int32> kWeaponTypeId{16};
constexpr ParamRowField<zk_uint16> kWeaponWords{24};
constexpr ParamRowField<zk_float32> kWeaponWeight{32};
constexpr ParamRowField<zk_float32> kWeaponMaxDurability{40};
constexpr ParamRowField<zk_int32> kWeaponParameterWord{48};
constexpr ParamRowField<zk_uint8> kWeaponBytes{168};
constexpr ParamRowField<zk_uint16> kWeaponWord170{170};
constexpr ParamRowField<zk_uint16> kWeaponWord172{172};
constexpr ParamRowField<zk_uint16> kWeaponWord174{174};
constexpr ParamRowField<zk_uint8> kWeaponTypeByte{54};
constexpr ParamRowField<zk_uint16> kWeaponTypeWord{162};
constexpr ParamRowField<zk_int32> kArmorReinforceId{24};
constexpr ParamRowField<zk_float32> kArmorValue28{28};
constexpr ParamRowField<zk_uint16> kArmorWords{44};
constexpr ParamRowField<zk_float32> kArmorWeight{52};
constexpr ParamRowField<zk_float32> kArmorMaxDurability{56};
constexpr ParamRowField<zk_float32> kArmorValue64{64};
constexpr ParamRowField<zk_int32> kArmorParameterWord{72};
constexpr ParamRowField<zk_float32> kRingWeight{0};
constexpr ParamRowField<zk_float32> kRingMaxDurability{4};
constexpr ParamRowField<zk_uint16> kArrowFigures{70};
constexpr ParamRowField<zk_int32> kSpellWord{0};
constexpr ParamRowField<zk_uint16> kSpellHalves{8};
constexpr ParamRowField<zk_uint8> kSpellByte{240};
// The attribute row's status words.
constexpr ParamRowField<zk_int32> kAttributeWords{0};
constexpr zk_uint8 kTypeTakesUpgrade = 1u << 0;
constexpr zk_uint8 kTypeTakesAttribute = 1u << 1;
constexpr zk_float32 kShownRatio = 0.01f;

const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The upgrade and attribute nibbles the item's type allows.
void SetNibbles(ItemDetailRecord& record, zk_uint8 upgradeLevel, zk_uint8 attribute, bool withAttribute) {
    // The flags come from the record's type index, so that must be filled already. Only the low
    // nibble is replaced: upgradeByte 0x30 with level 5 becomes 0x35, and a level of 18 is cut to
    // 2. An attribute out of range leaves the old nibble in place.
    const zk_uint8 typeFlags = GetItemTypeFlags(record.itemTypeIndex);
    if (withAttribute && (typeFlags & kTypeTakesAttribute) != 0 && attribute < kCustomAttributeCount)
        record.attributeByte = static_cast<zk_uint8>((record.attributeByte & 0xF0u) | attribute);
    if ((typeFlags & kTypeTakesUpgrade) != 0)
        record.upgradeByte = static_cast<zk_uint8>((record.upgradeByte & 0xF0u) | (upgradeLevel & 0x0Fu));
}

// The row holds integers; the word is converted by value, not reinterpreted as float bits.
zk_float32 AttributeWord(const void* attributeRow, zk_uint32 word) {
    return static_cast<zk_float32>(ReadRow(attributeRow, kAttributeWords.At(word)));
}
}  // namespace Rows

void Clear(ItemDetailRecord& record) { std::memset(&record, 0, sizeof(record)); }

// Works without an item or type row too, falling back to zeros, a count of 1 and a full set of
// defaults. The weight and the figure area are not written here, so a reused record keeps its old
// ones unless Clear ran before.
void FillCommonFields(ItemDetailRecord& record, zk_int32 itemId, zk_int32 sortKey, zk_int32 recordIndex,
                      ItemParamCursor& cursor) {
    record.itemId = itemId;
    record.sortKey = sortKey;
    const void* item = cursor.GetItemRow(itemId);
    record.ownParameterId = 0;
    constexpr ParamRowField<zk_int32> kSubParameters[] = {ItemParamRow::kWeaponParamId, ItemParamRow::kArmorParamId,
                                                          ItemParamRow::kArrowParamId,  ItemParamRow::kRingParamId,
                                                          ItemParamRow::kSpellParamId,  ItemParamRow::kGestureParamId};
    // The first id of 1 or more wins, in the order of the list. An item with weapon id 0, armor id
    // -1 and ring id 2001 gets 2001; if none qualifies, the 0 set above remains.
    for (const ParamRowField<zk_int32>& field : kSubParameters) {
        const zk_int32 id = item != nullptr ? ReadRow(item, field) : 0;
        if (id >= 1) {
            record.ownParameterId = id;
            break;
        }
    }
    record.parameterWord = 0;
    record.durability = 0.0f;
    record.maxDurability = 0.0f;
    // Narrowed to 16 bits, so an index of -1 is stored as 65535.
    record.recordIndex = static_cast<zk_uint16>(recordIndex);
    record.count = 1;
    record.gauge = 255;
    const void* type = cursor.GetItemTypeRow(itemId);
    // A missing type row and a negative index both end as 0, which keeps the value valid for the
    // unsigned byte but makes these cases look like type index 0.
    const zk_int32 typeIndex = type != nullptr ? GetItemTypeIndex(ReadRow(type, ItemTypeParamRow::kKind)) : 0;
    record.itemTypeIndex = static_cast<zk_uint8>(typeIndex < 0 ? 0 : typeIndex);
    record.upgradeByte = 0;
    record.attributeByte = 0;
    record.itemClass = item != nullptr ? ReadRow(item, ItemParamRow::kItemClass) : 0;
    record.usability = 3;
    const zk_uint16 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    // Assigned, not merged: flags set on the record earlier are lost, so other flags have to be
    // added after this call.
    record.flags = maximum > 1 ? ItemDetailRecord::kStackable : 0;
}

// Takes only the id, sort key and record index from the entry; count, durability and nibbles are
// left at the defaults for the caller to replace.
void FillCommon(ItemDetailRecord& record, const InventoryEntry& entry, ItemParamCursor& cursor) {
    FillCommonFields(record, entry.itemId, entry.sortKey, entry.recordIndex, cursor);
}

void FillCommon(ItemDetailRecord& record, const ShopLine& line, ItemParamCursor& cursor) {
    FillCommonFields(record, line.itemId, line.sortKey, line.recordIndex, cursor);
}

void FillWeight(ItemDetailRecord& record, ItemParamCursor& cursor) {
    const void* item = cursor.GetItemRow(record.itemId);
    const zk_uint16 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    // The item's value is spread over its maximum count: 5.0 with a maximum of 10 gives 0.5. The
    // test on maximum prevents a division by zero and also covers a missing item row, for which
    // maximum is 0.
    record.weight = maximum > 0 ? ReadRow(item, ItemParamRow::kDetailValue) / static_cast<zk_float32>(maximum) : 0.0f;
}

// Reduces the count of a stackable item to 1 unless keepFlag is set and bit 2 of the usage flags
// is on. With a maximum of 99, a count of 20 becomes 1 when keepFlag is false. A count of 0 is
// left at 0, and a missing usage row counts as no permission to keep.
void ApplyCountRule(ItemDetailRecord& record, ItemParamCursor& cursor, bool keepFlag) {
    const void* item = cursor.GetItemRow(record.itemId);
    const zk_uint16 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    if (maximum <= 1 || record.count <= 1) return;
    const void* usage = keepFlag ? cursor.GetItemUsageRow(record.itemId) : nullptr;
    const bool keep = usage != nullptr && (ReadRow(usage, ItemUsageParamRow::kUseFlags) & 4u) != 0;
    if (!keep) record.count = 1;
}

// Follows a chain of rows: the weapon row names the type and reinforce rows, and the reinforce row
// with the attribute leads to the attribute row. Each is tested before it is read. The id,
// durability and nibbles are written before the chain starts, so they hold even when false comes
// back; the area, weight and maximum durability are written only once all four rows are found.
bool FillWeaponFigures(ItemDetailRecord& record, zk_int32 weaponId, zk_uint8 upgradeLevel, zk_uint8 attribute,
                       zk_float32 durability, const void* status, zk_int32 x, zk_int32 y) {
    record.ownParameterId = weaponId;
    record.durability = durability;
    Rows::SetNibbles(record, upgradeLevel, attribute, true);
    const CharacterManager* characters = Rows::Characters();
    const ItemFigureCalculators* calculators = GetItemFigureCalculators();
    if (characters == nullptr || calculators == nullptr) return false;
    WeaponFigureInput in;
    in.weaponId = weaponId;
    in.weaponRow = characters->GetWeaponParam(weaponId);
    if (in.weaponRow == nullptr) return false;
    in.typeRow = characters->GetWeaponTypeParam(ReadRow(in.weaponRow, Rows::kWeaponTypeId));
    in.reinforceRow = characters->GetWeaponReinforceParam(ReadRow(in.weaponRow, Rows::kWeaponReinforceId));
    if (in.typeRow == nullptr || in.reinforceRow == nullptr) return false;
    in.attributeRow = calculators->GetCustomAttributeRow(in.reinforceRow, attribute);
    if (in.attributeRow == nullptr) return false;
    // Level in the low byte, attribute in the high byte: level 5 with attribute 3 gives 0x0305.
    // These are the arguments as passed, not the nibbles stored in the record, which the item type
    // may have refused.
    in.upgradeAndAttribute = static_cast<zk_uint16>(upgradeLevel | (attribute << 8));
    in.durability = durability;
    // Without a status the factor is 0, which is how the FromRecord variant asks for figures that
    // belong to no particular character.
    in.statFactor = status != nullptr ? calculators->GetWeaponStatFactor(in.weaponRow, status, 0) : 0.0f;
    in.extra[0] = x;
    in.extra[1] = y;
    WeaponFigures figures;
    calculators->CalcWeaponFigures(figures, in);
    ItemDetailWeaponArea& area = record.area.weapon;
    for (zk_int32 i = 0; i < 8; ++i) area.first[i] = figures.first[i];
    area.weaponBytes[0] = ReadRow(in.weaponRow, Rows::kWeaponBytes);
    area.weaponBytes[1] = ReadRow(in.weaponRow, Rows::kWeaponBytes.At(1));
    area.typeByte = ReadRow(in.typeRow, Rows::kWeaponTypeByte);
    area.zero = 0;
    for (zk_int32 i = 0; i < 10; ++i) area.second[i] = figures.second[i];
    area.third = figures.third;
    // An attribute's status words are shown only where its ratios say it counts.
    zk_float32 ratios[ItemFigureCalculators::kAttributeRatioCount] = {};
    calculators->GetAttributeRatios(in.reinforceRow, attribute, ratios);
    bool shown[5];
    for (zk_int32 i = 0; i < 5; ++i) {
        const zk_float32 ratio = ratios[i] * 0.01f;
        // Ratios arrive as percentages. The comparison is strict, so a ratio of 1 gives 0.01 and
        // stays hidden while 2 is shown; negative ratios count as 0.
        shown[i] = (ratio > 0.0f ? ratio : 0.0f) > Rows::kShownRatio;
    }
    // Five ratios govern six words: the first covers words 0 and 1, the second word 2, and the
    // other three words 3 to 5, hence the index i - 1 in the loop below.
    area.attributes[0] = shown[0] ? Rows::AttributeWord(in.attributeRow, 0) : 0.0f;
    area.attributes[1] = shown[0] ? Rows::AttributeWord(in.attributeRow, 1) : 0.0f;
    // Attribute 8 takes its third value from word 8 of the row, whatever the ratio says.
    area.attributes[2] = attribute == 8 ? Rows::AttributeWord(in.attributeRow, 8)
                                        : (shown[1] ? Rows::AttributeWord(in.attributeRow, 2) : 0.0f);
    for (zk_int32 i = 3; i < 6; ++i)
        area.attributes[i] = shown[i - 1] ? Rows::AttributeWord(in.attributeRow, static_cast<zk_uint32>(i)) : 0.0f;
    // The first four slots do not follow the row's order: offsets 172 and 170 come first, then a
    // word of the type row, then 174. Readers of the area depend on these positions.
    area.words[0] = ReadRow(in.weaponRow, Rows::kWeaponWord172);
    area.words[1] = ReadRow(in.weaponRow, Rows::kWeaponWord170);
    area.words[2] = ReadRow(in.typeRow, Rows::kWeaponTypeWord);
    area.words[3] = ReadRow(in.weaponRow, Rows::kWeaponWord174);
    for (zk_uint32 i = 0; i < 4; ++i) area.words[4 + i] = ReadRow(in.weaponRow, Rows::kWeaponWords.At(i));
    record.parameterWord = ReadRow(in.weaponRow, Rows::kWeaponParameterWord);
    record.maxDurability = ReadRow(in.weaponRow, Rows::kWeaponMaxDurability);
    record.weight = ReadRow(in.weaponRow, Rows::kWeaponWeight);
    return true;
}

// Reads back what the record already holds, so upgradeByte 0x35 means level 5. Durability and
// nibbles must therefore be set before the call.
bool FillWeaponFromRecord(ItemDetailRecord& record, zk_int32 weaponId) {
    return FillWeaponFigures(record, weaponId, record.upgradeByte & 0x0Fu, record.attributeByte & 0x0Fu,
                             record.durability, nullptr, 0, 0);
}

// Same pattern as the weapon version with a shorter chain of armor and reinforce rows. The
// attribute goes to the calculator but is never stored in the record, because SetNibbles is told
// to leave it out.
bool FillArmorFigures(ItemDetailRecord& record, zk_int32 armorId, zk_uint8 upgradeLevel, zk_uint8 attribute,
                      zk_float32 durability, const void* status, zk_int32 x) {
    record.ownParameterId = armorId;
    record.durability = durability;
    Rows::SetNibbles(record, upgradeLevel, attribute, false);
    const CharacterManager* characters = Rows::Characters();
    const ItemFigureCalculators* calculators = GetItemFigureCalculators();
    if (characters == nullptr || calculators == nullptr) return false;
    ArmorFigureInput in;
    in.armorRow = characters->GetArmorParam(armorId);
    if (in.armorRow == nullptr) return false;
    in.reinforceRow = characters->GetArmorReinforceParam(ReadRow(in.armorRow, Rows::kArmorReinforceId));
    if (in.reinforceRow == nullptr) return false;
    in.upgradeLevel = upgradeLevel;
    in.customAttribute = attribute;
    in.durability = durability;
    in.statFactor = status != nullptr ? calculators->GetArmorStatFactor(in.armorRow, status) : 0.0f;
    in.extra = x;
    ArmorFigures figures;
    calculators->CalcArmorFigures(figures, in);
    ItemDetailArmorArea& area = record.area.armor;
    for (zk_int32 i = 0; i < 13; ++i) area.figures[i] = figures.figures[i];
    // The value at offset 64 goes before the one at 28; the slots do not follow the row's order.
    area.values[0] = ReadRow(in.armorRow, Rows::kArmorValue64);
    area.values[1] = ReadRow(in.armorRow, Rows::kArmorValue28);
    for (zk_uint32 i = 0; i < 4; ++i) area.words[i] = ReadRow(in.armorRow, Rows::kArmorWords.At(i));
    record.parameterWord = ReadRow(in.armorRow, Rows::kArmorParameterWord);
    record.maxDurability = ReadRow(in.armorRow, Rows::kArmorMaxDurability);
    record.weight = ReadRow(in.armorRow, Rows::kArmorWeight);
    return true;
}

// The attribute passed on is the nibble already in the record, which is 0 after the common stage
// unless the caller has set it.
bool FillArmorFromRecord(ItemDetailRecord& record, zk_int32 armorId) {
    return FillArmorFigures(record, armorId, record.upgradeByte & 0x0Fu, record.attributeByte & 0x0Fu,
                            record.durability, nullptr, 0);
}

// Fills only maximum durability and weight. Unlike the weapon and armor versions it leaves
// ownParameterId and durability alone, so the common stage and the caller supply them.
bool FillRingFigures(ItemDetailRecord& record, zk_int32 ringId) {
    const CharacterManager* characters = Rows::Characters();
    const void* ring = characters != nullptr ? characters->GetRingParam(ringId) : nullptr;
    if (ring == nullptr) return false;
    record.maxDurability = ReadRow(ring, Rows::kRingMaxDurability);
    record.weight = ReadRow(ring, Rows::kRingWeight);
    return true;
}

// Takes the arrow id from the item row, not from ownParameterId, which could hold a weapon or
// armor id because those come earlier in the search. Only itemId has to be set beforehand.
bool FillArrowFigures(ItemDetailRecord& record, ItemParamCursor& cursor) {
    const void* item = cursor.GetItemRow(record.itemId);
    const CharacterManager* characters = Rows::Characters();
    const zk_uint8* arrow = item != nullptr && characters != nullptr
                                ? static_cast<const zk_uint8*>(characters->GetArrowParam(ReadRow(item, ItemParamRow::kArrowParamId)))
                                : nullptr;
    if (arrow == nullptr) return false;
    // Eight 16-bit figures fill bytes 70 to 85 and are widened to float; the single bytes read
    // next, 86 to 88, follow directly after them.
    for (zk_uint32 i = 0; i < 8; ++i)
        record.area.arrow.figures[i] = static_cast<zk_float32>(ReadRow(arrow, Rows::kArrowFigures.At(i)));
    record.area.arrow.bytes[0] = arrow[87];
    record.area.arrow.bytes[1] = arrow[88];
    record.area.arrow.bytes[2] = 0;
    record.area.arrow.bytes[3] = arrow[86];
    // The arrow's weight comes from the item row, divided by the maximum count, whereas weapons,
    // armor and rings read it from their own rows.
    FillWeight(record, cursor);
    return true;
}

// The byte at 240 is the furthest one read, so a single length test of 241 bytes covers the word
// at 0 and the halves at 8 as well. The test runs before any write, so a false result leaves the
// record unchanged. Weight and durability are not set here.
bool FillSpellFigures(ItemDetailRecord& record, zk_int32 spellId) {
    const CharacterManager* characters = Rows::Characters();
    const void* spell = characters != nullptr ? characters->GetSpellParam(spellId) : nullptr;
    // Spell tables of short rows are kept: a row without the byte at 240 counts as missing.
    if (spell == nullptr || characters->GetParamTable(ChrParamSlot::SpellParam).BytesFrom(spell) < Rows::kSpellByte.End())
        return false;
    record.area.spell.spellByte = ReadRow(spell, Rows::kSpellByte);
    record.area.spell.spellWord = ReadRow(spell, Rows::kSpellWord);
    record.area.spell.spellHalves[0] = ReadRow(spell, Rows::kSpellHalves.At(0));
    record.area.spell.spellHalves[1] = ReadRow(spell, Rows::kSpellHalves.At(1));
    return true;
}

}  // namespace ItemDetailFill
