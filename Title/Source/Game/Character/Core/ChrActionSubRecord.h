// The small records of the character's set-up and of the action control's sub-controls. Each is
// made on the character's allocator under its name (the name its creation is known by), bound to
// the character, set up, stepped each frame, finalised and released in the orders the character
// and its action control keep; none holds more than the character it is bound to, the value the
// state record names and a state byte. A derived record (the throw record) adds its own. Binding
// fails only without a character; the other steps cannot fail and cost nothing.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct GameFrameRecord;

class ChrActionSubRecord {
public:
    explicit ChrActionSubRecord(const char* name) : m_name(name) {}
    virtual ~ChrActionSubRecord() = default;
    ChrActionSubRecord(const ChrActionSubRecord&) = delete;
    ChrActionSubRecord& operator=(const ChrActionSubRecord&) = delete;

    virtual bool Bind(CharacterCtrl* owner) {
        character = owner;
        return owner != nullptr;
    }
    virtual bool Setup() { return true; }
    virtual void Finalize() {}
    virtual void Update(const GameFrameRecord& frame) { static_cast<void>(frame); }
    // Takes a value the character's state record names.
    virtual void TakeValue(zk_int32 value) { takenValue = value; }
    const char* GetName() const { return m_name; }

    CharacterCtrl* character = nullptr;
    zk_int32 takenValue = -1;
    zk_uint8 stateByte = 0;

private:
    const char* m_name;
};

// The set-up record of the character (made and set up at set-up step 18).
class ChrSetupRecord : public ChrActionSubRecord {
public:
    ChrSetupRecord() : ChrActionSubRecord("ChrSetupRecord") {}
    // The follow-camera parameter id the character's parameter row names; 0: none.
    zk_int32 followCameraParamId = 0;
};
