/*
 * Runs dialogs and other groups as jobs that are stepped by polling. In its first Update a job
 * opens its group on the host window and reports kRunning; later steps watch for the close, take
 * the group off the host and turn the outcome into kFinished or kFailed. The two message jobs
 * share OpenDialog and DiscardDialog, so a dialog goes back to the allocator it came from. The
 * dialogs read their text or record from the job's own members, so the job has to outlive them.
 * The makers at the end add an optional sound.
 */
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FrontendEx {

namespace MessageDialogDetail {

// Indexed by style, so the row order matters: style 2 offers one choice, and its second label of
// -1 becomes the empty text in Label.
constexpr MessageDialogStyle kStyles[MessageDialogStyles::kCount] = {
    {FeGroupCheckDialog::kKindTwoChoices, 200, 201},
    {FeGroupCheckDialog::kKindTwoChoices, 100, 101},
    {FeGroupCheckDialog::kKindOneChoice, 100, -1},
};

const zk_wchar* Label(zk_int32 id) {
    static const zk_wchar kEmpty[1] = {0};
    if (id < 0) return kEmpty;
    return FeTextId{0, id}.GetText();
}

template <class T, class... Args>
T* NewGroup(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    // Alignment is raised to at least 4, so a type aligned to 1 or 2 still gets a 4-byte aligned
    // block. A failed allocation gives null and no constructor runs.
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// Destroys the group and frees its block (the most derived object's start) to the allocator.
void DeleteGroup(ZKKR::ZKAllocator* allocator, FeGroupBase* group) {
    if (group == nullptr) return;
    // The cast reads the object's run-time type, so it has to come before the destructor.
    void* block = dynamic_cast<void*>(group);
    group->~FeGroupBase();
    if (allocator != nullptr) allocator->Free(block);
}

// A dialog the job is done with: closed when still open (so its parent takes its input again),
// off the host, destroyed.
void DiscardDialog(FexMenuWindow* host, ZKKR::ZKAllocator* allocator, FeGroupBase* dialog) {
    if (dialog == nullptr) return;
    if (dialog->IsActiveNext()) dialog->Close();
    // Also reached for a group the host refused or has already let go, since the jobs take their
    // dialog off before their destructor comes here.
    if (host != nullptr) host->RemoveGroup(dialog);
    DeleteGroup(allocator, dialog);
}

FeManager* ManagerOf(const FexMenuWindow* host) { return host != nullptr ? host->GetFrontEndManager() : nullptr; }

// Makes the job's dialog on the front end's dynamic heap (set up first when asked) and pushes it
// onto the host: false, with nothing left behind, when it cannot be made or pushed.
template <class T, class... Args>
bool OpenDialog(FexMenuWindow* host, ZKKR::ZKAllocator*& allocator, T*& dialog, bool setup, Args&&... args) {
    allocator = GetFeDynamicAllocator();
    dialog = NewGroup<T>(allocator, ManagerOf(host), static_cast<Args&&>(args)...);
    if (dialog == nullptr) return false;
    if (setup) dialog->Setup(nullptr, nullptr);
    // A null host counts as a refusal. The caller's pointer is cleared after the discard,
    // otherwise the job's destructor would destroy the dialog a second time.
    if (host == nullptr || !host->PushGroup(dialog)) {
        DiscardDialog(host, allocator, dialog);
        dialog = nullptr;
        return false;
    }
    return true;
}

void RequestSound(zk_int32 number) {
    FeCommandSE request;
    request.number = number;
    request.priority = FeCommandSE::kTablePriority;
    RequestCommandSound(request);
}

// The sound request that opens a maker's sequence: empty for a sound of 0 or less.
ZKUT::ZKReferencePointer<FeJob> SoundJob(zk_int32 sound) {
    if (sound <= 0) return ZKUT::ZKReferencePointer<FeJob>();
    return MakeFunctorJob(JOB_STATIC_FUNCTOR_ARG1<zk_int32>{&RequestSound, sound});
}

ZKUT::ZKReferencePointer<FeJob> WithSound(zk_int32 sound, const ZKUT::ZKReferencePointer<FeJob>& dialogJob) {
    // An empty dialog job is handed back as it is, so no sound is requested for a dialog job that
    // could not be made.
    if (!dialogJob) return dialogJob;
    return FeJobSequence::Sequence(SoundJob(sound), dialogJob);
}

}  // namespace MessageDialogDetail

const MessageDialogStyle& MessageDialogStyles::Get(zk_int32 style) {
    if (style < 0 || style >= kCount) {
        ZKKR::Panic("Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog", 128, "領域外アクセス(%d/%d)です!", style,
                    kCount);
    }
    return MessageDialogDetail::kStyles[style];
}

// ---- ConfirmMessageDialog

void ConfirmMessageDialog::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    (void)allocator;
    (void)layout;
    if (m_record == nullptr) return;
    const MessageDialogStyle& row = MessageDialogStyles::Get(m_record->style);
    SetChoiceTexts(MessageDialogDetail::Label(row.firstLabel), MessageDialogDetail::Label(row.secondLabel));
    // The window's cursor byte is 1 on the first choice.
    SetSecondChoiceFirst(m_record->style == 1 ? 1 : 0);
    SetLayoutVariant(m_record->frameVariant);
    if (m_record->hasTimeout != 0) SetTimeValue(m_record->timeout);
}

void ConfirmMessageDialog::OnDecide() {
    // Set before Close, because the job reads the answer once it sees the dialog inactive.
    m_answer = kAnswerFirst;
    Close();
}

void ConfirmMessageDialog::OnCancel() {
    m_answer = kAnswerSecond;
    Close();
}

const zk_wchar* ConfirmMessageDialog::GetMessageText() {
    return m_record != nullptr ? m_record->text.c_str() : nullptr;
}

zk_int32 ConfirmMessageDialog::GetWindowKind() {
    return m_record != nullptr ? MessageDialogStyles::Get(m_record->style).windowMode : kKindTwoChoices;
}

// ---- ConfirmMessageJob

ConfirmMessageJob::ConfirmMessageJob(FexMenuWindow* host, const MessageDialogRecord& record)
    : m_host(host), m_record(record) {}

// The destructor body runs before the members go, so the dialog is destroyed while the record it
// points to still exists.
ConfirmMessageJob::~ConfirmMessageJob() { MessageDialogDetail::DiscardDialog(m_host, m_allocator, m_dialog); }

void ConfirmMessageJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    (void)elapsed;
    (void)context;
    if (HasEnded()) return;
    if (m_dialog == nullptr) {
        // The dialog keeps the address of m_record, which ties it to this job object. On failure
        // m_dialog is null again and kFailed ends the job, so no second try follows.
        SetResult(MessageDialogDetail::OpenDialog(m_host, m_allocator, m_dialog, true, &m_record) ? kRunning : kFailed);
        return;
    }
    if (m_dialog->IsActiveNext()) return;
    const zk_int32 answer = m_dialog->GetAnswer();
    if (answer == ConfirmMessageDialog::kAnswerNone) return;
    // Only taken off the host here; the destructor destroys it, so GetDialog stays usable after
    // the job ends.
    m_host->RemoveGroup(m_dialog);
    // kFailed covers the second choice, cancel and a dialog that could not be opened; the result
    // alone does not tell them apart.
    SetResult(answer == ConfirmMessageDialog::kAnswerFirst ? kFinished : kFailed);
}

