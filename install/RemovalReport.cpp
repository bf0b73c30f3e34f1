/*
 * Writes and reads the line-based report of a removal. reportLine and stoppedLine build lines from
 * a Cause, escaping values so that raw tabs and newlines serve only as separators. In the other
 * direction, ScriptOutputReader gathers bytes into lines through feed, splits them with fieldsOf
 * and settles the matching entry of paths_. Both directions spell out the same keys and flags, so
 * a word changed in causeInto must change in readFields too. outcome copies what has been read so
 * far and can be called before the report ends.
 */
#include "RemovalReport.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace rq {

void escapeInto(std::string& out, const std::string& field)
{
    for (const char c : field) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
}

// Undoes escapeInto in one pass. A backslash takes the next character with it, so two backslashes
// and a t come back as one backslash and a t, not as a tab. A lone backslash at the very end is
// kept.
std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
    }
    return out;
}

namespace {

struct KindWord {
    PathOutcome::Kind kind;
    bool earlier;  // a bundle an interrupted removal left
};

bool kindOf(const std::string& word, KindWord& kind)
{
    static const std::unordered_map<std::string, KindWord> kinds{
        {"removed", {PathOutcome::Kind::Removed, false}},
        {"held", {PathOutcome::Kind::Held, false}},
        {"restored", {PathOutcome::Kind::Restored, false}},
        {"absent", {PathOutcome::Kind::Absent, false}},
        {"refused", {PathOutcome::Kind::Refused, false}},
        {"failed", {PathOutcome::Kind::Failed, false}},
        {"earlier-removed", {PathOutcome::Kind::Removed, true}},
        {"earlier-failed", {PathOutcome::Kind::Failed, true}},
    };
    const auto it = kinds.find(word);
    if (it == kinds.end())
        return false;
    kind = it->second;
    return true;
}

}  // namespace

// Splits first and unescapes each piece after, since a tab inside a value was written as an
// escape. Empty text gives one empty field, so element 0 is there for every input.
std::vector<std::string> fieldsOf(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', at);
        fields.push_back(unescape(text.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
        if (tab == std::string::npos)
            return fields;
        at = tab + 1;
    }
}

namespace {

// Stops at the first character that is not a digit: "12x" gives 12, and an empty text gives 0.
std::size_t number(const std::string& text)
{
    std::size_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return n;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

Cut cutOf(const std::string& value)
{
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos)
        return {};
    return {number(value.substr(0, colon)), number(value.substr(colon + 1))};
}

// The cause and the place a line's fields after the path give.
void readFields(const std::vector<std::string>& fields, std::size_t from, Cause& cause, std::string& where)
{
    static const std::unordered_map<std::string, bool Cause::*> flags{
        {"partly", &Cause::partly},
        {"put-back", &Cause::putBack},
        {"in-place", &Cause::inPlace},
        {"locked", &Cause::locked},
    };
    static const std::unordered_map<std::string, std::string Cause::*> texts{
        {"reason", &Cause::reason},
        {"error", &Cause::error},
        {"entry", &Cause::entry},
        {"detail", &Cause::detail},
        {"trust", &Cause::trust},
    };
    for (std::size_t i = from; i < fields.size(); ++i) {
        const std::string& field = fields[i];
        // Only the first '=' separates, so detail=a=b gives the key detail and the value a=b.
        const std::size_t eq = field.find('=');
        if (eq == std::string::npos) {
            if (const auto flag = flags.find(field); flag != flags.end())
                cause.*(flag->second) = true;
            continue;
        }
        const std::string key = field.substr(0, eq);
        std::string value = field.substr(eq + 1);
        if (const auto text = texts.find(key); text != texts.end())
            cause.*(text->second) = std::move(value);
        else if (key == "where")
            where = std::move(value);
        else if (key == "uid")
            cause.uid = static_cast<long>(number(value));
        else if (key == "entry-cut")
            cause.entryCut = cutOf(value);
        else if (key == "detail-cut")
            cause.detailCut = cutOf(value);
    }
}

// A value the engine made, cut at the bound: its head and its tail, and where the cut lies.
void boundedInto(std::string& line, const char* key, const std::string& value)
{
    line.push_back('\t');
    line += key;
    line.push_back('=');
    if (value.size() <= kFieldBound) {
        escapeInto(line, value);
        return;
    }
    constexpr std::size_t kHead = kFieldBound / 4;
    // The head is 1024 bytes and the tail 3072. A value of 5000 bytes leaves out 904: bytes 0 to
    // 1023 and 1928 to 4999 are written, then KEY-cut=1024:904. Cutting before escaping keeps an
    // escape pair from being split and makes both numbers count unescaped bytes.
    const std::size_t left = value.size() - kFieldBound;
    escapeInto(line, value.substr(0, kHead));
    escapeInto(line, value.substr(kHead + left));
    line.push_back('\t');
    line += key;
    line += "-cut=" + std::to_string(kHead) + ":" + std::to_string(left);
}

// Writes only what is set, each field with its own leading tab; a uid below 0 means none. The
// words and lineCut members are not written.
void causeInto(std::string& line, const Cause& cause)
{
    const std::pair<const char*, const std::string*> texts[] = {
        {"reason", &cause.reason},
        {"error", &cause.error},
        {"entry", &cause.entry},
        {"detail", &cause.detail},
        {"trust", &cause.trust},
    };
    for (const auto& [key, value] : texts)
        if (!value->empty())
            boundedInto(line, key, *value);
    if (cause.uid >= 0)
        line += "\tuid=" + std::to_string(cause.uid);
    const std::pair<const char*, bool> flags[] = {
        {"partly", cause.partly},
        {"put-back", cause.putBack},
        {"in-place", cause.inPlace},
        {"locked", cause.locked},
    };
    for (const auto& [name, set] : flags)
        if (set)
            line += std::string("\t") + name;
}

}  // namespace

std::string reportLine(const char* kind, const std::string& path, const Cause& cause, const std::string& where)
{
    std::string line = kind;
    line.push_back('\t');
    escapeInto(line, path);
    causeInto(line, cause);
    if (!where.empty())
        boundedInto(line, "where", where);
    line.push_back('\n');
    return line;
}

std::string stoppedLine(const Cause& cause)
{
    // This tab and the one that leads causeInto's first field leave an empty field where a path
    // would stand. Even an empty cause thus gives the two fields that ScriptOutputReader::line
    // asks for.
    std::string line = "stopped\t";
    causeInto(line, cause);
    line.push_back('\n');
    return line;
}

RemovalOutcome RemovalOutcome::allRemoved(const std::vector<std::string>& paths)
{
    RemovalOutcome o;
    o.start.kind = paths.empty() ? RemovalStart::Kind::NothingToDo : RemovalStart::Kind::Started;
    o.finished = true;
    for (const std::string& p : paths)
        o.paths.push_back({p, PathOutcome::Kind::Removed, {}, {}});
    return o;
}

RemovalOutcome RemovalOutcome::notStarted(RemovalStart::Kind why, std::string problem)
{
    RemovalOutcome o;
    o.start = {why, std::move(problem)};
    return o;
}

ScriptOutputReader::ScriptOutputReader(const std::vector<std::string>& paths, PathProgress progress)
    : progress_(std::move(progress))
{
    std::size_t longest = 0;
    paths_.reserve(paths.size());
    for (const std::string& p : paths) {
        // paths_.size() is the index the next push_back fills, so this must come first. A path
        // handed over twice gets two entries, and each report of it settles one of them.
        unsettled_.emplace(p, paths_.size());
        paths_.push_back({p, PathOutcome::Kind::Unreported, {}, {}});
        longest = std::max(longest, p.size());
    }
    // Room for every field at its bound, escaped, beside the longest path, escaped: only a line
    // that no engine writes is cut, and the cut is said.
    lineLimit_ = 2 * longest + 32 * kFieldBound;
}

// Chunks may break anywhere: partial_ and lineCut_ carry an unfinished line over to the next call.
// A last line without its newline is never interpreted.
void ScriptOutputReader::feed(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            line(partial_);
            partial_.clear();
            lineCut_ = false;
        } else if (partial_.size() < lineLimit_) {
            partial_.push_back(data[i]);
        } else {
            // The excess is dropped, but the line still ends at its newline, so what was kept is
            // read and the next line starts afresh.
            lineCut_ = true;
        }
    }
}

