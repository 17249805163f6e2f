/*
 * Pins the edge cases of naming styles: separators vanish in camel case, a leading capital gains
 * an underscore before it, and titleizing keeps every space but lowers the other capitals.
 */
#include "foundation/strings/Inflection.h"

#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(Inflection, ConvertsBetweenNamingStyles) {
    EXPECT_EQ(camelize("Food_court--area_"), "FoodCourtArea");
    EXPECT_EQ(camelize(""), "");
    EXPECT_EQ(toClassName("food_court"), "FoodCourt");
    EXPECT_EQ(underscore("FooBar"), "_foo_bar");
    EXPECT_EQ(titleize(" food  COURT"), " Food  Court");
}

} // namespace qh::test
