// JSON values as the client reads them: members stay in document order (a
// name that appears twice is found at its first appearance), a number keeps
// its text as written, results are judged by their text, and members are
// found by dotted path. Everything the client parses comes from the network,
// so parsing is bounded in depth and in the number of values.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TJSONValue
{
public:
    enum class TKind : unsigned char { Null, False, True, Number, String, Array, Object };
    using TMember = std::pair<std::string, TJSONValue>;

    TJSONValue() = default;
    TJSONValue(std::nullptr_t) {}
    explicit TJSONValue(bool AValue) : FKind(AValue ? TKind::True : TKind::False) {}

    // A number with its text as written ("20.50", "-0", "1E+2").
    static TJSONValue Number(std::string AText);
    static TJSONValue Integer(long long AValue);
    static TJSONValue String(std::string AUtf8);
    static TJSONValue String(const QString &AText);
    static TJSONValue Array(std::vector<TJSONValue> AElements = {});
    static TJSONValue Object(std::vector<TMember> AMembers = {});

    TKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == TKind::Null; }
    bool IsBool() const { return FKind == TKind::True || FKind == TKind::False; }
    bool IsNumber() const { return FKind == TKind::Number; }
    bool IsString() const { return FKind == TKind::String; }
    bool IsArray() const { return FKind == TKind::Array; }
    bool IsObject() const { return FKind == TKind::Object; }

    // A string's characters (UTF-8) or a number's text; empty for the rest.
    const std::string &Text() const { return FText; }
    // An array's elements; empty for every other kind.
    const std::vector<TJSONValue> &Elements() const;
    // An object's members in document order; empty for every other kind.
    const std::vector<TMember> &Members() const;
    // The first member of that name, or nullptr (also when not an object).
    const TJSONValue *Find(std::string_view AName) const;

    // Compact JSON text in UTF-8: members in order, numbers as written.
    std::string Dump() const;

    friend bool operator==(const TJSONValue &A, const TJSONValue &B);

private:
    struct TContents
    {
        std::vector<TJSONValue> Elements;
        std::vector<TMember> Members;
    };

    TKind FKind = TKind::Null;
    std::string FText;
    // Held only by arrays and objects that have contents, and shared by
    // copies (a value never changes once made): copying a document is cheap
    // and never recurses, and a value stays small.
    std::shared_ptr<const TContents> FContents;
};

// A result shared between the proxy that fetched it and whoever keeps it.
using TJSONValuePtr = std::shared_ptr<const TJSONValue>;

// A value that cannot be read as asked (not JSON, not a whole number, ...).
class EJSONError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace vantjson {

// Limits of every parse: the deepest document the game sends is 5 levels,
// and the largest a few hundred values (six players, 52 cards); what no
// table can hold is refused while it is read, so that a hostile document
// costs no more than a real one.
inline constexpr int MaxDepth = 64;
inline constexpr std::size_t MaxValues = 2048;
// The longest text in bytes: a table's longest is a sentence.
inline constexpr std::size_t MaxTextLength = 4096;

// Parses UTF-8 text; throws EJSONError with the parser's message, and when
// the text nests deeper than MaxDepth, holds more than MaxValues values or a
// string longer than MaxTextLength bytes. The limits are checked before or
// while parsing, before a value is kept.
TJSONValue Parse(std::string_view AText);

// A value parsed with ParseCut, and whether a part of it was left out.
struct TCutValue
{
    TJSONValue Value;
    bool Cut = false;
};

// Like Parse, but a value nested deeper than MaxDepth is left out and reads
// as null, for messages whose deep parts are never read (a push's value).
TCutValue ParseCut(std::string_view AText);

// The result text of a value: a string's characters, a number's text as
// written, "true", "false", "null"; the empty text for an object or an array.
QString ValueText(const TJSONValue &AValue);

// The member at a dotted path (a.b.c), or nullptr when a step meets a missing
// member or a value that is not an object. Names match exactly; a name that
// appears twice is found at its first appearance.
const TJSONValue *FindValue(const TJSONValue &ARoot, const QString &APath);

// A 32-bit integer from a number whose text is a whole number, or from a
// string holding one; throws EJSONError otherwise.
int ReadInteger(const TJSONValue &AValue);

// Reads text as a decimal 32-bit integer: an optional sign and ASCII digits,
// nothing else; throws EJSONError otherwise.
int ParseInteger(const QString &AText);

} // namespace vantjson
