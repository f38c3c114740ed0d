#pragma once

class QObject;

// The look of a value widget by its agreement with the device: 0 differs (red, resource slot 97), 1 agrees (slot 98),
// 2 slot 99. Any other kind, a null pointer or an object that is not a widget: nothing happens.
void setValueStyleSheet(QObject* widget, int kind);
