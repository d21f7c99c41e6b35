// The server's JSON values: nlohmann's ordered DOM, built by the server's
// own code, and a parse of network input that is bounded before it builds
// anything.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

using TServerJson = nlohmann::ordered_json;

// Network input that is not JSON, or nests too deeply.
class EServerJsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace serverjson {

// Deeper than any message the server takes (a push message is 2 levels).
inline constexpr int MaxDepth = 64;

// Parses UTF-8 text; throws EServerJsonError when it is not JSON or nests
// beyond MaxDepth. The depth is checked while parsing, before any value is
// built, so hostile nesting costs neither stack nor memory.
TServerJson Parse(std::string_view text);

} // namespace serverjson
