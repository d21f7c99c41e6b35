// Texts from the network on the screen: a label lays out every character it
// is given, so a hostile megabyte-long name would freeze the window. A text
// longer than a label can show is cut, with an ellipsis, before it reaches one.
#pragma once

#include <QString>

// A label's share; a dialog, which wraps, shows a few refusals run together.
inline constexpr qsizetype MaxShownLength = 200;
inline constexpr qsizetype MaxDialogLength = 1000;

// AText, or its first AMaxLength characters and "…"; a surrogate pair is
// never split. ACut, when given, is set when the text was cut.
QString ShownText(const QString &AText, bool *ACut = nullptr, qsizetype AMaxLength = MaxShownLength);
