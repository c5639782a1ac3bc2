// The 91 items of the player-status record, written once: each item's number, the id by which the
// server's upload settings name it, its comparison rule, the player-status message and field it
// is uploaded into, and its slot among the record's containers of its kind. The record's kinds,
// the upload settings' id table and the synchroniser's difference step are all made from it.
//
// Rules: U32, F32 and Bool are scalars; SilentF32 and SilentVector are scalars whose change alone
// never causes an upload; Text is the character name; List32 and List64 are lists compared
// element by element; Map is a key-to-value map uploaded as counted pairs, MapTotal the bonfire
// map that also writes the sum of its values.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// X(item, external id, rule, message, field, slot)
#define MARN2_PLAYER_STATUS_ITEMS(X)                                   \
    X(0, 0, U32, PlayerLocation, area_id, 0)                           \
    X(1, 1, U32, PlayerLocation, cell_id, 0)                           \
    X(2, 2, U32, PlayerLocation, online_area_id, 0)                    \
    X(3, 3, SilentVector, PlayerLocation, position, 0)                 \
    X(4, 4, SilentF32, PlayerLocation, angle, 0)                       \
    X(5, 100, Text, PlayerStatus, character_name, 0)                   \
    X(6, 101, U32, PlayerStatus, game_value, 0)                        \
    X(7, 102, U32, PlayerStatus, covenant, 0)                          \
    X(8, 103, Bool, PlayerStatus, grade_is_zero, 0)                    \
    X(9, 104, U32, PlayerStatus, covenant_grade, 0)                    \
    X(10, 105, U32, PlayerStatus, player_byte, 0)                      \
    X(11, 106, Bool, PlayerStatus, event_list_flag, 0)                 \
    X(12, 107, Bool, PlayerStatus, game_flag, 0)                       \
    X(13, 108, U32, PlayerStatus, region, 0)                           \
    X(14, 109, Bool, PlayerStatus, timer_running, 0)                   \
    X(15, 110, List32, PlayerStatus, status_list_12, 0)                \
    X(16, 111, U32, PlayerStatus, soul_level, 0)                       \
    X(17, 112, U32, PlayerStatus, status_value_16, 0)                  \
    X(18, 113, U32, PlayerStatus, status_value_17, 0)                  \
    X(19, 114, U32, PlayerStatus, matching_value, 0)                   \
    X(20, 115, U32, PlayerStatus, matching_value_2, 0)                 \
    X(21, 200, U32, ItemUsingInfo, property_value, 0)                  \
    X(22, 201, Bool, ItemUsingInfo, effect_active, 0)                  \
    X(23, 202, Bool, ItemUsingInfo, visit_kind_5_enabled, 0)           \
    X(24, 203, Bool, ItemUsingInfo, visit_kind_11_enabled, 0)          \
    X(25, 204, Bool, ItemUsingInfo, visit_kind_12_enabled, 0)          \
    X(26, 205, Bool, ItemUsingInfo, cool_time_flag_1, 0)               \
    X(27, 206, Bool, ItemUsingInfo, cool_time_flag_2, 0)               \
    X(28, 300, U32, StatsInfo, stats_value_1, 0)                       \
    X(29, 301, U32, StatsInfo, covenant_byte_2, 0)                     \
    X(30, 302, U32, StatsInfo, player_byte_2, 0)                       \
    X(31, 303, MapTotal, StatsInfo, bonfire_levels, 0)                 \
    X(32, 304, U32, StatsInfo, playthrough, 0)                         \
    X(33, 305, Map, StatsInfo, phantom_type_counts, 1)                 \
    X(34, 306, Map, StatsInfo, phantom_type_counts_7, 2)               \
    X(35, 307, Map, StatsInfo, phantom_type_counts_8, 3)               \
    X(36, 308, Map, StatsInfo, phantom_type_counts_9, 4)               \
    X(37, 310, List32, StatsInfo, stats_list_11, 1)                    \
    X(38, 311, U32, StatsInfo, stats_value_12, 0)                      \
    X(39, 312, U32, StatsInfo, stats_value_13, 0)                      \
    X(40, 313, U32, StatsInfo, game_value_2, 0)                        \
    X(41, 314, List32, StatsInfo, lit_bonfires, 2)                     \
    X(42, 400, U32, LevelStatus, level_1, 0)                           \
    X(43, 401, U32, LevelStatus, level_2, 0)                           \
    X(44, 402, U32, LevelStatus, level_3, 0)                           \
    X(45, 403, U32, LevelStatus, level_4, 0)                           \
    X(46, 404, U32, LevelStatus, level_5, 0)                           \
    X(47, 405, U32, LevelStatus, level_6, 0)                           \
    X(48, 406, U32, LevelStatus, level_7, 0)                           \
    X(49, 407, U32, LevelStatus, level_8, 0)                           \
    X(50, 408, U32, LevelStatus, level_9, 0)                           \
    X(51, 500, U32, PhysicalStatus, physical_1, 0)                     \
    X(52, 501, U32, PhysicalStatus, physical_2, 0)                     \
    X(53, 502, F32, PhysicalStatus, physical_3, 0)                     \
    X(54, 503, U32, PhysicalStatus, physical_4, 0)                     \
    X(55, 504, U32, PhysicalStatus, physical_5, 0)                     \
    X(56, 505, U32, PhysicalStatus, physical_6, 0)                     \
    X(57, 506, U32, PhysicalStatus, physical_7, 0)                     \
    X(58, 507, U32, PhysicalStatus, physical_8, 0)                     \
    X(59, 508, U32, PhysicalStatus, physical_9, 0)                     \
    X(60, 509, U32, PhysicalStatus, physical_10, 0)                    \
    X(61, 510, U32, PhysicalStatus, physical_11, 0)                    \
    X(62, 511, U32, PhysicalStatus, physical_12, 0)                    \
    X(63, 512, U32, PhysicalStatus, physical_13, 0)                    \
    X(64, 513, U32, PhysicalStatus, physical_14, 0)                    \
    X(65, 514, U32, PhysicalStatus, physical_15, 0)                    \
    X(66, 515, U32, PhysicalStatus, physical_16, 0)                    \
    X(67, 516, U32, PhysicalStatus, physical_17, 0)                    \
    X(68, 517, U32, PhysicalStatus, physical_18, 0)                    \
    X(69, 518, U32, PhysicalStatus, physical_19, 0)                    \
    X(70, 519, U32, PhysicalStatus, physical_20, 0)                    \
    X(71, 520, U32, PhysicalStatus, physical_21, 0)                    \
    X(72, 521, U32, PhysicalStatus, physical_22, 0)                    \
    X(73, 522, U32, PhysicalStatus, physical_23, 0)                    \
    X(74, 523, F32, PhysicalStatus, physical_24, 0)                    \
    X(75, 600, U32, WeaponStatus, weapon_1, 0)                         \
    X(76, 601, U32, WeaponStatus, weapon_2, 0)                         \
    X(77, 602, U32, WeaponStatus, weapon_3, 0)                         \
    X(78, 603, U32, WeaponStatus, weapon_4, 0)                         \
    X(79, 604, U32, WeaponStatus, weapon_5, 0)                         \
    X(80, 605, U32, WeaponStatus, weapon_6, 0)                         \
    X(81, 700, U32, ArmorStatus, armor_1, 0)                           \
    X(82, 701, U32, ArmorStatus, armor_2, 0)                           \
    X(83, 702, U32, ArmorStatus, armor_3, 0)                           \
    X(84, 703, F32, ArmorStatus, armor_4, 0)                           \
    X(85, 800, List64, EquipmentInfo, equipment_list_1, 0)             \
    X(86, 801, List64, EquipmentInfo, equipment_list_2, 1)             \
    X(87, 802, List64, EquipmentInfo, equipment_list_3, 2)             \
    X(88, 803, List64, EquipmentInfo, equipment_list_4, 3)             \
    X(89, 804, List64, EquipmentInfo, equipment_list_5, 4)             \
    X(90, 805, List64, EquipmentInfo, equipment_list_6, 5)

