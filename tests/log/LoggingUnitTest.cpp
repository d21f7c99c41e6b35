/*
 * Tests of the TLogging logger through each of its outputs: the bounded line list, the debug sink,
 * the viewer socket, a listener and a log file. The fixture resets the logger, aims CodeSite at a
 * test viewer socket and collects debug output under a mutex; teardown resets again and restores
 * the earlier socket path. Viewer messages are read in the order they were sent, so each test
 * checks them in the order it logged. Lines are checked by their tail: the method stack, "->", the
 * prefix, ":" and the text. Further cases log again from inside a listener or the debug sink, and
 * log from several threads at once.
 */
#include "log/LoggingUnit.h"
#include "log/TCodeSiteLogger.h"
#include "QtPrinters.h"
#include "TViewerSocket.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QFile>

#include <sys/file.h>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The date part of a log line: the system locale's short date, so the expected text follows the
// machine's settings.
QString DateText(const QDateTime &t)
{
    return QLocale::system().toString(t.date(), QLocale::ShortFormat);
}

// Fresh logger state, debug output captured, CodeSite aimed at a test viewer.
class LoggingTest : public ::testing::Test
{
protected:
    // Resetting first drops anything an earlier test left behind. The old socket path is kept only
    // so that TearDown can put it back.
    void SetUp() override
    {
        TLogging::ResetForTests();
        FOldViewerPath = CodeSite().SocketPath();
        CodeSite().SetSocketPath(FViewer.Path());
        TLogging::SetDebugSink([this](const QString &text) {
            std::lock_guard lock(FDebugMutex);
            FDebug << text;
        });
    }
    void TearDown() override
    {
        TLogging::ResetForTests();
        CodeSite().SetSocketPath(FOldViewerPath);
    }

    // Returns a copy taken under the lock, so the caller never reads the list while the sink
    // appends to it.
    QStringList Debug()
    {
        std::lock_guard lock(FDebugMutex);
        return FDebug;
    }
    // Yields "<nothing>" when no message arrives, so a failed expectation prints readable text
    // instead of touching an empty result.
    QString NextViewerText()
    {
        const auto m = FViewer.Receive();
        return m ? m->text : QStringLiteral("<nothing>");
    }

    TViewerSocket FViewer;
    QString FOldViewerPath;
    std::mutex FDebugMutex;
    QStringList FDebug;
};

// One row of the filter table: the logger's level, a message's severity, the tag the viewer text
// should carry, and whether the debug sink receives the message.
struct TFilterCase
{
    TLogSeverity level;
    TLogSeverity severity;
    const char *viewerTag; // nullptr: the message is dropped everywhere
    // Decided apart from the viewer: at level debug2, a debug2 message reaches the viewer but not
    // the debug sink.
    bool toDebug;
};

TEST_F(LoggingTest, SeverityFilterDecidesEveryOutput)
{
    // Level info passes fatal, error and info and drops debug and debug2. Level debug2 passes
    // debug and debug2. Level fatal drops error.
    const TFilterCase cases[] = {
        {TLogSeverity::info, TLogSeverity::fatal, "fatal:", true},
        {TLogSeverity::info, TLogSeverity::error, "error:", true},
        {TLogSeverity::info, TLogSeverity::info, "info:", true},
        {TLogSeverity::info, TLogSeverity::debug, nullptr, false},
        {TLogSeverity::info, TLogSeverity::debug2, nullptr, false},
        {TLogSeverity::debug2, TLogSeverity::debug, "debug:", true},
        {TLogSeverity::debug2, TLogSeverity::debug2, "debug2:", false},
        {TLogSeverity::fatal, TLogSeverity::error, nullptr, false},
    };
    for (const TFilterCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << int(c.level) << " severity "
                                          << int(c.severity));
        // Each row starts from a reset logger with a fresh sink and an empty FDebug, so nothing
        // from the previous row is counted.
        TLogging::ResetForTests();
        TLogging::SetDebugSink([this](const QString &text) { FDebug << text; });
        FDebug.clear();
        TLogging::SetLogLevel(c.level);
        TLogging::SetPrefix(QStringLiteral("Anna"));

        TLogging::Send(QStringLiteral("m"), c.severity);
        // A fatal message always passes; it shows whether "m" reached the
        // viewer before it, without waiting for a message that never comes.
        TLogging::Send(QStringLiteral("end"), TLogSeverity::fatal);

        // Lines() holds 2 entries when "m" passed ("m" and "end") and 1 when it was dropped, so
        // the line list obeys the same filter as the viewer.
        if (c.viewerTag) {
            EXPECT_EQ(NextViewerText(), QString::fromLatin1(c.viewerTag) + QStringLiteral("Anna:m"));
            EXPECT_EQ(TLogging::Lines().size(), 2);
        } else {
            EXPECT_EQ(TLogging::Lines().size(), 1);
        }
        // "end" is always the next viewer message, so when "m" was dropped it arrives first.
        EXPECT_EQ(NextViewerText(), QStringLiteral("fatal:Anna:end"));
        EXPECT_EQ(FDebug.contains(QStringLiteral("Anna:m")), c.toDebug);
    }
}

