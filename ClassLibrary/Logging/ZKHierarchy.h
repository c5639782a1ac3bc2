// The category repository of the logging system: a tree of dotted category names, the named
// appenders and layouts, and the dispatch of events up the category chain.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"

namespace ZKLG {

namespace ZKHierarchyDetail {

// Segments compare as wide text in which "." ends the text, so a child is found straight from the
// rest of a longer dotted name.
struct SegmentLess {
    bool operator()(const zk_wchar* a, const zk_wchar* b) const;
};

// Registry names compare as wide text; the null name (the default entry) orders first.
struct NameLess {
    bool operator()(const zk_wchar* a, const zk_wchar* b) const;
};

template <class K, class V, class Less = std::less<K>>
using Map = std::map<K, V, Less, ZKStdAllocator<std::pair<const K, V>>>;

}  // namespace ZKHierarchyDetail

// Owns every category, appender and layout registered with it. One light mutex serialises
// lookups, creations and every dispatch, so appenders see one event at a time across all threads;
// a thread logging from inside an appender re-enters it. Dispatch finds a category's node by
// address with one map lookup; resolution by text walks one node per segment (GetCategoryCached
// avoids it by caching on the address of the name). The tree, the default appender (a console
// appender) and the default layout (a simple layout) are built on first need.
class ZKHierarchy : public ZKCategoryRepository {
public:
    // Nodes, categories, maps and names live on the log manager's log allocator of this moment.
    ZKHierarchy();
    ~ZKHierarchy() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void SetAllocator(ZKKR::ZKAllocator* allocator) override;
    ZKKR::ZKAllocator* GetAllocator() override;
    // A node exists for exactly this name (a category or an intermediate level).
    bool HasCategory(const zk_wchar* name) override;
    bool HasLayout(const zk_wchar* name) override;
    bool HasAppender(const zk_wchar* name) override;
    // The category of the deepest node on the name's path that has one; the root at worst. A
    // single "." separates segments here, so a doubled dot stops the walk.
    ZKCategory* GetCategory(const zk_wchar* name) override;
    ZKCategory* GetLogger(const zk_wchar* name) override;
    // GetCategory behind a cache keyed by the address of the name.
    ZKCategory* GetCategoryCached(const zk_wchar* name) override;
    // The appender of that name; the default appender for a null or unknown name.
    ZKAppender* GetAppender(const zk_wchar* name) override;
    // False when the appender's name is taken.
    bool AddAppender(ZKAppender* appender) override;
    ZKAppender* CreateAppender(const char* className, const zk_wchar* name) override;
    ZKLayout* GetLayout(const zk_wchar* name) override;
    bool AddLayout(ZKLayout* layout) override;
    ZKLayout* CreateLayout(const char* className, const zk_wchar* name) override;
    // Destroys the category of exactly this name; its node and the children stay.
    void RemoveCategory(const zk_wchar* name) override;
    // The category of exactly this name, with every level on its path (runs of dots are skipped).
    ZKCategory* CreateCategory(const zk_wchar* name) override;
    ZKCategory* GetRootCategory() override;
    // Dispatches along the chain from the event's processor category, stopping after the first
    // terminating category. An event whose category is gone is dropped.
    void CallAppenders(ZKLoggingEvent* event) override;
    zk_int32 GetUserValue() override;
    void SetUserValue(zk_int32 value) override;
    // Activates every appender; deletes (and detaches from every category) those that refuse.
    void ActivateAppenders() override;
    void CloseAppenders() override;

    // Entries in the name cache.
    zk_size_t GetCacheSize() {
        ZKKR::ScopedLock lock(m_lock);
        return m_cache.size();
    }

private:
    struct Node;
    typedef ZKHierarchyDetail::Map<const zk_wchar*, Node*, ZKHierarchyDetail::SegmentLess> ChildMap;
    struct Node {
        Node(ZKKR::ZKAllocator* allocator, const zk_wchar* text, zk_size_t length, Node* parentNode);
        ZKCategory* category;
        Node* parent;
        ChildMap children;
        ZKTX::ZKWString segment;
    };
    typedef ZKHierarchyDetail::Map<const zk_wchar*, ZKAppender*, ZKHierarchyDetail::NameLess> AppenderMap;
    typedef ZKHierarchyDetail::Map<const zk_wchar*, ZKLayout*, ZKHierarchyDetail::NameLess> LayoutMap;
    typedef std::pair<const zk_wchar*, ZKCategory*> CacheEntry;

    Node* EnsureRoot();
    // The node of exactly the name (or null), of the deepest existing level on its path, or of
    // exactly the name with every missing level created.
    enum WalkMode { kExact, kClosest, kCreate };
    Node* WalkNodes(const zk_wchar* name, WalkMode mode);
    ZKCategory* ResolveCategory(const zk_wchar* name);
    ZKCategory* NewCategory(Node* node);
    ZKTX::ZKWString FullName(const Node* node) const;
    static void AppendFullName(const Node* node, ZKTX::ZKWString& name);
    void DropCachedPrefix(const zk_wchar* name);
    void DestroyNode(Node* node);
    // A copy of the name as a registry key (null stays null), and its release.
    const zk_wchar* CopyKey(const zk_wchar* name);
    void FreeKey(const zk_wchar* key);
    // The object of that name in the registry, else its default entry (built as Default).
    template <class Default, class Map>
    typename Map::mapped_type FindOrDefault(Map& map, const zk_wchar* name);
    // Registers the object under a copy of its current name; false when the name is taken.
    template <class Map>
    bool Register(Map& map, typename Map::mapped_type object);
    // The object registered under the name, else one built by class name and registered.
    template <class Map>
    typename Map::mapped_type CreateNamed(Map& map, const char* className, const zk_wchar* name);

    Node* m_root;
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_userValue;
    ZKHierarchyDetail::Map<ZKCategory*, Node*> m_categories;
    AppenderMap m_appenders;
    LayoutMap m_layouts;
    std::vector<CacheEntry, ZKStdAllocator<CacheEntry>> m_cache;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace ZKLG
