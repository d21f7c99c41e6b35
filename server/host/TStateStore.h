// Where the server keeps its state: one SQLite file in WAL mode holding named
// parts of text, each rewritten in place when it changes. Opening checks that
// the file is ours and of a format this server reads before anything is
// written to it, and holds the file's lock until the store closes, so a second
// server cannot share it. Every refusal names the file and what is wrong.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// A state file that cannot be used, or a write that failed; the message
// names the file.
class EStateError : public std::runtime_error
{
public:
    explicit EStateError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Named parts of the kept state, each a text.
using TStateParts = std::map<std::string, std::string>;

class TStateStore
{
public:
    // "VANT" in the file's header: what tells our files from other SQLite files.
    static constexpr std::int32_t ApplicationId = 0x56414E54;
    // The layout this server writes; a file of a higher one is refused.
    static constexpr int Format = 1;

    // Normal: a commit survives the process being killed. Full: it survives
    // a power cut too (the log is synced to disk at every commit).
    enum class TSync { Normal, Full };

    // Opens the file, creating it when missing. Throws EStateError when it is
    // not ours, of a newer format, damaged, in use by another program, or
    // cannot be written.
    TStateStore(const QString &path, TSync sync);
    ~TStateStore();
    TStateStore(const TStateStore &) = delete;
    TStateStore &operator=(const TStateStore &) = delete;

    const QString &Path() const { return FPath; }
    // Every kept part.
    TStateParts Parts() const;
    // Writes the parts in one transaction: all of them or none. Throws EStateError.
    void Write(const TStateParts &parts);
    // Runs SQL on the store's own connection. Throws EStateError.
    void Execute(const char *sql);
    // Throws EStateError naming the file: "State file <path>: <what>".
    [[noreturn]] void Fail(const QString &what) const;

private:
    // The first column of the first row of a query; throws when it fails.
    std::string Query(const char *sql) const;
    void CheckOurs();

    QString FPath;
    sqlite3 *FDb = nullptr;
    sqlite3_stmt *FUpsert = nullptr;
};
