// Every kind of test-owned heap at once. Tests include the header of the kind they use
// (BufferHeap.h, SharedBufferHeap.h, WordFaceHeap.h); this one stays for code that wants them all.
#pragma once

#include "Fixtures/BufferHeap.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Fixtures/WordFaceHeap.h"
