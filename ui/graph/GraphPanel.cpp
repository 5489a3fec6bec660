#include "ui/graph/GraphPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

QString ChooseImageFile(QWidget* parent) {
    QString filter;
    QString name =
        QFileDialog::getSaveFileName(parent, Tr(kSaveAsText), QString(), Tr(kSaveFilters), &filter);
    // A name typed without a suffix takes the one of the chosen kind.
    if (!name.isEmpty() && !name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        name += filter.contains(QStringLiteral("svg")) ? QStringLiteral(".svg")
                                                       : QStringLiteral(".png");
    return name;
}

void ShowSaveError(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, Tr(kGraphPanelTitle), message);
}

}  // namespace

GraphPanel::GraphPanel(QWidget* parent)
    : QWidget(parent),
      depth_(new QComboBox(this)),
      neighbourEdges_(new QCheckBox(Tr(kNeighbourEdgesText), this)),
      fitButton_(new QPushButton(Tr(kFitText), this)),
      saveButton_(new QPushButton(Tr(kSaveAsText), this)),
      back_(new QAction(Tr(kBackText), this)),
      view_(new GraphView(this)),
      status_(new QLabel(this)),
      chooseFile_(ChooseImageFile),
      reportError_(ShowSaveError) {
    auto* depthLabel = new QLabel(Tr(kDepthLabel), this);
    depth_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    depthLabel->setBuddy(depth_);
    saveButton_->setEnabled(false);
    fitButton_->setEnabled(false);
    back_->setEnabled(false);
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    // Wherever the focus is in the window, as the menu that shows it says.
    back_->setShortcutContext(Qt::WindowShortcut);
    addAction(back_);
    auto* backButton = new QToolButton(this);
    backButton->setDefaultAction(back_);
    status_->setWordWrap(true);
    status_->setText(Tr(kChooseUnitText));

    // Two rows, so that the panel's default width holds every control.
    auto* bar = new QHBoxLayout;
    bar->addWidget(backButton);
    bar->addWidget(depthLabel);
    bar->addWidget(depth_);
    bar->addStretch(1);
    bar->addWidget(fitButton_);
    bar->addWidget(saveButton_);
    auto* options = new QHBoxLayout;
    options->addWidget(neighbourEdges_);
    options->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(bar);
    column->addLayout(options);
    column->addWidget(view_, 1);
    column->addWidget(status_);

    connect(depth_, &QComboBox::currentIndexChanged, this, [this] {
        stale_ = true;
        Refresh();
    });
    connect(neighbourEdges_, &QCheckBox::toggled, this, [this] {
        stale_ = true;
        Refresh();
    });
    connect(saveButton_, &QPushButton::clicked, this, &GraphPanel::SaveAs);
    connect(fitButton_, &QPushButton::clicked, this, &GraphPanel::Fit);
    connect(back_, &QAction::triggered, this, &GraphPanel::Back);
    connect(view_, &GraphView::NodeClicked, this, [this](std::size_t index) {
        if (index >= picture_.nodes.size() || !findings_) return;
        const NodeId chosen = picture_.nodes[index].node;
        Recentre(chosen, true);
        // The tree follows; its choice of the same unit then changes nothing.
        const GraphNode& node = findings_->Graph().nodes.at(chosen);
        if (!node.path.empty()) emit UnitChosen(node.path);
    });
}

GraphPanel::~GraphPanel() = default;

void GraphPanel::SetFindings(std::shared_ptr<const GraphFindings> findings) {
    findings_ = std::move(findings);
    history_.clear();
    ShowUnit({});
}

void GraphPanel::ShowUnit(const std::string& path) {
    std::optional<NodeId> centre;
    if (findings_) {
        const auto found = findings_->moduleByPath.find(path);
        if (found != findings_->moduleByPath.end()) centre = found->second;
    }
    if (centre == centre_ && centre) return;  // the same unit again: nothing to redo
    Recentre(centre, true);
    if (!centre_) SetStatus(Tr(path.empty() || !findings_ ? kChooseUnitText : kNotInGraphText));
}

void GraphPanel::Recentre(std::optional<NodeId> centre, bool remember) {
    if (centre == centre_ && centre) return;
    if (remember && centre_ && centre) history_.push_back(*centre_);
    back_->setEnabled(!history_.empty());
    centre_ = centre;
    ++generation_;  // whatever is being laid out now is no longer wanted
    picture_ = {};
    view_->Clear();
    saveButton_->setEnabled(false);
    fitButton_->setEnabled(false);
    if (!centre_) {
        stale_ = false;
        SetStatus(Tr(kChooseUnitText));
        return;
    }
    stale_ = true;
    Refresh();
}

