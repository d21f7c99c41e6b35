import QtQuick

// The editable name box: a line to type the player's name in, and a list of
// the names the server knows under ▾ to pick one from. Plain Qt Quick, so
// that the first screen needs no controls library.
//
// Keys: Up and Down step through the known names, Alt+Down or F4 opens the
// list, Return picks the highlighted name in an open list and otherwise
// accepts the box; Escape closes the list.
Item {
    id: box

    // The names the server knows, whole (a pick takes one), and as the list
    // shows them; lists of strings.
    property var model: []
    property var shownModel: []
    // The picked name's index in model, -1 for none.
    property int currentIndex: -1
    property alias editText: input.text
    property alias contentItem: input
    property string fontFamily
    readonly property bool popupVisible: drop.visible
    readonly property int count: model ? model.length : 0

    signal accepted()

    function pick(index) {
        if (index < 0 || index >= count)
            return
        currentIndex = index
        input.text = model[index]
        input.cursorPosition = input.text.length
    }

    function openList(open) {
        drop.visible = open && count > 0
        if (drop.visible)
            names.currentIndex = Math.max(0, currentIndex)
    }

    onModelChanged: openList(false)
    onCurrentIndexChanged: pick(currentIndex)

    Accessible.role: Accessible.ComboBox
    Accessible.name: "Enter Your Name"
    Accessible.description: "Type a name, or pick one the server knows"

    Rectangle {
        anchors.fill: parent
        color: "black"
        border.color: "#808080"
    }

    TextInput {
        id: input
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        verticalAlignment: TextInput.AlignVCenter
        leftPadding: 6
        clip: true
        color: "white"
        selectionColor: "#4060a0"
        selectedTextColor: "white"
        selectByMouse: true
        font.family: box.fontFamily
        font.pixelSize: 16
        Accessible.role: Accessible.EditableText
        Accessible.name: box.Accessible.name

        onAccepted: box.accepted()
        onActiveFocusChanged: if (!activeFocus) box.openList(false)

        Keys.onPressed: (event) => {
            const opens = event.key === Qt.Key_F4
                || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier))
            if (opens) {
                box.openList(!drop.visible)
            } else if (drop.visible && (event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
                names.currentIndex = Math.max(0, Math.min(box.count - 1,
                    names.currentIndex + (event.key === Qt.Key_Down ? 1 : -1)))
            } else if (drop.visible && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                box.pick(names.currentIndex)
                box.openList(false)
            } else if (drop.visible && event.key === Qt.Key_Escape) {
                box.openList(false)
            } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                box.pick(box.currentIndex + (event.key === Qt.Key_Down ? 1 : -1))
            } else {
                return
            }
            event.accepted = true
        }
    }

    MouseArea {
        anchors.fill: input
        cursorShape: Qt.IBeamCursor
        acceptedButtons: Qt.NoButton
    }

    Text {
        id: arrow
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: height
        text: "\u25be"
        textFormat: Text.PlainText
        color: box.count > 0 ? "white" : "#606060"
        font.pixelSize: 18
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.Button
        Accessible.name: "Known names"
        Accessible.onPressAction: box.openList(!drop.visible)

        MouseArea {
            anchors.fill: parent
            onClicked: {
                input.forceActiveFocus()
                box.openList(!drop.visible)
            }
        }
    }

    Rectangle {
        id: drop
        objectName: "NameBoxList"
        anchors.top: parent.bottom
        // Below the focus ring round the box.
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(box.count, 6) * 30 + 2
        visible: false
        color: "#202020"
        border.color: "#808080"

        ListView {
            id: names
            objectName: "NameBoxNames"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: box.model
            Accessible.role: Accessible.List
            Accessible.name: "Known names"
            delegate: Rectangle {
                id: name
                required property int index
                required property string modelData
                width: names.width
                height: 30
                color: name.ListView.isCurrentItem ? "#404040" : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: box.shownModel[name.index] ?? name.modelData
                Accessible.onPressAction: { box.pick(name.index); box.openList(false) }

                Text {
                    anchors.fill: parent
                    leftPadding: 6
                    text: box.shownModel[name.index] ?? name.modelData
                    textFormat: Text.PlainText
                    color: "white"
                    elide: Text.ElideRight
                    font.family: box.fontFamily
                    font.pixelSize: 16
                    verticalAlignment: Text.AlignVCenter
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: names.currentIndex = name.index
                    onClicked: {
                        box.pick(name.index)
                        box.openList(false)
                        input.forceActiveFocus()
                    }
                }
            }
        }
    }
}
