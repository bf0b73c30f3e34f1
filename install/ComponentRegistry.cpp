/*
 * Turns property-list dictionaries into component records and answers searches over them.
 * componentsOf reads one bundle's array; fromFolder runs it over the visible entries of a folder
 * and stores the results through fromComponents. findNext walks the stored vector, taking the
 * component it last returned as its cursor, and ScanByManufacturer is a loop around it. A
 * Component is a pointer into that vector, so it holds only as long as the vector's storage does.
 */
#include "ComponentRegistry.h"

#include "FolderListing.h"
#include "FourCharCode.h"
#include "InfoPlist.h"

#include <optional>
#include <plist/plist.h>

namespace rq {
namespace {

std::optional<std::string> textOf(plist_t dict, const char* key) { return plistText(plist_dict_get_item(dict, key)); }

std::optional<std::uint32_t> codeOf(plist_t dict, const char* key)
{
    const std::optional<std::string> text = textOf(dict, key);
    // The size counts bytes, and four of them fill the 32-bit code. The text is passed on as a C
    // string, which would end at an embedded NUL, so such a text is refused rather than cut short.
    if (!text || text->empty() || text->size() > 4 || text->find('\0') != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(CharCodeToInt(text->c_str()));
}

std::optional<RegisteredComponent> componentOf(plist_t entry)
{
    if (plist_get_node_type(entry) != PLIST_DICT)
        return std::nullopt;
    const auto type = codeOf(entry, "type");
    const auto subtype = codeOf(entry, "subtype");
    const auto manufacturer = codeOf(entry, "manufacturer");
    const auto name = textOf(entry, "name");
    plist_t version = plist_dict_get_item(entry, "version");
    if (!type || !subtype || !manufacturer || !name || !version || plist_get_node_type(version) != PLIST_UINT)
        return std::nullopt;
    uint64_t v = 0;
    plist_get_uint_val(version, &v);
    // The cast below would turn 4294967296 into version 0, so a larger number drops the entry.
    if (v > UINT32_MAX)
        return std::nullopt;
    // The flags are not taken from the entry and stay 0, so a search that wants a flag set under
    // its mask passes over these components.
    RegisteredComponent c;
    c.description.componentType = *type;
    c.description.componentSubType = *subtype;
    c.description.componentManufacturer = *manufacturer;
    c.name = *name;
    c.version = static_cast<std::uint32_t>(v);
    return c;
}

// Only a wanted 0 is a wildcard: an actual 0 does not match a wanted code.
bool fieldMatches(std::uint32_t wanted, std::uint32_t actual) { return wanted == 0 || wanted == actual; }

}  // namespace

std::vector<RegisteredComponent> componentsOf(const PlistDict& info)
{
    std::vector<RegisteredComponent> components;
    plist_t list = static_cast<plist_t>(info.node("AudioComponents"));
    if (!list || plist_get_node_type(list) != PLIST_ARRAY)
        return components;
    const uint32_t n = plist_array_get_size(list);
    for (uint32_t i = 0; i < n; ++i) {
        if (auto c = componentOf(plist_array_get_item(list, i)))
            components.push_back(std::move(*c));
    }
    return components;
}

AudioComponentRegistry AudioComponentRegistry::fromFolder(const std::filesystem::path& componentsFolder)
{
    std::vector<RegisteredComponent> components;
    for (const auto& entry : listVisibleEntries(componentsFolder)) {
        const std::optional<PlistDict> dict = readPlistFile(entry / "Contents" / "Info.plist");
        if (!dict)
            continue;
        for (RegisteredComponent& c : componentsOf(*dict))
            components.push_back(std::move(c));
    }
    return fromComponents(std::move(components));
}

AudioComponentRegistry AudioComponentRegistry::fromComponents(std::vector<RegisteredComponent> components)
{
    AudioComponentRegistry registry;
    registry.components_ = std::move(components);
    return registry;
}

AudioComponentRegistry::Component AudioComponentRegistry::findNext(Component after,
                                                                   const AudioComponentDescription& d) const
{
    std::size_t start = 0;
    if (after) {
        // A cursor from outside this vector ends the search instead of giving a meaningless index.
        // The last component is a valid cursor: start then equals the size and the loop does not
        // run.
        if (after < components_.data() || after >= components_.data() + components_.size())
            return nullptr;
        start = static_cast<std::size_t>(after - components_.data()) + 1;
    }
    for (std::size_t i = start; i < components_.size(); ++i) {
        const AudioComponentDescription& c = components_[i].description;
        // Flags are compared only in the bits of the search's mask. Flags 1 with mask 3 needs bit
        // 0 set and bit 1 clear; mask 0 accepts every component.
        if (fieldMatches(d.componentType, c.componentType) && fieldMatches(d.componentSubType, c.componentSubType) &&
            fieldMatches(d.componentManufacturer, c.componentManufacturer) &&
            (c.componentFlags & d.componentFlagsMask) == (d.componentFlags & d.componentFlagsMask))
            return &components_[i];
    }
    return nullptr;
}

// Null, which findNext gives at the end, yields an empty name; the two getters below answer it
// with zeroes.
std::string AudioComponentCopyName(AudioComponentRegistry::Component component)
{
    return component ? component->name : std::string();
}

AudioComponentDescription AudioComponentGetDescription(AudioComponentRegistry::Component component)
{
    return component ? component->description : AudioComponentDescription{};
}

std::uint32_t AudioComponentGetVersion(AudioComponentRegistry::Component component)
{
    return component ? component->version : 0;
}

void ScanByManufacturer(const char* manufacturer, const AudioComponentRegistry& registry, const ComponentVisitor& visit)
{
    // Type, subtype, flags and mask stay 0 and so match everything. A manufacturer that converts
    // to 0 would visit every component.
    AudioComponentDescription search;
    search.componentManufacturer = static_cast<std::uint32_t>(CharCodeToInt(manufacturer));
    std::uint32_t version = 0;
    for (auto c = registry.findNext(nullptr, search); c; c = registry.findNext(c, search)) {
        const std::string name = AudioComponentCopyName(c);
        const AudioComponentDescription description = AudioComponentGetDescription(c);
        version = AudioComponentGetVersion(c);
        if (visit)
            visit(name, description, version);
    }
}

}  // namespace rq