namespace Marn2ClientLib {

// How an item's value is stored in the record.
enum class StatusItemKind : zk_uint8 { UInt32, Float, Bool, Text, Position, UInt32List, UInt32Map, UInt64List };

// The record's kind of each rule.
namespace PlayerStatusItemKinds {
constexpr StatusItemKind U32 = StatusItemKind::UInt32;
constexpr StatusItemKind F32 = StatusItemKind::Float;
constexpr StatusItemKind SilentF32 = StatusItemKind::Float;
constexpr StatusItemKind Bool = StatusItemKind::Bool;
constexpr StatusItemKind Text = StatusItemKind::Text;
constexpr StatusItemKind SilentVector = StatusItemKind::Position;
constexpr StatusItemKind List32 = StatusItemKind::UInt32List;
constexpr StatusItemKind List64 = StatusItemKind::UInt64List;
constexpr StatusItemKind Map = StatusItemKind::UInt32Map;
constexpr StatusItemKind MapTotal = StatusItemKind::UInt32Map;
}  // namespace PlayerStatusItemKinds

struct PlayerStatusItemEntry {
    zk_uint32 item;
    zk_uint32 externalId;
    StatusItemKind kind;
    zk_uint8 slot;
};

#define MARN2_PLAYER_STATUS_ITEM_ENTRY(item, external, rule, message, field, slot) \
    {item, external, PlayerStatusItemKinds::rule, slot},
constexpr PlayerStatusItemEntry kPlayerStatusItems[] = {MARN2_PLAYER_STATUS_ITEMS(MARN2_PLAYER_STATUS_ITEM_ENTRY)};
#undef MARN2_PLAYER_STATUS_ITEM_ENTRY

constexpr zk_uint32 kPlayerStatusItemCount = 91;
static_assert(sizeof(kPlayerStatusItems) / sizeof(kPlayerStatusItems[0]) == kPlayerStatusItemCount,
              "one entry per item");

// The second id of item 31: the upload settings name its total separately, and either id enables
// the item.
constexpr zk_uint32 kBonfireLevelTotalExternalId = 309;
constexpr zk_uint32 kBonfireLevelItem = 31;

// The item an upload-settings id names; false for an id no item has.
constexpr bool FindPlayerStatusItemByExternalId(zk_uint32 externalId, zk_uint32* item) {
    if (externalId == kBonfireLevelTotalExternalId) {
        *item = kBonfireLevelItem;
        return true;
    }
    for (const PlayerStatusItemEntry& entry : kPlayerStatusItems) {
        if (entry.externalId == externalId) {
            *item = entry.item;
            return true;
        }
    }
    return false;
}

}  // namespace Marn2ClientLib
