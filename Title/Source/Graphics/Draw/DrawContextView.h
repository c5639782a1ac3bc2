// Hands a camera view to a draw context: its matrices, viewport size and field of view, from
// which the context derives its camera matrix, depth scale and frustum planes.
#pragma once

class IDrawContext;
struct ViewParam;

// Nothing for a null context or view. The context keeps the view's address as its current view.
void SetDrawContextView(IDrawContext* context, const ViewParam* view);
