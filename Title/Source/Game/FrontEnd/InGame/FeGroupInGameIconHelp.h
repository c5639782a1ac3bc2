// The in-game icon help (the icon help dialog's mode): a vertical list of up to 64 entries, each a layout object of the page
// and the help text id of that object. Item i of the list stands for entry i; items beyond the
// entries are hidden. The equipment pages refresh the entries whenever their panel changes view,
// keeping the entries they share; the owner window cycles the panel on button 0x800 and answers
// whether it did.
//
// Contract: main thread only. SetEntries is O(64); the entry objects belong to the page's layout
// and are read only while the page shows.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"

class FeComponentBase;
class FeWarehouseBase;

class FeGroupInGameIconHelp : public FrontendEx::FexIconHelpDialogBase {
public:
    static constexpr zk_uint32 kButton800 = 0x800;

    // What the page gives the icon help.
    class OwnerWindow {
    public:
        virtual ~OwnerWindow() = default;
        // Cycles the panel's view; true when the panel is shown.
        virtual bool CycleInfoView() = 0;
        // The panel hands its icon-help entries again, keeping keepCount.
        virtual void RefreshIconHelpEntries(zk_int32 keepCount) = 0;
    };

    using Entry = FrontendEx::FexIconHelpEntry;

    // The owner (the warehouse), the window that answers button 0x800 and the balloon's host
    // (either may be none).
    FeGroupInGameIconHelp(FeWarehouseBase* owner, OwnerWindow* window, HelpHost* host = nullptr);
    ~FeGroupInGameIconHelp() override;

    void OnOpen() override;
    void OnButton800() override;

    // Keeps the first keepCount entries, then appends each object with a help id and an object
    // while the list holds fewer than 64; then applies the list to the items.
    virtual void SetEntries(FeComponentBase* const* objects, const zk_int32* helpIds, zk_int32 keepCount,
                            zk_int32 count);
    virtual void SetAllEntries(FeComponentBase* const* objects, const zk_int32* helpIds, zk_int32 count) {
        SetEntries(objects, helpIds, 0, count);
    }
    // The listener notification: the owner window's entries again with the stored value.
    void NotifyListener();

    // The help id of the current entry; 0 without one.
    zk_int32 GetCurrentHelpId() const;
    void SetOwnerWindow(OwnerWindow* window) { m_window = window; }
    void SetStoredValue(zk_int32 value) { m_storedValue = value; }
    FeWarehouseBase* GetOwner() const { return m_owner; }

private:
    FeWarehouseBase* m_owner;
    OwnerWindow* m_window;
    zk_int32 m_storedValue = 0;
};
