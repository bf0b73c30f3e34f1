#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rq {

// Real Info.plist files are a few KiB; anything larger is not read.
inline constexpr std::size_t kMaxPlistBytes = 1024 * 1024;

// What reading one property list took: the bytes read and the nodes parsed.
struct ReadCost {
    std::size_t bytes = 0;
    std::size_t nodes = 0;
    bool overLimit = false;  // left unread for its size, its depth or its node count
};

// A parsed property list whose root is a dictionary.
class PlistDict {
public:
    ~PlistDict();
    PlistDict(PlistDict&&) noexcept;
    PlistDict& operator=(PlistDict&&) noexcept;
    PlistDict(const PlistDict&) = delete;
    PlistDict& operator=(const PlistDict&) = delete;

    // The text stored under key, or none when the key is missing or holds another type.
    std::optional<std::string> text(const char* key) const;
    // The library's node for key (borrowed, valid while this dictionary lives), or null.
    void* node(const char* key) const;

    // cost, when given, gets the bytes and the nodes spent, also when the answer is none.
    static std::optional<PlistDict> parse(std::string_view data, ReadCost* cost = nullptr);

private:
    explicit PlistDict(void* root);
    void* root_;
};

// The text a libplist node (borrowed) holds, or none when it is missing or of another type.
std::optional<std::string> plistText(const void* node);

// Reads a property-list file (XML or binary) whose root is a dictionary. None when the file is
// missing, unreadable, not a regular file, larger than kMaxPlistBytes, nested too deeply, expanding
// past kMaxPlistNodes, not a property list, or has another root type. Never blocks on a FIFO or a device.
std::optional<PlistDict> readPlistFile(const std::filesystem::path& file, ReadCost* cost = nullptr);

struct BundleInfo {
    std::optional<std::string> name;     // CFBundleName, when it is a text
    std::optional<std::string> version;  // CFBundleVersion, when it is a text
};

// The Contents/Info.plist of one folder entry, or none when it cannot be read as a dictionary.
std::optional<BundleInfo> readBundleInfo(const std::filesystem::path& entry, ReadCost* cost = nullptr);
// The same for the entry named entryName of the folder open as folderFd.
std::optional<BundleInfo> readBundleInfoAt(int folderFd, const std::string& entryName, ReadCost* cost = nullptr);
// The same from the list's bytes: the two keys alone where that gives the library's answer, else
// the library's full parse.
std::optional<BundleInfo> bundleInfoFrom(std::string_view data, ReadCost* cost = nullptr);

// The bytes of entryName/Contents/Info.plist in the folder open as folderFd (AT_FDCWD: entryName is
// a path), under the same rules as readPlistFile.
std::optional<std::string> readInfoPlistBytes(int folderFd, const std::string& entryName, ReadCost* cost = nullptr);

}  // namespace rq
