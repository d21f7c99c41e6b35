/*
 * Implements the proxy's remote calls: each public method pairs a constant TProxyMethod (command
 * text plus input declarations) with its own kept command pointer and hands both to Call or
 * CallCache. PreparedCommand creates, sets to GET, names and prepares a command only when its
 * pointer is empty, then writes the input values by position on every call. Call executes and
 * reads the JSON result from the parameter just after the inputs; CallCache executes the cached
 * form and wraps the text found there in a TDSRestCachedJSONValue on the same connection. A
 * method's plain and cached forms keep separate commands because they are prepared with different
 * result declarations.
 */
#include "ClientClassesUnitREST.h"

#include "net/TDSRestConnection.h"

#include <type_traits>
#include <vector>

struct TProxyMethod
{
    // The command text, converted from Latin-1 when the command is named, so it should hold only
    // Latin-1 characters.
    const char *Text;
    // Declarations in the order the values are passed; MetaData appends the result after them, so
    // the result's parameter index always equals Inputs.size().
    std::vector<TDSRestParameterMetaData> Inputs;

    // The inputs, then the result: a JSON value for the plain method, the
    // text path of the kept value for its cached twin.
    std::vector<TDSRestParameterMetaData> MetaData(bool ACache) const
    {
        // Copied so the shared constant Inputs stay the same whichever form is prepared.
        std::vector<TDSRestParameterMetaData> all = Inputs;
        if (ACache)
            all.push_back({QString(), TDBXParameterDirections::ReturnParameter, TDBXDataTypes::WideStringType,
                           QStringLiteral("String")});
        else
            all.push_back({QString(), TDBXParameterDirections::ReturnParameter, TDBXDataTypes::JsonValueType,
                           QStringLiteral("TJSONValue")});
        return all;
    }
};

namespace {

// Declares a named string input; the returned metadata is stored in the constant method tables
// below.
TDSRestParameterMetaData TextInput(const char *AName)
{
    return {QString::fromLatin1(AName), TDBXParameterDirections::InParameter, TDBXDataTypes::WideStringType,
            QStringLiteral("string")};
}

// Declares a named 32-bit integer input, matching the std::int32_t arguments of the public
// methods.
TDSRestParameterMetaData IntegerInput(const char *AName)
{
    return {QString::fromLatin1(AName), TDBXParameterDirections::InParameter, TDBXDataTypes::Int32Type,
            QStringLiteral("Integer")};
}

// The method tables: each input list must match, in count and order, the values its public method
// passes, since PreparedCommand fills parameters by position. For example KillCard passes three
// integers into parameters 0, 1 and 2, and its result is read from parameter 3.
const TProxyMethod PlayersMethod{"TServerMethods1.Players", {}};
const TProxyMethod RegisterPlayerMethod{"TServerMethods1.RegisterPlayer", {TextInput("AName"), TextInput("AClientID")}};
const TProxyMethod DeletePlayerMethod{"TServerMethods1.DeletePlayer", {TextInput("AName")}};
const TProxyMethod KillCardMethod{"TServerMethods1.KillCard",
                             {IntegerInput("APlayerID"), IntegerInput("ACard"), IntegerInput("ATarget")}};
const TProxyMethod PlayCardMethod{"TServerMethods1.PlayCard", {IntegerInput("APlayerID"), IntegerInput("ACard")}};
const TProxyMethod EndTurnMethod{"TServerMethods1.EndTurn", {IntegerInput("APlayerID")}};
const TProxyMethod NewGameMethod{"TServerMethods1.NewGame", {}};
const TProxyMethod PlayerUpdateMethod{"TServerMethods1.PlayerUpdate", {TextInput("AName")}};
const TProxyMethod PlayerSetClientIDMethod{"TServerMethods1.PlayerSetClientID",
                                      {TextInput("AName"), TextInput("AClientID")}};
const TProxyMethod DealMethod{"TServerMethods1.Deal", {}};
// Text only, with no declarations, because StateChange never prepares its command.
const char *const StateChangeText = "TServerMethods1.StateChange";

} // namespace

