#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rq {

struct AudioComponentDescription {
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

struct RegisteredComponent {
    AudioComponentDescription description;
    std::string name;
    std::uint32_t version = 0;
};

class PlistDict;

// The audio components one bundle's Info.plist declares in its AudioComponents array, in array order;
// entries that fall short are passed over as below.
std::vector<RegisteredComponent> componentsOf(const PlistDict& info);

// The audio components that the bundles of a Components folder declare in the AudioComponents
// array of their Info.plist, in listing order, then array order. Entries that fall short (a code
// that is not a text of one to four characters, a name that is not a text, a version that is not
// an unsigned 32-bit integer) are passed over.
class AudioComponentRegistry {
public:
    using Component = const RegisteredComponent*;

    static AudioComponentRegistry fromFolder(const std::filesystem::path& componentsFolder);
    // A registry of components read already, in this order.
    static AudioComponentRegistry fromComponents(std::vector<RegisteredComponent> components);

    // The first component after `after` (or the first of all, for null) that matches; null when none.
    // 0 in type, subtype or manufacturer matches every value.
    Component findNext(Component after, const AudioComponentDescription& description) const;

    const std::vector<RegisteredComponent>& components() const { return components_; }

private:
    std::vector<RegisteredComponent> components_;
};

std::string AudioComponentCopyName(AudioComponentRegistry::Component component);
AudioComponentDescription AudioComponentGetDescription(AudioComponentRegistry::Component component);
std::uint32_t AudioComponentGetVersion(AudioComponentRegistry::Component component);

// Walks the registry over the components of one manufacturer code, reading each one's name,
// description and version, and hands each to visit when one is given.
using ComponentVisitor =
    std::function<void(const std::string& name, const AudioComponentDescription&, std::uint32_t version)>;
void ScanByManufacturer(const char* manufacturer, const AudioComponentRegistry& registry,
                        const ComponentVisitor& visit = {});

}  // namespace rq
