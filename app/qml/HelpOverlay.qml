import QtQuick

// The keys of the game, listed over the table; H, F1 or ? shows and hides it,
// Escape closes it.
Rectangle {
    id: help

    property string fontFamily
    // The house rules of the table, as the server tells them; empty until it does.
    property string rulesText
    // As large as lets every line fit the window, small screens included.
    readonly property real textSize: Math.max(10, Math.min(15, (parent.height - 40) / 34))
    readonly property var keys: [
        ["Tab, Shift+Tab", "Move between your hand, the table and the buttons; a ring shows where you are"],
        ["Left, Right, Home, End", "Move the ring among the cards of your hand or of the table"],
        ["Up, Down", "Up to the table, down to your hand"],
        ["Return on a card in your hand", "Play it to the table"],
        ["Space on a card in your hand", "Choose it: the ring goes to the first card on the table it may beat"],
        ["Return or Space on a table card", "Beat it with the chosen card"],
        ["Return or Space in your hand", "With a card chosen: choose this one instead, or put the chosen one back"],
        ["P", "Play the chosen card to the table"],
        ["E", "End the turn: pick up, or close a defence in which every card is beaten"],
        ["D", "Deal a new game (asks first: Y or N, or Tab to a button and Return)"],
        ["L", "List the registered players; Delete, then Return, removes one"],
        ["S", "Show or hide the status line"],
        ["G", "Show or hide the evening's score: the games each player lost of the games played"],
        ["Return in the name box", "Register under that name"],
        ["Escape", "Put a chosen card back, close a list, a dialog or this help"],
        ["H, F1, ?", "Show or hide this help"]
    ]

    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 760)
    height: Math.min(parent.height - 40, column.implicitHeight + 40)
    visible: false
    z: 2000
    color: "#1c1c1c"
    border.color: "#d0d0d0"
    border.width: 2
    radius: 8

    Accessible.role: Accessible.Dialog
    Accessible.name: "Keys"
    Accessible.description: (rulesText ? "House rules: " + rulesText + ". " : "")
                            + keys.map((k) => k[0] + ": " + k[1]).join(". ")

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: help.textSize * 0.3
        clip: true

        Text {
            objectName: "HelpRules"
            visible: help.rulesText !== ""
            width: column.width
            text: "House rules: " + help.rulesText
            textFormat: Text.PlainText
            // Not in italics: the packages' font dependencies bring upright faces only.
            color: "#b8d8ff"
            font.family: help.fontFamily
            font.pixelSize: help.textSize
            wrapMode: Text.Wrap
        }
        Text {
            text: "Keys"
            textFormat: Text.PlainText
            color: "white"
            font.family: help.fontFamily
            font.pixelSize: help.textSize * 1.4
            font.bold: true
        }
        Repeater {
            model: help.keys
            delegate: Row {
                required property var modelData
                spacing: 12
                Text {
                    width: help.width * 0.32
                    text: modelData[0]
                    textFormat: Text.PlainText
                    color: "yellow"
                    font.family: help.fontFamily
                    font.pixelSize: help.textSize
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Text {
                    width: help.width * 0.58
                    text: modelData[1]
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: help.fontFamily
                    font.pixelSize: help.textSize
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
