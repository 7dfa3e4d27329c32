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

    // The connection to the PLC, in a panel at the right end that is there
    // only while the window is online (an empty text hides it). Online the
    // left panel gives it room: both show what fits, cut with "…", and the
    // whole text as a tooltip.
    void SetOnlineText(const QString& text);
    QString OnlineText() const;

private:
    void ShowPanelText(int panel);
    void ShowOnlineText();

    std::array<QLabel*, 2> m_panels{};
    std::array<QString, 2> m_texts;
    QLabel* m_online;
    QString m_onlineText;
};

} // namespace tavrino
