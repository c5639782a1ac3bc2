/*
 * Joins the spinning icon and the tips scene into one operator that acts as the icon's host and as
 * the scene's source of tip candidates. Load starts the icon before the scene's binder, and Update
 * then steps the scene before the icon. When the icon asks for the tips page or its end, the
 * request comes back through ShowLoading and RequestEnd, the same entries the game's states use,
 * so both routes share one modal job and one close request.
 */
#include "Title/Source/Game/FrontEnd/NowLoading/FeOperatorNowLoading.h"

#include <chrono>

#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeNowLoadingOperatorDetail {
bool IsEventFlagSet(zk_uint32 flagId) { return GetEventFlag(flagId); }
}  // namespace FeNowLoadingOperatorDetail

zk_uint32 FeOperatorNowLoading::LocalMilliseconds() {
    // A time zone moves whole minutes, so the millisecond field of the local time is the clock's.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The remainder keeps the sign of the count, so a clock set before 1970 gives a negative
    // value: -250 becomes 750 below, which keeps the result within 0 to 999.
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
    return static_cast<zk_uint32>(ms < 0 ? ms + 1000 : ms);
}

FeOperatorNowLoading::FeOperatorNowLoading(FeManager* manager, AppResourceManagerBase* resources,
                                           MillisecondsSource milliseconds, const Environment* environment)
    : m_manager(manager),
      m_environment(environment),
      m_scene(this, resources, (milliseconds != nullptr ? milliseconds() : LocalMilliseconds()) % 1000u),
      m_icon(this, resources) {
    m_scene.SetFrontEndManager(manager);
    m_icon.SetFrontEndManager(manager);
}

FeOperatorNowLoading::~FeOperatorNowLoading() {
    // The icon's job points at m_icon and may write m_iconLoadResult, so it is dropped while both
    // members still exist.
    m_icon.ClearModalJob();
    m_scene.ClearModalJob();
    m_scene.ClearParallelJob();
}

void FeOperatorNowLoading::StartIcon() {
    // The manager loads its resident operators more than once; the icon starts once.
    if (m_icon.GetModalJob() != nullptr || m_icon.IsActiveNext()) return;
    // A missing icon binder leaves the icon without a scene; it still follows the loads, so the
    // tips page still opens after a long one.
    ZKUT::ZKReferencePointer<FeJob> load = m_icon.MakeLoadJob();
    // Stays empty when there is no load job, and the sequence then has only the set-up to run.
    ZKUT::ZKReferencePointer<FeJob> guarded;
    if (load) guarded = FeNewDynamic<FeJobSequence::CalcConditionJob>(load, &m_iconLoadResult);
    ZKUT::ZKReferencePointer<FeJob> setUp =
        MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FeGroupNowLoadingIcon>{&FeGroupNowLoadingIcon::SetUp, &m_icon});
    m_icon.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(FeJobSequence::Sequence(guarded, setUp).Get()));
}

void FeOperatorNowLoading::Load() {
    StartIcon();
    m_scene.StartLoad();
}

void FeOperatorNowLoading::Unload() {
    m_scene.ClearModalJob();
    m_scene.ClearParallelJob();
    // The icon's job is left alone here; the destructor clears it.
    m_scene.Detach(nullptr);
}

void FeOperatorNowLoading::Update(zk_float32 dt) {
    const zk_int32 level = m_manager != nullptr ? m_manager->GetTopLayer() : 0;
    // Layer 0 is stepped whatever lies on top; any other layer must reach the manager's top one.
    // With a top layer of 3, a scene on layer 2 waits and one on layer 3 runs.
    if (m_scene.GetLayer() == 0 || m_scene.GetLayer() >= level) m_scene.Update(dt);
    m_icon.Update(dt, FeMenuInput{});
}

void FeOperatorNowLoading::ShowLoading(zk_int32 variant) {
    m_scene.OpenTips(variant);
}

void FeOperatorNowLoading::RequestEnd() {
    m_scene.RequestClose();
}

bool FeOperatorNowLoading::IsLoadingInProgress() const {
    if (m_environment != nullptr) return m_environment->IsGameLoading();
    return m_manager != nullptr && m_manager->IsGameLoading();
}

void FeOperatorNowLoading::GetLoadingTipCandidates(std::vector<zk_int32>& out) const {
    out.clear();
    // An environment replaces the manager's answer entirely; the two lists are never merged.
    if (m_environment != nullptr) {
        m_environment->GetLoadingTipCandidates(out);
        return;
    }
    if (m_manager != nullptr) m_manager->CollectLoadingDisplayItems(out, &FeNowLoadingOperatorDetail::IsEventFlagSet);
}
