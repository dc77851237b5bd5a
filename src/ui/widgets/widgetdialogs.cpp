/*
 * Runs the UserDialogs calls as Qt modal dialogs over the window that dialogParent picks, and
 * counts each running exec in g_modalDepth through ModalDialogScope. On its first call, which the
 * WidgetDialogs constructor makes, dialogParent hooks QApplication::focusChanged once. From then
 * on it remembers the last active non-dialog window seen while none of our dialogs runs.
 * qtFileFilter turns '|'-separated description and pattern pairs into Qt's name-filter form.
 */
#include "widgetdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace stelvar {
namespace {

// Raised and lowered only by ModalDialogScope; read by the focus tracking and by modalDialogDepth.
int g_modalDepth = 0;

// The window a dialog belongs to: the active one, or, between two windows (a message box has
// just closed and the focus is not back yet), the one that was active last.
QWidget* dialogParent() {
    static QPointer<QWidget> lastActive;
    // A function-local static is initialised once, so the focusChanged connection is made once
    // however often dialogParent runs.
    static const bool tracking = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [] {
            // Our own dialogs come and go; the window they belong to is the one to go back to.
            QWidget* w = QApplication::activeWindow();
            // No update while one of our dialogs runs or a dialog is active, so lastActive stays
            // the window to go back to.
            if (w && g_modalDepth == 0 && w->windowType() != Qt::Dialog)
                lastActive = w;
        });
        return true;
    }();
    Q_UNUSED(tracking);
    if (QWidget* w = QApplication::activeWindow())
        return w;
    // The QPointer turns null when the window is destroyed, and a hidden window is not used. With
    // nullptr the dialog has no parent window.
    return lastActive && lastActive->isVisible() ? lastActive.data() : nullptr;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    // MessageIcon::None, and any value the switch does not return for, gives a box without an
    // icon.
    return QMessageBox::NoIcon;
}

// A box without a caption of its own is titled after its kind, a plain one after the program.
QString defaultCaption(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("Information");
    case MessageIcon::Warning:
        return QStringLiteral("Warning");
    case MessageIcon::Error:
        return QStringLiteral("Error");
    case MessageIcon::None:
        break;
    }
    return QStringLiteral("Stelvar");
}

QString runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const QString filter = qtFileFilter(request.filter);
    // An empty converted filter leaves the dialog's own default filter.
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.presetPath.isEmpty()) {
        const QFileInfo preset(request.presetPath);
        // Opens the preset's folder and selects its name there.
        dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.fileName());
    }
    // The scope is made just before exec, so the depth is above zero while the dialog holds the
    // focus, and it falls again on every return path.
    ModalDialogScope running;
    // A rejected dialog or one with no selection answers an empty string, like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

WidgetDialogs::WidgetDialogs() {
    // Focus tracking starts before any dialog, so lastActive is known by the first one.
    dialogParent(); // starts following the active window
}

void WidgetDialogs::showMessage(MessageIcon icon, const QString& text, const QString& caption) {
    // An empty caption takes the default title of the icon's kind.
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? defaultCaption(icon) : caption, text,
                    QMessageBox::Ok, dialogParent());
    ModalDialogScope running;
    box.exec();
}

QString WidgetDialogs::openFileName(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

QString WidgetDialogs::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

QString WidgetDialogs::folderName(const FolderDialogRequest& request) {
    QFileDialog dialog(dialogParent(), request.caption, request.presetPath);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ModalDialogScope running;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString qtFileFilter(const QString& filter) {
    // Text without '|' is taken to be in Qt's form already.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Even parts are descriptions and each following part their patterns. "Text|*.txt;*.log"
    // becomes "Text (*.txt *.log)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns =
            i + 1 < parts.size()
                ? parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '))
                : QString();
        // A pair without patterns keeps its description alone, and is dropped when that is empty
        // too.
        if (patterns.trimmed().isEmpty()) {
            if (!description.isEmpty())
                entries << description;
            continue;
        }
        const QString inBrackets = QLatin1Char('(') + patterns.trimmed() + QLatin1Char(')');
        if (description.isEmpty())
            entries << inBrackets;
        else if (description.endsWith(inBrackets))
            entries << description; // Qt reads the patterns from the brackets already there
        else
            entries << description + QLatin1Char(' ') + inBrackets;
    }
    // Several entries join with ";;", e.g. "A (*.a);;B (*.b)".
    return entries.join(QStringLiteral(";;"));
}

int modalDialogDepth() {
    return g_modalDepth;
}

ModalDialogScope::ModalDialogScope() {
    ++g_modalDepth;
}

ModalDialogScope::~ModalDialogScope() {
    --g_modalDepth;
}

} // namespace stelvar
