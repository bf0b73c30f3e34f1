/*
 * Writes the files of sample Linux plug-ins: a VST3 bundle, an LV2 bundle or a single file. Each
 * public function composes its text in memory and hands it to writeText, which makes the parent
 * folders, so callers need not prepare any. The plug-in binaries all get the same placeholder
 * bytes, and what tells samples apart is their paths and metadata. The files of a bundle are
 * written in turn, and the first failure ends the sequence with false.
 */
#include "LinuxBundleWriter.h"

#include <fstream>
#include <system_error>

namespace rq {
namespace {

bool writeText(const std::filesystem::path& file, const std::string& text)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so an error that shows only then, such as a full disk, still
    // reaches the check below.
    out.close();
    return !ec && static_cast<bool>(out);
}

// A JSON or Turtle string literal of text.
std::string quoted(const std::string& text)
{
    std::string q = "\"";
    for (const char c : text) {
        // A quote or backslash gets a backslash in front: the text 6" becomes "6\"" with its outer
        // quotes.
        if (c == '"' || c == '\\')
            q.push_back('\\');
        q.push_back(c);
    }
    return q + "\"";
}

// Not code: the bytes that open a shared object, so that a listing shows what a host would look for.
constexpr char kNotCode[] = "\x7f"
                            "ELF sample plug-in, not loadable\n";

}  // namespace

bool writeVst3Bundle(const std::filesystem::path& entry, const std::string& name, const std::string& version,
                     const std::string& vendor)
{
    // The module inside is named after the bundle, not after name: "Tape Drift.vst3" holds "Tape
    // Drift.so" even when name is "Quorvane Tape Drift".
    const std::string stem = entry.stem().string();
    // Strict JSON allows neither the // line nor a comma before a closing brace, so whatever reads
    // this file has to tolerate both.
    const std::string json = "{\n"
                             "  // written for a sample\n"
                             "  \"Name\": " +
                             quoted(name) +
                             ",\n"
                             "  \"Version\": " +
                             quoted(version) +
                             ",\n"
                             "  \"Factory Info\": {\n"
                             "    \"Vendor\": " +
                             quoted(vendor) +
                             ",\n"
                             "    \"URL\": \"\",\n"
                             "  },\n"
                             "  \"Classes\": [],\n"
                             "}\n";
    return writeText(entry / "Contents" / "x86_64-linux" / (stem + ".so"), kNotCode) &&
           writeText(entry / "Contents" / "Resources" / "moduleinfo.json", json);
}

bool writeLv2Bundle(const std::filesystem::path& entry, const std::string& name, int minorVersion, int microVersion,
                    const std::string& maintainer)
{
    const std::string stem = entry.stem().string();
    // The stem becomes part of an IRI, so it must not contain spaces: "spring-room.lv2" gives
    // <urn:sample:spring-room>.
    const std::string uri = "<urn:sample:" + stem + ">";
    // The names in angle brackets are relative to the manifest, so they must match the file names
    // written at the end.
    const std::string manifest = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n" +
                                 uri + " a lv2:Plugin ;\n    lv2:binary <" + stem + ".so> ;\n    rdfs:seeAlso <" +
                                 stem + ".ttl> .\n";
    // This uses the same IRI as the manifest, which is how a reader ties the name and version to
    // the plug-in found there. The version parts are bare Turtle integers, not strings.
    const std::string data = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n\n" +
                             uri + " a lv2:Plugin ;\n    doap:name " + quoted(name) +
                             " ;\n    doap:maintainer [ foaf:name " + quoted(maintainer) +
                             " ] ;\n    lv2:minorVersion " + std::to_string(minorVersion) +
                             " ;\n    lv2:microVersion " + std::to_string(microVersion) + " .\n";
    return writeText(entry / "manifest.ttl", manifest) && writeText(entry / (stem + ".ttl"), data) &&
           writeText(entry / (stem + ".so"), kNotCode);
}

// The placeholder literal is split after \x7f because a hex escape takes in every hex digit that
// follows, and the E of ELF is one.
bool writePluginFile(const std::filesystem::path& file) { return writeText(file, kNotCode); }

}  // namespace rq
