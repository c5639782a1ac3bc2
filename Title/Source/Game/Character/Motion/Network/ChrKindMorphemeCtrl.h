// What the player's, the enemies' and the bosses' animation controls do alike: each makes its
// kind's motion sub-components from one fixed list of makers, in list order, on the control's
// allocator, and registers them for the parallel binding; each destroys them (last first) before
// the base's finalisation and on destruction. A kind gives its list and its node-state
// controller; anything else it does (the player's post-update turn) stays in the kind.
//
// Initialise and Finalise run on the main thread. Cost: Initialise makes and binds each member
// once; Finalise destroys each once.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"

class ChrKindMorphemeCtrl : public ChrMorphemeCtrl {
public:
    // Makes one member on the allocator; null when it gives no memory.
    typedef ChrMotionSubComponent* (*MemberMaker)(ZKKR::ZKAllocator* allocator);

    // The list of count makers must outlive the control (a constant table does); a null maker is
    // a place in the kind's order with no member yet, and is skipped.
    ChrKindMorphemeCtrl(ZKKR::ZKAllocator* allocator, const MemberMaker* members, zk_uint32 count)
        : ChrMorphemeCtrl(allocator), m_members(members), m_memberCount(count) {}
    // Destroys the members (last first), then finalises as the base does.
    ~ChrKindMorphemeCtrl() override;

    // The base's initialisation (false when it fails), then every member made in list order;
    // false, registering none, when one cannot be made (those made go back to the allocator
    // unbound rather than being lost). Otherwise they are bound in parallel and the answer is true
    // only when every one bound (all stay registered either way).
    bool Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) override;
    // Destroys the members (last first), then finalises as the base does.
    void Finalise() override;

    // ---- The makers a kind's list is written with.
    // A member constructed with the allocator.
    template <class Member>
    static ChrMotionSubComponent* Make(ZKKR::ZKAllocator* allocator) {
        return new (allocator) Member(allocator);
    }
    // The same, 16-byte aligned: for a member holding vectors the network reads in blocks of four
    // floats.
    template <class Member>
    static ChrMotionSubComponent* MakeAligned(ZKKR::ZKAllocator* allocator) {
        return new (std::align_val_t{16}, allocator) Member(allocator);
    }
    // A member that needs no allocator.
    template <class Member>
    static ChrMotionSubComponent* MakePlain(ZKKR::ZKAllocator* allocator) {
        return new (allocator) Member();
    }

private:
    const MemberMaker* m_members;
    zk_uint32 m_memberCount;
};
