/*
 * Hands each pushed document to the form's update queue and answers the caller with true.
 */
#include "app/TVantCallback.h"

#include "app/uVantRenderGame.h"

TVantCallback::TVantCallback(const QString &AName, TFormRenderGame &AForm) : TDBXNamedCallback(AName), FForm(AForm)
{
}

TJSONValue TVantCallback::Execute(const TJSONValue &Arg)
{
    FForm.QueueUpdate(Arg);
    return TJSONValue(true);
}