TEST_F(LoggingTest, LineHoldsTimeMethodStackPrefixAndText)
{
    TLogging::SetPrefix(QStringLiteral("Anna"));
    const QDateTime before = QDateTime::currentDateTime();
    TLogging::LogI(QStringLiteral("hello"));
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList lines = TLogging::Lines();
    ASSERT_EQ(lines.size(), 1);
    // After a reset the method stack holds only "Start", which appears before "->".
    const QString tail = QStringLiteral(": Start->Anna:hello");
    ASSERT_TRUE(lines[0].endsWith(tail)) << lines[0].toStdString();
    // The short date, a blank, and the time of day without a time zone.
    const QString stamp = lines[0].chopped(tail.size());
    // Whichever of the two dates the stamp starts with is used, so a date change between before
    // and after does not fail the test.
    const QString date = stamp.startsWith(DateText(before) + u' ') ? DateText(before) : DateText(after);
    ASSERT_TRUE(stamp.startsWith(date + u' ')) << stamp.toStdString();
    const QString time = stamp.mid(date.size() + 1);
    // Accepts one or two hour digits, ":" or "." as separators and an optional AM/PM, since the
    // time format follows the locale.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}[:.]\\d{2}[:.]\\d{2}( [AaPp][Mm])?$")).match(time).hasMatch())
        << stamp.toStdString();
    EXPECT_EQ(NextViewerText(), QStringLiteral("info:Anna:hello"));
    EXPECT_EQ(Debug(), QStringList{QStringLiteral("Anna:hello")});
}

// With no prefix set, ":" still separates the empty prefix from the text in the viewer, the debug
// output and the line.
TEST_F(LoggingTest, EmptyPrefixStillWritesTheColon)
{
    TLogging::LogI(QStringLiteral("text"));
    EXPECT_EQ(NextViewerText(), QStringLiteral("info::text"));
    EXPECT_EQ(Debug(), QStringList{QStringLiteral(":text")});
    EXPECT_TRUE(TLogging::Lines().value(0).endsWith(QStringLiteral(": Start->:text")));
}

// While CodeSite is off, neither "quiet" nor the EnterMethod reaches the viewer or the sink;
// "loud" is the first viewer text. Lines still counts both messages, so the line list does not
// depend on the switch.
TEST_F(LoggingTest, CodeSiteSwitchedOffSilencesViewerAndDebugOnly)
{
    TLogging::SetCodeSiteEnabled(false);
    TLogging::LogI(QStringLiteral("quiet"));
    TLogging::EnterMethod(QStringLiteral("M"));
    TLogging::SetCodeSiteEnabled(true);
    TLogging::LogI(QStringLiteral("loud"));
    EXPECT_EQ(NextViewerText(), QStringLiteral("info::loud"));
    EXPECT_EQ(Debug(), QStringList{QStringLiteral(":loud")});
    EXPECT_EQ(TLogging::Lines().size(), 2);
}

