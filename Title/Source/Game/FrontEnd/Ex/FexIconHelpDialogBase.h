// The icon help mode of a page: a list of up to 64 entries (an icon's layout component and its
// help message id), a cursor that moves to the nearest icon in the pressed direction, and the help
// balloon that follows it. Entries beyond 64 are dropped and reported once per dialog; a click or
// the key-guide key closes the mode.
//
// Contract: main thread only. SetEntries is O(64); a direction step is O(entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"

class FeComponentBase;

namespace FrontendEx {

struct FexIconHelpEntry {
    FeComponentBase* component = nullptr;
    // 0: no help for the icon.
    zk_int32 messageId = 0;
};

class FexIconHelpDialogBase : public FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_int32 kMaxEntries = 64;

    // Where the balloon lives (the front end's common help scene) and the menu sounds.
    class HelpHost {
    public:
        virtual ~HelpHost() = default;
        virtual bool IsHelpShown() const = 0;
        virtual void ShowHelp(FeComponentBase* component, zk_int32 messageId) = 0;
        virtual void UpdateHelp(FeComponentBase* component, zk_int32 messageId) = 0;
        // Label 104 on the help scene and its shown flag cleared.
        virtual void HideHelp() = 0;
        virtual void PlaySound(zk_int32 number) = 0;
    };

    // One item's place for the search: usable (selectable with a component) and its position.
    struct Place {
        bool usable = false;
        zk_float32 x = 0.0f;
        zk_float32 y = 0.0f;
    };

    explicit FexIconHelpDialogBase(HelpHost* host) : m_host(host) {}
    ~FexIconHelpDialogBase() override;

    // The 64 items (item i at column 0, row i).
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    // Keeps the first 64 entries; the rest are counted and reported once.
    void SetEntries(const FexIconHelpEntry* entries, zk_int32 count);
    void ShowHelp(const FexIconHelpEntry& entry);
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    FeObjectBase* MoveCursor(const FeMenuInput& input) override;
    void OnCancel() override;
    void OnButton4000() override { OnCancel(); }
    void OnClose() override;

    // The item the search lands on from item `from` (itself when nothing qualifies).
    static zk_int32 Search(const Place* places, zk_int32 count, zk_int32 from, zk_int32 dx, zk_int32 dy, bool wrap);
    // The direction of the first of the bits up, down, left, right.
    static void DirectionOf(zk_uint32 bits, zk_int32& dx, zk_int32& dy);

    // Where an entry's icon is: its component's position.
    virtual FexVector2 GetEntryPosition(zk_int32 index) const;

    zk_int32 GetEntryCount() const { return m_entryCount; }
    const FexIconHelpEntry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    // Entries dropped past the 64th, over the dialog's life.
    zk_int32 GetDroppedEntries() const { return m_dropped; }

private:
    zk_int32 FocusedIndex() const;
    zk_int32 SearchFrom(zk_int32 from, zk_uint32 bits, bool wrap) const;

    HelpHost* m_host;
    FexIconHelpEntry m_entries[kMaxEntries];
    zk_int32 m_entryCount = 0;
    zk_int32 m_dropped = 0;
    bool m_droppedReported = false;
};

}  // namespace FrontendEx
