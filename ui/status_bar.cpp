#include "status_bar.h"

namespace tavrino {

namespace {
constexpr int kLeftPanelWidth = 300;
} // namespace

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
    m_panels[0]->setFixedWidth(kLeftPanelWidth);
    addWidget(m_panels[0]);
    // The clipboard preview takes what room is left; online it is less.
    m_panels[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_panels[1], 1);
    m_online = new QLabel(this);
    m_online->setObjectName(QStringLiteral("StatusBar1Online"));
    m_online->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_online->setContentsMargins(2, 0, 2, 0);
    m_online->setTextFormat(Qt::PlainText);
    addWidget(m_online);
    m_online->hide();
}

namespace {

constexpr int kLeftPanelWidthOnline = 120;
constexpr int kOnlinePanelWidth = 210;

// `text` as `label` shows it: cut with "…" where it is wider, the whole
// text then as the tooltip.
void ShowElided(QLabel& label, const QString& text)
{
    const int room = label.contentsRect().width();
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, room);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

} // namespace

void StatusBar::SetOnlineText(const QString& text)
{
    if (text == m_onlineText && m_online->isVisible() == !text.isEmpty()) {
        return;
    }
    const bool wasOnline = !m_onlineText.isEmpty();
    m_onlineText = text;
    const bool online = !text.isEmpty();
    m_online->setVisible(online);
    if (online != wasOnline) {
        m_panels[0]->setFixedWidth(online ? kLeftPanelWidthOnline : kLeftPanelWidth);
        ShowPanelText(0);
    }
    ShowOnlineText();
}

QString StatusBar::OnlineText() const
{
    return m_onlineText;
}

void StatusBar::ShowOnlineText()
{
    m_online->setFixedWidth(kOnlinePanelWidth);
    ShowElided(*m_online, m_onlineText);
}

void StatusBar::SetPanelText(int panel, const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    m_texts.at(static_cast<std::size_t>(panel)) = nul < 0 ? text : text.left(nul);
    ShowPanelText(panel);
}

void StatusBar::ShowPanelText(int panel)
{
    QLabel& label = *m_panels.at(static_cast<std::size_t>(panel));
    const QString& text = m_texts.at(static_cast<std::size_t>(panel));
    // Offline the panels are as they always were: what does not fit is cut off.
    if (m_onlineText.isEmpty() || panel != 0) {
        label.setText(text);
        label.setToolTip(QString());
        return;
    }
    ShowElided(label, text);
}

QString StatusBar::PanelText(int panel) const
{
    return m_texts.at(static_cast<std::size_t>(panel));
}

} // namespace tavrino
