// A dummy-polygon collector that keeps every query a model or an entity hands it, in the order
// given, on the heap it was made with. Callers usually take the first result.
//
// Contract: Add is amortised O(1) (the array grows to 1.5 times its capacity, or to the size
// needed when that is more) and panics as the class library's containers do when the heap is
// exhausted; the heap must be one containers may use (ZKKR::CheckContainerHeap). Not thread-safe.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace ZKKR {
class ZKAllocator;
}

class ModelDummyPolyAllCollector : public ModelDummyPolyCollector {
public:
    explicit ModelDummyPolyAllCollector(ZKKR::ZKAllocator* heap);
    ~ModelDummyPolyAllCollector() override;
    ModelDummyPolyAllCollector(const ModelDummyPolyAllCollector&) = delete;
    ModelDummyPolyAllCollector& operator=(const ModelDummyPolyAllCollector&) = delete;

    void Add(const DummyPolyMatrixQuery& query) override;
    // Frees the results to the heap.
    void Clear();

    zk_size_t GetCount() const { return m_results.size(); }
    bool IsEmpty() const { return m_results.empty(); }
    const DummyPolyMatrixQuery& operator[](zk_size_t index) const { return m_results[index]; }
    // The first result, or null when none was collected.
    const DummyPolyMatrixQuery* GetFirst() const { return m_results.empty() ? nullptr : &m_results[0]; }
    zk_size_t GetCapacity() const { return m_results.capacity(); }

private:
    ZKUT::PODVector<DummyPolyMatrixQuery> m_results;
};
