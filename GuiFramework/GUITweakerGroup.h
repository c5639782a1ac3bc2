// A collapsible group box of tweakers: an auto layout that stacks the widgets of its items, plus
// the items themselves. Collapsed (minimised), it and every group nested in it skip their
// updates. A restore callback, set through GUITweakerGroupBuilder, fills the group lazily on its
// first expansion. Add operations create the tweaker with this group as the widget's parent and
// answer it, or none when it cannot be allocated (a tweaker whose widget failed is still added).
// The colour operations are declared for their tweaker and answer none until it is built. Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIAutoVLayout.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace ZKMT {
struct ZK_COLOR_32;
struct ZK_VECTOR4;
}  // namespace ZKMT

namespace GuiFramework {

class GUIColorTweaker;
class GUIMultiTweaker;
class GUITextureBase;
class GUITextureList;
class GUITextureViewer;
class GUITriggerTweaker;
class GUITweakerGroupItem;
class GUITweakerItem;
class GUIYawPitchTweaker;
struct GUIValueStringPair;
template <class W>
class TGUITweakerItem;
template <class T>
class TGUIComboTweaker;
template <class T>
class TGUIMultiTweaker;
template <class T>
class TGUIOnOffTweaker;
template <class T>
class TGUIRangeTweaker;

class GUITweakerGroup;
typedef void (*GUITweakerRestoreCallback)(GUITweakerGroup* group, zk_uint32 arg0, zk_uint32 arg1);
typedef ZKUT::ZKVector<TGUIObjectPtr<GUITweakerItem>> GUITweakerItemArray;

class GUITweakerGroup : public GUIAutoVLayout {
public:
    // The style of a nested group: group box, collapse box, border, caption, transparent.
    static constexpr zk_uint32 kNestedStyle = 0x40010901u;
    static constexpr zk_uint32 kTextureViewerStyle = 0x40817101u;
    static constexpr zk_uint32 kTextureListStyle = 0x40010101u;

    explicit GUITweakerGroup(const GUIString& name);
    ~GUITweakerGroup() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Each item's OnDestroy and end of life, the list emptied, then the base's.
    void OnDestroy() override;
    // The restore callback (once), then the fit to the content.
    void OnRestored() override;
    // Every live item detached, then the base's.
    void OnClose() override;

    // A nested group created collapsed (without animation) when open is 0; none when it cannot
    // be made.
    GUITweakerGroupItem* AddGroup(const GUIString& name, zk_int32 open);
    void AddItem(GUITweakerItem* item);
    // Update on every live item, dead ones purged afterwards; nothing while collapsed.
    void UpdateItems(zk_float32 elapsed);

    GUIColorTweaker* AddColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    GUIColorTweaker* AddColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    GUIColorTweaker* AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_COLOR_32* variable, zk_int32 options);
    GUIColorTweaker* AddReadOnlyColorTweaker(const GUIString& name, ZKMT::ZK_VECTOR4* variable, zk_int32 options);
    GUIYawPitchTweaker* AddYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUIYawPitchTweaker* AddReadOnlyYawPitchTweaker(const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUITriggerTweaker* AddTriggerTweaker(const GUIString& name);
    TGUITweakerItem<GUITextureViewer>* AddTextureViewer(const GUIString& name, GUITextureBase* texture);
    TGUITweakerItem<GUITextureList>* AddTextureList(const GUIString& name);
    // Instances: unsigned int.
    template <class T>
    TGUIRangeTweaker<T>* AddRangeTweaker(const GUIString& name, T* variable, T minimum, T maximum, T step,
                                         zk_float32 displayScale);
    // Instances: float.
    template <class T>
    TGUIMultiTweaker<T>* AddMultiTweaker(const GUIString& name, zk_uint8 count, T* values, T minimum, T maximum,
                                         T step, zk_float32 displayScale);
    // Instances: unsigned char.
    template <class T>
    TGUIOnOffTweaker<T>* AddOnOffTweaker(const GUIString& name, T* variable);
    // Instances: unsigned char.
    template <class T>
    TGUIComboTweaker<T>* AddComboTweaker(const GUIString& name, T* variable, zk_int32 count,
                                         const GUIValueStringPair* pairs);

    const GUITweakerItemArray& GetItems() const { return m_items; }
    GUITweakerRestoreCallback GetRestoreCallback() const { return m_restoreCallback; }

    // The walk of a dialog's or group's items: Update on each live one, then, when a dead one was
    // met, every dead one removed with the others kept in order.
    static void UpdateItemList(GUITweakerItemArray& items, zk_float32 elapsed);
    // Appends, first dropping the dead entries of a full list of more than 20; false when the
    // heap cannot hold one more.
    static bool AppendItem(GUITweakerItemArray& items, GUITweakerItem* item);
    static void DetachItems(GUITweakerItemArray& items);
    static void DestroyItems(GUITweakerItemArray& items);

private:
    friend class GUITweakerGroupBuilder;
    template <class Tweaker>
    Tweaker* Added(Tweaker* tweaker);
    // Wraps an open widget in an item and lists it; none (the widget closed) when it cannot.
    template <class W>
    TGUITweakerItem<W>* AddWidgetItem(W* widget);

    GUITweakerItemArray m_items;
    GUITweakerRestoreCallback m_restoreCallback;
    zk_uint32 m_restoreArg0;
    zk_uint32 m_restoreArg1;
};

}  // namespace GuiFramework
