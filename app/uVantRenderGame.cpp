/*
 * Builds the game window from a QML layout and wires it to the table's non-visual parts: the card
 * images, the REST connection, two push channels, the UDP discovery socket, the server probe and
 * the no-server timer. The constructor needs a fixed order: makeComponents, then load the layout
 * with this object as its "form" property, then take ownership of the root window, then bindUi.
 * After that it clears the layout's "loading" flag and runs FormCreate, which builds the card rows
 * and the server proxy. The window's own events arrive through the handlers below, and FormDestroy
 * runs from the destructor before the window is freed.
 */
#include "app/uVantRenderGame.h"

#include "app/TTableMotion.h"
#include "app/uFormControl.h"

#include "cards/TImageList.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitPlayerLayout.h"
#include "log/LoggingUnit.h"
#include "net/ClientClassesUnitREST.h"
#include "net/TDSClientCallbackChannelManager.h"
#include "net/TDSRestConnection.h"
#include "net/TIdUDPServer.h"
#include "net/TServerProbe.h"
#include "platform/TQuickDialogService.h"

#include <QColor>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantMap>

const QString TFormRenderGame::LayoutFile = QStringLiteral("qrc:/qt/qml/Vant/App/qml/FormRenderGame.qml");

namespace {

// The one object named AName under ARoot, which must be a T: none means the
// control was renamed, more than one a copy or a delegate of that name.
template <class T>
T *requireChild(QObject *ARoot, const char *AName, const QString &AFile)
{
    // findChildren searches all descendants, not just direct children. So a control repeated by a
    // delegate three times is reported as "found 3 times".
    const QList<QObject *> found = ARoot->findChildren<QObject *>(QLatin1String(AName));
    const char *typeName = T::staticMetaObject.className();
    if (found.size() != 1)
        throw EFormLoadError(QStringLiteral("%1: control %2 of type %3: %4")
                                 .arg(AFile, QLatin1String(AName), QLatin1String(typeName),
                                      found.isEmpty() ? QStringLiteral("missing")
                                                      : QStringLiteral("found %1 times").arg(found.size()))
                                 .toStdString());
    // qobject_cast yields null when the one match is neither T nor derived from it. The error then
    // gives the match's real class name.
    T *control = qobject_cast<T *>(found.front());
    if (!control)
        throw EFormLoadError(QStringLiteral("%1: control %2 is a %3, not a %4")
                                 .arg(AFile, QLatin1String(AName),
                                      TExceptionGuard::ClassNameOf(found.front()), QLatin1String(typeName))
                                 .toStdString());
    return control;
}

} // namespace

TFormRenderGame::TFormRenderGame(QObject *AOwner, const QString &ALayoutFile)
    : QObject(AOwner), FLayoutFile(ALayoutFile), FEngine(std::make_unique<QQmlEngine>())
{
    // The components come before the layout, so FormCreate and any handler the layout calls
    // already find them.
    makeComponents();
    QQmlComponent component(FEngine.get(), QUrl(FLayoutFile));
    if (component.isError())
        throw EFormLoadError(component.errorString().toStdString());
    // Passing this as "form" at creation lets the layout's handler calls reach this object from
    // its first binding onward.
    QObject *root = component.createWithInitialProperties(
        QVariantMap{{QStringLiteral("form"), QVariant::fromValue<QObject *>(this)}});
    // A null root means creation failed, and the component's error text says why.
    if (!root)
        throw EFormLoadError(component.errorString().toStdString());
    // A root that is not a QQuickWindow casts to null, so the owner stays empty and the root must
    // be deleted by hand below.
    FWindowOwner.reset(qobject_cast<QQuickWindow *>(root));
    if (!FWindowOwner) {
        delete root;
        throw EFormLoadError(QStringLiteral("%1: the root is not a Window").arg(FLayoutFile).toStdString());
    }
    bindUi();
    // Until now the layout's resize events were not passed on: the
    // handlers need the bound controls.
    root->setProperty("loading", false);
    // The window stands in as Sender, so a failure in FormCreate is logged under the window's
    // class.
    FormCreate(FormRenderGame);
}

