#include "ResourceFolder.h"

#include <system_error>

namespace rq {

std::filesystem::path resourceFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().parent_path() / "share" / "remove-quorvane";
}

std::filesystem::path removalScriptPath()
{
    const std::filesystem::path folder = resourceFolder();
    return folder.empty() ? folder : folder / "removeProduct.sh";
}

}  // namespace rq
