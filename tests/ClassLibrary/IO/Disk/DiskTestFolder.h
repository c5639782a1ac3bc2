// A fresh folder under /tmp that stands behind "title:", "install:" and "temp:" for one test, with
// small helpers to make and inspect its files. Removed, with the disk device's folders restored,
// when the fixture ends.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKTest {

class DiskTestFolder {
public:
    DiskTestFolder() {
        char pattern[] = "/tmp/zkio-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        root = made != nullptr ? std::string(made) + "/" : std::string();
        wideRoot = std::u16string(root.begin(), root.end());  // mkdtemp names are ASCII
        Disk()->SetTitleFolder(wideRoot.c_str());
        Disk()->SetInstallFolder(wideRoot.c_str());
        Disk()->SetTempFolder(wideRoot.c_str());
    }
    ~DiskTestFolder() {
        Disk()->SetTitleFolder(nullptr);
        Disk()->SetInstallFolder(nullptr);
        Disk()->SetTempFolder(nullptr);
        if (root.size() > 5 && root.compare(0, 10, "/tmp/zkio-") == 0)
            nftw(root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    DiskTestFolder(const DiskTestFolder&) = delete;
    DiskTestFolder& operator=(const DiskTestFolder&) = delete;

    // The manager's disk device; registering the disk module gives it one even when something
    // built the manager first.
    static ZKIOD::msvc90_windows::MicrosoftDiskFileDevice* Disk() {
        ZKIOD::RegisterDiskModule();
        return static_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice());
    }

    std::string Native(const std::string& name) const { return root + name; }
    std::u16string WideNative(const std::string& name) const {
        const std::string native = Native(name);
        return std::u16string(native.begin(), native.end());
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Native(name), std::ios::binary) << bytes;
    }
    void Write(const std::string& name, size_t size) const {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        Write(name, bytes);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const {
        struct stat info;
        return stat(Native(name).c_str(), &info) == 0;
    }
    void MakeFolder(const std::string& name) const { mkdir(Native(name).c_str(), 0777); }

    std::string root;  // with its trailing "/"
    std::u16string wideRoot;

private:
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
};

}  // namespace ZKTest
