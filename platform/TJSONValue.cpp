/*
 * Parses network JSON into immutable TJSONValue trees through nlohmann's SAX interface, writes
 * them back as compact text, and reads dotted paths and 32-bit integers out of them. Parse and
 * ParseCut share Build. Build first runs a byte scan that refuses an overlong string. TBuilder
 * then turns SAX events into values on a stack of open containers, counting values and depth and
 * keeping the first error for the thrown EJSONError. A container with contents holds them behind a
 * shared pointer. An empty one holds none and reads through static empty vectors.
 */
#include "TJSONValue.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

// Handed out by reference for values without contents, so Elements() and Members() always have a
// vector to return.
const std::vector<TJSONValue> NoElements;
const std::vector<TJSONValue::TMember> NoMembers;

// At most this many characters of a value or of a parser's message go into
// an error text: the value may be megabytes of hostile input.
constexpr qsizetype ExcerptLength = 40;
constexpr std::size_t MessageLength = 200;

// A few characters of a value for an error text, the control characters
// written out (\u0000): a raw NUL would end the text where C reads it.
QString Excerpt(const QString &AText)
{
    QString excerpt;
    for (const QChar c : AText.left(ExcerptLength))
        excerpt += c.unicode() < 0x20 ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return AText.size() <= ExcerptLength ? excerpt : excerpt + QChar(0x2026);
}

// How a value reads in an error message, without writing out its contents.
QString Describe(const TJSONValue &AValue)
{
    switch (AValue.Kind()) {
    case TJSONValue::TKind::Array:
        return QStringLiteral("[...]");
    case TJSONValue::TKind::Object:
        return QStringLiteral("{...}");
    default:
        return Excerpt(vantjson::ValueText(AValue));
    }
}

EJSONError NotAnInteger(const QString &AText)
{
    return EJSONError(QStringLiteral("'%1' is not a valid integer value").arg(AText).toStdString());
}

// Builds a TJSONValue from nlohmann's SAX events. The SAX parser itself is
// iterative; this builder keeps one frame per open array or object and
// refuses, at the opening bracket, a frame beyond MaxDepth.
class TBuilder
{
public:
    // ADropDeep is true for ParseCut: a container past MaxDepth is replaced by null instead of
    // failing the parse.
    explicit TBuilder(bool ADropDeep) : FDropDeep(ADropDeep) {}

    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = std::string;
    using binary_t = nlohmann::json::binary_t;

    bool null() { return Add(TJSONValue()); }
    bool boolean(bool AValue) { return Add(TJSONValue(AValue)); }
    // The lexer gives an integer token that begins with a minus sign as a
    // signed value and every other as unsigned; JSON allows neither a plus
    // sign nor leading zeros, so this rebuilds the text exactly, "-0" too.
    bool number_integer(number_integer_t AValue)
    {
        // Unsigned negation yields the magnitude without signed overflow. For -5 it gives 5,
        // written back as "-5". For the lowest 64-bit value it gives 9223372036854775808, which
        // signed negation could not hold.
        const auto magnitude = 0ULL - static_cast<unsigned long long>(AValue);
        return Add(TJSONValue::Number('-' + std::to_string(magnitude)));
    }
    bool number_unsigned(number_unsigned_t AValue) { return Add(TJSONValue::Number(std::to_string(AValue))); }
    // The lexer's own text is kept, so "1E+2" stays "1E+2" instead of becoming 100.
    bool number_float(number_float_t, const string_t &AText) { return Add(TJSONValue::Number(AText)); }
    bool string(string_t &AValue) { return Add(TJSONValue::String(std::move(AValue))); }
    bool binary(binary_t &) { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(true); }
    bool key(string_t &AName)
    {
        // Keys inside a skipped value belong to dropped objects. Storing one would overwrite the
        // key of the frame below, which still waits to place the null that stands for the skipped
        // value.
        if (FSkipped == 0)
            FFrames.back().Key = std::move(AName);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &AError)
    {
        // Only the first MessageLength bytes of the parser's message are kept, plus "...", so the
        // thrown text stays bounded.
        std::string message = AError.what();
        if (message.size() > MessageLength) {
            message.resize(MessageLength);
            message += "...";
        }
        return Fail(message);
    }

    TJSONValue Result() { return std::move(FResult); }
    const std::string &Error() const { return FError; }
    bool Cut() const { return FCut; }

private:
    // One frame per open array or object; Key holds the latest member name until its value is
    // placed.
    struct TFrame
    {
        bool IsObject = false;
        std::string Key;
        std::vector<TJSONValue> Elements;
        std::vector<TJSONValue::TMember> Members;
    };

    // Only the first message is kept, so Build reports the event that stopped the parse; returning
    // false makes sax_parse stop.
    bool Fail(std::string AMessage)
    {
        if (FError.empty())
            FError = std::move(AMessage);
        return false;
    }

    // Every scalar and every opened container counts once. "[1,[2]]" counts four, and the value
    // past MaxValues fails.
    bool Counted()
    {
        return ++FCount <= vantjson::MaxValues ||
               Fail("JSON holds more than " + std::to_string(vantjson::MaxValues) + " values");
    }

