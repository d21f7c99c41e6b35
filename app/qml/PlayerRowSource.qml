import QtQuick

// The player list's row, in a file of its own: the list loads it when it
// first shows, and with it the controls library its rows are made of.
Item {
    property Component row: PlayerRow {}
}
