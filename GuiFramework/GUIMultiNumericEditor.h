// One row of numeric fields that belong together: the name in the left 40 % of the width and
// fieldCount numeric edit boxes (1 to 127) sharing the rest, each on its own range data (a field
// without one gets -1000..1000, step 1). The increase and decrease commands step the focused
// field, next-field moves the focus; while it is the focus window a tooltip-like box under it
// shows every value. Main thread only.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUINumericEditBox;
class GUIRangeDataBase;

class GUIMultiNumericEditor : public GUIWidget {
public:
    static constexpr zk_int32 kMaxFields = 127;
    struct FieldSlot {
        TGUIObjectPtr<GUINumericEditBox> editBox;
        TGUIObjectPtr<GUIRangeDataBase> rangeData;
    };

    // Constructs without a window; counts above 127 are cut to 127.
    GUIMultiNumericEditor(zk_uint8 count, const GUIString& name);
    ~GUIMultiNumericEditor() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Releases every slot, frees them, then the widget's own.
    void OnDestroy() override;

    // Null for an index at or past the count; an empty slot first gets its default range data.
    GUIRangeDataBase* GetRangeData(zk_int32 index);
    // Before creation, so each box is made on its own data; other indices are ignored.
    void SetRangeData(zk_int32 index, GUIRangeDataBase* rangeData);
    void RefreshField(zk_int32 index);
    void LayoutFields();
    // The fields' texts joined by " , ".
    void GetValuesText(ZKTX::ZKWString& out);

    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 OnLayoutChanged() override;
    // Every edit box, the row one box high; 0 when a box cannot be made.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;
    void DrawFocusOverlay(GUIDrawContext& context) override;

    zk_uint16 GetLabelWidth() const { return m_labelWidth; }
    zk_int32 GetFieldCount() const { return m_fieldCount; }
    zk_uint8 GetFocusIndex() const { return m_focusIndex; }
    GUINumericEditBox* GetEditBox(zk_int32 index) const;

private:
    zk_uint16 m_labelWidth;
    zk_int8 m_fieldCount;
    zk_uint8 m_focusIndex;
    FieldSlot* m_fieldSlots;
};

}  // namespace GuiFramework
