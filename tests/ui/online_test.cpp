// The window online against test PLCs on 127.0.0.1: marks from a real poll,
// the status bar, a PLC that stops answering or is stopped and started
// again, disconnecting, and the connect dialog from the keyboard.
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/panel_catalogue.h"
#include "live_mark_support.h"
#include "live_test_support.h"
#include "test_plc.h"
#include "test_support.h"
#include "ui/connect_dialog.h"
#include "ui/main_window.h"
#include "ui/screens/fault_message_screen.h"
#include "ui/screens/search_bit_panel.h"
#include "ui/screens/switch_on_screen.h"
#include "ui/screens/workpiece_counter_screen.h"
#include "ui/status_bar.h"

namespace tavrino::test {
namespace {

using tavrino::testing::Loopback;
using tavrino::testing::SilentPeer;
using tavrino::testing::TestPlc;

const PanelItem& FirstItem(ItemKind kind, int side = 0)
{
    for (const PanelItem& item : Catalogue().Items()) {
        if (item.kind == kind && item.number == 1 && item.side == side) {
            return item;
        }
    }
    throw std::logic_error("no such item");
}

// Ticks of a 20 ms timer while `wait` runs the event loop: a window that
// waits for the PLC on its own thread would count none.
int TicksWhile(const std::function<void()>& wait)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    wait();
    return ticks;
}

// Runs `steps` on the connect dialog once it is shown with its focus, while
// `open` shows it modally; a dialog the steps leave open is cancelled, so
// that a failing step cannot hang the test.
void WithDialog(const std::function<void()>& open, const std::function<void(ConnectDialog&)>& steps)
{
    QTimer::singleShot(0, [&] {
        ConnectDialog* dialog = nullptr;
        // Without the dialog in time, the steps find none.
        static_cast<void>(QTest::qWaitFor([&] {
            dialog = qobject_cast<ConnectDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr && QApplication::focusWidget() == dialog->EditAdresse;
        }));
        if (dialog == nullptr) {
            return;
        }
        steps(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    open();
}

} // namespace

class OnlineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The connect dialog remembers its values; not in the user's settings.
        QVERIFY(m_settings.isValid());
        qputenv("XDG_CONFIG_HOME", m_settings.path().toUtf8());
    }

    void marksWhatThePlcHoldsOnItsScreens()
    {
        TestPlc plc({.pattern = false});
        const s7::DataAddress fault = FirstItem(ItemKind::Fault).address;
        const s7::DataAddress condition = FirstItem(ItemKind::SwitchOn).address;
        const s7::DataAddress counter = FirstItem(ItemKind::Counter).address;
        plc.SetBit(fault.byte, fault.bit, true);
        plc.SetBit(condition.byte, condition.bit, true);
        plc.Change([&](std::span<std::uint8_t> bytes) {
            bytes[static_cast<std::size_t>(counter.byte) + s7::ByteCount(counter.width) - 1] = 0xD2; // 1234
            bytes[static_cast<std::size_t>(counter.byte) + s7::ByteCount(counter.width) - 2] = 0x04;
        });

        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ConnectTo(Loopback(plc.Port()));
        QVERIFY(form.Trennen1->isEnabled());
        QTRY_VERIFY(form.Live() != nullptr);
        QTRY_VERIFY2(form.StatusBar1->OnlineText().endsWith(QStringLiteral(" Abfragen/s")),
                     qPrintable(form.StatusBar1->OnlineText()));
        QVERIFY(
            form.StatusBar1->OnlineText().startsWith(QStringLiteral("SPS 127.0.0.1:%1: ").arg(plc.Port())));

        Click(form.Selection.ButtonStoerungen);
        QCOMPARE(FilledRows(form.FaultMessages->StringGrid4, 0), QList<int>{0});
        form.Haupt->trigger();
        Click(form.Selection.ButtonEinschalt);
        QCOMPARE(FilledRows(form.SwitchOn->StringGrid5, 0), QList<int>{0});
        form.Haupt->trigger();
        Click(form.Selection.ButtonWerkstueckzaehler);
        QCOMPARE(form.WorkpieceCounters->CounterValues[0]->text(), QStringLiteral("1234"));
        QVERIFY(form.WorkpieceCounters->CounterValues[0]->isVisible());

        // A change in the PLC shows without a click.
        plc.Change([&](std::span<std::uint8_t> bytes) {
            bytes[static_cast<std::size_t>(counter.byte) + s7::ByteCount(counter.width) - 1] = 0xD3;
        });
        QTRY_COMPARE(form.WorkpieceCounters->CounterValues[0]->text(), QStringLiteral("1235"));

        form.Trennen1->trigger();
        QVERIFY(form.Live() == nullptr);
        QVERIFY(!form.Trennen1->isEnabled());
        QCOMPARE(form.StatusBar1->OnlineText(), QString());
        QVERIFY(!form.WorkpieceCounters->CounterValues[0]->isVisible());
    }

    void aPlcThatStopsAnsweringCostsTheWindowNothing()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // A peer that takes the connection and never answers: the poller
        // waits out its timeout, the window goes on.
        SilentPeer silent;
        form.ConnectTo(Loopback(silent.Port(), 1500));
        const int ticks = TicksWhile([&] {
            QTRY_VERIFY_WITH_TIMEOUT(form.StatusBar1->OnlineText().startsWith(QStringLiteral("Getrennt: ")),
                                     10000);
        });
        QCOMPARE(form.StatusBar1->OnlineText(),
                 QStringLiteral("Getrennt: no answer from 127.0.0.1:%1 within 1500 ms").arg(silent.Port()));
        QVERIFY2(ticks >= 20, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
        QVERIFY(form.Live() == nullptr);

        // Disconnecting while a read hangs returns at once; the read ends on
        // its own thread.
        form.ConnectTo(Loopback(silent.Port(), 1500));
        form.Trennen1->trigger();
        QCOMPARE(form.StatusBar1->OnlineText(), QString());
        QVERIFY(form.Live() == nullptr);
    }

    void marksGoWithThePlcAndComeBackWithIt()
    {
        TestPlc plc({.pattern = false});
        const s7::DataAddress fault = FirstItem(ItemKind::Fault).address;
        plc.SetBit(fault.byte, fault.bit, true);
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form.Selection.ButtonStoerungen);
        form.ConnectTo(Loopback(plc.Port()));
        QTRY_COMPARE(FilledRows(form.FaultMessages->StringGrid4, 0), QList<int>{0});

        plc.Stop();
        QTRY_VERIFY(form.StatusBar1->OnlineText().startsWith(QStringLiteral("Getrennt: ")));
        QCOMPARE(FilledRows(form.FaultMessages->StringGrid4, 0), QList<int>{});
        QVERIFY(form.Trennen1->isEnabled()); // still online: it tries again by itself

        QVERIFY(plc.Start());
        QTRY_VERIFY_WITH_TIMEOUT(form.Live() != nullptr, 10000);
        QCOMPARE(FilledRows(form.FaultMessages->StringGrid4, 0), QList<int>{0});
        QTRY_VERIFY(form.StatusBar1->OnlineText().endsWith(QStringLiteral(" Abfragen/s")));
    }

