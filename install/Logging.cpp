/*
 * Writes log lines as errors to syslog, where a fixed format keeps percent signs literal, and
 * optionally to stderr.
 */
#include "Logging.h"

#include <cstdio>
#include <syslog.h>

namespace rq {

void logToSystemLog(const std::string& line) { ::syslog(LOG_ERR, "%s", line.c_str()); }

void logToSystem(const std::string& line)
{
    logToSystemLog(line);
    std::fprintf(stderr, "remove-quorvane: %s\n", line.c_str());
}

}  // namespace rq
