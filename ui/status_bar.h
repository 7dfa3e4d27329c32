// The window's status bar: two panels, the left one 300 pixels wide and
// the right one reaching to the end of the bar.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <array>

namespace tavrino {

class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent);

    // A panel shows its text up to the first NUL character.
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;

private:
    std::array<QLabel*, 2> m_panels{};
};

} // namespace tavrino