TFormRenderGame::~TFormRenderGame()
{
    // FormDestroy runs first, while the proxy, the channels and the exception scope still exist.
    // Its failures still reach AppException.
    FormDestroy(FormRenderGame);
    FAppExceptionScope.reset();
    // The dialog service install is released before the window, because its dialog lives in the
    // window.
    FDialogServiceInstall.reset();
    // The window is freed here, ahead of the components and the probe that are released with the
    // other members.
    FWindowOwner.reset();
}

void TFormRenderGame::makeComponents()
{
    ImageListCards = std::make_unique<TImageList>(CardImagePaths());
    DSRestConnection1 = std::make_unique<TDSRestConnection>();
    DSChannelVantUpdate = std::make_unique<TDSClientCallbackChannelManager>();
    DSChannelVantUpdate->SetChannelName(QStringLiteral("VantUpdate"));
    DSChannelVantUpdate->SetOnServerConnectionError(
        [this](QObject *ASender) { DSChannelVantUpdateServerConnectionError(ASender); });
    DSChannelVantUpdate->SetOnServerConnectionRestored(
        [this](QObject *ASender) { DSChannelVantUpdateServerConnectionRestored(ASender); });
    DSChannelVantComm = std::make_unique<TDSClientCallbackChannelManager>();
    DSChannelVantComm->SetChannelName(QStringLiteral("VantComm"));
    // The timer's parent is this object, so it is freed with the form. Being single-shot, it fires
    // at most once per start.
    FNoServerTimer = new QTimer(this);
    FNoServerTimer->setSingleShot(true);
    FNoServerTimer->setInterval(NoServerDelayMs);
    // The timeout runs inside TExceptionGuard, so a failure in NoServerTimeout is logged rather
    // than thrown into the event loop.
    connect(FNoServerTimer, &QTimer::timeout, this, [this] { TExceptionGuard::Run(this, [this] { NoServerTimeout(); }); });
    IdUDPServer1 = std::make_unique<TIdUDPServer>();
    // Broadcast must be on for the discovery "Hello" to go to the whole subnet.
    IdUDPServer1->BroadcastEnabled = true;
    // Datagrams go to AnnouncementArrived first, which decides whether IdUDPServer1UDPRead ever
    // sees them.
    IdUDPServer1->OnUDPRead = [this](QObject *AThread, const QByteArray &AData, const TIdSocketHandle &ABinding) {
        AnnouncementArrived(AThread, AData, ABinding);
    };
    FProbe = std::make_unique<TServerProbe>();
    IdUDPServer1->OnUDPException = [this](QObject *AThread, const TIdSocketHandle &ABinding,
                                          const QString &AMessage, const QString &AExceptionClass) {
        IdUDPServer1UDPException(AThread, ABinding, AMessage, AExceptionClass);
    };
    IdUDPServer1->OnStatus = [this](QObject *ASender, TIdStatus AStatus, const QString &AStatusText) {
        // The status enum is passed on as an int to match the handler's signature.
        IdUDPServer1Status(ASender, static_cast<int>(AStatus), AStatusText);
    };
}