// Records every line the logger hands it, in order.
class TRecordingListener : public TLogListener
{
public:
    void Log(const QString &line) override { FLines << line; }
    QStringList FLines;
};

// The message is full of format-like sequences. Every output must carry it unchanged, so none of
// them treats it as a format.
TEST_F(LoggingTest, PercentPassesUnchangedToEveryOutput)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.txt"));
    TRecordingListener listener;
    TLogging::SetListener(&listener);
    TLogging::SetListenerEnabled(true);
    TLogging::SetFileName(file);
    TLogging::SetFileEnabled(true);

    const QString mess = QStringLiteral("100% %s %1 %d %%");
    TLogging::LogI(mess);

    EXPECT_EQ(NextViewerText(), QStringLiteral("info::") + mess);
    EXPECT_EQ(Debug(), QStringList{u':' + mess});
    EXPECT_TRUE(TLogging::Lines().value(0).endsWith(QStringLiteral("->:") + mess));
    EXPECT_TRUE(listener.FLines.value(0).endsWith(QStringLiteral("->:") + mess));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file line ends in CR LF.
    EXPECT_TRUE(f.readAll().endsWith((QStringLiteral("->:") + mess).toUtf8() + "\r\n"));
}

// With 1001 lines and the default bound of 1000, only line "1" is evicted.
TEST_F(LoggingTest, LinesKeepTheNewestMaxLines)
{
    for (int i = 1; i <= 1001; ++i)
        TLogging::LogI(QString::number(i));
    QStringList lines = TLogging::Lines();
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("->:2")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("->:1001")));

    // Lowering the bound evicts one line per call, not all at once.
    TLogging::SetMaxLines(10);
    TLogging::LogI(QStringLiteral("x"));
    lines = TLogging::Lines();
    // One line in and "2" out keeps the count at 1000.
    EXPECT_EQ(lines.size(), 1000);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("->:3")));
}

// ExitMethod pops the top entry whatever name it is given. Popping an empty stack does nothing to
// the stack and still sends an exit message.
TEST_F(LoggingTest, ExitMethodPopsWithoutComparingUntilEmpty)
{
    TLogging::EnterMethod(QStringLiteral("Outer"));
    TLogging::ExitMethod(QStringLiteral("NotOuter"));
    EXPECT_EQ(TLogging::MethodStack(), QStringList{QStringLiteral("Start")});
    TLogging::ExitMethod(QStringLiteral("Start"));
    TLogging::ExitMethod(QStringLiteral("again"));
    EXPECT_TRUE(TLogging::MethodStack().isEmpty());

    TLogging::LogI(QStringLiteral("text"));
    const QString line = TLogging::Lines().value(0);
    // With an empty stack, nothing stands between ": " and "->".
    EXPECT_TRUE(line.endsWith(QStringLiteral(": ->:text"))) << line.toStdString();

    const QString expected[] = {QStringLiteral("Outer"), QStringLiteral("NotOuter"),
                                QStringLiteral("Start"), QStringLiteral("again")};
    // Every EnterMethod and ExitMethod call sends a viewer message with the given name, including
    // the mismatched exit and the exit on an empty stack.
    const TLogViewMessage::TKind kinds[] = {
        TLogViewMessage::TKind::enter, TLogViewMessage::TKind::exit,
        TLogViewMessage::TKind::exit, TLogViewMessage::TKind::exit};
    for (int i = 0; i < 4; ++i) {
        const auto m = FViewer.Receive();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind, kinds[i]);
        EXPECT_EQ(m->text, expected[i]);
    }
}

