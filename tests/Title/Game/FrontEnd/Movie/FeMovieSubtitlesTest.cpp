// The prologue's subtitles: rows by language in order, a seek back, missing and damaged rows, and
// the frame setting kept while a movie is open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMovieSubtitles.h"

namespace FeMovieSubtitlesTest {

// Builds small subtitle tables in memory and steps a cursor through them at chosen movie times,
// while a fake talk window logs what it is told to show and close. Row packs one 12-byte line
// (start, end and text id at offsets 0, 4 and 8), and Table turns such rows into a ParamTable. The
// tests then compare the log and the cursor's current id. Row ids carry the language: starting
// language 1 puts the cursor at 1001.
ZKTest::ParamTableRow Row(zk_uint32 id, zk_float32 start, zk_float32 end, zk_int32 text) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.resize(12);
    std::memcpy(row.data.data(), &start, 4);
    std::memcpy(row.data.data() + 4, &end, 4);
    std::memcpy(row.data.data() + 8, &text, 4);
    return row;
}

// Stays open until Close is called. The seconds given to Show are only logged, in tenths cut to a
// whole number (0.5 s gives 5), so a line left open shows as a missing "close".
class RecordingTalk : public FeMovieSubtitleCursor::Talk {
public:
    bool IsIdle() const override { return !open; }
    void Show(zk_int32 textId, zk_float32 seconds) override {
        open = true;
        log.push_back("show " + std::to_string(textId) + " " + std::to_string(static_cast<int>(seconds * 10.0f)));
    }
    void Close() override {
        open = false;
        log.push_back("close");
    }
    bool open = false;
    std::vector<std::string> log;
};

struct Table {
    explicit Table(const std::vector<ZKTest::ParamTableRow>& rows) {
        ZKTest::ParamTableDescription description;
        description.rows = rows;
        file = ZKTest::WriteParamTable(description);
        table = ParamTable(file.bytes.data(), file.bytes.size());
    }
    // Declared before table, so the bytes it was made from are destroyed after it.
    ZKTest::ParamTableFile file;
    ParamTable table;
};

TEST(FeMovieSubtitleCursor, RowsOfTheLanguageShowInOrderFromStartToEnd) {
    Table t({Row(1, 0.0f, 1.0f, 1), Row(1001, 1.0f, 2.0f, 501), Row(1002, 3.0f, 4.0f, 502)});
    FeMovieSubtitleCursor cursor;
    RecordingTalk talk;
    cursor.Start(1);
    EXPECT_EQ(cursor.GetCurrentId(), 1001);
    // At 1.0 row 1001 shows for its full second ("10"). At 3.5 row 1002 is met halfway, so only
    // the 0.5 s left until 4.0 is passed ("5"). A time equal to the end closes the line and steps
    // on.
    for (zk_float32 time : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.5f, 4.0f, 5.0f}) cursor.Advance(time, t.table, talk);
    const std::vector<std::string> expected = {"show 501 10", "close", "show 502 5", "close"};
    EXPECT_EQ(talk.log, expected);
    EXPECT_EQ(cursor.GetCurrentId(), 1003);  // no row: the step stops there
}

TEST(FeMovieSubtitleCursor, SeekingBackFindsTheLastRowStartingAtOrBeforeTheNewTime) {
    Table t({Row(1001, 1.0f, 2.0f, 501), Row(1002, 3.0f, 4.0f, 502), Row(1003, 5.0f, 6.0f, 503)});
    FeMovieSubtitleCursor cursor;
    RecordingTalk talk;
    cursor.Start(1);
    for (zk_float32 time : {2.0f, 4.0f, 5.5f}) cursor.Advance(time, t.table, talk);
    ASSERT_EQ(cursor.GetCurrentId(), 1003);
    // 3.5 lies between the starts of 1002 (3.0) and 1003 (5.0), so 1002 is current again.
    cursor.Advance(3.5f, t.table, talk);
    EXPECT_EQ(cursor.GetCurrentId(), 1002);
    cursor.Advance(0.5f, t.table, talk);  // before every row: back to the first
    EXPECT_EQ(cursor.GetCurrentId(), 1001);
    cursor.Stop(&talk);
    EXPECT_FALSE(cursor.IsActive());
    EXPECT_EQ(cursor.GetCurrentId(), 0);
}

TEST(FeMovieSubtitleCursor, ShortRowsAndBrokenTablesGiveNoRow) {
    ZKTest::ParamTableRow shortRow = Row(1001, 0.0f, 1.0f, 5);
    // Six bytes hold the start and only half of the end, so the id is found but the row cannot be
    // read.
    shortRow.data.resize(6);
    Table t({shortRow});
    FeMovieTextRow row;
    EXPECT_FALSE(ReadFeMovieTextRow(t.table, 1001, row));
    const zk_uint8 junk[16] = {1, 2, 3};
    EXPECT_FALSE(ReadFeMovieTextRow(ParamTable(junk, sizeof(junk)), 1001, row));
    EXPECT_FALSE(ReadFeMovieTextRow(ParamTable(), 1001, row));
}

TEST(FeMovieFrameSetting, OneWhileOpenAndTheSavedValueCappedAtFourAfter) {
    EXPECT_EQ(FeMovieFrameSetting::WhileOpen(3), 1u);
    // A setting of 0 stays 0 and is not raised to 1.
    EXPECT_EQ(FeMovieFrameSetting::WhileOpen(0), 0u);
    EXPECT_EQ(FeMovieFrameSetting::AfterClose(3), 3u);
    EXPECT_EQ(FeMovieFrameSetting::AfterClose(6), 4u);
}

}  // namespace FeMovieSubtitlesTest
