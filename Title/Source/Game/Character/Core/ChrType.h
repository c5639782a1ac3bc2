// The character type and its constant traits table. Every character carries a type byte (0 to 16)
// that decides what it is built on (the player's body or an enemy's), which role its debug name
// shows, and whether it gets body effects. The table is read on every filtered handle resolution,
// so a look-up is one bounds test and one row read.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrlBase;

// Column 0 of the traits table.
enum ChrTypeClass : zk_uint8 {
    kChrTypeClassNone = 0,
    kChrTypeClassEnemyBody = 1,
    kChrTypeClassPlayerBody = 2,
    kChrTypeClassSpecial = 3,
};

// Column 1 of the traits table: the role the character manager's debug names show.
enum ChrTypeRole : zk_uint8 {
    kChrTypeRoleLocalPlayer = 0,
    kChrTypeRolePhantom = 1,
    kChrTypeRoleGhost = 2,
    kChrTypeRoleNpc = 3,
    kChrTypeRolePlain = 4,
    kChrTypeRoleBoss = 5,
    kChrTypeRoleSpecial = 6,
};

// One row of the traits table, five one-byte columns.
struct ChrTypeTraits {
    zk_uint8 typeClass;
    zk_uint8 role;
    // Foot effects and the full-body effect are set up only when this is 1.
    zk_uint8 bodyEffects;
    // 1 only for types 1 and 2 (read by the character controllers and the vitals rate).
    zk_uint8 column3;
    // As bodyEffects except for type 8 (read by the character controllers).
    zk_uint8 column4;
};

struct ChrType {
    static constexpr zk_int32 kCount = 17;

    // The type byte of the character; 0 when there is none.
    static zk_int8 FromCharacter(const CharacterCtrlBase* character);
    // The row of the type. A type outside 0-16 reads as a row of zeros (class none), so a
    // corrupted type byte can never reach past the table.
    static const ChrTypeTraits& GetTraits(zk_int32 type);
    static zk_uint8 GetClass(zk_int32 type) { return GetTraits(type).typeClass; }
    static zk_uint8 GetRole(zk_int32 type) { return GetTraits(type).role; }
    static bool HasBodyEffects(zk_int32 type) { return GetTraits(type).bodyEffects == 1; }
    // Classes 1 and 2: the types the game treats as live characters.
    static bool IsActiveClass(zk_int32 type);
    // Class 2: the types built on the player's body.
    static bool IsPlayerClass(zk_int32 type) { return GetClass(type) == kChrTypeClassPlayerBody; }
};
