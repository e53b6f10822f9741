/*
 * Calls the installer of Qt's German texts on an empty folder and on its default folder, then
 * reads the outcome from a direct lookup and from the context menu of a line edit in the form.
 * Each test installs first and creates the form afterwards. Translators are looked up as children
 * of the application object, and the cleanup removes them there, so German from one test does not
 * reach the next.
 */
#include "germantranslation.h"

#include "formfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

QStringList contextMenuItems(QLineEdit *edit)
{
    // The caller owns the menu that Qt creates here, so it is deleted on return; the texts are
    // copied out before that.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList items;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items.append(action->text());
    }
    return items;
}

} // namespace

/// Qt's own texts in German: installed from Qt's translations folder, and English where the
/// file is missing, with the window working either way.
class TestGermanTranslation : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void cleanup();
    void missingFileLeavesEnglish();
    void installsQtGerman();
};

// Each test starts without a translation of its own.
void TestGermanTranslation::cleanup()
{
    destroyForm();
    // The list is a copy, so deleting a translator does not disturb the loop.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void TestGermanTranslation::missingFileLeavesEnglish()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!quendrel::installGermanQtTranslation(*qApp, empty.path()));
    QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());

    createForm();
    QVERIFY(form->isVisible());
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
    // Joined, because the entry can carry a shortcut after a tab and a list lookup would match
    // whole entries only.
    QVERIFY(contextMenuItems(edEmail).join('|').contains(QStringLiteral("Select All")));
}

void TestGermanTranslation::installsQtGerman()
{
    QVERIFY2(
        quendrel::installGermanQtTranslation(*qApp),
        qPrintable("no qtbase_de.qm in " + QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Rückgängig"));

    createForm();
    const QStringList items = contextMenuItems(edEmail);
    QVERIFY2(items.contains(QStringLiteral("Einf&ügen\tStrg+V")), qPrintable(items.join('|')));
    QVERIFY2(items.contains(QStringLiteral("Alles auswählen\tStrg+A")),
             qPrintable(items.join('|')));
}

QTEST_MAIN(TestGermanTranslation)
#include "tst_germantranslation.moc"
