// A category switched off for lack of liveries, the way the start-up does it when none of
// its liveries is installed, for the life of the object; its setting stays as it is. For
// the tests of the code that takes or drops traffic by its category (they link liveries).
#pragma once

#include <gtest/gtest.h>

#include "liveries/category_liveries.h"

namespace tlx::test {

class ScopedCategorySwitchOff {
 public:
  // The livery indexes must hold no livery of the category.
  explicit ScopedCategorySwitchOff(AircraftCategory category) {
    logCategoryLiveries(category, {});
    EXPECT_TRUE(gf_categorySwitchedOff(category)) << "a livery of the category is installed";
  }
  ~ScopedCategorySwitchOff() { gf_clearCategorySwitchOffs(); }
  ScopedCategorySwitchOff(const ScopedCategorySwitchOff&) = delete;
  ScopedCategorySwitchOff& operator=(const ScopedCategorySwitchOff&) = delete;
};

}  // namespace tlx::test
