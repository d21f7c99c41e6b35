/*
 * Runs the kept fuzz inputs of a harness as an ordinary GoogleTest. RequireSetting first checks
 * that the test program gives what the harness needs. RunCases then gathers the regression and
 * corpus files, sorts them, and feeds each file's bytes to the harness, turning a broken property
 * into a failure traced to that file.
 */
#include "tests/fuzz/FuzzCases.h"

#include "tests/fuzz/FuzzTarget.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vantfuzz {

void RequireSetting(TApplication AApplication, bool AOpensSockets)
{
    // The ASSERTs here only return from this function; the test stops because its caller wraps the
    // call in ASSERT_NO_FATAL_FAILURE.
    if (AOpensSockets) {
        ASSERT_EQ(qgetenv("VANT_IN_NETNS"), "1") << "the harness opens sockets: run the test inside scripts/in-netns";
    }
    if (AApplication != TApplication::None) {
        ASSERT_TRUE(QCoreApplication::instance()) << "the harness needs the application of the test main";
    }
    // A missing application has already returned above, so instance() is not null here.
    if (AApplication == TApplication::Gui) {
        ASSERT_TRUE(QCoreApplication::instance()->inherits("QGuiApplication"))
            << "the harness needs the QGuiApplication of the test main";
    }
}

void RunCases(const char *AName, const std::function<void(std::string_view)> &AHarness)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char *kind : {"regressions", "corpus"}) {
        const fs::path folder = fs::path(VANT_FUZZ_DIR) / kind / AName;
        // A missing folder is skipped; the test fails only when both folders together yield no
        // file.
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    // The order of directory_iterator is unspecified, so sorting gives every run the same order.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no cases in " << VANT_FUZZ_DIR << " for " << AName;
    for (const fs::path &file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        try {
            AHarness(input);
        } catch (const EBrokenProperty &e) {
            ADD_FAILURE() << "broken property: " << e.what();
        }
    }
}

} // namespace vantfuzz
