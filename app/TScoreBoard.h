// The evening's score as the server tells it in each document: every player
// with the games lost of the games played. Drawn by qml/ScoreOverlay.qml,
// which shows itself for a few seconds when a game has just been counted.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

class TScoreBoard : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
    Q_PROPERTY(QString summary READ Summary NOTIFY countChanged)

public:
    struct TLine
    {
        QString Name;
        int Losses = 0;
        int Games = 0;
        bool operator==(const TLine &) const = default;
    };
    enum Roles { NameRole = Qt::UserRole + 1, LossesRole, GamesRole, TextRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return static_cast<int>(FLines.size()); }
    const std::vector<TLine> &Lines() const { return FLines; }
    // "Ann: lost 1 of 3 games"; what a screen reader reads of one line.
    static QString LineText(const TLine &ALine);
    // Every line, read one after the other.
    QString Summary() const;
    // The lines of the latest document; a server that keeps no score sends
    // none. Emits gameCounted when someone's games grew: a game has ended.
    void Set(std::vector<TLine> ALines);

signals:
    void countChanged();
    void gameCounted();

private:
    std::vector<TLine> FLines;
};
