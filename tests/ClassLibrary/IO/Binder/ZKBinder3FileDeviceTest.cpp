/*
 * Checks that a BND3 archive is served as a file device, from memory or from disk, with the right
 * bytes behind each path. The first tests build a device directly, ask it for an operator by path,
 * open that and compare what it reads with the sample's plain bytes. The later ones go through the
 * device manager: mount an image or a device under a name, open a file handle on a path with that
 * name, and unmount. An owned device is kept alive by counted references, so it may outlast its
 * mount while a file on it is open.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3FileDevice.h"

#include "ClassLibrary/IO/Binder/BinderDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileDeviceImageSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileOperator.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDeviceImageSPI.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/Binder3Writer.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TraceCapture.h"

namespace ZKBinder3FileDeviceTest {

using ZKIO::ZKBinder3FileDevice;
using ZKTest::Bytes;

using ZKBinderDeviceTestSupport::List;
using ZKBinderDeviceTestSupport::Narrow;
using ZKBinderDeviceTestSupport::Plain;
using ZKBinderDeviceTestSupport::ReadAll;
using ZKBinderDeviceTestSupport::Wide;

// Gives null when the path leads to no entry, so callers check the result before opening it. The
// operator is not open yet.
ZKBinderDeviceTestSupport::OperatorPtr<> Operator(ZKIO::ZKFileDevice& device, const std::u16string& path) {
    return ZKBinderDeviceTestSupport::MakeOperator(device, path);
}

// A plain and a compressed entry in one directory, and one in a subdirectory.
struct SampleBinder {
    // The seeds and lengths differ, so an operator that served the wrong entry would fail on its
    // size or its bytes.
    Bytes a = Plain(100, 1), b = Plain(3000, 2), c = Plain(50, 3);
    // The root is put in front of each name: with a single backslash the first entry becomes
    // \dir\a.bin. The default leaves the names without a leading separator.
    ZKTest::Binder3File Build(ZKTest::Binder3Options options = {}, const std::string& root = "") const {
        ZKTest::Binder3Writer writer(options);
        writer.AddEntry(root + "dir\\a.bin", a, ZKTest::kBinder3EntryPresent, 1);
        writer.AddEntry(root + "dir\\b.bin", b, ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed, 2);
        writer.AddEntry(root + "dir\\sub\\c.bin", c, ZKTest::kBinder3EntryPresent, 3);
        return writer.Build();
    }
};

// The base registers the binder module before it builds the manager, which is why both image
// providers are there to be found.
class Binder3DeviceTest : public ZKBinderDeviceTestSupport::MountingTest {};

// Counts its destructions.
struct CountedDevice : ZKBinder3FileDevice {
    using ZKBinder3FileDevice::ZKBinder3FileDevice;
    ~CountedDevice() override { ++destroyed; }
    // Leaves a built device without its creater, a state the tests need to reach the panics.
    void DropCreater() { ReplaceOperatorCreater(nullptr); }
    // Static, so it can be read after the device is gone. Devices of other tests add to it as
    // well, so a test that checks it sets it to 0 first.
    static inline int destroyed = 0;
};


TEST_F(Binder3DeviceTest, EveryBackingServesTheSameEntries) {
    const SampleBinder sample;
    ZKTest::Binder3File one = sample.Build();
    ZKTest::Binder3Options splitOptions;
    // With oneFile off the writer gives two parts: the header in bytes and the entries' data in
    // data.
    splitOptions.oneFile = false;
    ZKTest::Binder3File split = sample.Build(splitOptions);
    WriteFile("one.bnd", one.bytes);
    WriteFile("Two.BHD", split.bytes);
    WriteFile("Two.bdt", split.data);
    const std::u16string dataPath = folder.WideNative("Two.bdt");
    // The handle and its stream are declared ahead of the cases, so they stay open while a device
    // reads through the handle.
    FileHandle dataHandle(dataPath.c_str(), nullptr);
    ZKIO::ZKFileInputStream dataStream(&dataHandle, false);
    ASSERT_TRUE(dataStream.IsOpen());
    BinderDeviceOptions keepOpen;
    keepOpen.flags = BinderDeviceOptions::kKeepDataOpen | BinderDeviceOptions::kBuildIndex;

    struct Case {
        const char* name;
        // A function rather than a device, so each device is made in its own pass and is gone
        // before the next one is built.
        std::function<ZKBinder3FileDevice*()> make;
        // The expected backing kind: 0 for header and data blocks, 1 for one file, 2 for one
        // block, 3 for a header file with its data file, 4 for a header block with its data in a
        // file.
        zk_uint32 kind;
    };
    const std::vector<Case> cases = {
        {"one block", [&] { return new ZKBinder3FileDevice(one.bytes.data(), one.bytes.size(), nullptr, nullptr); }, 2},
        {"header and data blocks",
         [&] {
             return new ZKBinder3FileDevice(split.bytes.data(), split.bytes.size(), split.data.data(), split.data.size(),
                                            nullptr, nullptr);
         },
         0},
        {"data path",
         [&] { return new ZKBinder3FileDevice(split.bytes.data(), split.bytes.size(), dataPath.c_str(), nullptr, nullptr); },
         4},
        {"data kept open",
         [&] {
             // Keeping the data open, like passing a handle in the next case, does not change the
             // backing kind; it stays 4.
             return new ZKBinder3FileDevice(split.bytes.data(), split.bytes.size(), dataPath.c_str(), &keepOpen, nullptr);
         },
         4},
        {"caller's handle",
         [&] {
             return new ZKBinder3FileDevice(split.bytes.data(), split.bytes.size(), dataPath.c_str(), &dataHandle,
                                            nullptr, nullptr);
         },
         4},
        {"one file",
         [&] { return new ZKBinder3FileDevice(folder.WideNative("one.bnd").c_str(), nullptr, nullptr, nullptr); }, 1},
        {"header file",
         [&] { return new ZKBinder3FileDevice(folder.WideNative("Two.BHD").c_str(), &keepOpen, nullptr, nullptr); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZKBinder3FileDevice> device(c.make());
        EXPECT_EQ(device->GetBackingKind(), c.kind);
        // Three spellings of a path on purpose: slashes, backslashes, and no separator after the
        // mount name. All of them must resolve.
        const std::pair<const char16_t*, const Bytes*> entries[] = {
            {u"bnd:/dir/a.bin", &sample.a}, {u"bnd:\\dir\\b.bin", &sample.b}, {u"bnd:dir/sub/c.bin", &sample.c}};
        for (const auto& [path, plain] : entries) {
            SCOPED_TRACE(Narrow(path));
            auto op = Operator(*device, path);
            ASSERT_NE(op, nullptr);
            EXPECT_EQ(device->GetReferenceCount(), 0);  // a device that is not owned counts nothing
            ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
            // For the compressed entry this is the plain size, 3000, not the stored size.
            EXPECT_EQ(op->GetSize(), plain->size());
            // Reads in chunks of 97, so the 100-byte entry takes a read of 97 and one of 3, and
            // the position has to carry over between them.
            EXPECT_EQ(ReadAll(*op), *plain);
            EXPECT_TRUE(op->Close());
        }
        EXPECT_EQ(device->GetMediaType(ZKTX::ZKWString(u"bnd:/dir/a.bin"), false), ZKIO::kFileMediaFixedDisk);
    }
}

TEST_F(Binder3DeviceTest, PathsResolveAfterTheMountNameAndRootedNamesKeepTheirSeparator) {
    const SampleBinder sample;
    ZKTest::Binder3File plain = sample.Build();
    ZKBinder3FileDevice device(plain.bytes.data(), plain.bytes.size(), nullptr, nullptr);
    EXPECT_EQ(Operator(device, u"dir/a.bin"), nullptr);  // no mount name
    EXPECT_EQ(Operator(device, u"bnd:"), nullptr);
    EXPECT_EQ(Operator(device, u"bnd:/dir/none.bin"), nullptr);
    auto op = Operator(device, u"bnd:/dir/a.bin");
    ASSERT_NE(op, nullptr);
    // The operator's path keeps the mount name, with its slashes turned into backslashes.
    EXPECT_EQ(Wide(op->GetPathString()), u"bnd:\\dir\\a.bin");
    // A mount name must be present, but which one does not matter to the device: x: works as well
    // as bnd:.
    EXPECT_TRUE(device.ContainsPath(u"x:/dir/sub/c.bin"));
    EXPECT_FALSE(device.ContainsPath(u"dir/sub/c.bin"));

    // Here the stored names begin with a backslash, and the same request path must still find
    // them.
    ZKTest::Binder3File rooted = sample.Build({}, "\\");
    ZKBinder3FileDevice rootedDevice(rooted.bytes.data(), rooted.bytes.size(), nullptr, nullptr);
    ASSERT_TRUE(rootedDevice.GetHeader().NamesAreRooted());
    auto rootedOp = Operator(rootedDevice, u"bnd:/dir/a.bin");
    ASSERT_NE(rootedOp, nullptr);
    ASSERT_TRUE(rootedOp->Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(ReadAll(*rootedOp), sample.a);
}

TEST_F(Binder3DeviceTest, WithoutACreaterOperatorsAndMediaTypesPanic) {
    ZKTest::Binder3File file = SampleBinder().Build();
    CountedDevice device(file.bytes.data(), file.bytes.size(), nullptr, nullptr);
    device.DropCreater();
    // The two calls panic with different texts, so each text is compared whole.
    EXPECT_EQ(ZKTest::PanicText([&] { Operator(device, u"bnd:/dir/a.bin"); }), "m_pOperatorCreater is NULL...");
    EXPECT_EQ(ZKTest::PanicText([&] { device.GetMediaType(ZKTX::ZKWString(u"bnd:/dir/a.bin"), false); }),
              "m_pOperatorCreater is not Initialized...");
}

TEST_F(Binder3DeviceTest, AnIndexFileBesideTheBinderIsLoadedWhenSoundAndBuiltOtherwise) {
    const SampleBinder sample;
    ZKTest::Binder3File file = sample.Build();
    const Bytes image = ZKTest::MakeBinder3IndexImage(file);
    // An empty image would make the sound case prove nothing, so the test stops here.
    ASSERT_FALSE(image.empty());
    WriteFile("good.bnd", file.bytes);
    // The index file has the binder's name with the extension replaced: good.bnd goes with
    // good.bnd3fat.
    WriteFile("good.bnd3fat", image);
    Bytes damaged = image;
    // Cut to half its length, the image can no longer pass as sound.
    damaged.resize(damaged.size() / 2);
    WriteFile("bad.bnd", file.bytes);
    WriteFile("bad.bnd3fat", damaged);
    WriteFile("none.bnd", file.bytes);
    BinderDeviceOptions indexed;
    indexed.flags = BinderDeviceOptions::kBuildIndex;

    // A folder lists its own files and, once, each subfolder, marked by a trailing backslash;
    // c.bin inside sub does not appear.
    const std::vector<std::u16string> listing = {u"bnd:/dir/a.bin", u"bnd:/dir/b.bin", u"bnd:/dir/sub\\"};
    for (const char* name : {"good", "bad", "none"}) {
        SCOPED_TRACE(name);
        ZKTest::TraceCapture trace;
        // Tracing is on only while the device is built, since that is when the index file is read
        // and judged.
        ZKKR::TraceSetEnabled(true);
        ZKBinder3FileDevice device(folder.WideNative(std::string(name) + ".bnd").c_str(), &indexed, nullptr, nullptr);
        ZKKR::TraceSetEnabled(false);
        // The path is worked out even for none.bnd, where no such file exists.
        EXPECT_EQ(Wide(device.GetIndexPath()), folder.WideNative(std::string(name) + ".bnd3fat"));
        ASSERT_TRUE(device.GetHeader().HasIndex());
        // Only the damaged file is reported. A missing one is built without a word, and the
        // listing below is the same in all three cases.
        EXPECT_EQ(trace.Text().find("refused") != std::string::npos, std::string(name) == "bad") << trace.Text();
        EXPECT_EQ(List(device, u"bnd:/dir"), listing);
    }
    // A prebuilt index is attached as given.
    ZKBinder3FileDevice prebuilt(file.bytes.data(), file.bytes.size(), &indexed, image.data());
    // The very same pointer comes back, so the image is used in place and has to outlive the
    // device.
    EXPECT_EQ(prebuilt.GetHeader().GetIndexImage(), image.data());
    // Without the option there is no index and nothing is listed.
    ZKBinder3FileDevice unindexed(folder.WideNative("good.bnd").c_str(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(unindexed.GetHeader().HasIndex());
    EXPECT_TRUE(List(unindexed, u"bnd:/dir").empty());
}

TEST_F(Binder3DeviceTest, ImageFilesMountAsBnd3FirstAndBadFilesServeNothing) {
    const auto& providers = ZKIO::GetFileDeviceManager()->GetImageProviders();
    // Asserted rather than expected, because the next lines index both elements.
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_NE(dynamic_cast<ZKIO::ZKBinder3FileDeviceImageSPI*>(providers[0]), nullptr);
    EXPECT_NE(dynamic_cast<ZKIO::ZKBinder4FileDeviceImageSPI*>(providers[1]), nullptr);

    const SampleBinder sample;
    ZKTest::Binder3Options at800;
    // The mounted device is expected to report this data start as its block size further down.
    at800.dataStart = 0x800;
    WriteFile("three.bnd", sample.Build(at800).bytes);
    WriteFile("empty.bnd", ZKTest::Binder3Writer().Build().bytes);
    WriteFile("past.bnd", sample.Build({}).bytes);
    {
        ZKTest::Binder3File past = sample.Build({});
        ZKTest::Binder3Writer writer;
        writer.AddEntry("dir\\a.bin", sample.a, ZKTest::kBinder3EntryPresent, 1);
        // The file still looks like a binder, but its only record is written with a fault, so the
        // header cannot be used.
        WriteFile("past.bnd", writer.Build(ZKTest::Binder3Fault::kRecord0PastFile).bytes);
    }
    ZKTest::Binder4Writer bnd4;
    bnd4.AddEntry("dir\\a.bin", sample.a, ZKTest::kBinder4EntryPresent, 1);
    WriteFile("four.bnd", bnd4.Build().bytes);

    ASSERT_TRUE(ZKIO::MountFileDeviceImage(u"three", folder.WideNative("three.bnd").c_str(), true, nullptr));
    // The lookup goes by the mount name in front of the colon; no entry has to be named.
    ZKIO::ZKFileDevice* three = ZKIO::FindFileDevice(ZKTX::ZKWString(u"three:/"));
    ASSERT_NE(dynamic_cast<ZKBinder3FileDevice*>(three), nullptr);
    EXPECT_EQ(dynamic_cast<ZKBinder3FileDevice*>(three)->GetHeader().GetBlockSize(), 0x800u);
    FileHandle handle(u"three:/dir/b.bin", nullptr);
    ZKIO::ZKFileInputStream stream(&handle, false);
    // Sized to the whole plain entry, so that a single read has to inflate and deliver all 3000
    // bytes.
    Bytes buffer(sample.b.size());
    EXPECT_EQ(stream.Read(buffer.data(), static_cast<zk_uint32>(buffer.size())), static_cast<zk_int32>(buffer.size()));
    EXPECT_EQ(buffer, sample.b);
    // The stream and the handle are closed before the device they read from is unmounted at the
    // end.
    stream.Close();
    handle.Close();

    ASSERT_TRUE(ZKIO::MountFileDeviceImage(u"four", folder.WideNative("four.bnd").c_str(), true, nullptr));
    // The BND3 provider comes first in the list, so it has to turn this file down for the BND4
    // device to appear.
    EXPECT_NE(dynamic_cast<ZKIO::ZKBinder4FileDevice*>(ZKIO::FindFileDevice(ZKTX::ZKWString(u"four:/"))), nullptr);

    // Accepted by its head, but without a header block to serve from.
    for (const char16_t* name : {u"empty", u"past"}) {
        SCOPED_TRACE(Narrow(name));
        ZKTest::TraceCapture trace;
        ZKKR::TraceSetEnabled(true);
        const std::u16string path = folder.WideNative(Narrow(name) + ".bnd");
        // The mount itself succeeds; that nothing can be served shows only in the trace and in the
        // failed open below.
        ASSERT_TRUE(ZKIO::MountFileDeviceImage(name, path.c_str(), true, nullptr));
        ZKKR::TraceSetEnabled(false);
        EXPECT_NE(trace.Text().find("serves nothing"), std::string::npos) << trace.Text();
        const std::u16string entry = std::u16string(name) + u":/dir/a.bin";
        FileHandle missing(entry.c_str(), nullptr);
        EXPECT_FALSE(missing.IsOpen());
    }
    for (const char16_t* name : {u"three", u"four", u"empty", u"past"}) EXPECT_EQ(ZKIO::UnmountFileDevice(name), nullptr);
}

TEST_F(Binder3DeviceTest, AnUnmountedOwnedDeviceOutlivesItsOperatorsAndRefusedOpensKeepTheCount) {
    const SampleBinder sample;
    WriteFile("one.bnd", sample.Build().bytes);
    CountedDevice::destroyed = 0;
    // Made on the system heap and never deleted here: the mount below takes ownership, and the
    // last reference to go destroys the device.
    CountedDevice* device = new (GetSystemHeapAllocator())
        CountedDevice(folder.WideNative("one.bnd").c_str(), nullptr, nullptr, nullptr);
    ZKIO::MountFileDevice(u"live", device, true);
    // This one reference belongs to the mount.
    EXPECT_EQ(device->GetReferenceCount(), 1);
    {
        auto refused = Operator(*device, u"live:/dir/a.bin");
        ASSERT_NE(refused, nullptr);
        // Taken after the operator is made, so the comparison below covers the refused open alone.
        const zk_int32 count = device->GetReferenceCount();
        // Entries can only be read, so opening for writing fails with the read-only error and must
        // not leave a reference behind.
        EXPECT_FALSE(refused->Open(ZKIO::kFileOpenWrite));
        EXPECT_EQ(refused->GetError(), ZKIO::kStreamErrorReadOnlyArchive);
        EXPECT_EQ(device->GetReferenceCount(), count);
    }
    // With the refused operator gone, only the mount's reference is left. One too many here would
    // keep the device alive for good.
    EXPECT_EQ(device->GetReferenceCount(), 1);
    {
        FileHandle handle(u"live:/dir/b.bin", nullptr);
        ZKIO::ZKFileInputStream stream(&handle, false);
        ASSERT_TRUE(stream.IsOpen());
        // Drops the mount's reference while the stream is open; the open file's own reference is
        // what keeps the device from being destroyed.
        EXPECT_EQ(ZKIO::UnmountFileDevice(u"live"), nullptr);
        EXPECT_EQ(CountedDevice::destroyed, 0);
        Bytes buffer(sample.b.size());
        // Reads the compressed entry after the unmount, so the device and its backing file must
        // still work, not merely exist.
        EXPECT_EQ(stream.Read(buffer.data(), static_cast<zk_uint32>(buffer.size())),
                  static_cast<zk_int32>(sample.b.size()));
        EXPECT_EQ(buffer, sample.b);
        stream.Close();
    }
    // Checked after the block, when both the stream and the handle are gone. Exactly 1 means the
    // device was neither leaked nor destroyed twice.
    EXPECT_EQ(CountedDevice::destroyed, 1);
}

}  // namespace ZKBinder3FileDeviceTest
