// The multiplay notices: which message of a notice row a key chooses, how each notice number is
// shown, the end reasons and server results, and that each display primitive first closes the
// message line the previous one opened.
#include "Title/Source/Network/Session/NetMultiplayNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Network/Session/support/NetParamTestSupport.h"

namespace NetMultiplayNoticesTest {

// The front end as a log of what was opened and closed: "dialog 110001", "text 110002 <text>",
// "message 1110001", "name 1222101 <name>", "close <handle>".
class RecordingFrontEnd : public INetNoticeFrontEnd {
public:
    // Each opening is written as one line of text and answered with a handle, so a whole exchange
    // can be compared as a list of strings, including the order of closings and openings.
    zk_int32 OpenDialog(zk_int32 id) override { return Log("dialog " + std::to_string(id)); }
    zk_int32 OpenDialogWithText(zk_int32 id, const zk_wchar* text) override {
        return Log("text " + std::to_string(id) + " " + Narrow(text));
    }
    zk_int32 OpenMessage(zk_int32 id) override { return Log("message " + std::to_string(id)); }
    zk_int32 OpenMessageWithName(zk_int32 id, const zk_wchar* name) override {
        return Log("name " + std::to_string(id) + " " + Narrow(name));
    }
    void Close(zk_int32 handle) override { log.push_back("close " + std::to_string(handle)); }
    bool GetCharacterDisplayName(CharacterCtrl* character, std::u16string& out) override {
        // A null character has no name and leaves out untouched; any other pointer gets the same
        // name without being dereferenced.
        if (character == nullptr) return false;
        out = u"Ashen";
        return true;
    }

    static std::string Narrow(const zk_wchar* text) {
        std::string out;
        // Null gives an empty string. Each unit is cut to one char, so the texts used in these
        // tests have to be plain ASCII.
        for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
        return out;
    }
    // Handles count the openings from 100.
    zk_int32 Log(const std::string& line) {
        log.push_back(line);
        // The handle is 100 plus the line's position in the log, and closings take up positions
        // too. After "message", "close 101", "name" the third line has handle 103.
        return 100 + static_cast<zk_int32>(log.size());
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Emptying the log also restarts the handles, so the next opening after a Take gets 101 if
        // nothing is closed first.
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
};

// Fixture that adds the recording front end to the parameter fixture. The front end is a global
// pointer to a member, so it is cleared before the base is torn down and the member destroyed.
class NetNoticeTest : public NetParamTestSupport::NetParamTest {
protected:
    void SetUp() override {
        NetParamTest::SetUp();
        NetNotices::SetFrontEnd(&frontEnd);
    }
    void TearDown() override {
        NetNotices::SetFrontEnd(nullptr);
        NetParamTest::TearDown();
    }
    // Rows for the notices: message id notice·1000 + column, except where zero is chosen.
    void DeliverRows(const std::vector<zk_uint32>& notices, zk_int32 zeroColumn = -1) {
        std::vector<ZKTest::NetworkMessageParamRowValues> rows;
        for (zk_uint32 notice : notices) {
            ZKTest::NetworkMessageParamRowValues row;
            row.notice = notice;
            // Gives each cell an id that tells where it came from: notice 16 in column 3 holds
            // 16003. The default zeroColumn of -1 matches no column, so every id is then nonzero.
            for (zk_int32 i = 0; i < 22; ++i) row.ids[i] = i == zeroColumn ? 0 : notice * 1000 + i;
            rows.push_back(row);
        }
        MakeContainer();
        Deliver(NetParamContainer::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable(rows));
    }