void TFormRenderGame::bindUi()
{
    QQuickWindow *root = FWindowOwner.get();
    // FormRenderGame is a QPointer, so Window() and Caption() see null once the window is
    // destroyed.
    FormRenderGame = root;
    const QString &file = FLayoutFile;
    // The control type is taken from the field itself. A field declared QPointer<QQuickItem>
    // therefore requires a QQuickItem of that name, and any mismatch throws EFormLoadError out of
    // the constructor.
    const auto bind = [root, &file](auto &AField, const char *AName) {
        using T = std::remove_pointer_t<decltype(AField.data())>;
        AField = requireChild<T>(root, AName, file);
    };
    bind(RectangleBackground, "RectangleBackground");
    bind(LayoutCards, "LayoutCards");
    bind(RectangleYourTurn, "RectangleYourTurn");
    bind(LayoutBottom, "LayoutBottom");
    bind(ColorButton1, "ColorButton1");
    bind(Layout2, "Layout2");
    bind(LayoutStatus, "LayoutStatus");
    bind(Rectangle5, "Rectangle5");
    bind(LabelStatus, "LabelStatus");
    bind(Image1, "Image1");
    bind(LayoutMessages, "LayoutMessages");
    bind(LayoutKill, "LayoutKill");
    bind(Label3, "Label3");
    bind(LayoutPlay, "LayoutPlay");
    bind(Label1, "Label1");
    bind(LayoutSend, "LayoutSend");
    bind(Label2, "Label2");
    bind(ButtonEndTurn, "ButtonEndTurn");
    bind(ImagePickUp, "ImagePickUp");
    bind(ImageKill, "ImageKill");
    bind(LabelEndTurn, "LabelEndTurn");
    bind(RectangleDisableEndTurn, "RectangleDisableEndTurn");
    bind(LabelEndTurnTimer, "LabelEndTurnTimer");
    bind(LayoutTop, "LayoutTop");
    bind(LayoutPlayers, "LayoutPlayers");
    bind(RectanglePlayerTouchArea, "RectanglePlayerTouchArea");
    bind(ImageDeal, "ImageDeal");
    bind(Rectangle1, "Rectangle1");
    bind(Label6, "Label6");
    bind(LayoutCenter, "LayoutCenter");
    bind(LayoutRight, "LayoutRight");
    bind(LayoutBoneYard, "LayoutBoneYard");
    bind(ImageBoneYard, "ImageBoneYard");
    bind(LabelBoneyardCount, "LabelBoneyardCount");
    bind(LayoutCardDeck, "LayoutCardDeck");
    bind(ImageCardDeck, "ImageCardDeck");
    bind(Rectangle2, "Rectangle2");
    bind(LabelDeckCount, "LabelDeckCount");
    bind(LayoutInPlay, "LayoutInPlay");
    bind(LabelWinner, "LabelWinner");
    bind(LayoutRegister, "LayoutRegister");
    bind(Rectangle3, "Rectangle3");
    bind(Label4, "Label4");
    bind(Rectangle4, "Rectangle4");
    bind(ComboEditPlayers, "ComboEditPlayers");
    bind(ImageRegister, "ImageRegister");
    bind(LayoutPlayerList, "LayoutPlayerList");
    bind(Rectangle6, "Rectangle6");
    bind(Layout3, "Layout3");
    bind(LabelPlayerList, "LabelPlayerList");
    bind(ListViewPlayerList, "ListViewPlayerList");
    bind(KeyboardRing, "KeyboardRing");
    bind(Announcer, "Announcer");
    bind(PanelNoServer, "PanelNoServer");
    bind(TimerServerWatchdog, "TimerServerWatchdog");
    bind(TimerEndTurnClock, "TimerEndTurnClock");
    // The animations are looked up as plain QObjects and wrapped, since their fields are not
    // QPointers.
    FloatAnimationRotateCards = TFloatAnimation(requireChild<QObject>(root, "FloatAnimationRotateCards", file));
    FloatAnimationShowStatus = TFloatAnimation(requireChild<QObject>(root, "FloatAnimationShowStatus", file));
    // The dialog is made with the first message.
    QObject *dialogLoader = requireChild<QObject>(root, "DialogMessageLoader", file);
    // The factory activates the loader and takes its "item". DialogMessage stays null until the
    // service first asks for a dialog.
    FDialogService = std::make_unique<TQuickDialogService>([this, dialogLoader]() -> QObject * {
        dialogLoader->setProperty("active", true);
        DialogMessage = dialogLoader->property("item").value<QObject *>();
        return DialogMessage;
    });
    FDialogServiceInstall.emplace(*FDialogService);
}

void TFormRenderGame::Show()
{
    RequiredControl(FormRenderGame, "FormRenderGame").show();
}

QString TFormRenderGame::Caption() const
{
    return FormRenderGame ? FormRenderGame->title() : QString();
}

void TFormRenderGame::SetCaption(const QString &ACaption)
{
    RequiredControl(FormRenderGame, "FormRenderGame").setTitle(ACaption);
}

