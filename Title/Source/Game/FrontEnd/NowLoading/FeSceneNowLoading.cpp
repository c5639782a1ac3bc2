/*
 * Owns the tips page's binder, its close request and the list of tips, and builds the page when
 * the modal job calls CreateGroup. OpenTips lowers the request and starts that job; RequestClose
 * raises the request, which the page reads through a pointer, and draws the following list at
 * once. Icons are held for exactly the current list, so any change to m_tips must come between
 * SetTipIcons(1) and the next SetTipIcons(0).
 */
#include "Title/Source/Game/FrontEnd/NowLoading/FeSceneNowLoading.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

FeSceneNowLoading::FeSceneNowLoading(const FeLoadingTipSource* tips, AppResourceManagerBase* resources, zk_uint32 seed)
    : FexScene(&m_warehouse),
      m_source(tips),
      m_resources(resources),
      m_binder(FeGroupNowLoading::kBinder, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder),
      m_seed(seed),
      m_random(seed) {}

FeSceneNowLoading::~FeSceneNowLoading() {
    // The page's job disposes of the page while the window it was pushed on still exists.
    ClearModalJob();
    // The load job was made by m_binder, so it goes before the binder is released.
    ClearParallelJob();
    SetTipIcons(1);
    m_binder.Release();
}

void FeSceneNowLoading::StartLoad() {
    // The load runs beside the page (the parallel job), so it never takes an open page's place.
    if (m_binder.GetLayout() == nullptr && GetParallelJob() == nullptr) SetParallelJob(m_binder.MakeLoadJob(m_resources));
    FeSceneBase::Update(0.0f);
}

void FeSceneNowLoading::OpenTips(zk_int32 kind) {
    // Must precede the new page, which would otherwise find the old request still raised and close
    // again.
    m_closeRequest = 0;
    SetModalJob(FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(this, this, kind));
}

void FeSceneNowLoading::RequestClose() {
    m_closeRequest = 1;
    // The page on screen keeps its own copy of the list, so drawing now does not change what it
    // shows while it closes.
    PickTips();
}

void FeSceneNowLoading::SetTipIcons(zk_int32 mode) {
    FeIconTexManager* icons = FeIconTexManager::Get();
    if (mode == 1) {
        if (m_iconsHeld && icons != nullptr)
            for (zk_int32 i = 0; i < m_tips.count; ++i) icons->Release(FeIconKey{kIconKind, m_tips.ids[i]});
        m_iconsHeld = false;
        return;
    }
    if (m_iconsHeld || icons == nullptr) return;
    // Each id is acquired once per list entry, so the release above gives back exactly as many.
    for (zk_int32 i = 0; i < m_tips.count; ++i) icons->Acquire(FeIconKey{kIconKind, m_tips.ids[i]}, 0);
    m_iconsHeld = true;
}

void FeSceneNowLoading::PickTips() {
    SetTipIcons(1);
    std::vector<zk_int32> candidates;
    if (m_source != nullptr) m_source->GetLoadingTipCandidates(candidates);
    // With fewer than two candidates the old list stays, and its icons are acquired again below.
    if (candidates.size() >= 2) {
        const zk_uint32 count = static_cast<zk_uint32>(candidates.size());
        zk_uint32 drawn[3];
        // The three draws are independent, so an item can appear twice: of five candidates, 0, 3
        // and 3 is a valid draw.
        for (zk_uint32& index : drawn) index = m_random.Next() % count;
        FeTipList list;
        // Fills the list from the last draw to the first and skips id 0, so it ends with 0 to 3
        // entries.
        for (zk_int32 i = 2; i >= 0; --i) {
            const zk_int32 id = candidates[drawn[i]];
            if (id != 0) list.ids[list.count++] = id;
        }
        m_tips = list;
    }
    SetTipIcons(0);
}

FeGroupBase* FeSceneNowLoading::CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 kind) {
    if (kind == kKindWithoutTips) {
        // The release walks m_tips, so it has to run before the list is emptied.
        SetTipIcons(1);
        m_tips = FeTipList{};
    } else if (m_tips.count == 0) {
        PickTips();
    }
    if (allocator == nullptr) return nullptr;
    FeGroupBase* page = new (allocator) FeGroupNowLoading(m_tips, &m_closeRequest, m_resources);
    if (page != nullptr) page->Setup(allocator, nullptr);
    return page;
}

FeGroupNowLoading* FeSceneNowLoading::GetTipsPage() const {
    const auto* job = dynamic_cast<const FrontendEx::FexDynamicGroupExecJob*>(GetModalJob());
    return job != nullptr ? dynamic_cast<FeGroupNowLoading*>(job->GetGroup()) : nullptr;
}
