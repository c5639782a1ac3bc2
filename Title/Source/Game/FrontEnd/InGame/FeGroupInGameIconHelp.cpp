#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

// One list item: it takes its entry's layout object for pointer tests.
class FeInGameIconHelpItem : public FeObjectBase {
public:
    explicit FeInGameIconHelpItem(zk_int32 id) : FeObjectBase(id, 0, static_cast<zk_uint32>(id)) {}
    bool HitTest(zk_float32 x, zk_float32 y) const override {
        return m_object != nullptr && FrontendEx::ComponentHolder(m_object).HitTest(x, y);
    }
    void SetObject(FeComponentBase* object) { m_object = object; }

private:
    FeComponentBase* m_object = nullptr;
};

FeGroupInGameIconHelp::FeGroupInGameIconHelp(FeWarehouseBase* owner, OwnerWindow* window)
    : m_owner(owner), m_window(window) {}

FeGroupInGameIconHelp::~FeGroupInGameIconHelp() = default;

void FeGroupInGameIconHelp::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    FeObjectBase* items[kMaxEntries] = {};
    zk_int32 count = 0;
    for (; count < kMaxEntries; ++count) {
        items[count] = FeObjectBase::Create<FeInGameIconHelpItem>(allocator, count);
        if (items[count] == nullptr) break;
    }
    if (!BuildItems(allocator, items, count))
        for (zk_int32 i = 0; i < count; ++i) FeObjectBase::Destroy(allocator, items[i]);
    SetCurrentItemId(0);
    FexGroupList<FeGroupListUD>::Setup(allocator, layout);
}

void FeGroupInGameIconHelp::SetEntries(FeComponentBase* const* objects, const zk_int32* helpIds, zk_int32 keepCount,
                                       zk_int32 count) {
    if (keepCount < 0) keepCount = 0;
    if (keepCount > m_entryCount) keepCount = m_entryCount;
    if (GetCurrentItemId() >= keepCount) {
        UnfocusAll();
        ResetItemStates();
        FocusItem(keepCount);
        SetCurrentItemId(keepCount);
    }
    m_entryCount = keepCount;
    for (zk_int32 i = 0; i < count && objects != nullptr && helpIds != nullptr; ++i) {
        if (m_entryCount >= kMaxEntries) break;
        if (helpIds[i] == 0 || objects[i] == nullptr) continue;
        m_entries[m_entryCount].object = objects[i];
        m_entries[m_entryCount].helpId = helpIds[i];
        ++m_entryCount;
    }
    for (zk_int32 i = m_entryCount; i < kMaxEntries; ++i) m_entries[i] = Entry();
    ApplyEntries();
}

void FeGroupInGameIconHelp::ApplyEntries() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        auto* item = static_cast<FeInGameIconHelpItem*>(GetItems()[i]);
        if (i < m_entryCount) {
            if (item->GetState() != FeObjectBase::kStateNormal && item->GetState() != FeObjectBase::kStateFocused)
                item->SetState(FeObjectBase::kStateNormal);
            item->SetObject(m_entries[i].object);
        } else {
            item->SetState(FeObjectBase::kStateHidden);
            item->SetObject(nullptr);
        }
    }
    FocusCurrentItems();
}

void FeGroupInGameIconHelp::OnOpen() {
    ApplyEntries();
    SetCurrentItemId(0);
    FocusItem(0);
}

void FeGroupInGameIconHelp::OnButton800() {
    const zk_int32 current = GetCurrentItemId();
    if (current < 0 || current >= m_entryCount) return;
    if (m_window != nullptr && m_window->CycleInfoView()) m_window->RefreshIconHelpEntries(m_storedValue);
}

void FeGroupInGameIconHelp::NotifyListener() {
    if (m_window != nullptr) m_window->RefreshIconHelpEntries(m_storedValue);
}

zk_int32 FeGroupInGameIconHelp::GetCurrentHelpId() const {
    const zk_int32 current = GetCurrentItemId();
    return current >= 0 && current < m_entryCount ? m_entries[current].helpId : 0;
}
