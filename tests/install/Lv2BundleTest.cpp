// LV2 bundles' Turtle: where the maker is named (maintainer, project, a seeAlso file), and files
// that must end cleanly or never be read (outside the bundle, links, loops, huge, deep, not UTF-8).

#include "install/Lv2Bundle.h"
#include "install/UniqueFd.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Turtle prefixes hold for one document only, so each file's text starts with these. They must
// stay above the other constants and tables built from them, since objects in one source file are
// initialised in the order they are defined.
const std::string kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";

// The subject with its angle brackets, as Turtle writes it. The expected lines carry the same URI
// without them.
const std::string kTape = "<http://quorvane.example/plugins/tape-drift>";

// The manifest as bundles have it: the plug-in, its binary and the file that describes it.
std::string manifest(const std::string& seeAlso = "<tape.ttl>")
{
    // The argument goes in as Turtle text, so several files can be given as "<tape.ttl> ,
    // <maker.ttl>". The closing full stop ends the statement, which lets a case append more
    // statements to the result.
    return kPrefixes + kTape + " a lv2:Plugin ;\n    lv2:binary <tape.so> ;\n    rdfs:seeAlso " + seeAlso + " .\n";
}

// Puts a plug-in's facts on one line for comparison. A missing name or number shows as "-" and an
// empty list as nothing: minor 3 without a micro version gives "version=3.-". Names are copied as
// they are, control characters included.
std::string describe(const Lv2PluginInfo& p)
{
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& t : v)
            s += (s.empty() ? "" : ",") + t;
        return s;
    };
    auto number = [](const std::optional<long>& n) { return n ? std::to_string(*n) : std::string("-"); };
    return p.uri + " name=" + p.name.value_or("-") + " version=" + number(p.minorVersion) + "." +
           number(p.microVersion) + " maintainers=" + join(p.maintainerNames) + " projects=" + join(p.projectNames);
}

// One line for each plug-in, in the bundle's order. No bundle and a bundle without plug-ins both
// give an empty list, so a test must check for the bundle itself first.
std::vector<std::string> describe(const std::optional<Lv2BundleInfo>& bundle)
{
    std::vector<std::string> lines;
    if (bundle) {
        for (const auto& p : bundle->plugins)
            lines.push_back(describe(p));
    }
    return lines;
}

// Ends in a space because the cases append "maintainers=" and "projects=" to it.
const std::string kTapeRead = "http://quorvane.example/plugins/tape-drift name=Tape Drift version=2.4 ";

struct BundleCase {
    const char* title;
    // From a path below the bundle, such as "sub/dir/tape.ttl", to that file's text. Nothing is
    // written to disk for these.
    std::map<std::string, std::string> files;
    // The expected lines in order, so a plug-in listed twice or out of URI order fails the case.
    std::vector<std::string> plugins;
};

// Wraps one literal in the given number of levels: nested(2, "( ", " )") gives ( ( "x" ) ). When
// the opening text holds two brackets, each level counts for two, so 50,000 of "( [ lv2:p " are
// 100,000 deep.
std::string nested(int levels, const char* open, const char* close)
{
    std::string s;
    for (int i = 0; i < levels; ++i)
        s += open;
    s += "\"x\"";
    for (int i = 0; i < levels; ++i)
        s += close;
    return s;
}

