/*
 * Queues message requests and shows them one at a time on the window's dialog, which is fetched
 * once and wired to this object's slots by signal signature. Answer pops the front request, maps
 * the answer to a modal result, runs its callback and tries the next request.
 */
#include "platform/TQuickDialogService.h"

#include "platform/TExceptionGuard.h"

#include <QMetaObject>
#include <QVariant>
#include <stdexcept>

TQuickDialogService::TQuickDialogService(DialogGetter GetDialog) : FGetDialog(std::move(GetDialog))
{
}

QObject *TQuickDialogService::Dialog()
{
    // FGetDialog is cleared after the first success, so the getter runs once. If the dialog is
    // later destroyed, the QPointer turns null and this returns nullptr, so nothing more is shown.
    if (FDialog || !FGetDialog)
        return FDialog;
    QObject *dialog = FGetDialog();
    if (!dialog)
        throw std::runtime_error("the window has no DialogMessage");
    // The dialog's C++ type is private to Qt; connect by signature.
    if (!connect(dialog, SIGNAL(accepted()), this, SLOT(DialogAccepted()))
        || !connect(dialog, SIGNAL(rejected()), this, SLOT(DialogRejected()))
        || !connect(dialog, SIGNAL(closed()), this, SLOT(ShowNext())))
        throw std::runtime_error("DialogMessage has no accepted()/rejected()/closed() signals");
    FGetDialog = nullptr;
    FDialog = dialog;
    return FDialog;
}

void TQuickDialogService::MessageDialog(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                        TMsgDlgBtn DefaultButton, int /*HelpContext*/, CloseProc OnClose)
{
    FRequests.push_back({Text, DlgType, Buttons, DefaultButton, std::move(OnClose)});
    ShowNext();
}

void TQuickDialogService::ShowNext()
{
    // A dialog still closing would ignore open(); its closed() comes back here.
    if (FShowing || FRequests.empty())
        return;
    QObject *dialog = Dialog();
    if (!dialog || dialog->property("visible").toBool())
        return;
    FShowing = true;
    const TRequest &request = FRequests.front();
    dialog->setProperty("messageText", request.Text);
    dialog->setProperty("dialogType", static_cast<int>(request.DlgType));
    dialog->setProperty("yesNo", request.Buttons == TMsgDlgButtons::mbYesNo);
    dialog->setProperty("defaultButton", static_cast<int>(request.DefaultButton));
    QMetaObject::invokeMethod(dialog, "open");
}

void TQuickDialogService::DialogAccepted()
{
    Answer(true);
}

void TQuickDialogService::DialogRejected()
{
    Answer(false);
}

void TQuickDialogService::Answer(bool Accepted)
{
    // A signal with no request on screen is ignored, so a stray accepted() never consumes a queued
    // request.
    if (!FShowing)
        return;
    // Popped before the callback runs, so a message the callback asks for queues behind the
    // remaining requests.
    TRequest request = std::move(FRequests.front());
    FRequests.pop_front();
    FShowing = false;
    const bool yesNo = request.Buttons == TMsgDlgButtons::mbYesNo;
    // A Yes/No request answers mrYes or mrNo; every other button set answers mrOk or mrCancel.
    const TModalResult result = Accepted ? (yesNo ? TModalResult::mrYes : TModalResult::mrOk)
                                         : (yesNo ? TModalResult::mrNo : TModalResult::mrCancel);
    if (request.OnClose)
        TExceptionGuard::Run(FDialog.data(), [&] { request.OnClose(result); });
    ShowNext();
}
