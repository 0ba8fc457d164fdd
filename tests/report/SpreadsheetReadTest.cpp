// The report files as the organisation reads them: LibreOffice Calc imports
// both with the windows-1251 semicolon filter, and a few cells are checked.
#include "support/ReportFixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Comma-separated UTF-8 as Calc exports it (quoted fields may hold commas and doubled quotes).
Rows ParseCsv(const std::string& text) {
    // One row is open from the start, so rows.back() is valid for the very first field.
    Rows rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra ++i keeps its second
            // half from closing the field: "a ""b""" in quotes reads as a "b".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Text that lacks a final newline still gets its last field here. "a,b" and "a,b\n" both give
    // the row a, b, but the second also leaves an empty row at the end.
    if (!field.empty() || !rows.back().empty()) {
        rows.back().push_back(field);
    }
    return rows;
}

// A position outside the parsed rows gives a marker text, so a short or empty CSV shows up as a
// failed comparison and not as a read out of bounds.
std::string Cell(const Rows& rows, size_t row, size_t column) {
    if (row >= rows.size() || column >= rows[row].size()) {
        return "<missing>";
    }
    return rows[row][column];
}

bool HaveSoffice() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

} // namespace

using SpreadsheetReadTest = ReportFixture;

TEST_F(SpreadsheetReadTest, CalcReadsCyrillicTitlesAndTheGroupTotal) {
    if (!HaveSoffice()) {
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs libreoffice-calc-nogui)";
    }
    // This is a Monday, so the previous week runs from 8 to 14 March and holds the five days
    // stored below, each from 9:00 to 17:00.
    m_clock.Set(At(2010, 3, 15, 9, 0));
    for (int day = 8; day <= 12; ++day) {
        // The title contains the report's own separator and quotes, so it comes back as one cell
        // only if the writer quotes the field and doubles the quotes in it.
        StoreDay(Day({Entry("Разработка; \"ядро\"", kTaskWork, At(2010, 3, day, 9, 0), "комментарий")},
                     At(2010, 3, day, 17, 0)));
    }
    const std::string folder = m_dir.File("reports");
    std::filesystem::create_directory(folder);
    const std::string name = "Иванов И.И.";
    const ReportPeriod period = GetReportPeriod(kWeekPrevious, 0);
    const std::string fileName = GetReportFileName(name, period.start, period.end);
    WorkLog today;
    const ReportMaterial material = GatherReportMaterial(period, name, "План А\r\nПлан Б", today, true);
    ASSERT_EQ(WriteReportFile(GetReportPath(folder, fileName), EncodeReportText(material.mainText)),
              ReportWriteStatus::kWritten);
    ASSERT_EQ(WriteReportFile(GetSummaryReportPath(folder, fileName),
                              EncodeReportText(GetSummaryFileText("Рабочие: 40 ч 0 мин", material.groups))),
              ReportWriteStatus::kWritten);

    const std::string out = m_dir.File("out");
    // The cd lets the shell expand *.txt to both reports for one run, and the profile in the
    // test's folder keeps the user's own settings out. In the filters 59 is the semicolon, 44 the
    // comma and 34 in second place the quote; the third number is the character set.
    const std::string command = "cd '" + folder + "' && soffice -env:UserInstallation=file://" +
                                m_dir.File("profile") +
                                " --headless --infilter='Text - txt - csv (StarCalc):59,34,34,1'"
                                " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
                                out + "' *.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string base = fileName.substr(0, fileName.size() - 4) + ".csv";

    const Rows main = ParseCsv(ReadFileBytes(out + "/" + base));
    EXPECT_EQ(Cell(main, 0, 0), "Иванов И.И.");
    EXPECT_EQ(Cell(main, 0, 1), "2010.03.08");
    EXPECT_EQ(Cell(main, 0, 2), "Разработка; \"ядро\"");
    EXPECT_EQ(Cell(main, 0, 6), "комментарий");
    // A stored day takes two rows, so row 2 is Tuesday. The five days fill rows 0 to 9, which
    // leaves 10 to 13 for the empty weekend.
    EXPECT_EQ(Cell(main, 2, 2), "Разработка; \"ядро\"");
    // Five days of one row and an empty line, two empty days, then the plans.
    EXPECT_EQ(Cell(main, 14, 0), "Иванов И.И.");
    EXPECT_EQ(Cell(main, 14, 2), "План А");
    EXPECT_EQ(Cell(main, 15, 2), "План Б");

    const Rows summary = ParseCsv(ReadFileBytes(out + "/_" + base));
    EXPECT_EQ(Cell(summary, 0, 3), "Рабочие: 40 ч 0 мин");
    EXPECT_EQ(Cell(summary, 1, 0), "Разработка; \"ядро\"");
    // Calc takes "40 : 00" for a duration of forty hours.
    const std::string total = Cell(summary, 1, 2);
    EXPECT_TRUE(total == "40 : 00" || total.starts_with("40:00")) << total;
    EXPECT_EQ(Cell(summary, 2, 1), "08.03.2010");
    EXPECT_EQ(Cell(summary, 2, 3), "комментарий");
}
