// A test-owned heap shared between threads (capabilities 0x73).
#pragma once

#include "Fixtures/BufferHeap.h"

namespace ZKTest {

typedef BasicBufferHeap<ZKKR::ZKMultiThreadingPolicy> SharedBufferHeap;

}  // namespace ZKTest
