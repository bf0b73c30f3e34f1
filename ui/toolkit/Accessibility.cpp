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

class TableAccessible : public ListedAccessible {
public:
    explicit TableAccessible(ProductTable* table) : ListedAccessible(table, QAccessible::List) {}

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QWidget* row : parts()) {
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(row);
            if (item && item->rect().contains(x, y))
                return item;
        }
        return nullptr;
    }

private:
    // In screen order: the table places its rows top to bottom.
    QWidgetList parts() const override
    {
        const auto* table = static_cast<const ProductTable*>(widget());
        QWidgetList shown;
        for (const QPointer<RowView>& row : table->placedRows())
            if (row && row->isVisibleTo(table))
                shown.push_back(row.data());
        return shown;
    }
};

class RowAccessible : public ListedAccessible {
public:
    explicit RowAccessible(RowView* row) : ListedAccessible(row, QAccessible::ListItem) {}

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
        return s;
    }

private:
    const RowView* row() const { return static_cast<const RowView*>(widget()); }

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
