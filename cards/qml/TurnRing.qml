// The mark of whose turn it is: a thick light ring with a dark edge and a
// marker in the top left corner (or the bottom left, clear of the cards of a
// hand), so that it reads without colour. It fills what it is laid over and
// takes no input.
import QtQuick

Item {
    property bool markerBelow: false
    // The marker's size, from the ring's own size.
    readonly property real markerSize: Math.max(14, Math.min(24, Math.min(width, height) * 0.22))

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 8
        border.width: 6
        border.color: "#fff3b0"
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 8
        border.width: 2
        border.color: "black"
    }
    Rectangle {
        x: 3
        y: parent.markerBelow ? parent.height - height - 3 : 3
        width: parent.markerSize
        height: width
        radius: width / 2
        color: "#fff3b0"
        border.width: 2
        border.color: "black"

        Text {
            anchors.centerIn: parent
            text: "\u25B6"
            textFormat: Text.PlainText
            color: "black"
            font.pixelSize: parent.width * 0.5
        }
    }
}
