#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/CDlgBase.h"

namespace tarvex::app::test {

// A key pressed and let go on a real keyboard: the capture's events, then what it posted.
inline void PressKey(ui::CDlgBase& dialog, int eventCode, int qtKey = Qt::Key_unknown) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, static_cast<std::uint32_t>(eventCode) + 8, 0,
                        0);
        QCoreApplication::sendEvent(&dialog, &event);
    }
    QCoreApplication::sendPostedEvents(&dialog);
}

// Each character of `text` typed into `target`, as a key press that carries it.
inline void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &event);
    }
}

}  // namespace tarvex::app::test
