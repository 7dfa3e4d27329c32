// The clipboard preview in status panel 1 and the blinking pictures, driven
// tick by tick.
#include <QTest>

#include "test_support.h"
#include "ui/clipboard_monitor.h"
#include "ui/main_window.h"
#include "ui/screens/cycle_type_screen.h"
#include "ui/screens/fault_message_screen.h"
#include "ui/screens/setup_screen.h"
#include "ui/screens/workpiece_status_screen.h"

namespace tavrino::test {

// Each test calls Timer1Timer() itself, and one call is one tick that updates the preview and
// flips the blink phase. Qt Test runs the private slots as tests, with init() before and cleanup()
// after each test or data row, so no state carries over.
class ClipboardMonitorTest : public QObject {
    Q_OBJECT

private:
    QString Panel() const
    {
        return m_form->StatusBar1->PanelText(1);
    }

    // Declared before the form that uses it: members are destroyed in reverse order, so the
    // clipboard outlives the form.
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;

private slots:
    void init()
    {
        // A new fake also restarts the read count, which the tests compare with exact numbers. It
        // is replaced before the form is built, because the form reads it at creation.
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        QVERIFY(m_form->Timer1->isActive());
        QCOMPARE(m_form->Timer1->interval(), 600);
        m_form->Timer1->stop(); // the tests tick by hand
    }

    void cleanup()
    {
        // Runs after a failed test too, so no form is left when init() replaces the clipboard.
        m_form.reset();
    }

    // Qt Test pairs this with the test of the same name by the _data suffix and runs that test
    // once for each row.
    void panelShowsTheStartOfTheClipboardText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const int text = int(ClipboardContent::Kind::Text);
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("short") << text << QStringLiteral("DB59.DBX130.0") << QStringLiteral("DB59.DBX130.0");
        QTest::newRow("19 characters")
            << text << QStringLiteral("DB59.DBX1000.0 abcd") << QStringLiteral("DB59.DBX1000.0 abcd");
        // The preview is cut after 19 characters, which here falls between the 3 and the 0 of 30.
        QTest::newRow("30 characters") << text << QStringLiteral("Zwischen-Text mit 30 Zeichen!!")
                                       << QStringLiteral("Zwischen-Text mit 3");
        QTest::newRow("empty text") << text << QString() << QString();
        // No text shows 19 blanks, unlike an empty text, which shows nothing after the prefix.
        QTest::newRow("no text") << int(ClipboardContent::Kind::NoText) << QString() << QString(19, u' ');
        QTest::newRow("unreadable") << int(ClipboardContent::Kind::Unreadable) << QString()
                                    << QStringLiteral("-");
        // A CR LF pair becomes one blank, not two.
        QTest::newRow("line breaks and tabs")
            << text << QStringLiteral("a\r\nb\nc\rd\te\u2028f") << QStringLiteral("a b c d e f");
        // The limit counts characters, not UTF-16 units: each emoji takes two units in a QString,
        // so the 19 that are shown make 38.
        QTest::newRow("surrogate pairs") << text << emoji.repeated(20) << emoji.repeated(19);
        // 18 letters and the emoji are 19 characters but 20 units. A cut after 19 units would
        // leave half a surrogate pair.
        QTest::newRow("pair at the cut")
            << text << QStringLiteral("x").repeated(18) + emoji + QStringLiteral("y")
            << QStringLiteral("x").repeated(18) + emoji;
        QTest::newRow("markup stays text")
            << text << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
    }

