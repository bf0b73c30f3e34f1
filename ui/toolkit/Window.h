#pragma once

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

namespace rq {

class Window;

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // Told while the user resizes the window; answers the size to accept.
    virtual QSizeF windowWillResize(Window* window, QSizeF proposed) = 0;
    // Asked when the window is to close (by its close button, a key or the application quitting);
    // false keeps it open.
    virtual bool windowShouldClose(Window*) { return true; }
};

// The main window: a fixed-frame content view, size limits, a background colour, and a delegate
// that is told of every change of size made after it was set (not of the window's first showing)
// and asked before the window closes.
class Window : public QWidget {
    Q_OBJECT

public:
    explicit Window(QWidget* parent = nullptr);

    QWidget* contentView() const { return content_; }
    void setMinSize(QSize size) { setMinimumSize(size); }
    void setMaxSize(QSize size) { setMaximumSize(size); }
    // The size of the client area; the position is left to center().
    void setFrame(QSize size);
    // Centres the window in its screen's available area, its frame inside that area.
    void center();
    // The largest client area whose frame fits in the available area of the window's screen.
    QSize availableClientSize() const;
    void setBackgroundColor(const QColor& colour);
    // guard: the QObject whose life bounds the delegate's (null when the delegate outlives the window).
    void setDelegate(WindowDelegate* delegate, QObject* guard = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool delegateAlive() const { return delegate_ && (!guarded_ || guard_); }

    QWidget* content_;
    WindowDelegate* delegate_ = nullptr;
    bool guarded_ = false;
    QPointer<QObject> guard_;
    QSize knownSize_;
};

}  // namespace rq
