// Message boxes and the open- and save-file dialogs on Qt Widgets.
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace kw::platform {

namespace {

// A box opened over a modal dialog parents to that dialog, not to the window beneath; with
// neither, the owner is null and the box stands alone.
QWidget* owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// "pdf" from "PDF document (*.pdf)": the extension a name typed without one takes.
QString suffixOf(const QString& filter) {
    // The first "*.ext" wins: "Images (*.png *.jpg)" gives "png"; a filter without one gives an
    // empty suffix.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9]+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A message box whose text shows as written: a project name or path such as "a<b>c" is no markup.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title,
                                const std::string& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    // The text is set only after the format is fixed as plain, so it is never auto-detected as
    // rich text.
    QMessageBox box(icon, title, QString(), buttons, owner());
    box.setTextFormat(Qt::PlainText);
    box.setText(q(text));
    box.setDefaultButton(defaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

} // namespace

void QtPrompts::error(const std::string& text) {
    ask(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::info(const std::string& text) {
    ask(QMessageBox::Information, QObject::tr("Information"), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

// No is the default button; any result other than Yes counts as No.
Answer QtPrompts::confirm(const std::string& text) {
    const auto b = ask(QMessageBox::Question, QObject::tr("Confirm"), text,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return b == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPrompts::confirm3(const std::string& text) {
    const auto b =
        ask(QMessageBox::Question, QObject::tr("Confirm"), text,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (b == QMessageBox::Yes)
        return Answer::Yes;
    // Anything neither Yes nor No, such as Cancel, gives Cancel.
    return b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<std::string> QtPrompts::openFile(const std::string& dir, const std::string& filter) {
    const QString file = QFileDialog::getOpenFileName(owner(), QString(), q(dir), q(filter));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

std::optional<std::string> QtPrompts::saveFile(const std::string& suggested,
                                               const std::string& filter) {
    QFileDialog dialog(owner(), QString(), q(suggested), q(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix follows the filter selected at the start, and the connection below updates it
    // whenever the user picks another filter.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& chosen) { dialog.setDefaultSuffix(suffixOf(chosen)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString file = dialog.selectedFiles().first();
    // A dialog of the system may hand the name back as typed.
    if (QFileInfo(file).suffix().isEmpty() && !suffixOf(dialog.selectedNameFilter()).isEmpty())
        file += "." + suffixOf(dialog.selectedNameFilter());
    return file.toStdString();
}

} // namespace kw::platform
