// Message boxes and the open-file dialog on Qt Widgets.
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kw::platform {

namespace {

QWidget* owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void QtPrompts::error(const std::string& text) {
    QMessageBox::critical(owner(), QObject::tr("Error"), q(text), QMessageBox::Ok);
}

Answer QtPrompts::confirm(const std::string& text) {
    const auto b = QMessageBox::question(owner(), QObject::tr("Confirm"), q(text),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return b == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPrompts::confirm3(const std::string& text) {
    const auto b = QMessageBox::question(owner(), QObject::tr("Confirm"), q(text),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Cancel);
    if (b == QMessageBox::Yes)
        return Answer::Yes;
    return b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<std::string> QtPrompts::openFile(const std::string& dir, const std::string& filter) {
    const QString file = QFileDialog::getOpenFileName(owner(), QString(), q(dir), q(filter));
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

} // namespace kw::platform
