// The least Qt Widgets program that shows text: one window holding one label, the floor
// against which the tool's start-up time and memory are measured.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Email-Adresse"));
    // The tool's client size, so that both programs fill a backing store of the same size.
    label.resize(528, 189);
    label.show();
    return QApplication::exec();
}
