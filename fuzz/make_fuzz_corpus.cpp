// Writes the seed corpus: small, real-looking Info.plist files in both formats.

#include "app/demo/BundleWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <plist/plist.h>
#include <string>

namespace {

// Takes over root: both encodings are written from the same tree, then plist_free releases it with
// every node below it, so the caller must not touch root or its children afterwards.
void save(const std::filesystem::path& folder, const std::string& name, plist_t root)
{
    rq::writePlistFile(folder / (name + ".xml"), root, rq::PlistFormat::Xml);
    rq::writePlistFile(folder / (name + ".bplist"), root, rq::PlistFormat::Binary);
    plist_free(root);
}

// The new dictionary belongs to the caller. Each plist_dict_set_item hands the fresh string node
// to the dictionary, so freeing the root is enough.
plist_t bundle(const char* name, const char* version)
{
    plist_t d = plist_new_dict();
    plist_dict_set_item(d, "CFBundleName", plist_new_string(name));
    plist_dict_set_item(d, "CFBundleVersion", plist_new_string(version));
    plist_dict_set_item(d, "CFBundleIdentifier", plist_new_string("com.quorvane.plugin"));
    plist_dict_set_item(d, "CFBundlePackageType", plist_new_string("BNDL"));
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    save(folder, "vst", bundle("Quorvane Echo Chamber", "2.4.1"));
    save(folder, "unicode", bundle("Quorvane Ünïcødé ✓", "1.0b3"));
    plist_t noVersion = bundle("No Version", "");
    // The key itself has to go: an empty string would still leave a CFBundleVersion in the file.
    plist_dict_remove_item(noVersion, "CFBundleVersion");
    save(folder, "no-version", noVersion);

    plist_t au = bundle("Quorvane Tape Drift", "1.9.0");
    plist_t list = plist_new_array();
    // Two components that differ only in subtype. Each is filled, then handed to list, which au
    // owns in turn once it is set below.
    for (const char* sub : {"Tape", "Echo"}) {
        plist_t c = plist_new_dict();
        plist_dict_set_item(c, "type", plist_new_string("aufx"));
        plist_dict_set_item(c, "subtype", plist_new_string(sub));
        plist_dict_set_item(c, "manufacturer", plist_new_string("Qrvn"));
        plist_dict_set_item(c, "name", plist_new_string("Quorvane: Tape Drift"));
        plist_dict_set_item(c, "version", plist_new_uint(0x00010900));
        plist_t tags = plist_new_array();
        plist_array_append_item(tags, plist_new_string("Effects"));
        plist_dict_set_item(c, "tags", tags);
        plist_array_append_item(list, c);
    }
    plist_dict_set_item(au, "AudioComponents", list);
    plist_dict_set_item(au, "LSMinimumSystemVersion", plist_new_string("10.8"));
    plist_dict_set_item(au, "NSHighResolutionCapable", plist_new_bool(1));
    // The length is passed apart because data nodes hold raw bytes, not a terminated string.
    plist_dict_set_item(au, "CFBundleSignature", plist_new_data("????", 4));
    plist_dict_set_item(au, "ReleaseNumber", plist_new_real(1.5));
    save(folder, "component", au);

    // Near the reader's limits: close to 1 MiB, and nested close to the deepest allowed.
    plist_t large = bundle("Large", "1.0");
    // The index keeps the keys distinct, Key0 to Key8999; setting a repeated key would replace its
    // value instead of making the dictionary larger.
    for (int i = 0; i < 9000; ++i)
        plist_dict_set_item(large, ("Key" + std::to_string(i)).c_str(), plist_new_string("some value text here"));
    save(folder, "large", large);
    plist_t deep = bundle("Deep", "1.0");
    plist_t inner = plist_new_array();
    plist_dict_set_item(deep, "Nested", inner);
    // Each new array is attached to its parent before the loop steps into it, so deep owns the
    // whole chain. Sixty rounds below Nested make 61 arrays, one inside the other, under the root
    // dictionary.
    for (int i = 0; i < 60; ++i) {
        plist_t next = plist_new_array();
        plist_array_append_item(inner, next);
        inner = next;
    }
    save(folder, "deep", deep);
    return 0;
}
