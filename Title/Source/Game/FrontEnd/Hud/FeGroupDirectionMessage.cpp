/*
 * Runs a banner as a group that loads its layouts, plays them and closes itself. RequestOf turns a
 * type into a choice of binder and layout, OnActivate queues the load and then StartLayouts as one
 * modal job, and HandleInput waits for that job to go before it watches the banner. A kind 2
 * request takes the banner from the group's own binder, other kinds from the shared one; the
 * second scene's source is always the shared binder. m_started tells HandleInput whether the job
 * got as far as StartLayouts.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeGroupDirectionMessage.h"

#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

FeGroupDirectionMessage::Request FeGroupDirectionMessage::RequestOf(zk_int32 type) {
    Request request;
    switch (type) {
        case 2:
        case 10:
        case 12:
        case 16:
        case 17:
        case 21: {
            // The position in this list becomes the sub-number: type 12 gives 2, so the
            // constructor names binder kOwnBinderBase + 2. The list must match the case labels
            // above, or a type missing here keeps the default sub-number.
            static constexpr zk_int32 kOwnTypes[6] = {2, 10, 12, 16, 17, 21};
            request.kind = 2;
            for (zk_int32 i = 0; i < 6; ++i) {
                if (kOwnTypes[i] == type) request.subNumber = i;
            }
            request.layoutNumber = 0;
            return request;
        }
        case 20:
            request.kind = 1;
            // Type 20 is the exception that shows layout 21; the types below use their own number,
            // so 14 shows layout 14.
            request.layoutNumber = 21;
            return request;
        case 3:
        case 5:
        case 7:
        case 9:
        case 11:
        case 13:
        case 14:
        case 18:
        case 19:
        case 22:
            request.kind = 1;
            request.layoutNumber = type;
            return request;
        default:
            // An unlisted type returns the default request.
            return request;
    }
}

FeGroupDirectionMessage::FeGroupDirectionMessage(FrontendEx::FexLayoutBndResourceProxy* shared,
                                                 const Request& request, AppResourceManagerBase* resources)
    : m_shared(shared), m_resources(resources), m_request(request) {
    // Other kinds leave m_own as constructed, and OnActivate and StartLayouts then do not read it.
    if (request.kind == 2)
        m_own = FrontendEx::FexLayoutBndResourceProxy(kOwnBinderBase + request.subNumber, 0,
                                                      FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder);
}

FeGroupDirectionMessage::~FeGroupDirectionMessage() {
    // The job holds this pointer for StartLayouts, so it is dropped before the scenes it would
    // start are released.
    ClearModalJob();
    m_banner.ReleaseScene();
    m_second.ReleaseScene();
}

void FeGroupDirectionMessage::OnActivate() {
    FexGroupList<FeGroupGrid>::OnActivate();
    FrontendEx::FexLayoutBndResourceProxy* binder = m_request.kind == 2 ? &m_own : m_shared;
    ZKUT::ZKReferencePointer<FeJob> load =
        binder != nullptr ? binder->MakeLoadJob(m_resources) : ZKUT::ZKReferencePointer<FeJob>();
    ZKUT::ZKReferencePointer<FeJob> start = MakeFunctorJob(
        JOB_MEMBER_FUNCTOR_ARG0<FeGroupDirectionMessage>{&FeGroupDirectionMessage::StartLayouts, this});
    // A binder that cannot be named gives no load job: the layouts start without a banner scene
    // and the group closes.
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeJobSequence::Sequence(load, start);
    SetModalJob(ZKUT::ZKReferencePointer<FeJob>(sequence.Get()));
}

void FeGroupDirectionMessage::StartLayouts() {
    if (m_request.kind == 2) {
        m_bannerSource = m_own;
    } else if (m_shared != nullptr) {
        // The layout number is set on a copy, so the shared binder keeps its own index and the
        // second scene can pick a different layout from it.
        m_bannerSource = *m_shared;
        m_bannerSource.SetLayoutIndex(m_request.layoutNumber);
    }
    if (m_shared != nullptr) {
        m_secondSource = *m_shared;
        m_secondSource.SetLayoutIndex(kSecondLayout);
    }
    if (FeLayoutSceneLinked* scene = m_banner.GetScene()) scene->Start();
    if (FeLayoutSceneLinked* scene = m_second.GetScene()) scene->Start();
    // Set even when neither scene came; HandleInput then closes the group because the banner is
    // null.
    m_started = 1;
}

FeLayoutSceneLinked* FeGroupDirectionMessage::GetBannerScene() const {
    // HasScene is asked first, so the cast and GetScene are reached only for a scene that exists,
    // and a query before the start answers null.
    return m_banner.HasScene() ? const_cast<FrontendEx::FexDynamicLayoutScene&>(m_banner).GetScene()
                               : nullptr;
}

FeLayoutSceneLinked* FeGroupDirectionMessage::GetSecondScene() const {
    return m_second.HasScene() ? const_cast<FrontendEx::FexDynamicLayoutScene&>(m_second).GetScene()
                               : nullptr;
}

void FeGroupDirectionMessage::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    FexGroupList<FeGroupGrid>::HandleInput(frameTime, suspended, input);
    // Nothing is decided while the job is pending, since m_started is still 0 then and would read
    // as a failed start.
    if (GetModalJob() != nullptr) return;
    // A job that ended without starting the layouts (its binder never came) closes the group
    // too, so a banner whose binder is missing does not stay shown for ever.
    if (m_started == 0) {
        Close();
        return;
    }
    const FeLayoutSceneLinked* banner = GetBannerScene();
    // Only the banner decides the end: the group closes once it reaches label 101, whatever the
    // second scene is doing.
    if (banner == nullptr || banner->IsCurrentLabel(101)) Close();
}
