#include "GuiFramework/GUIRootWindow.h"

namespace GuiFramework {

GUIRootWindow::GUIRootWindow() : GUIWidget(GUIString()) {}

GUIRootWindow::~GUIRootWindow() = default;

void GUIRootWindow::Draw(GUIDrawContext&) {}

void GUIRootWindow::DrawBackdrop(GUIDrawContext&) {}

}  // namespace GuiFramework
