/*
 * Connects the game engine and the player registry to a state store. Restore decodes the stored
 * parts and applies them. Write encodes the current state into named parts and sends the store
 * only the parts that differ from FWritten, its copy of what was last written. Both revision
 * counters are recorded after each restore and each write, so Commit can skip a state that has not
 * changed.
 */
#include "server/host/TDurableState.h"

#include "server/engine/TVantGame.h"
#include "server/host/TPlayerRegistry.h"

TDurableState::TDurableState(TVantGame &game, TPlayerRegistry &registry, std::unique_ptr<TStateStore> store)
    : FGame(game), FRegistry(registry), FStore(std::move(store))
{
}

TServerState TDurableState::Current() const
{
    return {FGame.State(), FRegistry.Holders()};
}

void TDurableState::Apply(const TServerState &state)
{
    const QString problem = FGame.Restore(state.Game);
    if (!problem.isEmpty())
        FStore->Fail(QStringLiteral("it is damaged (%1)").arg(problem));
    FRegistry.RestoreHolders(state.Holders);
    FGameRevision = FGame.Revision();
    FRegistryRevision = FRegistry.Revision();
}

bool TDurableState::Restore()
{
    const TStateParts parts = FStore->Parts();
    if (parts.empty())
        return false;
    TServerState state;
    try {
        state = DecodeState(parts);
    } catch (const EStateError &e) {
        FStore->Fail(QString::fromUtf8(e.what()));
    }
    Apply(state);
    FWritten = parts;
    return true;
}

void TDurableState::WriteAll()
{
    Write(true);
}

void TDurableState::Commit()
{
    // When both revisions still match those recorded at the last restore or write, nothing is
    // encoded or written.
    if (FGame.Revision() == FGameRevision && FRegistry.Revision() == FRegistryRevision)
        return;
    Write(false);
}

void TDurableState::Write(bool everything)
{
    const TStateParts current = EncodeState(Current());
    TStateParts changed;
    for (const auto &[part, text] : current) {
        const auto written = FWritten.find(part);
        // With everything set, every part is sent even when it matches, which is what WriteAll
        // relies on.
        if (everything || written == FWritten.end() || written->second != text)
            changed.insert({part, text});
    }
    try {
        FStore->Write(changed);
    } catch (const EStateError &) {
        // Memory goes back to the last written parts; before the first write FWritten is empty and
        // memory is left as it is.
        if (!FWritten.empty())
            Apply(DecodeState(FWritten));
        throw;
    }
    for (auto &[part, text] : changed)
        FWritten[part] = std::move(text);
    FGameRevision = FGame.Revision();
    FRegistryRevision = FRegistry.Revision();
}
