/*
 * A flat list model of text and tag pairs kept in a vector, with insert, remove and reset notices
 * around each change.
 */
#include "app/TPlayerListModel.h"

#include "platform/TShownText.h"

int TPlayerListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : Count();
}

QVariant TPlayerListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end gives an empty value rather than reading outside the vector.
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TRow &row = FRows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return row.Text;
    case TagRole:
        return row.Tag;
    case ShownRole:
        // Only this role passes the text through ShownText; Text and Display give it whole.
        return ShownText(row.Text);
    default:
        return {};
    }
}

QHash<int, QByteArray> TPlayerListModel::roleNames() const
{
    return {{TextRole, "text"}, {TagRole, "tag"}, {ShownRole, "shown"}};
}

void TPlayerListModel::Clear()
{
    beginResetModel();
    FRows.clear();
    endResetModel();
}

void TPlayerListModel::Add(const QString &AText, int ATag)
{
    // Announcing row Count() as the only new row marks an append at the end.
    beginInsertRows({}, Count(), Count());
    FRows.push_back({AText, ATag});
    endInsertRows();
}

void TPlayerListModel::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    beginRemoveRows({}, AIndex, AIndex);
    FRows.erase(FRows.begin() + AIndex);
    endRemoveRows();
}
