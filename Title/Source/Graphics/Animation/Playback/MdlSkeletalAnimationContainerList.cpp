/*
 * Presents several containers as one through a singly linked list kept in the order of adding.
 * Lookups by id return the first non-null answer, so an earlier container hides the same id in a
 * later one. Counts and indices run through the containers end to end, and a release goes to every
 * container.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainerList.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

MdlSkeletalAnimationContainerList::MdlSkeletalAnimationContainerList(ZKKR::ZKAllocator* allocator)
    : MdlSkeletalAnimationContainer(allocator), m_first(nullptr) {}

MdlSkeletalAnimationContainerList::~MdlSkeletalAnimationContainerList() {
    Node* node = m_first;
    while (node != nullptr) {
        // Saved first, since the node is freed before the loop moves on.
        Node* next = node->next;
        // The cast to void* yields the address of the complete object, which can differ from the
        // base pointer, and the heap lookup needs the address that was allocated.
        ZKKR::DeleteObject(node->container, ZKKR::GetAllocatorOf(dynamic_cast<void*>(node->container)));
        m_allocator->Free(node);
        node = next;
    }
    m_first = nullptr;
}

bool MdlSkeletalAnimationContainerList::AddContainer(MdlSkeletalAnimationContainer* container) {
    if (container == nullptr) return false;
    // link points at the pointer to fill, m_first or some node's next, so an empty list needs no
    // special case.
    Node** link = &m_first;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->container == container) return true;
    // This is raw memory with no constructor run, so both fields are set before the node is
    // linked.
    Node* node = static_cast<Node*>(m_allocator->Allocate(sizeof(Node)));
    if (node == nullptr) return false;
    node->next = nullptr;
    node->container = container;
    *link = node;
    return true;
}

MdlSkeletalAnimation* MdlSkeletalAnimationContainerList::GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) {
    for (Node* node = m_first; node != nullptr; node = node->next)
        if (MdlSkeletalAnimation* found = node->container->GetAnimation(animationId, skeleton)) return found;
    return nullptr;
}

MdlSkeletalAnimation* MdlSkeletalAnimationContainerList::GetMirroredAnimation(zk_int32 animationId,
                                                                              MdlMirroredSkeleton* mirroredSkeleton) {
    // Each container builds the wrapper on its own allocator, not on the list's.
    for (Node* node = m_first; node != nullptr; node = node->next)
        if (MdlSkeletalAnimation* found = node->container->GetMirroredAnimation(animationId, mirroredSkeleton)) return found;
    return nullptr;
}

zk_int32 MdlSkeletalAnimationContainerList::GetAnimationCount() {
    zk_int32 total = 0;
    for (Node* node = m_first; node != nullptr; node = node->next) total += node->container->GetAnimationCount();
    return total;
}

zk_int32 MdlSkeletalAnimationContainerList::GetAnimationId(zk_int32 index) {
    // A negative index would otherwise pass the index < count test below.
    if (index < 0) return -1;
    for (Node* node = m_first; node != nullptr; node = node->next) {
        zk_int32 count = node->container->GetAnimationCount();
        if (index < count) return node->container->GetAnimationId(index);
        // Makes the index relative to the next container. With counts 3 and 4, index 5 becomes 2
        // in the second container; index 7 becomes 4, then 0 past the end, and gives -1.
        index -= count;
    }
    return -1;
}

void MdlSkeletalAnimationContainerList::ReleaseAnimations(MdlSkeleton* skeleton) {
    for (Node* node = m_first; node != nullptr; node = node->next) node->container->ReleaseAnimations(skeleton);
}

MdlAnimationBinding* MdlSkeletalAnimationContainerList::GetDefaultBinding() {
    for (Node* node = m_first; node != nullptr; node = node->next)
        if (MdlAnimationBinding* binding = node->container->GetDefaultBinding()) return binding;
    return nullptr;
}
