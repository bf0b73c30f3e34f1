#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rq {

// Why a path stays, in the fields the removal engine reports: no words, only what a program can
// read back the same in every language. The window makes the words (ui/RemovalText).
namespace reason {
inline constexpr const char* kNotAbsolute = "not-absolute";         // not an absolute path
inline constexpr const char* kNotInFolder = "not-in-folder";        // not directly inside a plug-in folder
inline constexpr const char* kNotBundleName = "not-bundle-name";    // ".", "..", a staging folder's name
inline constexpr const char* kUnsafeFolder = "unsafe-folder";       // see Cause::trust
inline constexpr const char* kBusy = "busy";                        // another removal holds the lock
inline constexpr const char* kLock = "lock";                        // the lock could not be taken (error, detail)
inline constexpr const char* kMounted = "mounted";                  // another file system at or inside it
inline constexpr const char* kMountTable = "mount-table";           // the mount table could not be read
inline constexpr const char* kOtherMaker = "other-maker";           // detail: the component's identifier
inline constexpr const char* kOtherMakerCode = "other-maker-code";  // detail: its manufacturer code
inline constexpr const char* kNoProduct = "no-product";             // no bundle of the maker carries its name
inline constexpr const char* kNotMakers = "not-makers";             // its files do not name the maker
inline constexpr const char* kNotHeld = "not-held";                 // it could not be held (error)
inline constexpr const char* kTaken = "taken";                      // a bundle of its name lies in its place
inline constexpr const char* kFolderMissing = "folder-missing";     // the folder it lay in is gone
inline constexpr const char* kNotMoved = "not-moved";               // no staging folder could be made (error)
inline constexpr const char* kEndless = "endless";                  // entries kept appearing in it
inline constexpr const char* kNoMemory = "no-memory";               // the engine ran out of memory
inline constexpr const char* kInput = "input";                      // the paths could not be read (error)
inline constexpr const char* kUnreported = "unreported";            // the report ended before it said
inline constexpr const char* kPackage = "package";                  // detail: the package that installed it
inline constexpr const char* kUnmanaged = "unmanaged-folder";       // detail: a folder the program does not remove from
inline constexpr const char* kChanged = "changed";                  // no longer the product's since it was listed
inline constexpr const char* kOtherName = "other-name";             // detail: the product's name it carries now
}  // namespace reason

// Where a field was cut at its bound: left bytes were left out at offset at.
struct Cut {
    std::size_t at = 0;
    std::size_t left = 0;
    bool any() const { return left > 0; }
    bool operator==(const Cut&) const = default;
};

struct Cause {
    std::string reason;    // one of the codes above; empty when the system's error says it all
    std::string error;     // the system's error by name ("EPERM")
    std::string entry;     // the entry inside the bundle where it stopped; empty: the bundle itself
    std::string detail;    // what the reason names: an identifier, a code, a folder
    std::string trust;     // for an unsafe folder, what is wrong on the way to it (FolderTrust's codes)
    long uid = -1;         // the user a trust problem names
    std::string words;     // a reason already in words, made in the program (the planning's)
    bool partly = false;   // some of it was deleted
    bool putBack = false;  // after that it went back to its own name in its folder
    bool inPlace = false;  // it was deleted where it stands (it cannot be moved in one step)
    bool locked = false;   // the entry carries an immutable or append-only flag
    Cut entryCut, detailCut;
    bool lineCut = false;  // the report's line was longer than the program reads, and was cut

    bool operator==(const Cause&) const = default;
};

// A cause of a reason and, when given, the system's error by name.
inline Cause because(const char* why, std::string error = {})
{
    Cause cause;
    cause.reason = why;
    cause.error = std::move(error);
    return cause;
}

// What became of one path handed to the removal script.
struct PathOutcome {
    enum class Kind {
        Removed,     // deleted
        Held,        // held, to be put back or deleted for good (where: where it lies)
        Restored,    // put back where it lay
        Absent,      // it was not there any more
        Refused,     // the script would not touch it
        Failed,      // the system would not let it go
        Unreported,  // the script ended, or the program stopped listening, before it said
    };
    std::string path;
    Kind kind = Kind::Unreported;
    Cause cause;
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
    std::string heldAs;                        // the id its held bundles are held under, when any

    bool started() const { return start.kind == RemovalStart::Kind::Started; }
    // Not started for a reason the user should be told (not their own dismissal).
    bool startProblem() const
    {
        return start.kind == RemovalStart::Kind::Unavailable || start.kind == RemovalStart::Kind::NotAuthorized;
    }
    static RemovalOutcome allRemoved(const std::vector<std::string>& paths);
    static RemovalOutcome notStarted(RemovalStart::Kind why, std::string problem = {});
};

// One line of the removal's report: KIND<TAB>PATH, then a field for each part of the cause that is
// there (<TAB>KEY=VALUE, or <TAB>FLAG for a flag), and <TAB>where=WHERE when it lies elsewhere. A
// backslash, tab or newline in a value is written \\, \t or \n, so that any name stays on one line;
// a value the engine makes is cut at kFieldBound bytes, and KEY-cut=AT:LEFT says where and how much.
// Kinds: removed, absent, refused, failed, and earlier-removed or earlier-failed for what an
// interrupted removal left; "stopped" with a cause and no path refuses every path not reported
// yet, and "finished" ends the report. A reader passes over kinds, keys and flags it does not know.
std::string reportLine(const char* kind, const std::string& path, const Cause& cause = {},
                       const std::string& where = {});
std::string stoppedLine(const Cause& cause);

// A field written as a line of the report writes it: a backslash, tab or newline as \\, \t or \n.
void escapeInto(std::string& out, const std::string& field);
std::string unescape(const std::string& text);
// The tab-separated fields of such a line, unescaped.
std::vector<std::string> fieldsOf(const std::string& text);

// The longest value a report field carries (the path, which the caller gave, is never cut).
inline constexpr std::size_t kFieldBound = 4096;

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
    std::size_t lineLimit_ = 0;
    bool lineCut_ = false;  // the line being read is longer than lineLimit_
    bool finished_ = false;
    PathProgress progress_;
};

// Blocks until fd can be read; false when the wait was given up (the program is quitting).
using Waiter = std::function<bool(int fd)>;
bool pollWaiter(int fd);

}  // namespace rq