    void panelShowsTheStartOfTheClipboardText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Panel(), QString()); // empty until the first tick
        // Set before Put(), so that a read started by the change already fails. Both the
        // unreadable and the no-text row put nullopt, and only this flag tells them apart.
        m_clipboard.failing = kind == int(ClipboardContent::Kind::Unreadable);
        m_clipboard.Put(kind == int(ClipboardContent::Kind::Text) ? std::optional(text) : std::nullopt);
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: ") + shown);
        // With QLabel's default of automatic detection, the markup row would be rendered as bold
        // text although the string compares equal.
        QCOMPARE(m_form->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))->textFormat(),
                 Qt::PlainText);
    }

    void readsOnceAfterEachChangeNotOnEveryTick()
    {
        QCOMPARE(m_clipboard.reads, 1); // at creation, for the first tick
        for (int tick = 0; tick < 3; ++tick) {
            m_form->Timer1Timer();
        }
        QCOMPARE(m_clipboard.reads, 1);
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: ") + QString(19, u' '));

        // A double-click copies; the next tick shows it.
        m_form->Setup->ButtonEinrichtBild1Click();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        DoubleClick(m_form->Setup->EditAusgabe1);
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: DB59.DBX130.0"));
        m_clipboard.Put(QStringLiteral("from elsewhere"));
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: from elsewhere"));
        m_form->Timer1Timer();
        // One read at creation, one for the copy by double-click and one for the text from
        // elsewhere. The last tick adds none.
        QCOMPARE(m_clipboard.reads, 3);
    }

    void failedReadIsTriedAgainAtTheNextTick()
    {
        m_clipboard.failing = true;
        m_clipboard.Put(QStringLiteral("back again"));
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: -"));
        QCOMPARE(m_form->State().BlinkPhase, true); // the tick went on

        m_clipboard.failing = false; // recovers without a change notice
        // Since no change is announced, only the tick itself can cause this second attempt.
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: back again"));
        QCOMPARE(m_form->State().BlinkPhase, false);
    }

    void slowReadKeepsThePreviewAndCatchesUpWithChanges()
    {
        m_clipboard.Put(QStringLiteral("first"));
        m_form->Timer1Timer();
        m_clipboard.deferReads = true;
        m_clipboard.Put(QStringLiteral("second"));
        // The read for the second text is still held back by deferReads, so this tick must leave
        // the old preview alone and not blank it.
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: first"));
        const int reads = m_clipboard.reads;
        m_clipboard.Put(QStringLiteral("third")); // while the read is under way
        QCOMPARE(m_clipboard.reads, reads);
        // Completes the read that the third text has made stale, and a new one starts without
        // waiting for a tick. That one is deferred as well, hence the second FinishReads() before
        // the tick that shows the result.
        m_clipboard.FinishReads();
        QCOMPARE(m_clipboard.reads, reads + 1); // the change is read anew
        m_clipboard.FinishReads();
        m_form->Timer1Timer();
        QCOMPARE(Panel(), QStringLiteral("Zwischenablage: third"));
    }

    void setupPicturesBlinkFromPhaseB()
    {
        const SetupScreen& s = *m_form->Setup;
        const auto shown = [&s] {
            // isHidden() asks for the widget's own flag, while isVisible() is also false when a
            // parent is hidden. The pictures can thus be checked before their group box is open.
            return QList<bool>{!s.ImagePfeile->isHidden(), !s.ImageEndlage->isHidden(),
                               !s.ImageZeigerGruppe1->isHidden()};
        };
        QCOMPARE(shown(), (QList<bool>{true, true, true}));
        // Switched while their group box is hidden.
        m_form->Timer1Timer();
        QCOMPARE(shown(), (QList<bool>{false, true, false}));
        QCOMPARE(m_form->State().BlinkPhase, true);
        m_form->Timer1Timer();
        QCOMPARE(shown(), (QList<bool>{true, false, true}));
        QCOMPARE(m_form->State().BlinkPhase, false);

        m_form->show();
        m_form->Setup->ButtonEinrichtBild1Click();
        // Two ticks have led back to phase A, so opening the box shows the arrows and not the end
        // position. From here isVisible() can be used, as the parents are shown too.
        QVERIFY(s.ImagePfeile->isVisible());
        QVERIFY(!s.ImageEndlage->isVisible());
        m_form->Timer1Timer();
        QVERIFY(!s.ImagePfeile->isVisible());
        QVERIFY(s.ImageEndlage->isVisible());
    }

    void everyScreenPictureFollowsThePhaseTable()
    {
        TForm1& f = *m_form;
        // Release arrows, end position, group pointer, Ein field, status line,
        // fault text, message text.
        const auto shown = [&f] {
            return QList<bool>{
                !f.Setup->ImagePfeile->isHidden(),           !f.Setup->ImageEndlage->isHidden(),
                !f.Setup->ImageZeigerGruppe1->isHidden(),    !f.CycleTypes->ImageEinschalt->isHidden(),
                !f.WorkpieceStatus->ImageStatus->isHidden(), !f.FaultMessages->ImageSt1->isHidden(),
                !f.FaultMessages->ImageMeldung->isHidden()};
        };
        QCOMPARE(shown(), (QList<bool>{true, true, true, false, false, true, false}));
        // Before either text view was opened, neither text picture comes back.
        f.Timer1Timer();
        // The first tick enters phase B, which hides the fault picture that was showing at the
        // start. The phase A after it does not bring the picture back, as no view has been opened.
        QCOMPARE(shown(), (QList<bool>{false, true, false, false, false, false, false}));
        f.Timer1Timer();
        QCOMPARE(shown(), (QList<bool>{true, false, true, true, true, false, false}));

        // Only the picture of the view opened last blinks, also after another
        // screen has hidden its group box.
        f.FaultMessages->ButtonStoerungenClick();
        f.CycleTypes->ButtonTaktartClick();
        f.Timer1Timer();
        QCOMPARE(shown(), (QList<bool>{false, true, false, false, false, false, false}));
        f.Timer1Timer();
        QCOMPARE(shown(), (QList<bool>{true, false, true, true, true, true, false}));
        f.FaultMessages->ButtonMeldungenClick();
        // Two ticks are needed: phase B hides the fault picture, and the following phase A shows
        // the message picture in its place.
        f.Timer1Timer();
        f.Timer1Timer();
        QCOMPARE(shown(), (QList<bool>{true, false, true, true, true, false, true}));
    }

    void viewFlagGatesItsPictureInPhaseA()
    {
        // The box is declared first so that it is destroyed last. Each child then removes itself
        // from its parent before the box would delete its remaining children, which here live on
        // the stack.
        QWidget box;
        QWidget always(&box);
        QWidget fault(&box);
        QWidget message(&box);
        message.hide();
        bool faultView = false;
        bool messageView = false;
        using Phase = BlinkingPicture::Phase;
        // The view flags are passed by address, so a later change takes effect at the next Blink()
        // without a new list. A picture without a flag follows the phase alone.
        const std::vector<BlinkingPicture> pictures = {
            {&always, Phase::A}, {&fault, Phase::A, &faultView}, {&message, Phase::A, &messageView}};
        const auto shown = [&] {
            return QList<bool>{!always.isHidden(), !fault.isHidden(), !message.isHidden()};
        };

        // False stands for phase A, and Blink() flips the phase before it applies it, so the first
        // call gives B.
        bool phase = false;
        Blink(phase, pictures); // B hides all
        QCOMPARE(shown(), (QList<bool>{false, false, false}));
        Blink(phase, pictures); // A: no view opened yet
        QCOMPARE(shown(), (QList<bool>{true, false, false}));

        faultView = true;
        Blink(phase, pictures);
        Blink(phase, pictures);
        QCOMPARE(shown(), (QList<bool>{true, true, false}));

        // The other view opened last: the fault picture is left as it is in
        // phase A and hidden in the next phase B.
        faultView = false;
        messageView = true;
        Blink(phase, pictures);
        // Shown by hand between B and A to prove that phase A does not hide a picture whose flag
        // is off. Without this line the fault picture would already be hidden, and the check could
        // not tell the two apart.
        fault.show();
        Blink(phase, pictures);
        QCOMPARE(shown(), (QList<bool>{true, true, true}));
        Blink(phase, pictures);
        Blink(phase, pictures);
        QCOMPARE(shown(), (QList<bool>{true, false, true}));
    }
};

} // namespace tavrino::test

// Generates a main() that creates the application object and runs the tests. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tavrino::test::ClipboardMonitorTest)
#include "clipboard_monitor_test.moc"
