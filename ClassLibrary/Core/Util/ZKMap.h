// The class library's ordered map: unique keys ordered by a "less than" functor, nodes allocated
// one by one on the map's own heap (one that may back containers).
//
// Only the key comparison is typed; stepping, re-balancing and node release are the shared tree
// layer of ZKMapBase. begin() is O(1) through the cached first element and end() is the embedded
// end node; find, insert and erase are O(log n). A heap that runs dry stops the program with
// "out of memory". Not thread-safe: one thread at a time, or under the owner's lock.
#pragma once

#include <functional>
#include <iterator>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKMapBase.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

template <class K, class V, class Less = std::less<K>>
class ZKMap : public ZKMapBase {
public:
    typedef K key_type;
    typedef V mapped_type;
    typedef std::pair<const K, V> value_type;

private:
    struct TypedNode : Node {
        template <class... Args>
        explicit TypedNode(Args&&... args) : Node{nullptr, nullptr, 0}, item(std::forward<Args>(args)...) {}
        value_type item;
    };
    static_assert(alignof(TypedNode) <= 16, "map nodes come from Allocate, which aligns to 16");

    template <bool IsConst>
    class Iterator {
    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef typename ZKMap::value_type value_type;
        typedef std::ptrdiff_t difference_type;
        typedef std::conditional_t<IsConst, const value_type, value_type>* pointer;
        typedef std::conditional_t<IsConst, const value_type, value_type>& reference;

        Iterator() : m_node(nullptr), m_end(nullptr) {}
        Iterator(Node* node, const Node* end) : m_node(node), m_end(end) {}
        // A mutable iterator converts to a constant one.
        template <bool OtherConst, class = std::enable_if_t<IsConst && !OtherConst>>
        Iterator(const Iterator<OtherConst>& other) : m_node(other.m_node), m_end(other.m_end) {}

        reference operator*() const { return static_cast<TypedNode*>(Checked())->item; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            m_node = NextNode(Checked());
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        Iterator& operator--() {
            Node* previous = m_node != nullptr ? PreviousNode(m_node) : nullptr;
            if (previous == nullptr) ZK_PANIC("tree iterator out of range");
            m_node = previous;
            return *this;
        }
        Iterator operator--(int) {
            Iterator old = *this;
            --*this;
            return old;
        }
        template <bool OtherConst>
        bool operator==(const Iterator<OtherConst>& other) const {
            return m_node == other.m_node;
        }

    private:
        template <bool>
        friend class Iterator;
        friend class ZKMap;

        // The node of an element; the end position and an empty iterator hold none.
        Node* Checked() const {
            if (m_node == nullptr || m_node == m_end) ZK_PANIC("tree iterator out of range");
            return m_node;
        }

        Node* m_node;
        const Node* m_end;
    };

public:
    typedef Iterator<false> iterator;
    typedef Iterator<true> const_iterator;

    explicit ZKMap(ZKKR::ZKAllocator* allocator, const Less& less = Less()) : ZKMapBase(allocator), m_less(less) {}
    ~ZKMap() { DestroySubtree(m_root); }

    iterator begin() { return iterator(m_leftmost, &m_endNode); }
    iterator end() { return iterator(&m_endNode, &m_endNode); }
    const_iterator begin() const { return const_iterator(m_leftmost, &m_endNode); }
    const_iterator end() const { return const_iterator(const_cast<Node*>(&m_endNode), &m_endNode); }

    iterator find(const K& key) { return iterator(FindNode(key), &m_endNode); }
    const_iterator find(const K& key) const {
        return const_iterator(const_cast<ZKMap*>(this)->FindNode(key), &m_endNode);
    }
    bool contains(const K& key) const { return find(key) != end(); }

    // Inserts (key, value) unless the key is present: the element's position and whether it was
    // inserted. A present key changes nothing.
    template <class Value>
    std::pair<iterator, bool> insert(const K& key, Value&& value) {
        return Emplace(key, std::forward<Value>(value));
    }
    std::pair<iterator, bool> insert(const value_type& item) { return Emplace(item.first, item.second); }

