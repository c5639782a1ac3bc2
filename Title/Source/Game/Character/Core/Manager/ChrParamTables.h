// The 82 character parameter tables of the character manager, written once: each entry names the
// table's slot, its table name and how its accessor finds a row. The slot enum and the accessors'
// declarations and definitions are all generated from CHR_PARAM_TABLES, so a table is added or
// renamed in one place. The file of slot n is named by the game data paths' character name table
// (GameDataPath::CharacterParam), which keeps the same order.
//
// Lookup kinds:
//   ById       a binary search for the row id; null when absent
//   ByIdNotId0 as ById, but id 0 gives null without searching
//   FirstRow   the data of row 0; null when the table has no rows
//   Special    an accessor written by hand (id ranges, behaviour kinds, row index)
//   None       loaded, but read elsewhere: the manager has no accessor
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

#define CHR_PARAM_TABLES(X)                             \
    X(0, ChrParam, Special)                             \
    X(1, ChrCommonParam, Special)                       \
    X(2, ChrMoveParam, Special)                         \
    X(3, ChrEquipWeaponParam, Special)                  \
    X(4, EnemyParam, Special)                           \
    X(5, EnemyCommonParam, Special)                     \
    X(6, EnemyMoveParam, Special)                       \
    X(7, EnemyEquipWeaponParam, Special)                \
    X(8, PlayerCommonParam, FirstRow)                   \
    X(9, EnemyBehaviorParam, Special)                   \
    X(10, EnemyBehaviorSecondParam, Special)            \
    X(11, EnemyBehaviorThirdParam, Special)             \
    X(12, EnemyComboBehaviorParam, ById)                \
    X(13, EnemyColorParam, ById)                        \
    X(14, EnemyCullingParam, ById)                      \
    X(15, ChrEquipLoadParam, ById)                      \
    X(16, FallingParam, FirstRow)                       \
    X(17, WeaponParam, ById)                            \
    X(18, WeaponActionCategoryParam, ById)              \
    X(19, WeaponAttackMotionParam, ById)                \
    X(20, WeaponTypeParam, ById)                        \
    X(21, WeaponStaminaCostParam, ById)                 \
    X(22, WeaponReinforceParam, ById)                   \
    X(23, WeaponStatsAffectParam, ById)                 \
    X(24, DualWieldingPermissionParam, ById)            \
    X(25, ArmorParam, ById)                             \
    X(26, ArmorReinforceParam, ById)                    \
    X(27, ArmorHandsUpFParam, ById)                     \
    X(28, EquipInterfereParam, ById)                    \
    X(29, EquipCullingTargetParam, ById)                \
    X(30, CustomAttrSpecParam, ByIdNotId0)              \
    X(31, CustomAttrCostParam, ByIdNotId0)              \
    X(32, ReinforceCostParam, ByIdNotId0)               \
    X(33, ArrowParam, ById)                             \
    X(34, RingParam, ById)                              \
    X(35, SpellParam, ById)                             \
    X(36, SpellVyreConsumeParam, ById)                  \
    X(37, FootEffectSfxParam, ById)                     \
    X(38, PlayerChrGrowthParam, None)                   \
    X(39, PlayerLevelUpVyresParam, Special)             \
    X(40, RelatePhysicalStatToLevelStatParam, FirstRow) \
    X(41, PhysicalStatsPerLevelStatValuesParam, ById)   \
    X(42, MenuStatsParam, ById)                         \
    X(43, HollowLevelStatsParam, None)                  \
    X(44, PlayerLackOfStatsParam, ById)                 \
    X(45, NPCGenerateParam, ById)                       \
    X(46, ChrEditParamBodyScale, ById)                  \
    X(47, MaterialParam, ById)                          \
    X(48, GroundMaterialParam, ById)                    \
    X(49, LockOnParam, ById)                            \
    X(50, LockTargetParam, ById)                        \
    X(51, LockOnCameraOffsetParam, ById)                \
    X(52, GuardLevelMotionParam, ById)                  \
    X(53, BossParam, ById)                              \
    X(54, BossPartsParam, ById)                         \
    X(55, BossPartsModelParam, ById)                    \
    X(56, BossEnemyGenerateParam, ById)                 \
    X(57, GrabParam, ById)                              \
    X(58, DeadTypeParam, ById)                          \
    X(59, TorchCtrlParam, ById)                         \
    X(60, TorchOffCtrlParam, ById)                      \
    X(61, ChrWetParam, ById)                            \
    X(62, HitBackMatrixParam, ById)                     \
    X(63, HitBackParam, ById)                           \
    X(64, ChrFullBodySfxParam, ById)                    \
    X(65, EnemyAttackMoveParam, ById)                   \
    X(66, PlayerStatusParam, ById)                      \
    X(67, PlayerStatusItemParam, ById)                  \
    X(68, NpcPlayerStatusParam, ById)                   \
    X(69, NpcPlayerSkinParam, ById)                     \
    X(70, CriminalAndDeceasedParam, FirstRow)           \
    X(71, ChrPointWindParam, ById)                      \
    X(72, PlayerLight, ById)                            \
    X(73, VowParam, ById)                               \
    X(74, ChrNetworkPhantomParam, ById)                 \
    X(75, ChrNetworkPhantomVyreRateParam, ById)         \
    X(76, ChrModelParam, ById)                          \
    X(77, EnemyShotSfxParam, ById)                      \
    X(78, ChrRoundDamageParam, ById)                    \
    X(79, ChrRoundDropVyreParam, ById)                  \
    X(80, ChrMultiplayParam, ById)                      \
    X(81, FootEffectWaterSfxParam, ById)

