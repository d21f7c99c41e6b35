// The yardstick of the client's start: a bare Qt Quick window that shows one
// text, started and measured the same way as vant-client (measure-start).
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1013; height: 597; visible: true; title: "Bare"
            Text { anchors.centerIn: parent; text: "Vant" }
        })");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
