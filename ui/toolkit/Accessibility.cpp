#include "Accessibility.h"

#include "AlertDialog.h"
#include "ProductTable.h"
#include "RowView.h"
#include "TextView.h"
#include "Window.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace rq {
namespace {

// An interface whose children are a list made afresh for every question: a reader's index may be
// out of date by the time it asks, and one past the end finds nothing.
class ListedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(parts().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList children = parts();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(parts().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

protected:
    virtual QWidgetList parts() const = 0;
};

// Qt's own interface for a scroll area takes whatever lies past the end of its parts for a child
// index beyond them, and a reader asks for one whenever a scroll bar goes between its questions (as
// when a removal shortens the list). This one offers the same parts and nothing past them.
class ScrollAreaAccessible : public ListedAccessible {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area) : ListedAccessible(area, QAccessible::Client) {}

private:
    QWidgetList parts() const override
    {
        const auto* area = static_cast<const QAbstractScrollArea*>(widget());
        QWidgetList shown;
        if (QWidget* viewport = area->viewport())
            shown << viewport;
        for (QWidget* part : {static_cast<QWidget*>(area->horizontalScrollBar()),
                              static_cast<QWidget*>(area->verticalScrollBar()),
                              area->cornerWidget()})
            if (part && part->isVisibleTo(area))
                shown << part;
        return shown;
    }
};

// A label: its text is its name. The tooltip that shows a text cut short in full is that same text,
// not a description to be read out after it.
class TextAccessible : public QAccessibleWidget {
public:
    explicit TextAccessible(TextView* view) : QAccessibleWidget(view, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Description ? widget()->accessibleDescription() : QAccessibleWidget::text(t);
    }
};

// The product table: a list of one item for every row, whether its row is placed or not, so that a
// reader hears the true count and each item's position; a table of one column besides, which is
// how a reader finds those without walking every item. A row's item is made only when asked for.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(ProductTable* table) : QAccessibleWidget(table, QAccessible::List) {}

    int childCount() const override { return rows(); }

    QAccessibleInterface* child(int index) const override
    {
        RowView* row = table()->rowAt(index);
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = child ? qobject_cast<const RowView*>(child->object()) : nullptr;
        return row ? static_cast<int>(std::min<qint64>(table()->rowOf(row), std::numeric_limits<int>::max())) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (const QPointer<RowView>& row : table()->placedRows()) {
            if (!row || !row->isVisibleTo(table()))
                continue;
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(row.data());
            if (item && item->rect().contains(x, y))
                return item;
        }
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The table: one column, a row for each product; what is ticked is the row's checked state, so
    // nothing counts as selected.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return column == 0 ? child(row) : nullptr; }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return widget()->accessibleName(); }
    int columnCount() const override { return 1; }
    QString rowDescription(int) const override { return {}; }
    int rowCount() const override { return rows(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    const ProductTable* table() const { return static_cast<const ProductTable*>(widget()); }
    int rows() const
    {
        return static_cast<int>(std::min<qint64>(table()->numberOfRows(), std::numeric_limits<int>::max()));
    }
};

// A row: an item of the table's list and a cell of its one column, named by its row, with its parts
// (once made) in screen order. It can be pressed (a product: ticked or unticked). A row that is not
// placed is there all the same, out of view.
class RowAccessible : public ListedAccessible, public QAccessibleTableCellInterface {
public:
    explicit RowAccessible(RowView* row) : ListedAccessible(row, QAccessible::ListItem) {}

    QAccessibleInterface* parent() const override
    {
        ProductTable* table = ProductTable::tableOf(row());
        return table ? QAccessible::queryAccessibleInterface(table) : QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return row()->accessibleRowName();
        case QAccessible::Description:
            return row()->accessibleRowDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const std::optional<bool> checked = row()->accessibleRowChecked()) {
            s.checkable = true;
            s.checked = *checked;
        }
        s.focusable = true;
        s.focused = row()->hasFocus();
        if (!placed()) {
            s.invisible = false;  // there, out of view
            s.offscreen = true;
        } else if (row()->visibleRegion().isEmpty()) {
            s.offscreen = true;  // placed just beyond the view, ready to scroll in
        }
        return s;
    }

    QRect rect() const override
    {
        if (placed())
            return QAccessibleWidget::rect();
        // Where it would stand in the table, scrolled out of view.
        const ProductTable* table = ProductTable::tableOf(row());
        const qint64 at = table ? table->rowOf(row()) : -1;
        if (at < 0)
            return {};
        const qint64 top = std::min<qint64>(at * table->rowHeight(), std::numeric_limits<int>::max() / 2);
        return {table->mapToGlobal(QPoint(0, static_cast<int>(top))), QSize(table->width(), table->rowHeight())};
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override
    {
        const ProductTable* table = ProductTable::tableOf(row());
        return table ? static_cast<int>(std::min<qint64>(table->rowOf(row()), std::numeric_limits<int>::max())) : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The action (QAccessibleWidget is an action interface already).
    QStringList actionNames() const override
    {
        return row()->accessibleRowChecked() ? QStringList{toggleAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() || name == pressAction())
            row()->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("space")}; }

private:
    RowView* row() const { return static_cast<RowView*>(widget()); }
    bool placed() const
    {
        const ProductTable* table = ProductTable::tableOf(row());
        return table && row()->parentWidget() == table && row()->isVisibleTo(table);
    }

    // A row is one line: its parts left to right, whatever order they were made in.
    QWidgetList parts() const override
    {
        QWidgetList children = row()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        std::stable_sort(
            children.begin(), children.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        return children;
    }
};

}  // namespace

QAccessibleInterface* toolkitAccessibleFactory(const QString& className, QObject* object)
{
    // Qt's accessibility cache owns what a factory returns.
    if (auto* table = qobject_cast<ProductTable*>(object))
        return new TableAccessible(table);
    if (auto* row = qobject_cast<RowView*>(object))
        return new RowAccessible(row);
    if (auto* text = qobject_cast<TextView*>(object))
        return new TextAccessible(text);
    if (auto* window = qobject_cast<Window*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto* alert = qobject_cast<AlertDialog*>(object))
        return new QAccessibleWidget(alert, QAccessible::AlertMessage);
    // Only where Qt has nothing more particular: text edits and item views are scroll areas too.
    if (className == QLatin1String("QScrollArea") || className == QLatin1String("QAbstractScrollArea"))
        return new ScrollAreaAccessible(static_cast<QAbstractScrollArea*>(object));
    return nullptr;
}

void installToolkitAccessibility()
{
    // Once for each application object: Qt forgets its factories when the first one ends, and the
    // one installed last is asked first, so this comes after Qt's own.
    static QPointer<QCoreApplication> installedFor;
    if (installedFor == QCoreApplication::instance())
        return;
    installedFor = QCoreApplication::instance();
    QAccessible::installFactory(toolkitAccessibleFactory);
}

}  // namespace rq
