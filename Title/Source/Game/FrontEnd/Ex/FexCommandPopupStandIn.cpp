/*
 * Reports each popup request to the installed listener, if there is one, and answers with a job of
 * fixed result.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexCommandPopupStandIn.h"

namespace FrontendEx {

namespace FexCommandPopupStandIn {
FexCommandPopupListener* g_listener = nullptr;
}  // namespace FexCommandPopupStandIn

void SetFexCommandPopupListener(FexCommandPopupListener* listener) { FexCommandPopupStandIn::g_listener = listener; }

ZKUT::ZKReferencePointer<FeJob> MakeCommandPopupJob(const FexKeyGuideEntry* entries, zk_int32 count, zk_float32 x,
                                                    zk_float32 y) {
    // The listener is called while the job is being made, before any step of it.
    if (FexCommandPopupStandIn::g_listener != nullptr)
        FexCommandPopupStandIn::g_listener->OnCommandPopup(entries, count, x, y);
    return MakeFixResultJob2();
}

}  // namespace FrontendEx
