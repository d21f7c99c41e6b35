// The game state document through the real table update: the window, offscreen,
// fetches it from a stub of the server's PlayerUpdate on loopback and draws it,
// as after every push.
// Properties: the update ends, however the document fails; the hand and the
// table hold cards of the deck only, each once, and the deck one trump card at
// most; the player row holds at most 32 frames; no label gets a longer text
// than it shows.
#include "tests/fuzz/FuzzForm.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

struct TDocumentHarness
{
    static constexpr vantfuzz::TApplication Application = vantfuzz::TApplication::Gui;
    static constexpr bool OpensSockets = true;

    void operator()(std::string_view AInput)
    {
        Window.ServeDocument(AInput);
        Window.Form.QueueUpdate(TJSONValue(true));
        Window.CheckDrawn();
    }

    TFuzzForm Window;
};

} // namespace

VANT_FUZZ_TARGET(document, TDocumentHarness)
