#pragma once

#include <QColor>
#include <QPointer>
#include <QVector>
#include <QWidget>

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
};

// A table of whole-row views with no columns: it asks its data source for the number of rows and
// its delegate for each row's view, stacks the rows rowHeight apart from the top, tells the
// delegate of every row view it adds, and asks again on reloadData. It does not own the row views.
class ProductTable : public QWidget {
    Q_OBJECT

public:
    explicit ProductTable(QWidget* parent = nullptr);
    ~ProductTable() override;

    void setDataSource(TableDataSource* source) { dataSource_ = source; }
    void setDelegate(TableDelegate* delegate) { delegate_ = delegate; }
    void setRowHeight(int height);
    int rowHeight() const { return rowHeight_; }
    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return background_; }

    void reloadData();

    // Tab goes from before through the rows, top to bottom, to after.
    void setKeyboardNeighbours(QWidget* before, QWidget* after)
    {
        before_ = before;
        after_ = after;
    }

    qint64 numberOfRows() const { return rows_.size(); }
    RowView* rowView(qint64 row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRows();
    void orderForKeyboard();

    TableDataSource* dataSource_ = nullptr;
    TableDelegate* delegate_ = nullptr;
    int rowHeight_ = 28;
    QColor background_{Qt::black};
    QVector<QPointer<RowView>> rows_;
    QPointer<QWidget> before_;
    QPointer<QWidget> after_;
    QVector<const RowView*> tabOrder_;  // the rows as last linked for Tab; compared, never dereferenced
};

}  // namespace rq
