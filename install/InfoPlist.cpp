/*
 * Turns a bundle's Info.plist into its name and version within limits on bytes, nesting and nodes.
 * The file is read whole into memory first; bundleInfoFrom then tries a quick lookup of two keys
 * and falls back on libplist's full tree only when that gives no answer. PlistDict owns such a
 * tree and frees it once, so nodes borrowed from it must not outlive it. A ReadCost passed along
 * adds up over calls, since its counts are added to and not reset.
 */
#include "InfoPlist.h"

#include "PlistNesting.h"
#include "PlistTexts.h"

#include <plist/plist.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

std::optional<std::string> readSmallRegularFile(int dirFd, const char* file, ReadCost* cost)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::openat(dirFd, file, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> result;
    struct stat st {};
    // Asked of the open descriptor, so type and size describe the file that is read even if the
    // path is replaced meanwhile.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && static_cast<std::size_t>(st.st_size) > kMaxPlistBytes && cost)
        cost->overLimit = true;
    if (regular && static_cast<std::size_t>(st.st_size) <= kMaxPlistBytes) {
        std::string data(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        bool ok = true;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;  // the file shrank while being read: keep what is there
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (ok) {
            // Drops the zero filler past the last byte read: a file of 100 bytes at fstat that
            // ends after 60 gives 60 bytes.
            data.resize(got);
            result = std::move(data);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

PlistDict::PlistDict(void* root) : root_(root) {}

PlistDict::~PlistDict()
{
    if (root_)
        plist_free(static_cast<plist_t>(root_));
}

// Emptying the source leaves one owner, so the tree is freed once; the moved-from object is left
// for destruction or assignment.
PlistDict::PlistDict(PlistDict&& other) noexcept : root_(other.root_) { other.root_ = nullptr; }

PlistDict& PlistDict::operator=(PlistDict&& other) noexcept
{
    if (this != &other) {
        if (root_)
            plist_free(static_cast<plist_t>(root_));
        root_ = other.root_;
        other.root_ = nullptr;
    }
    return *this;
}

void* PlistDict::node(const char* key) const { return plist_dict_get_item(static_cast<plist_t>(root_), key); }

std::optional<std::string> plistText(const void* node)
{
    const auto item = static_cast<plist_t>(const_cast<void*>(node));
    if (!item || plist_get_node_type(item) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* p = plist_get_string_ptr(item, &length);
    if (!p)
        return std::nullopt;
    // Copied by length, so the result does not depend on the tree's lifetime.
    return std::string(p, static_cast<std::size_t>(length));
}

std::optional<std::string> PlistDict::text(const char* key) const
{
    return plistText(plist_dict_get_item(static_cast<plist_t>(root_), key));
}

std::optional<PlistDict> PlistDict::parse(std::string_view data, ReadCost* cost)
{
    if (cost)
        cost->bytes += data.size();
    // The upper bound of 1 MiB also keeps the cast of the size to uint32_t below from losing bits.
    if (data.empty() || data.size() > kMaxPlistBytes)
        return std::nullopt;
    bool overLimit = false;
    // Counted before the library sees the data, so a small file that would expand past a limit is
    // turned away without its tree being built.
    const std::optional<std::size_t> nodes = plistExpandedNodes(data, kMaxPlistNesting, kMaxPlistNodes, &overLimit);
    if (cost)
        cost->overLimit = cost->overLimit || overLimit;
    if (!nodes)
        return std::nullopt;
    if (cost)
        cost->nodes += *nodes;
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        return std::nullopt;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return std::nullopt;
    }
    return PlistDict(root);
}

std::optional<PlistDict> readPlistFile(const std::filesystem::path& file, ReadCost* cost)
{
    const std::optional<std::string> data = readSmallRegularFile(AT_FDCWD, file.c_str(), cost);
    if (!data)
        return std::nullopt;
    return PlistDict::parse(*data, cost);
}

std::optional<std::string> readInfoPlistBytes(int folderFd, const std::string& entryName, ReadCost* cost)
{
    return readSmallRegularFile(folderFd, (entryName + "/Contents/Info.plist").c_str(), cost);
}

std::optional<BundleInfo> bundleInfoFrom(std::string_view data, ReadCost* cost)
{
    // The values follow the order of the keys asked for, so index 0 is the name and 1 the version.
    if (auto quick = readTopLevelTexts(data, {"CFBundleName", "CFBundleVersion"})) {
        if (cost) {
            cost->bytes += data.size();
            cost->nodes += quick->nodes;
        }
        return BundleInfo{std::move(quick->values[0].text), std::move(quick->values[1].text)};
    }
    // parse adds the bytes to cost itself, so each of the two ways counts them once.
    const std::optional<PlistDict> dict = PlistDict::parse(data, cost);
    if (!dict)
        return std::nullopt;
    return BundleInfo{dict->text("CFBundleName"), dict->text("CFBundleVersion")};
}

std::optional<BundleInfo> readBundleInfoAt(int folderFd, const std::string& entryName, ReadCost* cost)
{
    const std::optional<std::string> data = readInfoPlistBytes(folderFd, entryName, cost);
    if (!data)
        return std::nullopt;
    return bundleInfoFrom(*data, cost);
}

std::optional<BundleInfo> readBundleInfo(const std::filesystem::path& entry, ReadCost* cost)
{
    return readBundleInfoAt(AT_FDCWD, entry.string(), cost);
}

}  // namespace rq
