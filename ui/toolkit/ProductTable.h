#pragma once

#include <QColor>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <memory>
#include <vector>

namespace rq {

class ProductTable;
class RowView;

class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual qint64 numberOfRowsInTableView(ProductTable* table) = 0;
};

class TableDelegate {
public:
    virtual ~TableDelegate() = default;
    virtual RowView* rowViewForRow(ProductTable* table, qint64 row) = 0;
    virtual void didAddRowView(ProductTable* table, RowView* rowView, qint64 row) = 0;
    virtual QWidget* viewForTableColumn(ProductTable* table, int column, qint64 row) = 0;
    // The row a view answered by rowViewForRow stands at now, or -1.
    virtual qint64 rowForView(ProductTable* table, const RowView* rowView) = 0;
};

// A table of whole-row views with no columns: it asks its data source for the number of rows, is
// as tall as all of them, and places rowHeight apart from the top only the rows in view and a few
// beyond, asking its delegate for each one's view and telling it of every row view it adds. It
// asks again on reloadData and as rows scroll into view. It does not own the row views. The focus
// moves from row to row with Tab, the arrow keys, Home, End, Page Up and Page Down.
class ProductTable : public QWidget {
    Q_OBJECT

public:
    explicit ProductTable(QWidget* parent = nullptr);
    ~ProductTable() override;
    Q_DISABLE_COPY_MOVE(ProductTable)

    void setDataSource(TableDataSource* source) { dataSource_ = source; }
    void setDelegate(TableDelegate* delegate) { delegate_ = delegate; }
    void setRowHeight(int height);
    int rowHeight() const { return rowHeight_; }
    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return background_; }

    void reloadData();

    // Tab goes from before into the rows, top to bottom, and from the last row to after; Shift+Tab
    // the other way. Each row Tab reaches is scrolled into view.
    void setKeyboardNeighbours(QWidget* before, QWidget* after);

    // Where a new row view waits until it is first placed: one of a few hidden widgets outside every
    // window, so that what the table goes through (palette, polish, focus chain) does not reach it.
    QWidget* rowShelf() const;

    qint64 numberOfRows() const { return count_; }
    // The view placed for row, or null when the row is out of view.
    RowView* rowView(qint64 row) const;
    // The view of any row, placed or not (it is not placed for the asking), or null past the end.
    RowView* rowAt(qint64 row) const;
    // The row a view of this table's stands at, placed or not; -1 for any other.
    qint64 rowOf(const RowView* view) const;
    // The table whose row view this is, placed or waiting on its shelf.
    static ProductTable* tableOf(const RowView* view);
    // The rows placed now, top to bottom.
    const QVector<QPointer<RowView>>& placedRows() const { return placed_; }
    // Scrolls the enclosing scroll area until row is in view, and places it.
    void scrollRowToVisible(qint64 row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Rows placed beyond each edge of the view.
    static constexpr int kRowsBeyond = 4;
    // Rows one shelf holds at most: a row that moves to another window has Qt walk every widget of
    // the window it leaves, and a child leaving its parent is looked for among its siblings.
    static constexpr int kRowsPerShelf = 256;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    std::pair<qint64, qint64> rowsInView() const;
    void placeRows();
    void layOutPlacedRows();
    qint64 rowHolding(const QWidget* widget) const;
    void focusRow(qint64 row, Qt::FocusReason reason);
    int rowsPerPage() const;
    bool focusOutside(bool next);

    TableDataSource* dataSource_ = nullptr;
    TableDelegate* delegate_ = nullptr;
    int rowHeight_ = 28;
    QColor background_{Qt::black};
    qint64 count_ = 0;
    qint64 first_ = 0;                   // the row of placed_[0]
    QVector<QPointer<RowView>> placed_;  // rows first_, first_ + 1, …
    bool stale_ = true;                  // the placed rows must be asked for again
    QPointer<RowView> keptForFocus_;     // out of view, but holds the focus
    qint64 keptRow_ = -1;
    QPointer<QWidget> watched_;  // the viewport whose size bounds the view
    QPointer<QWidget> before_;
    QPointer<QWidget> after_;
    mutable std::vector<std::unique_ptr<QWidget>> shelves_;
};

}  // namespace rq
