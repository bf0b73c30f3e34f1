#pragma once

#include <optional>
#include <string_view>

namespace rq {

// The kinds of plug-in the program finds: those of the three /Library folders, and the Linux formats.
enum class PluginFormat : unsigned char { Vst, Aax, AudioUnit, Vst3, Clap, Lv2, Vst2 };

// Who a plug-in folder is for: the user alone (below the home folder), or everyone on the machine.
enum class Scope : unsigned char { User, System };

// The short name a musician knows the format by: "VST", "AAX", "AU", "VST3", "CLAP", "LV2", "VST2".
std::string_view formatName(PluginFormat format);
std::optional<PluginFormat> formatNamed(std::string_view name);

// The suffix a plug-in of a Linux format carries (".vst3", ".clap", ".lv2", ".so"); empty for the others.
std::string_view formatSuffix(PluginFormat format);

}  // namespace rq
