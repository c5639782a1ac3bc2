/*
 * Registers the edit box and its text model for reflection, naming each class before linking its
 * base; a static flag makes repeated calls harmless.
 */
#include "Title/Source/TextInput/TextInputModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/TextInput/SimpleEditBox.h"
#include "Title/Source/TextInput/SimpleTextEditorUtil.h"

void RegisterTextInputModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<SimpleEditBox>(ZKRF_NAMES("SimpleEditBox"));
    ZKRF::LinkBaseClass<SimpleEditBox, GuiFramework::GUIWidget>();
    // Static, so the address passed to the registration stays valid after this function returns.
    static const auto blinkCaret = ZKRF::MakeMethodInvoker(&SimpleEditBox::BlinkCaret);
    ZKRF::RegisterMethodOf<SimpleEditBox>(&blinkCaret, ZKRF_NAMES("BlinkCaret"));
    ZKRF::NameClass<SimpleTextEditorUtil>(ZKRF_NAMES("SimpleTextEditorUtil"));
    ZKRF::LinkBaseClass<SimpleTextEditorUtil, GuiFramework::GUIMsgReceiver>();
}
