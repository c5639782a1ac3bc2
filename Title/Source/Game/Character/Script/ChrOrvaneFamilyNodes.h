// The command nodes of the AI script's wander, path-following and orbit families: what each keeps
// between the frames of one run of its command. Plain data on the host's node allocator
// (zero-filled when made, freed without destructors).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Script/CommonOrvaneCtrl.h"

// A wander command's arguments as the script gave them. Every field is four bytes wide, so two
// sets compare bit for bit (a NaN argument compares equal to itself and does not re-pick each
// frame).
struct ChrOrvaneWanderArguments {
    zk_int32 avoidRepeat;
    zk_float32 durationMin;
    zk_float32 durationMax;
    zk_float32 speedMin;
    zk_float32 speedMax;
    // Bit k: direction number k allowed (0-8).
    zk_uint32 directionSet;
    zk_float32 checkLength;
    zk_int32 jitter;
    zk_int32 slowOnTurns;
    // Degrees; only the facing-offset command reads it.
    zk_float32 angleOffset;

    bool SameAs(const ChrOrvaneWanderArguments& other) const;
};

struct ChrOrvaneWanderNode : OrvaneCommandNode {
    // Seconds; below 0 a new direction is picked. ContinueCommand counts it down.
    zk_float32 remaining;
    zk_float32 speed;
    zk_float32 jitter;
    Vector4 direction;
    zk_uint16 directionNumber;
    ChrOrvaneWanderArguments arguments;
};

struct ChrOrvanePathNode : OrvaneCommandNode {
    zk_float32 speed;
    zk_uint8 slowOnTurns;
};

struct ChrOrvaneOrbitNode : OrvaneCommandNode {
    // Radians from the world axis (0, 0, 1), positive toward +x; fixed in world terms once chosen.
    zk_float32 angle;
    zk_float32 radius;
    zk_float32 speed;
    zk_float32 checkLength;
    zk_uint8 slowOnTurns;
    // Set when the node was made without any direction: the command then does nothing for as long
    // as the node lives.
    zk_uint8 idle;
};
