// Stand-in for: front end — the layout objects that menu groups, buttons and scroll bars drive
// One part of a live layout scene as the menus see it: a value (a length or an offset, as the
// layout file defines the part), an animation, a measure, its position and an active mark. The
// layout runtime's components answer none of these yet; menus reach their parts through this
// interface, and tests give them recording parts. Delete when the layout objects land.
//
// Contract: main thread only; a menu never owns the objects it is given.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class IFeLayoutObject {
public:
    // Sets the part's value; flag 1 applies it at once.
    virtual void SetValue(float value, zk_uint32 flag) = 0;
    // Plays animation id on the part.
    virtual void PlayAnimation(zk_uint32 animationId) = 0;
    // The part's measure (the argument names what is measured; the menus ask 100, its length).
    virtual float Measure(zk_uint32 argument) const = 0;
    // The part's position in its scene.
    virtual void GetPosition(float& x, float& y) const = 0;
    // The mark that makes the part follow its values.
    virtual void SetActiveMark(zk_uint8 mark) = 0;

protected:
    ~IFeLayoutObject() = default;
};
