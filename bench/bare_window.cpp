// The start-up bench's yardstick: a bare Qt main window of Tavrino's size
// with a menu, a status bar of two panels and as many widgets as Tavrino's
// main window (the count is the first argument; bench/startup.py passes the
// one Tavrino reports). The widgets are labels in twelve group boxes on top
// of each other, of which only the first is shown, as Tavrino shows one
// screen. It prints the first-frame line and quits, as Tavrino does with
// TAVRINO_EXIT_AFTER_FIRST_FRAME.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <array>
#include <cstdlib>

#include "ui/first_frame.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const long wanted = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 400;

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
    tavrino::ExitAfterFirstFrame(window);
    window.show();
    return QApplication::exec();
}
