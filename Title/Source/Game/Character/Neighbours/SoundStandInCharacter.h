// Stand-in for: sound
// The character's sound list and sound slot control as the character makes and steps them: each
// keeps its count and logs "<name>.<Hook>" in the shared GameCallLog.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct GameFrameRecord;

// A sound list and the sound slot control of the character (set to 4 when made).
class CharacterSoundList {
public:
    explicit CharacterSoundList(const char* name = "CharacterSoundList") : m_name(name) {}
    virtual ~CharacterSoundList();
    virtual void SetCount(zk_int32 count);
    virtual void Update(const GameFrameRecord& frame);
    virtual void Stop();
    zk_int32 count = 0;
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};

class CharacterSoundSlotCtrl : public CharacterSoundList {
public:
    CharacterSoundSlotCtrl() : CharacterSoundList("CharacterSoundSlotCtrl") {}
};
