// An empty 720 x 420 window and nothing else: the yardstick for Velnor's start.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velnor"));
    window.resize(720, 420);
    window.show();
    return app.exec();
}
