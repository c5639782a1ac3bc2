/*
 * Fills a shop's lists from a range of lineup rows and keeps count of what was bought from limited
 * stock. LoadShopLineup empties the shop, filters the rows and hands those that pass to AddLineup,
 * which takes a line from the free ring and lets AddShopLine choose its list and remaining stock,
 * or puts the line back. RecordPurchase lowers a line's stock and updates the sorted purchase
 * table, which the next load reads through GetPiecesBought. Saved purchases must therefore be
 * loaded before the lineup, or the stocks will not reflect them. The steps share one cursor and
 * move its selection as they go.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2ShopList.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2Lists.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ItemInventory2ShopListDetail {
// The MenuCategoryIconParam row of each ItemTypeParam kind 0-9.
constexpr zk_int32 kMenuRowOfKind[10] = {0, 1700, 1700, 1000, 1000, 1400, 1500, 1800, 1700, 1600};
}  // namespace ItemInventory2ShopListDetail

bool ShopLineupConditions::IsEventFlagSet(zk_int32 flagId) const {
    // The lineup pass asks only about ids of 1 or more, so the cast to unsigned does not change
    // their value.
    return GetEventFlag(static_cast<zk_uint32>(flagId));
}

ItemInventory2ShopList::ItemInventory2ShopList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor)
    : ItemInventory2ListBase(cursor), m_allocator(allocator), m_conditions(nullptr) {
    // Installs the default conditions, so m_conditions is never null afterwards and LoadShopLineup
    // can call through it unchecked.
    SetConditions(nullptr);
    ResetShop();
}

ItemInventory2ShopList::~ItemInventory2ShopList() = default;

void ItemInventory2ShopList::SetConditions(const ShopLineupConditions* conditions) {
    // One shared default that lives as long as the process, so the stored pointer to it stays
    // valid. An object passed by the caller must outlive its use here.
    static const ShopLineupConditions kGameConditions;
    m_conditions = conditions != nullptr ? conditions : &kGameConditions;
}

// ---- Lines

bool ItemInventory2ShopList::ResetShop() {
    for (zk_int32 i = 0; i < kLineCount; ++i) {
        m_lines[i] = ShopLine{};
        m_lines[i].recordIndex = static_cast<zk_int16>(kFirstRecordIndex + i);
        m_lines[i].next = &m_lines[(i + 1) % kLineCount];
        m_lines[i].previous = &m_lines[(i + kLineCount - 1) % kLineCount];
    }
    m_freeFirst = &m_lines[0];
    m_freeCount = kLineCount;
    // The lists must be emptied together with the ring, since their lines have just been made free
    // again.
    for (ShopLineList& list : m_lists) list.Initialize(m_cursor);
    return true;
}

// Unlinks the head of the free ring and returns it blank, or null when all 64 lines are taken.
ShopLine* ItemInventory2ShopList::TakeLine() {
    ShopLine* line = m_freeFirst;
    if (line == nullptr || m_freeCount == 0) return nullptr;
    --m_freeCount;
    // A line linked to itself is the last free one, so the ring becomes empty rather than keeping
    // a head that is in use.
    if (line->next == line) {
        m_freeFirst = nullptr;
    } else {
        m_freeFirst = line->next;
        line->previous->next = line->next;
        line->next->previous = line->previous;
    }
    // The record index is tied to the line's place in the array and GetLine checks it, so it has
    // to survive the blanking.
    const zk_int16 recordIndex = line->recordIndex;
    *line = ShopLine{};
    line->recordIndex = recordIndex;
    return line;
}

// Puts the line back as the head of the ring, so it is the next one taken. The line must not be in
// a shop list, because the links are overwritten here; AddLineup only releases lines that were
// never appended.
void ItemInventory2ShopList::ReleaseLine(ShopLine* line) {
    ++m_freeCount;
    if (m_freeFirst == nullptr) {
        line->next = line;
        line->previous = line;
    } else {
        line->next = m_freeFirst;
        line->previous = m_freeFirst->previous;
        m_freeFirst->previous->next = line;
        m_freeFirst->previous = line;
    }
    m_freeFirst = line;
}

ShopLine* ItemInventory2ShopList::GetLine(zk_int32 recordIndex) {
    if (!OwnsRecordIndex(recordIndex)) return nullptr;
    // Index 4100, for example, is m_lines[4].
    ShopLine* line = &m_lines[recordIndex - kFirstRecordIndex];
    if (line->recordIndex != recordIndex) ZKKR::Panic("Game/Item2/List/ItemInventory2ShopList", 382, "Handleが違う！");
    return line;
}

ShopLineList* ItemInventory2ShopList::ListOfCode(zk_int32 code) {
    if (!IsShopCode(code) || m_cursor == nullptr) return nullptr;
    // Moves the cursor's menu category selection, so even the counting queries change the shared
    // cursor.
    m_cursor->SelectMenuCategory(code);
    const void* row = m_cursor->MenuCategoryRow();
    if (row == nullptr) return nullptr;
    const zk_uint8 list = ReadRow(row, MenuCategoryIconRow::kShopList);
    // A byte of 6 or more, such as 255, names no list.
    return list < kShopListCount ? &m_lists[list] : nullptr;
}

zk_int32 ItemInventory2ShopList::CountListEntries(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return 0;
    const ShopLineList* list = ListOfCode(GetItemPropertyRow(propertyIndex).code);
    return list != nullptr ? list->GetCount() : 0;
}

// The line belongs to this object and is reused by the next ResetShop or LoadShopLineup, so
// callers should not keep it across a load.
ShopLine* ItemInventory2ShopList::GetFirstShopLine(zk_int32 propertyIndex) {
    if (propertyIndex < 0 || propertyIndex >= kItemPropertyCount) return nullptr;
    const ShopLineList* list = ListOfCode(GetItemPropertyRow(propertyIndex).code);
    return list != nullptr ? list->GetFirst() : nullptr;
}

// ---- Loading a lineup

bool ItemInventory2ShopList::LoadShopLineup(zk_int32 firstId, zk_int32 lastId) {
    // Emptied before the checks below, so a load without a cursor, container or table leaves an
    // empty shop and still returns true.
    ResetShop();
    if (m_cursor == nullptr || m_cursor->GetContainer() == nullptr) return true;
    const ParamTable table = m_cursor->GetContainer()->GetShopLineupParam();
    if (!table.IsLoaded()) return true;
    // The bounds may come in either order. They are compared as unsigned, so a negative id counts
    // as a very large one.
    const zk_uint32 a = static_cast<zk_uint32>(firstId);
    const zk_uint32 b = static_cast<zk_uint32>(lastId);
    const zk_uint32 lo = a < b ? a : b;
    const zk_uint32 hi = a < b ? b : a;
    zk_int32 i = 0;
    zk_int32 j = 0;
    table.FindRowPosition(lo, i);
    const bool hiIsRow = table.FindRowPosition(hi, j);
    if (!hiIsRow) {
        // Both bounds on one position with no row between them: the row there lies above the
        // range, so nothing is shown rather than that row.
        if (i >= j) return true;
        // The upper id has no row, so j stands on the first row above it; stepping back makes j
        // the last row inside the range. With rows 10, 20 and 30 and bounds 12 and 25, i is 1 and
        // j goes from 2 to 1, which leaves just row 20.
        if (j > 0) --j;
    }
    const zk_int32 rowCount = table.GetRowCount();
    for (zk_int32 index = i; index <= j && index < rowCount && GetRoomLeft(0) != 0; ++index) {
        const ParamRowView view = table.GetRow(index);
        if (view.IsEmpty()) continue;
        m_cursor->SelectShopLineupByIndex(index);
        const void* row = m_cursor->ShopLineupRow();
        if (row == nullptr) continue;
        const zk_int32 hidingFlag = ReadRow(row, ShopLineupRow::kHidingFlag);
        // A flag below 1 means no hiding condition. Both hiding tests come before the appearance
        // test, so a row that is hidden stays out even if its appearance flag is set.
        if (hidingFlag >= 1 && m_conditions->IsEventFlagSet(hidingFlag)) continue;
        const zk_int32 hidingItem = ReadRow(row, ShopLineupRow::kHidingItemId);
        if (hidingItem != 0 && m_conditions->HoldsItem(hidingItem)) continue;
        const zk_int32 appearanceFlag = ReadRow(row, ShopLineupRow::kAppearanceFlag);
        if (appearanceFlag < 1 || m_conditions->IsEventFlagSet(appearanceFlag))
            AddLineup(static_cast<zk_int32>(view.id));
    }
    return true;
}

void ItemInventory2ShopList::AddLineup(zk_int32 shopLineupId) {
    m_cursor->SelectShopLineup(shopLineupId);
    const void* lineup = m_cursor->ShopLineupRow();
    // The row counts only if the cursor also reports that it was selected by id; the item below is
    // checked the same way.
    if (lineup == nullptr || (m_cursor->GetFlags() & ItemParamCursor::kShopLineupById) == 0) return;
    if (m_freeCount == 0) return;
    const zk_int32 itemId = ReadRow(lineup, ShopLineupRow::kItemId);
    m_cursor->SelectItem(itemId);
    if (m_cursor->ItemRow() == nullptr || (m_cursor->GetFlags() & ItemParamCursor::kItemById) == 0) return;
    ShopLine* line = TakeLine();
    if (line == nullptr) return;
    const zk_int32 kind = KindOf(itemId);
    // Kinds outside 1-9 are turned away before AddShopLine indexes its ten-entry table. Any
    // refusal must give the line back, or it would be lost until the next reset.
    if (kind < 1 || kind > 9 || !AddShopLine(line, shopLineupId, kind)) ReleaseLine(line);
}

bool ItemInventory2ShopList::AddShopLine(ShopLine* line, zk_int32 shopLineupId, zk_int32 kind) {
    m_cursor->SelectMenuCategory(ItemInventory2ShopListDetail::kMenuRowOfKind[kind]);
    const void* menu = m_cursor->MenuCategoryRow();
    const zk_uint8 list = menu != nullptr ? ReadRow(menu, MenuCategoryIconRow::kShopList) : kNoShopList;
    // Only 0-5 name a list; any other byte (255 among them) leaves the item out of the shop.
    if (list >= kShopListCount) {
        m_cursor->SelectShopLineup(shopLineupId);
        return false;
    }
    // The menu lookup and the lineup lookup share the cursor, so the lineup is selected again;
    // both ways out leave the cursor on this lineup.
    m_cursor->SelectShopLineup(shopLineupId);
    const void* lineup = m_cursor->ShopLineupRow();
    // The stock byte is signed: 255 reads as -1, which means unlimited and skips the subtraction.
    // A limited stock of 10 with 4 bought gives 6.
    zk_int32 stock = lineup != nullptr ? static_cast<zk_int8>(ReadRow(lineup, ShopLineupRow::kStock)) : 0;
    if (stock >= 0) {
        stock -= GetPiecesBought(shopLineupId);
        // Stock lowered below what was bought already: sold out, never unlimited.
        if (stock < 0) stock = 0;
    }
    m_lists[list].AppendLine(line, shopLineupId, static_cast<zk_uint8>(static_cast<zk_int8>(stock)));
    return true;
}

// ---- Purchases

zk_int32 ItemInventory2ShopList::GetPurchaseCount() const {
    return ZKUT::LoadLittleEndian16(m_purchases + kPurchaseCountOffset);
}

zk_int32 ItemInventory2ShopList::PurchaseIdAt(zk_int32 position) const {
    // A pair starts with its lineup id in four little-endian bytes; the pieces follow in byte 4.
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(m_purchases + position * kPurchasePairSize));
}

// Searches the half-open range from low to high, comparing ids as signed. Looking for 25 among 10,
// 20 and 30 tries 20, then 30, and ends with position 2, where inserting 25 keeps the order.
bool ItemInventory2ShopList::FindPurchase(zk_int32 shopLineupId, zk_int32& position) const {
    zk_int32 low = 0;
    zk_int32 high = GetPurchaseCount();
    while (low < high) {
        const zk_int32 middle = low + (high - low) / 2;
        const zk_int32 id = PurchaseIdAt(middle);
        if (id == shopLineupId) {
            position = middle;
            return true;
        }
        if (id < shopLineupId)
            low = middle + 1;
        else
            high = middle;
    }
    position = low;
    return false;
}

zk_int32 ItemInventory2ShopList::GetPiecesBought(zk_int32 shopLineupId) const {
    zk_int32 position = 0;
    if (!FindPurchase(shopLineupId, position)) return 0;
    return static_cast<zk_int8>(m_purchases[position * kPurchasePairSize + 4]);
}

bool ItemInventory2ShopList::RecordPurchase(ShopLine* line, zk_int32 pieces) {
    if (line == nullptr) return false;
    const zk_int32 stock = line->GetStock();
    // An unlimited line accepts the purchase and records nothing, so it uses no pair in the table.
    if (stock < 0) return true;
    if (stock == 0 || stock < pieces || pieces < 0) return false;
    zk_int32 position = 0;
    if (FindPurchase(line->shopLineupId, position)) {
        zk_uint8* pair = m_purchases + position * kPurchasePairSize;
        const zk_int32 bought = static_cast<zk_int8>(pair[4]);
        // The count is read back as a signed byte, so a total above 127 would turn negative. With
        // 100 bought, 27 more fit and 28 are refused.
        if (bought + pieces > kMaxPiecesBought) return false;
        pair[4] = static_cast<zk_uint8>(bought + pieces);
    } else {
        const zk_int32 count = GetPurchaseCount();
        if (count >= kPurchaseCapacity) return false;
        zk_uint8* pair = m_purchases + position * kPurchasePairSize;
        // Opens a gap at the insertion point; the ranges overlap, hence memmove. The capacity test
        // keeps the tail clear of the count: with 499 pairs and position 0, the moved bytes end
        // exactly at offset 4000.
        std::memmove(pair + kPurchasePairSize, pair, static_cast<zk_size_t>(count - position) * kPurchasePairSize);
        // Clears what the move left behind, so the three bytes after the pieces are zero in the
        // saved table.
        std::memset(pair, 0, kPurchasePairSize);
        ZKUT::StoreLittleEndian32(pair, static_cast<zk_uint32>(line->shopLineupId));
        pair[4] = static_cast<zk_uint8>(pieces);
        ZKUT::StoreLittleEndian16(m_purchases + kPurchaseCountOffset, static_cast<zk_uint16>(count + 1));
    }
    // Reached only once the table holds the purchase, so a refused one leaves both the line and
    // the table as they were.
    line->value = static_cast<zk_uint8>(static_cast<zk_int8>(stock - pieces));
    return true;
}

bool ItemInventory2ShopList::ClearPurchases() {
    std::memset(m_purchases, 0, sizeof(m_purchases));
    return true;
}

ShopPurchaseLoad ItemInventory2ShopList::LoadPurchases(const zk_uint8* bytes, zk_size_t size) {
    // Cleared first, so every rejection below leaves an empty table. For the same reason the bytes
    // must not be this object's own table, which would already be zero when read.
    ClearPurchases();
    if (bytes == nullptr || size != static_cast<zk_size_t>(kPurchaseTableSize)) return ShopPurchaseLoad::kWrongSize;
    // The table comes from a file the user holds: a count past the pairs, an order the halving
    // search cannot follow or a piece count no purchase makes is not taken.
    const zk_int32 count = ZKUT::LoadLittleEndian16(bytes + kPurchaseCountOffset);
    // Must come before the loop, as it keeps the pair reads inside the buffer.
    if (count > kPurchaseCapacity) return ShopPurchaseLoad::kInvalid;
    for (zk_int32 k = 0; k < count; ++k) {
        const zk_uint8* pair = bytes + k * kPurchasePairSize;
        const zk_int32 pieces = static_cast<zk_int8>(pair[4]);
        if (pieces < 0 || pieces > kMaxPiecesBought) return ShopPurchaseLoad::kInvalid;
        if (k > 0) {
            const zk_int32 before = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(pair - kPurchasePairSize));
            // Compared as signed, the same order FindPurchase searches in; an equal id is refused
            // as a repeat.
            if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(pair)) <= before) return ShopPurchaseLoad::kInvalid;
        }
    }
    std::memcpy(m_purchases, bytes, sizeof(m_purchases));
    return ShopPurchaseLoad::kLoaded;
}

ShopPurchaseLoad ItemInventory2ShopList::ReadPurchases(ZKIO::ZKInputStream& stream) {
    zk_uint8 bytes[kPurchaseTableSize];
    const bool whole = stream.ReadExact(bytes, kPurchaseTableSize);
    // A short read is passed on as size 0, so LoadPurchases empties the table and never looks at
    // the partly filled buffer.
    return LoadPurchases(bytes, whole ? sizeof(bytes) : 0);
}

// ---- The detail of a line

namespace ItemInventory2ShopListDetail {
constexpr ParamRowField<zk_float32> kWeaponMaxDurability{40};
constexpr ParamRowField<zk_float32> kArmorMaxDurability{56};
constexpr zk_int32 kFlaskTypeId = 450;
}  // namespace ItemInventory2ShopListDetail

ItemDetailRecord* ItemInventory2ShopList::BuildItemDetail(zk_int32 recordIndex) {
    namespace D = ItemInventory2ShopListDetail;
    const ShopLine* line = OwnsRecordIndex(recordIndex) ? GetLine(recordIndex) : nullptr;
    if (line == nullptr || line->itemId == 0 || m_cursor == nullptr) return nullptr;
    // One record is shared by all calls, so the next detail built overwrites this one.
    ItemDetailRecord& record = m_detail;
    m_cursor->SelectShopLineup(line->shopLineupId);
    ItemDetailFill::FillCommon(record, *line, *m_cursor);
    record.flags &= static_cast<zk_uint8>(~ItemDetailRecord::kEquipped);
    record.shopLineupId = line->shopLineupId;
    record.price = line->price;
    record.stock = line->GetStock();
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* item = m_cursor->GetItemRow(line->itemId);
    bool filled = item != nullptr;
    // A missing item row goes to the default case and ends with a cleared record.
    switch (filled ? KindOf(line->itemId) : 0) {
        case 3:
        case 4: {
            const zk_int32 weaponId = ReadRow(item, ItemParamRow::kWeaponParamId);
            const void* weapon = characters != nullptr ? characters->GetWeaponParam(weaponId) : nullptr;
            // Without a game world or character manager there is no weapon row either, so the
            // record is cleared; armour behaves the same way.
            filled = weapon != nullptr;
            if (filled) {
                record.durability = ReadRow(weapon, D::kWeaponMaxDurability);
                filled = ItemDetailFill::FillWeaponFromRecord(record, weaponId);
            }
            break;
        }
        case 5: {
            const zk_int32 armorId = ReadRow(item, ItemParamRow::kArmorParamId);
            const void* armor = characters != nullptr ? characters->GetArmorParam(armorId) : nullptr;
            filled = armor != nullptr;
            if (filled) {
                record.durability = ReadRow(armor, D::kArmorMaxDurability);
                filled = ItemDetailFill::FillArmorFromRecord(record, armorId);
            }
            break;
        }
        case 6:
            filled = ItemDetailFill::FillRingFigures(record, ReadRow(item, ItemParamRow::kRingParamId));
            // Copied after the fill, because the maximum is taken from the record itself.
            record.durability = record.maxDurability;
            break;
        case 7: {
            const zk_int32 spellId = ReadRow(item, ItemParamRow::kSpellParamId);
            const zk_int32 uses = GetMaxSpellUses(spellId);
            // The uses are kept in one byte, so they are held to 0-255: -1 becomes 0 and 300
            // becomes 255.
            record.area.spell.uses = static_cast<zk_uint8>(uses < 0 ? 0 : uses > 255 ? 255 : uses);
            filled = ItemDetailFill::FillSpellFigures(record, spellId);
            break;
        }
        case 8:
            if (ReadRow(item, ItemParamRow::kItemTypeId) == D::kFlaskTypeId) {
                record.area.flask.charges = 0;
                record.area.flask.levels[0] = 0;
                record.area.flask.levels[1] = 0;
            }
            ItemDetailFill::FillWeight(record, *m_cursor);
            break;
        case 9:
            filled = ItemDetailFill::FillArrowFigures(record, *m_cursor);
            break;
        case 1:
        case 2:
            ItemDetailFill::FillWeight(record, *m_cursor);
            break;
        default:
            break;
    }
    // A failed fill still returns the record, only cleared; null is kept for an index without a
    // line in use or a missing cursor.
    if (!filled) ItemDetailFill::Clear(record);
    return &record;
}
