#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rq::test {

// Hand-made property lists for the cases a writer would never produce.

// A binary list of arrays: objects[i] lists the object indexes array i refers to.
std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& objects, std::uint32_t top = 0);

// A binary list nested depth arrays deep (each holding the next).
std::string deepBinary(std::uint32_t depth);

// An XML list nested depth arrays deep, inside a root dictionary.
std::string deepXml(std::uint32_t depth);

// An XML Info.plist with the given body inside its root dictionary.
std::string xmlDict(const std::string& body);

}  // namespace rq::test
