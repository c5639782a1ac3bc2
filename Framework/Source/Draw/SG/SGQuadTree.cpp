/*
 * Sorts item entries into a tree of overlapping cells and walks it for a view. An insert sinks to
 * the deepest node whose cell holds the whole box, then widens the subtree box, flags and mask of
 * that node and its ancestors, which Explore uses to skip whole branches. These summaries may be
 * wider than the entries need, but must not be narrower. Removals and moves end in Collapse, which
 * merges thin nodes and may delete the node it was called on. Each entry's node pointer names the
 * node that lists it.
 */
#include "Framework/Source/Draw/SG/SGQuadTree.h"

#include <algorithm>

#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Framework/Source/Draw/SG/SGWorld.h"

namespace SGQuadTreeDetail {
SGBox ItemBox(const SGTreeEntry* entry) {
    const SGBox& b = entry->item->GetBounds();
    return SGBox::Make(b.minimum, b.maximum);
}
zk_float32& Axis(Vector4& v, zk_int32 axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
zk_float32 Axis(const Vector4& v, zk_int32 axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace SGQuadTreeDetail

SGQuadTreeNode::SGQuadTreeNode(ZKKR::ZKAllocator* allocator, SGQuadTreeNode* parent, zk_int32 depth,
                               const SGBox& cell)
    : m_allocator(allocator), m_parent(parent), m_cell(SGBox::Make(cell.minimum, cell.maximum)), m_depth(depth) {}

// Children go first because their destructors reach through m_parent to this node's test node,
// which must still be set. A root has no parent, so its test node is left to the tester. Entries
// still listed outlive the node and lose their link to it.
SGQuadTreeNode::~SGQuadTreeNode() {
    DeleteChildren();
    if (m_testNode && m_parent && m_parent->m_testNode) m_parent->m_testNode->DeleteChild(m_testNode);
    m_testNode = nullptr;
    for (SGTreeEntry* entry : m_entries) entry->node = nullptr;
}

// Builds the four child cells from the stored centre and the present cell. On a split axis from 0
// to 10 with centre 5, t is 2, so the lower half is 0..7 and the upper 3..10; the third axis keeps
// its full length. The overlap lets a small box lying across the centre still fit a child.
void SGQuadTreeNode::ComputeChildBoxes(SGBox (&boxes)[4]) const {
    using SGQuadTreeDetail::Axis;
    // The two split axes in child-order significance: the first varies fastest.
    zk_int32 first = 1, second = 2;
    if (m_splitMode == 1) first = 0, second = 2;
    if (m_splitMode == 2) first = 0, second = 1;
    // Mode 1 orders children with z varying fastest.
    const bool secondFastest = m_splitMode == 1;
    for (zk_int32 index = 0; index < 4; ++index) {
        const zk_int32 lowBit = index & 1, highBit = (index >> 1) & 1;
        // In mode 0, index 1 is upper y and lower z; in mode 1 it is lower x and upper z; in mode
        // 2 it is upper x and lower y.
        const zk_int32 upperFirst = secondFastest ? highBit : lowBit;
        const zk_int32 upperSecond = secondFastest ? lowBit : highBit;
        SGBox box = m_cell;
        for (zk_int32 pass = 0; pass < 2; ++pass) {
            const zk_int32 axis = pass == 0 ? first : second;
            const bool upper = (pass == 0 ? upperFirst : upperSecond) != 0;
            const zk_float32 centre = Axis(m_centre, axis);
            const zk_float32 t = 0.2f * (Axis(m_cell.maximum, axis) - Axis(m_cell.minimum, axis));
            if (upper)
                Axis(box.minimum, axis) = centre - t;
            else
                Axis(box.maximum, axis) = centre + t;
        }
        boxes[index] = box;
    }
}

// Widens the cell and hands the recomputed boxes down. The centre stays where Split put it: a cell
// grown from 0..10 to 0..20 gives halves 0..9 and 1..20. Cells are merged with their old extent
// and so never shrink, which keeps listed entries inside.
void SGQuadTreeNode::GrowCell(const SGBox& box) {
    m_cell.Grow(box);
    if (!m_hasChildren) return;
    SGBox boxes[4];
    ComputeChildBoxes(boxes);
    for (zk_int32 index = 0; index < 4; ++index)
        if (m_children[index]) m_children[index]->GrowCell(boxes[index]);
}

bool SGQuadTreeNode::InsertIntoChild(SGTreeEntry* entry, const SGBox& box) {
    if (!m_hasChildren) return false;
    for (SGQuadTreeNode* child : m_children) {
        // Children overlap, so several may fit; the first in index order wins. The whole box has
        // to fit, otherwise the caller keeps the entry itself.
        if (child && child->m_cell.Contains(box)) {
            child->Insert(entry);
            return true;
        }
    }
    return false;
}

void SGQuadTreeNode::GrowSubtree(const SGBox& box) {
    for (SGQuadTreeNode* node = this; node; node = node->m_parent) {
        // An ancestor's subtree box holds those of its descendants, so once one holds the new box,
        // the ones above do too.
        if (node->m_subtree.Contains(box)) break;
        node->m_subtree.Grow(box);
        if (node->m_testNode) node->m_testNode->SetBox(node->m_subtree);
    }
}

void SGQuadTreeNode::PropagateFlags(zk_uint32 flags, zk_uint32 mask) {
    for (SGQuadTreeNode* node = this; node; node = node->m_parent) {
        const zk_uint32 newFlags = node->m_subtreeFlags | flags;
        const zk_uint32 newMask = node->m_subtreeMask | mask;
        // Ancestors hold at least the bits of the nodes below, so the climb may stop at the first
        // one that gains nothing. The starting node is exempt, so its parent is looked at even
        // when the node itself gained nothing.
        if (node != this && newFlags == node->m_subtreeFlags && newMask == node->m_subtreeMask) break;
        node->m_subtreeFlags = newFlags;
        node->m_subtreeMask = newMask;
    }
}

void SGQuadTreeNode::KeepHere(const SGBox& box, zk_uint32 flags, zk_uint32 mask) {
    GrowSubtree(box);
    PropagateFlags(flags, mask);
    // Comes after GrowSubtree so that the test node starts with the widened box. A node gets its
    // test node when it first keeps an entry, and only if its parent has one; failing that, the
    // next KeepHere tries again.
    if (!m_testNode && m_parent && m_parent->m_testNode) m_testNode = m_parent->m_testNode->CreateChild(m_subtree);
}

void SGQuadTreeNode::Insert(SGTreeEntry* entry) {
    const SGBox box = SGQuadTreeDetail::ItemBox(entry);
    const zk_uint32 flags = entry->item->GetPassFlags();
    const zk_uint32 mask = entry->item->GetDrawMask();
    // When no cell on the way holds the box, this node's cell grows before the children are asked,
    // as their cells may grow with it and then take the entry.
    if (!m_cell.Contains(box)) GrowCell(box);
    if (InsertIntoChild(entry, box)) return;
    KeepHere(box, flags, mask);
    m_entries.push_back(entry);
    entry->node = this;
    // The 21st entry splits the node. A node that already has children does not split again, so
    // entries too big for the children may pile up here beyond 20.
    if (m_entries.size() > kSplitAbove && !m_hasChildren) {
        Split();
        // Redistribute: entries that fit a child move there, the rest rebuild this node's values.
        m_content.MakeEmpty();
        m_ownFlags = 0;
        m_ownMask = 1;
        std::vector<SGTreeEntry*> entries;
        // Swapped out because the loop refills m_entries. The new entry is already in the list, so
        // it is sorted along with the rest and the function returns without counting it twice.
        entries.swap(m_entries);
        for (SGTreeEntry* listed : entries) {
            const SGBox listedBox = SGQuadTreeDetail::ItemBox(listed);
            if (InsertIntoChild(listed, listedBox)) continue;
            m_entries.push_back(listed);
            listed->node = this;
            m_content.Grow(listedBox);
            m_ownFlags |= listed->item->GetPassFlags();
            m_ownMask |= listed->item->GetDrawMask();
        }
        return;
    }
    m_content.Grow(box);
    m_ownFlags |= flags;
    m_ownMask |= mask;
}

void SGQuadTreeNode::Split() {
    // Stored once: later growth of the cell moves the borders of the children but not this centre.
    m_centre = Vector4{(m_cell.minimum.x + m_cell.maximum.x) * 0.5f, (m_cell.minimum.y + m_cell.maximum.y) * 0.5f,
                       (m_cell.minimum.z + m_cell.maximum.z) * 0.5f, 1.0f};
    const zk_float32 ex = m_cell.maximum.x - m_cell.minimum.x;
    const zk_float32 ey = m_cell.maximum.y - m_cell.minimum.y;
    const zk_float32 ez = m_cell.maximum.z - m_cell.minimum.z;
    // The shortest axis is left whole. A cell of 100 by 10 by 80 is shortest in y, so mode 1
    // splits x and z; a cube ties and takes mode 0, which splits y and z.
    if (ey >= ex && ex <= ez)
        m_splitMode = 0;
    else if (ey <= ex && ey <= ez)
        m_splitMode = 1;
    else
        m_splitMode = 2;
    SGBox boxes[4];
    ComputeChildBoxes(boxes);
    for (zk_int32 index = 0; index < 4; ++index) {
        // A failed allocation leaves a null child, so code that walks the children has to check
        // for null.
        if (!m_children[index])
            m_children[index] = SGMemory::New<SGQuadTreeNode>(m_allocator, m_allocator, this, m_depth + 1, boxes[index]);
    }
    m_hasChildren = true;
}

// Fills the gap with the last entry, so the order of the list is not kept. The boxes and flags are
// not narrowed here; they stay too wide until the node is emptied or, for its own values, split.
bool SGQuadTreeNode::TakeOut(SGTreeEntry* entry) {
    auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end()) return false;
    *found = m_entries.back();
    m_entries.pop_back();
    entry->node = nullptr;
    return true;
}

void SGQuadTreeNode::Remove(SGTreeEntry* entry) {
    if (!TakeOut(entry)) return;
    Collapse();
}

// Called on the node that lists the entry, after the item's box changed. The entry sinks into a
// child if it now fits one, stays if it fits just this cell, and otherwise goes to the nearest
// ancestor whose cell holds it.
void SGQuadTreeNode::Update(SGTreeEntry* entry) {
    const SGBox box = SGQuadTreeDetail::ItemBox(entry);
    if (m_cell.Contains(box)) {
        if (m_hasChildren) {
            for (SGQuadTreeNode* child : m_children) {
                if (child && child->m_cell.Contains(box)) {
                    // Must come before the insert, which sets entry->node; taking it out
                    // afterwards would clear the new link.
                    TakeOut(entry);
                    child->Insert(entry);
                    return;
                }
            }
        }
        m_content.Grow(box);
        m_ownFlags |= entry->item->GetPassFlags();
        m_ownMask |= entry->item->GetDrawMask();
        KeepHere(box, entry->item->GetPassFlags(), entry->item->GetDrawMask());
        return;
    }
    TakeOut(entry);
    SGQuadTreeNode* target = m_parent;
    while (target && !target->m_cell.Contains(box)) target = target->m_parent;
    // No ancestor is large enough, so the root takes the entry and grows its cell around it.
    if (!target) {
        target = this;
        while (target->m_parent) target = target->m_parent;
    }
    target->Insert(entry);
    // Last on purpose: a merge in the parent can delete this node, so no member may be used after
    // it.
    Collapse();
}

// Bits are added but never cleared here, so a flag the item lost may linger in the summaries. That
// costs an extra visit at most, because Explore checks each item with Meets.
void SGQuadTreeNode::FlagsChanged(SGTreeEntry* entry) {
    const zk_uint32 flags = entry->item->GetPassFlags();
    const zk_uint32 mask = entry->item->GetDrawMask();
    m_ownFlags |= flags;
    m_ownMask |= mask;
    m_subtreeFlags |= flags;
    m_subtreeMask |= mask;
    for (SGQuadTreeNode* node = m_parent; node; node = node->m_parent) {
        const zk_uint32 newFlags = node->m_subtreeFlags | flags;
        const zk_uint32 newMask = node->m_subtreeMask | mask;
        if (newFlags == node->m_subtreeFlags && newMask == node->m_subtreeMask) break;
        node->m_subtreeFlags = newFlags;
        node->m_subtreeMask = newMask;
    }
}

void SGQuadTreeNode::DeleteChildren() {
    for (SGQuadTreeNode*& child : m_children) {
        SGMemory::Delete(m_allocator, child);
        child = nullptr;
    }
    m_hasChildren = false;
}

// Climbs from this node, merging as long as it helps. Splitting above 20 and merging below 10
// leaves a gap, so one item added and removed in turn does not rebuild the node each time.
void SGQuadTreeNode::Collapse() {
    for (SGQuadTreeNode* node = this; node; node = node->m_parent) {
        if (node->m_entries.size() >= kMergeBelow) return;
        if (node->m_entries.empty()) {
            node->m_content.MakeEmpty();
            node->m_ownFlags = 0;
            node->m_ownMask = 1;
        }
        if (node->m_hasChildren) {
            bool allEmptyLeaves = true, grandchildren = false;
            // With 3 entries here and leaves of 2, 2, 1 and 1 the total is 9 and they merge; one
            // more makes 10 and they stay.
            zk_size_t total = node->m_entries.size();
            for (SGQuadTreeNode* child : node->m_children) {
                if (!child) continue;
                if (child->m_hasChildren || !child->m_entries.empty()) allEmptyLeaves = false;
                if (child->m_hasChildren) grandchildren = true;
                total += child->m_entries.size();
            }
            if (allEmptyLeaves) {
                node->DeleteChildren();
            } else if (!grandchildren && total < kMergeBelow) {
                std::vector<SGTreeEntry*> gathered;
                for (SGQuadTreeNode* child : node->m_children) {
                    if (!child) continue;
                    for (SGTreeEntry* entry : child->m_entries) gathered.push_back(entry);
                    child->m_entries.clear();
                }
                // Before the inserts, or the entries would sink straight back into the children.
                // At most 9 are put back, so no new split follows.
                node->DeleteChildren();
                node->m_entries.reserve(total);
                for (SGTreeEntry* entry : gathered) node->Insert(entry);
            }
            // Children that remain make this a grandchild level for the parent, which then can
            // neither merge nor be empty.
            if (node->m_hasChildren) return;
        }
        if (node->m_entries.empty()) {
            node->m_subtree.MakeEmpty();
            node->m_subtreeFlags = 0;
            node->m_subtreeMask = 1;
        }
    }
}

// Rejects by flags, then by the subtree box, then by the occlusion result, so the cheap tests come
// first. LeaveNode is owed just for an EnterNode that answered true. The caller's visibility class
// is put back before leaving, so siblings do not inherit this node's.
void SGQuadTreeNode::Explore(SGWorldExplorer* explorer) {
    if (!m_hasChildren && m_entries.empty()) return;
    const zk_uint32 flags = explorer->GetPassFlags();
    const zk_uint32 mask = explorer->GetDrawMask();
    if ((m_subtreeFlags & flags) == 0 || (m_subtreeMask & mask) == 0) return;
    if (!explorer->EnterNode(m_subtree)) return;
    const zk_int32 savedClass = explorer->GetVisibilityClass();
    bool visible = true;
    if (m_testNode && explorer->UsesVisibility()) {
        explorer->SetVisibilityClass(m_testNode->GetVisibilityClass());
        visible = m_testNode->IsVisible();
    }
    if (visible) {
        for (SGQuadTreeNode* child : m_children)
            if (child) child->Explore(explorer);
        // The entries listed here get a second test against their own tighter box and flags, since
        // the subtree values also cover the children.
        if (!m_entries.empty() && (m_ownFlags & flags) != 0 && (m_ownMask & mask) != 0 &&
            explorer->EnterNode(m_content)) {
            for (SGTreeEntry* entry : m_entries)
                if (entry->item->Meets(flags, mask)) explorer->VisitItem(entry->item);
            explorer->LeaveNode();
        }
    }
    explorer->SetVisibilityClass(savedClass);
    explorer->LeaveNode();
}

SGQuadTree::SGQuadTree(ZKKR::ZKAllocator* allocator, const SGBox& cell)
    : m_allocator(allocator), m_root(SGMemory::New<SGQuadTreeNode>(allocator, allocator, nullptr, 0, cell)) {}

// The root's test node belongs to the tester, which deletes it with its tree; the tree must go
// before the tester, as child test nodes are detached from their parents here.
SGQuadTree::~SGQuadTree() { SGMemory::Delete(m_allocator, m_root); }

// May come after items were added: nodes below the root get their test node the next time they
// keep an entry.
void SGQuadTree::AttachTester(SGVisbTester* tester) {
    if (!tester || !m_root) return;
    m_root->SetTestNode(tester->CreateRootNode(m_root->GetCellBox()));
}
