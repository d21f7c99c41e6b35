import QtQuick
import QtQuick.Controls

// The window's message dialog, driven by TQuickDialogService: a modal
// dialog with OK, or Yes and No, showing its text as plain text.
//
// Keys: the dialog takes them when it opens, whatever had them, with the
// focus on the default button, which is marked. Return, Enter and Space
// press the button that has the focus; Escape answers No (OK when OK is the
// only answer); Y and N answer Yes and No. So no key answers Yes unless Yes
// is the default, the player moved the focus there, or pressed Y.
Dialog {
    id: box

    // TMsgDlgType: warning, error, information, confirmation.
    property int dialogType: 0
    property string messageText
    property bool yesNo: false
    // TMsgDlgBtn: OK, Yes, No.
    property int defaultButton: 0
    property string fontFamily

    readonly property Button defaultItem: !yesNo ? okButton : (defaultButton === 1 ? yesButton : noButton)

    function answer(accepted) {
        if (accepted)
            box.accept()
        else
            box.reject()
    }

    // The answering button: the one with the focus, else the default.
    function focusedButton() {
        for (const button of [yesButton, noButton, okButton])
            if (button.visible && button.activeFocus)
                return button
        return box.defaultItem
    }

    function keyPressed(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            answer(box.focusedButton() !== noButton)
        } else if (event.key === Qt.Key_Escape) {
            answer(!box.yesNo)
        } else if (box.yesNo && (event.key === Qt.Key_Y || event.key === Qt.Key_N)) {
            answer(event.key === Qt.Key_Y)
        } else {
            return
        }
        event.accepted = true
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 40 : 480)
    modal: true
    // The dialog takes the keys when it opens, from a card row too.
    focus: true
    // Escape is answered by keyPressed, with the safe answer.
    closePolicy: Popup.NoAutoClose
    title: ["Warning", "Error", "Information", "Confirmation"][dialogType] ?? ""
    font.family: fontFamily

    // The keys go back where they were once the dialog is answered.
    property Item focusBefore: null

    onAboutToShow: {
        focusBefore = box.parent ? box.parent.Window.activeFocusItem : null
        box.defaultItem.forceActiveFocus()
    }
    onOpened: box.defaultItem.forceActiveFocus()
    onClosed: {
        if (focusBefore)
            focusBefore.forceActiveFocus()
        focusBefore = null
    }

    contentItem: Item {
        implicitHeight: messageLabel.implicitHeight
        Keys.onPressed: (event) => box.keyPressed(event)

        Label {
            id: messageLabel
            objectName: "DialogMessageText"
            width: parent.width
            text: box.messageText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Keys.onPressed: (event) => box.keyPressed(event)

        DialogButton {
            id: yesButton
            objectName: "DialogYes"
            text: "Yes"
            visible: box.yesNo
            isDefault: box.defaultItem === yesButton
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        DialogButton {
            id: noButton
            objectName: "DialogNo"
            text: "No"
            visible: box.yesNo
            isDefault: box.defaultItem === noButton
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        DialogButton {
            id: okButton
            objectName: "DialogOK"
            text: "OK"
            visible: !box.yesNo
            isDefault: box.defaultItem === okButton
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
