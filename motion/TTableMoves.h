// What happened between two game state documents, as a list of card moves:
// which card went from which place to which. A pure function of the two
// documents and the local player's name; the window turns the moves into
// motion (app/TTableMotion), and nothing here knows of the screen.
//
// The document does not say who did what: the moves are inferred from what
// changed (the cards on the table, the local hand, each player's count, the
// deck and boneyard counts). Where an inference has no answer the move says
// so (a place of kind Unknown) rather than guessing.
#pragma once

#include "platform/TJSONValue.h"

#include <QString>
#include <optional>
#include <vector>

// The parts of a document that moves are read from. Read returns nothing
// for a document that lacks any of them, holds one that cannot be read, or
// holds more cards than a deck: such a document gives no moves.
struct TTableSnapshot
{
    struct TPlayer
    {
        std::string Key; // the member's name: player + the upper-cased name
        QString DisplayName;
        int Count = 0;
    };
    struct TPlay
    {
        int Card = -1;
        int KillingCard = -1; // -1 while not beaten
    };

    std::vector<TPlayer> Players; // document order, the local player's entry included
    std::size_t Local = 0;        // the local player's position in Players
    std::vector<int> Hand;        // the local player's cards, in order
    std::vector<TPlay> Table;
    int CardsRemaining = 0;
    int CardsDead = 0;
    int TrumpCard = -1; // -1 when there is no game
    bool Over = false;  // the document announces a loser (or that no game runs)
    QString Waiting;    // currentplayer: whom the table waits for, empty when not given

    // ALocalName: the local player's name upper-cased as the server names
    // its member.
    static std::optional<TTableSnapshot> Read(const TJSONValue &ADoc, const QString &ALocalName);
};

// A place a card can be on the table.
struct TTablePlace
{
    enum class TKind {
        Unknown,  // not known: the window fades the card in, or lets it go
        Deck,     // the deck (the trump card lies on it too)
        Boneyard, // the discard pile
        Table,    // the cards in play: OnCard names the card it lies on, -1 for its own place
        Hand,     // the local player's hand
        Player,   // the frame of another player: Player names them (their display name)
    };
    TKind Kind = TKind::Unknown;
    QString Player;
    int OnCard = -1;

    friend bool operator==(const TTablePlace &, const TTablePlace &) = default;
};

struct TCardMove
{
    int Card = -1;     // the card index; -1 for a card seen face down only
    TTablePlace From;
    TTablePlace To;
    int Step = 0;      // moves of one step start together, steps one after the other
    bool TurnOver = false; // the card turns face up where it lands (the trump card)

    friend bool operator==(const TCardMove &, const TCardMove &) = default;
};

// The moves from APrevious to ANext, in the order they happen. Documents that
// cannot be read give none; so does a document equal to the last one.
std::vector<TCardMove> TableMoves(const TTableSnapshot &APrevious, const TTableSnapshot &ANext);
std::vector<TCardMove> TableMoves(const TJSONValue &APrevious, const TJSONValue &ANext, const QString &ALocalName);
