// The attribute record of a character: ground, environment, team and load values that its
// components read and write. Plain data created by the character on its own allocator and kept
// for the character's life; the constructor gives every field its default. No operations, no
// locks (touched only by the owning character's update).
//
// Fields follow the record's layout; groups no component names keep their defaults under
// positional names. Fields that other components name and whose place among those groups is not
// fixed come last.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct alignas(16) ChrAttributeRecord {
    static constexpr zk_int32 kNoGroundMaterial = 1;
    static constexpr zk_uint32 kGhostFlag = 0x1;

    // [0] and [1] are the first and second ground material words, [2] the third; 1 means none.
    zk_int32 groundMaterialWords[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The equipment-load ratio.
    zk_float32 loadPosition = 0.0f;
    zk_float32 loadFraction = 0.0f;
    // From -1 to 1.
    zk_float32 handBalance = 0.0f;
    zk_int32 wordA = 0;
    zk_uint8 byteA = 0;
    // The character's team for attack hits; the remap flags below pass it through the first or
    // second column of the team remap table.
    zk_uint8 teamByte = 0;
    zk_uint8 bytesA[2] = {0, 0};
    zk_uint8 byteB = 0;
    zk_float32 floatA = 0.0f;
    zk_int32 wordB = 0;
    zk_uint8 byteC = 0;
    zk_uint8 firstRemapFlag = 0;
    zk_uint8 secondRemapFlag = 0;
    // The "LockOnParam" rows the player's lock-on takes (-1: none): 0 on unlit ground, 1
    // elsewhere, 2 while the torch burns; and whether index 2 applies on unlit ground too.
    zk_int32 lockOnParamIds[3] = {-1, -1, -1};
    zk_uint8 lockOnTorchOnUnlit = 0;
    zk_int32 wordsMinusOne[6] = {-1, -1, -1, -1, -1, -1};
    zk_uint8 bytesB[6] = {0, 0, 0, 0, 0, 0};
    zk_int32 wordsA[3] = {0, 0, 0};
    zk_uint8 byteD = 0;
    zk_float32 floatsA[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Percentages.
    zk_uint8 handsUpBytes[2] = {0, 0};
    Vector4 vectorA = {};
    zk_int32 wordC = 0;
    zk_float32 floatMinusOne = -1.0f;
    zk_int32 wordsB[3] = {0, 0, 0};
    zk_uint8 byteE = 0;
    zk_float32 floatOneA = 1.0f;
    // Radians, signed: the angle between the ground normal and up, then the slope along the
    // character's forward (the ground pitch) and along its right (the ground roll).
    zk_float32 slopeAngle = 0.0f;
    zk_float32 groundPitch = 0.0f;
    zk_float32 groundRoll = 0.0f;
    zk_int32 wordsC[2] = {0, 0};
    zk_uint8 inWaterByte = 0;
    zk_int32 wordMinusOne = -1;
    zk_float32 floatOneB = 1.0f;
    zk_float32 floatB = 0.0f;
    // Bit 0 is the ghost flag.
    zk_uint32 ghostWord = 0;
    zk_float32 floatOneC = 1.0f;
    zk_uint8 byteF = 0;

    // ---- Fields other components name (their place among the groups above is not fixed).
    // The main row's 32-bit values at offsets 28, 192 and 112, and the common row's height
    // reference (float at 148).
    zk_int32 mainValues[3] = {0, 0, 0};
    zk_float32 heightReference = 0.0f;
    // The mode byte (1 to 17 and 18, 19 have meanings), the team value and the area (-1 unknown).
    zk_uint8 mode = 0;
    zk_int32 teamValue = 0;
    zk_int32 areaValue = -1;
    zk_uint8 modelFlag = 0;
    // What the model control answered about being visible at the last transform update.
    zk_uint8 visibilityByte = 0;
    // The kind byte (kill category, team-type table index, default vow display id) and the
    // attribute byte.
    zk_uint8 kindByte = 0;
    zk_uint8 attributeByte = 0;
    // The ground material's effect id and flags, its value at offset 48 and its flag.
    zk_int32 groundEffectId = -1;
    zk_uint32 groundEffectFlags = 0;
    zk_int32 groundValue48 = 0;
    zk_uint8 groundFlag = 0;
    zk_uint8 currentByte = 0;
    zk_uint8 groundKind = 0;
    zk_int32 mapValue = 0;
    // A value the set-up record of the character takes when it is not -1.
    zk_int32 setupRecordValue = -1;
    // The physical proxy's three contact values and condition 15 of the status record, copied
    // by the action control each frame.
    zk_int32 contacts[3] = {0, 0, 0};
    zk_uint8 condition15Byte = 0;
    // The hips angle (radians) an attack's hips adjustment takes while its source counter is set.
    zk_float32 hipsAngle = 0.0f;
    // How hollow the character looks: 0 not, 1 and 2 the two stages.
    zk_uint8 hollowLookByte = 0;
    // The vow display's value word (taken while above 0) and the word used otherwise; the vow
    // appearance writes the first.
    zk_int32 vowValueWord = 0;
    zk_int32 vowValueFallbackWord = 0;
    // The map the character is on (four bytes, the most significant first); -1 none.
    zk_int32 currentMapId = -1;
    // What a player took from the map's AreaParam row on entering it (its entry fields,
    // AreaParamRowFields.h).
    zk_float32 mapValue28 = 0.0f;
    zk_int32 mapWords[3] = {0, 0, 0};
    zk_uint8 mapFlag16 = 0;
    zk_float32 mapValue32 = 0.0f;
    zk_int32 mapWord36 = 0;
    // The change record the player's map entry posts into: change bits (0x10 the area value
    // changed, 0x40 an effect id is posted) and the posted special-effect id (-1: none).
    static constexpr zk_uint32 kChangeArea = 0x10;
    static constexpr zk_uint32 kChangeEffect = 0x40;
    zk_uint32 changeBits = 0;
    zk_int32 postedEffectId = -1;
    // The scale of stamina charges of kind 0.
    zk_float32 staminaCostScale = 1.0f;
    // What the foot effects read: the two wetness values (the larger counts), the puddle kind (0 to
    // 2 splash) and the water effect's base id.
    zk_float32 wetnessValues[2] = {0.0f, 0.0f};
    zk_uint8 puddleKind = 0;
    zk_int32 waterEffectBaseId = 0;
    // The rest of what the wetness control last pushed to the model (the amount is in both
    // wetness values): the base value (the appearance blend times the fade factor) and the liquid.
    zk_float32 wetnessBase = 0.0f;
    zk_uint8 wetnessLiquid = 0;
    // The appearance blend the phantom appearance writes (1 outside its fades); the wetness
    // control's base value follows it.
    zk_float32 appearanceBlend = 1.0f;
    // The character's sounds: the sound byte chooses the name prefix ("c" at 0 or less, "h" above)
    // and the variant number the bank (1 counts as 0).
    zk_int8 soundByte = 0;
    zk_int32 soundVariant = 0;
    // The level and radius of the noises the character's animation makes for the AI, and the byte
    // that keeps its model hidden until an animation restores it.
    zk_int32 aiSoundBaseLevel = 0;
    zk_float32 aiSoundRadius = 0.0f;
    zk_uint8 hiddenModelByte = 0;
    // The character's materials: an override that stands for all seven when positive, else one
    // MaterialParam id per material slot 0 to 6.
    static constexpr zk_int32 kMaterialSlotCount = 7;
    zk_int32 materialOverrideId = 0;
    zk_int32 materialIds[kMaterialSlotCount] = {0, 0, 0, 0, 0, 0, 0};
    // What the player's action control takes from the equipment: the armour value of each of the
    // four armour slots (1 when empty), and the reach factors of the left and right hands and the
    // common one.
    zk_int32 armourValues[4] = {1, 1, 1, 1};
    // Per hand (left, then right): the weapon attribute byte, the weapon slot in use (0 to 2), the
    // item ids of the hand's three weapon slots (-1 empty) with their flag bytes, and whether the
    // slot or the id in use changed at the last synchronisation.
    zk_uint8 weaponAttributeBytes[2] = {0, 0};
    zk_int32 weaponSlotsInUse[2] = {0, 0};
    zk_int32 weaponSlotIds[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    zk_uint8 weaponSlotFlags[2][3] = {{0, 0, 0}, {0, 0, 0}};
    zk_uint8 weaponChanged[2] = {0, 0};
    zk_float32 handReachFactors[2] = {0.0f, 0.0f};
    zk_float32 commonReachFactor = 0.0f;
    // The flag word: bit 0x4 keeps the character from dying (damage stops it at 1 hit point) and
    // bit 0x8000 holds its death request back at 0 hit points.
    static constexpr zk_uint32 kDeathProtectedBit = 0x4u;
    static constexpr zk_uint32 kDeathRequestHeldBit = 0x8000u;
    zk_uint32 flagWord = 0;
};
