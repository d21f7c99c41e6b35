// The Basic style of Qt Quick Controls for every window a test program loads:
// chosen once, before the first window loads its controls.
#pragma once

#include <QQuickStyle>

inline void UseBasicStyle()
{
    static const bool once = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    (void)once;
}
