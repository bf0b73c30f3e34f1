#pragma once

#include "OutputStream.h"

#include <QString>

namespace rq {

// Whether the command line may ask on this terminal: its answer comes from standard input and the
// question goes to standard error, so both must be the terminal.
bool canAsk(const OutputStream& err);

// Asks question on err and reads one line of answer from standard input: true for "y" or "yes" in
// any case, false for anything else, an empty line or the end of input.
bool confirmed(OutputStream& err, const QString& question);

}  // namespace rq