void TFormRenderGame::SetPlayerID(int AValue)
{
    // std::exchange stores the new value and returns the old one, so the signal fires only on a
    // real change. For example, SetPlayMode(-1) while FPlayMode is already -1 emits nothing.
    if (std::exchange(FPlayerID, AValue) != AValue)
        emit PlayerIDChanged();
}

void TFormRenderGame::SetClientID(const QString &AValue)
{
    if (std::exchange(FClientID, AValue) != AValue)
        emit ClientIDChanged();
}

void TFormRenderGame::SetPlayMode(int AValue)
{
    if (std::exchange(FPlayMode, AValue) != AValue)
        emit PlayModeChanged();
}

void TFormRenderGame::FormCreate(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] {
        QWindow &window = RequiredControl(FormRenderGame, "FormRenderGame");
        // This clears only the full-screen bit and leaves any other window states as they are.
        window.setWindowStates(window.windowStates() & ~Qt::WindowFullScreen);
        // From here on, failures caught by the guard are passed to AppException.
        FAppExceptionScope.emplace([this](QObject *ASender, const std::exception &E) { AppException(ASender, E); });
        // The proxy holds a reference to DSRestConnection1, which is why FormDestroy drops the
        // proxy before the connection goes.
        FVantServer = std::make_unique<TServerMethods1Client>(*DSRestConnection1);
        // Each start gets a fresh 32-character id. The two channels derive their manager ids from
        // it with different suffixes, so they never share one.
        SetClientID(RandomString(32, ClientIDAlphabet));
        DSChannelVantUpdate->SetManagerId(FClientID + QStringLiteral("-Update"));
        DSChannelVantComm->SetManagerId(FClientID + QStringLiteral("-Comm"));
        SetCaption(QStringLiteral("Vant []"));

        FCardLayout1 = new TCardHandLayout(&RequiredControl(LayoutCards, "LayoutCards"));
        FCardLayout1->SetImageListCards(ImageListCards.get());
        FCardLayout1->SetNamesVisible(false);
        // The modifiers are converted with toInt() because the handlers take plain ints that QML
        // can also pass.
        FCardLayout1->OnMouseDown = [this](QObject *S, Qt::MouseButton B, Qt::KeyboardModifiers K, float X, float Y) {
            // The pointer is in use: the keys' ring goes until a key comes.
            FKeyboardUsed = false;
            HandCardMouseDown(S, B, K.toInt(), X, Y);
        };
        FCardLayout1->OnMouseMove = [this](QObject *S, Qt::KeyboardModifiers K, float X, float Y) {
            HandRowMouseMove(S, K.toInt(), X, Y);
        };
        FCardLayout1->OnMouseUp = [this](QObject *S, Qt::MouseButton B, Qt::KeyboardModifiers K, float X, float Y) {
            HandRowMouseUp(S, B, K.toInt(), X, Y);
        };

        FPlayerLayout1 = new TPlayerLayout(FEngine.get(), &RequiredControl(LayoutPlayers, "LayoutPlayers"));
        FPlayerLayout1->SetItemHeight(100);
        FPlayerLayout1->SetItemWidth(100);
        // Stacking the touch area after the player row draws it above that row, so it gets the
        // row's touches first.
        RequiredControl(RectanglePlayerTouchArea, "RectanglePlayerTouchArea").stackAfter(FPlayerLayout1);

        FInPlayLayout1 = new TCardHandLayout(&RequiredControl(LayoutInPlay, "LayoutInPlay"));
        FInPlayLayout1->SetImageListCards(ImageListCards.get());
        FInPlayLayout1->OnMouseMove = [this](QObject *S, Qt::KeyboardModifiers K, float X, float Y) {
            LayoutInPlayMouseMove(S, K.toInt(), X, Y);
        };
        FInPlayLayout1->OnMouseUp = [this](QObject *S, Qt::MouseButton B, Qt::KeyboardModifiers K, float X, float Y) {
            LayoutInPlayMouseUp(S, B, K.toInt(), X, Y);
        };

        FTableMotion = std::make_unique<TTableMotion>(TTableMotion::TScene{
            &RequiredControl(LayoutCenter, "LayoutCenter"), FCardLayout1, FInPlayLayout1, FPlayerLayout1,
            &RequiredControl(ImageCardDeck, "ImageCardDeck"), &RequiredControl(ImageBoneYard, "ImageBoneYard"),
            ImageListCards.get()});
        // Motion stays off unless the environment asks for it. Its switch can change this later.
        FTableMotion->SetEnabled(TTableMotion::WantedByEnvironment());
        ConnectKeys();

        // These repeat the header's initial values, so FormCreate sets the same sizes and delay as
        // a freshly built form.
        FCardWidth = 100;
        FCardHeight = 150;
        SetPlayMode(-1);
        FEndTurnDelay = 5;
        // Both channels get the same port and protocol.
        for (TDSClientCallbackChannelManager *manager : {DSChannelVantUpdate.get(), DSChannelVantComm.get()}) {
            manager->SetDSPort(QStringLiteral("211"));
            manager->SetCommunicationProtocol(QStringLiteral("tcp/ip"));
        }
    });
}

