#include "Window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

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

void Window::center()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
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

void Window::closeEvent(QCloseEvent* event)
{
    if (delegateAlive() && !delegate_->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace rq
