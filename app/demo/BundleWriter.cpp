/*
 * Writes sample bundles that consist of a folder and an Info.plist. The name and version overload
 * turns its arguments into a map of texts, the map overload builds a libplist dictionary from it,
 * and writePlistFile serialises that as XML or binary.
 */
#include "BundleWriter.h"

#include <fstream>
#include <plist/plist.h>
#include <system_error>

namespace rq {

bool writePlistFile(const std::filesystem::path& file, void* root, PlistFormat format)
{
    char* data = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(static_cast<plist_t>(root), &data, &length);
    else
        plist_to_xml(static_cast<plist_t>(root), &data, &length);
    // Nothing was serialised, so return before the file is opened and truncated.
    if (!data)
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, length);
    // Each serialiser's buffer goes back through its own free function, even when the write
    // failed.
    if (format == PlistFormat::Binary)
        plist_to_bin_free(data);
    else
        plist_to_xml_free(data);
    return static_cast<bool>(out);
}

bool writeBundle(const std::filesystem::path& entry, const std::map<std::string, std::string>& texts,
                 PlistFormat format)
{
    std::error_code ec;
    std::filesystem::create_directories(entry / "Contents", ec);
    if (ec)
        return false;
    plist_t dict = plist_new_dict();
    for (const auto& [key, value] : texts)
        plist_dict_set_item(dict, key.c_str(), plist_new_string(value.c_str()));
    const bool written = writePlistFile(entry / "Contents" / "Info.plist", dict, format);
    plist_free(dict);
    return written;
}

bool writeBundle(const std::filesystem::path& entry, const std::string& name, const std::string& version,
                 PlistFormat format)
{
    return writeBundle(entry, {{"CFBundleName", name}, {"CFBundleVersion", version}}, format);
}

}  // namespace rq
