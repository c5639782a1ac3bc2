// The parry window of a character and the test of whether a hit's direction can be parried: the
// hit must come within the common row's angle limit of the character's facing (horizontally) and
// within its elevation limit (the same limits the guard's reach uses).
//
// Owned by the character's damage reaction controller, which binds, updates and resets it, asks it
// about each hit it may parry and opens the window when a parry happened. O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class ChrParryActionCtrl {
public:
    ChrParryActionCtrl() = default;
    ChrParryActionCtrl(const ChrParryActionCtrl&) = delete;
    ChrParryActionCtrl& operator=(const ChrParryActionCtrl&) = delete;
    virtual ~ChrParryActionCtrl();
    // False for no character.
    virtual bool Bind(CharacterCtrl* character);
    // Forgets the character.
    virtual void Reset();
    // Nothing is timed yet.
    virtual void Update(zk_float32 dt);

    void OpenWindow();
    // d is the unit direction from the character towards the hit. False without a character or
    // a common row.
    bool CanParryDirection(const Vector4& d) const;

    CharacterCtrl* GetCharacter() const { return m_character; }
    bool IsWindowOpen() const { return m_windowOpen; }
    zk_int32 GetWindowWord() const { return m_windowWord; }

private:
    CharacterCtrl* m_character = nullptr;
    bool m_windowOpen = false;
    zk_int32 m_windowWord = 0;
    zk_int32 m_wordA = 0;
    zk_int32 m_wordB = 0;
};
