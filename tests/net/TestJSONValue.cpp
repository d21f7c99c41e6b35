// Reading JSON from the network: texts as written, first appearance of a
// name, integers that are integers, and limits that hold while parsing.
#include "platform/TJSONValue.h"
#include "platform/TShownText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Nested(3) gives "[[[0]]]": ADepth opening brackets, the inner text, then as many closing
// brackets, so the number sits ADepth arrays deep.
std::string Nested(std::size_t ADepth, const std::string &AInner = "0")
{
    return std::string(ADepth, '[') + AInner + std::string(ADepth, ']');
}

// Parses the whole text, looks up the dotted path, and returns the found value's text; "<missing>"
// tells an absent path apart from a value whose text is empty, such as an object. A parse error
// propagates as EJSONError.
QString Text(const std::string &AJson, const char *APath)
{
    const TJSONValue value = vantjson::Parse(AJson);
    const TJSONValue *found = vantjson::FindValue(value, QString::fromUtf8(APath));
    return found ? vantjson::ValueText(*found) : QStringLiteral("<missing>");
}

} // namespace

TEST(JSONValueTest, ANumberReadsAsTheTextWrittenInTheDocument)
{
    // Each number must come back exactly as written: "20.50" keeps its trailing zero, "1E+2" its
    // exponent form, "-0" its sign, and the 23-digit integer, which is past any 64-bit range, all
    // its digits.
    for (const char *written : {"20.50", "1E+2", "-0", "12345678901234567890123", "7", "-2147483648", "0.0", "1e-7"}) {
        SCOPED_TRACE(written);
        EXPECT_EQ(Text(std::string(R"({"n":)") + written + "}", "n"), QString::fromLatin1(written));
    }
    EXPECT_EQ(Text(R"({"s":"x\u00e9\ud83c\udca1"})", "s"), QStringLiteral("x\u00e9\U0001F0A1"));
    // Among members of every kind, a null reads as the four letters "null".
    EXPECT_EQ(Text(R"({"t":true,"f":false,"z":null,"o":{},"a":[1]})", "z"), "null");
    EXPECT_EQ(Text(R"({"o":{"x":1}})", "o"), "") << "an object's text is empty";
}

TEST(JSONValueTest, ANameThatAppearsTwiceIsFoundAtItsFirstAppearance)
{
    const TJSONValue doc =
        vantjson::Parse(R"({"playerBOB":{"displayname":"Bob"},"x":1,"playerBOB":{"displayname":"Bobby"}})");
    // The first appearance wins, so the lookup gives "Bob", not "Bobby".
    EXPECT_EQ(vantjson::ValueText(*vantjson::FindValue(doc, QStringLiteral("playerBOB.displayname"))), "Bob");
    ASSERT_EQ(doc.Members().size(), 3u) << "both members stay, in document order";
    // Index 2 is the second "playerBOB", since "x" stands between the two.
    EXPECT_EQ(doc.Members()[2].first, "playerBOB");
    // A path that continues past a number, and a name absent from an object, both end in no value.
    EXPECT_EQ(Text(R"({"a":{"b":1}})", "a.b.c"), "<missing>");
    EXPECT_EQ(Text(R"({"a":{"b":1}})", "a.c"), "<missing>");
}

TEST(JSONValueTest, IntegersAreASignAndDigitsOnly)
{
    struct TCase
    {
        QString Text;
        bool Valid;
        int Value;
    };
    // Only an optional sign and ASCII digits within the 32-bit range pass. "2147483648" is one
    // past the largest int. The expected minimum is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit in an int.
    const TCase cases[] = {
        {"12", true, 12},
        {"-5", true, -5},
        {"+3", true, 3},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {QStringLiteral("12") + QChar(0) + QStringLiteral("xyz"), false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"1.0", false, 0},
        {"1E+2", false, 0},
        {QStringLiteral("\u0663"), false, 0}, // an Arabic-Indic three
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Valid cases must give their value; all others must throw EJSONError.
        if (c.Valid)
            EXPECT_EQ(vantjson::ParseInteger(c.Text), c.Value);
        else
            EXPECT_THROW(vantjson::ParseInteger(c.Text), EJSONError);
    }
    // The same rule for a JSON number, and for a string holding one.
    EXPECT_EQ(vantjson::ReadInteger(vantjson::Parse("7")), 7);
    // A string holding an integer obeys the same rule as a bare JSON number.
    EXPECT_EQ(vantjson::ReadInteger(vantjson::Parse(R"("7")")), 7);
    EXPECT_THROW(vantjson::ReadInteger(vantjson::Parse(R"("12\u0000xyz")")), EJSONError);
    // The error's text holds no raw NUL: read as C reads it, it is whole.
    try {
        vantjson::ParseInteger(QStringLiteral("12") + QChar(0) + QStringLiteral("xyz"));
        ADD_FAILURE() << "no error";
    } catch (const EJSONError &e) {
        EXPECT_STREQ(e.what(), R"('12\u0000xyz' is not a valid integer value)");
    }
    // A fraction and a boolean are not integers.
    EXPECT_THROW(vantjson::ReadInteger(vantjson::Parse("7.5")), EJSONError);
    EXPECT_THROW(vantjson::ReadInteger(vantjson::Parse("true")), EJSONError);
}