TServerMethods1Client::~TServerMethods1Client() = default;

TDSRestCommand &TServerMethods1Client::PreparedCommand(TCommandPtr &ACommand, const TProxyMethod &AMethod,
                                                       bool ACache, std::initializer_list<TInput> AInputs)
{
    // Creation and preparation run once per pointer; later calls reuse the command and only
    // rewrite its input values, so one pointer must always be used with the same method and the
    // same ACache flag.
    if (!ACommand) {
        ACommand = Connection().CreateCommand();
        ACommand->SetRequestType(QStringLiteral("GET"));
        ACommand->SetText(QString::fromLatin1(AMethod.Text));
        ACommand->Prepare(AMethod.MetaData(ACache));
    }
    // Values go to parameters 0, 1, 2… in the order given, which must be the order of
    // AMethod.Inputs.
    int index = 0;
    for (const TInput &input : AInputs) {
        TDSRestParameter &parameter = ACommand->Parameters(index++);
        std::visit(
            [&parameter](const auto &AValue) {
                // The variant's QString alternative becomes a wide string; the only other
                // alternative, std::int32_t, becomes an Int32.
                if constexpr (std::is_same_v<std::decay_t<decltype(AValue)>, QString>)
                    parameter.SetWideString(AValue);
                else
                    parameter.SetInt32(AValue);
            },
            input);
    }
    return *ACommand;
}

TJSONValuePtr TServerMethods1Client::Call(TCommandPtr &ACommand, const TProxyMethod &AMethod,
                                          std::initializer_list<TInput> AInputs, const QString &ARequestFilter)
{
    // Prepared with the JSON result declaration (ACache false), which is why plain calls have
    // their own command pointers.
    TDSRestCommand &command = PreparedCommand(ACommand, AMethod, false, AInputs);
    command.Execute(ARequestFilter);
    // The result sits right after the inputs: PlayCard passes two values, so its result is read
    // from parameter 2. InstanceOwner() is passed along with it to decide who holds the returned
    // value.
    return command.GetJSONValue(static_cast<int>(AInputs.size()), InstanceOwner());
}

IDSRestCachedJSONValuePtr TServerMethods1Client::CallCache(TCommandPtr &ACommand, const TProxyMethod &AMethod,
                                                           std::initializer_list<TInput> AInputs,
                                                           const QString &ARequestFilter)
{
    // Prepared with the string result declaration (ACache true); the pointer must not be shared
    // with the plain form.
    TDSRestCommand &command = PreparedCommand(ACommand, AMethod, true, AInputs);
    command.ExecuteCache(ARequestFilter);
    // The result parameter holds the text path of the kept value, read as a wide string at the
    // index equal to the input count, and paired with the same connection to form the cached
    // value.
    return std::make_shared<TDSRestCachedJSONValue>(
        Connection(), command.Parameters(static_cast<int>(AInputs.size())).GetWideString());
}

