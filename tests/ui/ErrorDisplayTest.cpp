/*
 * Checks how errors and leaked objects become message boxes: first the rules for the title and the
 * closing full stop, as tables of cases, then ErrorDisplay::Run and the leak report. Boxes go to
 * callbacks that record their content or throw, so no window opens. The last test changes the
 * global ReportMemoryLeaksOnShutdown and puts it back.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <stdexcept>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "platform/Errors.h"
#include "ui/window/ErrorDisplay.h"
#include "ui/window/LeakReport.h"

namespace pasdeps::testing {
namespace {

// `name` becomes part of the test's name, so it must be unique in its suite and hold only letters,
// digits and underscores.
struct TitleCase {
    std::string name;
    std::string path;
    QString title;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class ApplicationTitleRule : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleRule, CutsAtTheFirstFullStopAndLowersTheRest) {
    EXPECT_EQ(ApplicationTitle(GetParam().path), GetParam().title);
}

// The folders go first, then everything from the first dot, then all but the first letter is
// lowered: "/opt/TOOL.V2.EXE" gives "TOOL", then "Tool". ".hidden" has nothing before its dot, so
// its title is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationTitleRule,
    ::testing::Values(TitleCase{"UpperCaseWithTwoDots", "/opt/TOOL.V2.EXE", "Tool"},
                      TitleCase{"PlainName", "/usr/bin/pasdeps", "pasdeps"},
                      TitleCase{"FirstLetterKeptAsItIs", "/x/PasDeps", "Pasdeps"},
                      TitleCase{"LeadingDotGivesNothing", "/x/.hidden", ""},
                      TitleCase{"FolderDotsDoNotCount", "/a.b/Run", "Run"},
                      TitleCase{"NonAsciiLowered", "/x/\xD0\x90\xD0\x91\xD0\x92.bin",
                                QStringLiteral("Абв")}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

struct FullStopCase {
    std::string name;
    QString message;
    QString shown;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const FullStopCase& c, std::ostream* out) { *out << c.name; }

class FullStopRule : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopRule, AppendsAFullStopAfterCharactersAboveIt) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// The last character's code decides, compared with that of the full stop (0x2E). A slash (0x2F) is
// above it and gets a stop; a hyphen (0x2D), a parenthesis and a blank are below it and get none.
// An empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullStopRule,
    ::testing::Values(
        FullStopCase{"Letter", "No such file", "No such file."},
        FullStopCase{"Digit", "Code 5", "Code 5."}, FullStopCase{"Slash", "in /tmp/", "in /tmp/."},
        FullStopCase{"FullStop", "Done.", "Done."},
        FullStopCase{"Parenthesis", "bounds (3)", "bounds (3)"},
        FullStopCase{"Exclamation", "Stop!", "Stop!"}, FullStopCase{"Hyphen", "a -", "a -"},
        FullStopCase{"Blank", "ends in ", "ends in "}, FullStopCase{"Empty", "", ""},
        FullStopCase{"Cyrillic", QStringLiteral("Ошибка"), QStringLiteral("Ошибка.")}),
    [](const ::testing::TestParamInfo<FullStopCase>& info) { return info.param.name; });

class ErrorDisplayRun : public ::testing::Test {
protected:
    std::vector<MessageBoxContent> boxes_;
    // Declared after boxes_, so the vector that the callback fills is still there for as long as
    // display_ is.
    ErrorDisplay display_{"Pasdeps", [this](QWidget*, const MessageBoxContent& content) {
                              boxes_.push_back(content);
                          }};
};

TEST_F(ErrorDisplayRun, ShowsAnErrorThatLeavesTheHandlerAndGoesOn) {
    display_.Run(nullptr, [] { throw EFOpenError("/src/x.pas", "Is a directory"); });
    display_.Run(nullptr, [] { throw std::runtime_error("plain"); });
    display_.Run(nullptr, [] {});
    // The third run throws nothing and so adds no box. The count must hold before the boxes are
    // indexed.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].title, "Pasdeps");
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_[0].text, "Cannot open file \"/src/x.pas\". Is a directory.");
    EXPECT_EQ(boxes_[1].text, "plain.");
}

TEST(ErrorDisplay, ABoxThatFailsEndsNeitherTheRunNorTheProgram) {
    const ErrorDisplay failing("Pasdeps", [](QWidget*, const MessageBoxContent&) {
        throw std::runtime_error("no box today");
    });
    ::testing::internal::CaptureStderr();
    failing.Run(nullptr, [] { throw EFOpenError("/src/x.pas", "Is a directory"); });
    // An int carries no message, so the fixed text "Unknown error" is expected.
    failing.Run(nullptr, [] { throw 7; });
    // With the box failing, each error goes to stderr on a line of its own: the handler's error,
    // not the box's, and without the full stop that a box would add.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot open file \"/src/x.pas\". Is a directory\nUnknown error\n");
}

TEST(LeakReport, NothingWhenEveryObjectIsReleased) {
    EXPECT_FALSE(LeakReportText(LiveCounts{}).has_value());
}

TEST(LeakReport, ListsTheKindsLeftWithTheirCounts) {
    // Each entry gives a kind, its object size and how many are alive. The report names the
    // 16-byte size class: 40 bytes fall in 33 to 48, 200 in 193 to 208. TSetting has none alive
    // and must not be listed.
    const LiveCounts counts{
        {"TSetting", 48, 0}, {"TModule", 40, 3}, {"TSimpleSettingsManager", 200, 1}};
    const std::optional<QString> text = LeakReportText(counts);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(
        text->startsWith("An unexpected memory leak has occurred. "
                         "The unexpected small block leaks are:\n\n"))
        << text->toStdString();
    EXPECT_TRUE(text->contains("\n33 - 48 bytes: TModule x 3")) << text->toStdString();
    EXPECT_TRUE(text->contains("\n193 - 208 bytes: TSimpleSettingsManager x 1"))
        << text->toStdString();
    EXPECT_FALSE(text->contains("TSetting x")) << text->toStdString();
}

TEST(LeakReport, ShownAtExitOnlyWhenSwitchedOnAndObjectsRemain) {
    std::vector<MessageBoxContent> boxes;
    const ShowMessageBoxFn record = [&boxes](QWidget* owner, const MessageBoxContent& content) {
        EXPECT_EQ(owner, nullptr) << "modal for the whole application";
        boxes.push_back(content);
    };
    const bool previous = ReportMemoryLeaksOnShutdown;

    ReportMemoryLeaksOnShutdown = true;
    ReportLeaksAtExit(record);
    // Holds only if no earlier test in this process left a counted object alive.
    EXPECT_TRUE(boxes.empty()) << "nothing remains";
    {
        // The one live object, so both reports must be made before this block ends.
        const TModule kept("Kept");
        ReportMemoryLeaksOnShutdown = false;
        ReportLeaksAtExit(record);
        EXPECT_TRUE(boxes.empty()) << "switched off";
        ReportMemoryLeaksOnShutdown = true;
        ReportLeaksAtExit(record);
    }
    // Restored ahead of the ASSERT below, which leaves the test at once when it fails and would
    // let the changed switch reach later tests.
    ReportMemoryLeaksOnShutdown = previous;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unexpected Memory Leak");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains("TModule x 1")) << boxes[0].text.toStdString();
}

}  // namespace
}  // namespace pasdeps::testing
