/*
 * Turns a prepared parameter list into one GET of a server method and writes the reply back.
 * Prepare builds parameters from metadata. Execute and ExecuteCache both go through Run, which
 * differ only by an Accept header. Run clears the outputs, builds the path from the inputs, reads
 * the reply's "result" array and hands its elements to the outputs in order.
 */
#include "TDSRestCommand.h"

#include "net/DSRestWire.h"
#include "net/ERestError.h"
#include "net/TDSRestConnection.h"

#include <memory>
#include <utility>

bool TDSRestParameter::IsInput() const
{
    return FMetaData.Direction == TDBXParameterDirections::InParameter ||
           FMetaData.Direction == TDBXParameterDirections::InOutParameter;
}

void TDSRestParameter::SetWideString(const QString &AValue)
{
    FValue = std::make_shared<const TJSONValue>(TJSONValue::String(AValue));
}

void TDSRestParameter::SetInt32(std::int32_t AValue)
{
    FValue = std::make_shared<const TJSONValue>(TJSONValue::Integer(AValue));
}

QString TDSRestParameter::GetWideString() const
{
    return FValue ? vantjson::ValueText(*FValue) : QString();
}

TJSONValuePtr TDSRestParameter::GetJSONValue(bool AInstanceOwner)
{
    // With AInstanceOwner the value stays here and is shared; otherwise it is handed over and this
    // parameter is left empty.
    return AInstanceOwner ? FValue : std::exchange(FValue, nullptr);
}

void TDSRestCommand::Prepare(const std::vector<TDSRestParameterMetaData> &AMetaData)
{
    FParameters.clear();
    for (const TDSRestParameterMetaData &metaData : AMetaData)
        FParameters.emplace_back(metaData);
    FPrepared = true;
}

void TDSRestCommand::Execute(const QString &ARequestFilter)
{
    Run(ARequestFilter, false);
}

void TDSRestCommand::ExecuteCache(const QString &ARequestFilter)
{
    Run(ARequestFilter, true);
}

void TDSRestCommand::Run(const QString &ARequestFilter, bool ACache)
{
    if (FRequestType.compare(QLatin1String("GET"), Qt::CaseInsensitive) != 0)
        throw ERestError("Unsupported request type: \"" + FRequestType.toStdString() + "\"");
    // Cleared first, so a call that throws leaves no output from the previous call.
    for (TDSRestParameter &parameter : FParameters)
        if (!parameter.IsInput())
            parameter.Clear();

    TDSRestConnection::THeaders headers;
    if (ACache)
        headers.emplace_back("Accept", "application/rest");
    const TDSRestReply reply = FConnection.Get(RequestPath(ARequestFilter), headers);
    const TJSONValue results = dsrest::ReadReplyMember(reply.Status, reply.Body, "result");
    if (!results.IsArray())
        throw ERestError("The server's \"result\" is not an array", reply.Status);

    // Results are matched by position to each parameter that is not InParameter, InOut included.
    // For In, InOut, Out with [5, 7], InOut gets 5 and Out gets 7. Surplus results are ignored,
    // and missing ones leave outputs cleared.
    std::size_t next = 0;
    for (TDSRestParameter &parameter : FParameters) {
        if (parameter.MetaData().Direction == TDBXParameterDirections::InParameter)
            continue;
        if (next == results.Elements().size())
            break;
        parameter.SetJSONValue(std::make_shared<const TJSONValue>(results.Elements()[next++]));
    }
}

std::string TDSRestCommand::RequestPath(const QString &ARequestFilter) const
{
    std::string path = dsrest::MethodPath(FText);
    // Each input adds one encoded segment in parameter order, e.g. input "a b" adds "a%20b/".
    for (const TDSRestParameter &parameter : FParameters)
        if (parameter.IsInput())
            path += dsrest::EncodeSegment(parameter.GetWideString()) + '/';
    if (!ARequestFilter.isEmpty())
        path += '?' + dsrest::EncodeQuery(ARequestFilter);
    return path;
}
