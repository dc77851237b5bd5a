#pragma once
// The offscreen platform cannot raise windows or pass size hints on, and says so at every
// show; those lines are dropped so that the test logs show what matters.

#include <QString>
#include <QtGlobal>

inline void dropOffscreenPlatformNotes() {
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                previous(type, context, message);
        });
}