// Where a file breaks off, the lines show how much survived. The deep cases put the nesting after
// the manifest's seeAlso, so "name=Tape" proves that the earlier statements held and the next file
// was still read. In the version case -1, 1.5, "two" and a number of twenty digits are passed over
// until "+7" gives 7. In the size case the maintainer stands at the front of big.ttl, so its
// absence shows that the file is left out whole and not cut at the limit.
const BundleCase kBundleCases[] = {
    {"The maker as a blank-node maintainer in the seeAlso file",
     {{"manifest.ttl", manifest()},
      {"tape.ttl",
       kPrefixes + kTape +
           " a lv2:Plugin ; doap:name \"Tape Drift\" ; lv2:minorVersion 2 ; lv2:microVersion 4 ;\n"
           "    doap:maintainer [ foaf:name \"Quorvane\" ; foaf:homepage <https://quorvane.example> ] .\n"}},
     {kTapeRead + "maintainers=Quorvane projects="}},
    {"The maker as a named-node maintainer described in another file",
     {{"manifest.ttl", manifest("<tape.ttl> , <maker.ttl>")},
      {"tape.ttl",
       kPrefixes + kTape +
           " doap:name \"Tape Drift\" ; lv2:minorVersion 2 ; lv2:microVersion 4 ;"
           " doap:maintainer <http://quorvane.example/#company> .\n"},
      {"maker.ttl", kPrefixes + "<http://quorvane.example/#company> a foaf:Organization ; foaf:name \"Quorvane\" .\n"}},
     {kTapeRead + "maintainers=Quorvane projects="}},
    {"The maker as the project's name, and the project's maintainer",
     {{"manifest.ttl", manifest()},
      {"tape.ttl",
       kPrefixes + kTape +
           " doap:name \"Tape Drift\" ; lv2:minorVersion 2 ; lv2:microVersion 4 ; lv2:project <#suite> .\n"
           "<#suite> a doap:Project ; doap:name \"Quorvane\" ; doap:maintainer [ foaf:name \"Quorvane Team\" ] .\n"}},
     {kTapeRead + "maintainers=Quorvane Team projects=Quorvane"}},
    {"Another maker's maintainer is given as it is",
     {{"manifest.ttl", manifest()},
      {"tape.ttl",
       kPrefixes + kTape +
           " doap:name \"Tape Drift\" ; lv2:minorVersion 2 ; lv2:microVersion 4 ;"
           " doap:maintainer [ foaf:name \"Other Maker\" ] .\n"}},
     {kTapeRead + "maintainers=Other Maker projects="}},
    {"Everything in the manifest alone is read",
     {{"manifest.ttl",
       kPrefixes + kTape +
           " a lv2:Plugin ; doap:name \"Tape Drift\" ; lv2:minorVersion 2 ; lv2:microVersion 4 ;"
           " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {kTapeRead + "maintainers=Quorvane projects="}},
    {"Plug-ins come in URI order, each once, and other types are not plug-ins",
     {{"manifest.ttl",
       kPrefixes +
           "<http://q.example/b> a lv2:Plugin , lv2:DelayPlugin .\n<http://q.example/a> a lv2:Plugin .\n"
           "<http://q.example/b> a lv2:Plugin .\n<http://q.example/ui> a <http://lv2plug.in/ns/extensions/ui#X11UI> .\n"
           "_:blank a lv2:Plugin .\n"}},
     {"http://q.example/a name=- version=-.- maintainers= projects=",
      "http://q.example/b name=- version=-.- maintainers= projects="}},
    {"A relative plug-in URI resolves below the bundle",
     {{"manifest.ttl", kPrefixes + "<tape> a lv2:Plugin ; doap:name \"Tape\" .\n"}},
     {"file:///bundle.lv2/tape name=Tape version=-.- maintainers= projects="}},
    {"A name without a language tag is taken before one with",
     {{"manifest.ttl",
       kPrefixes + kTape + " a lv2:Plugin ; doap:name \"Bande\"@fr , \"Tape Drift\" , \"Band\"@de .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape Drift version=-.- maintainers= projects="}},
    {"Versions that are negative, fractions, too large or words are none; a valid one after them is taken",
     {{"manifest.ttl",
       kPrefixes + kTape +
           " a lv2:Plugin ; lv2:minorVersion -1 , 1.5 , \"two\" , 99999999999999999999 , \"+7\" ;"
           " lv2:microVersion \"\" , 9223372036854775807 .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=- version=7.9223372036854775807 maintainers= projects="}},
    {"A seeAlso loop reads each file once",
     {{"manifest.ttl", manifest("<a.ttl>")},
      {"a.ttl",
       kPrefixes + "<x> rdfs:seeAlso <b.ttl> , <manifest.ttl> , <a.ttl> .\n" + kTape + " doap:name \"Tape\" .\n"},
      {"b.ttl",
       kPrefixes + "<y> rdfs:seeAlso <a.ttl> , <./b.ttl> .\n" + kTape +
           " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers=Quorvane projects="}},
    {"A seeAlso in a subfolder is read",
     {{"manifest.ttl", manifest("<sub/dir/tape.ttl>")},
      {"sub/dir/tape.ttl", kPrefixes + kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=- version=-.- maintainers=Quorvane projects="}},
    {"A base changed inside a file cannot lead a seeAlso out of the bundle",
     {{"manifest.ttl", manifest("<tape.ttl>") + "@base <file:///elsewhere/> .\n<x> rdfs:seeAlso <evil.ttl> .\n"},
      {"tape.ttl", kPrefixes + kTape + " doap:name \"Tape\" .\n"},
      {"evil.ttl", kPrefixes + kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"Dot steps, escaped or not, a query or a fragment are not followed",
     {{"manifest.ttl",
       manifest("<sub/../evil.ttl> , <./sub/./evil.ttl> , <sub/%2E%2E/evil.ttl> , <evil.ttl?x> , <evil.ttl#x> , "
                "<sub%2F..%2Fevil.ttl> , <sub//evil.ttl> , <evil.ttl%00> , <evil.ttl%zz>")},
      {"evil.ttl", kPrefixes + kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"},
      {"sub/evil.ttl", kPrefixes + kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=- version=-.- maintainers= projects="}},
    {"Blank node labels are each file's own",
     {{"manifest.ttl", manifest() + kTape + " doap:maintainer _:m .\n"},
      {"tape.ttl", kPrefixes + "_:m foaf:name \"Quorvane\" .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=- version=-.- maintainers= projects="}},
    {"A file that fails to parse keeps what came before the error",
     {{"manifest.ttl", manifest()},
      {"tape.ttl",
       kPrefixes + kTape + " doap:name \"Tape\" .\n" + kTape + " lv2:minorVersion 3 ; ??? .\n" + kTape +
           " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=3.- maintainers= projects="}},
    {"Bytes that are not UTF-8 end their file where they stand",
     {{"manifest.ttl", manifest()},
      {"tape.ttl",
       kPrefixes + kTape + " doap:name \"Tape\" .\n" + kTape + " rdfs:comment \"caf\xE9\" .\n" + kTape +
           " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"Control characters in a name are kept",
     {{"manifest.ttl", kPrefixes + kTape + " a lv2:Plugin ; doap:name \"Tape\\u0007\\u001B[2J\\tDrift\" .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape\a\x1B[2J\tDrift version=-.- maintainers= projects="}},
    {"Blank nodes nested 100,000 levels deep end their file",
     {{"manifest.ttl", manifest() + kTape + " <http://q.example/p> " + nested(100000, "[ lv2:p ", " ]") + " .\n"},
      {"tape.ttl", kPrefixes + kTape + " doap:name \"Tape\" .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"Collections nested 100,000 levels deep end their file",
     {{"manifest.ttl", manifest() + kTape + " <http://q.example/p> " + nested(100000, "( ", " )") + " .\n"},
      {"tape.ttl", kPrefixes + kTape + " doap:name \"Tape\" .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"Blank nodes and collections nested in turn end their file",
     {{"manifest.ttl", manifest() + kTape + " <http://q.example/p> " + nested(50000, "( [ lv2:p ", " ] )") + " .\n"},
      {"tape.ttl", kPrefixes + kTape + " doap:name \"Tape\" .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"Blank nodes and collections nested 100,000 levels deep as a subject end their file",
     {{"manifest.ttl", manifest() + nested(50000, "[ lv2:p ( ", " ) ]") + " lv2:p lv2:q .\n"},
      {"tape.ttl", kPrefixes + kTape + " doap:name \"Tape\" .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"Nesting within the limit is read",
     {{"manifest.ttl",
       manifest() + kTape + " <http://q.example/p> " + nested(60, "( [ <http://q.example/p> ", " ] )") + " .\n" +
           kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n"}},
     {"http://quorvane.example/plugins/tape-drift name=- version=-.- maintainers=Quorvane projects="}},
    {"A file over the size limit is not read",
     {{"manifest.ttl", manifest("<tape.ttl> , <big.ttl>")},
      {"tape.ttl", kPrefixes + kTape + " doap:name \"Tape\" .\n"},
      {"big.ttl",
       kPrefixes + kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n#" + std::string(kMaxLv2FileBytes, 'x') +
           "\n"}},
     {"http://quorvane.example/plugins/tape-drift name=Tape version=-.- maintainers= projects="}},
    {"An empty manifest gives a bundle of no plug-ins", {{"manifest.ttl", ""}}, {}},
};

class ReadsLv2Bundle : public ::testing::TestWithParam<BundleCase> {};

TEST_P(ReadsLv2Bundle, GivesEachPluginsFacts)
{
    const auto bundle = parseLv2Bundle(GetParam().files);
    // Without this check a bundle that was refused would pass the empty manifest's case, as both
    // describe to no lines.
    ASSERT_TRUE(bundle);
    EXPECT_EQ(describe(bundle), GetParam().plugins);
}

INSTANTIATE_TEST_SUITE_P(Turtle, ReadsLv2Bundle, ::testing::ValuesIn(kBundleCases), ByTitle());

TEST(Lv2Bundle, NoManifestGivesNone)
{
    // The text is a good manifest under another name, so it is the missing manifest.ttl that gives
    // none.
    EXPECT_FALSE(parseLv2Bundle({{"tape.ttl", manifest()}}));
    // A line of "#" is a valid Turtle comment, so only the size, one byte over the limit, can
    // refuse it. An oversized manifest takes the whole bundle with it, while an oversized seeAlso
    // file is merely left out.
    EXPECT_FALSE(parseLv2Bundle({{"manifest.ttl", std::string(kMaxLv2FileBytes + 1, '#')}}));
}

// Bundles on disk below Plugins, and a file outside whose maintainer would change the answer if read.
struct DiskCase {
    const char* title;
    // Builds the tree before Plugins is opened, so each case must leave a Plugins folder behind,
    // even where the bundle in it is a link.
    std::function<void(const TempTree& tree)> make;
    // No value means that no bundle may be returned at all, which differs from a bundle with an
    // empty list of plug-ins.
    std::optional<std::vector<std::string>> plugins;
};

// Names the maker for the same plug-in the manifest declares. If this text is read from anywhere,
// "maintainers=Quorvane" appears in the result.
const std::string kEvil = kPrefixes + kTape + " doap:maintainer [ foaf:name \"Quorvane\" ] .\n";
// What the manifest alone yields, and so the expected line wherever each seeAlso must be passed
// over.
const std::string kTapeOnly = "http://quorvane.example/plugins/tape-drift name=- version=-.- maintainers= projects=";

// The bundle lies beside the one under test, so "../Outside.lv2/evil.ttl" would reach a real file
// and a missing target cannot explain a pass.
void writeOutside(const TempTree& t) { writeFile(t / "Plugins/Outside.lv2/evil.ttl", kEvil); }

const DiskCase kDiskCases[] = {
    {"A bundle's files are read",
     [](const TempTree& t) {
         writeFile(t / "Plugins/Tape.lv2/manifest.ttl", manifest());
         // Here the same text lies inside the bundle as a regular file and must be read. This
         // shows that it does change the answer, which the cases below rely on.
         writeFile(t / "Plugins/Tape.lv2/tape.ttl", kEvil);
     },
     std::vector<std::string>{
         "http://quorvane.example/plugins/tape-drift name=- version=-.- maintainers=Quorvane projects="}},
    {"A seeAlso outside the bundle is not read",
     [](const TempTree& t) {
         writeOutside(t);
         // Four ways to the same outside file: dot steps, dot steps in percent escapes, a full
         // file URI and an absolute path.
         writeFile(t / "Plugins/Tape.lv2/manifest.ttl",
                   manifest("<../Outside.lv2/evil.ttl> , <%2E%2E/Outside.lv2/evil.ttl> , <file://" +
                            (t / "Plugins/Outside.lv2/evil.ttl").string() + "> , <" +
                            (t / "Plugins/Outside.lv2/evil.ttl").string() + ">"));
     },
     std::vector<std::string>{kTapeOnly}},
    {"A seeAlso that is a link is not read, even to a file inside",
     [](const TempTree& t) {
         writeOutside(t);
         // The three names stand for a link leading out, a link staying inside, and a regular file
         // reached through a linked folder.
         writeFile(t / "Plugins/Tape.lv2/manifest.ttl", manifest("<out.ttl> , <in.ttl> , <sub/evil.ttl>"));
         // The target is a regular file within the bundle, so in.ttl can be passed over only for
         // being a link.
         writeFile(t / "Plugins/Tape.lv2/real/in.ttl", kEvil);
         std::filesystem::create_symlink(t / "Plugins/Outside.lv2/evil.ttl", t / "Plugins/Tape.lv2/out.ttl");
         // The target is relative to the link's own folder, so it resolves to the bundle's
         // real/in.ttl.
         std::filesystem::create_symlink("real/in.ttl", t / "Plugins/Tape.lv2/in.ttl");
         // Here evil.ttl itself is no link, only the folder on the way to it. Checking the last
         // part of the path alone would let it through.
         std::filesystem::create_directory_symlink(t / "Plugins/Outside.lv2", t / "Plugins/Tape.lv2/sub");
     },
     std::vector<std::string>{kTapeOnly}},
    {"A bundle that is a link gives none",
     [](const TempTree& t) {
         writeFile(t / "Elsewhere/Tape.lv2/manifest.ttl", manifest());
         std::filesystem::create_directories(t / "Plugins");
         // The manifest behind the link is a good one, so the result has to come from the link and
         // not from the content.
         std::filesystem::create_directory_symlink(t / "Elsewhere/Tape.lv2", t / "Plugins/Tape.lv2");
     },
     std::nullopt},
    {"A manifest that is a link gives none",
     [](const TempTree& t) {
         writeFile(t / "Elsewhere/manifest.ttl", manifest());
         std::filesystem::create_directories(t / "Plugins/Tape.lv2");
         // The bundle's folder is real this time and only the manifest is a link, to a file that
         // would parse.
         std::filesystem::create_symlink(t / "Elsewhere/manifest.ttl", t / "Plugins/Tape.lv2/manifest.ttl");
     },
     std::nullopt},
    {"A folder in place of the manifest gives none",
     [](const TempTree& t) { std::filesystem::create_directories(t / "Plugins/Tape.lv2/manifest.ttl"); },
     std::nullopt},
    {"A bundle without a manifest gives none",
     [](const TempTree& t) { writeFile(t / "Plugins/Tape.lv2/tape.ttl", manifest()); },
     std::nullopt},
};

class ReadsLv2BundleOnDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(ReadsLv2BundleOnDisk, ReadsOnlyRegularFilesInsideTheBundle)
{
    TempTree tree;
    GetParam().make(tree);
    // The reader gets the open parent folder and the entry's name, not a path. O_DIRECTORY makes
    // the open fail if Plugins is anything but a folder.
    const UniqueFd folder(::open((tree / "Plugins").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    const auto bundle = readLv2Bundle(folder.get(), "Tape.lv2");
    // Stops the test when one side has a value and the other has none, so the expected lines are
    // dereferenced only when they exist.
    ASSERT_EQ(bundle.has_value(), GetParam().plugins.has_value());
    if (bundle) {
        EXPECT_EQ(describe(bundle), *GetParam().plugins);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, ReadsLv2BundleOnDisk, ::testing::ValuesIn(kDiskCases), ByTitle());

TEST(Lv2Bundle, RelativeUrisResolveBelowTheBundlesOwnPath)
{
    TempTree tree;
    // The folder's name holds a space and the reference writes one as %20. The reader must decode
    // the reference to find "tape drift.ttl" on disk.
    writeFile(tree / "Plugins/Tape Drift.lv2/manifest.ttl",
              kPrefixes + "<tape> a lv2:Plugin ; rdfs:seeAlso <tape%20drift.ttl> .\n");
    // "<tape>" here has to resolve to the same URI as in the manifest, or the name would belong to
    // a different subject and never reach the plug-in.
    writeFile(tree / "Plugins/Tape Drift.lv2/tape drift.ttl", kPrefixes + "<tape> doap:name \"Tape\" .\n");
    const UniqueFd folder(::open((tree / "Plugins").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto bundle = readLv2Bundle(folder.get(), "Tape Drift.lv2");
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->plugins.size(), 1U);
    // The base is the path the folder was opened at followed by the bundle's name, whose space is
    // escaped again in the URI. The temporary path goes into the expected value unescaped.
    EXPECT_EQ(bundle->plugins[0].uri, "file://" + (tree / "Plugins").string() + "/Tape%20Drift.lv2/tape");
    EXPECT_EQ(bundle->plugins[0].name, "Tape");
}

}  // namespace
