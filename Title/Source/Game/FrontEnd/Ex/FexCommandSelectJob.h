// The job that runs a command popup on a menu window: in its first step it makes the popup from its
// own copy of the settings, pushes it on the host and begins its menu mode; it runs while the popup
// is active and then finishes (2), removing the popup and ending the mode. Its result says only
// that the popup closed; what the chosen command did happens in the command's own job. Also the
// popup the key-guide menu key opens, and the job that runs one key-guide command.
//
// Contract: main thread only; made on the front end's dynamic heap. The job owns the popup from its
// first step to its destruction (which removes an open popup and ends its mode); the popup borrows
// the job's settings. O(1) per step besides the popup's own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSettings.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

namespace FrontendEx {

class FexCommandSelectDialog;
class FexMenuWindow;
struct FexKeyGuideList;

class FexCommandSelectJob : public FeBasicJob {
public:
    FexCommandSelectJob(FexMenuWindow* host, const FexCommandSelectSettings& settings, zk_int32 mode)
        : m_host(host), m_settings(settings), m_mode(mode) {}
    ~FexCommandSelectJob() override;
    FexCommandSelectJob(const FexCommandSelectJob&) = delete;
    FexCommandSelectJob& operator=(const FexCommandSelectJob&) = delete;

    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    // The popup from the job's settings and host; the settings first get the default layout
    // source when they have none.
    FexCommandSelectDialog* _CreateDialog();

    FexCommandSelectDialog* GetDialog() const { return m_dialog; }
    const FexCommandSelectSettings& GetSettings() const { return m_settings; }
    const FexMenuMode& GetMenuMode() const { return m_mode; }
    bool IsModeActive() const { return m_modeActive != 0; }

private:
    void DropDialog();

    zk_uint8 m_modeActive = 0;
    FexCommandSelectDialog* m_dialog = nullptr;
    FexMenuWindow* m_host;
    FexCommandSelectSettings m_settings;
    FexMenuMode m_mode;
};

// The layout source of the popups that give none: the common binder's list layout, cells
// 80050000-80050010 and 80050032 (none from cell 12 on), from the manager's common operator (null:
// the running game's manager).
ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy> MakeDefaultCommandSelectResource(
    const FeManager* manager = nullptr);
// The layout source of the key guide's context menu (the front end's binder 99, layout 10), its
// loading started through the manager's resource manager (null: the running game's manager).
ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy> _CreateCotextMenuResource(const FeManager* manager = nullptr);

// The popup of the key guide's entries at the pointer: one command per entry that is enabled and
// whose key has a label; choosing one runs its action and closes the popup.
ZKUT::ZKReferencePointer<FeJob> MakeKeyGuideContextMenuJob(FexMenuWindow* host, const FexKeyGuideList& list);

// The action and enabled-test of a key-guide entry.
struct FeCommandProc {
    ZKUT::ZKReferencePointer<FeCommandExecFunctor> action;
    ZKUT::ZKReferencePointer<FeCommandPredicate> enabled;
};

// Runs the action in its first step (when there is one) and finishes with 2.
class FeCommandJob : public FeBasicJob {
public:
    explicit FeCommandJob(const FeCommandProc& proc) : m_action(proc.action), m_enabled(proc.enabled) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    ZKUT::ZKReferencePointer<FeCommandExecFunctor> m_action;
    ZKUT::ZKReferencePointer<FeCommandPredicate> m_enabled;
};

// The int is not used.
ZKUT::ZKReferencePointer<FeJob> MakeCommandJob(FeCommandProc proc, zk_int32 unused);

}  // namespace FrontendEx
