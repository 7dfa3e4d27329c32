#include "status_bar.h"

namespace tavrino {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(19);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
        // Panel 1 shows whatever text another program put on the clipboard.
        panel->setTextFormat(Qt::PlainText);
        m_panels[i] = panel;
    }
    m_panels[0]->setFixedWidth(300);
    addWidget(m_panels[0]);
    addWidget(m_panels[1], 1);
}

void StatusBar::SetPanelText(int panel, const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    m_panels.at(static_cast<std::size_t>(panel))->setText(nul < 0 ? text : text.left(nul));
}

QString StatusBar::PanelText(int panel) const
{
    return m_panels.at(static_cast<std::size_t>(panel))->text();
}

} // namespace tavrino
