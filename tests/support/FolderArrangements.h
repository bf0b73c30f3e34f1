#pragma once

// The ways to the VST folder that make it safe or unsafe to work in: one table, so that each layer's
// tests hold what it does to the same rule (the list and the plan in the model, the engine in the
// core). For test programs (uses GoogleTest).

#include "ScriptTree.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rq::test {

struct TrustCase {
    const char* title;
    bool needsRoot;
    std::function<void(ScriptTree&)> arrange;
    bool trusted;
};

inline void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.title; }

inline void chmodOf(const std::filesystem::path& p, mode_t mode) { ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p; }

// The VST folder replaced by a link to a folder elsewhere, as when plug-ins live on another disk.
inline void linkVstTo(ScriptTree& t, const std::filesystem::path& target)
{
    std::filesystem::create_directories(target);
    std::filesystem::remove_all(t.f.vst);
    std::filesystem::create_directory_symlink(target, t.f.vst);
}

inline const std::vector<TrustCase>& trustCases()
{
    constexpr uid_t kNobody = 65534;
    static const std::vector<TrustCase> cases{
        {"A plain folder of root's", false, [](ScriptTree&) {}, true},
        {"A folder reached through a link to a safe folder",
         false,
         [](ScriptTree& t) { linkVstTo(t, t.tree / "disk2/Quorvane"); },
         true},
        {"A link into a folder that others can write",
         false,
         [](ScriptTree& t) {
             linkVstTo(t, t.tree / "shared/Quorvane");
             chmodOf(t.tree / "shared", 0777);
         },
         false},
        {"A folder that others can write", false, [](ScriptTree& t) { chmodOf(t.f.vst, 0777); }, false},
        {"A parent folder that others can write",
         false,
         [](ScriptTree& t) { chmodOf(t.f.vst.parent_path(), 0777); },
         false},
        {"A sticky parent folder, the folder root's",
         false,
         [](ScriptTree& t) { chmodOf(t.f.vst.parent_path(), 01777); },
         true},
        {"A sticky parent folder, the folder another user's",
         true,
         [](ScriptTree& t) {
             chmodOf(t.f.vst.parent_path(), 01777);
             ASSERT_EQ(::chown(t.f.vst.c_str(), kNobody, kNobody), 0);
         },
         false},
        {"A folder of another user's",
         true,
         [](ScriptTree& t) { ASSERT_EQ(::chown(t.f.vst.c_str(), kNobody, kNobody), 0); },
         false},
        {"A link of another user's",
         true,
         [](ScriptTree& t) {
             linkVstTo(t, t.tree / "disk2/Quorvane");
             ASSERT_EQ(::lchown(t.f.vst.c_str(), kNobody, kNobody), 0);
         },
         false},
    };
    return cases;
}

// A tree arranged as a case says, with one bundle, Echo, in its VST folder.
struct ArrangedTree {
    explicit ArrangedTree(const TrustCase& c)
    {
        c.arrange(t);
        writeBundle(echo, "Echo", "1.0");
    }
    ScriptTree t;
    std::filesystem::path echo = t.f.vst / "Echo.vst";
};

}  // namespace rq::test
