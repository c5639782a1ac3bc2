// The root of every debug-GUI object: a virtual table and one reference word.
//
//   bits 0-14   strong count (TGUIObjectPtr holders)
//   bits 15-29  holder count (TGUIObjectPtr plus TGUIObjectWeakPtr holders)
//   bit 30      alive
//   bit 31      not the GUI's; construction leaves it as it was
//
// An object is alive, then dead but allocated (OnDestroy done, alive bit clear, still held weakly
// by pointers, connections or queued signals), then freed when the holder count reaches zero.
// Every destructor of the hierarchy starts by calling its own level's OnDestroy and clearing the
// alive bit, so OnDestroy overrides must release what they hold and reset it (a second call does
// nothing). Objects live on GUIObjectAllocator (GUINew). Counts are plain: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {
class ZKRuntimeClass;
}

namespace GuiFramework {

class GUIObject {
public:
    static constexpr zk_uint32 kStrongMask = 0x00007FFFu;
    static constexpr zk_uint32 kHolderShift = 15;
    static constexpr zk_uint32 kHolderMask = 0x3FFF8000u;
    static constexpr zk_uint32 kAliveBit = 0x40000000u;
    static constexpr zk_uint32 kCountMax = 0x7FFFu;

    GUIObject();
    GUIObject(const GUIObject&) = delete;
    GUIObject& operator=(const GUIObject&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~GUIObject();
    // Called once when the strong count falls to zero while alive, and again by each destructor.
    virtual void OnDestroy();
    // Runs the destructor and frees the memory to GUIObjectAllocator.
    virtual void DeleteSelf();

    bool IsAlive() const { return (m_referenceWord & kAliveBit) != 0; }
    // Ends the object's life early: OnDestroy, then the alive bit cleared. The memory lasts until
    // the last holder lets go. Nothing when already dead.
    void EndLife();

    zk_uint32 GetReferenceWord() const { return m_referenceWord; }
    zk_uint32 GetStrongCount() const { return m_referenceWord & kStrongMask; }
    zk_uint32 GetHolderCount() const { return (m_referenceWord & kHolderMask) >> kHolderShift; }

    // The pointer templates' halves of acquire and release.
    void AcquireStrong();
    void AcquireHolder();
    void ReleaseStrong();
    void ReleaseHolder();

protected:
    // For destructors: clears the alive bit after their own OnDestroy.
    void ClearAlive() { m_referenceWord &= ~kAliveBit; }

private:
    zk_uint32 m_referenceWord;
};

}  // namespace GuiFramework
