#pragma once
// Names the tests of a parameterised table after its rows, so that a listing or a failure reads
// "Table/LineBreakTest.Wraps/PlainCut" instead of a row number:
//
//   INSTANTIATE_TEST_SUITE_P(Table, LineBreakTest, ::testing::Values(...), Testing::CaseName());
//
// The row's `name` with every character that a test name may not hold (anything but letters,
// digits and '_') turned into '_'. A row prints as its name too when its struct says so:
//   friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Scenara::Testing {

struct CaseName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    std::string name(std::string_view(info.param.name));
    for (char& c : name) {
      const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!word) c = '_';
    }
    return name;
  }
};

}  // namespace Scenara::Testing
