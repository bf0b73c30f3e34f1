#include "Vst3ModuleInfo.h"

#include "BeneathReading.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <unordered_set>
#include <vector>

namespace rq {
namespace {

// The library's iterative parser keeps its own stack on the heap, so no input recurses on ours;
// numbers stay text, so that no exponent is ever computed. The whole text's encoding is checked
// before, comments too.
constexpr unsigned kParseFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                                 rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

// Takes the three fields from the parser's events. It stops the parser at a root that is not an
// object, past the nesting limit, and at a key named twice in one object.
class Fields : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Fields> {
public:
    Vst3ModuleInfo info;

    bool Default() { return value(std::nullopt); }
    bool String(const char* s, rapidjson::SizeType length, bool) { return value(std::string(s, length)); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return value(std::nullopt); }
    bool Key(const char* s, rapidjson::SizeType length, bool)
    {
        const std::string_view key(s, length);
        Frame& frame = frames_.back();
        if (!frame.keys.emplace(key).second)
            return false;
        pending_ = nullptr;
        if (frames_.size() == 1) {
            pending_ = key == "Name" ? &info.name : key == "Version" ? &info.version : nullptr;
            pendingFactoryInfo_ = key == "Factory Info";
        } else if (frames_.size() == 2 && frame.factoryInfo && key == "Vendor") {
            pending_ = &info.vendor;
        }
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    struct Frame {
        bool factoryInfo = false;  // the top-level object's "Factory Info"
        std::unordered_set<std::string> keys;
    };

    // A value for the key just read: a text goes to the field it names, anything else leaves it none.
    bool value(std::optional<std::string> text)
    {
        if (frames_.empty())
            return false;
        if (pending_)
            *pending_ = std::move(text);
        pending_ = nullptr;
        pendingFactoryInfo_ = false;
        return true;
    }

    bool open(bool object)
    {
        if (frames_.empty() ? !object : frames_.size() >= kMaxModuleInfoNesting)
            return false;
        const bool factoryInfo = object && pendingFactoryInfo_ && frames_.size() == 1;
        if (!frames_.empty())
            value(std::nullopt);
        frames_.push_back(Frame{factoryInfo, {}});
        return true;
    }

    bool close()
    {
        frames_.pop_back();
        return true;
    }

    std::optional<std::string>* pending_ = nullptr;
    bool pendingFactoryInfo_ = false;
    std::vector<Frame> frames_;  // the open objects and arrays, from the outside in
};

bool wholeTextIsUtf8(std::string_view text)
{
    // Every byte, in texts and in comments alike.
    rapidjson::MemoryStream in(text.data(), text.size());
    struct Discard {
        void Put(char) {}
    } out;
    while (in.Tell() < text.size()) {
        if (!rapidjson::UTF8<>::Validate(in, out))
            return false;
    }
    return true;
}

}  // namespace

std::optional<Vst3ModuleInfo> parseVst3ModuleInfo(std::string_view json)
{
    if (json.size() > kMaxModuleInfoBytes)
        return std::nullopt;
    if (json.substr(0, 3) == "\xEF\xBB\xBF")
        json.remove_prefix(3);
    // The parser's stream ends at the first NUL byte, and no JSON text holds one.
    if (json.find('\0') != std::string_view::npos || !wholeTextIsUtf8(json))
        return std::nullopt;
    rapidjson::MemoryStream stream(json.data(), json.size());
    rapidjson::Reader reader;
    Fields fields;
    if (reader.Parse<kParseFlags>(stream, fields).IsError())
        return std::nullopt;
    return std::move(fields.info);
}

std::optional<Vst3ModuleInfo> readVst3ModuleInfo(int dirfd, const std::string& entry)
{
    SmallFile file = readSmallFileBeneath(dirfd, entry + "/Contents/Resources/moduleinfo.json", kMaxModuleInfoBytes);
    if (file.status != SmallFile::Status::Read)
        return std::nullopt;
    return parseVst3ModuleInfo(file.bytes);
}

}  // namespace rq
