#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

#include "ui/tree/ResultTreeView.h"

namespace pasdeps {

inline constexpr const char* kFindLabelText = "Найти:";
inline constexpr const char* kFindPositionText = "%1 из %2";
inline constexpr const char* kFindNothingText = "Не найдено";

// The find bar under the result tree: "Найти:", the text, and where the
// selected unit stands among those that match ("2 из 5"). Typing selects the
// first unit whose name contains the text (UnitNameMatcher's rule), Enter
// the next one; Escape in the bar closes it. Only the top-level nodes, the
// units, are searched. A search selects and scrolls; it neither rebuilds nor
// opens or closes any node.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(ResultTreeView* tree, QWidget* parent = nullptr);

    // Shows the bar with its text selected and the focus in it.
    void Open();
    // Hides the bar and gives the focus back to the tree.
    void Close();

    // Searches for `text` from the top and selects the first match.
    void Search(const QString& text);
    // The next or previous match, round the end; searches again first when
    // the tree has been refilled since.
    void FindNext();
    void FindPrevious();

    QLineEdit* Edit() const noexcept { return edit_; }
    QString PositionText() const { return position_->text(); }
    std::size_t MatchCount() const noexcept { return matches_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int direction);
    void SelectCurrent();

    // Copies the units' names side by side: in the tree's node array they lie
    // far apart, and a search over tens of thousands of them would wait on
    // memory for each one.
    void CollectNames();

    ResultTreeView* tree_;  // not owned; the window owns both
    QLineEdit* edit_;       // children of the bar
    QLabel* position_;
    std::vector<int> matches_;  // top-level rows, in order
    std::size_t current_ = 0;
    bool stale_ = false;  // the tree changed since the last search
    // The units' names, one after another; name i ends at nameEnds_[i].
    std::string names_;
    std::vector<std::size_t> nameEnds_;
    std::vector<bool> nameIsUtf8_;
    bool namesCollected_ = false;
};

}  // namespace pasdeps
