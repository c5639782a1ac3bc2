/*
 * Builds and tears down a tree of named nodes that own heap copies of their event names. Create
 * takes memory from the library allocator, or from the default heap when there is none.
 * DestroyTree is its counterpart, since the destructor is private and leaves the children alone. A
 * node must hang under one parent at most, or it would be freed twice.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEventGroupNode.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

LYFmodEventGroupNode::LYFmodEventGroupNode(ZKKR::ZKAllocator* allocator)
    : name(allocator), children(allocator), eventNames(allocator) {}

LYFmodEventGroupNode::~LYFmodEventGroupNode() {
    for (char* eventName : eventNames) {
        if (eventName != nullptr) ZKKR::GetAllocatorOf(eventName)->Free(eventName);
    }
}

LYFmodEventGroupNode* LYFmodEventGroupNode::Create(const char* nodeName) {
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    if (allocator == nullptr) allocator = ZKKR::GetDefaultHeap();
    void* memory = allocator->Allocate(sizeof(LYFmodEventGroupNode));
    if (memory == nullptr) return nullptr;
    LYFmodEventGroupNode* node = new (memory) LYFmodEventGroupNode(allocator);
    if (nodeName != nullptr) node->name.assign(nodeName);
    return node;
}

void LYFmodEventGroupNode::DestroyTree(LYFmodEventGroupNode* node) {
    if (node == nullptr) return;
    // The children go first because the list that names them dies with the node. The recursion
    // goes as deep as the tree.
    for (LYFmodEventGroupNode* child : node->children) DestroyTree(child);
    node->~LYFmodEventGroupNode();
    ZKKR::GetAllocatorOf(node)->Free(node);
}

bool LYFmodEventGroupNode::AddEventName(const char* eventName) {
    char* copy = nullptr;
    if (eventName != nullptr) {
        const size_t length = std::strlen(eventName);
        ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
        if (allocator == nullptr) allocator = ZKKR::GetDefaultHeap();
        // One byte more than the length carries the terminator: "abc" takes 4 bytes.
        copy = static_cast<char*>(allocator->Allocate(length + 1));
        if (copy != nullptr) std::memcpy(copy, eventName, length + 1);
    }
    if (eventNames.TryPushBack(copy)) return true;
    // The list did not take the copy, so it still belongs to this call and is freed here.
    if (copy != nullptr) ZKKR::GetAllocatorOf(copy)->Free(copy);
    return false;
}

}  // namespace ZKLY
