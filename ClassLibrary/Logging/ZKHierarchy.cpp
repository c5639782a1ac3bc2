/*
 * Categories hang in a tree of name segments, and lookups and event dispatch both work on that
 * tree. WalkNodes follows a dotted name down from the root; a node may lack a category, so
 * searches and events climb the parent links. Appenders and layouts sit in maps by name, with the
 * default under the null name. m_categories leads from a category to its node and must change
 * together with the tree, and the cache must lose names that a new or removed category affects.
 * Nested calls take m_lock again, so it has to be re-entrant.
 */
#include "ClassLibrary/Logging/ZKHierarchy.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKConsoleAppender.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "ClassLibrary/Logging/ZKSimpleLayout.h"

namespace ZKLG {

namespace ZKHierarchyDetail {

bool IsSegmentEnd(zk_wchar c) { return c == 0 || c == u'.'; }

// Compares up to the first dot or the end, so the rest of a dotted name can be looked up without
// cutting it: "b.c" equals the key "b", and "b" sorts before "ba".
bool SegmentLess::operator()(const zk_wchar* a, const zk_wchar* b) const {
    for (;; ++a, ++b) {
        const zk_wchar ca = IsSegmentEnd(*a) ? 0 : *a;
        const zk_wchar cb = IsSegmentEnd(*b) ? 0 : *b;
        if (ca != cb) return ca < cb;
        if (ca == 0) return false;
    }
}

bool NameLess::operator()(const zk_wchar* a, const zk_wchar* b) const {
    // Null sorts before every text and differs from the empty text, which keeps the default entry
    // apart from one with an empty name.
    if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b;
        if (*a == 0) return false;
    }
}

zk_size_t SegmentLength(const zk_wchar* text) {
    zk_size_t n = 0;
    while (!IsSegmentEnd(text[n])) ++n;
    return n;
}

}  // namespace ZKHierarchyDetail

ZKHierarchy::Node::Node(ZKKR::ZKAllocator* allocator, const zk_wchar* text, zk_size_t length, Node* parentNode)
    : category(nullptr),
      parent(parentNode),
      children(ZKStdAllocator<std::pair<const zk_wchar* const, Node*>>(allocator)),
      segment(length, text, ZKTX::CS_UTF16, allocator) {}

ZKHierarchy::ZKHierarchy()
    : m_root(nullptr),
      m_allocator(GetLogAllocatorOrSystemHeap()),
      m_userValue(4),
      m_categories(ZKStdAllocator<std::pair<ZKCategory* const, Node*>>(m_allocator)),
      m_appenders(ZKStdAllocator<std::pair<const zk_wchar* const, ZKAppender*>>(m_allocator)),
      m_layouts(ZKStdAllocator<std::pair<const zk_wchar* const, ZKLayout*>>(m_allocator)),
      m_cache(ZKStdAllocator<CacheEntry>(m_allocator)) {
    m_cache.reserve(256);
    AdvanceConfigurationGeneration();
}

ZKHierarchy::~ZKHierarchy() {
    // Categories point at appenders, so the tree goes before them. The keys left in m_categories
    // then point at deleted objects and are dropped without being read.
    if (m_root != nullptr) DestroyNode(m_root);
    m_root = nullptr;
    m_categories.clear();
    m_cache.clear();
    // Appenders first: they point to layouts, never the other way round.
    for (auto& entry : m_appenders) {
        DeleteLoggingObject(entry.second);
        FreeKey(entry.first);
    }
    m_appenders.clear();
    for (auto& entry : m_layouts) {
        DeleteLoggingObject(entry.second);
        FreeKey(entry.first);
    }
    m_layouts.clear();
    AdvanceConfigurationGeneration();
}

ZKRF::ZKRuntimeClass* ZKCategoryRepository::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKCategoryRepository>();
}

ZKRF::ZKRuntimeClass* ZKHierarchy::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKHierarchy>(); }

void ZKHierarchy::SetAllocator(ZKKR::ZKAllocator* allocator) {
    ZKKR::ScopedLock lock(m_lock);
    m_allocator = allocator;
}

ZKKR::ZKAllocator* ZKHierarchy::GetAllocator() {
    ZKKR::ScopedLock lock(m_lock);
    return m_allocator;
}

