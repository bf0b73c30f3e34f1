#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace rq {
namespace {

// What a window manager's title bar and border usually take, for a window not yet shown.
constexpr QMargins kUsualFrame(4, 32, 4, 4);

QScreen* screenOf(const QWidget* widget)
{
    if (widget) {
        if (QScreen* s = widget->window()->screen())
            return s;
    }
    return QGuiApplication::primaryScreen();
}

}  // namespace

QRect availableArea(const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMarginsOf(const QWidget* window)
{
    if (window && window->isVisible()) {
        if (const QWindow* handle = window->windowHandle()) {
            const QMargins known = handle->frameMargins();
            if (!known.isNull())
                return known;
        }
        // Shown without a frame of its own (no window manager): the client area is the frame.
        return {};
    }
    return kUsualFrame;
}

void keepInsideScreen(QWidget* window)
{
    const QRect area = availableArea(window);
    if (!window || area.isEmpty())
        return;
    const QMargins frame = frameMarginsOf(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size();
    const QSize fitted(std::max(window->minimumWidth(), std::min(size.width(), room.width())),
                       std::max(window->minimumHeight(), std::min(size.height(), room.height())));
    if (fitted != size)
        window->resize(fitted);
    // The frame's top-left, so that the whole frame lies inside; where it cannot, its top-left does.
    const QSize outer = fitted.grownBy(frame);
    const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
    const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at)
        window->move(x, y);
}

void centreOn(QWidget* dialog, const QWidget* over)
{
    if (!dialog)
        return;
    if (const QWidget* base = over ? over->window() : nullptr) {
        const QSize outer = dialog->size().grownBy(frameMarginsOf(dialog));
        const QRect frame = base->isVisible() ? base->frameGeometry() : base->geometry();
        dialog->move(frame.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    keepInsideScreen(dialog);
}

}  // namespace rq
