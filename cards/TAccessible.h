// The screen reader's view of items made in C++ (the card rows, the card
// widgets, the player frames): Qt Quick's Accessible attached properties,
// which QML items set as Accessible.role and Accessible.name, set from C++.
// An item that has them is found in the window's accessible tree like any
// QML item, by role and name, and a screen reader can activate it.
#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QObject;
class QQuickItem;

namespace TAccessible {

// Gives the item a role and a name (and a description, when not empty);
// does nothing when this Qt offers no Accessible attached type.
void Describe(QQuickItem *AItem, QAccessible::Role ARole, const QString &AName, const QString &ADescription = {});
// Whether the item is checked, for items that can be chosen (a card picked
// from the hand).
void SetChecked(QQuickItem *AItem, bool AChecked);
// What activating the item (a screen reader's default action) does; AAction
// runs while AContext lives.
void OnPress(QQuickItem *AItem, QObject *AContext, std::function<void()> AAction);
// What toggling the item (a screen reader's toggle action) does.
void OnToggle(QQuickItem *AItem, QObject *AContext, std::function<void()> AAction);
// The item's accessible name, empty when it has none.
QString Name(const QQuickItem *AItem);

} // namespace TAccessible