void ZKHierarchy::DestroyNode(Node* node) {
    if (node->category != nullptr) {
        ZKCategory* category = node->category;
        node->category = nullptr;
        DeleteLoggingObject(category);
    }
    for (auto& child : node->children) DestroyNode(child.second);
    node->children.clear();
    // The node goes back to the heap it came from, since SetAllocator may have changed m_allocator
    // after the node was made.
    ZKKR::DeleteObject(node, ZKKR::GetAllocatorOf(node));
}

ZKCategory* ZKHierarchy::NewCategory(Node* node) {
    ZKCategory* category = new (m_allocator) ZKCategory(this);
    if (category == nullptr) return nullptr;
    const ZKTX::ZKWString name = FullName(node);
    category->SetName(name.c_str());
    node->category = category;
    // Without this entry CallAppenders would not find the category and would drop its events.
    m_categories.emplace(category, node);
    return category;
}

ZKHierarchy::Node* ZKHierarchy::EnsureRoot() {
    if (m_root != nullptr) return m_root;
    Node* root = new (m_allocator) Node(m_allocator, u"", 0, nullptr);
    if (root == nullptr) return nullptr;
    m_root = root;
    ZKCategory* category = NewCategory(root);
    // The root category gets the default appender here, on first use; GetAppender makes that
    // appender if needed, locking m_lock again under the caller's lock. A root category that
    // GetRootCategory makes anew is not given it there.
    if (category != nullptr) category->AddAppender(GetAppender(nullptr));
    return m_root;
}

void ZKHierarchy::AppendFullName(const Node* node, ZKTX::ZKWString& name) {
    if (node == nullptr) return;
    // Parents go first. The root's segment is empty and adds no dot, so the nodes root, "a" and
    // "b" give "a.b".
    AppendFullName(node->parent, name);
    if (node->segment.empty()) return;
    if (!name.empty()) name.push_back(u'.');
    name.append(node->segment);
}

ZKTX::ZKWString ZKHierarchy::FullName(const Node* node) const {
    ZKTX::ZKWString name(m_allocator);
    AppendFullName(node, name);
    return name;
}

// For a missing segment kExact answers null, kClosest the deepest node reached, and kCreate adds
// the nodes, still without categories. With nodes for "a.b", the name "a.b.c" gives null, the node
// "b" or a new node "c". A null or empty name gives the root.
ZKHierarchy::Node* ZKHierarchy::WalkNodes(const zk_wchar* name, WalkMode mode) {
    Node* node = mode == kCreate ? EnsureRoot() : m_root;
    if (node == nullptr || name == nullptr) return node;
    const zk_wchar* p = name;
    for (;;) {
        // A lookup skips one dot before each segment, a creation a run of them.
        if (*p == u'.') ++p;
        // A lookup of "a..b" ends at "a", because the second dot reads as an empty segment, which
        // no node has; creation reaches "a.b".
        if (mode == kCreate)
            while (*p == u'.') ++p;
        if (*p == 0) return node;
        auto it = node->children.find(p);
        if (it == node->children.end()) {
            if (mode != kCreate) return mode == kClosest ? node : nullptr;
            Node* child = new (m_allocator) Node(m_allocator, p, ZKHierarchyDetail::SegmentLength(p), node);
            if (child == nullptr) return nullptr;
            // The key is the child's own segment text, so it lives as long as the node does,
            // whatever happens to the caller's name.
            it = node->children.emplace(child->segment.c_str(), child).first;
        }
        node = it->second;
        p += node->segment.size();
    }
}

ZKCategory* ZKHierarchy::ResolveCategory(const zk_wchar* name) {
    if (EnsureRoot() == nullptr) return nullptr;
    // The closest node may have no category of its own: with categories at "a" and "a.b.c" only,
    // "a.b.x" reaches the node "b" and climbs to "a".
    for (Node* node = WalkNodes(name, kClosest); node != nullptr; node = node->parent)
        if (node->category != nullptr) return node->category;
    return nullptr;
}

bool ZKHierarchy::HasCategory(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    // This tests for a node, not a category: after "a.b" is created, "a" answers true as well.
    return m_root != nullptr && WalkNodes(name, kExact) != nullptr;
}