// The slot of each table.
enum class ChrParamSlot : zk_int32 {
#define CHR_PARAM_SLOT_ENUM(slot, name, kind) name = slot,
    CHR_PARAM_TABLES(CHR_PARAM_SLOT_ENUM)
#undef CHR_PARAM_SLOT_ENUM
};

inline constexpr zk_int32 kChrParamSlotCount = 82;

// The accessor declarations a lookup kind gives (used inside CharacterManager's class body).
#define CHR_PARAM_DECLARE(slot, name, kind) CHR_PARAM_DECLARE_##kind(name)
#define CHR_PARAM_DECLARE_ById(name) const void* Get##name(zk_int32 id) const;
#define CHR_PARAM_DECLARE_ByIdNotId0(name) const void* Get##name(zk_int32 id) const;
#define CHR_PARAM_DECLARE_FirstRow(name) const void* Get##name() const;
#define CHR_PARAM_DECLARE_Special(name)
#define CHR_PARAM_DECLARE_None(name)

// The bytes a row of the slot's table must own for the table to be kept: the end of the furthest
// field any reader takes from such a row at a fixed offset (0: no reader reads at fixed offsets
// yet). The rows can come from the server's regulation, so a table whose rows are shorter is
// refused whole, with a log line, and its readers see no rows. Code that reads further raises
// its table's figure here together with its reader.
constexpr zk_uint32 GetChrParamRequiredRowSize(ChrParamSlot slot) {
    switch (slot) {
        // The death control reads the shots byte at 354; the player's lock-on a target's
        // lock-target id (byte 188), exclusion cylinder (196, 200) and occlusion time (864).
        case ChrParamSlot::ChrParam:
        case ChrParamSlot::EnemyParam:
            return 868;
        // The player's lock-on copies a whole lock-on row (eight floats) and reads a lock-target
        // row's two multipliers.
        case ChrParamSlot::LockOnParam:
            return 32;
        case ChrParamSlot::LockTargetParam:
            return 8;
        // A multiplay row's two percentages: the floats at 0 and 12.
        case ChrParamSlot::ChrMultiplayParam:
            return 16;
        // The follow camera reads a whole lock-on camera offset row (a duration and sixteen
        // overrides).
        case ChrParamSlot::LockOnCameraOffsetParam:
            return 68;
        // The physical proxy reads the capsule offsets at 868 and 872, the foot effects the water
        // depths at 876 and 880 and the water effect offset byte at 884, the AI noises their five
        // sound levels at 888 (rows are kept to whole words).
        case ChrParamSlot::ChrCommonParam:
        case ChrParamSlot::EnemyCommonParam:
            return 896;
        case ChrParamSlot::ChrMoveParam:
        case ChrParamSlot::EnemyMoveParam:
            return 764;
        case ChrParamSlot::GroundMaterialParam:
            return 52;
        // The fall control's landing effect: one effect id per material 1 to 32; the material's
        // first byte.
        case ChrParamSlot::FootEffectSfxParam:
            return 128;
        // The foot effects in water: one effect id per movement kind 0 to 5 and depth class 0 to 2.
        case ChrParamSlot::FootEffectWaterSfxParam:
            return 72;
        case ChrParamSlot::MaterialParam:
            return 1;
        // The player's equipment synchronisation: the weapon's reach words to 64, the armour's
        // value at 72 and the ten bytes of a hands-up row. The player AI classes a weapon by its
        // flag bytes 0 to 3 and 83; the jump attack takes its two sets of five factors to 160;
        // the item detail reads its bytes and words to 175.
        case ChrParamSlot::WeaponParam:
            return 176;
        // The pad's attack resolver: the 64 motion ids of an action-category row, a motion row's id
        // and sub-type, and the weapon type's shield, category and spell-slot bytes (to 83). Its
        // spell reads stay inside the image instead, as spell tables of short rows are kept. The
        // equipment's weapon rating reads the type's four hold-style bonuses at 208 to 220; the
        // inventory reads the type's signed 32-bit property code at 304.
        case ChrParamSlot::WeaponActionCategoryParam:
            return 256;
        case ChrParamSlot::WeaponAttackMotionParam:
            return 8;
        case ChrParamSlot::WeaponTypeParam:
            return 308;
        case ChrParamSlot::ArmorParam:
            return 76;
        // The assembled model's masks: both sexes' 72-byte interfere blocks (from 4 and 76, the
        // cloth types at 11 and 83) and the 64 mask targets of a culling-target row.
        case ChrParamSlot::EquipInterfereParam:
            return 148;
        case ChrParamSlot::EquipCullingTargetParam:
            return 64;
        // The equipment's maximum durability of a ring.
        case ChrParamSlot::RingParam:
            return 8;
        case ChrParamSlot::ArmorHandsUpFParam:
            return 10;
        // The player's hit-point speed rate reads bytes 21 to 23 (low, high, floor); the phantom
        // appearance its far and near distances at 72 and 76.
        case ChrParamSlot::ChrNetworkPhantomParam:
            return 80;
        // The wetness control reads each liquid row's liquid id (byte 8) and curve type (byte 9);
        // the wind control a point-wind row's seven values to byte 28.
        case ChrParamSlot::ChrWetParam:
            return 10;
        // The torch reads its effect id and light row (8 bytes), its going out the three off
        // effects and the fade time (16 bytes); the player's light the whole 60-byte row.
        case ChrParamSlot::TorchCtrlParam:
            return 8;
        case ChrParamSlot::TorchOffCtrlParam:
            return 16;
        case ChrParamSlot::PlayerLight:
            return 60;
        case ChrParamSlot::ChrPointWindParam:
            return 28;
        // The hit reactions read the float at 308 of its first row; the equipment's guard values
        // the six scaling-grade bonuses at 316 to 336.
        case ChrParamSlot::PlayerCommonParam:
            return 340;
        // The game-parameter calculator: the four fall-damage percentages, the load curve's five
        // values and the AI player's rate at 0x18.
        case ChrParamSlot::FallingParam:
            return 16;
        case ChrParamSlot::ChrEquipLoadParam:
            return 20;
        // The player's calculator: a lack-of-stats row's two pairs of amounts to byte 16.
        case ChrParamSlot::PlayerLackOfStatsParam:
            return 16;
        // The equipment's attack, guard and rating arithmetic: a weapon reinforce row to its last
        // custom-attribute coefficient at 228, a stats row's coefficients to 32, an armour
        // reinforce row's maximum level at 96 and the permission byte of weapon type 240.
        case ChrParamSlot::WeaponReinforceParam:
            return 232;
        case ChrParamSlot::WeaponStatsAffectParam:
            return 36;
        case ChrParamSlot::ArmorReinforceParam:
            return 97;
        case ChrParamSlot::DualWieldingPermissionParam:
            return 25;
        // The guard's seven reaction-level bytes.
        case ChrParamSlot::GuardLevelMotionParam:
            return 7;
        // The AI player's rate at 0x18, the AI attack record's two option words at 28 and 32, and
        // the equipment set's item list (its last gesture id at 208).
        case ChrParamSlot::NpcPlayerStatusParam:
            return 212;
        // The player's creator: the appearance row (flags and bytes 0-4, the class value at 8,
        // eleven 16-bit stats from 12, three item-set ids from 36), the item-set rows (20 pairs
        // of 32-bit item id and count) and the five body-scale floats. The starting equipment
        // reads the row's equipment to its last gesture id at 288.
        case ChrParamSlot::PlayerStatusParam:
            return 292;
        case ChrParamSlot::PlayerStatusItemParam:
            return 160;
        case ChrParamSlot::ChrEditParamBodyScale:
            return 20;
        // The equipment assembly's creator: the generate row's flags, face and appearance values
        // and its ten equipment ids (words 7 to 16); the skin row's face byte and three values.
        case ChrParamSlot::NPCGenerateParam:
            return 68;
        case ChrParamSlot::NpcPlayerSkinParam:
            return 16;
        // The game rules read bytes 0 to 9 of the criminal row, three 16-bit vow thresholds and
        // eight 16-bit cycle percentages of a soul-drop row.
        case ChrParamSlot::CriminalAndDeceasedParam:
            return 10;
        case ChrParamSlot::VowParam:
            return 6;
        case ChrParamSlot::ChrRoundDropVyreParam:
            return 16;
        // The death control reads up to the sound-bank byte at 43; the hit back reads six level
        // words and five pairs of floats.
        case ChrParamSlot::DeadTypeParam:
            return 44;
        // The full-body effects read a row's effect id, order, attach mode, eight leave-out
        // bytes, spread time and sound id.
        case ChrParamSlot::ChrFullBodySfxParam:
            return 28;
        // The phantom rate look-up reads its 18 floats.
        case ChrParamSlot::ChrNetworkPhantomVyreRateParam:
            return 72;
        case ChrParamSlot::HitBackMatrixParam:
            return 24;
        case ChrParamSlot::HitBackParam:
            return 40;
        // The model's colour sets: 16 entries of four red, four green and four blue bytes.
        case ChrParamSlot::EnemyColorParam:
            return 192;
        // The throw reads up to the pitch-down limit at 116 of a grab row.
        case ChrParamSlot::GrabParam:
            return 120;
        // The parts model reads the four 16-byte part records from byte 4 of a boss row and a model
        // state row's bytes to its last key id at 37; the parts damage reads a part row's entry,
        // reaction and hit value.
        case ChrParamSlot::BossParam:
            return 68;
        case ChrParamSlot::BossPartsModelParam:
            return 38;
        case ChrParamSlot::BossPartsParam:
            return 8;
        // A boss's add generator reads the generator and dummy-polygon ranges and the two spawn
        // options, to byte 13.
        case ChrParamSlot::BossEnemyGenerateParam:
            return 14;
        // The player's game data: the level-up cost rows (level, slope, base), the attribute
        // selectors at bytes 0 to 37 and the stat-per-level values up to the float at 144.
        case ChrParamSlot::PlayerLevelUpVyresParam:
            return 12;
        case ChrParamSlot::RelatePhysicalStatToLevelStatParam:
            return 38;
        case ChrParamSlot::PhysicalStatsPerLevelStatValuesParam:
            return 148;
        // An enemy's attacks: ten 88-byte attack entries per behaviour row; at least one 216-byte
        // combo entry per combo row (a row holds as many as it owns bytes for); the attack-move
        // row's values up to its cancel-instead byte at 54 (the movement's attack moves read to
        // the reference dummy polygon's byte at 52); the two shot-effect words.
        case ChrParamSlot::EnemyBehaviorParam:
        case ChrParamSlot::EnemyBehaviorSecondParam:
        case ChrParamSlot::EnemyBehaviorThirdParam:
            return 880;
        case ChrParamSlot::EnemyComboBehaviorParam:
            return 216;
        case ChrParamSlot::EnemyAttackMoveParam:
            return 56;
        case ChrParamSlot::EnemyShotSfxParam:
            return 8;
        // The enemy attack controller's behaviour id, the first word of an equip-weapon row.
        case ChrParamSlot::ChrEquipWeaponParam:
        case ChrParamSlot::EnemyEquipWeaponParam:
            return 4;
        // The equipped state: an arrow row's model id at 68 and category byte at 86 (a weapon
        // reinforce row's stats base id at 76 lies within the size above); the item detail reads
        // the arrow's bytes to 88.
        case ChrParamSlot::ArrowParam:
            return 89;
        default:
            return 0;
    }
}
