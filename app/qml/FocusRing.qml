import QtQuick

// The ring of what the keys are on: a light line outside a dark one, so that
// it reads over the felt, over cards and without colour. Placed in a control
// it follows the control's focus; the card rows' ring is placed by the form.
Rectangle {
    objectName: "FocusRing"
    property bool shown: parent ? parent.activeFocus : false

    // Outside the control by seven pixels, but never outside the window:
    // at an edge it draws inside instead. Measured whenever it shows.
    readonly property point origin: shown && parent ? parent.mapToItem(null, 0, 0) : Qt.point(0, 0)
    function outset(room) { return -Math.max(0, Math.min(7, room)) }

    anchors.fill: parent
    anchors.leftMargin: outset(origin.x)
    anchors.topMargin: outset(origin.y)
    anchors.rightMargin: parent ? outset(Window.width - origin.x - parent.width) : 0
    anchors.bottomMargin: parent ? outset(Window.height - origin.y - parent.height) : 0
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
