// The Info dialog: its version line, its place, its modality.
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "test_support.h"
#include "ui/info_dialog.h"
#include "ui/main_window.h"

namespace tavrino::test {

// Opens the Info dialog through its menu action and checks it from inside its modal loop.
// Triggering the action blocks until the dialog closes, so OpenInfo() queues the checks beforehand
// and closes the dialog when they are done. The tests hand it their checks as a lambda and look at
// the state before or after the call directly. One dialog object serves all openings within a
// test, which is why its position can be compared between them.
class InfoDialogTest : public QObject {
    Q_OBJECT

private:
    // Runs `whileOpen` inside the dialog's modal loop, then closes it.
    void OpenInfo(const std::function<void()>& whileOpen)
    {
        bool ran = false;
        // Must be queued before the trigger below, which does not return while the dialog is open.
        // The zero timer fires once the modal loop is handling events.
        QTimer::singleShot(0, m_form.get(), [&] {
            QCOMPARE(QApplication::activeModalWidget(), m_form->Form2);
            // A failed check in here returns from the lambda only, so the dialog is still closed
            // afterwards.
            whileOpen();
            ran = true;
            m_form->Form2->reject();
        });
        m_form->Info1->trigger();
        // Catches the case that the action returned without the queued checks having run through.
        QVERIFY(ran);
        QVERIFY(!m_form->Form2->isVisible());
    }

    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;

private slots:
    void init()
    {
        m_form = std::make_unique<TForm1>(m_clipboard);
        // Has to be set before Info1 is triggered, because OpenInfo() expects exactly this object
        // as the active modal widget.
        m_form->Form2 = new TForm2(m_form.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
    }

    void everyLineFitsTheFixedDialog()
    {
        TForm2* dialog = m_form->Form2;
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(dialog->size(), QSize(316, 281));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(dialog->Label1->text(), QStringLiteral("Tavrino"));
        QCOMPARE(dialog->Label1->font().pixelSize(), 32);
        QVERIFY(dialog->Label1->font().bold());
        QVERIFY(!dialog->Image1->pixmap().isNull());

        OpenInfo([dialog] {
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                QVERIFY2(dialog->rect().contains(label->geometry()), qPrintable(label->objectName()));
                // A label narrower than its size hint would cut off its text.
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
            }
            // The version line stands right of "Version:", on its line.
            QCOMPARE(dialog->LabelInfo->y(), dialog->Label6->y());
            // right() is the last pixel column inside the label, so a greater x means that the two
            // do not overlap.
            QVERIFY(dialog->LabelInfo->x() > dialog->Label6->geometry().right());
            QVERIFY(dialog->Image1->x() > dialog->Label1->geometry().right());
        });
    }

    void showsTheVersionLineAndKeepsItsPlace()
    {
        TForm2* dialog = m_form->Form2;
        const QString versionLine = QStringLiteral("V1.1  07.11.2002");
        OpenInfo([&] {
            QCOMPARE(dialog->LabelInfo->text(), versionLine);
            // The available area leaves out task bars and the like. The tolerance below is the
            // horizontal and vertical distance added together.
            const QPoint screenCentre = dialog->screen()->availableGeometry().center();
            // Within the window frame, which the platform adds.
            QVERIFY((dialog->geometry().center() - screenCentre).manhattanLength() <= 8);
            dialog->move(40, 50); // the user drags it aside
        });
        OpenInfo([&] {
            QCOMPARE(dialog->LabelInfo->text(), versionLine);
            // pos() and move() both include the window frame, so the values match exactly.
            // Centring again on the second opening would fail here.
            QCOMPARE(dialog->pos(), QPoint(40, 50));
        });
    }

    // The same click is made twice: while the dialog is open it must have no effect, after closing
    // it must leave the main selection. The second click proves that the first was blocked and did
    // not simply miss the button.
    void mainWindowTakesNoInputWhileOpenButKeepsTicking()
    {
        OpenInfo([this] {
            Click(m_form->Selection.ButtonEinrichtBild1);
            QVERIFY(m_form->Selection.GroupHauptauswahl->isVisible());
            QVERIFY(m_form->Timer1->isActive());
        });
        Click(m_form->Selection.ButtonEinrichtBild1);
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::InfoDialogTest)
#include "info_dialog_test.moc"
