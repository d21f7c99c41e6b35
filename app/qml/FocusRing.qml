import QtQuick

// The ring of what the keys are on: a light line outside a dark one, so that
// it reads over the felt, over cards and without colour. Placed in a control
// it follows the control's focus; the card rows' ring is placed by the form.
Rectangle {
    property bool shown: parent ? parent.activeFocus : false

    anchors.fill: parent
    anchors.margins: -7
    z: 1000
    visible: shown
    color: "transparent"
    radius: 7
    border.width: 4
    border.color: "white"

    Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        color: "transparent"
        radius: 4
        border.width: 3
        border.color: "black"
    }
}
