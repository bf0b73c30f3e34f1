/*
 * Shows a long list in a scroll area while placing only the rows near the visible part. Reloads,
 * moves, resizes and row height changes all lead to placeRows, which takes a row range from
 * rowsInView, asks the delegate for the views it lacks, hides those that left and shows the new
 * ones. placed_ and first_ together map row numbers to views, and stale_ makes the next pass
 * distrust that map. Keyboard moves go through focusRow, which scrolls to and places a row before
 * focusing it.
 */
#include "ProductTable.h"

#include "Accessibility.h"
#include "RowView.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace rq {
namespace {

// Takes a row out of the table without deleting it: rows belong to the data source.
void release(RowView* row)
{
    row->hide();
    row->setParent(nullptr);
}

}  // namespace

// Holds rows not placed yet. It is never shown, so it needs no style: polishing it would polish
// every row it holds.
class Shelf : public QWidget {
public:
    explicit Shelf(const ProductTable* table) : table_(const_cast<ProductTable*>(table)) {}
    ProductTable* table() const { return table_; }

protected:
    bool event(QEvent* event) override { return event->type() == QEvent::PolishRequest || QWidget::event(event); }

private:
    QPointer<ProductTable> table_;
};

namespace {

bool holdsFocus(const QWidget* row)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == row || row->isAncestorOf(focus));
}

bool takesTabFocus(const QWidget* w)
{
    // Visibility is tested relative to the window, so a widget inside a hidden container is passed
    // over. One with a focus proxy is skipped because it would hand the focus elsewhere.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(w->window()) &&
           !w->focusProxy();
}

}  // namespace

ProductTable::ProductTable(QWidget* parent) : QWidget(parent)
{
    // A stop in the Tab chain that hands the focus on to the first or the last row.
    setFocusPolicy(Qt::TabFocus);
    installToolkitAccessibility();
}

ProductTable::~ProductTable()
{
    // Rows placed or waiting on a shelf are the data source's.
    std::vector<QWidget*> holders{this};
    for (const auto& shelf : shelves_)
        holders.push_back(shelf.get());
    // This must run before the shelves and the QWidget base are destroyed, since each deletes the
    // children it still has. Rows that scrolled out are hidden but remain children of the table,
    // so they are found here too.
    for (QWidget* holder : holders)
        for (RowView* row : holder->findChildren<RowView*>(QString(), Qt::FindDirectChildrenOnly))
            release(row);
}

QWidget* ProductTable::rowShelf() const
{
    // Only the newest shelf is offered. Once it has 256 children another is added, and earlier
    // shelves are not refilled.
    if (shelves_.empty() || shelves_.back()->children().size() >= kRowsPerShelf)
        shelves_.push_back(std::make_unique<Shelf>(this));
    return shelves_.back().get();
}

void ProductTable::setRowHeight(int height)
{
    // At least 1, because rowsInView and rowsPerPage divide by it.
    rowHeight_ = std::max(1, height);
    stale_ = true;
    placeRows();
}

void ProductTable::setBackgroundColor(const QColor& colour)
{
    background_ = colour;
    update();
}

void ProductTable::setKeyboardNeighbours(QWidget* before, QWidget* after)
{
    before_ = before;
    after_ = after;
    if (before_)
        QWidget::setTabOrder(before_, this);
    if (after_)
        QWidget::setTabOrder(this, after_);
}

RowView* ProductTable::rowView(qint64 row) const
{
    const qint64 i = row - first_;
    return i >= 0 && i < placed_.size() ? placed_[i].data() : nullptr;
}

RowView* ProductTable::rowAt(qint64 row) const
{
    if (row < 0 || row >= count_)
        return nullptr;
    if (RowView* placed = rowView(row))
        return placed;
    return delegate_ ? delegate_->rowViewForRow(const_cast<ProductTable*>(this), row) : nullptr;
}

qint64 ProductTable::rowOf(const RowView* view) const
{
    if (!view)
        return -1;
    for (qint64 i = 0; i < placed_.size(); ++i)
        if (placed_[i] == view)
            return first_ + i;
    // A view that is not placed has no index here, so the delegate is asked, but only for views
    // parented to this table or one of its shelves. A row at or beyond the count from the last
    // reload gives -1.
    if (!delegate_ || tableOf(view) != this)
        return -1;
    const qint64 row = delegate_->rowForView(const_cast<ProductTable*>(this), view);
    return row < count_ ? row : -1;
}

ProductTable* ProductTable::tableOf(const RowView* view)
{
    QWidget* holder = view ? view->parentWidget() : nullptr;
    if (auto* table = qobject_cast<ProductTable*>(holder))
        return table;
    // Shelf has no Q_OBJECT, so qobject_cast cannot recognise it.
    if (auto* shelf = dynamic_cast<Shelf*>(holder))
        return shelf->table();
    return nullptr;
}

