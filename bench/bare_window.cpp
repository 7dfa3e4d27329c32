// The start-up bench's yardstick: a bare Qt main window of Tavrino's size
// with a menu, a status bar of two panels and as many widgets as Tavrino's
// main window (the count is the first argument; bench/startup.py passes the
// one Tavrino reports). The widgets are labels in twelve group boxes on top
// of each other, of which only the first is shown, as Tavrino shows one
// screen. It prints the first-frame line and quits, as Tavrino does with
// TAVRINO_EXIT_AFTER_FIRST_FRAME.
//
// With --blink it stays open instead and, every 600 ms, hides and shows
// three small widgets on the shown group box in two phases (two in one,
// one in the other), as Tavrino's setup screen blinks its pictures: the
// idle-CPU bench's yardstick for a window that repaints on a timer.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <cstring>

#include "ui/first_frame.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool blink = argc > 1 && std::strcmp(argv[argc - 1], "--blink") == 0;
    const long wanted = argc > (blink ? 2 : 1) ? std::strtol(argv[1], nullptr, 10) : 400;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    QMenu* program = window.menuBar()->addMenu(QStringLiteral("Programm"));
    program->addAction(QStringLiteral("Beenden"));
    window.menuBar()->addAction(QStringLiteral("Hauptauswahl"));
    window.menuBar()->addMenu(QStringLiteral("Hilfe"))->addAction(QStringLiteral("Info"));
    auto* status = new QStatusBar(&window);
    auto* panel = new QLabel(QStringLiteral("Daten durch Doppelklick in Zwischenablage kopieren!"), status);
    panel->setFixedWidth(300);
    status->addWidget(panel);
    status->addWidget(new QLabel(status), 1);
    window.setStatusBar(status);
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);

    std::array<QGroupBox*, 12> groups{};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        groups[g] = new QGroupBox(QStringLiteral("Gruppe %1").arg(g + 1), client);
        groups[g]->setGeometry(8, 8, 513, 457);
        groups[g]->setVisible(g == 0);
    }
    const long missing = wanted - 1 - static_cast<long>(window.findChildren<QWidget*>().size());
    for (int i = 0; i < missing; ++i) {
        QGroupBox* group = groups[static_cast<std::size_t>(i) % groups.size()];
        const int place = i / static_cast<int>(groups.size());
        auto* label = new QLabel(QStringLiteral("Feld %1").arg(i + 1), group);
        label->setGeometry(8 + 100 * (place % 5), 20 + 20 * (place / 5 % 21), 96, 17);
    }

    window.resize(539, window.menuBar()->sizeHint().height() + 485);
    if (const QScreen* screen = window.screen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    std::array<QWidget*, 3> pictures{};
    bool phase = true;
    if (blink) {
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            pictures[p] = new QWidget(groups[0]);
            pictures[p]->setPalette(QPalette(Qt::darkGreen));
            pictures[p]->setAutoFillBackground(true);
            pictures[p]->setGeometry(360, 40 + 60 * static_cast<int>(p), 48, 48);
        }
        auto* timer = new QTimer(&window);
        timer->setInterval(600);
        QObject::connect(timer, &QTimer::timeout, &window, [&pictures, &phase] {
            phase = !phase;
            pictures[0]->setVisible(phase);
            pictures[1]->setVisible(!phase);
            pictures[2]->setVisible(phase);
        });
        timer->start();
    } else {
        tavrino::ExitAfterFirstFrame(window);
    }
    window.show();
    return QApplication::exec();
}
