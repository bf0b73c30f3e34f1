/*
 * Answers Qt's accessibility queries for the table and its rows through two adapter classes and a
 * factory that picks between them. The table adapter keeps no list of its own: each query about
 * children collects the rows afresh, so count, index and hit test follow what is placed at that
 * moment. A row's interface is asked of Qt, which reaches the row adapter through the installed
 * factory.
 */
#include "TableAccessibility.h"

#include "ProductTable.h"
#include "RowView.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace rq {
namespace {

class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(ProductTable* table) : QAccessibleWidget(table, QAccessible::List) {}

    int childCount() const override { return static_cast<int>(rows().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QVector<RowView*> shown = rows();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // An object that is no row casts to null, which rows() never holds, so the answer is -1.
        return static_cast<int>(rows().indexOf(qobject_cast<RowView*>(child->object())));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (RowView* row : rows()) {
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(row);
            // The point and rect() are both in screen coordinates, so neither is mapped to the
            // table.
            if (item && item->rect().contains(x, y))
                return item;
        }
        return nullptr;
    }

private:
    ProductTable* table() const { return static_cast<ProductTable*>(widget()); }

    // In screen order: the table places its rows top to bottom.
    QVector<RowView*> rows() const
    {
        // A row deleted since it was placed reads as null through its QPointer and is skipped, as
        // is a hidden one. Visibility is taken relative to the table, so the rows still count
        // while its window is hidden.
        QVector<RowView*> shown;
        for (const QPointer<RowView>& row : table()->placedRows())
            if (row && row->isVisibleTo(table()))
                shown.push_back(row.data());
        return shown;
    }
};

class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(RowView* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* row = static_cast<const RowView*>(widget());
        switch (t) {
        case QAccessible::Name:
            return row->accessibleRowName();
        case QAccessible::Description:
            return row->accessibleRowDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

}  // namespace

QAccessibleInterface* tableAccessibleFactory(const QString&, QObject* object)
{
    // Qt's accessibility cache owns what a factory returns.
    if (auto* table = qobject_cast<ProductTable*>(object))
        return new TableAccessible(table);
    if (auto* row = qobject_cast<RowView*>(object))
        return new RowAccessible(row);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

void installTableAccessibility()
{
    // The initialiser runs on the first call alone, so later calls register nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(tableAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace rq