    bool Open(bool AIsObject)
    {
        if (FSkipped > 0) {
            ++FSkipped;
            return true;
        }
        // Depth is checked before counting. With MaxDepth 64, the bracket that would open a 65th
        // frame either fails or starts a skip.
        if (FFrames.size() >= static_cast<std::size_t>(vantjson::MaxDepth)) {
            if (!FDropDeep)
                return Fail("JSON nests deeper than " + std::to_string(vantjson::MaxDepth) + " levels");
            // The skipped container and everything in it count no values; FSkipped tracks only its
            // brackets.
            FSkipped = 1;
            FCut = true;
            return true;
        }
        if (!Counted())
            return false;
        FFrames.push_back(TFrame{AIsObject, {}, {}, {}});
        return true;
    }

    bool Close()
    {
        // Each closing bracket of the skipped value lowers FSkipped. When it reaches zero, the
        // whole value is placed as one null in its parent.
        if (FSkipped > 0)
            return --FSkipped > 0 || Place(TJSONValue());
        TFrame frame = std::move(FFrames.back());
        FFrames.pop_back();
        return Place(frame.IsObject ? TJSONValue::Object(std::move(frame.Members))
                                    : TJSONValue::Array(std::move(frame.Elements)));
    }

    // A scalar inside a skipped value is dropped uncounted; otherwise it is counted first and
    // placed only if the count allows.
    bool Add(TJSONValue AValue) { return FSkipped > 0 || (Counted() && Place(std::move(AValue))); }

    bool Place(TJSONValue AValue)
    {
        // With no open frame the value is the whole document; inside an object it pairs with the
        // key that key() stored, moved out of the frame.
        if (FFrames.empty())
            FResult = std::move(AValue);
        else if (TFrame &top = FFrames.back(); top.IsObject)
            top.Members.emplace_back(std::move(top.Key), std::move(AValue));
        else
            top.Elements.push_back(std::move(AValue));
        return true;
    }

    const bool FDropDeep;
    // Open brackets of a value that is being left out for its depth.
    std::size_t FSkipped = 0;
    bool FCut = false;
    std::vector<TFrame> FFrames;
    TJSONValue FResult;
    std::string FError;
    std::size_t FCount = 0;
};

void DumpString(const std::string &AText, std::string &AOut)
{
    static constexpr char Hex[] = "0123456789abcdef";
    AOut += '"';
    for (const char c : AText) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            AOut += '\\';
            AOut += c;
        } else if (byte < 0x20) {
            AOut += "\\u00";
            AOut += Hex[byte >> 4];
            AOut += Hex[byte & 0x0F];
        } else {
            AOut += c;
        }
    }
    AOut += '"';
}

void DumpTo(const TJSONValue &AValue, std::string &AOut)
{
    switch (AValue.Kind()) {
    case TJSONValue::TKind::Null:
        AOut += "null";
        break;
    case TJSONValue::TKind::False:
        AOut += "false";
        break;
    case TJSONValue::TKind::True:
        AOut += "true";
        break;
    case TJSONValue::TKind::Number:
        AOut += AValue.Text();
        break;
    case TJSONValue::TKind::String:
        DumpString(AValue.Text(), AOut);
        break;
    case TJSONValue::TKind::Array: {
        AOut += '[';
        const char *separator = "";
        for (const TJSONValue &element : AValue.Elements()) {
            AOut += separator;
            DumpTo(element, AOut);
            separator = ",";
        }
        AOut += ']';
        break;
    }
    case TJSONValue::TKind::Object: {
        AOut += '{';
        const char *separator = "";
        for (const auto &[name, value] : AValue.Members()) {
            AOut += separator;
            DumpString(name, AOut);
            AOut += ':';
            DumpTo(value, AOut);
            separator = ",";
        }
        AOut += '}';
        break;
    }
    }
}

} // namespace

// Stores the text as given, without checking it; Dump writes it verbatim.
TJSONValue TJSONValue::Number(std::string AText)
{
    TJSONValue value;
    value.FKind = TKind::Number;
    value.FText = std::move(AText);
    return value;
}

TJSONValue TJSONValue::Integer(long long AValue)
{
    return Number(std::to_string(AValue));
}

TJSONValue TJSONValue::String(std::string AUtf8)
{
    TJSONValue value;
    value.FKind = TKind::String;
    value.FText = std::move(AUtf8);
    return value;
}

TJSONValue TJSONValue::String(const QString &AText)
{
    return String(AText.toStdString());
}

TJSONValue TJSONValue::Array(std::vector<TJSONValue> AElements)
{
    TJSONValue value;
    value.FKind = TKind::Array;
    // An empty array holds no contents block. Elements() falls back to NoElements, so it still
    // equals any other empty array.
    if (!AElements.empty())
        value.FContents = std::make_shared<const TContents>(TContents{std::move(AElements), {}});
    return value;
}

TJSONValue TJSONValue::Object(std::vector<TMember> AMembers)
{
    TJSONValue value;
    value.FKind = TKind::Object;
    if (!AMembers.empty())
        value.FContents = std::make_shared<const TContents>(TContents{{}, std::move(AMembers)});
    return value;
}