void ProductTable::reloadData()
{
    count_ = dataSource_ ? std::max<qint64>(0, dataSource_->numberOfRowsInTableView(this)) : 0;
    stale_ = true;
    updateGeometry();
    // The table only grows here; shrinking is left to the layout that updateGeometry wakes. A
    // resize may already place the rows through resizeEvent, in which case the placeRows call
    // below finds nothing to do.
    resize(width(), std::max(height(), minimumSizeHint().height()));
    placeRows();
    update();
}

std::pair<qint64, qint64> ProductTable::rowsInView() const
{
    // Nothing taller than the window can be in view, whatever the viewport's size before its layout.
    const QWidget* viewport = parentWidget();
    const qint64 span = std::max(window()->height(), viewport ? viewport->height() : height());
    // Right after rows are taken out the scroll area has yet to pull the table back: its last rows
    // are what it will show.
    const qint64 lastTop = std::max<qint64>(0, count_ * rowHeight_ - (viewport ? viewport->height() : 0));
    const qint64 top = viewport ? std::clamp<qint64>(-y(), 0, lastTop) : 0;
    // The range excludes its end. With 1000 rows of 28, a window 600 high, a viewport 280 high and
    // the table at y -1000, from is 35 - 4 = 31 and to is 57 + 1 + 4 = 62, so rows 31 to 61 are
    // placed.
    const qint64 from = std::max<qint64>(0, top / rowHeight_ - kRowsBeyond);
    const qint64 to = std::min(count_, (top + span) / rowHeight_ + 1 + kRowsBeyond);
    return {from, std::max(from, to)};
}

void ProductTable::placeRows()
{
    const auto [from, to] = rowsInView();
    // Scrolling calls this on every move, and most small moves leave the range as it was.
    if (!stale_ && from == first_ && to - from == placed_.size())
        return;

    // After a reload no old position counts, so the delegate is asked for every row in the range
    // and each view is set up again, even one that comes back unchanged.
    const auto wasPlacedAt = [&](qint64 row) -> RowView* { return stale_ ? nullptr : rowView(row); };
    QVector<QPointer<RowView>> rows;
    rows.reserve(to - from);
    for (qint64 r = from; r < to; ++r) {
        RowView* view = wasPlacedAt(r);
        if (!view && delegate_)
            view = delegate_->rowViewForRow(this, r);
        rows.push_back(view);
    }

    // The delegate may return a view already placed, possibly for a different row, and such a view
    // must not be hidden below.
    QSet<const RowView*> staying;
    staying.reserve(rows.size());
    for (const QPointer<RowView>& row : std::as_const(rows))
        staying.insert(row.data());
    QVector<std::pair<QPointer<RowView>, qint64>> leaving;
    leaving.reserve(placed_.size() + 1);
    for (qint64 i = 0; i < placed_.size(); ++i)
        leaving.push_back({placed_[i], first_ + i});
    // The row kept earlier for its focus is judged again with the others: it is placed, kept once
    // more, or hidden if the focus has left it.
    leaving.push_back({keptForFocus_, keptRow_});
    keptForFocus_ = nullptr;
    for (const auto& [old, row] : std::as_const(leaving)) {
        if (!old || staying.contains(old.data()) || old->parentWidget() != this)
            continue;
        if (holdsFocus(old)) {
            if (!stale_) {
                keptForFocus_ = old;  // hiding it would send the focus on, and scroll back to it
                keptRow_ = row;
                continue;
            }
            QApplication::focusWidget()->clearFocus();  // its row is not known after a reload
        }
        old->hide();
    }

    for (qint64 r = from; r < to; ++r) {
        RowView* view = rows[r - from];
        // A row that stays where it was gets neither prepareToShow nor didAddRowView again.
        if (!view || view == wasPlacedAt(r))
            continue;
        if (view->parentWidget() != this)
            view->setParent(this);
        // The row prepares its contents and gets its geometry before it is shown. The delegate is
        // told last, while placed_ and first_ still describe the previous range, so rowView called
        // from didAddRowView answers from that one.
        view->prepareToShow();
        view->setGeometry(0, static_cast<int>(r * rowHeight_), width(), rowHeight_);
        view->show();
        if (delegate_)
            delegate_->didAddRowView(this, view, r);
    }
    placed_ = std::move(rows);
    first_ = from;
    stale_ = false;
    // Every row is an item of the list to a reader, placed or not: one that is placed is shown,
    // which Qt tells by itself.
}

void ProductTable::layOutPlacedRows()
{
    for (qint64 i = 0; i < placed_.size(); ++i) {
        if (placed_[i])
            placed_[i]->setGeometry(0, static_cast<int>((first_ + i) * rowHeight_), width(), rowHeight_);
    }
}

void ProductTable::scrollRowToVisible(qint64 row)
{
    if (row < 0 || row >= count_)
        return;
    QWidget* viewport = parentWidget();
    if (auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr) {
        // Aims at the row's middle with a margin reaching both edges. For row 10 at height 28 that
        // is y 294 with margin 14, covering 280 to 308; at an odd height the margin takes the
        // larger half.
        const int half = rowHeight_ / 2;
        area->ensureVisible(0, static_cast<int>(row * rowHeight_) + half, 0, rowHeight_ - half);
    }
    placeRows();  // a hidden table hears of no move
}

