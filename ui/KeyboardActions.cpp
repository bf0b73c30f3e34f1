/*
 * Turns key presses into clicks on whichever widget has the focus at that moment, so widgets added
 * to the window later need no linking of their own.
 */
#include "KeyboardActions.h"

#include "toolkit/RowView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace rq {

void addKeyboardActions(QWidget* view)
{
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* press = new QShortcut(key, view);  // owned by view
        QObject::connect(press, &QShortcut::activated, view, [view] {
            QWidget* focus = QApplication::focusWidget();
            // With no focus, or the focus in another window such as a dialog, the key does nothing
            // here.
            if (!focus || focus->window() != view->window() || !focus->isEnabled())
                return;
            if (auto* button = qobject_cast<QAbstractButton*>(focus))
                button->click();
            else if (auto* row = qobject_cast<RowView*>(focus))
                row->press();
        });
    }
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), view);  // owned by view
    // Queued, so the quit runs from the event loop after the shortcut's own handling has returned.
    QObject::connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), view);  // owned by view
    QObject::connect(close, &QShortcut::activated, view, [view] { view->window()->close(); });
}

}  // namespace rq
