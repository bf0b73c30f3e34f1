/*
 * Decides whether one folder entry is a plug-in of the maker and under which name and version to
 * show it. makersBundle checks the suffix first and then hands VST3 and LV2 entries to a reader of
 * their metadata, while CLAP and VST2 entries are judged by their folder alone. Absent or blank
 * metadata does not leave the name empty, because it starts as the entry's name without its
 * suffix.
 */
#include "LinuxBundles.h"

#include "Lv2Bundle.h"
#include "PluginFolderPaths.h"
#include "Vst3ModuleInfo.h"

#include <algorithm>
#include <cctype>

namespace rq {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The entry's own name without the format's suffix: what a plug-in is called when nothing else names it.
std::string ownName(const std::string& entry, PluginFormat format)
{
    const std::string_view suffix = formatSuffix(format);
    // Cannot wrap below zero: makersBundle lets through only entries longer than their suffix.
    return entry.substr(0, entry.size() - suffix.size());
}

std::optional<MakersBundle> vst3(int folderFd, const std::string& entry, bool makersOwn)
{
    const std::optional<Vst3ModuleInfo> module = readVst3ModuleInfo(folderFd, entry);
    // In the maker's own folder an unreadable module still counts; elsewhere the vendor has to be
    // present and match.
    if (!makersOwn && !(module && module->vendor && namesMaker(*module->vendor)))
        return std::nullopt;
    MakersBundle b{ownName(entry, PluginFormat::Vst3), std::nullopt};
    if (module && module->name && !trimmed(*module->name).empty())
        b.name = *module->name;
    if (module && module->version && !module->version->empty())
        b.version = module->version;
    return b;
}

bool lv2NamesMaker(const Lv2PluginInfo& plugin)
{
    const auto any = [](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(), [](const std::string& n) { return namesMaker(n); });
    };
    return any(plugin.maintainerNames) || any(plugin.projectNames);
}

std::optional<MakersBundle> lv2(int folderFd, const std::string& entry, bool makersOwn)
{
    const std::optional<Lv2BundleInfo> bundle = readLv2Bundle(folderFd, entry);
    const std::vector<Lv2PluginInfo> none;
    // none must outlive this reference, which is bound to it when the bundle could not be read.
    const std::vector<Lv2PluginInfo>& plugins = bundle ? bundle->plugins : none;
    const auto own = std::find_if(plugins.begin(), plugins.end(), lv2NamesMaker);
    if (!makersOwn && own == plugins.end())
        return std::nullopt;
    MakersBundle b{ownName(entry, PluginFormat::Lv2), std::nullopt};
    // The bundle's plug-in that names the maker, else (in the maker's own folder) its first.
    const auto named = own != plugins.end() ? own : plugins.begin();
    if (named != plugins.end()) {
        if (named->name && !trimmed(*named->name).empty())
            b.name = *named->name;
        // A missing micro version counts as 0, so minor 4 alone gives "4.0"; without a minor
        // version there is no version at all.
        if (named->minorVersion)
            b.version = std::to_string(*named->minorVersion) + "." + std::to_string(named->microVersion.value_or(0));
    }
    return b;
}

}  // namespace

bool namesMaker(std::string_view text)
{
    const std::string_view maker = generated::kMaker;
    const std::string_view t = trimmed(text);
    // The equal sizes are checked first because std::equal is given no end for the second range.
    return t.size() == maker.size() && std::equal(t.begin(), t.end(), maker.begin(), [](char a, char b) {
               // tolower is undefined for a negative char, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::optional<MakersBundle> makersBundle(int folderFd, const std::string& entry, PluginFormat format, bool makersOwn)
{
    const std::string_view suffix = formatSuffix(format);
    // An entry that is nothing but the suffix would leave an empty name; hidden entries are passed
    // over too.
    if (suffix.empty() || entry.size() <= suffix.size() || !entry.ends_with(suffix) || entry.front() == '.')
        return std::nullopt;
    switch (format) {
    case PluginFormat::Vst3:
        return vst3(folderFd, entry, makersOwn);
    case PluginFormat::Lv2:
        return lv2(folderFd, entry, makersOwn);
    case PluginFormat::Clap:
    case PluginFormat::Vst2:
        if (makersOwn)
            return MakersBundle{ownName(entry, format), std::nullopt};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace rq
