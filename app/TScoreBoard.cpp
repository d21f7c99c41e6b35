/*
 * Holds the latest score lines and exposes them to QML, both as rows and as one spoken summary.
 * Set replaces the whole list with a model reset. It emits countChanged, which also notifies
 * summary. It emits gameCounted only when a name already listed shows more games than before.
 */
#include "app/TScoreBoard.h"

#include <algorithm>

int TScoreBoard::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TScoreBoard::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TLine &line = FLines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole:
        return line.Name;
    case LossesRole:
        return line.Losses;
    case GamesRole:
        return line.Games;
    case Qt::DisplayRole:
    case TextRole:
        // Display and Text both give the full sentence of LineText.
        return LineText(line);
    default:
        return {};
    }
}

QHash<int, QByteArray> TScoreBoard::roleNames() const
{
    return {{NameRole, "name"}, {LossesRole, "losses"}, {GamesRole, "games"}, {TextRole, "text"}};
}

QString TScoreBoard::LineText(const TLine &ALine)
{
    // With {Ann, 1, 3} this gives "Ann: lost 1 of 3 games"; a single game reads "game".
    return QStringLiteral("%1: lost %2 of %3 %4")
        .arg(ALine.Name)
        .arg(ALine.Losses)
        .arg(ALine.Games)
        .arg(ALine.Games == 1 ? QStringLiteral("game") : QStringLiteral("games"));
}

QString TScoreBoard::Summary() const
{
    QStringList lines;
    for (const TLine &line : FLines)
        lines << LineText(line);
    // Two lines give "Ann: lost 1 of 3 games. Bo: lost 2 of 3 games".
    return lines.join(QStringLiteral(". "));
}

void TScoreBoard::Set(std::vector<TLine> ALines)
{
    // An unchanged list resets nothing and emits no signal.
    if (ALines == FLines)
        return;
    // A name that is new in ALines has no earlier line to compare with, so it counts no game. Ann
    // going from 3 games to 4 does count one.
    const bool counted = std::any_of(ALines.begin(), ALines.end(), [this](const TLine &line) {
        return std::any_of(FLines.begin(), FLines.end(), [&line](const TLine &before) {
            return before.Name == line.Name && line.Games > before.Games;
        });
    });
    // A reset instead of row changes, since lines may be added, dropped or reordered all at once.
    beginResetModel();
    FLines = std::move(ALines);
    endResetModel();
    emit countChanged();
    if (counted)
        emit gameCounted();
}
