// The menu window: where front-end groups run. It keeps a stack of up to eight pushed groups (the
// top one gets the frame's input, the others an empty one), a modal job (while it runs, the
// window's own keys do nothing) and a parallel job, the window's command list and its key guide.
// Every list group of the toolkit has it as its second base and so does every toolkit scene.
// Groups are borrowed; the jobs are held by reference and released with the window.
// O(stack + command entries) per frame; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

class FeGroupBase;
class FeManager;

namespace FrontendEx {

class FexKeyGuide;

// What a group can be pushed on and removed from.
class FeGroupStack {
public:
    virtual ~FeGroupStack() = default;
    virtual bool PushGroup(FeGroupBase* group) = 0;
    virtual void RemoveGroup(FeGroupBase* group) = 0;
};

// Up to 16 entries of the key-guide display and its context menu.
struct FexKeyGuideList {
    static constexpr zk_int32 kCapacity = 16;
    FexKeyGuideEntry entries[kCapacity];
    zk_int32 count = 0;
    // False once full.
    bool Add(const FexKeyGuideEntry& entry);
};

class FexMenuWindow : public FeGroupStack {
public:
    static constexpr zk_int32 kGroupCapacity = 8;

    FexMenuWindow() = default;
    ~FexMenuWindow() override;
    FexMenuWindow(const FexMenuWindow&) = delete;
    FexMenuWindow& operator=(const FexMenuWindow&) = delete;

    // Parents the group to the window's owner and opens it; it goes on the stack only when it
    // became active. False for none, a group that did not become active, or a full stack.
    bool PushGroup(FeGroupBase* group) override;
    // Takes the group off the stack: the first match from the top down; nothing when absent.
    void RemoveGroup(FeGroupBase* group) override;
    // The window's command list (the first of its chain); none in the base.
    virtual const FexCommandList* GetCommandList() const { return nullptr; }
    virtual void ShowTitle(const zk_wchar* text) { (void)text; }
    virtual void ShowHelp(const FexKeyGuide& help) { (void)help; }
    // Runs the window's own group with the input the window leaves it.
    virtual void UpdateOwner(zk_float32 elapsed, const FeMenuInput& input) = 0;
    // The entries of the key-guide display; the base leaves the list empty.
    virtual void GetKeyGuide(FexKeyGuideList& list) const { (void)list; }
    virtual bool AcceptsKeyGuideMenu() const { return true; }

    // One frame: the key-guide menu key opens the key guide's context menu as the modal job; then
    // the pushed groups run (the owner with an empty input), or, with none pushed, the first
    // enabled command of the input runs and the owner gets what input is left; then the modal
    // and the parallel job step once each.
    void Update(zk_float32 elapsed, const FeMenuInput& input);

    // The group whose window this is (nothing for a scene's): pushed groups get it as parent.
    FeGroupBase* GetWindowOwner() const { return m_owner; }
    void SetWindowOwner(FeGroupBase* owner) { m_owner = owner; }
    // The manager whose common selection window, while open, takes the top group's input; null
    // (the default): the game's.
    void SetFrontEndManager(FeManager* manager) { m_manager = manager; }
    // The manager set, else the game's (null without a game).
    FeManager* GetFrontEndManager() const;
    FeGroupBase* GetTopGroup() const { return m_groupCount > 0 ? m_groups[m_groupCount - 1] : nullptr; }
    zk_int32 GetGroupCount() const { return m_groupCount; }

    // Replaces the modal job (the new one is held before the old one is released).
    void SetModalJob(const ZKUT::ZKReferencePointer<FeJob>& job) { m_modalJob = job; }
    void ClearModalJob() { m_modalJob.Reset(); }
    FeJob* GetModalJob() const { return m_modalJob.Get(); }
    void SetParallelJob(const ZKUT::ZKReferencePointer<FeJob>& job) { m_parallelJob = job; }
    void ClearParallelJob() { m_parallelJob.Reset(); }
    FeJob* GetParallelJob() const { return m_parallelJob.Get(); }

private:
    // The key-guide menu as the modal job; true when the key took the input.
    bool OpenKeyGuideMenu(const FeMenuInput& input);
    void UpdateStack(zk_float32 elapsed, const FeMenuInput& input);

    ZKUT::ZKReferencePointer<FeJob> m_modalJob;
    ZKUT::ZKReferencePointer<FeJob> m_parallelJob;
    FeGroupBase* m_owner = nullptr;
    FeManager* m_manager = nullptr;
    FeGroupBase* m_groups[kGroupCapacity] = {};
    zk_int32 m_groupCount = 0;
};

}  // namespace FrontendEx
