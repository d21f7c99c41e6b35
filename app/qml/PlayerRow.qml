import QtQuick
import QtQuick.Controls

// A row of the player list: the player's name as plain text. A swipe to the
// left reveals its Delete, and so does its visible delete control, for the
// mouse: a player is deleted only by a click on the revealed Delete. The
// list view offers fontFamily, rowDeleteRequested(row) and
// rowRevealed(row, item).
SwipeDelegate {
    id: row

    required property int index
    required property var model
    readonly property string fontFamily: row.ListView.view ? row.ListView.view.fontFamily : ""

    function deleteRequested(index) {
        row.ListView.view.rowDeleteRequested(index)
    }

    // The keys' way to delete: the first reveals Delete, the second, once
    // Delete stands revealed, confirms; Escape hides a revealed Delete.
    function keyActivate() {
        if (row.swipe.complete && row.swipe.position === -1)
            row.deleteRequested(row.index)
        else
            row.swipe.open(SwipeDelegate.Right)
    }

    function keyHide() {
        if (row.swipe.position === 0)
            return false
        row.swipe.close()
        return true
    }

    width: row.ListView.view ? row.ListView.view.width : 0
    height: 40
    // The name as a label shows it; the list keeps it whole for DeletePlayer.
    text: row.model.shown
    background: Rectangle { color: row.down ? "#303030" : "transparent" }
    contentItem: Text {
        text: row.text
        textFormat: Text.PlainText
        color: "yellow"
        font.family: row.fontFamily
        font.pointSize: 20
        font.bold: true
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        rightPadding: deleteButton.width
    }

    // The delegate takes the pointer for the swipe itself: a click on the
    // revealed item arrives through the attached clicked signal.
    swipe.right: Rectangle {
        objectName: "PlayerRowConfirmDelete"
        width: 100
        height: row.height
        anchors.right: parent.right
        color: "#b00020"

        Component.onCompleted: row.ListView.view.rowRevealed(row, this)
        SwipeDelegate.onClicked: row.deleteRequested(row.index)
        Accessible.role: Accessible.Button
        Accessible.name: "Delete " + row.text + " for good"
        Accessible.onPressAction: row.deleteRequested(row.index)

        Text {
            anchors.centerIn: parent
            text: "Delete"
            color: "white"
            font.family: row.fontFamily
            font.pointSize: 14
        }
    }

    FocusRing {
        shown: row.ListView.isCurrentItem && row.ListView.view.activeFocus
    }

    ToolButton {
        id: deleteButton
        objectName: "PlayerRowDelete"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: row.swipe.position === 0
        text: "\u2715"
        Accessible.name: "Delete " + row.text
        Accessible.description: "Shows the Delete that removes this player"
        Accessible.onPressAction: row.swipe.open(SwipeDelegate.Right)
        palette.buttonText: "white"
        onClicked: row.swipe.open(SwipeDelegate.Right)
    }
}