bool ZKHierarchy::HasLayout(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    return m_layouts.count(name) != 0;
}

bool ZKHierarchy::HasAppender(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    return m_appenders.count(name) != 0;
}

ZKCategory* ZKHierarchy::GetCategory(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    return ResolveCategory(name);
}

ZKCategory* ZKHierarchy::GetLogger(const zk_wchar* name) { return GetCategory(name); }

// The cache is sorted by the address of the name, not by its text, so a hit compares no text and
// equal texts at two addresses get two entries. An entry with a null category is resolved again.
ZKCategory* ZKHierarchy::GetCategoryCached(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    const auto byAddress = [](const CacheEntry& entry, const zk_wchar* key) {
        return std::less<const zk_wchar*>()(entry.first, key);
    };
    auto it = std::lower_bound(m_cache.begin(), m_cache.end(), name, byAddress);
    if (it != m_cache.end() && it->first == name && it->second != nullptr) return it->second;
    ZKCategory* category = ResolveCategory(name);
    if (it != m_cache.end() && it->first == name)
        it->second = category;
    else
        m_cache.insert(it, CacheEntry(name, category));
    return category;
}

// Names below the given one may now resolve differently: once "a.b" is created, a cached "a.b.c"
// that led to "a" must go. "a.bc" goes too, at the cost of one more lookup. A null or empty name
// empties the cache.
void ZKHierarchy::DropCachedPrefix(const zk_wchar* name) {
    const zk_size_t length = name != nullptr ? std::char_traits<zk_wchar>::length(name) : 0;
    const auto begins = [&](const CacheEntry& entry) {
        if (entry.first == nullptr) return length == 0;
        for (zk_size_t i = 0; i < length; ++i)
            if (entry.first[i] != name[i]) return false;
        return true;
    };
    m_cache.erase(std::remove_if(m_cache.begin(), m_cache.end(), begins), m_cache.end());
}

ZKCategory* ZKHierarchy::CreateCategory(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    Node* node = WalkNodes(name, kCreate);
    if (node == nullptr) return nullptr;
    ZKCategory* category = node->category != nullptr ? node->category : NewCategory(node);
    DropCachedPrefix(name);
    return category;
}

void ZKHierarchy::RemoveCategory(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_root == nullptr) return;
    Node* node = WalkNodes(name, kExact);
    if (node != nullptr && node->category != nullptr) {
        ZKCategory* category = node->category;
        m_categories.erase(category);
        // The node stays in the tree, since its children hang from it; lookups that end here now
        // climb on to a parent.
        node->category = nullptr;
        DeleteLoggingObject(category);
    }
    DropCachedPrefix(name);
}

ZKCategory* ZKHierarchy::GetRootCategory() {
    ZKKR::ScopedLock lock(m_lock);
    Node* root = EnsureRoot();
    if (root == nullptr) return nullptr;
    if (root->category == nullptr) NewCategory(root);
    return root->category;
}

void ZKHierarchy::CallAppenders(ZKLoggingEvent* event) {
    ZKKR::ScopedLock lock(m_lock);
    // The event's category is looked up by address before anything in it is read, so an event
    // whose category is no longer registered is dropped.
    auto it = m_categories.find(event->processorCategory);
    if (it == m_categories.end()) return;
    for (Node* node = it->second; node != nullptr; node = node->parent) {
        if (node->category == nullptr) continue;
        node->category->CallAppenders(event);
        // A terminating category still handles the event itself; its parents do not get it.
        if (node->category->IsTerminating()) break;
    }
}

zk_int32 ZKHierarchy::GetUserValue() {
    ZKKR::ScopedLock lock(m_lock);
    return m_userValue;
}

void ZKHierarchy::SetUserValue(zk_int32 value) {
    ZKKR::ScopedLock lock(m_lock);
    m_userValue = value;
}

// ---- Appenders and layouts ----------------------------------------------------------------------

