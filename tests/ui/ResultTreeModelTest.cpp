/*
 * Checks the model behind the result tree by filling it, editing it and reading it back. Trees get
 * in by three ways: a Rebuild that adds nodes one at a time, Adopt with a finished ResultTreeData,
 * or ViewModulesList on a whole view. The tests then look nodes up by QModelIndex or by node
 * number and compare texts, unit files and node counts. A Rebuild is kept in an inner block where
 * the model is read afterwards, so that it has ended before the first lookup.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QtGlobal>
#include <stdexcept>

#include "UiTestHelpers.h"
#include "analysis/CrossReferences.h"
#include "ui/common/DisplayText.h"
#include "ui/tree/ResultTree.h"

namespace pasdeps::testing {
namespace {

// Collects the warnings that the model tester reports instead of aborting.
class WarningCollector {
public:
    // Keeps the handler found here so that the destructor can put it back; until then messages go
    // to Handle alone.
    WarningCollector() { previous_ = qInstallMessageHandler(&WarningCollector::Handle); }
    ~WarningCollector() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function pointer as handler, which cannot carry an object.
    // The list therefore outlives a collector and has to be cleared before the next use.
    static inline QStringList warnings;

private:
    // Whatever is neither debug nor info output counts as a warning, so critical messages make the
    // test fail too.
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) warnings << message;
    }
    QtMessageHandler previous_;
};

TEST(ResultTreeModel, PassesTheModelTesterThroughFillsAndEdits) {
    WarningCollector::warnings.clear();
    // Declared before the view and the tester, so it is destroyed after them and still catches
    // what they report while going away.
    WarningCollector collector;
    ResultTreeView view;
    // Attached while the model is still empty, so that it follows the signals of the first fill as
    // well.
    QAbstractItemModelTester tester(&view.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // A and B use each other across clauses, A and C do so as well, and D is used without being a
    // unit of the list.
    auto modules = MakeUnits({{"A", {"B", "C"}, {"D"}}, {"B", {}, {"A"}}, {"C", {"A"}, {"A"}}});
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    ViewModulesList(modules.get(), &view);
    ResultTreeModel& model = view.Model();
    // Row 1 below the first unit is its "Implimentation" node. The next fill then replaces an
    // edited tree, and the last one shrinks a filled tree to no rows.
    model.setData(model.index(1, 0, model.index(0, 0)), QStringLiteral("edited"));
    ViewModulesList(modules.get(), &view);
    auto empty = MakeUnits({});
    ViewModulesList(empty.get(), &view);
    EXPECT_TRUE(WarningCollector::warnings.isEmpty())
        << WarningCollector::warnings.join(u'\n').toStdString();
}

TEST(ResultTreeModel, ChildrenOfANodeMustBeConsecutive) {
    ResultTreeModel model;
    ResultTreeModel::Rebuild rebuild(model);
    const auto a = rebuild.AddChild(ResultTreeModel::kRoot, "A");
    const auto b = rebuild.AddChild(ResultTreeModel::kRoot, "B");
    rebuild.AddChild(a, "a1");
    rebuild.AddChild(b, "b1");
    // Adding b1 closed the list of a's children, so a2 is refused. The refusal must leave the
    // rebuild usable: b is still the latest parent and takes b2.
    EXPECT_THROW(rebuild.AddChild(a, "a2"), std::logic_error);
    EXPECT_NO_THROW(rebuild.AddChild(b, "b2"));
}

// The name becomes part of the test's name and so may hold only letters, digits and underscores.
// The bytes are what the model stores, and shown is the text expected for them.
struct TextCase {
    std::string name;
    std::string bytes;
    QString shown;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class DisplayConversion : public ::testing::TestWithParam<TextCase> {};

TEST_P(DisplayConversion, ShowsBytesAndKeepsThemThroughAnUnchangedEdit) {
    const TextCase& c = GetParam();
    EXPECT_EQ(DisplayText(c.bytes), c.shown);
    ResultTreeModel model;
    {
        ResultTreeModel::Rebuild rebuild(model);
        rebuild.AddChild(ResultTreeModel::kRoot, c.bytes);
    }
    const QModelIndex node = model.index(0, 0);
    EXPECT_EQ(model.data(node).toString(), c.shown);
    EXPECT_EQ(model.data(node, Qt::EditRole).toString(), c.shown);
    // Writing back the shown text must not re-encode it. The bytes CC EE E4 are shown as three
    // Latin-1 characters; stored as UTF-8 these would become the six bytes C3 8C C3 AE C3 A4.
    ASSERT_TRUE(model.setData(node, c.shown));
    EXPECT_EQ(model.Text(0), c.bytes);
}

// The invalid cases test strict decoding: C0 AF is a two-byte form of the slash, ED A0 80 stands
// for the surrogate D800, and E2 82 lacks its third byte. One bad sequence turns the whole text to
// Latin-1, including the "ab" before it. The case with a NUL gives its length of 3, since a plain
// literal would end after the "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayConversion,
    ::testing::Values(
        TextCase{"Ascii", "SysUtils", QStringLiteral("SysUtils")}, TextCase{"Empty", "", QString()},
        TextCase{"Utf8Cyrillic", "\xD0\x9C\xD0\xBE\xD0\xB4", QStringLiteral("Мод")},
        // Windows-1251 bytes are no UTF-8: one character per byte.
        TextCase{"NotUtf8ShownAsLatin1", "\xCC\xEE\xE4", QString::fromLatin1("\xCC\xEE\xE4")},
        TextCase{"OverlongIsNotUtf8", "\xC0\xAF", QString::fromLatin1("\xC0\xAF")},
        TextCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", QString::fromLatin1("\xED\xA0\x80")},
        TextCase{"TruncatedIsNotUtf8", "ab\xE2\x82", QString::fromLatin1("ab\xE2\x82")},
        TextCase{"EmbeddedNul", std::string("a\0b", 3), QString::fromLatin1("a\0b", 3)}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(ResultTreeModel, AnEditIsStoredAsUtf8AndShownBack) {
    ResultTreeModel model;
    {
        ResultTreeModel::Rebuild rebuild(model);
        rebuild.AddChild(ResultTreeModel::kRoot, "old");
    }
    ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Модуль")));
    // Six Cyrillic letters of two bytes each, twelve bytes in all.
    EXPECT_EQ(model.Text(0), "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Модуль"));
    // Only the default edit role was accepted above; a write under the display role is refused.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
}

// Two units, each with a child and a grandchild.
ResultTreeData TwoUnits() {
    // Nodes go in level by level, because the children of one node must be added without those of
    // another in between: both units come before anything below them.
    ResultTreeData tree;
    const auto a = tree.AddChild(ResultTreeData::kRoot, "A");
    const auto b = tree.AddChild(ResultTreeData::kRoot, "B");
    const auto aInterface = tree.AddChild(a, "Interface");
    const auto bInterface = tree.AddChild(b, "Interface");
    tree.AddChild(aInterface, "Name");
    tree.AddChild(bInterface, "Name");
    tree.Finish();
    return tree;
}

TEST(ResultTreeModel, EachNodeAnswersWithTheFileOfItsUnit) {
    ResultTreeModel model;
    ResultTreeData tree = TwoUnits();
    std::vector<std::string> files{"/src/A.pas", "/src/sub/B.pas"};
    // Files belong to units by position, the first to A and the second to B. Adopt exchanges
    // contents with its arguments, so the vector comes back with what the model held before, here
    // nothing.
    model.Adopt(tree, files);
    EXPECT_TRUE(files.empty()) << "the files the model held come back";
    const QModelIndex b = model.index(1, 0);
    // Row 0 of B is its "Interface", and row 0 of that is "Name": two levels down, the file is
    // still that of B.
    const QModelIndex grandchild = model.index(0, 0, model.index(0, 0, b));
    ASSERT_TRUE(grandchild.isValid());
    EXPECT_EQ(model.UnitFileAt(grandchild), "/src/sub/B.pas");
    EXPECT_EQ(model.UnitFileAt(model.index(0, 0)), "/src/A.pas");
    EXPECT_EQ(model.UnitFileAt({}), "");
    EXPECT_EQ(model.UnitIndexOfFile("/src/sub/B.pas"), b);
    // A folder that is merely the start of a file's path finds no unit.
    EXPECT_FALSE(model.UnitIndexOfFile("/src/sub").isValid());
    EXPECT_FALSE(model.UnitIndexOfFile("").isValid());

    // Fewer files than units: the rest have none.
    ResultTreeData again = TwoUnits();
    std::vector<std::string> one{"/src/A.pas"};
    model.Adopt(again, one);
    EXPECT_EQ(one, (std::vector<std::string>{"/src/A.pas", "/src/sub/B.pas"}));
    EXPECT_EQ(model.UnitFileAt(model.index(1, 0)), "");

    // A tree filled without files forgets those of the tree it replaces.
    {
        ResultTreeModel::Rebuild rebuild(model);
        rebuild.AddChild(ResultTreeModel::kRoot, "A");
    }
    EXPECT_EQ(model.UnitFileAt(model.index(0, 0)), "");
    EXPECT_FALSE(model.UnitIndexOfFile("/src/A.pas").isValid());
}

}  // namespace
}  // namespace pasdeps::testing

namespace pasdeps::testing {
namespace {

// Trees of some hundred thousand nodes keep their arrays in whole system
// blocks rather than on the heap; the tree must not notice.
TEST(ResultTreeModel, ALargeTreeKeepsEveryNodeAndText) {
    std::vector<UnitRow> rows;
    for (int u = 0; u < 4000; ++u) {
        UnitRow row{"Unit" + std::to_string(u), {}, {}};
        // Names overlap between units: unit u holds Name u to Name u + 29, so the last unit ends
        // with Name4028.
        for (int n = 0; n < 30; ++n) row.interfaceUses.push_back("Name" + std::to_string(u + n));
        rows.push_back(std::move(row));
    }
    auto modules = MakeUnits(rows);
    ResultTreeView view;
    ViewModulesList(modules.get(), &view);
    ViewModulesList(modules.get(), &view);  // reuses the arrays
    ResultTreeModel& model = view.Model();
    // Each unit has 33 nodes: itself, its two clause nodes and 30 names, which makes 132,000. No
    // groups are derived here.
    ASSERT_EQ(model.NodeCount(), 4000u * 33u);
    const QModelIndex last = model.index(3999, 0);
    EXPECT_EQ(model.data(last).toString(), "Unit3999");
    const QModelIndex lastName = model.index(29, 0, model.index(0, 0, last));
    EXPECT_EQ(model.data(lastName).toString(), "Name4028");
    ASSERT_TRUE(model.setData(lastName, QStringLiteral("Renamed")));
    EXPECT_EQ(model.data(lastName).toString(), "Renamed");
    // The neighbour just before the edited node keeps its text.
    EXPECT_EQ(model.data(model.index(28, 0, model.index(0, 0, last))).toString(), "Name4027");
}

}  // namespace
}  // namespace pasdeps::testing
