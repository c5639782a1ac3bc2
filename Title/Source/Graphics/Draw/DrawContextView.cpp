/*
 * Passes a view's matrices, size and field of view to the context, then the view's own address, so
 * the view must stay alive while the context uses it.
 */
#include "Title/Source/Graphics/Draw/DrawContextView.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

void SetDrawContextView(IDrawContext* context, const ViewParam* view) {
    if (context == nullptr || view == nullptr) return;
    context->SetViewMatrices(view->GetViewMatrix(), view->GetProjectionMatrix(), static_cast<zk_int32>(view->width),
                             static_cast<zk_int32>(view->height), view->fieldOfView, ViewParam::s_defaultFieldOfView);
    context->SetViewParam(view);
}
