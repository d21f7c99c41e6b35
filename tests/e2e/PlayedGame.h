// Whole games end to end: client windows offscreen, each played through its
// real pointer or key events from what its screen shows, against the real
// vant-server, until the loser is announced.
#pragma once

#include "E2eFixture.h"

#include "tests/app/AppTestSupport.h"
#include "tests/common/TDialogServiceDouble.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct TShownTableCard
{
    int Card;
    bool Beaten;
    QPoint At; // window coordinates of its centre
};

// One player's window and what its screen shows.
class TSeat
{
public:
    TSeat(std::unique_ptr<TFormRenderGame> AForm, QString AName) : Form(std::move(AForm)), Name(std::move(AName)) {}

    std::unique_ptr<TFormRenderGame> Form;
    QString Name;
    // Moves already tried on the document now shown.
    std::set<std::pair<int, int>> Tried;
    TJSONValuePtr TriedOn;

    QString Loser() const;
    std::vector<std::pair<int, QPoint>> Hand() const;
    std::vector<TShownTableCard> Table() const;
    QPoint TableClear() const;
    bool EndTurnFree() const;
};

// A server started with the given arguments, and the means to play seats on it.
class PlayedGameTest : public ::testing::Test
{
protected:
    explicit PlayedGameTest(QStringList AServerArguments);
    void SetUp() override;

    void ShowAndRegister(TSeat &ASeat);
    static void Click(TSeat &ASeat, QPoint AAt);
    static void Drag(TSeat &ASeat, QPoint AFrom, QPoint ATo);
    static void Key(TSeat &ASeat, Qt::Key AKey);

    // Whether the seat's table stands still, to be acted on; what was tried
    // on an earlier table is forgotten.
    bool Steady(TSeat &ASeat);
    // What a seat whose screen asks for a move tries next, not tried on this
    // table yet: the sender opens on an empty table with a hand card; the
    // defender beats an unbeaten table card with a hand card, then ends the
    // turn (Hand < 0). Positions are those of the rows as shown.
    struct TTry
    {
        int Hand = -1;
        int Table = -1;
    };
    std::optional<TTry> NextTry(TSeat &ASeat);
    // The next try by the pointer: drags and the end-turn button. Returns
    // whether it acted.
    bool Act(TSeat &ASeat);
    // The next try by the keys: Return plays a hand card; Space chooses one
    // and Return beats the table card under the cursor; E ends the turn.
    bool ActByKeys(TSeat &ASeat);
    // Plays the seats until each shows the loser; returns the moves made.
    // AMeanwhile runs between rounds of moves.
    int PlayToTheEnd(std::initializer_list<TSeat *> ASeats, const std::function<bool(TSeat &)> &AAct,
                     const std::function<void()> &AMeanwhile = {});
    // The first dialog asked to deal; every other one is a refusal of the rules.
    void ExpectOnlyLegalRefusals() const;

    TLogCapture Log;
    TVantServerProcess Server;
    // Reads what the server holds for a seat, as another client would.
    TBareClient Observer{Server.Ports()};
    TDialogServiceDouble Dialogs{TModalResult::mrYes};

private:
    // Puts the cursor of the row that has the keys on the card at APosition.
    static void Cursor(TSeat &ASeat, int APosition);
};