// Each stack entry is written as a comma-separated field. It is quoted when it holds a blank,
// comma, quote or tab, with inner quotes doubled; an empty entry is written as nothing.
TEST_F(LoggingTest, MethodStackIsWrittenAsCommaText)
{
    const struct
    {
        QString entry;
        QString written;
    } cases[] = {
        {QStringLiteral("Click"), QStringLiteral("Click")},
        {QStringLiteral("Form Show"), QStringLiteral("\"Form Show\"")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("tab\there"), QStringLiteral("\"tab\there\"")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // Entering and leaving within each case keeps the stack at "Start" plus this one entry.
        TLogging::EnterMethod(c.entry);
        TLogging::LogI(QStringLiteral("x"));
        TLogging::ExitMethod(c.entry);
        const QString line = TLogging::Lines().last();
        EXPECT_TRUE(line.endsWith(QStringLiteral(": Start,") + c.written + QStringLiteral("->:x")))
            << line.toStdString();
    }
}

// Logs again from inside the listener: the logger must not hold its lock
// while it calls out.
class TReenteringListener : public TLogListener
{
public:
    void Log(const QString &line) override
    {
        FLines << line;
        // Only the first line logs again, so the nested call ends instead of recursing.
        if (FLines.size() == 1)
            TLogging::LogI(QStringLiteral("from listener"));
    }
    QStringList FLines;
};

// A listener that is set but not enabled receives nothing.
TEST_F(LoggingTest, ListenerGetsEachLineAndMayLogAgain)
{
    TReenteringListener listener;
    TLogging::SetListener(&listener);
    TLogging::LogI(QStringLiteral("off"));
    EXPECT_TRUE(listener.FLines.isEmpty());

    TLogging::SetListenerEnabled(true);
    TLogging::LogI(QStringLiteral("on"));
    ASSERT_EQ(listener.FLines.size(), 2);
    EXPECT_TRUE(listener.FLines[0].endsWith(QStringLiteral("->:on")));
    EXPECT_TRUE(listener.FLines[1].endsWith(QStringLiteral("->:from listener")));

    TLogging::SetListener(nullptr);
    TLogging::LogI(QStringLiteral("no listener set"));
    // Four lines: "off", "on", "from listener" and "no listener set". The list keeps lines whether
    // or not a listener is set.
    EXPECT_EQ(TLogging::Lines().size(), 4);
}

TEST_F(LoggingTest, DebugSinkMayLogAgain)
{
    bool inner = false;
    TLogging::SetDebugSink([&](const QString &) {
        // std::exchange returns the old flag, so only the first call logs again; the two lines
        // show the nested call completed.
        if (!std::exchange(inner, true))
            TLogging::LogI(QStringLiteral("from sink"));
    });
    TLogging::LogI(QStringLiteral("outer"));
    EXPECT_EQ(TLogging::Lines().size(), 2);
}

// The earlier content stays, so the file is appended to. "not yet" is logged while the file is
// off, so the file holds Lines()[1] and [2], in local 8-bit encoding.
TEST_F(LoggingTest, FileGetsEachLineAppendedWithCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("client.log"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\r\n");
    }
    TLogging::SetFileName(file);
    TLogging::LogI(QStringLiteral("not yet"));
    TLogging::SetFileEnabled(true);
    TLogging::LogI(QStringLiteral("één"));
    TLogging::LogI(QStringLiteral("two"));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> parts = f.readAll().split('\n');
    ASSERT_EQ(parts.size(), 4); // three lines and the empty rest after the last
    EXPECT_EQ(parts[0], "earlier\r");
    const QStringList lines = TLogging::Lines();
    EXPECT_EQ(parts[1], lines[1].toLocal8Bit() + '\r');
    EXPECT_EQ(parts[2], lines[2].toLocal8Bit() + '\r');
    EXPECT_TRUE(parts[3].isEmpty());
}

// The folder does not exist, so the write fails. The logger emits one debug line naming the file,
// before ":x", and creates no file.
TEST_F(LoggingTest, FileFailureIsOneDebugLineNotAnException)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing-folder/client.log"));
    TLogging::SetFileName(file);
    TLogging::SetFileEnabled(true);

    EXPECT_NO_THROW(TLogging::LogI(QStringLiteral("x")));

    EXPECT_EQ(TLogging::Lines().size(), 1);
    const QStringList debug = Debug();
    // The failure comes first: the line is written before the debug output.
    ASSERT_EQ(debug.size(), 2);
    EXPECT_TRUE(debug[0].contains(file)) << debug[0].toStdString();
    EXPECT_EQ(debug[1], QStringLiteral(":x"));
    EXPECT_FALSE(QFile::exists(file));
}

