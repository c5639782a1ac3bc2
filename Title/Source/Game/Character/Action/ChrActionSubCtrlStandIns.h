// Stand-in for: action sub-controls
// Recording stand-ins for the action control's sub-controllers whose own modules come later: the
// object-generation control. It records its calls in the shared
// GameCallLog as "<Class>.<Hook>" and keeps what it was handed in public fields that tests read;
// set-ups fail for the class names a test lists (ChrStandInSupport.h).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct GameFrameRecord;

// The action sub-controllers' common shape: set up with the character, finalised, stepped.
class ChrActionSubCtrl {
public:
    explicit ChrActionSubCtrl(const char* name) : m_name(name) {}
    ChrActionSubCtrl(const ChrActionSubCtrl&) = delete;
    ChrActionSubCtrl& operator=(const ChrActionSubCtrl&) = delete;
    virtual ~ChrActionSubCtrl();
    // False when the name is listed as failing.
    virtual bool Setup(CharacterCtrl* character);
    virtual void Finalize();
    virtual void Update(const GameFrameRecord& frame);
    const char* GetName() const { return m_name; }

    CharacterCtrl* character = nullptr;
    zk_int32 updateCount = 0;

protected:
    void Log(const char* hook) const;

private:
    const char* m_name;
};

class ChrObjGenerateCtrl : public ChrActionSubCtrl {
public:
    ChrObjGenerateCtrl() : ChrActionSubCtrl("ChrObjGenerateCtrl") {}
};
