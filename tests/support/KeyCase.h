#pragma once

#include <Qt>
#include <ostream>
#include <string>

namespace rq::test {

// A key a person presses, named for the row of a table of cases.
struct KeyCase {
    const char* name;
    Qt::Key key;
};

inline void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// For INSTANTIATE_TEST_SUITE_P over KeyCase rows.
inline std::string keyRowName(const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

}  // namespace rq::test