// ---- CautionMessageJob

CautionMessageJob::CautionMessageJob(FexMenuWindow* host, const zk_wchar* text, FeJobResult presetResult)
    // Only 2 and 3 end a job: any other preset would leave it running for good, so it reports 3.
    : m_host(host), m_presetResult(presetResult == kFinished ? kFinished : kFailed) {
    if (text != nullptr) m_text = text;
}

CautionMessageJob::~CautionMessageJob() { MessageDialogDetail::DiscardDialog(m_host, m_allocator, m_dialog); }

void CautionMessageJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    (void)elapsed;
    (void)context;
    if (HasEnded()) return;
    if (m_dialog == nullptr) {
        SetResult(MessageDialogDetail::OpenDialog(m_host, m_allocator, m_dialog, false, m_text.c_str()) ? kRunning
                                                                                                          : kFailed);
        return;
    }
    FeManager* manager = m_dialog->GetManager();
    // Waits on the manager's window, not on the dialog's own state as the confirm job does. With
    // no manager there is nothing to wait for and the job ends in this step.
    if (manager != nullptr && !manager->IsCautionWindowClosed()) return;
    m_host->RemoveGroup(m_dialog);
    SetResult(m_presetResult);
}

// ---- FexGroupExecJob

void FexGroupExecJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    (void)elapsed;
    (void)context;
    if (HasEnded()) return;
    // The group is given from the start, so a flag rather than a null pointer marks the first
    // step.
    if (m_started == 0) {
        if (m_host == nullptr || !m_host->PushGroup(m_group)) {
            SetResult(kFailed);
            return;
        }
        m_started = 1;
        SetResult(kRunning);
        return;
    }
    if (m_group->IsActiveNext()) return;
    m_host->RemoveGroup(m_group);
    SetResult(kFinished);
}

