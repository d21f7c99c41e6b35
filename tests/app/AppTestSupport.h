// Shared helpers of the window tests: QML warnings fail the test, log lines
// are captured, and the real window is loaded offscreen.
#pragma once

#include "app/uVantRenderGame.h"
#include "log/LoggingUnit.h"
#include "tests/common/BasicStyle.h"
#include "tests/common/TWarningRecorder.h"

#include <QStringList>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>

// Readable failure messages for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
inline void PrintTo(const QStringList &ATexts, std::ostream *AOut)
{
    *AOut << '[' << ATexts.join(QStringLiteral(" | ")).toStdString() << ']';
}
QT_END_NAMESPACE

// The texts the logger sends (after the player-name prefix and ':').
// The push channels log on their own threads, so the list has a lock.
class TLogCapture
{
public:
    TLogCapture()
    {
        TLogging::ResetForTests();
        TLogging::SetDebugSink([this](const QString &text) {
            const std::lock_guard lock(FMutex);
            FTexts.append(text.section(u':', 1));
        });
    }
    ~TLogCapture() { TLogging::ResetForTests(); }
    TLogCapture(const TLogCapture &) = delete;
    TLogCapture &operator=(const TLogCapture &) = delete;

    QStringList Texts() const
    {
        const std::lock_guard lock(FMutex);
        return FTexts;
    }
    // How many lines start with APrefix.
    qsizetype StartingWith(const QString &APrefix) const
    {
        const std::lock_guard lock(FMutex);
        return std::count_if(FTexts.begin(), FTexts.end(), [&](const QString &t) { return t.startsWith(APrefix); });
    }
    void Clear()
    {
        const std::lock_guard lock(FMutex);
        FTexts.clear();
    }

private:
    mutable std::mutex FMutex;
    QStringList FTexts;
};

// A discovery port that no server answers on: the socket holds it and reads
// nothing. A shown window broadcasts "Hello" at once, and on the game's own
// port a server that another test runs in the same namespace would answer
// and take the window over.
class TSilentDiscovery
{
public:
    TSilentDiscovery() { FSocket.bind(QHostAddress::AnyIPv4, 0); }
    void Quiet(TFormRenderGame &AForm) const { AForm.DiscoveryPort = FSocket.localPort(); }

private:
    QUdpSocket FSocket;
};

// The real window, loaded from its resource, its discovery silent; no QML
// warning may appear while a test runs.
class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBasicStyle();
        Form = std::make_unique<TFormRenderGame>();
        Silence.Quiet(*Form);
    }
    void TearDown() override
    {
        Form.reset();
        EXPECT_TRUE(Warnings.Messages().isEmpty()) << Warnings.Messages().join(u'\n').toStdString();
    }
    void ShowForm()
    {
        Form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Window()));
        // Showing binds the discovery socket and sends the first "Hello",
        // which log; the tests of discovery look at those lines themselves.
        Log.Clear();
    }
    void Click(QQuickItem *AItem)
    {
        const QPointF centre = AItem->mapToScene(QPointF(AItem->width() / 2, AItem->height() / 2));
        QTest::mouseClick(Form->Window(), Qt::LeftButton, {}, centre.toPoint());
    }

    TWarningRecorder Warnings;
    TLogCapture Log;
    TSilentDiscovery Silence;
    std::unique_ptr<TFormRenderGame> Form;
};
