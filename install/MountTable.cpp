#include "MountTable.h"

#include "FdReading.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

namespace rq {
namespace {

// The table writes space, tab, newline and backslash in paths as \ and three octal digits.
std::string unescaped(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// The fifth field of a line: the mount point.
std::optional<std::string> mountPointOf(const std::string& line)
{
    std::size_t at = 0;
    for (int field = 0; field < 4; ++field) {
        at = line.find(' ', at);
        if (at == std::string::npos)
            return std::nullopt;
        ++at;
    }
    const std::size_t end = line.find(' ', at);
    return unescaped(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

}  // namespace

std::optional<MountTable> MountTable::read()
{
    UniqueFd fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    const std::optional<std::string> text = fd.valid() ? readToEnd(fd.get()) : std::nullopt;
    if (!text)
        return std::nullopt;
    std::vector<std::string> points;
    for (const std::string& line : piecesOf(*text, '\n'))
        if (const auto point = mountPointOf(line))
            points.push_back(*point);
    return MountTable(std::move(points));
}

std::set<std::string> MountTable::entriesWithMounts(const std::string& folder) const
{
    const std::string prefix = folder == "/" ? folder : folder + "/";
    std::set<std::string> names;
    for (const std::string& point : points_) {
        if (point.size() <= prefix.size() || point.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t slash = point.find('/', prefix.size());
        names.insert(
            point.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size()));
    }
    return names;
}

}  // namespace rq
