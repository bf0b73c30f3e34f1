#include "TempTree.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace rq::test {

TempTree::TempTree() : TempTree(std::filesystem::temp_directory_path()) {}

TempTree::TempTree(const std::filesystem::path& base)
{
    std::string pattern = (base / "rq-test.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TempTree::~TempTree()
{
    std::error_code ec;
    // Entries a test made unreadable must be opened again before they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_symlink(ec))
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
}

PluginFolders TempTree::makeFolders() const
{
    const PluginFolders folders = PluginFolders::under(root_);
    for (const auto& f : {folders.vst, folders.aax, folders.components})
        std::filesystem::create_directories(f);
    return folders;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> treeListing(const std::filesystem::path& root)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        std::string line = std::filesystem::relative(p, root).string();
        if (it->is_symlink(ec)) {
            line += " -> " + std::filesystem::read_symlink(p, ec).string();
        } else if (it->is_regular_file(ec)) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            line += " #" + std::to_string(std::hash<std::string>{}(bytes.str()));
        } else if (it->is_directory(ec)) {
            line += "/";
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> rawListing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace rq::test
