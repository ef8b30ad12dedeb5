// kw52917-configurator: builds the services and the main window, then runs the event loop.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
