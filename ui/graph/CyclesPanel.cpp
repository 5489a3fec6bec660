/*
 * Presents the findings about a unit graph in three tabs, each a view on a model of its own:
 * cycles, unused units and externals. SetFindings hands one shared set of findings to all three
 * models and writes the sizes of the lists into the tab titles. Double clicks in any of the views
 * end in one slot, which turns the row's node number into a path and emits it. The panel keeps the
 * findings itself because that slot looks the number up in their graph.
 */
#include "ui/graph/CyclesPanel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

// The widest count a title is made room for.
constexpr qulonglong kWidestCount = 999'999;
// Room for the names beside the cycles' mark, in average characters.
constexpr int kNameColumnChars = 16;

// Both tree tabs are built here, so their models need at least two columns: the header is set up
// for sections 0 and 1, which exist only after setModel.
QTreeView* MakeTree(QWidget* parent, QAbstractItemModel* model) {
    auto* tree = new QTreeView(parent);
    tree->setModel(model);
    tree->setUniformRowHeights(true);
    // The names take what the mark leaves; the mark's column is measured on
    // the rows in view only.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return tree;
}

}  // namespace

CyclesPanel::CyclesPanel(QWidget* parent)
    : QTabWidget(parent),
      cyclesModel_(new CyclesModel(this)),
      unusedModel_(new UnusedModel(this)),
      externalModel_(new ExternalsModel(this)),
      cycles_(MakeTree(this, cyclesModel_)),
      unused_(new QListView(this)),
      external_(MakeTree(this, externalModel_)) {
    unused_->setModel(unusedModel_);
    unused_->setUniformItemSizes(true);
    // SetFindings addresses the tabs by number, so the order of these calls must match the numbers
    // 0, 1 and 2 there.
    addTab(cycles_, Tr(kCyclesTab).arg(0));
    addTab(unused_, Tr(kUnusedTab).arg(0));
    addTab(external_, Tr(kExternalTab).arg(0));
    connect(cycles_, &QTreeView::doubleClicked, this, &CyclesPanel::ChooseNode);
    connect(external_, &QTreeView::doubleClicked, this, &CyclesPanel::ChooseNode);
    connect(unused_, &QListView::doubleClicked, this, &CyclesPanel::ChooseNode);
}

void CyclesPanel::SetFindings(std::shared_ptr<const GraphFindings> findings) {
    findings_ = std::move(findings);
    cyclesModel_->SetFindings(findings_);
    unusedModel_->SetFindings(findings_);
    externalModel_->SetFindings(findings_);
    // Takes a pointer to one of the lists in the findings and returns its size, or 0 without
    // findings. get() is needed because std::shared_ptr has no ->* operator.
    const auto count = [this](auto member) {
        return findings_ ? static_cast<qulonglong>((findings_.get()->*member).size()) : 0;
    };
    setTabText(0, Tr(kCyclesTab).arg(count(&GraphFindings::cycles)));
    setTabText(1, Tr(kUnusedTab).arg(count(&GraphFindings::unused)));
    setTabText(2, Tr(kExternalTab).arg(count(&GraphFindings::externals)));
}

// Asks for enough width to show all three titles with six-digit counts, so the titles need not be
// cut short when real counts replace the zeros. The height is left to the base class.
QSize CyclesPanel::sizeHint() const {
    const QSize base = QTabWidget::sizeHint();
    // The tab bar's own hint with the widest titles, by measuring each title
    // as the style pads it.
    const QFontMetrics metrics(tabBar()->font());
    int titles = 0;
    for (const char* title : {kCyclesTab, kUnusedTab, kExternalTab}) {
        const QString text = Tr(title).arg(kWidestCount);
        QStyleOptionTab option;
        // Takes over the tab bar's state, font metrics and palette, which a style may consult when
        // it adds its padding.
        option.initFrom(tabBar());
        option.text = text;
        const QSize content(metrics.horizontalAdvance(text), metrics.height());
        titles +=
            style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, tabBar()).width();
    }
    const QFontMetrics rows(cycles_->font());
    // The width a row of the cycles tab needs: the mark's text, two small icons and 16 average
    // characters for the name.
    const int mark = rows.horizontalAdvance(Tr(kInterfaceCycleText)) +
                     style()->pixelMetric(QStyle::PM_SmallIconSize) * 2 +
                     rows.averageCharWidth() * kNameColumnChars;
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    // Titles and rows share the same width, so the larger need decides, and the base hint is never
    // undercut.
    return {std::max({base.width(), titles + frame, mark + frame}), base.height()};
}

void CyclesPanel::ChooseNode(const QModelIndex& index) {
    // The node number is read from column 0 whichever column was clicked. A row that gives no
    // value there stands for no node and is ignored.
    const QVariant node = index.siblingAtColumn(0).data(kNodeRole);
    if (!findings_ || !node.isValid()) return;
    const auto id = static_cast<std::size_t>(node.toULongLong());
    const UnitGraph& graph = findings_->Graph();
    // The number must lie inside the graph, and a node without a path has no file to report, so
    // neither case emits the signal.
    if (id >= graph.nodes.size() || graph.nodes[id].path.empty()) return;
    emit UnitChosen(graph.nodes[id].path);
}

}  // namespace pasdeps
