// The ordinary test side of the harnesses in tests/fuzz (see FuzzTarget.h).
#pragma once

#include "tests/fuzz/FuzzCheck.h"

#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace vantfuzz {

enum class TApplication;

// Fails unless the test program gives what the harness needs: its
// application, and the private network namespace for one that opens sockets.
void RequireSetting(TApplication AApplication, bool AOpensSockets);

// Runs every file under tests/fuzz/regressions/<AName>/ (inputs that once
// crashed or broke a property) and tests/fuzz/corpus/<AName>/ (the seeds)
// through the harness; a broken property fails the test naming the file.
void RunCases(const char *AName, const std::function<void(std::string_view)> &AHarness);

} // namespace vantfuzz
