#include "RemovalReport.h"

#include <poll.h>

#include <cerrno>
#include <unordered_map>

namespace rq {
namespace {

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

struct KindWord {
    PathOutcome::Kind kind;
    bool earlier;  // a bundle an interrupted removal left
};

bool kindOf(const std::string& word, KindWord& kind)
{
    static const std::unordered_map<std::string, KindWord> kinds{
        {"removed", {PathOutcome::Kind::Removed, false}},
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

// The tab-separated fields of a line.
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

}  // namespace

std::string reportLine(const char* kind, const std::string& path, const std::string& why, const std::string& where)
{
    std::string line = kind;
    line.push_back('\t');
    escapeInto(line, path);
    if (!why.empty() || !where.empty()) {
        line.push_back('\t');
        escapeInto(line, why);
    }
    if (!where.empty()) {
        line.push_back('\t');
        escapeInto(line, where);
    }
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
    paths_.reserve(paths.size());
    for (const std::string& p : paths) {
        unsettled_.emplace(p, paths_.size());
        paths_.push_back({p, PathOutcome::Kind::Unreported, {}, {}});
    }
}

void ScriptOutputReader::feed(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            line(partial_);
            partial_.clear();
        } else if (partial_.size() < 65536) {
            partial_.push_back(data[i]);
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
    KindWord kind{};
    if (fields.size() < 2 || !kindOf(fields[0], kind))
        return;
    PathOutcome settled{fields[1],
                        kind.kind,
                        fields.size() > 2 ? fields[2] : std::string(),
                        fields.size() > 3 ? fields[3] : std::string()};
    if (kind.earlier) {
        earlier_.push_back(std::move(settled));
        return;
    }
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
    return o;
}

bool pollWaiter(int fd)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, -1);
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace rq
