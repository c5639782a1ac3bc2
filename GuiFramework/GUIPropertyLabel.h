// A small window that draws its name beside a framed value box in the right third of its client
// area (the box grows to the left to fit the value text). The value text comes from
// GetValueText, which subclasses supply; here it is none. Nothing in the toolkit builds one.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

class GUIPropertyLabel : public GUIWindowBase {
public:
    // Created at once under the parent at (0, 0): a client area 10 scaled pixels wide and one
    // "DEFAULT" line (plus the thin frame twice) high, grown by AdjustWindowRect for the style.
    GUIPropertyLabel(GUIWindowBase* parent, const GUIString& name, zk_uint32 style);
    ~GUIPropertyLabel() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Appended after the operations of GUIWindowBase: the value text; 0 (none) here.
    virtual zk_int32 GetValueText(ZKTX::ZKWString& text);

    void Draw(GUIDrawContext& context) override;
};

}  // namespace GuiFramework
