// A game state document as the server writes it, for tests: the players in
// seat order with their counts (the local player Ann's count is her hand's
// size), her hand and play mode, the table as (card, killing card), the
// counts of the deck and the boneyard, the trump card (-1: none), whom the
// table waits for (empty: not said), and whether a loser is announced.
#pragma once

#include <cctype>
#include <string>
#include <utility>
#include <vector>

struct TTableDocument
{
    std::vector<std::pair<std::string, int>> Seats{{"Ann", 0}, {"Bob", 6}, {"Cy", 6}};
    std::vector<int> Hand{0, 1, 2, 3, 4, 5};
    std::vector<std::pair<int, int>> Table;
    int Remaining = 20;
    int Dead = 0;
    int Trump = 51;
    std::string Waiting = "Bob";
    bool Over = false;
    int Mode = 2;

    // Before the first deal: Ann, Bob and Cy hold nothing, as the server says.
    static TTableDocument NoGame()
    {
        TTableDocument doc;
        doc.Seats = {{"Ann", 0}, {"Bob", 0}, {"Cy", 0}};
        doc.Hand = {};
        doc.Remaining = 0;
        doc.Trump = -1;
        doc.Waiting = "";
        doc.Over = true;
        doc.Mode = -1;
        return doc;
    }

    std::string Json() const
    {
        std::string json = "{";
        for (const auto &[name, count] : Seats) {
            std::string key = name;
            for (char &c : key)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            json += R"("player)" + key + R"(":{"displayname":")" + name + R"(","hand":{"count":)";
            if (name != "Ann") {
                json += std::to_string(count) + "}},";
                continue;
            }
            json += std::to_string(Hand.size()) + R"(,"cards":[)";
            for (std::size_t i = 0; i < Hand.size(); ++i)
                json += (i ? "," : "") + std::string(R"({"card":)") + std::to_string(Hand[i]) + "}";
            json += R"(]},"id":1,"mode":)" + std::to_string(Mode) + "},";
        }
        if (!Waiting.empty())
            json += R"("currentplayer":")" + Waiting + R"(",)";
        json += R"("inplay":{"cards":[)";
        for (std::size_t i = 0; i < Table.size(); ++i)
            json += (i ? "," : "") + std::string(R"({"card":)") + std::to_string(Table[i].first) +
                    R"(,"killingcard":)" + std::to_string(Table[i].second) + "}";
        json += R"(]},"cardsremaining":)" + std::to_string(Remaining) + R"(,"cardsdead":)" + std::to_string(Dead);
        if (Trump >= 0)
            json += R"(,"trumpcard":)" + std::to_string(Trump);
        if (Over)
            json += R"(,"loser":"Press Deal to start a game")";
        return json + "}";
    }

    TTableDocument With(void (*AChange)(TTableDocument &)) const
    {
        TTableDocument changed = *this;
        AChange(changed);
        return changed;
    }
};
