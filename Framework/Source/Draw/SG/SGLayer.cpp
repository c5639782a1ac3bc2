/*
 * Keeps the render items and objects of a world layer and shows them to an explorer. Each listed
 * entry holds one reference and points back to its layer; removal and destruction undo both. The
 * flat layer walks plain lists and filters them itself, while the tree layer hands the explorer to
 * its spatial tree. Beside that tree it keeps hashed buckets, which own the references and answer
 * whether an item belongs to it.
 */
#include "Framework/Source/Draw/SG/SGLayer.h"

#include <algorithm>

#include "Framework/Source/Draw/SG/SGWorld.h"

namespace SGLayerFlatDetail {
template <class T>
bool Add(std::vector<T*>& list, T* entry, SGLayer* layer) {
    if (!entry) return false;
    entry->SetLayer(layer);
    entry->AddRef();
    list.push_back(entry);
    return true;
}
// Release comes last because it may drop the final reference, after which the entry must not be
// touched.
template <class T>
bool Remove(std::vector<T*>& list, T* entry) {
    auto found = std::find(list.begin(), list.end(), entry);
    if (!entry || found == list.end()) return false;
    entry->SetLayer(nullptr);
    list.erase(found);
    entry->Release();
    return true;
}
template <class T>
void DropAll(std::vector<T*>& list) {
    std::vector<T*> entries;
    // Emptying the layer's list first means that anything Release sets off finds no half-released
    // entries in it.
    entries.swap(list);
    for (T* entry : entries) {
        entry->SetLayer(nullptr);
        entry->Release();
    }
}
}  // namespace SGLayerFlatDetail

SGLayerFlat::~SGLayerFlat() {
    SGLayerFlatDetail::DropAll(m_items);
    SGLayerFlatDetail::DropAll(m_objects);
}

bool SGLayerFlat::AddItem(SGRenderItem* item) { return SGLayerFlatDetail::Add(m_items, item, this); }
bool SGLayerFlat::RemoveItem(SGRenderItem* item) { return SGLayerFlatDetail::Remove(m_items, item); }
bool SGLayerFlat::AddObject(SGRenderObj* object) { return SGLayerFlatDetail::Add(m_objects, object, this); }
bool SGLayerFlat::RemoveObject(SGRenderObj* object) { return SGLayerFlatDetail::Remove(m_objects, object); }

void SGLayerFlat::Explore(SGWorldExplorer* explorer) {
    // Flags and mask are read once, so every entry in this walk is judged by the same values.
    const zk_uint32 flags = explorer->GetPassFlags();
    const zk_uint32 mask = explorer->GetDrawMask();
    for (SGRenderItem* item : m_items)
        if (item->Meets(flags, mask)) explorer->VisitItem(item);
    for (SGRenderObj* object : m_objects)
        if (object->Meets(flags, mask)) explorer->VisitObject(object);
}

SGLayerDynamicTree::SGLayerDynamicTree(ZKKR::ZKAllocator* allocator, const SGBox& cell)
    : SGLayer(allocator), m_tree(allocator, cell) {}

// The tree is a member and outlives this body, so its nodes are still valid while the items are
// unlinked from them.
SGLayerDynamicTree::~SGLayerDynamicTree() {
    for (auto& bucket : m_buckets) {
        std::vector<SGRenderItem*> items;
        items.swap(bucket);
        for (SGRenderItem* item : items) {
            SGTreeEntry& entry = item->GetTreeEntry();
            if (entry.node) entry.node->Remove(&entry);
            item->SetLayer(nullptr);
            item->Release();
        }
    }
}

// Hashes the address alone, so an item's bucket never changes and the item itself is not read.
std::vector<SGRenderItem*>& SGLayerDynamicTree::BucketOf(const SGRenderItem* item) {
    return m_buckets[reinterpret_cast<zk_uintptr>(item) % kBucketCount];
}

bool SGLayerDynamicTree::Holds(const SGRenderItem* item) {
    auto& bucket = BucketOf(item);
    return std::find(bucket.begin(), bucket.end(), item) != bucket.end();
}

bool SGLayerDynamicTree::AddItem(SGRenderItem* item) {
    // An item lives in one layer at a time; adding it twice would list it twice in the tree.
    if (!item || item->GetLayer()) return false;
    SGTreeEntry& entry = item->GetTreeEntry();
    entry.item = item;
    // Clears any node left from an earlier layer before the root takes the entry.
    entry.node = nullptr;
    // The reference is taken before the bucket and tree store the pointer.
    item->AddRef();
    BucketOf(item).push_back(item);
    m_tree.GetRoot()->Insert(&entry);
    item->SetLayer(this);
    return true;
}

bool SGLayerDynamicTree::RemoveItem(SGRenderItem* item) {
    if (!item) return false;
    auto& bucket = BucketOf(item);
    auto found = std::find(bucket.begin(), bucket.end(), item);
    // An item that is not held here is turned away before anything in it is read.
    if (found == bucket.end()) return false;
    SGTreeEntry& entry = item->GetTreeEntry();
    // The entry must leave its node before Release, or the tree could keep a pointer into a
    // destroyed item.
    if (entry.node) entry.node->Remove(&entry);
    item->SetLayer(nullptr);
    bucket.erase(found);
    item->Release();
    return true;
}

// To be called after a held item's bounds change; the request goes to the node that holds the
// entry, not to the root.
void SGLayerDynamicTree::UpdateItem(SGRenderItem* item) {
    if (!item || !Holds(item)) return;
    SGTreeEntry& entry = item->GetTreeEntry();
    if (entry.node) entry.node->Update(&entry);
}

// Same path as UpdateItem, but it reports changed flags and asks for no new placement.
void SGLayerDynamicTree::ItemFlagsChanged(SGRenderItem* item) {
    if (!item || !Holds(item)) return;
    SGTreeEntry& entry = item->GetTreeEntry();
    if (entry.node) entry.node->FlagsChanged(&entry);
}

void SGLayerDynamicTree::Explore(SGWorldExplorer* explorer) { m_tree.Explore(explorer); }
