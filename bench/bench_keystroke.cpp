// Times one keystroke in the address field while the result is showing: the check, the
// rebuilt anchor set into the result box, and the window laid out and painted.

#include "median.h"
#include "tformmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString Domain = QStringLiteral("@example.org");

// Pads in front of the domain, which takes 12 characters: a length of 20 gives eight x and then
// @example.org. Lengths have to be greater than 12 to leave a local part.
QString addressOfLength(int length)
{
    return QString(length - Domain.size(), QLatin1Char('x')) + Domain;
}

// Alternates Backspace and 'g' at the end, so the address stays valid and the same length.
double medianKeystrokeMs(TformMain &form, int length, int rounds)
{
    auto *edEmail = form.findChild<QLineEdit *>(QStringLiteral("edEmail"));
    auto *memoResult = form.findChild<QPlainTextEdit *>(QStringLiteral("memoResult"));
    edEmail->setText(addressOfLength(length));
    // The click and the first repaint happen before timing starts, so showing the result for the
    // first time is not charged to a keystroke.
    form.findChild<QPushButton *>(QStringLiteral("btnEncode"))->click();
    form.repaint();
    edEmail->setFocus();
    // Moves the cursor to the end without selecting, so Backspace removes one character and not a
    // selection.
    edEmail->end(false);

    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        // The address ends in .org, so even rounds leave .or and odd rounds put the g back.
        const Qt::Key key = i % 2 == 0 ? Qt::Key_Backspace : Qt::Key_G;
        timer.start();
        QTest::keyClick(edEmail, key);
        // repaint paints at once, where update would only queue the work and let it fall outside
        // the timed span.
        form.repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // A hidden or empty result would make the times look good for work that was not done, so this
    // is reported beside the table.
    if (memoResult->isHidden() || memoResult->document()->isEmpty())
        std::fprintf(stderr, "the result was not showing at %d characters\n", length);
    return median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen while QApplication is constructed, so the variable must be set before
    // that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TformMain form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    std::printf("%-28s %12s %14s\n", "keystroke, address length", "median ms", "result chars");
    std::map<int, double> medians;
    for (int length : {20, 254, 4096, 32767}) {
        // Long addresses get fewer rounds to keep the run short; both counts are odd, so there is
        // a middle value.
        const int rounds = length > 4096 ? 9 : 31;
        medians[length] = medianKeystrokeMs(form, length, rounds);
        const auto chars = form.findChild<QPlainTextEdit *>(QStringLiteral("memoResult"))
                               ->document()
                               ->characterCount();
        std::printf("%-28d %12.3f %14d\n", length, medians[length], chars);
    }
    // The length grows by a factor of 8 between these two rows, so a ratio near 8 means linear
    // cost.
    std::printf("32767 / 4096: %.1f (aims: at most 2 ms at 254, 150 ms at 32767, ratio 10)\n",
                medians[32767] / medians[4096]);
    return 0;
}
