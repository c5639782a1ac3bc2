// One area of a character's state translated into its animation network's vocabulary. A member
// resolves its fixed lists of control-parameter names, request names and state paths against the
// character's network once (Bind), and every frame (Update, before the network steps) writes the
// parameters and sends the requests its names give from the character's records, its action
// control and its equipment. A name the network lacks leaves its entry unresolved and every write
// through it is skipped.
//
// The character's morpheme control owns its members: it constructs them on its allocator, binds
// them in parallel on the task workers (each binds only its own tables), updates them in list
// order on the worker that runs the character's animation, then unbinds and destroys each once.
// The base binds successfully and does nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class MorphemeMotionCtrl;

class ChrMotionSubComponent {
public:
    ChrMotionSubComponent() = default;
    ChrMotionSubComponent(const ChrMotionSubComponent&) = delete;
    ChrMotionSubComponent& operator=(const ChrMotionSubComponent&) = delete;
    virtual ~ChrMotionSubComponent();

    // Resolves the member's names against the network. The base answers true.
    virtual bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network);
    // Forgets what Bind resolved. The base does nothing.
    virtual void Unbind();
    // One frame's writes, with the step time in seconds. The base does nothing.
    virtual void Update(zk_float32 stepTime);
};