    RecordingFrontEnd frontEnd;
};

TEST(NetNoticeModes, EachNoticeNumberHasItsDisplayMode) {
    // Starts with every notice as a plain dialog and overrides the exceptions, so the loop below
    // also checks each number that is not listed.
    std::vector<zk_int32> modes(NetNotices::kNoticeCount, NetNotices::kModeDialog);
    for (zk_int32 n : {1, 2, 10, 13, 29, 30}) modes[n] = NetNotices::kModeDialogWithText;
    for (zk_int32 n : {33, 34, 35, 36, 37, 41, 43, 44}) modes[n] = NetNotices::kModeMessage;
    for (zk_int32 n : {38, 39, 40, 42}) modes[n] = NetNotices::kModeMessageWithName;
    for (zk_int32 n = 0; n < NetNotices::kNoticeCount; ++n) EXPECT_EQ(NetNotices::DisplayModeOf(n), modes[n]) << n;
    // A number outside the table answers the dialog mode instead of reading before its start.
    EXPECT_EQ(NetNotices::DisplayModeOf(-1), NetNotices::kModeDialog);
}

TEST(NetNoticeKeys, GuestsOfCategories6And12UseTheVariantColumns) {
    struct Case {
        MultiplayNoticeKey key;
        zk_uint8 type, guest;
        zk_uint32 column;
    };
    // A request record has the type in byte 0 and the join kind in byte 24. All 28 bytes must be
    // there: the same record given as 27 bytes yields a key of zeros.
    zk_uint8 request[28] = {};
    request[0] = 15;  // category 6
    request[24] = 2;  // break-in
    const Case cases[] = {
        {MultiplayNoticeKey::Plain(15), 15, 0, 15},
        {MultiplayNoticeKey::Guest(15), 15, 1, 21},
        {MultiplayNoticeKey::Guest(14), 14, 1, 20},   // category 12
        {MultiplayNoticeKey::Guest(5), 5, 1, 5},      // category 7: no variant
        {MultiplayNoticeKey::FromJoin(14, 2), 14, 1, 20},
        {MultiplayNoticeKey::FromJoin(14, 1), 14, 0, 14},
        {MultiplayNoticeKey::FromRequest(request, 28), 15, 1, 21},
        {MultiplayNoticeKey::FromRequest(request, 27), 0, 0, 0},  // short record
        {MultiplayNoticeKey::Guest(200), 200, 1, 200},            // outside the type table
    };
    // For a guest, type 15 moves to column 21 and type 14 to column 20; the other types keep their
    // own number as column. Type 200 keeps column 200, which lies outside a 22-column row, so the
    // range is checked when the notice is shown and not here.
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.type, c.type);
        EXPECT_EQ(c.key.guest, c.guest) << int(c.type);
        EXPECT_EQ(c.key.column, c.column) << int(c.type);
    }
}

TEST_F(NetNoticeTest, ANoticeIsShownByItsModeAndAZeroIdShowsNothing) {
    // The ids in column 7 are zero, for the check further down that such an id shows nothing.
    DeliverRows({1, 16, 33, 38}, 7);
    const MultiplayNoticeKey key = MultiplayNoticeKey::Plain(3);
    EXPECT_TRUE(NetNotices::ShowNotice(key, 16));
    EXPECT_TRUE(NetNotices::ShowNoticeWithText(key, 1, u"N0001"));
    EXPECT_TRUE(NetNotices::ShowNotice(key, 33));
    EXPECT_TRUE(NetNotices::ShowNoticeWithName(key, 38, u"Knight"));
    // A null text still opens the dialog, with an empty text. The guest key of type 14 reads
    // column 20, hence id 1020.
    EXPECT_TRUE(NetNotices::ShowNoticeWithText(MultiplayNoticeKey::Guest(14), 1, nullptr));
    EXPECT_EQ(frontEnd.Take(), (std::vector<std::string>{"dialog 16003", "text 1003 N0001", "message 33003",
                                                         "close 103", "name 38003 Knight", "close 105",
                                                         "text 1020 "}));

    // Id 0 in the row, a notice without a row, a column outside the row: nothing, false.
    EXPECT_FALSE(NetNotices::ShowNotice(MultiplayNoticeKey::Plain(7), 16));
    // Notice 17 was not delivered. The next check uses column 22, one past the last column, 21.
    EXPECT_FALSE(NetNotices::ShowNotice(key, 17));
    EXPECT_FALSE(NetNotices::ShowNotice(MultiplayNoticeKey::Plain(22), 16));
    EXPECT_TRUE(frontEnd.Take().empty());
}

TEST_F(NetNoticeTest, WithoutParametersOrAFrontEndNothingIsShown) {
    EXPECT_FALSE(NetNotices::ShowNotice(MultiplayNoticeKey::Plain(3), 16)) << "no parameter container";
    DeliverRows({16});
    NetNotices::SetFrontEnd(nullptr);
    // True here means that an id was found and not that something was displayed.
    EXPECT_TRUE(NetNotices::ShowNotice(MultiplayNoticeKey::Plain(3), 16)) << "the answer does not need a front end";
    EXPECT_TRUE(frontEnd.Take().empty());
}

