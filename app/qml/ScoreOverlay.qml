import QtQuick

// The evening's score over the table: each player with the games lost of the
// games played. It shows for a few seconds when a game has just been counted,
// and on demand (G, or the Score button); a click or Escape puts it away.
Rectangle {
    id: score

    required property var board
    property string fontFamily
    readonly property real textSize: Math.max(12, Math.min(20, (parent.height - 60) / 16))

    // Shows the score for a few seconds, as when a game ends.
    function flash() {
        visible = true
        hideTimer.restart()
    }
    function toggle() {
        hideTimer.stop()
        visible = !visible
    }

    // Low on the table, clear of the loser's name in its middle.
    anchors.horizontalCenter: parent.horizontalCenter
    y: Math.max(20, parent.height * 0.88 - height)
    width: Math.min(parent.width - 40, Math.max(320, column.implicitWidth + 48))
    height: Math.min(parent.height - 40, column.implicitHeight + 40)
    visible: false
    z: 1900
    color: "#1c1c1c"
    border.color: "#d0d0d0"
    border.width: 2
    radius: 8

    Accessible.role: Accessible.Dialog
    Accessible.name: "The evening's score"
    Accessible.description: board.summary

    Connections {
        target: score.board
        function onGameCounted() { score.flash() }
    }

    Timer {
        id: hideTimer
        interval: 6000
        onTriggered: score.visible = false
    }

    MouseArea {
        anchors.fill: parent
        onClicked: score.visible = false
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: score.textSize * 0.4

        Text {
            text: "The evening's score"
            textFormat: Text.PlainText
            color: "white"
            font.family: score.fontFamily
            font.pixelSize: score.textSize * 1.3
            font.bold: true
        }
        Text {
            visible: score.board.count === 0
            text: "No game has ended yet this evening"
            textFormat: Text.PlainText
            color: "white"
            font.family: score.fontFamily
            font.pixelSize: score.textSize
        }
        Repeater {
            model: score.board
            delegate: Row {
                required property string name
                required property int losses
                required property int games
                spacing: score.textSize
                Text {
                    width: Math.min(implicitWidth, score.parent.width * 0.45)
                    text: name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "yellow"
                    font.family: score.fontFamily
                    font.pixelSize: score.textSize
                    font.bold: true
                }
                Text {
                    text: "lost " + losses + " of " + games + (games === 1 ? " game" : " games")
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: score.fontFamily
                    font.pixelSize: score.textSize
                }
            }
        }
    }
}
