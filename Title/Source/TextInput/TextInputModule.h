// Start-up registration of text entry: the runtime classes of the edit box and its text model.
#pragma once

// Names "SimpleEditBox" (base: the GUI's widget) with its reflected method "BlinkCaret" (one
// float, no result), which the caret's blink timer finds by name, and "SimpleTextEditorUtil"
// (base: the GUI's message receiver). Once; later calls do nothing.
void RegisterTextInputModule();
