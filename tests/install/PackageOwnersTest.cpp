// dpkg's lists in a private admin folder: which bundles below the plug-in folders a package owns.

#include "install/PackageOwners.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <functional>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

const std::vector<std::filesystem::path> kFolders = {"/usr/lib/lv2", "/usr/lib/vst3", "/usr/lib/vst/"};

std::string lines(std::initializer_list<const char*> paths)
{
    std::string s;
    for (const char* p : paths)
        s += std::string(p) + "\n";
    return s;
}

const std::string kTapeList = lines({"/.",
                                     "/usr",
                                     "/usr/lib",
                                     "/usr/lib/lv2",
                                     "/usr/lib/lv2/tape-drift.lv2",
                                     "/usr/lib/lv2/tape-drift.lv2/manifest.ttl",
                                     "/usr/lib/lv2/tape-drift.lv2/tape.so",
                                     "/usr/share/doc/quorvane-tape-drift/copyright"});

struct OwnerCase {
    const char* title;
    std::function<void(const std::filesystem::path& admin)> make;
    std::vector<std::pair<const char*, std::optional<std::string>>> owners;  // path -> owner
    bool known;
};

const OwnerCase kCases[] = {
    {"A bundle and its files below a folder are owned by the package that lists them",
     [](const auto& admin) { writeFile(admin / "info/quorvane-tape-drift.list", kTapeList); },
     {{"/usr/lib/lv2/tape-drift.lv2", "quorvane-tape-drift"},
      {"/usr/lib/lv2/tape-drift.lv2/manifest.ttl", "quorvane-tape-drift"},
      {"/usr/lib/lv2/tape-drift.lv2/", std::nullopt},
      {"/usr/lib/lv2/other.lv2", std::nullopt},
      {"/usr/lib/lv2", std::nullopt},
      {"/usr/share/doc/quorvane-tape-drift/copyright", std::nullopt}},
     true},
    {"A name with an architecture gives the package's name alone",
     [](const auto& admin) {
         writeFile(admin / "info/libtape-drift:amd64.list", lines({"/usr/lib/vst3", "/usr/lib/vst3/Tape Drift.vst3"}));
     },
     {{"/usr/lib/vst3/Tape Drift.vst3", "libtape-drift"}},
     true},
    {"A folder given with a trailing slash still matches, and a longer name beside it does not",
     [](const auto& admin) {
         writeFile(admin / "info/echo.list", lines({"/usr/lib/vst/Echo.so", "/usr/lib/vst2/Other.so", "/usr/lib/vst"}));
     },
     {{"/usr/lib/vst/Echo.so", "echo"}, {"/usr/lib/vst2/Other.so", std::nullopt}},
     true},
    {"A path several packages list goes to the first by name",
     [](const auto& admin) {
         writeFile(admin / "info/tape-data.list", lines({"/usr/lib/lv2/tape-drift.lv2"}));
         writeFile(admin / "info/tape:amd64.list", lines({"/usr/lib/lv2/tape-drift.lv2"}));
         writeFile(admin / "info/tape-a.list", lines({"/usr/lib/lv2/tape-drift.lv2"}));
     },
     {{"/usr/lib/lv2/tape-drift.lv2", "tape"}},
     true},
    {"A list's last line without a newline counts",
     [](const auto& admin) { writeFile(admin / "info/echo.list", "/usr/lib/vst\n/usr/lib/vst/Echo.so"); },
     {{"/usr/lib/vst/Echo.so", "echo"}},
     true},
    {"A long list is read to its end, lines across its blocks too",
     [](const auto& admin) {
         std::string list;
         for (int i = 0; list.size() < 700 * 1000; ++i)
             list += "/usr/share/fonts/truetype/some-family/Font-" + std::to_string(i) + ".ttf\n";
         for (int i = 0; i < 5000; ++i)
             list += "/usr/lib/lv2/big.lv2/preset-" + std::to_string(i) + ".ttl\n";
         list += "/usr/lib/lv2/big.lv2\n";
         writeFile(admin / "info/big.list", list);
     },
     {{"/usr/lib/lv2/big.lv2", "big"}, {"/usr/lib/lv2/big.lv2/preset-2741.ttl", "big"}},
     true},
    {"A line longer than any path is passed over, and the lines after it are read",
     [](const auto& admin) {
         writeFile(admin / "info/echo.list",
                   "/usr/lib/vst/A.so\n/usr/lib/vst/" + std::string(600 * 1000, 'x') +
                       "\n/usr/lib/vst/B.so\n/usr/lib/vst/" + std::string(100 * 1000, 'y') +
                       "\n/usr/lib/vst/C.so\n/usr/lib/vst/" + std::string(70 * 1000, 'z'));
     },
     {{"/usr/lib/vst/A.so", "echo"}, {"/usr/lib/vst/B.so", "echo"}, {"/usr/lib/vst/C.so", "echo"}},
     true},
    {"Files other than lists are not read",
     [](const auto& admin) {
         writeFile(admin / "info/echo.md5sums", "0123  usr/lib/vst/Echo.so\n");
         writeFile(admin / "info/echo.conffiles", "/usr/lib/vst/Echo.so\n");
         writeFile(admin / "info/.list", "/usr/lib/vst/Echo.so\n");
     },
     {{"/usr/lib/vst/Echo.so", std::nullopt}},
     true},
    {"A local diversion leaves the diverted path to nobody and the new place to the package",
     [](const auto& admin) {
         writeFile(admin / "info/echo.list", lines({"/usr/lib/vst/Echo.so"}));
         writeFile(admin / "diversions", lines({"/usr/lib/vst/Echo.so", "/usr/lib/vst/Echo.so.orig", ":"}));
     },
     {{"/usr/lib/vst/Echo.so", std::nullopt}, {"/usr/lib/vst/Echo.so.orig", "echo"}},
     true},
    {"A package's diversion gives the path to the diverting package",
     [](const auto& admin) {
         writeFile(admin / "info/echo.list", lines({"/usr/lib/vst/Echo.so"}));
         writeFile(admin / "info/echo-plus.list", lines({"/usr/lib/vst/Echo.so"}));
         writeFile(admin / "diversions", lines({"/usr/lib/vst/Echo.so", "/usr/lib/vst/Echo.so.distrib", "echo-plus"}));
     },
     {{"/usr/lib/vst/Echo.so", "echo-plus"}, {"/usr/lib/vst/Echo.so.distrib", "echo"}},
     true},
    {"A diversion into a folder from outside gives the new place to the package",
     [](const auto& admin) {
         writeFile(admin / "info/echo.list", lines({"/usr/lib/echo/Echo.so"}));
         writeFile(admin / "diversions", lines({"/usr/lib/echo/Echo.so", "/usr/lib/vst/Echo.so", ":"}));
     },
     {{"/usr/lib/vst/Echo.so", "echo"}, {"/usr/lib/echo/Echo.so", std::nullopt}},
     true},
    {"A missing database gives no owners and is not known",
     [](const auto&) {},
     {{"/usr/lib/lv2/tape-drift.lv2", std::nullopt}},
     false},
    {"An info that is a file gives no owners and is not known",
     [](const auto& admin) { writeFile(admin / "info", kTapeList); },
     {{"/usr/lib/lv2/tape-drift.lv2", std::nullopt}},
     false},
    {"A list that cannot be read leaves the database not known, with the other lists' owners",
     [](const auto& admin) {
         writeFile(admin / "info/quorvane-tape-drift.list", kTapeList);
         std::filesystem::create_directories(admin / "info/broken.list");
     },
     {{"/usr/lib/lv2/tape-drift.lv2", "quorvane-tape-drift"}},
     false},
    {"A list that is a link is not followed, and the database is not known",
     [](const auto& admin) {
         writeFile(admin / "elsewhere.list", kTapeList);
         std::filesystem::create_directories(admin / "info");
         std::filesystem::create_symlink(admin / "elsewhere.list", admin / "info/quorvane-tape-drift.list");
     },
     {{"/usr/lib/lv2/tape-drift.lv2", std::nullopt}},
     false},
    {"Diversions that cannot be read leave the database not known",
     [](const auto& admin) {
         writeFile(admin / "info/quorvane-tape-drift.list", kTapeList);
         std::filesystem::create_directories(admin / "diversions");
     },
     {{"/usr/lib/lv2/tape-drift.lv2", "quorvane-tape-drift"}},
     false},
};

class ReadsPackageOwners : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(ReadsPackageOwners, GivesEachPathsPackage)
{
    TempTree tree;
    const auto admin = tree / "dpkg";
    GetParam().make(admin);
    const PackageOwners owners = PackageOwners::read(admin, kFolders);
    EXPECT_EQ(owners.known(), GetParam().known);
    for (const auto& [path, owner] : GetParam().owners)
        EXPECT_EQ(owners.ownerOf(path), owner) << path;
}

INSTANTIATE_TEST_SUITE_P(Lists, ReadsPackageOwners, ::testing::ValuesIn(kCases), ByTitle());

}  // namespace
