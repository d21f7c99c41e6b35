// Datagrams for the live log viewer, as anyone on the machine may send them.
// Properties: a datagram is read or refused, nothing else; a message read
// displays as one line without control characters, and survives being
// written to a datagram and read again.
#include "tests/fuzz/FuzzTarget.h"

#include "log/TLogViewMessage.h"

#include <algorithm>

namespace {

using vantfuzz::Check;

bool IsControl(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

struct TLogMessageHarness
{
    void operator()(std::string_view AInput)
    {
        const auto message =
            TLogViewMessage::FromDatagram(QByteArray(AInput.data(), static_cast<qsizetype>(AInput.size())));
        if (!message)
            return;
        const QString line = message->DisplayLine();
        Check(std::none_of(line.begin(), line.end(), IsControl),
              "the display line holds no control character: " + line.left(200).toStdString());

        const auto back = TLogViewMessage::FromDatagram(message->ToDatagram());
        Check(back.has_value(), "a message read is written to a datagram that reads");
        Check(back->pid == message->pid && back->kind == message->kind && back->text == message->text &&
                  back->hasObject == message->hasObject && back->objectClass == message->objectClass &&
                  back->objectName == message->objectName,
              "a message survives the datagram");
    }
};

} // namespace

VANT_FUZZ_TARGET(log_message, TLogMessageHarness)
