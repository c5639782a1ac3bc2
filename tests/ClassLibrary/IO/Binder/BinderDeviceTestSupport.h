// What the binder device tests share: a fresh file-device manager that makes the binder image
// providers, over a temporary folder, and small helpers to make operators and read them whole.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/StreamTestData.h"

namespace ZKBinderDeviceTestSupport {

using ZKTest::Bytes;

inline Bytes Plain(size_t size, zk_uint32 seed) { return ZKTest::SeededBytes(size, seed, ZKTest::DataKind::kText); }
inline std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
inline std::u16string Wide(const ZKTX::ZKWString& text) { return std::u16string(text.data(), text.size()); }

// Operators go back to the heap they were made on.
struct OperatorDeleter {
    void operator()(ZKIO::ZKFileOperator* op) const { ZKKR::DeleteObject(op, op->GetAllocator()); }
};
template <class Operator = ZKIO::ZKFileOperator>
using OperatorPtr = std::unique_ptr<Operator, OperatorDeleter>;

// The device's operator for the path, as the manager would ask for it.
template <class Operator = ZKIO::ZKFileOperator>
OperatorPtr<Operator> MakeOperator(ZKIO::ZKFileDevice& device, const std::u16string& path) {
    const ZKTX::ZKWString text(path.c_str());
    return OperatorPtr<Operator>(static_cast<Operator*>(device.CreateOperator(text, nullptr, nullptr, nullptr, false)));
}

// Everything an open operator reads from its position to the end, in chunks.
inline Bytes ReadAll(ZKIO::ZKFileOperator& op, zk_uint32 chunk = 97) {
    Bytes all, buffer(chunk);
    for (;;) {
        const zk_int32 got = op.Read(buffer.data(), chunk);
        if (got <= 0) break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    }
    return all;
}

// Everything a file handle on the path reads through a file stream; empty when it cannot open.
inline Bytes ReadThroughHandle(const std::u16string& path) {
    FileHandle handle(path.c_str(), nullptr);
    ZKIO::ZKFileInputStream stream(&handle, false);
    return stream.IsOpen() ? ZKTest::ReadAll(&stream, 256) : Bytes{};
}

// What the device's enumerator lists of the folder (each name after the folder text).
inline std::vector<std::u16string> List(ZKIO::ZKFileDevice& device, const char16_t* folder) {
    std::vector<std::u16string> names;
    ZKIO::ZKFileEnumerator enumerator(device.GetEnumeratorSPI(), folder);
    ZKTX::ZKWString name(u"");
    while (enumerator.Next(name)) names.push_back(Wide(name));
    return names;
}

// A fresh manager built after the binder module is registered, over a temporary folder.
class MountingTest : public ::testing::Test {
protected:
    struct RegisterFirst {
        RegisterFirst() { ZKIOD::RegisterBinderModule(); }
    } registered;
    ZKTest::FreshFileDeviceManager fresh;
    ZKTest::DiskTestFolder folder;

    void WriteFile(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native(name), bytes));
    }
};

}  // namespace ZKBinderDeviceTestSupport