const zk_wchar* ZKHierarchy::CopyKey(const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    const zk_size_t length = std::char_traits<zk_wchar>::length(name);
    // Keys of both maps come from the heap of the appender map's allocator, which SetAllocator
    // does not change, so FreeKey returns them where they came from.
    ZKKR::ZKAllocator* heap = m_appenders.get_allocator().GetHeap();
    auto* copy = static_cast<zk_wchar*>(heap->Allocate((length + 1) * sizeof(zk_wchar)));
    if (copy == nullptr) return nullptr;
    std::copy(name, name + length + 1, copy);
    return copy;
}

void ZKHierarchy::FreeKey(const zk_wchar* key) {
    if (key != nullptr) m_appenders.get_allocator().GetHeap()->Free(const_cast<zk_wchar*>(key));
}

template <class Default, class Map>
typename Map::mapped_type ZKHierarchy::FindOrDefault(Map& map, const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    // An unknown name falls through to the default entry instead of giving null; HasAppender and
    // HasLayout tell the two cases apart.
    if (name != nullptr) {
        auto it = map.find(name);
        if (it != map.end()) return it->second;
    }
    // The default entry is made on first need and lives under the null name.
    auto it = map.find(nullptr);
    if (it != map.end()) return it->second;
    typename Map::mapped_type made = new (GetLogAllocatorOrSystemHeap()) Default();
    if (made != nullptr) map.emplace(nullptr, made);
    return made;
}

template <class Map>
bool ZKHierarchy::Register(Map& map, typename Map::mapped_type object) {
    if (object == nullptr) return false;
    ZKKR::ScopedLock lock(m_lock);
    const zk_wchar* name = object->GetName().c_str();
    if (map.count(name) != 0) return false;
    // The key is a copy, so a later change of the object's name cannot disturb the order of the
    // map. A false answer leaves the map as it was, and the object is not taken over.
    const zk_wchar* key = CopyKey(name);
    if (key == nullptr) return false;
    map.emplace(key, object);
    return true;
}

template <class Map>
typename Map::mapped_type ZKHierarchy::CreateNamed(Map& map, const char* className, const zk_wchar* name) {
    typedef std::remove_pointer_t<typename Map::mapped_type> Base;
    if (className == nullptr) return nullptr;
    {
        ZKKR::ScopedLock lock(m_lock);
        // A name already in use answers the existing object, whatever class was asked for.
        if (name != nullptr) {
            auto it = map.find(name);
            if (it != map.end()) return it->second;
        }
    }
    // Built outside the lock: an appender's constructor asks the repository for its layout.
    Base* object = ConstructLoggingObject<Base>(className, GetLogAllocatorOrSystemHeap());
    if (object == nullptr) return nullptr;
    object->SetName(name);
    Register(map, object);
    return object;
}

ZKAppender* ZKHierarchy::GetAppender(const zk_wchar* name) { return FindOrDefault<ZKConsoleAppender>(m_appenders, name); }

ZKLayout* ZKHierarchy::GetLayout(const zk_wchar* name) { return FindOrDefault<ZKSimpleLayout>(m_layouts, name); }

bool ZKHierarchy::AddAppender(ZKAppender* appender) { return Register(m_appenders, appender); }

bool ZKHierarchy::AddLayout(ZKLayout* layout) { return Register(m_layouts, layout); }

ZKAppender* ZKHierarchy::CreateAppender(const char* className, const zk_wchar* name) {
    return CreateNamed(m_appenders, className, name);
}

ZKLayout* ZKHierarchy::CreateLayout(const char* className, const zk_wchar* name) {
    return CreateNamed(m_layouts, className, name);
}

void ZKHierarchy::ActivateAppenders() {
    for (auto it = m_appenders.begin(); it != m_appenders.end();) {
        ZKAppender* appender = it->second;
        if (appender->Activate(m_allocator)) {
            ++it;
            continue;
        }
        // No category may keep pointing at an appender that is gone.
        for (auto& entry : m_categories) entry.first->RemoveAppender(appender);
        // Erasing by iterator compares no keys, so the key text can be freed first. The iterator
        // that erase returns carries the loop on, as the old one is no longer valid.
        FreeKey(it->first);
        it = m_appenders.erase(it);
        DeleteLoggingObject(appender);
    }
}

void ZKHierarchy::CloseAppenders() {
    // Closed appenders stay in the map and attached to their categories; nothing is deleted here.
    for (auto& entry : m_appenders) entry.second->Close();
}

}  // namespace ZKLG
