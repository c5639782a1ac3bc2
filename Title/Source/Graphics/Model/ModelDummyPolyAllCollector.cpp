/*
 * Appends dummy-polygon queries to an array on the caller's heap, after checking that heap, so
 * results stay in arrival order and duplicates are kept.
 */
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

ModelDummyPolyAllCollector::ModelDummyPolyAllCollector(ZKKR::ZKAllocator* heap) : m_results(heap) {
    ZKKR::CheckContainerHeap(heap);
}

ModelDummyPolyAllCollector::~ModelDummyPolyAllCollector() = default;

void ModelDummyPolyAllCollector::Add(const DummyPolyMatrixQuery& query) {
    m_results.push_back(query);
}

void ModelDummyPolyAllCollector::Clear() {
    m_results.Deallocate();
}
