#include "ui/graph/CyclesPanel.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <utility>

#include "ui/common/DisplayText.h"

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

QTreeWidget* MakeTree(QWidget* parent, const char* first, const char* second) {
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(2);
    tree->setHeaderLabels({Tr(first), Tr(second)});
    tree->setUniformRowHeights(true);
    // The names first: the mark beside them may be cut, they may not.
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return tree;
}

QString NamesOf(const UnitGraph& graph, const std::vector<NodeId>& nodes) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(nodes.size()));
    for (const NodeId node : nodes) names.push_back(DisplayText(graph.nodes[node].name));
    return names.join(QStringLiteral(", "));
}

}  // namespace

CyclesPanel::CyclesPanel(QWidget* parent)
    : QTabWidget(parent),
      cycles_(MakeTree(this, kUnitsColumn, kKindColumn)),
      unused_(new QListWidget(this)),
      external_(MakeTree(this, kUnitsColumn, kUsersColumn)) {
    addTab(cycles_, Tr(kCyclesTab).arg(0));
    addTab(unused_, Tr(kUnusedTab).arg(0));
    addTab(external_, Tr(kExternalTab).arg(0));
    connect(cycles_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ChooseNode(item->data(0, kNodeRole)); });
    connect(external_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ChooseNode(item->data(0, kNodeRole)); });
    connect(unused_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ChooseNode(item->data(kNodeRole)); });
}

void CyclesPanel::SetFindings(std::shared_ptr<const GraphFindings> findings) {
    findings_ = std::move(findings);
    stale_ = true;
    if (isVisible()) Fill();
}

void CyclesPanel::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    if (stale_) Fill();
}

void CyclesPanel::Fill() {
    stale_ = false;
    cycles_->clear();
    unused_->clear();
    external_->clear();
    std::size_t cycleCount = 0, unusedCount = 0, externalCount = 0;
    if (findings_) {
        const UnitGraph& graph = findings_->Graph();
        const auto nodeData = [&](NodeId node) {
            return graph.IsModule(node) ? QVariant(static_cast<qulonglong>(node)) : QVariant();
        };
        const QIcon error = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);

        const std::vector<UnitCycle>& cycles = findings_->cycles;
        cycleCount = cycles.size();
        for (const UnitCycle& cycle : cycles) {
            auto* row = new QTreeWidgetItem(cycles_);  // owned by the tree
            row->setText(0, NamesOf(graph, cycle.members));
            row->setToolTip(0, row->text(0));
            if (cycle.kind == CycleKind::Interface) {
                row->setText(1, Tr(kInterfaceCycleText));
                row->setIcon(0, error);
                row->setForeground(0, Qt::red);
                row->setForeground(1, Qt::red);
            } else {
                row->setText(1, Tr(kAnyCycleText));
            }
            row->setToolTip(1, row->text(1));
            for (const NodeId step : cycle.path) {
                auto* stepRow = new QTreeWidgetItem(row);  // owned by its component's row
                stepRow->setText(0, DisplayText(graph.nodes[step].name));
                stepRow->setToolTip(0, Tr(kShortestCycleTip));
                stepRow->setData(0, kNodeRole, nodeData(step));
            }
        }

        const std::vector<NodeId>& unused = findings_->unused;
        unusedCount = unused.size();
        for (const NodeId node : unused) {
            auto* row = new QListWidgetItem(DisplayText(graph.nodes[node].name), unused_);
            row->setToolTip(DisplayText(graph.nodes[node].path));
            row->setData(kNodeRole, nodeData(node));
        }

        const std::vector<ExternalName>& externals = findings_->externals;
        externalCount = externals.size();
        for (const ExternalName& name : externals) {
            auto* row = new QTreeWidgetItem(external_);
            row->setText(0, DisplayText(graph.nodes[name.node].name));
            row->setText(1, QString::number(name.users.size()));
            for (const NodeId user : name.users) {
                auto* userRow = new QTreeWidgetItem(row);
                userRow->setText(0, DisplayText(graph.nodes[user].name));
                userRow->setData(0, kNodeRole, nodeData(user));
            }
        }
    }
    setTabText(0, Tr(kCyclesTab).arg(static_cast<qulonglong>(cycleCount)));
    setTabText(1, Tr(kUnusedTab).arg(static_cast<qulonglong>(unusedCount)));
    setTabText(2, Tr(kExternalTab).arg(static_cast<qulonglong>(externalCount)));
}

void CyclesPanel::ChooseNode(const QVariant& node) {
    if (!findings_ || !node.isValid()) return;
    const auto id = static_cast<std::size_t>(node.toULongLong());
    const UnitGraph& graph = findings_->Graph();
    if (id >= graph.nodes.size() || graph.nodes[id].path.empty()) return;
    emit UnitChosen(graph.nodes[id].path);
}

}  // namespace pasdeps
