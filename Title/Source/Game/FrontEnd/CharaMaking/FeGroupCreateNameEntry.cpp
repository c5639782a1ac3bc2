/*
 * Runs the name-entry page and the keyboard job behind it. A decide on the field makes a modal job
 * that points at the page's m_name; the job shows the keyboard on its first step, polls it on
 * later ones and writes text and validity back into m_name. HandleInput reads m_name on every call
 * to refresh the shown text and to restrict input until the name is valid. A decide on the confirm
 * button queues a question, StoreName and Close as one sequence, and StoreName passes the name to
 * the player sink of the warehouse's command list.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCreateNameEntry.h"

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"

namespace FeGroupCreateNameEntryDetail {

constexpr zk_int32 kCategoryCommon = 0;
constexpr zk_int32 kCategoryCharaMaking = 3;
constexpr zk_int32 kCategoryWin32Only = 22;
constexpr zk_int32 kTextGuide = 110010;
constexpr zk_int32 kTextSecond = 110020;
constexpr zk_int32 kTextThird = 110030;
constexpr zk_int32 kTextConfirm = 110040;
constexpr zk_int32 kTextRejected = 40200;
constexpr zk_int32 kTextButton = 204;
constexpr zk_uint32 kAnimOpen = 102;
constexpr zk_uint32 kAnimClose = 104;
// Pairs of an index into m_holders and the component whose text part goes there. Indices 0 and 1
// are missing because OnFirstOpen binds them to the two buttons. The part numbers do not follow
// the indices: 3 takes 9010165 and 4 takes 9010164.
constexpr zk_uint32 kHolderText[4][2] = {{2, 9010163}, {3, 9010165}, {5, 9010181}, {4, 9010164}};

// The one preset table, filled before any job reads it.
const FeSoftKeyInputPresetEntry kPresets[FeSoftKeyInputPreset::kCount] = {
    {FeTextId{kCategoryCharaMaking, kTextGuide}, 14},
};

// Null while the input services do not exist, so callers have to check the result.
SoftKeyManager* GameKeys() {
    InputServices* input = GetInputServices();
    return input != nullptr ? input->GetSoftKeyManager() : nullptr;
}

// Gives null for a missing allocator or a failed allocation. The object is placed in a raw block,
// so whoever discards it runs the destructor and then frees the block on the same allocator.
template <class T, class... Args>
T* NewOn(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T));
    return block != nullptr ? ::new (block) T(std::forward<Args>(args)...) : nullptr;
}

}  // namespace FeGroupCreateNameEntryDetail

// With kCount at 1 only index 0 finds an entry; -1 and 1 both give null, which makes the keyboard
// job fail on its first step.
const FeSoftKeyInputPresetEntry* FeSoftKeyInputPreset::Get(zk_int32 index) {
    return index >= 0 && index < kCount ? &FeGroupCreateNameEntryDetail::kPresets[index] : nullptr;
}

// ---- The keyboard job

FeSoftKeyImputJob::FeSoftKeyImputJob(zk_int32 preset, FeEnteredName* target, const zk_int32 (&rectangle)[4],
                                     const FeSoftKeyJobServices& services)
    : m_preset(preset), m_target(target), m_services(services) {
    // The numbers are copied because StartKeyboard passes a local array that is gone before the
    // job takes its first step.
    for (zk_int32 i = 0; i < 4; ++i) m_rectangle[i] = rectangle[i];
}

// The same string is source and destination, so the caller's text is replaced by the normalized
// one even when the result is false.
bool FeSoftKeyImputJob::CheckText(std::u16string& text) { return SoftKeyManager::NormalizeName(text, text); }

void FeSoftKeyImputJob::Update(zk_float32 elapsed, FeJobUpdateContext& context) {
    using namespace FeGroupCreateNameEntryDetail;
    (void)elapsed;
    (void)context;
    // Once a result is set, further updates touch neither the keyboard nor the target.
    if (HasEnded()) return;
    SoftKeyManager* keys = m_services.keys != nullptr ? m_services.keys : GameKeys();
    const FeSoftKeyInputPresetEntry* preset = FeSoftKeyInputPreset::Get(m_preset);
    if (m_target == nullptr || preset == nullptr || keys == nullptr) {
        SetResult(kFailed);
        return;
    }
    // The first step empties the target before the keyboard appears. A name entered earlier is
    // therefore gone as soon as the keyboard opens again, and a dismissal leaves an empty text
    // that ends the job as failed.
    if (m_started == 0) {
        SoftwareKeyboard::SoftwareKeyboardParam request;
        request.SetMaxLength(static_cast<zk_int32>(preset->maxLength));
        request.SetText(std::u16string());
        m_target->Reset();
        const SoftKeyRect rectangle{m_rectangle[0], m_rectangle[1], m_rectangle[2], m_rectangle[3]};
        keys->Prepare(request, rectangle, preset->maxLength);
        keys->Show();
        m_started = 1;
        return;
    }
    const zk_int32 state = keys->GetState();
    // Any other state means the player is still typing, so the job waits for the next update.
    if (state != kStateDismissed && state != kStateSubmitted) return;
    std::u16string text;
    keys->TakeText(text);
    const bool valid = CheckText(text);
    m_target->valid = valid ? 1 : 0;
    FeManager* manager = m_services.manager != nullptr ? m_services.manager : GetFeManager();
    if (!valid && manager != nullptr) {
        const ZKTX::ZKWString message = FeTextId{kCategoryWin32Only, kTextRejected}.Format(u"*");
        manager->OpenCommonSelectWindowText(message.c_str(), FeTextId{kCategoryCommon, kTextButton}.GetText(), 1, 0);
    }
    // Only a submission stores text. One that fails the check is stored too, with valid at 0: the
    // page then shows it, the job ends as failed and input stays restricted to decide.
    if (state == kStateSubmitted) {
        m_target->text = text;
        m_target->encoding = 1;
    }
    // The text is tested as well as the flag, because a dismissal can leave valid at 1 beside an
    // empty text.
    SetResult(!m_target->text.empty() && m_target->valid != 0 ? kFinished : kFailed);
}

ZKUT::ZKReferencePointer<FeJob> MakeSoftKeyImputJob(zk_int32 preset, FeEnteredName* target,
                                                    const zk_int32 (&rectangle)[4],
                                                    const FeSoftKeyJobServices& services) {
    // The job keeps the target pointer and does not own it, so the target has to live until the
    // job has ended or been cleared.
    return ZKUT::ZKReferencePointer<FeJob>(FeNewDynamic<FeSoftKeyImputJob>(preset, target, rectangle, services).Get());
}

// ---- The page

FeGroupCreateNameEntry::FeGroupCreateNameEntry(FeCharaMakingWarehouse* context, FrontendEx::FexLayoutSceneHolder* holder)
    : m_context(context), m_holder(holder) {
    m_name.Reset();
}

// The modal job may point at m_name or at the page itself, so it is dropped here while the members
// still exist; the base destructor would run after they are gone.
FeGroupCreateNameEntry::~FeGroupCreateNameEntry() { ClearModalJob(); }

// Looks in the injected services first, then the warehouse, then the game. The result can still be
// null.
FeManager* FeGroupCreateNameEntry::Manager() const {
    if (m_services.manager != nullptr) return m_services.manager;
    if (m_context != nullptr && m_context->GetManager() != nullptr) return m_context->GetManager();
    return GetFeManager();
}

void FeGroupCreateNameEntry::OnFirstOpen() {
    using namespace FeGroupCreateNameEntryDetail;
    FeLayoutSceneLinked* scene = m_holder != nullptr ? m_holder->GetScene() : nullptr;
    SetLayoutScene(scene);
    // Without a scene no items are built and the holders stay null; the methods that use them test
    // for that.
    if (scene == nullptr) return;
    ZKKR::ZKAllocator* allocator = m_context != nullptr ? m_context->GetAllocator() : nullptr;
    m_holders[0] = scene->FindComponent(kPartRoot, kPartField);
    m_holders[1] = scene->FindComponent(kPartRoot, kPartConfirm);
    FeObjectButtonEx* field = NewOn<FeObjectButtonEx>(allocator, 0, 0u, 0u, nullptr, m_holders[0], nullptr,
                                                      m_holders[0], m_holders[0]);
    FeObjectButtonEx* confirm = NewOn<FeObjectButtonEx>(allocator, 1, 0u, 1u, nullptr, m_holders[1], nullptr,
                                                        m_holders[1], m_holders[1]);
    if (confirm != nullptr) confirm->SetButtonFlags(0x40);
    FeObjectBase* items[2] = {field, confirm};
    if (field != nullptr && confirm != nullptr) {
        BuildItems(allocator, items, 2);
    } else {
        // Half a page is no page: what was made goes back.
        if (field != nullptr) {
            // A button that exists proves the allocator is not null, since NewOn makes nothing
            // without one, so Free needs no check.
            field->~FeObjectButtonEx();
            allocator->Free(field);
        }
        if (confirm != nullptr) {
            confirm->~FeObjectButtonEx();
            allocator->Free(confirm);
        }
    }
    SelectCurrentItem();
    for (const auto& text : kHolderText)
        m_holders[text[0]] = scene->FindComponent(kPartRoot, text[1], kPartText);
    if (m_holders[2] != nullptr) m_holders[2]->SetTextReference(FeTextId{kCategoryCharaMaking, kTextGuide}.GetText());
    if (m_holders[5] != nullptr) m_holders[5]->SetTextReference(FeTextId{kCategoryCharaMaking, kTextThird}.GetText());
    if (m_holders[4] != nullptr) m_holders[4]->SetTextReference(FeTextId{kCategoryCharaMaking, kTextSecond}.GetText());
    // Holder 3 is the line that HandleInput fills with the entered name, so it starts blank.
    if (m_holders[3] != nullptr) m_holders[3]->SetTextCopy(u"", kPlayerNameLength);
}

void FeGroupCreateNameEntry::PlayOpenAnimation(zk_uint32 label) {
    if (m_holder != nullptr) m_holder->GetFrameCtrl().PlayAnimation(label, 0, 0.0f);
}

// The entered name is left alone here, so one typed before a close is still present at the next
// opening.
void FeGroupCreateNameEntry::OnOpen() {
    if (m_holder != nullptr) SetLayoutScene(m_holder->GetScene());
    PlayOpenAnimation(FeGroupCreateNameEntryDetail::kAnimOpen);
    m_scopeStarted = true;
}

void FeGroupCreateNameEntry::OnClose() {
    FrontendEx::FexGroupList<FeGroupListUD>::OnClose();
    PlayOpenAnimation(FeGroupCreateNameEntryDetail::kAnimClose);
    m_scopeStarted = false;
}

// Works on a copy because the caller's input is const. The click is turned into decide before the
// mask below: with no valid name, a click on the field gains the decide bit and that bit survives,
// whereas masking first would lose the click. The hit test also needs the pointer position before
// it is cleared.
void FeGroupCreateNameEntry::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    FeMenuInput copy = input;
    const auto onPart = [&](FeComponentBase* part) {
        return part != nullptr && part->HitTest(copy.pointerX, copy.pointerY);
    };
    if (onPart(m_holders[0]) || onPart(m_holders[1])) {
        // A click on either item acts as decide.
        for (zk_uint32* word : {&copy.pressed, &copy.repeat, &copy.held}) {
            if ((*word & FeInputBit::kPointerButton1) != 0) *word |= FeInputBit::kDecide;
        }
    }
    if (m_name.text.empty() || m_name.valid == 0) {
        // Until a valid name exists only decide works: the cursor stays on the name field.
        for (zk_uint32* word : {&copy.pressed, &copy.repeat, &copy.held}) *word &= FeInputBit::kDecide;
        copy.pointerX = 0.0f;
        copy.pointerY = 0.0f;
    }
    if (m_holders[3] != nullptr) m_holders[3]->SetTextCopy(m_name.text.c_str(), kPlayerNameLength);
    FrontendEx::FexGroupList<FeGroupListUD>::HandleInput(frameTime, suspended, copy);
}

void FeGroupCreateNameEntry::OnDecide() {
    FeManager* manager = Manager();
    // While the front end is busy the decide is dropped whole, without a sound, so no second job
    // replaces a running one.
    if (manager != nullptr && manager->IsFrontendBusy()) return;
    if (GetCurrentItemId() == 0)
        StartKeyboard();
    else
        ConfirmName();
    FeCommandSE sound;
    sound.number = FeGroupBase::kSoundDecide;
    sound.priority = FeCommandSE::kTablePriority;
    RequestCommandSound(sound);
}

void FeGroupCreateNameEntry::StartKeyboard() {
    using namespace FeGroupCreateNameEntryDetail;
    SoftKeyManager* keys = m_services.keys != nullptr ? m_services.keys : GameKeys();
    // A new job is made only while the keyboard reports -1; in any other state the current modal
    // job stays as it is.
    if (keys == nullptr || keys->GetState() != -1) return;
    zk_int32 rectangle[4] = {0, 0, 0, 0};
    FeLayoutSceneLinked* scene = m_holder != nullptr ? m_holder->GetScene() : nullptr;
    // If the area part is missing, the rectangle stays all zero and the keyboard is still started.
    if (FeComponentBase* area = scene != nullptr ? scene->FindComponent(kPartRoot, kPartKeyboardArea) : nullptr) {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        area->GetPosition(x, y);
        area->GetSize(w, h);
        rectangle[0] = static_cast<zk_int32>(static_cast<double>(x));
        rectangle[1] = static_cast<zk_int32>(static_cast<double>(y));
        // The far edges are added before the cut to whole numbers. With x 100.5 and w 20.75 the
        // right edge is 121; cutting both first would give 120.
        rectangle[2] = static_cast<zk_int32>(static_cast<double>(x) + static_cast<double>(w));
        rectangle[3] = static_cast<zk_int32>(static_cast<double>(y) + static_cast<double>(h));
    }
    FeSoftKeyJobServices services = m_services;
    // Fills in the page's manager so that the job reports through the warehouse's one and falls
    // back to the game's only when the page has none either.
    if (services.manager == nullptr) services.manager = Manager();
    SetModalJob(MakeSoftKeyImputJob(0, &m_name, rectangle, services));
}

void FeGroupCreateNameEntry::ConfirmName() {
    using namespace FeGroupCreateNameEntryDetail;
    FrontendEx::FexMenuWindow* host = m_context != nullptr ? m_context->GetDialogHost() : nullptr;
    const ZKTX::ZKWString question = FeTextId{kCategoryCharaMaking, kTextConfirm}.Format(m_name.text.c_str());
    typedef JOB_MEMBER_FUNCTOR_ARG0<FeGroupCreateNameEntry, void> Call;
    typedef JOB_MEMBER_FUNCTOR_ARG0<FeGroupBase, void> GroupCall;
    // Storing and closing are queued behind the question because the answer comes on a later
    // frame. The name is stored before the page closes.
    ZKUT::ZKReferencePointer<FeJob> sequence(
        FeJobSequence::Sequence(FrontendEx::MakeConfirmMessageJobText(host, question.c_str(), 0),
                                MakeFunctorJob(Call{&FeGroupCreateNameEntry::StoreName, this}),
                                MakeFunctorJob(GroupCall{&FeGroupBase::Close, this}))
            .Get());
    SetModalJob(sequence);
}

void FeGroupCreateNameEntry::CopyPlayerName(const std::u16string& name, zk_wchar (&field)[kPlayerNameLength]) {
    // A name of the field's full width would have no terminator: at most 31 are kept.
    for (zk_wchar& c : field) c = 0;
    // The test on i + 1 ends the copy at index 30, so a 40-character name keeps 31 characters and
    // field[31] stays zero. A zero inside the name also ends the copy.
    for (zk_size_t i = 0; i < name.size() && i + 1 < static_cast<zk_size_t>(kPlayerNameLength) && name[i] != 0; ++i)
        field[i] = name[i];
}

// Without a sink nothing is written. The buffer lives only during this call, so the sink has to
// take its contents before it returns.
void FeGroupCreateNameEntry::StoreName() {
    FeCharaMakingPlayerSink* sink = m_context != nullptr ? m_context->GetCmdList().GetPlayerSink() : nullptr;
    if (sink == nullptr) return;
    zk_wchar field[kPlayerNameLength];
    CopyPlayerName(m_name.text, field);
    sink->StorePlayerName(field);
}
