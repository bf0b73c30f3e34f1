#include "Window.h"

#include "ScreenFit.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QTimer>

namespace rq {

Window::Window(QWidget* parent) : QWidget(parent), content_(new QWidget(this))
{
    content_->setObjectName(QStringLiteral("contentView"));
    setAutoFillBackground(true);
}

void Window::setFrame(QSize size)
{
    resize(size);
    content_->resize(size);
    knownSize_ = size;
}

QSize Window::availableClientSize() const { return availableArea(this).size().shrunkBy(frameMarginsOf(this)); }

void Window::center()
{
    const QRect area = availableArea(this);
    if (area.isEmpty())
        return;
    const QSize outer = size().grownBy(frameMarginsOf(this));
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    keepInsideScreen(this);
}

void Window::setBackgroundColor(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void Window::setDelegate(WindowDelegate* delegate, QObject* guard)
{
    delegate_ = delegate;
    guarded_ = guard != nullptr;
    guard_ = guard;
    knownSize_ = size();
}

void Window::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // The first showing delivers the size already set; only real changes reach the delegate.
    if (delegateAlive() && size != knownSize_)
        delegate_->windowWillResize(this, QSizeF(size));
    knownSize_ = size;
    content_->resize(size);
    QWidget::resizeEvent(event);
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once shown, its real frame is known: a title bar taller than thought must not push the bottom
    // row off the screen.
    QTimer::singleShot(0, this, [this] { keepInsideScreen(this); });
}

void Window::closeEvent(QCloseEvent* event)
{
    if (delegateAlive() && !delegate_->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace rq