// ---- FexDynamicGroupExecJob

FexDynamicGroupExecJob::~FexDynamicGroupExecJob() { DisposeGroup(); }

// Ends with m_group null, which makes a repeated call do nothing: Update may dispose of the group
// and the destructor calls this again.
void FexDynamicGroupExecJob::DisposeGroup() {
    if (m_group == nullptr) return;
    if (m_group->IsActiveNext()) m_group->Close();
    if (m_host != nullptr) m_host->RemoveGroup(m_group);
    m_group->Teardown(m_allocator);
    MessageDialogDetail::DeleteGroup(m_allocator, m_group);
    m_group = nullptr;
}

void FexDynamicGroupExecJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    (void)elapsed;
    (void)context;
    // Also stops a finished job from making another group, as DisposeGroup leaves m_group null,
    // the mark of a first step.
    if (HasEnded()) return;
    if (m_group == nullptr) {
        m_allocator = GetFeDynamicAllocator();
        m_group = m_factory != nullptr && m_allocator != nullptr ? m_factory->CreateGroup(m_allocator, m_argument)
                                                                 : nullptr;
        if (m_group == nullptr) {
            SetResult(kFailed);
            return;
        }
        if (m_host == nullptr || !m_host->PushGroup(m_group)) {
            DisposeGroup();
            SetResult(kFailed);
            return;
        }
        SetResult(kRunning);
        return;
    }
    if (m_group->IsActiveNext()) return;
    m_host->RemoveGroup(m_group);
    DisposeGroup();
    SetResult(kFinished);
}

// ---- Makers

ZKUT::ZKReferencePointer<FeJob> NewConfirmMessageJob(FexMenuWindow* host, const zk_wchar* text) {
    // The default record has style 0, so labels 200 and 201 and the cursor on the second choice.
    // The job copies it, so this local may go.
    MessageDialogRecord record;
    if (text != nullptr) record.text = text;
    return FeNewDynamic<ConfirmMessageJob>(host, record);
}

ZKUT::ZKReferencePointer<FeJob> NewCautionMessageJob(FexMenuWindow* host, const zk_wchar* text,
                                                     FeJobResult presetResult) {
    return FeNewDynamic<CautionMessageJob>(host, text, presetResult);
}

ZKUT::ZKReferencePointer<FeJob> MakeConfirmMessageJobText(FexMenuWindow* host, const zk_wchar* text,
                                                          zk_int32 sound) {
    return MessageDialogDetail::WithSound(sound, NewConfirmMessageJob(host, text));
}

ZKUT::ZKReferencePointer<FeJob> MakeConfirmMessageJob(FexMenuWindow* host, const FeTextId& text, zk_int32 sound) {
    return MakeConfirmMessageJobText(host, text.GetText(), sound);
}

ZKUT::ZKReferencePointer<FeJob> MakeCautionMessageJob(FexMenuWindow* host, const FeTextId& text,
                                                      FeJobResult presetResult, zk_int32 sound) {
    return MessageDialogDetail::WithSound(sound, NewCautionMessageJob(host, text.GetText(), presetResult));
}

}  // namespace FrontendEx