qint64 ProductTable::rowHolding(const QWidget* widget) const
{
    // This row is not in placed_, yet Tab and the arrow keys must continue from it after it is
    // scrolled out of view.
    if (widget && keptForFocus_ && keptForFocus_->isAncestorOf(widget))
        return keptRow_;
    for (qint64 i = 0; widget && i < placed_.size(); ++i) {
        const RowView* row = placed_[i];
        if (row && (row == widget || row->isAncestorOf(widget)))
            return first_ + i;
    }
    return -1;
}

void ProductTable::focusRow(qint64 row, Qt::FocusReason reason)
{
    // Scrolling comes first because rowView finds only placed rows. If the row names no keyboard
    // target, the focus stays where it was.
    scrollRowToVisible(row);
    if (RowView* view = rowView(row)) {
        if (QWidget* target = view->keyboardTarget())
            target->setFocus(reason);
    }
}

bool ProductTable::focusOutside(bool next)
{
    // The focus chain is a ring, so coming back to the table means nothing else can take the
    // focus. The table's own descendants are skipped, or Tab would lead back into the rows.
    for (QWidget* w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool ProductTable::focusNextPrevChild(bool next)
{
    // QWidget passes Tab up from child to parent, so a press inside a row arrives here. With 5
    // rows, Tab from row 4 gives 5 and Shift+Tab from row 0 gives -1, and both leave the table.
    const qint64 row = rowHolding(QApplication::focusWidget());
    if (row < 0)
        return QWidget::focusNextPrevChild(next);
    const qint64 target = next ? row + 1 : row - 1;
    if (target < 0 || target >= count_)
        return focusOutside(next);
    focusRow(target, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ProductTable::focusInEvent(QFocusEvent* event)
{
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    if (count_ == 0) {
        // An empty table passes the focus on in the direction it came, so it does not trap Tab.
        focusOutside(!backwards);
        return;
    }
    focusRow(backwards ? count_ - 1 : 0, event->reason());
    // Qt tells a reader of the table's own focus after this handler, so after the row's: tell it
    // again that the row has the focus, or the reader takes the list for the focused item.
    if (QAccessible::isActive()) {
        QTimer::singleShot(0, this, [this] {
            // The focus may have moved before the timer fires, so it is looked up again.
            QWidget* focus = QApplication::focusWidget();
            if (focus && isAncestorOf(focus)) {
                QAccessibleEvent focused(focus, QAccessible::Focus);
                QAccessible::updateAccessibility(&focused);
            }
        });
    }
}

int ProductTable::rowsPerPage() const
{
    const QWidget* viewport = parentWidget();
    // One row less than fits, so a page keeps a row of context: 280 / 28 - 1 = 9. The minimum of 1
    // keeps the page keys moving in a very low viewport.
    return std::max(1, (viewport ? viewport->height() : height()) / rowHeight_ - 1);
}

void ProductTable::keyPressEvent(QKeyEvent* event)
{
    const qint64 row = rowHolding(QApplication::focusWidget());
    if (row < 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    qint64 target = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        target = row - 1;
        break;
    case Qt::Key_Down:
        target = row + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count_ - 1;
        break;
    case Qt::Key_PageUp:
        target = row - rowsPerPage();
        break;
    case Qt::Key_PageDown:
        target = row + rowsPerPage();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Moves past an end stop at it: with 100 rows and a page of 9, Page Down from row 95 aims at
    // 104 and lands on 99.
    focusRow(std::clamp<qint64>(target, 0, count_ - 1), Qt::OtherFocusReason);
}

bool ProductTable::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        if (watched_)
            watched_->removeEventFilter(this);
        // By the time ParentChange arrives the new parent is set, so the filter moves from the old
        // viewport to the new one.
        watched_ = parentWidget();
        if (watched_)
            watched_->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool ProductTable::eventFilter(QObject* watched, QEvent* event)
{
    // A viewport can grow and reveal rows without the table itself moving or resizing.
    if (watched == watched_ && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

QSize ProductTable::sizeHint() const { return minimumSizeHint(); }

QSize ProductTable::minimumSizeHint() const
{
    return {0, static_cast<int>(std::min<qint64>(count_ * rowHeight_, QWIDGETSIZE_MAX))};
}

void ProductTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

void ProductTable::resizeEvent(QResizeEvent*)
{
    // placeRows leaves rows that stay in range untouched, so a new width reaches them only through
    // this call.
    layOutPlacedRows();
    placeRows();
}

// A scroll area scrolls by moving its widget, so this is where scrolling brings in new rows.
void ProductTable::moveEvent(QMoveEvent*) { placeRows(); }

}  // namespace rq