void TFormRenderGame::FormShow(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] {
        RequiredControl(LayoutRegister, "LayoutRegister").setVisible(false);
        RequiredControl(LayoutPlayerList, "LayoutPlayerList").setVisible(false);
        // Opacity 0 keeps the status line in the layout but invisible.
        RequiredControl(LayoutStatus, "LayoutStatus").setOpacity(0);
        SetUpDiscoverySocket();
        // The timer starts only after the first "Hello" has gone out. NoServerTimeout runs
        // NoServerDelayMs (3000 ms) later unless the timer is stopped first.
        FNoServerTimer->start();
        RequiredControl(LayoutPlay, "LayoutPlay").setVisible(false);
        RequiredControl(LayoutKill, "LayoutKill").setVisible(false);
        RequiredControl(LayoutSend, "LayoutSend").setVisible(false);
        RequiredControl(ButtonEndTurn, "ButtonEndTurn").setVisible(false);
        // fromRgba reads 0xAARRGGBB, so this is opaque red.
        RequiredControl(ColorButton1, "ColorButton1").setProperty("color", QColor::fromRgba(0xFFFF0000));
    });
}

void TFormRenderGame::FormResize(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] {
        // The frame geometry includes the window frame. For a height of 800, the hand row gets 240
        // and the bottom bar 80.
        const double height = RequiredControl(FormRenderGame, "FormRenderGame").frameGeometry().height();
        RequiredControl(LayoutCards, "LayoutCards").setHeight(height * 3 / 10);
        RequiredControl(LayoutBottom, "LayoutBottom").setHeight(height / 10);
        QQuickItem &right = RequiredControl(LayoutRight, "LayoutRight");
        // Setting the width to the current height keeps the right column square.
        right.setWidth(right.height());
    });
}

void TFormRenderGame::LayoutRightResize(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] {
        // For example, a right column 200 wide gives a boneyard 100 wide.
        RequiredControl(LayoutBoneYard, "LayoutBoneYard").setWidth(RequiredControl(LayoutRight, "LayoutRight").width() / 2);
    });
}

void TFormRenderGame::LayoutInPlayResize(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [] {});
}

void TFormRenderGame::FormClose(QObject *Sender)
{
    // Quitting ends the application's event loop rather than just hiding this window.
    TExceptionGuard::Run(Sender, [] { QCoreApplication::quit(); });
}

void TFormRenderGame::FormDestroy(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] {
        // The push callbacks go before the proxy that the server knows us by.
        UnregisterCallbacks();
        FVantServer.reset();
    });
}

void TFormRenderGame::AppException(QObject *Sender, const std::exception &E)
{
    // A failure with no object behind it comes from a queued procedure.
    const QString className = Sender ? TExceptionGuard::ClassNameOf(Sender) : QStringLiteral("TMainThreadQueue");
    // The message is logged at info level only; no dialog is shown.
    TLogging::Send(QStringLiteral("Form Vant Server %1 %2").arg(className, QString::fromUtf8(E.what())),
                   TLogSeverity::info);
}
