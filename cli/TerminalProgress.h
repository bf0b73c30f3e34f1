#pragma once

#include "OutputStream.h"

#include <QString>
#include <cstddef>

namespace rq {

// A progress bar on a terminal: one line that is drawn again as each bundle settles, with the count
// ("Removed 3 of 10 bundles") and the product whose bundles go now. Nothing at all when the stream
// is not a terminal.
class TerminalProgress {
public:
    TerminalProgress(OutputStream& terminal, std::size_t total);

    // One more bundle settled, of product (as shown).
    void settled(const QString& product);
    // Takes the bar off its line, so that other text can be written there; it is drawn again by the
    // next settled() or by redraw().
    void clear();
    void redraw();

private:
    int width() const;

    OutputStream& terminal_;
    bool shown_ = false;
    bool active_;
    std::size_t total_;
    std::size_t settled_ = 0;
    QString product_;
};

}  // namespace rq