TEST(JSONValueTest, AnErrorQuotesAShortPrefixOfTheValue)
{
    // 400,000 nines and then a letter, so the integer check fails; the quoted value must be
    // shortened, keeping the whole message under 100 bytes.
    const std::string huge = '"' + std::string(400'000, '9') + 'x' + '"';
    try {
        vantjson::ReadInteger(vantjson::Parse(huge));
        FAIL() << "a text of letters read as an integer";
    } catch (const EJSONError &e) {
        EXPECT_LT(std::string(e.what()).size(), 100u);
    }
    try {
        // Nested(60) is 121 characters, so even this array, read as an integer, must not be quoted
        // in full.
        vantjson::ReadInteger(vantjson::Parse(Nested(60)));
        FAIL() << "an array read as an integer";
    } catch (const EJSONError &e) {
        EXPECT_LT(std::string(e.what()).size(), 100u);
    }
    try {
        // The \x01 control character after 400,000 letters makes the parse fail; the message is
        // limited to 210 bytes.
        vantjson::Parse(R"({"a":")" + std::string(400'000, 'a') + "\x01\"}");
        FAIL() << "a control character in a string parsed";
    } catch (const EJSONError &e) {
        EXPECT_LE(std::string(e.what()).size(), 210u);
    }
}

TEST(JSONValueTest, NestingAndSizeAreBoundedWhileParsing)
{
    // Exactly MaxDepth levels parse, and one more throws.
    EXPECT_NO_THROW(vantjson::Parse(Nested(vantjson::MaxDepth)));
    EXPECT_THROW(vantjson::Parse(Nested(vantjson::MaxDepth + 1)), EJSONError);
    // Far deeper than any stack would take if the parse recursed or the
    // value were built before the check.
    EXPECT_THROW(vantjson::Parse(Nested(200'000)), EJSONError);
    // 200,000 unclosed objects must also end in EJSONError.
    EXPECT_THROW(vantjson::Parse(std::string(200'000, '{')), EJSONError);

    // "[0" plus MaxValues times ",0" holds MaxValues + 1 numbers, one more than the limit allows.
    std::string many = "[0";
    for (std::size_t i = 1; i <= vantjson::MaxValues; ++i)
        many += ",0";
    many += ']';
    EXPECT_THROW(vantjson::Parse(many), EJSONError) << "more values than the limit";

    // A message whose deep part is never read keeps the rest.
    const vantjson::TCutValue cut =
        vantjson::ParseCut(R"({"type":"push","value":)" + Nested(200'000) + R"(,"id":3})");
    EXPECT_TRUE(cut.Cut);
    // The outer object is one level, so MaxDepth - 1 arrays fill the limit; the array one level
    // deeper is replaced by null, and "id" after it is still read.
    std::string kept(vantjson::MaxDepth - 1, '[');
    kept += "null";
    kept.append(vantjson::MaxDepth - 1, ']');
    EXPECT_EQ(cut.Value.Dump(), R"({"type":"push","value":)" + kept + R"(,"id":3})")
        << "levels up to the limit stay, the value beyond it reads as null";
    // Within the limit, nothing is cut.
    EXPECT_FALSE(vantjson::ParseCut(Nested(10)).Cut);
}

TEST(JSONValueTest, DumpWritesWhatParseReadsBack)
{
    // The text covers -0, 2.50, escapes, a duplicate "c" and empty containers, all of which must
    // survive Dump and Parse unchanged.
    const std::string text = R"({"a":[1,-0,2.50,"t\"\\\n\u0001é"],"b":{"c":null,"c":true},"d":false,"e":[],"f":{}})";
    const TJSONValue value = vantjson::Parse(text);
    EXPECT_EQ(vantjson::Parse(value.Dump()), value);
    EXPECT_EQ(value.Dump(), R"({"a":[1,-0,2.50,"t\"\\\u000a\u0001é"],"b":{"c":null,"c":true},"d":false,"e":[],"f":{}})");
}

TEST(ShownTextTest, ALongNetworkTextIsCutWithAnEllipsis)
{
    // The flag starts true, so the call is seen to clear it for a short text.
    bool cut = true;
    EXPECT_EQ(ShownText(QStringLiteral("Ann"), &cut), "Ann");
    EXPECT_FALSE(cut);
    const QString shown = ShownText(QString(400'000, u'x'), &cut);
    EXPECT_TRUE(cut);
    // MaxShownLength kept units plus one ellipsis, U+2026.
    EXPECT_EQ(shown.size(), MaxShownLength + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // A card symbol beyond the BMP is two UTF-16 units: never split.
    const QString pairs = QString(MaxShownLength - 1, u'x') + QStringLiteral("\U0001F0A1\U0001F0A1");
    EXPECT_EQ(ShownText(pairs), QString(MaxShownLength - 1, u'x') + QChar(0x2026));
}
