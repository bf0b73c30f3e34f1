/*
 * Keeps a count of settled bundles and redraws one terminal line from it, using a carriage return
 * to go back to the line's start. Drawing and clearing both stay one column short of width().
 */
#include "TerminalProgress.h"

#include "CommandLineWords.h"

#include <sys/ioctl.h>

namespace rq {

TerminalProgress::TerminalProgress(OutputStream& terminal, std::size_t total)
    : terminal_(terminal), active_(terminal.isTerminal() && total > 0), total_(total)
{
}

int TerminalProgress::width() const
{
    // A failed query or a width under 20 columns falls back to 80.
    winsize size{};
    if (::ioctl(terminal_.fd(), TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        return size.ws_col;
    return 80;
}

void TerminalProgress::settled(const QString& product)
{
    if (!active_)
        return;
    ++settled_;
    product_ = product;
    redraw();
}

void TerminalProgress::clear()
{
    if (!shown_)
        return;
    // Spaces rather than an erase sequence: every terminal knows them.
    terminal_.write("\r" + std::string(static_cast<std::size_t>(width() - 1), ' ') + "\r");
    shown_ = false;
}

void TerminalProgress::redraw()
{
    if (!active_ || terminal_.closed())
        return;
    const int columns = width() - 1;  // the last column would wrap on some terminals
    constexpr int kBar = 20;
    // Integer division rounds down, so the bar is full only at the end: 3 of 10 fills 20 * 3 / 10
    // = 6 places, 19 of 20 fills 19.
    const auto filled = static_cast<int>(kBar * settled_ / (total_ ? total_ : 1));
    QString line = QStringLiteral("[") + QString(filled, QLatin1Char('#')) + QString(kBar - filled, QLatin1Char('-')) +
                   QStringLiteral("] ") + CommandLineWords::tr("Removed %1 of %2 bundles").arg(settled_).arg(total_);
    if (!product_.isEmpty())
        line += QStringLiteral("  ") + product_;
    // Cutting to the width keeps the text on one line, which the carriage return depends on.
    if (line.size() > columns)
        line.truncate(columns);
    else
        line += QString(columns - line.size(), QLatin1Char(' '));  // over what a longer line left
    terminal_.write("\r" + line.toStdString());
    shown_ = true;
}

}  // namespace rq
