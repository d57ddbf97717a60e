#include <gtest/gtest.h>

#include <clocale>

// Both programs take the C library's locale from the environment as they
// start (QApplication does), so the core tests take its numeric part too: run
// in a comma-decimal locale they then also catch number text that follows the
// C library's locale, as strtod or printf do. The messages stay in the
// untranslated system texts the tests expect.
int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
