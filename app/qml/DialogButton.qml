import QtQuick
import QtQuick.Controls

// An answer button of the message dialog. The default answer is marked by a
// thick dark ring and bold text; the button with the keyboard focus by an
// inner ring, so both read without colour.
Button {
    id: button

    property bool isDefault: false

    font.bold: isDefault
    // A screen reader's press answers as a click does.
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        color: button.down ? "#c8c8c8" : "#ececec"
        border.width: button.isDefault ? 3 : 1
        border.color: button.isDefault ? "#102a5c" : "#808080"

        Rectangle {
            anchors.fill: parent
            anchors.margins: 5
            visible: button.activeFocus
            color: "transparent"
            border.width: 2
            border.color: "black"
        }
    }
}
