/*
 * Translates between plug-in formats, their short names and their file suffixes, with one constant
 * table behind all the lookups.
 */
#include "PluginFormat.h"

#include <array>

namespace rq {
namespace {

struct FormatNames {
    PluginFormat format;
    std::string_view name;
    std::string_view suffix;
};

// Rows stand in the order of PluginFormat's enumerators, because namesOf() uses the value as an
// index: Vst3 is 3 and finds the fourth row. A new format needs its row at the matching position.
constexpr std::array<FormatNames, 7> kFormats{{
    {PluginFormat::Vst, "VST", ""},
    {PluginFormat::Aax, "AAX", ""},
    {PluginFormat::AudioUnit, "AU", ""},
    {PluginFormat::Vst3, "VST3", ".vst3"},
    {PluginFormat::Clap, "CLAP", ".clap"},
    {PluginFormat::Lv2, "LV2", ".lv2"},
    {PluginFormat::Vst2, "VST2", ".so"},
}};

const FormatNames& namesOf(PluginFormat format) { return kFormats[static_cast<std::size_t>(format)]; }

}  // namespace

std::string_view formatName(PluginFormat format) { return namesOf(format).name; }

std::string_view formatSuffix(PluginFormat format) { return namesOf(format).suffix; }

// The match is exact and case-sensitive: "vst3" gives nullopt.
std::optional<PluginFormat> formatNamed(std::string_view name)
{
    for (const FormatNames& f : kFormats)
        if (f.name == name)
            return f.format;
    return std::nullopt;
}

}  // namespace rq