// The exclusive non-blocking flock stands for another program. While it is held, the line is
// skipped with a debug note; once the block closes, the lock is released and "after" is written.
TEST_F(LoggingTest, TheFileIsWrittenOnlyWhileNoOtherProgramHasItOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("client.log"));
    TLogging::SetFileName(file);
    TLogging::SetFileEnabled(true);
    TLogging::LogI(QStringLiteral("first"));
    {
        // Another program holds the file for itself, as this one does when it writes.
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        ASSERT_EQ(flock(other.handle(), LOCK_EX | LOCK_NB), 0);
        EXPECT_NO_THROW(TLogging::LogI(QStringLiteral("meanwhile")));
        EXPECT_TRUE(Debug().join(u'\n').contains(QStringLiteral("another program has it open")));
    }
    TLogging::LogI(QStringLiteral("after"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.contains("first"));
    EXPECT_FALSE(written.contains("meanwhile"));
    EXPECT_TRUE(written.contains("after"));
}

// With the file switched off, no file is even created.
TEST_F(LoggingTest, AppendStrToFileDoesNothingWhileFileIsOff)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("client.log"));
    TLogging::SetFileName(file);
    TLogging::AppendStrToFile(QStringLiteral("line"));
    EXPECT_FALSE(QFile::exists(file));
}

// The debug-severity send is dropped at the default level, so "tick" is the first viewer message.
// The object's class and name travel with it, and object sends never reach the debug sink.
TEST_F(LoggingTest, ObjectSendShowsObjectHonoursFilterAndSkipsDebug)
{
    QTimer timer;
    timer.setObjectName(QStringLiteral("clock"));
    TLogging::SetPrefix(QStringLiteral("Anna"));
    TLogging::Send(QStringLiteral("dropped"), &timer, TLogSeverity::debug);
    TLogging::Send(QStringLiteral("tick"), &timer, TLogSeverity::info);

    const auto m = FViewer.Receive();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, QStringLiteral("info:Anna:tick"));
    EXPECT_TRUE(m->hasObject);
    EXPECT_EQ(m->objectClass, QStringLiteral("QTimer"));
    EXPECT_EQ(m->objectName, QStringLiteral("clock"));
    EXPECT_TRUE(Debug().isEmpty());
    ASSERT_EQ(TLogging::Lines().size(), 1);
    EXPECT_TRUE(TLogging::Lines()[0].endsWith(QStringLiteral("->Anna:tick")));
}

TEST_F(LoggingTest, SeveralThreadsLogWithoutLoss)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 300;
    // The bound is raised to the total, so no line is evicted and the count proves nothing was
    // lost.
    TLogging::SetMaxLines(Threads * PerThread);
    std::atomic<int> debugCount{0};
    TLogging::SetDebugSink([&](const QString &) { ++debugCount; });
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < PerThread; ++i) {
                TLogging::EnterMethod(QStringLiteral("T%1").arg(t));
                TLogging::LogI(QStringLiteral("%1/%2").arg(t).arg(i));
                TLogging::SetPrefix(QStringLiteral("P%1").arg(t));
                // An empty name still pops the thread's own entry, since ExitMethod does not
                // compare, so the stack ends at "Start".
                TLogging::ExitMethod(QString());
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    const QStringList lines = TLogging::Lines();
    EXPECT_EQ(lines.size(), Threads * PerThread);
    EXPECT_EQ(debugCount.load(), Threads * PerThread);
    EXPECT_EQ(TLogging::MethodStack(), QStringList{QStringLiteral("Start")});
    for (int t = 0; t < Threads; ++t) {
        // Prefixes change concurrently, so only the ":t/i" tail is matched; each thread's last
        // message must appear exactly once.
        const QString last = QStringLiteral(":%1/%2").arg(t).arg(PerThread - 1);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const QString &l) { return l.endsWith(last); }),
                  1);
    }
}

} // namespace
