// Keeps the server's state in a state store: puts it back at start, and after
// every change writes the parts that changed in one transaction, before the
// change is answered or pushed. A change that cannot be written is undone in
// memory too, so that memory never runs ahead of the file.
//
// What is kept is the state itself, not a journal of the changes that made
// it: the state is small (a few kilobytes), so writing it costs little more
// than a journal entry; putting it back costs the same after one game or a
// hundred; and nothing is replayed through rules that an update of the
// server may have changed.
#pragma once

#include "server/host/TStateCodec.h"
#include "server/host/TStateStore.h"

#include <cstdint>
#include <memory>

class TPlayerRegistry;
class TVantGame;

class TDurableState
{
public:
    TDurableState(TVantGame &game, TPlayerRegistry &registry, std::unique_ptr<TStateStore> store);

    // Puts the kept state back into the game and the registry; false when the
    // store keeps none yet. Throws EStateError (naming the file) when it is
    // damaged; then nothing is changed or written.
    bool Restore();
    // Writes the whole state, proving that the file can be written; the
    // state kept from then on is what a failed change goes back to.
    void WriteAll();
    // Writes what changed since the last write. When that fails, puts the
    // last written state back into memory and throws EStateError.
    void Commit();

    TStateStore &Store() { return *FStore; }

private:
    TServerState Current() const;
    void Write(bool everything);
    void Apply(const TServerState &state);

    TVantGame &FGame;
    TPlayerRegistry &FRegistry;
    std::unique_ptr<TStateStore> FStore;
    TStateParts FWritten;
    std::uint64_t FGameRevision = 0;
    std::uint64_t FRegistryRevision = 0;
};