const std::vector<TJSONValue> &TJSONValue::Elements() const
{
    return FKind == TKind::Array && FContents ? FContents->Elements : NoElements;
}

const std::vector<TJSONValue::TMember> &TJSONValue::Members() const
{
    return FKind == TKind::Object && FContents ? FContents->Members : NoMembers;
}

// A linear scan that stops at the first match, so a repeated name finds its earlier value; a
// non-object scans NoMembers and returns nullptr.
const TJSONValue *TJSONValue::Find(std::string_view AName) const
{
    for (const auto &[name, value] : Members())
        if (name == AName)
            return &value;
    return nullptr;
}

std::string TJSONValue::Dump() const
{
    std::string text;
    DumpTo(*this, text);
    return text;
}

bool operator==(const TJSONValue &A, const TJSONValue &B)
{
    // Contents compare by value through the vectors' ==, recursing into elements and members
    // rather than comparing shared-pointer identity.
    return A.FKind == B.FKind && A.FText == B.FText && A.Elements() == B.Elements() && A.Members() == B.Members();
}

namespace vantjson {

namespace {

// Whether a JSON string of the text (between quotes, escapes counted as
// written) is longer than MaxTextLength: a quick scan before the parser,
// which would build every character of it first.
bool HoldsOverlongText(std::string_view AText)
{
    bool inString = false;
    std::size_t length = 0;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (!inString) {
            inString = c == '"';
            length = 0;
        } else if (c == '"') {
            inString = false;
        } else {
            if (c == '\\')
                ++i;
            if (++length > MaxTextLength)
                return true;
        }
    }
    return false;
}

TJSONValue Build(std::string_view AText, TBuilder &ABuilder)
{
    if (HoldsOverlongText(AText))
        throw EJSONError("JSON holds a text longer than " + std::to_string(MaxTextLength) + " bytes");
    if (!nlohmann::json::sax_parse(AText.data(), AText.data() + AText.size(), &ABuilder))
        throw EJSONError(ABuilder.Error().empty() ? std::string("not JSON") : ABuilder.Error());
    return ABuilder.Result();
}

} // namespace

TJSONValue Parse(std::string_view AText)
{
    TBuilder builder(false);
    return Build(AText, builder);
}

TCutValue ParseCut(std::string_view AText)
{
    TBuilder builder(true);
    TJSONValue value = Build(AText, builder);
    return {std::move(value), builder.Cut()};
}

QString ValueText(const TJSONValue &AValue)
{
    switch (AValue.Kind()) {
    case TJSONValue::TKind::Null:
        return QStringLiteral("null");
    case TJSONValue::TKind::False:
        return QStringLiteral("false");
    case TJSONValue::TKind::True:
        return QStringLiteral("true");
    case TJSONValue::TKind::Number:
    case TJSONValue::TKind::String:
        return QString::fromStdString(AValue.Text());
    case TJSONValue::TKind::Array:
    case TJSONValue::TKind::Object:
        break;
    }
    return {};
}

const TJSONValue *FindValue(const TJSONValue &ARoot, const QString &APath)
{
    const TJSONValue *current = &ARoot;
    // Each dotted step is looked up with Find on the value found so far. "a.b" on {"a":{"b":1}}
    // yields the 1; on {"a":2}, Find on the number yields nullptr.
    for (const QString &step : APath.split(QLatin1Char('.'))) {
        current = current->Find(step.toStdString());
        if (!current)
            return nullptr;
    }
    return current;
}

int ParseInteger(const QString &AText)
{
    qsizetype at = 0;
    const bool negative = AText.startsWith(QLatin1Char('-'));
    if (negative || AText.startsWith(QLatin1Char('+')))
        at = 1;
    if (at == AText.size())
        throw NotAnInteger(Excerpt(AText));
    long long magnitude = 0;
    for (; at < AText.size(); ++at) {
        const char16_t c = AText.at(at).unicode();
        if (c < u'0' || c > u'9')
            throw NotAnInteger(Excerpt(AText));
        magnitude = magnitude * 10 + (c - u'0');
        // The magnitude is capped at 2147483648 digit by digit, so a long run of digits fails
        // before long long could overflow. Leading zeros and a plus sign pass: "+007" reads 7.
        if (magnitude > 2147483648LL)
            throw NotAnInteger(Excerpt(AText));
    }
    const long long value = negative ? -magnitude : magnitude;
    // Only a negative sign takes the extra unit: "-2147483648" passes and "2147483648" fails here.
    if (value > 2147483647LL)
        throw NotAnInteger(Excerpt(AText));
    return static_cast<int>(value);
}

int ReadInteger(const TJSONValue &AValue)
{
    // Numbers and strings go through the same text check. The string "12" reads 12, while the
    // number 20.50 or 1E+2 fails on its '.' or 'E'.
    if (AValue.IsNumber() || AValue.IsString())
        return ParseInteger(ValueText(AValue));
    // Other kinds throw with Describe's short form, so a container's contents never reach the
    // message.
    throw NotAnInteger(Describe(AValue));
}

} // namespace vantjson
