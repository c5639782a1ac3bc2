// A sub-state that runs a front-end job and is itself a group stack, so that the job can open its
// dialogs on it. Each update steps the pushed groups (the top one gets the frame's input while the
// common select window is closed) and then the job; once the job reports finished or failed,
// OnJobFinished runs with its code in every update until the sub-state is left, which drops the
// job.
//
// Contract: main thread only; the groups are borrowed, the job is held by reference. O(groups)
// per update plus the job's own step.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

class FeJobUsableSubState : public FeSubStateBase, public FrontendEx::FeGroupStack {
public:
    explicit FeJobUsableSubState(zk_int32 number, FeFlowServices* services = nullptr);

    void OnLeave() override;
    void Update(zk_float32 elapsed) override;

    // The group-stack face: both forward to the sub-state's group list.
    bool PushGroup(FeGroupBase* group) override { return m_groups.PushGroup(group); }
    void RemoveGroup(FeGroupBase* group) override { m_groups.RemoveGroup(group); }

    // Replaces the held job (a reference to the new one is taken before the old one is released;
    // the same job again changes nothing; null only releases).
    void SetJob(FeJob* job) { m_job.Assign(job); }
    FeJob* GetJob() const { return m_job.Get(); }
    zk_int32 GetGroupCount() const { return m_groups.GetGroupCount(); }

protected:
    // The held job reported 2 (finished) or 3 (failed).
    virtual void OnJobFinished(FeJobResult result) = 0;

    FeFlowServices& Services() const { return *m_services; }

private:
    // The stack of up to eight groups, without an owner group, commands or key-guide menu.
    class GroupList : public FrontendEx::FexMenuWindow {
    public:
        void UpdateOwner(zk_float32, const FeMenuInput&) override {}
        bool AcceptsKeyGuideMenu() const override { return false; }
    };

    GroupList m_groups;
    ZKUT::ZKReferencePointer<FeJob> m_job;
    FeFlowServices* m_services;
};
