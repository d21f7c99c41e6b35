// The player list panel: lists the registered players and removes them.
#include "app/uVantRenderGame.h"

#include "app/uFormControl.h"
#include "net/ClientClassesUnitREST.h"
#include "platform/TShownText.h"

#include <stdexcept>

namespace {

// The standard gesture id of the left swipe.
constexpr int LeftSwipeGestureID = 1;

} // namespace

// Clears and refills the list model from the server's players object, then shows the panel;
// members whose key lacks the "player" prefix are skipped, and a member without an id stops the
// refill with an error after the model was cleared.
void TFormRenderGame::ShowPlayerList()
{
    const TJSONValuePtr players = RequiredVantServer().Players();
    // A null answer leaves the model as it was, and the panel is still shown.
    if (players) {
        if (!players->IsObject())
            throw EJSONError("the player list is not a JSON object");
        FPlayerListModel.Clear();
        for (const auto &[name, member] : players->Members()) {
            if (!name.starts_with("player"))
                continue;
            const TJSONValue *playerName = member.Find("name");
            const TJSONValue *id = member.Find("id");
            if (!id)
                throw EJSONError("player " + name + " has no id");
            // The id is read even when the name is missing, so a bad id fails the whole list
            // although that row would not be added.
            const int tag = vantjson::ReadInteger(*id);
            if (playerName)
                FPlayerListModel.Add(vantjson::ValueText(*playerName), tag);
        }
    }
    RequiredControl(LayoutPlayerList, "LayoutPlayerList").setVisible(true);
}

void TFormRenderGame::LayoutTopDblClick(QObject *Sender)
{
    // Runs inside the exception guard, so a malformed player list is reported rather than leaving
    // the event handler.
    TExceptionGuard::Run(Sender, [&] { ShowPlayerList(); });
}

void TFormRenderGame::RectanglePlayerTouchAreaDblClick(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] { ShowPlayerList(); });
}

void TFormRenderGame::LayoutTopGesture(QObject *Sender, int GestureID)
{
    TExceptionGuard::Run(Sender, [&] {
        // Any other gesture id is ignored.
        if (GestureID == LeftSwipeGestureID)
            ShowPlayerList();
    });
}

void TFormRenderGame::Rectangle6Click(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] { RequiredControl(LayoutPlayerList, "LayoutPlayerList").setVisible(false); });
}

void TFormRenderGame::PlayerRowOwnsRevealed(QObject *ARow, QObject *ARevealed)
{
    // Only an object with no parent is given to the row; one that already has a parent keeps it.
    if (ARow && ARevealed && !ARevealed->parent())
        ARevealed->setParent(ARow);
}

bool TFormRenderGame::ListViewPlayerListDeletingItem(QObject *Sender, int AIndex)
{
    bool ACanDelete = false;
    TExceptionGuard::Run(Sender, [&] {
        // An index outside the model refuses the deletion without calling the server.
        if (AIndex < 0 || AIndex >= FPlayerListModel.Count())
            return;
        // The server knows players by name; the row's tag is not sent.
        RequiredVantServer().DeletePlayer(FPlayerListModel.Text(AIndex));
        // Set only after the server call returns, so a throwing DeletePlayer leaves the row in
        // place.
        ACanDelete = true;
    });
    return ACanDelete;
}
