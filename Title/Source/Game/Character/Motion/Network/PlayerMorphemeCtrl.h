// The player's animation control: binds a player character to its animation network, makes the
// player's node-state controller and the player's motion sub-components (in a fixed order, on the
// control's allocator, bound in parallel on the task workers), and after every frame's update
// turns the player towards its dodge direction while the dodge state asks for it.
//
// Of the sixteen members of the player's order, the item-use member (fifteenth) comes with the
// controller it belongs to and is not made yet; the hit-back member (last) is a stand-in. Initialise and Finalise run on the main thread; PostUpdate on the
// main thread after the character's update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Motion/Network/ChrKindMorphemeCtrl.h"

class PlayerMorphemeCtrl : public ChrKindMorphemeCtrl {
public:
    // The members' places in the player's order, and how many of them are made.
    static constexpr zk_uint32 kMemberOrderCount = 16;
    static constexpr zk_uint32 kMemberCount = 16;
    // The roll kind that never turns the player, and the priority of the turn it asks for.
    static constexpr zk_uint8 kUnturnedRollKind = 3;
    static constexpr zk_int32 kDodgeTurnPriority = 0;

    explicit PlayerMorphemeCtrl(ZKKR::ZKAllocator* allocator);

    // A PlayerMorphemeNodeCtrl on the allocator.
    ChrMorphemeNodeCtrl* CreateNodeCtrl(ZKKR::ZKAllocator* allocator) override;
    // While the dodge state byte is active with its node flag and the roll kind is not 3, asks for
    // the character to face the status record's dodge direction, at priority 0. A direction with
    // no horizontal length asks for nothing.
    void OnPostUpdate() override;
};
