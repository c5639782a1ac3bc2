// The motion sub-components that speak to the network through one request table and one
// control-parameter table: the character and network a Bind kept, both tables (made on the
// member's allocator, released with the member) and their read-only views for tests and callers.
// A member adds its own state tables, its names and what its Bind, Unbind and Update do; Unbind
// here forgets the character and the network and leaves the tables as they are.
//
// Bound and updated on the task worker of the character's animation; touches only its own
// character. Cost: O(1) besides the members' own work.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrMotionTableMember : public ChrMotionSubComponent {
public:
    // Releases both tables (the requests first).
    ~ChrMotionTableMember() override;

    // Forgets character and network.
    void Unbind() override;

    const MorphemeRequestTable& GetRequestTable() const { return m_requests; }
    const MorphemeControlParamTable& GetParamTable() const { return m_params; }

protected:
    // The two tables live on the allocator.
    explicit ChrMotionTableMember(ZKKR::ZKAllocator* allocator) : m_requests(allocator), m_params(allocator) {}

    // Keeps both when neither is missing; false, keeping nothing, otherwise.
    bool Attach(CharacterCtrl* character, MorphemeMotionCtrl* network);

    CharacterCtrl* m_character = nullptr;
    MorphemeMotionCtrl* m_network = nullptr;
    MorphemeRequestTable m_requests;
    MorphemeControlParamTable m_params;
};
