#include "cards/TAccessible.h"

#include <QMetaType>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace {

// The attached object of Qt Quick's Accessible type, made on first use. The
// type is registered with the QML engine under this name; it is found
// through the meta-type system, so no private header is needed.
QObject *Attached(QQuickItem *AItem, bool ACreate = true)
{
    static const QMetaObject *const type = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!AItem || !type)
        return nullptr;
    return qmlAttachedPropertiesObject(AItem, qmlAttachedPropertiesFunction(AItem, type), ACreate);
}

// Runs an action when a signal without arguments comes: the attached type
// is known only at run time, so its signals are connected by meta-method.
class TAction : public QObject
{
    Q_OBJECT
public:
    TAction(QObject *AParent, std::function<void()> AAction) : QObject(AParent), FAction(std::move(AAction)) {}

public slots:
    void Run() { FAction(); }

private:
    std::function<void()> FAction;
};

void Connect(QQuickItem *AItem, const char *ASignal, QObject *AContext, std::function<void()> AAction)
{
    QObject *attached = Attached(AItem);
    if (!attached)
        return;
    const int signal = attached->metaObject()->indexOfSignal(ASignal);
    if (signal < 0)
        return;
    auto *action = new TAction(AContext, std::move(AAction));
    QObject::connect(attached, attached->metaObject()->method(signal), action,
                     action->metaObject()->method(action->metaObject()->indexOfSlot("Run()")));
}

} // namespace

namespace TAccessible {

void Describe(QQuickItem *AItem, QAccessible::Role ARole, const QString &AName, const QString &ADescription)
{
    QObject *attached = Attached(AItem);
    if (!attached)
        return;
    attached->setProperty("role", QVariant::fromValue(ARole));
    attached->setProperty("name", AName);
    if (!ADescription.isEmpty())
        attached->setProperty("description", ADescription);
}

void SetChecked(QQuickItem *AItem, bool AChecked)
{
    if (QObject *attached = Attached(AItem)) {
        attached->setProperty("checkable", true);
        attached->setProperty("checked", AChecked);
    }
}

void OnPress(QQuickItem *AItem, QObject *AContext, std::function<void()> AAction)
{
    Connect(AItem, "pressAction()", AContext, std::move(AAction));
}

void OnToggle(QQuickItem *AItem, QObject *AContext, std::function<void()> AAction)
{
    Connect(AItem, "toggleAction()", AContext, std::move(AAction));
}

QString Name(const QQuickItem *AItem)
{
    const QObject *attached = Attached(const_cast<QQuickItem *>(AItem), false);
    return attached ? attached->property("name").toString() : QString();
}

} // namespace TAccessible

#include "TAccessible.moc"
