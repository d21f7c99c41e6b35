// The frame of every harness in tests/fuzz. A harness is a class that reads
// one input per call, `void operator()(std::string_view AInput)`, and throws
// EBrokenProperty when the property it states does not hold. One line,
// VANT_FUZZ_TARGET(name, THarness), makes the same class
//   - a libFuzzer target, when built as a fuzzer (VANT_LIBFUZZER): the harness
//     is made once and freed at exit (so that the leak check at exit sees
//     only what it leaked), and a broken property aborts with its message so
//     that libFuzzer keeps the input;
//   - a GoogleTest, in the ordinary test binary of the same code: every kept
//     regression case and every seed of that harness is run through it.
// A harness that needs Qt's event loop says so with
// `static constexpr vantfuzz::TApplication Application = vantfuzz::TApplication::Core`,
// one that loads windows with `... = vantfuzz::TApplication::Gui`;
// one that opens sockets with `static constexpr bool OpensSockets = true`.
#pragma once

#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace vantfuzz {

enum class TApplication { None, Core, Gui };

template <class THarness>
constexpr TApplication ApplicationOf()
{
    if constexpr (requires { THarness::Application; })
        return THarness::Application;
    else
        return TApplication::None;
}

template <class THarness>
constexpr bool OpensSocketsOf()
{
    if constexpr (requires { THarness::OpensSockets; })
        return THarness::OpensSockets;
    else
        return false;
}

} // namespace vantfuzz

#ifdef VANT_LIBFUZZER

namespace vantfuzz {

// Makes the application the harness needs, refuses to open sockets outside
// the private network namespace (scripts/in-netns), and sets the options the
// harness needs in libFuzzer's arguments.
void Prepare(TApplication AApplication, bool AOpensSockets, int *AArgc, char ***AArgv);
// Frees the application at exit, after AFreeHarness.
void FreeAtExit(void (*AFreeHarness)());
// Runs one input; a broken property ends the program with its message.
void Run(const std::function<void(std::string_view)> &AHarness, const std::uint8_t *AData, std::size_t ASize);

} // namespace vantfuzz

#define VANT_FUZZ_TARGET(Name, THarness)                                                                           \
    namespace {                                                                                                    \
    THarness *FuzzHarness = nullptr;                                                                               \
    }                                                                                                              \
    extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv)                                                 \
    {                                                                                                              \
        vantfuzz::Prepare(vantfuzz::ApplicationOf<THarness>(), vantfuzz::OpensSocketsOf<THarness>(), AArgc, AArgv); \
        FuzzHarness = new THarness;                                                                                \
        vantfuzz::FreeAtExit([] { delete std::exchange(FuzzHarness, nullptr); });                                  \
        return 0;                                                                                                  \
    }                                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)                            \
    {                                                                                                              \
        vantfuzz::Run(std::ref(*FuzzHarness), AData, ASize);                                                       \
        return 0;                                                                                                  \
    }

#else

#include "tests/fuzz/FuzzCases.h"

#define VANT_FUZZ_TARGET(Name, THarness)                                                                           \
    TEST(FuzzCases, Name)                                                                                          \
    {                                                                                                              \
        ASSERT_NO_FATAL_FAILURE(                                                                                   \
            vantfuzz::RequireSetting(vantfuzz::ApplicationOf<THarness>(), vantfuzz::OpensSocketsOf<THarness>()));  \
        THarness harness;                                                                                          \
        vantfuzz::RunCases(#Name, std::ref(harness));                                                              \
    }

#endif
