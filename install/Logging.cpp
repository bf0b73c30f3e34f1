#include "Logging.h"

#include <cstdio>
#include <syslog.h>

namespace rq {

void logToSystem(const std::string& line)
{
    ::syslog(LOG_ERR, "%s", line.c_str());
    std::fprintf(stderr, "remove-quorvane: %s\n", line.c_str());
}

}  // namespace rq
