// Recording sort and number windows of the common operator for the menu dialog tests: each keeps
// what it was last given and the calls in order, and answers hit tests from the part paths a test
// marks as under the pointer. The sort window is the real sort scene (without a layout) with its
// window operations recorded instead.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/Common/FeCommonItemNumSelect.h"
#include "Title/Source/Game/FrontEnd/FeSceneCommonSort.h"

namespace FeMenuTest {

class RecordingSortWindow : public FeSceneCommonSort {
public:
    void SetTitle(const zk_wchar* text) override { title = Text(text); }
    void SetSubTitle(const zk_wchar* text) override { subTitle = Text(text); }
    void SetEntryText(zk_int32 n, const zk_wchar* text) override {
        if (n >= 0 && n < 12) entryTexts[n] = Text(text);
    }
    FeComponentBase* GetEntryPart(zk_int32 n) const override {
        return n >= 0 && n < kEntryCount ? entryParts[n] : nullptr;
    }
    void Show() override {
        closed = false;
        calls.push_back("Show");
    }
    void Hide() override {
        closed = true;
        calls.push_back("Hide");
    }
    bool IsShown() const override { return !closed; }
    void SetHighlight(zk_int32 value) override { highlights.push_back(value); }

    static std::u16string Text(const zk_wchar* text) { return text != nullptr ? text : u"<none>"; }

    FeComponentBase* entryParts[kEntryCount] = {};
    std::u16string title, subTitle;
    std::u16string entryTexts[12];
    bool closed = true;
    std::vector<zk_int32> highlights;
    std::vector<std::string> calls;
};

class RecordingNumberWindow : public FeCommonItemNumSelect {
public:
    void SetPlacement(zk_uint8 variant, zk_float32 x, zk_float32 y) override {
        layoutVariant = variant;
        position[0] = x;
        position[1] = y;
    }
    void SetFirstText(const zk_wchar* text) override { firstText = RecordingSortWindow::Text(text); }
    void SetSecondText(const zk_wchar* text) override { secondText = RecordingSortWindow::Text(text); }
    void SetValue(zk_int32 value, zk_int32 maximum) override {
        count = value;
        shownMaximum = maximum;
        values.push_back(value);
    }
    void Place() override { calls.push_back("Place"); }
    void Open() override {
        closed = false;
        calls.push_back("Open");
    }
    void CloseBox() override {
        closed = true;
        calls.push_back("Close");
    }
    bool IsClosed() const override { return closed; }
    // The pointer lies on a marked path and on every path that starts it.
    bool HitTestPart(const zk_uint32* path, zk_uint32 depth, zk_float32, zk_float32) const override {
        for (const std::vector<zk_uint32>& marked : underPointer) {
            if (marked.size() >= depth && std::equal(path, path + depth, marked.begin())) return true;
        }
        return false;
    }

    zk_uint8 layoutVariant = 0;
    zk_float32 position[2] = {0.0f, 0.0f};
    std::u16string firstText, secondText;
    zk_int32 count = 0;
    zk_int32 shownMaximum = 0;
    std::vector<zk_int32> values;
    bool closed = true;
    std::vector<std::string> calls;
    std::vector<std::vector<zk_uint32>> underPointer;
};

}  // namespace FeMenuTest
