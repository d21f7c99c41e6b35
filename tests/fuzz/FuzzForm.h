// The real window for the harnesses that feed the table update: offscreen,
// never shown, its REST connection pointed at a stub of the server on
// loopback, the player "Ann" registered, and the logger quiet.
#pragma once

#include "app/uVantRenderGame.h"
#include "tests/net/TStubRestServer.h"

#include <string_view>

class TFuzzForm
{
public:
    TFuzzForm();
    TFuzzForm(const TFuzzForm &) = delete;
    TFuzzForm &operator=(const TFuzzForm &) = delete;

    // Serves ADocument as the result of every PlayerUpdate, beside Ann and
    // Bob as the registered players.
    void ServeDocument(std::string_view ADocument);

    // Lands every flying card and lets the widgets the update dropped go,
    // then checks what the window shows: the update ended, and the rows, the
    // player row and the labels hold no more than the screen holds
    // (EBrokenProperty otherwise).
    void CheckDrawn();

private:
    // Made before the window and gone after it: the style is chosen before
    // the window loads its controls, and the logger is quiet while it lives.
    struct TSetting
    {
        TSetting();
        ~TSetting();
    } FSetting;

public:
    TStubRestServer Stub;
    TFormRenderGame Form;
};
