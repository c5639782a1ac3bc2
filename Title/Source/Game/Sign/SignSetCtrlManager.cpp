/*
 * Owns the three sign-set controllers and routes work to them. Frame updates, block exits and
 * resets go to every controller that exists, while calls about a single sign go to the one that
 * claims its type. Each controller is built on the given allocator, and start-up is all or
 * nothing: after a failure none of them remains.
 */
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"

#include <new>

#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"

SignSetCtrlManager::SignSetCtrlManager(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host)
    : m_allocator(allocator), m_world(world), m_host(host) {}

SignSetCtrlManager::~SignSetCtrlManager() { Finalize(); }

template <typename Ctrl>
Ctrl* SignSetCtrlManager::MakeCtrl() {
    if (m_allocator == nullptr) return nullptr;
    void* block = m_allocator->AllocateAligned(sizeof(Ctrl), alignof(Ctrl));
    if (block == nullptr) return nullptr;
    Ctrl* ctrl = new (block) Ctrl(m_allocator, m_world, m_host);
    // DestroyCtrl takes the pointer by reference and nulls it, so a controller that fails to
    // initialise is returned as null and not as a freed address.
    if (!ctrl->Initialize()) DestroyCtrl(ctrl);
    return ctrl;
}

template <typename Ctrl>
void SignSetCtrlManager::DestroyCtrl(Ctrl*& ctrl) {
    if (ctrl == nullptr) return;
    ctrl->~Ctrl();
    m_allocator->Free(ctrl);
    ctrl = nullptr;
}

bool SignSetCtrlManager::Initialize() {
    if (m_initialized) return false;
    m_initialized = true;
    m_bloodMessages = MakeCtrl<BloodMessageSetCtrl>();
    // Each step runs only if the one before succeeded, so a failure anywhere leaves m_bloodstains
    // null and the single test below covers all three.
    m_summonSigns = m_bloodMessages != nullptr ? MakeCtrl<SummonSignSetCtrl>() : nullptr;
    m_bloodstains = m_summonSigns != nullptr ? MakeCtrl<BloodstainSetCtrl>() : nullptr;
    if (m_bloodstains == nullptr) {
        Finalize();
        return false;
    }
    return true;
}

void SignSetCtrlManager::Finalize() {
    // Frees in the reverse order of creation. DestroyCtrl skips null pointers and nulls those it
    // frees, so a partial start or a second call, such as the destructor's after an explicit
    // Finalize, does no harm.
    DestroyCtrl(m_bloodstains);
    DestroyCtrl(m_summonSigns);
    DestroyCtrl(m_bloodMessages);
    m_initialized = false;
}

void SignSetCtrlManager::Update(zk_float32 dt) {
    if (m_bloodMessages != nullptr) m_bloodMessages->Update(dt);
    if (m_summonSigns != nullptr) m_summonSigns->Update(dt);
    if (m_bloodstains != nullptr) m_bloodstains->Update(dt);
}

void SignSetCtrlManager::OnBlockEnter(zk_int32 area, zk_uint32 group) {
    (void)area;
    (void)group;
}

void SignSetCtrlManager::OnBlockLeave(zk_int32 area, zk_uint32 group) {
    if (m_bloodMessages != nullptr) m_bloodMessages->RemoveGroup(area, group);
    if (m_summonSigns != nullptr) m_summonSigns->RemoveGroup(area, group);
    if (m_bloodstains != nullptr) m_bloodstains->RemoveGroup(area, group);
}

SignSetCommonCtrl* SignSetCtrlManager::GetOwner(zk_uint32 type) const {
    SignSetCommonCtrl* ctrls[] = {m_bloodMessages, m_summonSigns, m_bloodstains};
    for (SignSetCommonCtrl* ctrl : ctrls)
        if (ctrl != nullptr && ctrl->OwnsType(type)) return ctrl;
    return nullptr;
}

bool SignSetCtrlManager::UseSign(SignHandle handle) {
    // The type is read from the handle itself, so the controller is chosen without searching any
    // set; a type nobody claims gives false.
    SignSetCommonCtrl* owner = GetOwner(SignHandleBits::TypeOf(handle));
    return owner != nullptr && owner->Use(handle);
}

void SignSetCtrlManager::EndUse(zk_uint32 type) {
    if (SignSetCommonCtrl* owner = GetOwner(type)) owner->OnUseEnded(type);
}

SignParam* SignSetCtrlManager::FindSign(SignHandle handle) {
    SignSetCommonCtrl* owner = GetOwner(SignHandleBits::TypeOf(handle));
    return owner != nullptr ? owner->FindRecord(handle) : nullptr;
}

void SignSetCtrlManager::ResetAll() {
    if (m_bloodMessages != nullptr) m_bloodMessages->ResetSets();
    if (m_bloodstains != nullptr) m_bloodstains->ResetSets();
    if (m_summonSigns != nullptr) m_summonSigns->ResetSets();
}
