// The interpreter of DCX-compressed files: the transfer task reads a file's 48-byte header first,
// and the interpreter answers the range to read and the size of the destination buffer (the
// uncompressed size). Headers are big-endian and read field by field. Cost: a few loads per call.
#pragma once

#include "ClassLibrary/Resource/ZKResourceInterpreter.h"

namespace ZKRSD {

class DCXFileInterpreter : public ZKRS::ZKResourceInterpreter {
public:
    static constexpr zk_uint32 kHeaderSize = 48;
    static constexpr zk_uint32 kMaxDcxVersionValue = 0x10000;

    // maxUncompressedSize: a header stating more is refused (the request fails) instead of asking
    // for a destination buffer that size.
    explicit DCXFileInterpreter(zk_uint32 maxUncompressedSize) : m_maxUncompressedSize(maxUncompressedSize) {}

    // The request's first 48 bytes, with "more header needed" set.
    bool GetHeaderRange(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest& request) override;
    // The DCX form gives the request's own range; the DCP form the range its sizes and alignment
    // give. False for anything else, and for an uncompressed size above the cap.
    bool ParseHeader(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest& request,
                     const void* header) override;

private:
    zk_uint32 m_maxUncompressedSize;
};

}  // namespace ZKRSD
