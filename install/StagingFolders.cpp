#include "StagingFolders.h"

#include <system_error>

namespace rq {

bool isStagingName(const std::string& name) { return name.rfind(kStagingPrefix, 0) == 0; }

std::size_t bundlesLeftByInterruptedRemovals(const PluginFolders& folders)
{
    std::size_t waiting = 0;
    for (const auto& folder : {folders.vst, folders.aax, folders.components}) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            if (!isStagingName(it->path().filename().string()) || it->is_symlink(ec) || !it->is_directory(ec))
                continue;
            std::error_code inner;
            for (auto b = std::filesystem::directory_iterator(it->path(), inner);
                 !inner && b != std::filesystem::directory_iterator(); b.increment(inner))
                ++waiting;
        }
    }
    return waiting;
}

}  // namespace rq
