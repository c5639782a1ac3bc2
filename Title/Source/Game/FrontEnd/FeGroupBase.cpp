#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

void FeGroupBase::Update(zk_float32 frameTime, const FeMenuInput& input) {
    if (m_activeNow != 0) HandleInput(frameTime, m_inputSuspended != 0, input);
    if (m_activeNext != m_activeNow && m_activeNext != 0) OnActivate();
    m_activeNow = m_activeNext;
    m_inputSuspended = m_inputSuspendRequest;
}

void FeGroupBase::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (suspended) return;
    DispatchInput(frameTime, input);
}

void FeGroupBase::DispatchInput(zk_float32 frameTime, const FeMenuInput& input) {
    if (input.pressed & FeInputBit::kDecide) {
        OnDecide();
        if (m_flags & kFlagDecideSound) PlaySoundNumber(kSoundDecide);
    } else if (input.pressed & FeInputBit::kCancel) {
        OnCancel();
        if (m_flags & kFlagCancelSound) PlaySoundNumber(kSoundCancel);
    } else if (input.pressed & FeInputBit::kButton4000) {
        OnButton4000();
    } else if (input.pressed & FeInputBit::kButton400) {
        OnButton400();
    } else if (input.pressed & FeInputBit::kButton800) {
        OnButton800();
    } else if (input.held & FeInputBit::kDirections) {
        OnDirection(input);
    } else if (input.held & FeInputBit::kExtraInput) {
        OnExtraInput(input);
    }
    AfterInput(frameTime);
}

void FeGroupBase::Open() {
    SelectCurrentItem();
    m_activeNext = 1;
    if ((m_flags & kFlagHideParent) && m_parent != nullptr) {
        m_parent->HideAllItems();
    } else if ((m_flags & kFlagShowParent) && m_parent != nullptr) {
        m_parent->ShowAllItems();
    }
    OnOpenBegin();
    OnOpenPrepare();
    if (m_firstOpenDone == 0) {
        OnFirstOpen();
        m_firstOpenDone = 1;
    }
    OnOpen();
    ApplyItemStates();
}

void FeGroupBase::Close() {
    HideAllItems();
    m_activeNext = 0;
    OnClose();
    if ((m_flags & (kFlagShowParent | kFlagHideParent)) && m_parent != nullptr) m_parent->Open();
}

void FeGroupBase::ReleaseLayout() {
    OnRelease();
    if (m_scene != nullptr) {
        FeLayoutSystem::DestroyScene(m_scene);
        m_scene = nullptr;
    }
}

void FeGroupBase::Teardown(ZKKR::ZKAllocator* allocator) {
    ReleaseItems(allocator);
    ReleaseLayout();
}
