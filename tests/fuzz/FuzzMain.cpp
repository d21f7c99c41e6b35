// The libFuzzer side of the harnesses in tests/fuzz (see FuzzTarget.h).
#include "tests/fuzz/FuzzTarget.h"

#include "tests/common/HeadlessQt.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vantfuzz {

namespace {

std::unique_ptr<QCoreApplication> Application;
void (*FreeHarness)() = nullptr;

void FreeAll()
{
    FreeHarness();
    Application.reset();
}

} // namespace

void Prepare(TApplication AApplication, bool AOpensSockets, int *AArgc, char ***AArgv)
{
    const char *program = (*AArgv)[0];
    if (AOpensSockets && qgetenv("VANT_IN_NETNS") != "1") {
        std::fprintf(stderr, "%s opens sockets: run it inside scripts/in-netns (scripts/fuzz does).\n", program);
        std::exit(2);
    }
    if (AApplication == TApplication::None)
        return;
    // Qt takes the arguments it knows out of argv; libFuzzer's own stay
    // untouched.
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(program), nullptr};
    if (AApplication == TApplication::Core) {
        Application = std::make_unique<QCoreApplication>(argc, argv);
        return;
    }
    UseHeadlessQt();
    Application = std::make_unique<QGuiApplication>(argc, argv);
    // The QML engine keeps its JavaScript objects in memory of its own, which
    // LeakSanitizer does not read: what they hold would look leaked while the
    // engine lives. Leaks are looked for once, at exit, after the window is
    // gone; an option given on the command line still wins.
    static std::vector<char *> arguments(*AArgv, *AArgv + *AArgc);
    static char noLeaksPerInput[] = "-detect_leaks=0";
    arguments.insert(arguments.begin() + 1, noLeaksPerInput);
    arguments.push_back(nullptr);
    *AArgc = static_cast<int>(arguments.size()) - 1;
    *AArgv = arguments.data();
}

void FreeAtExit(void (*AFreeHarness)())
{
    FreeHarness = AFreeHarness;
    std::atexit(FreeAll);
}

void Run(const std::function<void(std::string_view)> &AHarness, const std::uint8_t *AData, std::size_t ASize)
{
    try {
        AHarness(std::string_view(reinterpret_cast<const char *>(AData), ASize));
    } catch (const EBrokenProperty &e) {
        std::fprintf(stderr, "Broken property: %s\n", e.what());
        std::abort();
    }
}

} // namespace vantfuzz
