import QtQuick
import "qrc:/cards/qml"

// The game screen. Every control carries its name as objectName; the C++
// form (TFormRenderGame) binds them by name and receives every event
// through its handlers, called by name.
Window {
    id: formRenderGame
    objectName: "FormRenderGame"

    required property QtObject form

    // True while the tree is being built: layout changes then raise no
    // resize events (the C++ form clears it once it has bound the controls).
    property bool loading: true
    property bool shown: false
    readonly property string fontFamily: "DejaVu Sans"
    readonly property string picturePath: "qrc:/res/pictures/"

    width: 1013
    height: 597
    visible: false
    color: "black"
    title: "FormRenderGame"

    onWidthChanged: if (!loading) formRenderGame.form.FormResize(formRenderGame)
    onHeightChanged: if (!loading) formRenderGame.form.FormResize(formRenderGame)
    onVisibleChanged: {
        if (visible && !shown) {
            shown = true
            formRenderGame.form.FormShow(formRenderGame)
            if (contentItem.height === height)
                firstLayout.run()
        }
    }

    // The first showing lays the window out as a resize to its size does,
    // once the content has taken the window's size (it may only do so after
    // the window is shown).
    Connections {
        id: firstLayout
        property bool done: false
        target: formRenderGame.contentItem
        enabled: formRenderGame.shown && !done
        function run() {
            done = true
            formRenderGame.form.FormResize(formRenderGame)
        }
        function onHeightChanged() { if (formRenderGame.contentItem.height === formRenderGame.height) run() }
    }
    onClosing: formRenderGame.form.FormClose(formRenderGame)

    // Every control of the window, under one item that takes the keys no
    // control used: the window's own keys (help, end turn, deal, players,
    // status line, back out).
    Item {
        id: keyRoot
        objectName: "KeyRoot"
        anchors.fill: parent
        focus: true

        Keys.onPressed: (event) => {
            const listOpen = layoutPlayerList.visible
            switch (event.key) {
            case Qt.Key_Escape:
                if (helpOverlay.visible)
                    helpOverlay.visible = false
                else if (scoreOverlay.visible)
                    scoreOverlay.visible = false
                else
                    formRenderGame.form.EscapeKey()
                break
            case Qt.Key_G:
                scoreOverlay.toggle()
                break
            case Qt.Key_H:
            case Qt.Key_F1:
            case Qt.Key_Question:
                helpOverlay.visible = !helpOverlay.visible
                break
            case Qt.Key_E:
                if (listOpen) return
                formRenderGame.form.EndTurnKey()
                break
            case Qt.Key_D:
                if (listOpen) return
                formRenderGame.form.ImageDealClick(imageDeal)
                break
            case Qt.Key_L:
                if (listOpen) return
                formRenderGame.form.LayoutTopDblClick(layoutTop)
                break
            case Qt.Key_S:
                if (listOpen) return
                formRenderGame.form.StatusKey()
                break
            default:
                return
            }
            event.accepted = true
        }

        // Releases over no other control reach the window.
        MouseArea {
            anchors.fill: parent
            onReleased: (mouse) => formRenderGame.form.FormMouseUp(formRenderGame, mouse.button, mouse.modifiers, mouse.x, mouse.y)
        }

        Rectangle {
            id: rectangleBackground
            objectName: "RectangleBackground"
            anchors.fill: parent
            color: "#0d3b22"

            Image {
                anchors.fill: parent
                source: formRenderGame.picturePath + "background.svg"
                asynchronous: true
                sourceSize.width: 396
                sourceSize.height: 232
                smooth: true
                fillMode: Image.Stretch
            }
        }

        Item {
            id: layoutCards
            objectName: "LayoutCards"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: layoutBottom.top
            height: 165
        }

        // The table waits for the local player: the ring of a waited-for
        // player's frame, around the hand.
        TurnRing {
            objectName: "RectangleYourTurn"
            anchors.fill: layoutCards
            markerBelow: true
            visible: false
        }

        Item {
            id: layoutBottom
            objectName: "LayoutBottom"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 53

            Rectangle {
                id: colorButton1
                objectName: "ColorButton1"
                activeFocusOnTab: true
                Keys.onReturnPressed: formRenderGame.form.ColorButton1Click(colorButton1)
                Keys.onEnterPressed: formRenderGame.form.ColorButton1Click(colorButton1)
                Keys.onSpacePressed: formRenderGame.form.ColorButton1Click(colorButton1)
                Accessible.role: Accessible.Button
                Accessible.name: Qt.colorEqual(color, "#008000") ? "Connected to the server" : "Not connected to the server"
                Accessible.description: "Fades the status line in or out"
                Accessible.onPressAction: formRenderGame.form.ColorButton1Click(colorButton1)
                FocusRing {}
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 80
                color: "black"
                border.color: "#a0a0a0"
                border.width: 3

                MouseArea {
                    anchors.fill: parent
                    onClicked: formRenderGame.form.ColorButton1Click(colorButton1)
                }
            }

            Item {
                id: layout2
                objectName: "Layout2"
                anchors.left: colorButton1.right
                anchors.right: buttonEndTurn.visible ? buttonEndTurn.left : parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                Item {
                    id: layoutStatus
                    objectName: "LayoutStatus"
                    // A stop of Tab only while it shows: at start it is there, but clear.
                    activeFocusOnTab: visible && opacity > 0
                    Keys.onReturnPressed: formRenderGame.form.LayoutStatusClick(layoutStatus)
                    Keys.onEnterPressed: formRenderGame.form.LayoutStatusClick(layoutStatus)
                    Keys.onSpacePressed: formRenderGame.form.LayoutStatusClick(layoutStatus)
                    Accessible.role: Accessible.StatusBar
                    Accessible.name: labelStatus.text
                    FocusRing {}
                    anchors.fill: parent

                    MouseArea {
                        anchors.fill: parent
                        onClicked: formRenderGame.form.LayoutStatusClick(layoutStatus)
                    }

                    Rectangle {
                        id: rectangle5
                        objectName: "Rectangle5"
                        anchors.fill: parent
                        color: "black"
                        opacity: 0.8
                    }

                    NumberAnimation {
                        objectName: "FloatAnimationShowStatus"
                        target: layoutStatus
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: 200
                    }

                    Text {
                        id: labelStatus
                        objectName: "LabelStatus"
                        anchors.left: parent.left
                        anchors.right: image1.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        text: "LabelStatus"
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: formRenderGame.fontFamily
                        font.pointSize: 12
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }

                    Image {
                        id: image1
                        objectName: "Image1"
                        activeFocusOnTab: layoutStatus.opacity > 0
                        Keys.onReturnPressed: formRenderGame.form.Image1Click(image1)
                        Keys.onEnterPressed: formRenderGame.form.Image1Click(image1)
                        Keys.onSpacePressed: formRenderGame.form.Image1Click(image1)
                        Accessible.role: Accessible.Button
                        Accessible.name: "Find the server"
                        Accessible.onPressAction: formRenderGame.form.Image1Click(image1)
                        FocusRing {}
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: 65
                        source: formRenderGame.picturePath + "server.svg"
                        asynchronous: true
                        sourceSize.width: 128
                        sourceSize.height: 128
                        fillMode: Image.PreserveAspectFit

                        MouseArea {
                            anchors.fill: parent
                            onClicked: formRenderGame.form.Image1Click(image1)
                        }
                    }
                }

                Item {
                    id: layoutMessages
                    objectName: "LayoutMessages"
                    activeFocusOnTab: messageText() !== ""
                    Keys.onReturnPressed: formRenderGame.form.LayoutMessagesClick(layoutMessages)
                    Keys.onEnterPressed: formRenderGame.form.LayoutMessagesClick(layoutMessages)
                    Keys.onSpacePressed: formRenderGame.form.LayoutMessagesClick(layoutMessages)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: messageText()
                    FocusRing {}
                    // The text of the message panel that shows.
                    function messageText() {
                        for (let i = 0; i < layoutMessages.children.length; ++i) {
                            const panel = layoutMessages.children[i]
                            if (panel.visible && panel.text !== undefined)
                                return panel.text
                        }
                        return ""
                    }
                    anchors.fill: parent

                    MouseArea {
                        anchors.fill: parent
                        onClicked: formRenderGame.form.LayoutMessagesClick(layoutMessages)
                    }

                    MessagePanel {
                        objectName: "LayoutKill"
                        labelName: "Label3"
                        text: "Defender.  Kill the cards or pick them up"
                    }
                    MessagePanel {
                        objectName: "LayoutPlay"
                        labelName: "Label1"
                        text: "You can play cards of the same value as already played"
                    }
                    MessagePanel {
                        objectName: "LayoutSend"
                        labelName: "Label2"
                        text: "Send cards to next player"
                    }
                }
            }

            Item {
                id: buttonEndTurn
                objectName: "ButtonEndTurn"
                activeFocusOnTab: visible
                Keys.onReturnPressed: formRenderGame.form.EndTurnKey()
                Keys.onEnterPressed: formRenderGame.form.EndTurnKey()
                Keys.onSpacePressed: formRenderGame.form.EndTurnKey()
                Accessible.role: Accessible.Button
                Accessible.name: labelEndTurn.text + (rectangleDisableEndTurn.visible
                                                      ? ", blocked for " + labelEndTurnTimer.text + " seconds" : "")
                Accessible.onPressAction: formRenderGame.form.EndTurnKey()
                FocusRing {}
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 84

                Image {
                    objectName: "ImagePickUp"
                    anchors.fill: parent
                    source: formRenderGame.picturePath + "pickup.svg"
                    asynchronous: true
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectFit
                }
                Image {
                    objectName: "ImageKill"
                    anchors.fill: parent
                    source: formRenderGame.picturePath + "kill.svg"
                    asynchronous: true
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectFit
                }
                Text {
                    id: labelEndTurn
                    objectName: "LabelEndTurn"
                    anchors.fill: parent
                    // Room for the count while the cover shows it.
                    anchors.topMargin: rectangleDisableEndTurn.visible ? endTurnCountBacking.height + 2 : 0
                    text: "Label"
                    textFormat: Text.PlainText
                    color: "yellow"
                    font.family: formRenderGame.fontFamily
                    font.pointSize: 18
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.Fit
                    minimumPointSize: 8
                }
                // The picture, the knife and the caption answer the same click.
                MouseArea {
                    anchors.fill: parent
                    onClicked: formRenderGame.form.ButtonEndTurn2Click(buttonEndTurn)
                }

                // Black at half strength over the button; the half lies in the
                // colour, not in the opacity, so that the count over it is drawn
                // at full strength and reads over the caption beneath.
                Rectangle {
                    id: rectangleDisableEndTurn
                    objectName: "RectangleDisableEndTurn"
                    anchors.fill: parent
                    color: Qt.rgba(0, 0, 0, 0.5)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: formRenderGame.form.RectangleDisableEndTurnClick(rectangleDisableEndTurn)
                    }

                    // The count stands on its own backing in the corner, clear
                    // of the caption, so that both read.
                    Rectangle {
                        id: endTurnCountBacking
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 1
                        height: Math.min(parent.width, parent.height) * 0.38
                        width: height
                        radius: height / 2
                        color: "black"
                        border.color: "#d0d0d0"
                        border.width: 1
                    }

                    Text {
                        id: labelEndTurnTimer
                        objectName: "LabelEndTurnTimer"
                        anchors.fill: endTurnCountBacking
                        anchors.margins: 2
                        text: "5"
                        textFormat: Text.PlainText
                        color: "red"
                        font.family: formRenderGame.fontFamily
                        font.pointSize: 30
                        font.bold: true
                        fontSizeMode: Text.Fit
                        minimumPointSize: 6
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        Item {
            id: layoutTop
            objectName: "LayoutTop"
            activeFocusOnTab: true
            Keys.onReturnPressed: formRenderGame.form.LayoutTopDblClick(layoutTop)
            Keys.onEnterPressed: formRenderGame.form.LayoutTopDblClick(layoutTop)
            Keys.onSpacePressed: formRenderGame.form.LayoutTopDblClick(layoutTop)
            Accessible.role: Accessible.Pane
            Accessible.name: "The other players"
            Accessible.description: "Lists the registered players"
            Accessible.onPressAction: formRenderGame.form.LayoutTopDblClick(layoutTop)
            FocusRing {}
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 100

            GestureArea {
                anchors.fill: parent
                onDoubleClicked: formRenderGame.form.LayoutTopDblClick(layoutTop)
                onSwipedLeft: formRenderGame.form.LayoutTopGesture(layoutTop, 1)
            }

            Item {
                id: layoutPlayers
                objectName: "LayoutPlayers"
                anchors.left: parent.left
                anchors.right: imageDeal.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                // In front of the player row, so that double clicks and swipes
                // on the strip reach it.
                Rectangle {
                    id: rectanglePlayerTouchArea
                    objectName: "RectanglePlayerTouchArea"
                    x: 0
                    y: 0
                    z: 1
                    width: 1013
                    height: 100
                    color: "black"
                    opacity: 0

                    GestureArea {
                        anchors.fill: parent
                        onDoubleClicked: formRenderGame.form.RectanglePlayerTouchAreaDblClick(rectanglePlayerTouchArea)
                        onSwipedLeft: formRenderGame.form.LayoutTopGesture(layoutTop, 1)
                    }
                }
            }

            // The evening's score, for a pointer or a finger (G on the keys);
            // only from a server that keeps one.
            Rectangle {
                id: buttonScore
                objectName: "ButtonScore"
                visible: formRenderGame.form.ScoreBoard.count > 0
                activeFocusOnTab: visible
                Keys.onReturnPressed: scoreOverlay.toggle()
                Keys.onEnterPressed: scoreOverlay.toggle()
                Keys.onSpacePressed: scoreOverlay.toggle()
                Accessible.role: Accessible.Button
                Accessible.name: "Score"
                Accessible.description: "Shows the evening's score"
                Accessible.onPressAction: scoreOverlay.toggle()
                FocusRing {}
                anchors.right: imageDeal.left
                anchors.rightMargin: 10
                anchors.verticalCenter: imageDeal.verticalCenter
                width: 76
                height: 44
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.55)
                border.color: "yellow"
                border.width: 2

                Text {
                    anchors.fill: parent
                    text: "Score"
                    textFormat: Text.PlainText
                    color: "yellow"
                    font.family: formRenderGame.fontFamily
                    font.pixelSize: 18
                    font.bold: true
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: scoreOverlay.toggle()
                }
            }

            Image {
                id: imageDeal
                objectName: "ImageDeal"
                activeFocusOnTab: true
                Keys.onReturnPressed: formRenderGame.form.ImageDealClick(imageDeal)
                Keys.onEnterPressed: formRenderGame.form.ImageDealClick(imageDeal)
                Keys.onSpacePressed: formRenderGame.form.ImageDealClick(imageDeal)
                Accessible.role: Accessible.Button
                Accessible.name: "Deal"
                Accessible.description: "Starts a new game, after asking"
                Accessible.onPressAction: formRenderGame.form.ImageDealClick(imageDeal)
                FocusRing {}
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.rightMargin: 10
                anchors.topMargin: 10
                width: 92
                height: 90
                source: formRenderGame.picturePath + "deal.svg"
                asynchronous: true
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.Stretch

                MouseArea {
                    anchors.fill: parent
                    onClicked: formRenderGame.form.ImageDealClick(imageDeal)
                }

                Rectangle {
                    objectName: "Rectangle1"
                    anchors.fill: parent
                    color: "black"
                    opacity: 0.5
                }

                Text {
                    id: label6
                    objectName: "Label6"
                    anchors.fill: parent
                    text: "Deal"
                    textFormat: Text.PlainText
                    color: "yellow"
                    opacity: 0.5
                    font.family: formRenderGame.fontFamily
                    font.pointSize: 30
                    font.bold: true
                    // 30 pt bold is wider than the button; keep it inside.
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter

                    MouseArea {
                        anchors.fill: parent
                        onClicked: formRenderGame.form.ImageDealClick(label6)
                    }
                }
            }
        }

        Item {
            id: layoutCenter
            objectName: "LayoutCenter"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: layoutTop.bottom
            anchors.bottom: layoutCards.top

            // Named "right" but aligned to the left of the centre band.
            Item {
                id: layoutRight
                objectName: "LayoutRight"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 281

                onWidthChanged: if (!formRenderGame.loading) formRenderGame.form.LayoutRightResize(layoutRight)
                onHeightChanged: if (!formRenderGame.loading) formRenderGame.form.LayoutRightResize(layoutRight)

                Item {
                    id: layoutBoneYard
                    objectName: "LayoutBoneYard"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: 145

                    Image {
                        objectName: "ImageBoneYard"
                        anchors.fill: parent
                        source: formRenderGame.picturePath + "boneyard.svg"
                        asynchronous: true
                        sourceSize.width: width
                        sourceSize.height: height
                        fillMode: Image.PreserveAspectFit

                        CountLabel {
                            objectName: "LabelBoneyardCount"
                            color: "yellow"
                        }
                    }
                }

                Item {
                    id: layoutCardDeck
                    objectName: "LayoutCardDeck"
                    anchors.left: parent.left
                    anchors.right: layoutBoneYard.left
                    // The boneyard's left margin.
                    anchors.rightMargin: 10
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom

                    onWidthChanged: if (!formRenderGame.loading) formRenderGame.form.LayoutCardDeckResize(layoutCardDeck)
                    onHeightChanged: if (!formRenderGame.loading) formRenderGame.form.LayoutCardDeckResize(layoutCardDeck)

                    Image {
                        objectName: "ImageCardDeck"
                        anchors.fill: parent
                        source: formRenderGame.picturePath + "deck.svg"
                        asynchronous: true
                        sourceSize.width: width
                        sourceSize.height: height
                        fillMode: Image.PreserveAspectFit

                        Rectangle {
                            objectName: "Rectangle2"
                            anchors.centerIn: parent
                            width: 50
                            height: 50
                            color: "black"
                            opacity: 0.5
                            border.width: 0
                        }

                        CountLabel {
                            objectName: "LabelDeckCount"
                            color: "white"
                        }
                    }
                }
            }

            Item {
                id: layoutInPlay
                objectName: "LayoutInPlay"
                anchors.left: layoutRight.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom

                onWidthChanged: if (!formRenderGame.loading) formRenderGame.form.LayoutInPlayResize(layoutInPlay)
                onHeightChanged: if (!formRenderGame.loading) formRenderGame.form.LayoutInPlayResize(layoutInPlay)

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onPositionChanged: (mouse) => formRenderGame.form.LayoutInPlayMouseMove(layoutInPlay, mouse.modifiers, mouse.x, mouse.y)
                    onReleased: (mouse) => formRenderGame.form.LayoutInPlayMouseUp(layoutInPlay, mouse.button, mouse.modifiers, mouse.x, mouse.y)
                }

                NumberAnimation {
                    objectName: "FloatAnimationRotateCards"
                    target: layoutInPlay
                    property: "rotation"
                    from: 0
                    to: 180
                    duration: 200
                }

                Text {
                    objectName: "LabelWinner"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.fill: parent
                    text: ""
                    textFormat: Text.PlainText
                    color: "yellow"
                    font.family: formRenderGame.fontFamily
                    font.pointSize: 50
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    fontSizeMode: Text.Fit
                    minimumPointSize: 12
                }
            }
        }

        Item {
            id: layoutRegister
            objectName: "LayoutRegister"
            // The name box takes the keys whenever the panel shows.
            onVisibleChanged: if (visible) comboEditPlayers.contentItem.forceActiveFocus()
            anchors.centerIn: parent
            width: 289
            height: 209

            Rectangle {
                objectName: "Rectangle3"
                anchors.fill: parent
                color: "black"
                opacity: 0.5

                // The panel's rectangle takes the pointer: nothing behind it
                // is clicked, and a card dropped on it is no move.
                MouseArea {
                    anchors.fill: parent
                }
            }

            Text {
                objectName: "Label4"
                x: 32
                y: 48
                width: 225
                height: 33
                text: "Enter Your Name"
                textFormat: Text.PlainText
                color: "white"
                font.family: formRenderGame.fontFamily
                font.pointSize: 24
                fontSizeMode: Text.Fit
                minimumPointSize: 8
            }

            Rectangle {
                objectName: "Rectangle4"
                x: 32
                y: 97
                width: 225
                height: 30
                color: "black"
                // The open list of names stands over the Register button.
                z: comboEditPlayers.popupVisible ? 1 : 0

                NameBox {
                    id: comboEditPlayers
                    objectName: "ComboEditPlayers"
                    onAccepted: formRenderGame.form.ButtonRegisterClick(imageRegister)

                    FocusRing {
                        shown: comboEditPlayers.contentItem.activeFocus
                    }
                    anchors.fill: parent
                    fontFamily: formRenderGame.fontFamily
                }
            }

            Image {
                id: imageRegister
                objectName: "ImageRegister"
                activeFocusOnTab: true
                Keys.onReturnPressed: formRenderGame.form.ButtonRegisterClick(imageRegister)
                Keys.onEnterPressed: formRenderGame.form.ButtonRegisterClick(imageRegister)
                Keys.onSpacePressed: formRenderGame.form.ButtonRegisterClick(imageRegister)
                Accessible.role: Accessible.Button
                Accessible.name: "Register"
                Accessible.onPressAction: formRenderGame.form.ButtonRegisterClick(imageRegister)
                FocusRing {}
                x: 88
                y: 144
                width: 106
                height: 50
                source: formRenderGame.picturePath + "register.svg"
                asynchronous: true
                sourceSize.width: 404
                sourceSize.height: 196
                fillMode: Image.Stretch

                MouseArea {
                    anchors.fill: parent
                    onClicked: formRenderGame.form.ButtonRegisterClick(imageRegister)
                }
            }
        }

        Item {
            id: layoutPlayerList
            objectName: "LayoutPlayerList"
            onVisibleChanged: if (visible) listViewPlayerList.forceActiveFocus()
            anchors.fill: parent
            visible: false

            Rectangle {
                id: rectangle6
                objectName: "Rectangle6"
                anchors.fill: parent
                color: "black"
                opacity: 0.5

                MouseArea {
                    anchors.fill: parent
                    onClicked: formRenderGame.form.Rectangle6Click(rectangle6)
                }
            }

            Item {
                objectName: "Layout3"
                anchors.centerIn: parent
                width: 464
                height: 326

                // The list's own opaque background, so that the names never
                // stand over the busy table.
                Rectangle {
                    anchors.fill: parent
                    color: "#1c1c1c"
                    border.color: "#606060"
                }

                Text {
                    id: labelPlayerList
                    objectName: "LabelPlayerList"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: 25
                    text: "Current Players"
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: formRenderGame.fontFamily
                    font.pointSize: 20
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                ListView {
                    id: listViewPlayerList
                    objectName: "ListViewPlayerList"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.List
                    Accessible.name: "Current Players"
                    // Delete or Return reveals the row's Delete, as a swipe does; a
                    // second Return deletes. Escape hides a revealed Delete first.
                    Keys.onPressed: (event) => {
                        const row = currentItem
                        if (!row)
                            return
                        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                || event.key === Qt.Key_Space) {
                            row.keyActivate()
                            event.accepted = true
                        } else if (event.key === Qt.Key_Escape) {
                            event.accepted = row.keyHide()
                        }
                    }
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: labelPlayerList.bottom
                    anchors.bottom: parent.bottom
                    clip: true
                    model: formRenderGame.form.PlayerListModel
                    // The rows are made when the list first shows: the first
                    // frame waits for no controls library.
                    property bool shownOnce: false
                    readonly property string fontFamily: formRenderGame.fontFamily
                    function rowDeleteRequested(row) {
                        if (formRenderGame.form.ListViewPlayerListDeletingItem(listViewPlayerList, row))
                            model.Delete(row)
                        // The keys stay with the list when the row goes.
                        if (visible)
                            forceActiveFocus()
                    }
                    function rowRevealed(row, item) {
                        formRenderGame.form.PlayerRowOwnsRevealed(row, item)
                    }
                    onVisibleChanged: {
                        if (!visible || shownOnce)
                            return
                        shownOnce = true
                        // A view without rows to make kept no current row.
                        if (currentIndex < 0 && count > 0)
                            currentIndex = 0
                    }
                    delegate: playerRowSource.item ? playerRowSource.item.row : null
                }

                Loader {
                    id: playerRowSource
                    active: listViewPlayerList.shownOnce
                    source: "PlayerRowSource.qml"
                }
            }
        }

        // The ring round the card the keys are on; the form places it.
        FocusRing {
            objectName: "KeyboardRing"
            anchors.fill: undefined
            anchors.margins: 0
            shown: false
        }

        // What a screen reader announces: a new turn, the loser, what a key
        // did. Drawn nowhere; the accessible tree reads it.
        Text {
            objectName: "Announcer"
            width: 1
            height: 1
            opacity: 0
            textFormat: Text.PlainText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        NoServerPanel {
            objectName: "PanelNoServer"
            fontFamily: formRenderGame.fontFamily
        }

        ScoreOverlay {
            id: scoreOverlay
            objectName: "ScoreOverlay"
            board: formRenderGame.form.ScoreBoard
            fontFamily: formRenderGame.fontFamily
        }

        HelpOverlay {
            id: helpOverlay
            objectName: "HelpOverlay"
            fontFamily: formRenderGame.fontFamily
            rulesText: formRenderGame.form.RulesText
        }

        Timer {
            id: timerServerWatchdog
            objectName: "TimerServerWatchdog"
            interval: 5000
            running: true
            repeat: true
            onTriggered: formRenderGame.form.TimerServerWatchdogTimer(timerServerWatchdog)
        }

        Timer {
            id: timerEndTurnClock
            objectName: "TimerEndTurnClock"
            interval: 500
            running: true
            repeat: true
            onTriggered: formRenderGame.form.TimerEndTurnClockTimer(timerEndTurnClock)
        }

        // The dialog is made when the first message comes, so that the
        // first frame waits for no controls library.
        Loader {
            objectName: "DialogMessageLoader"
            active: false
            source: "MessageBox.qml"
            onLoaded: {
                item.objectName = "DialogMessage"
                item.fontFamily = Qt.binding(() => formRenderGame.fontFamily)
            }
        }
    }
}
