// Stand-in for: event scripts
// The event script controller as the character requests of event scripts read it: the arguments of
// the command being run, the controller's target handle, the map its script belongs to, and its
// acted flag. The event system's script controller implements it when it lands; until then only
// tests implement it (delete this file then). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EventOrvaneCtrl {
public:
    // The kinds of a command argument.
    static constexpr zk_int32 kArgumentFloat = 1;
    static constexpr zk_int32 kArgumentInt = 2;
    // Bit 1 of the flag word: the controller acted on its command.
    static constexpr zk_uint32 kFlagActed = 0x2;

    // One argument of the running command: its kind and value (the int for kArgumentInt, the float
    // for kArgumentFloat; any other kind has no value).
    struct Argument {
        zk_int32 kind = 0;
        zk_int32 intValue = 0;
        zk_float32 floatValue = 0.0f;
    };

    virtual ~EventOrvaneCtrl() = default;
    // Argument n of the running command (counted from 1); kind 0 when the command has none.
    virtual Argument GetArgument(zk_int32 n) const = 0;
    // The handle word of the entity the controller's script targets.
    virtual zk_int32 GetTargetHandle() const = 0;
    // The map id of the script's map.
    virtual zk_int32 GetMapId() const = 0;

    void MarkActed() { flags |= kFlagActed; }
    bool HasActed() const { return (flags & kFlagActed) != 0; }
    zk_uint32 flags = 0;
};