void ScriptOutputReader::line(const std::string& text)
{
    if (text == "finished") {
        finished_ = true;
        return;
    }
    const std::vector<std::string> fields = fieldsOf(text);
    if (fields.size() >= 2 && fields[0] == "stopped") {
        Cause cause;
        std::string where;
        readFields(fields, 1, cause, where);
        // One cause goes to every path still open; paths already settled keep their outcome.
        // progress_ runs while unsettled_ is being walked, so it must not feed this reader.
        for (const auto& [path, index] : unsettled_) {
            PathOutcome& p = paths_[index];
            p.kind = PathOutcome::Kind::Refused;
            p.cause = cause;
            if (progress_)
                progress_(p);
        }
        unsettled_.clear();
        return;
    }
    KindWord kind{};
    if (fields.size() < 2 || !kindOf(fields[0], kind))
        return;
    PathOutcome settled{fields[1], kind.kind, {}, {}};
    readFields(fields, 2, settled.cause, settled.where);
    settled.cause.lineCut = lineCut_;
    // These bundles were not asked for in this run, so they have no place in paths_ and progress_
    // is not told of them.
    if (kind.earlier) {
        earlier_.push_back(std::move(settled));
        return;
    }
    // A path not handed over, or with no open entry left, is passed over, so a later line cannot
    // overwrite a settled outcome. The lookup needs settled.path and must come before the move.
    const auto it = unsettled_.find(settled.path);
    if (it == unsettled_.end())
        return;
    PathOutcome& p = paths_[it->second];
    p = std::move(settled);
    unsettled_.erase(it);
    if (progress_)
        progress_(p);
}

RemovalOutcome ScriptOutputReader::outcome() const
{
    RemovalOutcome o;
    o.start.kind = RemovalStart::Kind::Started;
    o.paths = paths_;
    o.earlier = earlier_;
    o.finished = finished_;
    // A held bundle lies in <holding folder>/<id>/<number>.
    for (const PathOutcome& p : paths_) {
        if (p.kind != PathOutcome::Kind::Held)
            continue;
        const std::size_t last = p.where.rfind('/');
        // For "/hold/77/3" last is 8 and before is 5, so heldAs becomes "77". The test for 0
        // matters because last - 1 would wrap round and search the whole string again. Only the
        // first held path is looked at.
        const std::size_t before =
            last == std::string::npos || last == 0 ? std::string::npos : p.where.rfind('/', last - 1);
        if (before != std::string::npos)
            o.heldAs = p.where.substr(before + 1, last - before - 1);
        break;
    }
    return o;
}

bool pollWaiter(int fd)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, -1);
        // A hangup or an error on fd also counts as ready; the caller's next read then tells which
        // it was. A signal only restarts the wait.
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace rq
