#pragma once

#include <cctype>
#include <string>

namespace rq::test {

// A case's sentence as the name of its row ("Another identifier, the same code" ->
// "Another_identifier__the_same_code"), so that a failure names its row.
inline std::string rowName(const char* sentence)
{
    std::string name;
    for (const char* p = sentence; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

inline std::string rowName(const std::string& sentence) { return rowName(sentence.c_str()); }

// For INSTANTIATE_TEST_SUITE_P over cases that carry a `title`.
struct ByTitle {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return rowName(info.param.title);
    }
};

}  // namespace rq::test