void GraphPanel::Back() {
    if (history_.empty() || !findings_) return;
    const NodeId previous = history_.back();
    history_.pop_back();
    Recentre(previous, false);
    const GraphNode& node = findings_->Graph().nodes.at(previous);
    if (!node.path.empty()) emit UnitChosen(node.path);
}

void GraphPanel::Fit() { view_->FitAll(); }

void GraphPanel::SetNeighbourEdges(bool shown) { neighbourEdges_->setChecked(shown); }

void GraphPanel::SetDepth(int depth) { depth_->setCurrentIndex(std::clamp(depth, 1, 3) - 1); }

int GraphPanel::Depth() const { return depth_->currentIndex() + 1; }

QString GraphPanel::StatusText() const { return status_->text(); }

void GraphPanel::SetStatus(const QString& text) { status_->setText(text); }

void GraphPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void GraphPanel::Refresh() {
    if (!stale_ || !centre_ || !findings_ || !isVisible()) return;
    stale_ = false;
    RequestLayout();
}

void GraphPanel::RequestLayout() {
    ButterflyRequest butterfly;
    butterfly.centre = *centre_;
    butterfly.depth = Depth();
    butterfly.neighbourEdges = neighbourEdges_->isChecked();
    // The worker measures the names in a font of its own made from this
    // description: a copy of the view's font would share its unguarded cache.
    const QString font = view_->font().toString();
    SetStatus(Tr(kLayingOutText));
    // The thread and Graphviz's plugins are loaded at the first picture, so
    // a window whose graph panel stays hidden never pays for them.
    if (!worker_) {
        worker_ = std::make_unique<GraphLayoutWorker>([this](LaidOutPicture answer) {
            // On the worker thread: hand the answer to the window's thread. The
            // panel outlives this call, since its destructor ends the worker first.
            QMetaObject::invokeMethod(
                this, [this, answer = std::move(answer)]() mutable { Receive(std::move(answer)); },
                Qt::QueuedConnection);
        });
    }
    // The findings go along shared, so that a new analysis meanwhile leaves
    // the worker's graph alone.
    worker_->Request(++generation_, [findings = findings_, butterfly, font] {
        PreparedPicture prepared;
        prepared.picture = PictureOf(findings->Graph(), ButterflyOf(findings->Graph(), butterfly),
                                     findings->edgesInCycles);
        // Made from a family, a font starts with a private part of its own;
        // a default one would share the application font's.
        QFont measured{QString()};
        measured.fromString(font);
        prepared.request.nodeSizes = GraphView::BoxSizes(prepared.picture, measured);
        prepared.request.edges.reserve(prepared.picture.edges.size());
        for (const PictureEdge& edge : prepared.picture.edges)
            prepared.request.edges.push_back({edge.from, edge.to});
        prepared.request.columns.reserve(prepared.picture.nodes.size());
        for (const PictureNode& node : prepared.picture.nodes)
            prepared.request.columns.push_back(node.column);
        return prepared;
    });
}

void GraphPanel::Receive(LaidOutPicture answer) {
    // Answers come in the order asked for; only the latest request's counts.
    if (answer.layout.generation != generation_) return;
    const GraphLayout& layout = answer.layout;
    if (!layout.error.empty()) {
        picture_ = {};
        view_->Clear();
        saveButton_->setEnabled(false);
        fitButton_->setEnabled(false);
        SetStatus(Tr(kLayoutFailedText).arg(QString::fromLocal8Bit(layout.error).trimmed()));
        emit LayoutShown();
        return;
    }
    picture_ = std::move(answer.picture);
    view_->Show(picture_, layout);
    saveButton_->setEnabled(true);
    fitButton_->setEnabled(true);
    QString status = Tr(kShownText)
                         .arg(static_cast<qulonglong>(picture_.nodes.size()))
                         .arg(static_cast<qulonglong>(picture_.edges.size()));
    if (picture_.omittedNodes > 0)
        status += Tr(kOmittedNodesText).arg(static_cast<qulonglong>(picture_.omittedNodes));
    if (picture_.omittedEdges > 0)
        status += Tr(kOmittedEdgesText).arg(static_cast<qulonglong>(picture_.omittedEdges));
    SetStatus(status);
    emit LayoutShown();
}

void GraphPanel::SaveAs() {
    if (view_->IsEmpty()) return;
    const QString fileName = chooseFile_(this);
    if (fileName.isEmpty()) return;
    if (!view_->SaveImage(fileName)) reportError_(this, Tr(kSaveFailedText).arg(fileName));
}

}  // namespace pasdeps
