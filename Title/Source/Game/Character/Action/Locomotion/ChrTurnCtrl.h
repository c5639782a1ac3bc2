// The small base of the player's turn control: it holds only its owner, and its update withdraws
// the turn request of the last frame. The player's variant replaces the update with its own, which
// starts the same way. O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrTurnCtrl {
public:
    ChrTurnCtrl() = default;
    ChrTurnCtrl(const ChrTurnCtrl&) = delete;
    ChrTurnCtrl& operator=(const ChrTurnCtrl&) = delete;
    // Forgets the owner.
    virtual ~ChrTurnCtrl();
    // False when already bound or for a null owner; otherwise binds it.
    virtual bool Initialize(CharacterCtrl* owner);
    virtual void Finalize();
    virtual bool IsInitialized() const { return m_owner != nullptr; }
    // Sets the owner's status-record turn request word to 0 (the frame time is for the variants).
    virtual void Update(zk_float32 frameTime);

    CharacterCtrl* GetOwner() const { return m_owner; }

private:
    CharacterCtrl* m_owner = nullptr;
};