    void theIdentifiedBitIsReadThoughNoItemHoldsIt()
    {
        // Byte 3000 holds none of the panel's items, so the window does not
        // read it until the identify panel asks for it; until then its lamp
        // shows nothing rather than a value that was never read.
        const std::int32_t byte = 3000;
        for (const PanelItem& item : Catalogue().Items()) {
            QVERIFY(item.address.byte + static_cast<std::int32_t>(s7::ByteCount(item.address.width)) <=
                        byte ||
                    item.address.byte > byte);
        }
        TestPlc plc({.pattern = false});
        plc.SetBit(byte, 6, true);
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ConnectTo(Loopback(plc.Port()));
        QTRY_VERIFY(form.Live() != nullptr);
        QVERIFY(!form.Live()->Holds(s7::DataAddress{.width = s7::Width::Bit, .byte = byte, .bit = 6}));

        Click(form.Selection.ButtonSearchBit);
        form.SearchBit->EditSearchBit->setText(QStringLiteral("3000.6"));
        QTest::keyClick(form.SearchBit->EditSearchBit, Qt::Key_Return);
        QTRY_COMPARE(LampText(form.SearchBit->IdentifiedBitLamp), QStringLiteral("1"));
        plc.SetBit(byte, 6, false);
        QTRY_COMPARE(LampText(form.SearchBit->IdentifiedBitLamp), QStringLiteral("0"));
    }

