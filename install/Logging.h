#pragma once

#include <functional>
#include <string>

namespace rq {

// Where the program's few log lines go. The default writes to the system log and to stderr.
using LogSink = std::function<void(const std::string& line)>;

void logToSystem(const std::string& line);
// The system log alone: for a caller that tells its user in words of its own.
void logToSystemLog(const std::string& line);

}  // namespace rq
