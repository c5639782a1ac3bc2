// Questions and cautions as jobs: a job pushes a small dialog group onto a menu window, waits until
// it closes and reports the answer as its result (2 for the first choice or a caution with preset
// 2, 3 for the second choice, cancel or preset 3), so a menu writes a question and the work that
// depends on it as one job sequence. The dialogs only drive the front-end manager's common
// selection and caution windows (through the host window's manager). Two further jobs push a
// given group, or one a group factory makes, and wait until it closes.
//
// Contract: main thread only; everything is made on the front end's dynamic allocator (no heap:
// the makers answer an empty job). A job owns the dialog or made group from its first step to its
// destruction and the copy of its text; the host window and a pushed group are borrowed and must
// outlive the job. A step is O(1). A style outside 0..2 panics.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FrontendEx {

class FexMenuWindow;

// What a confirmation asks: the text, the style (0..2, the row of the style table), a time limit
// used only when hasTimeout is set, and the selection window's frame variant (1: the second frame).
struct MessageDialogRecord {
    ZKTX::ZKWString text{ZKTX::GetStringSystemAllocator()};
    zk_int32 style = 0;
    zk_float32 timeout = 0.0f;
    zk_uint8 hasTimeout = 0;
    zk_uint8 frameVariant = 0;
};

// One row of the style table: the window mode (0 two choices, 1 one choice) and the two choice
// labels (message category 0; -1: the empty text).
struct MessageDialogStyle {
    zk_int32 windowMode;
    zk_int32 firstLabel;
    zk_int32 secondLabel;
};

namespace MessageDialogStyles {
constexpr zk_int32 kCount = 3;
// The row of the style; a style outside 0..2 panics "領域外アクセス(%d/%d)です!" (style, 3).
const MessageDialogStyle& Get(zk_int32 style);
}  // namespace MessageDialogStyles

// A yes/no question over a record the job owns. Its answer: 0 none yet, 1 first choice, 2 second
// choice or cancel.
class ConfirmMessageDialog : public FeGroupCheckDialog {
public:
    static constexpr zk_int32 kAnswerNone = 0;
    static constexpr zk_int32 kAnswerFirst = 1;
    static constexpr zk_int32 kAnswerSecond = 2;

    ConfirmMessageDialog(FeManager* manager, const MessageDialogRecord* record)
        : FeGroupCheckDialog(manager), m_record(record) {}

    // The row's labels, the cursor (on the first choice for style 1, else on the second), the
    // frame variant and the time limit when the record has one.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void OnDecide() override;
    void OnCancel() override;
    const zk_wchar* GetMessageText() override;
    zk_int32 GetWindowKind() override;

    zk_int32 GetAnswer() const { return m_answer; }

private:
    const MessageDialogRecord* m_record;
    zk_int32 m_answer = kAnswerNone;
};

// A caution over a text the job owns; its button is message 204.
class CautionMessageDialog : public FeGroupCautionDialog {
public:
    CautionMessageDialog(FeManager* manager, const zk_wchar* text) : FeGroupCautionDialog(manager), m_text(text) {}
    const zk_wchar* GetMessageText() override { return m_text; }

private:
    const zk_wchar* m_text;
};

class ConfirmMessageJob : public FeBasicJob {
public:
    ConfirmMessageJob(FexMenuWindow* host, const MessageDialogRecord& record);
    ~ConfirmMessageJob() override;
    // First step: the dialog made, set up and pushed (refused or no memory: 3). Then, once the
    // dialog closed with an answer: 2 for the first choice, 3 for the second, the dialog off the host.
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    ConfirmMessageDialog* GetDialog() const { return m_dialog; }
    const MessageDialogRecord& GetRecord() const { return m_record; }

private:
    ConfirmMessageDialog* m_dialog = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    FexMenuWindow* m_host;
    MessageDialogRecord m_record;
};

class CautionMessageJob : public FeBasicJob {
public:
    // presetResult: what the job reports once the caution closed (2, or 3 for any other value).
    CautionMessageJob(FexMenuWindow* host, const zk_wchar* text, FeJobResult presetResult);
    ~CautionMessageJob() override;
    // First step: the dialog made and pushed (refused or no memory: 3). Then, once the manager's
    // caution window is closed, the preset result and the dialog off the host.
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    CautionMessageDialog* GetDialog() const { return m_dialog; }

private:
    CautionMessageDialog* m_dialog = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    FexMenuWindow* m_host;
    ZKTX::ZKWString m_text{ZKTX::GetStringSystemAllocator()};
    FeJobResult m_presetResult;
};

// Pushes a borrowed group (refused: 3) and, once it is no longer active, takes it off the host and
// finishes with 2.
class FexGroupExecJob : public FeBasicJob {
public:
    FexGroupExecJob(FexMenuWindow* host, FeGroupBase* group) : m_host(host), m_group(group) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    FexMenuWindow* m_host;
    FeGroupBase* m_group;
    zk_uint8 m_started = 0;
};

// Makes groups for a dynamic group job, on the allocator it is given (which frees them).
class FeGroupFactory {
public:
    virtual ~FeGroupFactory() = default;
    // A new group for the argument, or null.
    virtual FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 argument) = 0;
};

// First step: the factory (borrowed) makes a group with the stored argument (none: 3), which is
// pushed (refused: 3). Once it is no longer active it is taken off the host and disposed of, and
// the job finishes with 2. A job destroyed before that disposes of its group too.
class FexDynamicGroupExecJob : public FeBasicJob {
public:
    FexDynamicGroupExecJob(FexMenuWindow* host, FeGroupFactory* factory, zk_int32 argument)
        : m_host(host), m_factory(factory), m_argument(argument) {}
    ~FexDynamicGroupExecJob() override;
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    FeGroupBase* GetGroup() const { return m_group; }

private:
    void DisposeGroup();

    FeGroupBase* m_group = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    FexMenuWindow* m_host;
    FeGroupFactory* m_factory;
    zk_int32 m_argument;
};

// The makers. sound 1 or more: the sequence first requests that command sound (with the table's
// priority); 0 or less: the sequence holds the dialog job alone.
ZKUT::ZKReferencePointer<FeJob> MakeConfirmMessageJob(FexMenuWindow* host, const FeTextId& text, zk_int32 sound);
ZKUT::ZKReferencePointer<FeJob> MakeConfirmMessageJobText(FexMenuWindow* host, const zk_wchar* text,
                                                          zk_int32 sound);
ZKUT::ZKReferencePointer<FeJob> MakeCautionMessageJob(FexMenuWindow* host, const FeTextId& text,
                                                      FeJobResult presetResult, zk_int32 sound);
// The dialog jobs alone; a confirmation of style 0, without a time limit, frame variant 0.
ZKUT::ZKReferencePointer<FeJob> NewCautionMessageJob(FexMenuWindow* host, const zk_wchar* text,
                                                     FeJobResult presetResult);
ZKUT::ZKReferencePointer<FeJob> NewConfirmMessageJob(FexMenuWindow* host, const zk_wchar* text);

}  // namespace FrontendEx
