#include "RemovalReport.h"

#include <poll.h>

#include <cerrno>
#include <unordered_map>

namespace rq {
namespace {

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

bool kindOf(const std::string& word, PathOutcome::Kind& kind)
{
    static const std::unordered_map<std::string, PathOutcome::Kind> kinds{
        {"removed", PathOutcome::Kind::Removed},
        {"absent", PathOutcome::Kind::Absent},
        {"refused", PathOutcome::Kind::Refused},
        {"failed", PathOutcome::Kind::Failed},
    };
    const auto it = kinds.find(word);
    if (it == kinds.end())
        return false;
    kind = it->second;
    return true;
}

}  // namespace

RemovalOutcome RemovalOutcome::allRemoved(const std::vector<std::string>& paths)
{
    RemovalOutcome o;
    o.start = paths.empty() ? Start::NothingToDo : Start::Started;
    o.finished = true;
    for (const std::string& p : paths)
        o.paths.push_back({p, PathOutcome::Kind::Removed, {}});
    return o;
}

RemovalOutcome RemovalOutcome::notStarted(Start why, std::string problem)
{
    RemovalOutcome o;
    o.start = why;
    o.problem = std::move(problem);
    return o;
}

ScriptOutputReader::ScriptOutputReader(const std::vector<std::string>& paths, PathProgress progress)
    : progress_(std::move(progress))
{
    paths_.reserve(paths.size());
    for (const std::string& p : paths) {
        unsettled_.emplace(p, paths_.size());
        paths_.push_back({p, PathOutcome::Kind::Unreported, {}});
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
    const std::size_t tab = text.find('\t');
    PathOutcome::Kind kind{};
    if (tab == std::string::npos || !kindOf(text.substr(0, tab), kind))
        return;
    const std::size_t second = text.find('\t', tab + 1);
    const std::string path = unescape(text.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1));
    const std::string why = second == std::string::npos ? std::string() : text.substr(second + 1);
    const auto it = unsettled_.find(path);
    if (it == unsettled_.end())
        return;
    PathOutcome& p = paths_[it->second];
    p.kind = kind;
    p.why = why;
    unsettled_.erase(it);
    if (progress_)
        progress_(p);
}

RemovalOutcome ScriptOutputReader::outcome() const
{
    RemovalOutcome o;
    o.start = RemovalOutcome::Start::Started;
    o.paths = paths_;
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
