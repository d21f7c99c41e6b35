import QtQuick

// Over the table while no game server has answered: what the window is
// doing and what to do about it. It takes no pointer input; a screen reader
// reads it as an alert.
Rectangle {
    id: panel

    property string fontFamily
    // The server named on the command line ("host:port"); empty while the
    // window looks for one by broadcast.
    property string fixedServer
    readonly property string title: fixedServer
        ? "Looking for the game server at " + fixedServer
        : "Looking for a game server on this network"
    readonly property string advice: fixedServer
        ? "It has not answered yet. Start vant-server there, or check the name given to vant-client --server."
        : "No server has answered yet. Start one on a computer of this network: vant-server, or scripts/play "
          + "from the source. If one runs already and is not found, the network may keep its computers apart: "
          + "name it, vant-client --server HOST."
    readonly property real textSize: Math.max(12, Math.min(20, parent.height / 30))

    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 620)
    height: column.implicitHeight + 40
    visible: false
    z: 1500
    color: Qt.rgba(0.07, 0.07, 0.07, 0.9)
    border.color: "#d0d0d0"
    border.width: 2
    radius: 8

    Accessible.role: Accessible.AlertMessage
    Accessible.name: title
    Accessible.description: advice

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 20
        spacing: panel.textSize * 0.6

        Text {
            objectName: "NoServerTitle"
            width: parent.width
            text: panel.title
            textFormat: Text.PlainText
            color: "white"
            font.family: panel.fontFamily
            font.pixelSize: panel.textSize * 1.3
            font.bold: true
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "NoServerAdvice"
            width: parent.width
            text: panel.advice
            textFormat: Text.PlainText
            color: "white"
            font.family: panel.fontFamily
            font.pixelSize: panel.textSize
            wrapMode: Text.Wrap
        }
    }
}
