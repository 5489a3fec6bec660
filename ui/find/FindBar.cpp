/*
 * Runs an incremental search over the top-level rows of the result tree. Typing fills matches_
 * with the matching rows, and the step methods move current_ through that list and select the row
 * in the tree. The names are copied once and reused by later searches until the model reports a
 * change. A model reset also marks the matches as stale, and the next step then searches again
 * instead of moving.
 */
#include "ui/find/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "ui/find/UnitNameMatcher.h"

namespace pasdeps {

FindBar::FindBar(ResultTreeView* tree, QWidget* parent)
    : QWidget(parent), tree_(tree), edit_(new QLineEdit(this)), position_(new QLabel(this)) {
    auto* label = new QLabel(QString::fromUtf8(kFindLabelText), this);
    label->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("FindEdit"));
    position_->setObjectName(QStringLiteral("FindPosition"));
    auto* layout = new QHBoxLayout(this);  // owned by the bar
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(label);
    layout->addWidget(edit_, 1);
    layout->addWidget(position_);

    // textEdited fires for the user's typing but not for setText, so code that fills in the text
    // itself has to call Search as well.
    connect(edit_, &QLineEdit::textEdited, this, &FindBar::Search);
    connect(edit_, &QLineEdit::returnPressed, this, &FindBar::FindNext);
    // A reset makes the stored row numbers meaningless, but nothing is searched here: the refilled
    // tree keeps its own selection until the user asks for a match.
    connect(&tree_->Model(), &QAbstractItemModel::modelReset, this, [this] {
        stale_ = true;
        namesCollected_ = false;
        position_->clear();
    });
    // A unit renamed in place is found by its new name.
    connect(&tree_->Model(), &QAbstractItemModel::dataChanged, this,
            [this] { namesCollected_ = false; });
    edit_->installEventFilter(this);
}

void FindBar::Open() {
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

void FindBar::Close() {
    hide();
    tree_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Escape belongs to the bar while its text has the focus, before any
    // shortcut of the window sees it.
    if (watched == edit_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the ShortcutOverride makes Qt deliver Escape as an ordinary KeyPress
            // instead of triggering a shortcut. The bar closes only on that second event, so one
            // key stroke closes it once.
            event->accept();
            if (event->type() == QEvent::KeyPress) Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::Search(const QString& text) {
    stale_ = false;
    matches_.clear();
    current_ = 0;
    const UnitNameMatcher matcher(text);
    if (matcher.Empty()) {
        position_->clear();
        return;
    }
    if (!namesCollected_) CollectNames();
    const std::string_view names(names_);
    std::size_t start = 0;
    // Each name starts where the one before it ends: "ab" and "cde" are stored as "abcde" with
    // ends 2 and 5, so row 1 is the 3 bytes from offset 2.
    for (std::size_t row = 0; row < nameEnds_.size(); ++row) {
        const std::size_t end = nameEnds_[row];
        if (matcher.Matches(names.substr(start, end - start), nameIsUtf8_[row]))
            matches_.push_back(static_cast<int>(row));
        start = end;
    }
    SelectCurrent();
}

void FindBar::CollectNames() {
    const ResultTreeModel& model = tree_->Model();
    const ResultTreeModel::NodeId units = model.ChildCount(ResultTreeModel::kRoot);
    names_.clear();
    nameEnds_.clear();
    nameIsUtf8_.clear();
    nameEnds_.reserve(units);
    nameIsUtf8_.reserve(units);
    for (ResultTreeModel::NodeId row = 0; row < units; ++row) {
        const std::string_view name = model.Text(model.Child(ResultTreeModel::kRoot, row));
        names_.append(name);
        nameEnds_.push_back(names_.size());
        nameIsUtf8_.push_back(UnitNameMatcher::IsUtf8(name));
    }
    namesCollected_ = true;
}

void FindBar::FindNext() { Step(+1); }
void FindBar::FindPrevious() { Step(-1); }

void FindBar::Step(int direction) {
    if (stale_) {
        Search(edit_->text());
        return;  // the first match of the new tree
    }
    // Holds for an empty text as well as for one without matches; the remainder below needs a
    // count above zero.
    if (matches_.empty()) return;
    const std::size_t count = matches_.size();
    // Adding count before subtracting keeps the unsigned value from wrapping: with 3 matches, a
    // step back from 0 gives (0 + 3 - 1) % 3 = 2.
    current_ = direction > 0 ? (current_ + 1) % count : (current_ + count - 1) % count;
    SelectCurrent();
}

void FindBar::SelectCurrent() {
    if (matches_.empty()) {
        position_->setText(QString::fromUtf8(kFindNothingText));
        return;
    }
    const QModelIndex unit = tree_->Model().index(matches_[current_], 0);
    tree_->setCurrentIndex(unit);
    tree_->scrollTo(unit);
    position_->setText(QString::fromUtf8(kFindPositionText).arg(current_ + 1).arg(matches_.size()));
}

}  // namespace pasdeps
