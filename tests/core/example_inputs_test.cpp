#include "files/profile_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace varnok {
namespace {

// The measured profiles shipped beside the example scenes, each read as
// `varnok-render --profile` reads it, with what its description promises:
// how deep it goes and where its slowest water lies.
struct ExampleInput {
    const char* Name;
    double Latitude;
    int Points;
    double Deepest;
    double SlowestFrom;
    double SlowestTo;
};

constexpr ExampleInput kExampleInputs[] = {
    // By pressure to 2000 dbar at 60 degrees north: a sound channel with
    // its axis near 1100 m.
    {"ctd-cast-north-atlantic.csv", 60, 37, 1971.7, 1000, 1200},
    // A shelf in summer: the thermocline at 20-35 m over cold water down to
    // the seabed.
    {"profile-summer-shelf.txt", 45, 22, 150, 60, 120},
    // The water column of a Mediterranean environment, 4000 m deep, slowest
    // under its warm surface layer.
    {"ionian-sea-summer.env", 45, 17, 4000, 100, 200},
};

std::string ExamplePath(const char* name)
{
    return std::string(VARNOK_EXAMPLES_DIR) + "/" + name;
}

TEST(ExampleInputs, EachImportsAsASoundProfileWithoutMessages)
{
    for (const ExampleInput& example : kExampleInputs) {
        SCOPED_TRACE(example.Name);
        ColumnOptions options;
        options.Latitude = example.Latitude;
        const ImportedProfile imported = ImportProfileFile(ExamplePath(example.Name), options);
        EXPECT_FALSE(imported.NeedsColumns);
        EXPECT_EQ(imported.MessageText(), "");
        ASSERT_EQ(imported.Points.size(), static_cast<std::size_t>(example.Points));
        EXPECT_LT(imported.Points.front().Depth, 2.5);
        EXPECT_NEAR(imported.Points.back().Depth, example.Deepest, 0.1);
        for (const ProfilePoint& point : imported.Points) {
            EXPECT_GT(point.Speed, 1400) << "at " << point.Depth << " m";
            EXPECT_LT(point.Speed, 1600) << "at " << point.Depth << " m";
        }
        const auto slowest = std::min_element(imported.Points.begin(), imported.Points.end(), [](const ProfilePoint& a, const ProfilePoint& b) { return a.Speed < b.Speed; });
        EXPECT_GE(slowest->Depth, example.SlowestFrom);
        EXPECT_LE(slowest->Depth, example.SlowestTo);
    }
}

// A profile put into the examples is shipped and installed with them, so it
// has to be checked here too.
TEST(ExampleInputs, EveryShippedProfileIsChecked)
{
    std::set<std::string> checked;
    for (const ExampleInput& example : kExampleInputs) {
        checked.insert(example.Name);
    }
    for (const auto& entry : std::filesystem::directory_iterator(VARNOK_EXAMPLES_DIR)) {
        const std::string name = entry.path().filename().string();
        // Settings files and scripts (the Python sweep) are no profiles.
        if (entry.path().extension() != ".vnk" && entry.path().extension() != ".py") {
            EXPECT_EQ(checked.count(name), 1u) << name << " is shipped with the examples but not imported here";
        }
    }
}

} // namespace
} // namespace varnok
