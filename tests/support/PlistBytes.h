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

// A binary list of raw objects (each its marker and bytes), with one-byte references.
std::string binaryObjects(const std::vector<std::string>& objects, std::uint32_t top = 0);
// Raw objects for binaryObjects: an ASCII text, a UTF-16 text, a dictionary of (key, value) references.
std::string asciiObject(const std::string& text);
std::string utf16Object(const std::vector<std::uint16_t>& units);
std::string dictObject(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& entries);

}  // namespace rq::test
