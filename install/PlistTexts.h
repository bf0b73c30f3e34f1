#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rq {

// One top-level value of a property list's root dictionary.
struct TopLevelValue {
    bool present = false;
    std::optional<std::string> text;  // when the value is a text
};

struct TopLevelTexts {
    std::vector<TopLevelValue> values;  // one per key asked for, in that order
    std::size_t nodes = 0;              // the nodes plistExpandedNodes counts for the whole list
};

// The values of a few keys of a property list's root dictionary, read without building its tree.
// It answers only for the plain forms that writers produce, where it is sure that the property-list
// library would accept the whole list, find a dictionary at its root, and give these very bytes for
// these keys (and that the list is within the nesting and node limits). Anything else (comments,
// entities, CDATA, a key given twice, NUL bytes, surrogates, unusual types, a list past the limits)
// gives none, and the caller parses the list in full with the library, which stays the judge.
// Why it is here beside the library: on lists as a plug-in's build writes them the library alone
// takes five to six times as long a list (scan_bench), and a start on 10,000 products some 1.7 times
// the processor time (window_bench), which leaves the start too little room under load.
std::optional<TopLevelTexts> readTopLevelTexts(std::string_view data, std::initializer_list<std::string_view> keys);

// Off, readTopLevelTexts answers none for every list, so that every reading goes to the library:
// for the start-up benchmark that weighs the quick readers against the library alone.
void useQuickReaders(bool on);

namespace detail {
// Where key stands among keys, or -1.
int indexOfKey(std::initializer_list<std::string_view> keys, std::string_view key);
std::optional<TopLevelTexts> xmlTopLevelTexts(std::string_view data, std::initializer_list<std::string_view> keys);
std::optional<TopLevelTexts> binaryTopLevelTexts(std::string_view data, std::initializer_list<std::string_view> keys);
}  // namespace detail

}  // namespace rq