TJSONValuePtr TServerMethods1Client::Players(const QString &ARequestFilter)
{
    // An empty initializer list: the result is parameter 0.
    return Call(FPlayersCommand, PlayersMethod, {}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::Players_Cache(const QString &ARequestFilter)
{
    // A separate command from FPlayersCommand, since the two are prepared with different result
    // declarations.
    return CallCache(FPlayersCommand_Cache, PlayersMethod, {}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::RegisterPlayer(const QString &AName, const QString &AClientID,
                                                    const QString &ARequestFilter)
{
    return Call(FRegisterPlayerCommand, RegisterPlayerMethod, {AName, AClientID}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::RegisterPlayer_Cache(const QString &AName, const QString &AClientID,
                                                                      const QString &ARequestFilter)
{
    return CallCache(FRegisterPlayerCommand_Cache, RegisterPlayerMethod, {AName, AClientID}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::DeletePlayer(const QString &AName, const QString &ARequestFilter)
{
    return Call(FDeletePlayerCommand, DeletePlayerMethod, {AName}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::DeletePlayer_Cache(const QString &AName,
                                                                    const QString &ARequestFilter)
{
    return CallCache(FDeletePlayerCommand_Cache, DeletePlayerMethod, {AName}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::KillCard(std::int32_t APlayerID, std::int32_t ACard, std::int32_t ATarget,
                                              const QString &ARequestFilter)
{
    // The order of the three integers must match KillCardMethod's inputs.
    return Call(FKillCardCommand, KillCardMethod, {APlayerID, ACard, ATarget}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::KillCard_Cache(std::int32_t APlayerID, std::int32_t ACard,
                                                                std::int32_t ATarget, const QString &ARequestFilter)
{
    return CallCache(FKillCardCommand_Cache, KillCardMethod, {APlayerID, ACard, ATarget}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::PlayCard(std::int32_t APlayerID, std::int32_t ACard,
                                              const QString &ARequestFilter)
{
    return Call(FPlayCardCommand, PlayCardMethod, {APlayerID, ACard}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::PlayCard_Cache(std::int32_t APlayerID, std::int32_t ACard,
                                                                const QString &ARequestFilter)
{
    return CallCache(FPlayCardCommand_Cache, PlayCardMethod, {APlayerID, ACard}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::EndTurn(std::int32_t APlayerID, const QString &ARequestFilter)
{
    return Call(FEndTurnCommand, EndTurnMethod, {APlayerID}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::EndTurn_Cache(std::int32_t APlayerID, const QString &ARequestFilter)
{
    return CallCache(FEndTurnCommand_Cache, EndTurnMethod, {APlayerID}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::NewGame(const QString &ARequestFilter)
{
    return Call(FNewGameCommand, NewGameMethod, {}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::NewGame_Cache(const QString &ARequestFilter)
{
    return CallCache(FNewGameCommand_Cache, NewGameMethod, {}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::PlayerUpdate(const QString &AName, const QString &ARequestFilter)
{
    return Call(FPlayerUpdateCommand, PlayerUpdateMethod, {AName}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::PlayerUpdate_Cache(const QString &AName,
                                                                    const QString &ARequestFilter)
{
    return CallCache(FPlayerUpdateCommand_Cache, PlayerUpdateMethod, {AName}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::PlayerSetClientID(const QString &AName, const QString &AClientID,
                                                       const QString &ARequestFilter)
{
    return Call(FPlayerSetClientIDCommand, PlayerSetClientIDMethod, {AName, AClientID}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::PlayerSetClientID_Cache(const QString &AName,
                                                                         const QString &AClientID,
                                                                         const QString &ARequestFilter)
{
    return CallCache(FPlayerSetClientIDCommand_Cache, PlayerSetClientIDMethod, {AName, AClientID}, ARequestFilter);
}

TJSONValuePtr TServerMethods1Client::Deal(const QString &ARequestFilter)
{
    return Call(FDealCommand, DealMethod, {}, ARequestFilter);
}

IDSRestCachedJSONValuePtr TServerMethods1Client::Deal_Cache(const QString &ARequestFilter)
{
    return CallCache(FDealCommand_Cache, DealMethod, {}, ARequestFilter);
}

void TServerMethods1Client::StateChange()
{
    // Not prepared: it has neither inputs nor a result to read.
    if (!FStateChangeCommand) {
        FStateChangeCommand = Connection().CreateCommand();
        FStateChangeCommand->SetRequestType(QStringLiteral("GET"));
        FStateChangeCommand->SetText(QString::fromLatin1(StateChangeText));
    }
    // Executed with no request filter, and nothing is read back from the command afterwards.
    FStateChangeCommand->Execute();
}
