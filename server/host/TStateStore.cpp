/*
 * Keeps the server's state in one SQLite file, as a table of named text parts. The constructor
 * opens or creates the file and takes its lock. It accepts the file only after CheckOurs has
 * recognised or stamped it, then switches to WAL and prepares the one upsert that Write reuses for
 * every part. Every failure goes through Fail, which prefixes the path, usually with Explained
 * turning SQLite's error into a sentence.
 */
#include "server/host/TStateStore.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace {

// What an SQLite failure means to someone who keeps the file.
QString Explained(sqlite3 *db)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // Masking to the low byte folds the extended result codes, which the constructor switches on,
    // into their primary code. A busy-snapshot error, for example, reads as in use.
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("it is not a vant-server state file (%1)").arg(message);
    case SQLITE_CORRUPT:
        return QStringLiteral("it is damaged (%1)").arg(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("it is in use by another program (%1)").arg(message);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return QStringLiteral("it cannot be written (%1)").arg(message);
    default:
        return message;
    }
}

} // namespace

TStateStore::TStateStore(const QString &path, TSync sync) : FPath(path)
{
    // A refused file is closed again on the way out; the destructor does not
    // run for a constructor that throws.
    auto close = qScopeGuard([this] {
        sqlite3_finalize(FUpsert);
        sqlite3_close_v2(FDb);
    });
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &FDb,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite leaves the handle null only when it could not allocate one. Any other failure
        // still gives a handle whose message Explained reads.
        if (!FDb)
            Fail(QStringLiteral("it cannot be opened (out of memory)"));
        Fail(Explained(FDb));
    }
    sqlite3_extended_result_codes(FDb, 1);
    // A read-write open of a write-protected file falls back to read-only instead of failing, so
    // that case is caught here.
    if (sqlite3_db_readonly(FDb, "main") == 1)
        Fail(QStringLiteral("it cannot be written (read-only)"));
    // Held from the first read to the close: one server per file, and no
    // shared-memory index beside the log.
    Execute("PRAGMA locking_mode=EXCLUSIVE");
    // This comes before the journal change, so a foreign or newer file is refused before anything
    // is written to it. Its first read also takes the exclusive lock.
    CheckOurs();
    if (Query("PRAGMA journal_mode=WAL") != "wal")
        Fail(QStringLiteral("it cannot keep a write-ahead log"));
    Execute(sync == TSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // Prepared once for the store's life. A part that is already present has its value replaced.
    if (sqlite3_prepare_v2(FDb,
                           "INSERT INTO state(part, value) VALUES(?1, ?2) "
                           "ON CONFLICT(part) DO UPDATE SET value = excluded.value",
                           -1, &FUpsert, nullptr) != SQLITE_OK)
        Fail(Explained(FDb));
    // From here the handles belong to the object and its destructor.
    close.dismiss();
}

TStateStore::~TStateStore()
{
    sqlite3_finalize(FUpsert);
    sqlite3_close_v2(FDb);
}

void TStateStore::Fail(const QString &what) const
{
    throw EStateError(QStringLiteral("State file %1: %2").arg(FPath, what));
}

void TStateStore::Execute(const char *sql)
{
    if (sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(Explained(FDb));
}

std::string TStateStore::Query(const char *sql) const
{
    sqlite3_stmt *statement = nullptr;
    const auto finalize = qScopeGuard([&statement] { sqlite3_finalize(statement); });
    if (sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(Explained(FDb));
    const int stepped = sqlite3_step(statement);
    // A query with no row answers an empty string, as does a NULL first column.
    if (stepped == SQLITE_DONE)
        return {};
    if (stepped != SQLITE_ROW)
        Fail(Explained(FDb));
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
    return text ? std::string(text) : std::string();
}

void TStateStore::CheckOurs()
{
    // Reading the schema is the first read: it tells a file that is no
    // database at all, and one that another server holds.
    const std::string objects = Query("SELECT count(*) FROM sqlite_schema");
    const long long applicationId = std::stoll(Query("PRAGMA application_id"));
    const long long format = std::stoll(Query("PRAGMA user_version"));
    // An empty schema with both header fields zero is a new file. It is stamped and given its
    // table in one transaction, and skips the checks below.
    if (objects == "0" && applicationId == 0 && format == 0) {
        Execute(("BEGIN; PRAGMA application_id=" + std::to_string(ApplicationId) +
                 "; PRAGMA user_version=" + std::to_string(Format) +
                 "; CREATE TABLE state(part TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID; COMMIT")
                    .c_str());
        return;
    }
    // Our id with format 0 is refused as well, since creation always writes at least format 1.
    if (applicationId != ApplicationId || format < 1)
        Fail(QStringLiteral("it is not a vant-server state file (another program's database)"));
    if (format > Format)
        Fail(QStringLiteral("it was written by a newer vant-server (format %1; this one reads format %2)")
                 .arg(format).arg(Format));
    // quick_check answers "ok" in its first row when it finds no damage, and otherwise its first
    // problem.
    const std::string check = Query("PRAGMA quick_check");
    if (check != "ok")
        Fail(QStringLiteral("it is damaged (%1)").arg(QString::fromStdString(check)));
    // Preparing this fails when the state table or its columns are missing, so such a file is
    // refused at open.
    Query("SELECT count(part), count(value) FROM state");
}

TStateParts TStateStore::Parts() const
{
    sqlite3_stmt *statement = nullptr;
    const auto finalize = qScopeGuard([&statement] { sqlite3_finalize(statement); });
    if (sqlite3_prepare_v2(FDb, "SELECT part, value FROM state", -1, &statement, nullptr) != SQLITE_OK)
        Fail(Explained(FDb));
    TStateParts parts;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto *part = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
        // A NULL part or value reads as empty text.
        parts[part ? part : ""] = value ? value : "";
    }
    // The loop also stops on an error, which is reported instead of returning part of the table.
    if (stepped != SQLITE_DONE)
        Fail(Explained(FDb));
    return parts;
}

void TStateStore::Write(const TStateParts &parts)
{
    if (parts.empty())
        return;
    // IMMEDIATE takes the write lock at the start, so a busy file fails before any part is
    // written.
    Execute("BEGIN IMMEDIATE");
    // A failed part or commit leaves nothing of the transaction behind.
    auto rollback = qScopeGuard([this] { sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr); });
    for (const auto &[part, value] : parts) {
        // SQLITE_STATIC keeps no copy. The texts in parts outlive the step, and the bindings are
        // cleared before the next part.
        sqlite3_bind_text(FUpsert, 1, part.data(), static_cast<int>(part.size()), SQLITE_STATIC);
        sqlite3_bind_text(FUpsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        const int stepped = sqlite3_step(FUpsert);
        // The message is taken before the reset, which could replace the connection's error.
        const QString failure = stepped == SQLITE_DONE ? QString() : Explained(FDb);
        sqlite3_reset(FUpsert);
        sqlite3_clear_bindings(FUpsert);
        if (!failure.isEmpty())
            Fail(failure);
    }
    Execute("COMMIT");
    // Dismissed only after a successful commit; a failing COMMIT also leaves through the rollback
    // guard.
    rollback.dismiss();
}
