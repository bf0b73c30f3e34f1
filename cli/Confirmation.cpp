/*
 * Asks a yes-or-no question on the terminal. The answer is read one byte at a time straight from
 * the descriptor, so nothing behind the line end is consumed.
 */
#include "Confirmation.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace rq {

bool canAsk(const OutputStream& err) { return ::isatty(STDIN_FILENO) == 1 && err.isTerminal(); }

bool confirmed(OutputStream& err, const QString& question)
{
    err.write(question.toStdString());
    std::string answer;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        // A signal that interrupts the read does not count as an answer.
        if (n < 0 && errno == EINTR)
            continue;
        // End of input or a failed read; the cursor still stands behind the question, so the line
        // is ended here. Bytes typed before it are still judged below.
        if (n <= 0) {
            err.write("\n");
            break;
        }
        if (c == '\n')
            break;
        // Bounds what is stored, while the rest of a longer line is still read and dropped.
        if (answer.size() < 64)
            answer.push_back(c);
    }
    const QString a = QString::fromLocal8Bit(answer).trimmed().toLower();
    return a == QLatin1String("y") || a == QLatin1String("yes");
}

}  // namespace rq