    // The value of the key, inserted value-initialised when absent.
    V& operator[](const K& key) { return Emplace(key).first->second; }

    // The value of a key that must be present; panics "out of range. key not found" otherwise.
    V& at(const K& key) { return AtNode(key)->item.second; }
    const V& at(const K& key) const { return const_cast<ZKMap*>(this)->AtNode(key)->item.second; }

    // Removes the element and answers the position after it. Panics "failed tree iterator" for the
    // end position or an empty iterator.
    iterator erase(const_iterator position) {
        Node* node = position.m_node;
        if (node == nullptr || node == &m_endNode) ZK_PANIC("failed tree iterator");
        Node* next = NextNode(node);
        if (node == m_leftmost) m_leftmost = next;
        EraseNode(&m_root, node);
        --m_count;
        ReleaseNode(static_cast<TypedNode*>(node));
        return iterator(next, &m_endNode);
    }
    iterator erase(iterator position) { return erase(const_iterator(position)); }
    // Removes the key when present: the number of elements removed (0 or 1).
    zk_uint32 erase(const K& key) {
        Node* node = FindNode(key);
        if (node == &m_endNode) return 0;
        erase(const_iterator(node, &m_endNode));
        return 1;
    }

    void clear() {
        DestroySubtree(m_root);
        ResetEmpty();
    }

private:
    const K& KeyOf(const Node* node) const { return static_cast<const TypedNode*>(node)->item.first; }

    // Descends from the root: at the end node always left, elsewhere right unless key < node's key.
    // Answers the last node passed to the right (greatest key not above key, or null), the empty
    // link where the descent ended and that link's owner.
    Node* Descend(const K& key, Node**& link, Node*& parent) {
        Node* remembered = nullptr;
        Node* node = m_root;
        link = &m_root;
        parent = nullptr;
        while (node != nullptr) {
            parent = node;
            if (node == &m_endNode || m_less(key, KeyOf(node))) {
                link = &node->left;
                node = node->left;
            } else {
                remembered = node;
                link = &node->right;
                node = node->right;
            }
        }
        return remembered;
    }

    Node* FindNode(const K& key) {
        Node** link;
        Node* parent;
        Node* candidate = Descend(key, link, parent);
        if (candidate != nullptr && !m_less(KeyOf(candidate), key)) return candidate;
        return &m_endNode;
    }

    TypedNode* AtNode(const K& key) {
        Node* node = FindNode(key);
        if (node == &m_endNode) ZK_PANIC("out of range. key not found");
        return static_cast<TypedNode*>(node);
    }

    template <class... ValueArgs>
    std::pair<iterator, bool> Emplace(const K& key, ValueArgs&&... value) {
        Node** link;
        Node* parent;
        Node* candidate = Descend(key, link, parent);
        if (candidate != nullptr && !m_less(KeyOf(candidate), key)) return {iterator(candidate, &m_endNode), false};

        void* memory = AllocateNode(m_allocator, sizeof(TypedNode));
        TypedNode* node;
        try {
            node = ::new (memory) TypedNode(std::piecewise_construct, std::forward_as_tuple(key),
                                            std::forward_as_tuple(std::forward<ValueArgs>(value)...));
        } catch (...) {
            FreeNode(m_allocator, memory);
            throw;
        }
        ++m_count;
        *link = node;
        if (link == &m_leftmost->left) m_leftmost = node;
        InsertRebalance(&m_root, node, parent);
        return {iterator(node, &m_endNode), true};
    }

    void ReleaseNode(TypedNode* node) {
        node->~TypedNode();
        FreeNode(m_allocator, node);
    }

    // Releases every element below node; the end node is part of the tree but owns nothing.
    void DestroySubtree(Node* node) {
        while (node != nullptr) {
            DestroySubtree(node->right);
            Node* left = node->left;
            if (node != &m_endNode) ReleaseNode(static_cast<TypedNode*>(node));
            node = left;
        }
    }

    [[no_unique_address]] Less m_less;
};
