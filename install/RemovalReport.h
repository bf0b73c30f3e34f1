#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rq {

// What became of one path handed to the removal script.
struct PathOutcome {
    enum class Kind {
        Removed,     // deleted
        Absent,      // it was not there any more
        Refused,     // the script would not touch it
        Failed,      // the system would not let it go
        Unreported,  // the script ended, or the program stopped listening, before it said
    };
    std::string path;
    Kind kind = Kind::Unreported;
    std::string why;
    std::string where;  // where it lies now, when that is not its own path (a hidden staging folder)

    // Whether the bundle may still be on disk.
    bool remains() const { return kind == Kind::Refused || kind == Kind::Failed || kind == Kind::Unreported; }
};

// A bundle the VST folder lists: the product's name (exact bytes) and the entry's path.
struct ListedBundle {
    std::string name;
    std::string path;
};

// How the start of a removal went: the one answer from the start of the privileged tool to the window.
struct RemovalStart {
    enum class Kind {
        Started,
        NothingToDo,    // no path: no rights asked, no script started
        Dismissed,      // the user dismissed the authentication dialog
        NotAuthorized,  // the rights were not granted
        Unavailable,    // the means to ask for them or to start the script are missing or failed
    };
    Kind kind = Kind::Unavailable;
    std::string problem;  // for Unavailable and NotAuthorized, in plain words
};

// The whole removal: whether the script started and, when it did, every path's outcome.
struct RemovalOutcome {
    RemovalStart start;
    std::vector<PathOutcome> paths;            // in the order handed over
    std::vector<PathOutcome> earlier;          // bundles an interrupted removal left, finished by this one
    bool finished = false;                     // the script said it was done
    std::vector<ListedBundle> installedAfter;  // what the VST folder lists once it is over

    bool started() const { return start.kind == RemovalStart::Kind::Started; }
    // Not started for a reason the user should be told (not their own dismissal).
    bool startProblem() const
    {
        return start.kind == RemovalStart::Kind::Unavailable || start.kind == RemovalStart::Kind::NotAuthorized;
    }
    static RemovalOutcome allRemoved(const std::vector<std::string>& paths);
    static RemovalOutcome notStarted(RemovalStart::Kind why, std::string problem = {});
};

// One line of the removal's report: KIND<TAB>PATH, then <TAB>WHY and <TAB>WHERE when there are any,
// with a backslash, tab or newline in a field written \\, \t or \n, so that any name stays one line.
// Kinds: removed, absent, refused, failed, and earlier-removed or earlier-failed for what an
// interrupted removal left.
std::string reportLine(const char* kind, const std::string& path, const std::string& why = {},
                       const std::string& where = {});

// Told of each path the moment the removal has settled it, so a window can show the removal as it goes.
using PathProgress = std::function<void(const PathOutcome& settled)>;

// Reads the script's standard output as it comes: one line per path, then "finished".
class ScriptOutputReader {
public:
    explicit ScriptOutputReader(const std::vector<std::string>& paths, PathProgress progress = {});

    void feed(const char* data, std::size_t size);
    // Every path the script has not reported stays Unreported.
    RemovalOutcome outcome() const;
    bool finished() const { return finished_; }

private:
    void line(const std::string& text);

    std::vector<PathOutcome> paths_;
    std::vector<PathOutcome> earlier_;
    std::unordered_multimap<std::string, std::size_t> unsettled_;  // path -> index, until reported
    std::string partial_;
    bool finished_ = false;
    PathProgress progress_;
};

// Blocks until fd can be read; false when the wait was given up (the program is quitting).
using Waiter = std::function<bool(int fd)>;
bool pollWaiter(int fd);

// How a caller follows a removal while it runs: how to wait (a window keeps painting meanwhile) and
// what to tell as each path is settled.
struct RemovalWatch {
    Waiter wait = pollWaiter;
    PathProgress settled;  // may be empty
};

}  // namespace rq
