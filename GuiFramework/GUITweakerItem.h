// Entries of tweaker groups and dialogs. An item is not a window: it owns one widget (or a nested
// group) and is driven once per frame through Update; Detach, run when its dialog or group
// closes, makes it stop touching its widget and its variable for good.
//
// Value tweakers (GUITweakerBase and its kinds) bind a program variable through a raw pointer and
// read and write it on every Update. The contract: the variable must outlive the tweaker, or the
// dialog holding it must be closed (Close detaches every tweaker) before the variable dies. After
// Close no tweaker touches its variable again, even while the objects live on. Main thread only.
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace GuiFramework {

class GUITweakerGroup;

class GUITweakerItem : public GUIMsgReceiver {
public:
    GUITweakerItem() = default;
    ~GUITweakerItem() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The per-frame synchronisation; nothing here.
    virtual void Update(zk_float32 elapsedSeconds);
    // Stops all access to the widget and the variable; nothing here.
    virtual void Detach();
};

// An item holding a nested group: its Update runs the group's items.
class GUITweakerGroupItem : public GUITweakerItem {
public:
    explicit GUITweakerGroupItem(GUITweakerGroup* group);
    ~GUITweakerGroupItem() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes the group window and lets it go, then the base's.
    void OnDestroy() override;
    void Update(zk_float32 elapsedSeconds) override;

    GUITweakerGroup* GetGroup() const { return m_group.Get(); }

private:
    TGUIObjectPtr<GUITweakerGroup> m_group;
};

// The base of every value tweaker: the read-only flag and the change callback, run right after
// the tweaker wrote a new value into its variable.
class GUITweakerBase : public GUITweakerItem {
public:
    static constexpr zk_uint32 kReadOnly = 0x1u;

    GUITweakerBase() = default;
    ~GUITweakerBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops the change callback.
    void OnDestroy() override;

    // The receiver whose Invoke runs after each write (a GUICallbackObjectBase; others are held
    // but never called). Null removes it.
    void SetChangeCallback(GUIMsgReceiver* callback) { m_changeCallback = callback; }
    GUIMsgReceiver* GetChangeCallback() const { return m_changeCallback.Get(); }
    void NotifyChanged();

    bool IsReadOnly() const { return (m_tweakerFlags & kReadOnly) != 0; }
    zk_uint32 GetTweakerFlags() const { return m_tweakerFlags; }

protected:
    void SetReadOnly() { m_tweakerFlags |= kReadOnly; }

private:
    zk_uint32 m_tweakerFlags = 0;
    TGUIObjectPtr<GUIMsgReceiver> m_changeCallback;
};

}  // namespace GuiFramework
