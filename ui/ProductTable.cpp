/*
 * Stacks row widgets supplied by a delegate and keeps their places, parents and Tab order in step
 * with the data source. reloadData drives this: it collects the new rows, lets go of those no
 * longer used, places the rest and then checks the keyboard order. The rows are held by QPointer
 * because others own them, so an entry can turn null between reloads.
 */
#include "ProductTable.h"

#include "RowView.h"

#include <QPainter>
#include <QHash>
#include <QSet>

namespace rq {
namespace {

// Takes a row out of the table without deleting it: rows belong to the data source.
void release(RowView* row)
{
    row->hide();
    row->setParent(nullptr);
}

}  // namespace

ProductTable::ProductTable(QWidget* parent) : QWidget(parent) {}

// QWidget's destructor deletes the remaining children, so the rows have to be out of the table
// before it runs.
ProductTable::~ProductTable()
{
    // Rows made inside the table but never placed are the data source's too.
    for (RowView* row : findChildren<RowView*>(QString(), Qt::FindDirectChildrenOnly))
        release(row);
}

void ProductTable::setRowHeight(int height)
{
    rowHeight_ = height;
    placeRows();
}

void ProductTable::setBackgroundColor(const QColor& colour)
{
    background_ = colour;
    update();
}

RowView* ProductTable::rowView(qint64 row) const
{
    return row >= 0 && row < rows_.size() ? rows_[row].data() : nullptr;
}

void ProductTable::reloadData()
{
    const qint64 count = dataSource_ ? dataSource_->numberOfRowsInTableView(this) : 0;
    QVector<QPointer<RowView>> rows;
    rows.reserve(count);
    QSet<RowView*> kept;
    // Without a delegate no row is asked for and rows_ ends up empty, which is why the placing
    // loop can use delegate_ unchecked.
    for (qint64 r = 0; r < count && delegate_; ++r) {
        RowView* view = delegate_->rowViewForRow(this, r);
        rows.push_back(view);
        kept.insert(view);
    }
    // Runs after the new rows are known, so a view handed out again stays in place. A row that has
    // since moved to another parent is left alone.
    for (const QPointer<RowView>& old : std::as_const(rows_)) {
        if (old && !kept.contains(old.data()) && old->parentWidget() == this)
            release(old);
    }
    rows_ = std::move(rows);
    updateGeometry();
    // Grows to fit but does not shrink: 10 rows of 28 need 280, and a table already 400 high stays
    // at 400. Needs the new rows_, which the minimum height is worked out from.
    resize(width(), std::max(height(), minimumSizeHint().height()));
    for (qint64 r = 0; r < rows_.size(); ++r) {
        RowView* view = rows_[r];
        if (!view)
            continue;
        if (view->parentWidget() != this)
            view->setParent(this);
        view->setGeometry(0, static_cast<int>(r * rowHeight_), width(), rowHeight_);
        view->show();
        delegate_->didAddRowView(this, view, r);
    }
    orderForKeyboard();
    update();
}

void ProductTable::orderForKeyboard()
{
    // Rows keep their relative order when some are taken out, and removed widgets leave the focus
    // chain by themselves; relinking every row then would cost time for nothing.
    QHash<const RowView*, qsizetype> previous;
    previous.reserve(tabOrder_.size());
    for (qsizetype i = 0; i < tabOrder_.size(); ++i)
        previous.insert(tabOrder_[i], i);
    bool unchanged = true;
    // The old positions must not fall. After A, B, C, the rows A, C give 0, 2 and pass; C, A give
    // 2, 0 and are relinked, as is a list with a row not linked before.
    qsizetype last = -1;
    for (const QPointer<RowView>& row : std::as_const(rows_)) {
        const auto it = previous.constFind(row.data());
        if (!row || it == previous.constEnd() || it.value() < last) {
            unchanged = false;
            break;
        }
        last = it.value();
    }
    if (!unchanged) {
        QWidget* previousWidget = before_;
        for (const QPointer<RowView>& row : std::as_const(rows_)) {
            QWidget* target = row ? row->keyboardTarget() : nullptr;
            if (!target)
                continue;
            if (previousWidget)
                QWidget::setTabOrder(previousWidget, target);
            previousWidget = target;
        }
        if (previousWidget && after_)
            QWidget::setTabOrder(previousWidget, after_);
    }
    // Noted even when nothing was relinked, so that rows taken out leave the record; a new row at
    // the same address could otherwise pass for an old one.
    tabOrder_.clear();
    for (const QPointer<RowView>& row : std::as_const(rows_))
        tabOrder_.push_back(row.data());
}

void ProductTable::placeRows()
{
    for (qint64 r = 0; r < rows_.size(); ++r) {
        if (rows_[r])
            rows_[r]->setGeometry(0, static_cast<int>(r * rowHeight_), width(), rowHeight_);
    }
}

QSize ProductTable::sizeHint() const { return minimumSizeHint(); }

QSize ProductTable::minimumSizeHint() const
{
    return {0, static_cast<int>(rows_.size() * rowHeight_)};
}

void ProductTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

void ProductTable::resizeEvent(QResizeEvent*)
{
    placeRows();
}

}  // namespace rq
