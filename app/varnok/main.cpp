#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window("Varnok");
    window.setWindowTitle("Varnok");
    window.resize(688, 561);
    window.show();
    return app.exec();
}
