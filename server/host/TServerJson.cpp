#include "server/host/TServerJson.h"

namespace serverjson {

TServerJson Parse(std::string_view text)
{
    // nlohmann's parser is iterative; the callback sees every opening bracket
    // with its depth before the value is made, so refusing there is enough.
    const auto bounded = [](int depth, TServerJson::parse_event_t event, TServerJson &) {
        if ((event == TServerJson::parse_event_t::object_start || event == TServerJson::parse_event_t::array_start) &&
            depth >= MaxDepth)
            throw EServerJsonError("JSON nests deeper than " + std::to_string(MaxDepth) + " levels");
        return true;
    };
    try {
        return TServerJson::parse(text.begin(), text.end(), bounded);
    } catch (const TServerJson::exception &e) {
        throw EServerJsonError(e.what());
    }
}

} // namespace serverjson
