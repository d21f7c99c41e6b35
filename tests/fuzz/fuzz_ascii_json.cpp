// The server's JSON writer for the wire, AsciiJson, on any value the server
// could hold: the input parsed as JSON, or the input's bytes as a text and
// as a member name (bytes that are not UTF-8 included).
// Properties: the output is pure ASCII (every byte 0x20 to 0x7E) and parses
// back, within the server's own parse, to the same value; a text that is not
// UTF-8 still gives a text.
#include "tests/fuzz/FuzzTarget.h"

#include "server/host/TAsciiJson.h"

#include <QString>
#include <algorithm>

namespace {

using vantfuzz::Check;

TServerJson ParsedBack(const TServerJson &AValue)
{
    const QByteArray out = AsciiJson(AValue);
    Check(std::all_of(out.begin(), out.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
          "the output is pure ASCII: " + out.left(200).toStdString());
    try {
        return serverjson::Parse(out.toStdString());
    } catch (const EServerJsonError &e) {
        Check(false, std::string("the output parses: ") + e.what());
    }
    return {};
}

bool IsUtf8(std::string_view ABytes)
{
    const QByteArray bytes(ABytes.data(), static_cast<qsizetype>(ABytes.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

struct TAsciiJsonHarness
{
    void operator()(std::string_view AInput)
    {
        try {
            const TServerJson value = serverjson::Parse(AInput);
            Check(ParsedBack(value) == value, "a parsed value comes back the same");
        } catch (const EServerJsonError &) {
        }

        const std::string text(AInput);
        const TServerJson value = TServerJson::array({text, TServerJson::object({{text, 1}})});
        const TServerJson back = ParsedBack(value);
        Check(back.is_array() && back.size() == 2 && back[0].is_string() && back[1].size() == 1,
              "a text stays a text and a name a name");
        if (IsUtf8(AInput))
            Check(back == value, "a value of UTF-8 texts comes back the same");
    }
};

} // namespace

VANT_FUZZ_TARGET(ascii_json, TAsciiJsonHarness)
