/*
 * Reads a mount table through libmount into plain strings, then answers by string prefix which
 * entries of a folder hold mounts. Queries see the table as it was when read.
 */
#include "MountTable.h"

#include <cerrno>
#include <libmount/libmount.h>
#include <memory>

namespace rq {
namespace {

struct TableFree {
    void operator()(libmnt_table* t) const { mnt_unref_table(t); }
};
struct IterFree {
    void operator()(libmnt_iter* i) const { mnt_free_iter(i); }
};

}  // namespace

std::optional<MountTable> MountTable::readFile(const std::string& file, int& error)
{
    const std::unique_ptr<libmnt_table, TableFree> table(mnt_new_table());
    const std::unique_ptr<libmnt_iter, IterFree> iter(mnt_new_iter(MNT_ITER_FORWARD));
    if (!table || !iter) {
        error = ENOMEM;
        return std::nullopt;
    }
    // A line it cannot read fails the whole table: a mount left out could be one inside a bundle.
    mnt_table_set_parser_errcb(table.get(), [](libmnt_table*, const char*, int) { return -EINVAL; });
    if (const int rc = mnt_table_parse_file(table.get(), file.c_str()); rc != 0) {
        // A negative result carries the errno; a positive one has none, so EINVAL stands for it.
        error = rc < 0 ? -rc : EINVAL;
        return std::nullopt;
    }
    // Copies, since libmount's target strings belong to the table, which is released on return.
    std::vector<std::string> points;
    libmnt_fs* fs = nullptr;
    while (mnt_table_next_fs(table.get(), iter.get(), &fs) == 0)
        if (const char* target = mnt_fs_get_target(fs))
            points.emplace_back(target);
    return MountTable(std::move(points));
}

std::optional<MountTable> MountTable::read(int& error) { return readFile("/proc/self/mountinfo", error); }

std::set<std::string> MountTable::entriesWithMounts(const std::string& folder) const
{
    // The closing slash keeps "/a/bc" from matching folder "/a/b"; the root already ends in one.
    const std::string prefix = folder == "/" ? folder : folder + "/";
    std::set<std::string> names;
    for (const std::string& point : points_) {
        if (point.size() <= prefix.size() || point.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For folder "/usr/lib" the prefix has 9 characters; "/usr/lib/a.vst3/Contents" has its
        // next slash at 15, giving "a.vst3". Several mounts below one entry yield one name.
        const std::size_t slash = point.find('/', prefix.size());
        names.insert(
            point.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size()));
    }
    return names;
}

}  // namespace rq
