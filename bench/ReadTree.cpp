// read_tree FOLDER...: reads every file below the folders once, never following a link, and lists
// every entry: the floor of a listing that reads the same files and looks at every entry for sizes.

#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace {

std::size_t total = 0;

int visit(const char* path, const struct stat*, int type, FTW*)
{
    if (type != FTW_F)
        return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    char buffer[16384];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        ::nftw(argv[i], visit, 64, FTW_PHYS);
    std::printf("%zu\n", total);
    return 0;
}