    void closingTheWindowDoesNotWaitForAPlc()
    {
        // A read that hangs for a minute: the window goes at once, and the
        // poller, ending on its own thread, reaches nothing of it.
        SilentPeer silent;
        {
            FakeClipboard clipboard;
            auto form = std::make_unique<TForm1>(clipboard);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            form->ConnectTo(Loopback(silent.Port(), 60000));
            QTest::qWait(100);
            QElapsedTimer closing;
            closing.start();
            form.reset();
            QVERIFY2(closing.elapsed() < 30000, "the window waited for the PLC's timeout");
        }
        QTest::qWait(50);
    }

    void theConnectDialogWorksFromTheKeyboardAndRemembers()
    {
        TestPlc plc;
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(plc.Port());

        // A wrong address keeps the dialog open and says why; Escape leaves it.
        QStringList seen;
        WithDialog([&] { form.Verbinden1->trigger(); },
                   [&](ConnectDialog& dialog) {
                       QTest::keyClicks(dialog.EditAdresse, QStringLiteral("::1"));
                       QTest::keyClick(dialog.EditAdresse, Qt::Key_Return);
                       seen << (dialog.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"))
                            << dialog.LabelFehler->text();
                       QTest::keyClick(&dialog, Qt::Key_Escape);
                       seen << (dialog.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
                   });
        QCOMPARE(seen, (QStringList{
                           QStringLiteral("open"),
                           QStringLiteral("'::1' is an IPv6 address; S7 over ISO-on-TCP is reached by IPv4"),
                           QStringLiteral("closed")}));
        QVERIFY(form.Live() == nullptr);

        // Address, Tab, rack, Tab, slot, Return.
        QList<QWidget*> focus;
        WithDialog([&] { form.Verbinden1->trigger(); },
                   [&](ConnectDialog& dialog) {
                       QTest::keyClick(dialog.EditAdresse, Qt::Key_A, Qt::ControlModifier);
                       QTest::keyClicks(dialog.EditAdresse, address);
                       QTest::keyClick(dialog.EditAdresse, Qt::Key_Tab);
                       focus << QApplication::focusWidget();
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                       focus << QApplication::focusWidget();
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // slot 2 -> 3
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                   });
        QCOMPARE(focus,
                 (QList<QWidget*>{form.DialogVerbinden->SpinRack, form.DialogVerbinden->SpinSteckplatz}));
        QTRY_VERIFY(form.Live() != nullptr);

        // The next time it offers what was used last.
        QStringList offered;
        WithDialog([&] { form.Verbinden1->trigger(); },
                   [&](ConnectDialog& dialog) {
                       offered << dialog.EditAdresse->text() << dialog.SpinRack->text()
                               << dialog.SpinSteckplatz->text();
                   });
        QCOMPARE(offered, (QStringList{address, QStringLiteral("0"), QStringLiteral("3")}));
        QVERIFY(form.Live() != nullptr); // cancelling leaves the connection alone
    }

private:
    QTemporaryDir m_settings;
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::OnlineTest)
#include "online_test.moc"