TEST_F(NetNoticeTest, EndReasonsChooseTheirNoticesAndTwoFallBackToDialogs) {
    DeliverRows({17, 59, 19, 32, 20, 22, 24, 26, 27, 52});
    zk_uint8 request[28] = {};
    // Type 2 with a join kind of 0 gives column 2, so a reason that uses notice 17 shows 17002.
    request[0] = 2;
    const std::pair<zk_int32, std::vector<std::string>> cases[] = {
        {3, {"dialog 17002"}},       {4, {"dialog 59002"}},         {19, {"dialog 59002"}},
        {5, {"dialog 19002"}},       {6, {"dialog 32002"}},         {15, {"dialog 32002"}},
        {8, {"dialog 20002"}},       {9, {"dialog 22002"}},         {10, {"dialog 24002"}},
        {11, {"dialog 26002"}},      {12, {"dialog 27002"}},        {13, {"dialog 210757"}},
        {14, {"dialog 52002"}},      {0, {}},                       {7, {}},
        {16, {}},
    };
    for (const auto& c : cases) {
        // The code text does not appear in any expected line, as the notices chosen here are shown
        // as plain dialogs. Reason 13 shows 210757, an id of its own that is not in the delivered
        // rows, and reasons 0, 7 and 16 show nothing.
        NetNotices::ShowEndReasonNotice(request, c.first, u"N-CODE");
        EXPECT_EQ(frontEnd.Take(), c.second) << "reason " << c.first;
    }
}

TEST_F(NetNoticeTest, ServerResultsShowTheirDialogsOrMessages) {
    const std::pair<zk_int32, std::string> cases[] = {
        {1, "text 110002 S-CODE"}, {2, "dialog 110001"},        {7, "text 110032 S-CODE"}, {8, "dialog 110031"},
        {9, "text 110101 S-CODE"}, {12, "text 110131 S-CODE"}, {13, "dialog 110201"},      {20, "dialog 110331"},
        {21, "text 110404 S-CODE"}, {36, "text 110434 S-CODE"}, {25, "dialog 110403"},     {32, "dialog 110432"},
        {41, "dialog 110402"},     {37, "dialog 110401"},      {40, "dialog 110431"},      {45, "message 1110001"},
        {49, "message 1110101"},   {52, "message 1110104"},    {54, "message 1120002"},    {55, "text 120003 S-CODE"},
        {57, "dialog 120002"},     {60, "dialog 120011"},      {62, "message 1120102"},    {64, "text 120112 S-CODE"},
        {65, "dialog 120101"},     {68, "message 1130002"},    {70, "text 220002 S-CODE"},
    };
    for (const auto& c : cases) {
        NetNotices::ShowServerResultNotice(c.first, u"S-CODE");
        const std::vector<std::string> log = frontEnd.Take();
        ASSERT_FALSE(log.empty()) << c.first;
        // Only the last line is compared, because a closing may come first: code 49 follows the
        // message of code 45, so its log is "close 101" and then "message 1110101".
        EXPECT_EQ(log.back(), c.second) << "code " << c.first;
    }
    // The last case above was a dialog, so no message line is left open that a closing could add
    // to these logs.
    for (zk_int32 code : {0, 71, -5}) {
        NetNotices::ShowServerResultNotice(code, u"S-CODE");
        EXPECT_TRUE(frontEnd.Take().empty()) << code;
    }
}

TEST_F(NetNoticeTest, NamesAndExpulsionsGoIntoMessageLines) {
    // Only the address is used, as a non-null character; the front end does not look behind it.
    int character = 0;
    EXPECT_TRUE(NetNotices::ShowPlayerNameNotice(555, reinterpret_cast<CharacterCtrl*>(&character)));
    EXPECT_FALSE(NetNotices::ShowPlayerNameNotice(555, nullptr));
    NetNotices::ShowExpelNotice(3, u"Ash");
    NetNotices::ShowExpelNotice(4, u"Ash");
    NetNotices::ShowExpelNotice(5, u"Ash");
    // Reasons 3, 4 and 5 have the ids 1222101 to 1222103; 6 has none and opens nothing.
    NetNotices::ShowExpelNotice(6, u"Ash");
    NetNotices::ShowDialog(9);
    NetNotices::ShowMessage1219001();
    // Closes the line that ShowMessage1219001 opened. It is the tenth entry of the log, hence
    // handle 110.
    NetNotices::CloseLast();
    EXPECT_EQ(frontEnd.Take(),
              (std::vector<std::string>{"name 555 Ashen", "close 101", "name 1222101 Ash", "close 103",
                                        "name 1222102 Ash", "close 105", "name 1222103 Ash", "close 107", "dialog 9",
                                        "message 1219001", "close 110"}));
}

TEST(NetNoticeEnds, EndNoticeNumbersByType) {
    const std::pair<zk_int32, zk_int32> cases[] = {{1, 45}, {2, 56}, {3, 58}, {4, 6}, {5, 6},
                                                   {6, 6},  {0, -1}, {7, -1}, {-1, -1}};
    // Types 4 to 6 share notice 6. Types outside 1 to 6 answer -1, which callers have to tell
    // apart from a notice number.
    for (const auto& c : cases) EXPECT_EQ(NetNotices::EndNoticeNumber(c.first), c.second) << c.first;
}

}  // namespace NetMultiplayNoticesTest
