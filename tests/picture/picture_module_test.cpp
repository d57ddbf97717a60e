#include "render/picture_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace varnok {
namespace {

// The module's loader says of each file tried what was wrong with it, and
// takes the first that is a picture module.
TEST(PictureModuleTest, SaysWhyEachFileDidNotLoadAndTakesTheFirstThatDoes)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "picture-module-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path notALibrary = folder / "not-a-library.so";
    std::ofstream(notALibrary) << "plain text\n";
    struct Case {
        const char* Name;
        std::vector<std::filesystem::path> Files;
        std::vector<std::string> Said;
    };
    const Case cases[] = {
        {"no file", {}, {"no file to load it from"}},
        {"missing", {folder / "missing.so"}, {(folder / "missing.so").string() + ": cannot open shared object file"}},
        {"not a library", {notALibrary}, {notALibrary.string() + ": "}},
        // A library, but not this renderer's module.
        {"another library", {"libm.so.6"}, {"libm.so.6: it is not a picture module of this renderer"}},
        {"all tried", {folder / "missing.so", "libm.so.6"}, {"missing.so: cannot open", "; libm.so.6: it is not"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(LoadPictureModule(c.Files, error), nullptr) << c.Name;
        for (const std::string& said : c.Said) {
            EXPECT_NE(error.find(said), std::string::npos) << c.Name << ": " << error;
        }
        // The file is named once, not again in the system's reason.
        for (const std::filesystem::path& file : c.Files) {
            EXPECT_EQ(error.find(file.string() + ": " + file.string()), std::string::npos) << error;
        }
    }

    std::string error;
    const std::unique_ptr<PictureMaker> maker = LoadPictureModule({folder / "missing.so", VARNOK_PICTURE_MODULE}, error);
    EXPECT_NE(maker, nullptr) << error;
}

} // namespace
} // namespace varnok
