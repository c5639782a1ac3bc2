// BND4 binders shaped for the binder header resource: headers of an exact size (to land just
// inside or past the first 1536-byte read), with numbered entries whose bytes a test can predict.
#pragma once

#include "Fixtures/Binder4Writer.h"

namespace ZKTest {

// The bytes of numbered entry i of MakeBinder4WithHeaderSize: 64 + i bytes.
Bytes BinderSampleEntryBytes(zk_uint32 i);

// A one-block binder of count entries in the full layout (8-bit names) whose header is exactly
// headerSize bytes: entries "e000.bin", "e001.bin", ... with ids 0, 1, ..., and a last entry (id
// count) whose name of 'z's fills the header up. headerSize must leave that name at least one
// character: 64 + 40 * count + 9 * (count - 1) + 2 bytes or more.
Binder4File MakeBinder4WithHeaderSize(zk_uint32 headerSize, zk_uint32 count,
                                      const Binder4Options& options = {});

}  // namespace ZKTest
