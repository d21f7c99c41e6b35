#include "tests/fuzz/FuzzForm.h"

#include "app/TTableMotion.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"
#include "cards/UnitPlayerLayout.h"
#include "cards/uCardHelper.h"
#include "cards/uPlayerFrame.h"
#include "log/LoggingUnit.h"
#include "net/TDSRestConnection.h"
#include "platform/TShownText.h"
#include "tests/common/BasicStyle.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QCoreApplication>
#include <bitset>

namespace {

using vantfuzz::Check;

// The longest text a label may get from the document: a cut text and the
// words the window puts around it ("'s turn").
constexpr qsizetype LongestLabel = MaxShownLength + 1 + 7;

void CheckLabel(const QString &AText, const char *AWhat)
{
    Check(AText.size() <= LongestLabel, std::string(AWhat) + " holds a text longer than a label shows");
}

void CheckCard(int AIndex, std::bitset<CardCount> &ASeen, const char *AWhat)
{
    Check(IsCardIndex(AIndex), std::string(AWhat) + " holds " + std::to_string(AIndex) + ", no card of the deck");
    Check(!ASeen.test(static_cast<std::size_t>(AIndex)), std::string(AWhat) + " holds a card twice");
    ASeen.set(static_cast<std::size_t>(AIndex));
}

void CheckRow(const TCardHandLayout &ARow, const char *AWhat)
{
    std::bitset<CardCount> seen;
    for (QQuickItem *child : ARow.childItems()) {
        const auto *card = qobject_cast<TCardLayout *>(child);
        Check(card != nullptr, std::string(AWhat) + " holds something else than cards");
        CheckCard(card->Card()->CardIndex(), seen, AWhat);
        if (card->IsDead())
            Check(IsCardIndex(card->KillCard()->CardIndex()), std::string(AWhat) + " holds a beating card off the deck");
    }
}

} // namespace

TFuzzForm::TSetting::TSetting()
{
    UseBasicStyle();
    // Every input logs a few lines; only the bounded list keeps them.
    TLogging::SetCodeSiteEnabled(false);
}

TFuzzForm::TSetting::~TSetting()
{
    TLogging::ResetForTests();
}

TFuzzForm::TFuzzForm()
{
    // The window is never shown, so it never sends "Hello" by itself.
    Form.TimerServerWatchdog->setProperty("running", false);
    Form.DSRestConnection1->SetHost(QStringLiteral("127.0.0.1"));
    Form.DSRestConnection1->SetPort(Stub.Port());
    Form.SetPlayerName(QStringLiteral("Ann"));
    ServeDocument("{}");
}

void TFuzzForm::ServeDocument(std::string_view ADocument)
{
    Stub.SetHandler([reply = R"({"result":[)" + std::string(ADocument) + "]}"](const std::string &ATarget) {
        if (ATarget.find("/Players/") != std::string::npos)
            return TScriptedReply{200, R"({"result":[{"player1":{"name":"Ann","id":1},"player2":{"name":"Bob","id":2}}]})"};
        return TScriptedReply{200, reply};
    });
}

void TFuzzForm::CheckDrawn()
{
    // Every card lands before the next input, as if its time had passed: no
    // glide may still run when the harness is freed at exit, after Qt has
    // let its animation timers go.
    Form.TableMotion()->SetEnabled(false);
    Form.TableMotion()->SetEnabled(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Check(Form.UpdateDepth() == 0, "the update's batch is ended");
    CheckRow(*Form.CardLayout(), "the hand");
    CheckRow(*Form.InPlayLayout(), "the table");
    std::bitset<CardCount> trump;
    for (QQuickItem *child : Form.ImageCardDeck->childItems())
        if (const auto *card = qobject_cast<TCardLayout *>(child))
            CheckCard(card->Card()->CardIndex(), trump, "the deck");
    const QList<TFramePlayer *> frames = Form.PlayerLayout()->Frames();
    Check(frames.size() <= 32, "the player row shows more frames than it holds");
    for (const TFramePlayer *frame : frames) {
        CheckLabel(frame->PlayerName(), "a player's name");
        CheckLabel(frame->CardsLeft(), "a player's card count");
    }
    for (const QQuickItem *label : {Form.LabelDeckCount.data(), Form.LabelBoneyardCount.data(), Form.LabelWinner.data()})
        CheckLabel(label->property("text").toString(), qPrintable(label->objectName()));
}
